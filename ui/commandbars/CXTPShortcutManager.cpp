// Keyboard shortcuts: key names, accelerator texts and priorities, the shown shortcut, table exchange.
#include "CXTPShortcutManager.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "CFrameWnd.h"
#include "CWinThread.h"
#include "CXTPCommandBars.h"
#include "CXTPPropExchange.h"

namespace {

// Modifier bits of ACCEL::fVirt, tested by the formatter; in GetPriority a key with none of them
// ranks above every modified key.
const BYTE kCtrl = FCONTROL;   // 8
const BYTE kShift = FSHIFT;    // 4
const BYTE kAlt = FALT;        // 16
const UINT kCancelKey = 3;     // VK_CANCEL, Ctrl+Break: never prefixed by modifiers
// A table of n entries therefore takes n * 6 bytes; for example, 3 entries take 18.
const DWORD kRecordBytes = 6;  // fVirt, a pad byte, key and command as little-endian words

// The source KeyNameFromPlatform asks for names. SetKeyNameSource replaces it, and it is never
// null because a null argument restores GetKeyNameTextA.
CXTPShortcutManager::PFNGETKEYNAMETEXT g_pfnGetKeyNameText = ::GetKeyNameTextA;

struct KeyName {
    UINT nKey;
    const char* pszName;
};

// Names of the keys the platform cannot name; digits, letters, F1 to F12 and the numeric
// pad's digits are named in KeyNameFromTable.
const KeyName kKeyNames[] = {
    {1, "Left Button"}, {2, "Right Button"}, {3, "Ctrl+Break"}, {4, "Middle Button"}, {8, "Back"},
    {9, "Tab"}, {12, "Clear"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"}, {19, "Pause"},
    {20, "Caps Lock"}, {27, "Esc"}, {32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"},
    {36, "Home"}, {37, "Left Arrow"}, {38, "Up Arrow"}, {39, "Right Arrow"}, {40, "Down Arrow"},
    {41, "Select"}, {42, "Print"}, {43, "Execute"}, {44, "Snapshot"}, {45, "Ins"}, {46, "Del"},
    {47, "Help"}, {91, "Left Windows"}, {92, "Right Windows"}, {93, "Application"}, {106, "Num *"},
    {107, "Num +"}, {108, "Separator"}, {109, "Num -"}, {110, "Num ."}, {111, "Num /"},
    {144, "Num Lock"}, {145, "Scrl Lock"}, {246, "Attn"}, {247, "Crsel"}, {248, "Exsel"},
    {249, "Ereof"}, {250, "Play"}, {251, "Zoom"}, {252, "No Name"}, {253, "Pa1"}, {254, "Oem Clear"},
};

// Digits and letters name themselves, so 'A' gives "A". VK_F1 + 4 gives "F5", and VK_NUMPAD0 + 7
// gives "Num 7". The table rows lie outside these ranges, so a table hit is the only other source.
// A key found in none of them gives an empty string.
CString KeyNameFromTable(UINT nKey)
{
    CString name;
    if ((nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z'))
        name = CString(static_cast<char>(nKey), 1);
    else if (nKey >= VK_F1 && nKey <= VK_F12)
        name.Format("F%u", nKey - VK_F1 + 1);
    else if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9)
        name.Format("Num %u", nKey - VK_NUMPAD0);
    for (const KeyName& row : kKeyNames) {
        if (row.nKey == nKey)
            name = row.pszName;
    }
    return name;
}

// The platform's name of a key in its keyboard layout, capitalised like a title ("Page up").
CString KeyNameFromPlatform(UINT nKey)
{
    // Builds the lParam layout the platform's key-name call expects: the scan code in bits 16 to
    // 23 and a repeat count of 1 in the low bits. A key without a scan code maps to 0.
    UINT nScan = ::MapVirtualKeyExA(nKey, 0, ::GetKeyboardLayout(0));
    LONG lParam = static_cast<LONG>(((nScan & 0xFF) << 16) | 1);
    if (nKey >= VK_PRIOR && nKey <= VK_HELP)
        lParam |= 1L << 24;  // the extended keys between the main block and the numeric pad
    // A name longer than the buffer is cut, and the last byte is forced to zero below so the text
    // always ends.
    char buffer[50] = {};
    int nLength = g_pfnGetKeyNameText(lParam, buffer, sizeof(buffer));
    if (nLength <= 0)
        return CString();
    buffer[sizeof(buffer) - 1] = 0;
    ::CharLowerA(buffer);
    // Only the first lower-case letter is raised, and anything before it is skipped; "NUM LOCK"
    // thus becomes "Num lock".
    for (char* p = buffer; *p; p++) {
        if (::IsCharLowerA(*p)) {
            char upper[2] = {*p, 0};
            ::CharUpperA(upper);
            *p = upper[0];
            break;
        }
    }
    return buffer;
}

// Appends the name of a key; a modifier's name is followed by "+".
void AppendKeyName(CString& str, UINT nKey, bool bModifier)
{
    // Ctrl+Break always takes the table's name. Any other key falls back to the table only when
    // the platform gives no name.
    CString name = nKey == kCancelKey ? CString() : KeyNameFromPlatform(nKey);
    if (name.IsEmpty())
        name = KeyNameFromTable(nKey);
    // A nameless key adds nothing, not even the "+", so no stray separator is left.
    if (name.IsEmpty())
        return;
    str += name;
    if (bModifier)
        str += "+";
}

// Created on first use and owned here until process exit. XTPSetShortcutManager replaces it.
std::unique_ptr<CXTPShortcutManager>& CurrentManager()
{
    static std::unique_ptr<CXTPShortcutManager> s_current;
    if (!s_current)
        s_current = std::make_unique<CXTPShortcutManager>();
    return s_current;
}

// The first call, with no buffer, returns the count. The second copies the entries, and the vector
// is trimmed to what it copied. A null handle gives an empty vector.
std::vector<ACCEL> Entries(HACCEL hAccel)
{
    std::vector<ACCEL> entries;
    int nCount = hAccel ? ::CopyAcceleratorTableA(hAccel, nullptr, 0) : 0;
    if (nCount > 0) {
        entries.resize(static_cast<size_t>(nCount));
        entries.resize(static_cast<size_t>(::CopyAcceleratorTableA(hAccel, entries.data(), nCount)));
    }
    return entries;
}

// Saving writes the count, then one "Data" blob of 6-byte records; the blob is skipped when the
// table is empty. Command 0x8001 is stored as the bytes 01 80. Loading a count of 0 removes the
// frame's table.
void ExchangeBlobTable(CXTPPropExchange* pPX, CFrameWnd* pFrame)
{
    if (!pPX->IsLoading()) {
        std::vector<ACCEL> entries = Entries(pFrame->m_hAccelTable);
        std::vector<BYTE> data;
        for (const ACCEL& entry : entries) {
            const BYTE record[kRecordBytes] = {entry.fVirt, 0, LOBYTE(entry.key), HIBYTE(entry.key),
                                               LOBYTE(entry.cmd), HIBYTE(entry.cmd)};
            data.insert(data.end(), record, record + kRecordBytes);
        }
        pPX->WriteCount(static_cast<DWORD>(entries.size()));
        if (!data.empty())
            pPX->Write("Data", data.data(), static_cast<DWORD>(data.size()));
        return;
    }
    DWORD nCount = pPX->ReadCount();
    if (nCount == 0) {
        CXTPShortcutManager::SetAccelTable(pFrame, nullptr, 0);
        return;
    }
    // The medium has checked the count against its bytes, so the buffer is bounded.
    std::vector<BYTE> data(static_cast<size_t>(nCount) * kRecordBytes);
    if (pPX->Read("Data", data.data(), static_cast<DWORD>(data.size())) != data.size())
        return;  // a short table is damage: the frame keeps the one it has
    // The pad byte at record[1] is ignored on load.
    std::vector<ACCEL> entries(nCount);
    for (DWORD i = 0; i < nCount; i++) {
        const BYTE* record = &data[i * kRecordBytes];
        entries[i].fVirt = record[0];
        entries[i].key = MAKEWORD(record[2], record[3]);
        entries[i].cmd = MAKEWORD(record[4], record[5]);
    }
    CXTPShortcutManager::SetAccelTable(pFrame, entries.data(), static_cast<int>(nCount));
}

// Each entry is one section of the "Accel" enumerator, holding Id, virt and key. When saving, the
// enumerator is given the entry count, and i walks entries in step with its positions.
void ExchangeAccelSections(CXTPPropExchange* pPX, CFrameWnd* pFrame)
{
    std::vector<ACCEL> entries = pPX->IsLoading() ? std::vector<ACCEL>() : Entries(pFrame->m_hAccelTable);
    CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(pPX->GetEnumerator("Accel"));
    if (!items.Get())
        return;
    POSITION pos = items->GetPosition(static_cast<DWORD>(entries.size()));
    // An empty list is a table without keys, as the blob medium's count of 0 is.
    for (size_t i = 0; pos; i++) {
        CXTPPropExchangeSection item(items->GetNext(pos));
        // A missing section ends the walk. When loading, the entries read up to that point are
        // still installed.
        if (!item.Get())
            break;
        ACCEL entry = pPX->IsLoading() ? ACCEL{} : entries[i];
        // PX_Short works on short. The casts keep the bits, so command 0x8001 is stored as -32767
        // and read back as 0x8001.
        short nCmd = static_cast<short>(entry.cmd);
        short nKey = static_cast<short>(entry.key);
        PX_Short(item, "Id", nCmd, 0);
        PX_Byte(item, "virt", entry.fVirt, 0);
        PX_Short(item, "key", nKey, 0);
        if (pPX->IsLoading()) {
            entry.cmd = static_cast<WORD>(nCmd);
            entry.key = static_cast<WORD>(nKey);
            entries.push_back(entry);
        }
    }
    // An empty list installs no table, because SetAccelTable treats a count of 0 as removal.
    if (pPX->IsLoading())
        CXTPShortcutManager::SetAccelTable(pFrame, entries.data(), static_cast<int>(entries.size()));
}

} // namespace

// Modifiers come in the order Ctrl, Shift, Alt, each followed by "+", then the key. With the
// table's names, FVIRTKEY|FCONTROL|FSHIFT with key 'S' gives "Ctrl+Shift+S".
void CAccelFormatter::Format(CString& str) const
{
    str.Empty();
    const BYTE fVirt = m_lpAccel->fVirt;
    const UINT nKey = m_lpAccel->key;
    // The Ctrl+Break name already carries its modifier, so no prefix is added.
    if (nKey != kCancelKey) {
        if (fVirt & kCtrl)
            AppendKeyName(str, VK_CONTROL, true);
        if (fVirt & kShift)
            AppendKeyName(str, VK_SHIFT, true);
        if (fVirt & kAlt)
            AppendKeyName(str, VK_MENU, true);
    }
    // Key 0 with Ctrl alone gives "Ctrl+", which is trimmed to "Ctrl".
    if (nKey == 0) {
        // Modifiers alone: no trailing "+".
        if (!str.IsEmpty())
            str = str.Left(str.GetLength() - 1);
        return;
    }
    // Without FVIRTKEY the key is a character code and is appended as it is. Code 27 appends
    // nothing.
    if (fVirt & FVIRTKEY)
        AppendKeyName(str, nKey, false);
    else if (nKey != 27)
        str += static_cast<char>(nKey);
}

// The first bit found decides, so Ctrl+Alt gives 3 and Alt+Shift gives 2. A key with no modifier
// gives 4, the highest.
int CAccelFormatter::GetPriority() const
{
    const BYTE fVirt = m_lpAccel->fVirt;
    if (fVirt & kCtrl)
        return 3;
    if (fVirt & kAlt)
        return 2;
    if (fVirt & kShift)
        return 1;
    return 4;
}

CXTPShortcutManager* XTPShortcutManager()
{
    return CurrentManager().get();
}

// Null and the current manager are ignored. Otherwise the previous manager is deleted and this one
// is owned from here on.
void XTPSetShortcutManager(CXTPShortcutManager* pManager)
{
    std::unique_ptr<CXTPShortcutManager>& current = CurrentManager();
    if (pManager && pManager != current.get())
        current.reset(pManager);
}

// Returns the previous source so a caller can put it back.
CXTPShortcutManager::PFNGETKEYNAMETEXT CXTPShortcutManager::SetKeyNameSource(PFNGETKEYNAMETEXT pfnGetKeyNameText)
{
    PFNGETKEYNAMETEXT pfnPrevious = g_pfnGetKeyNameText;
    g_pfnGetKeyNameText = pfnGetKeyNameText ? pfnGetKeyNameText : ::GetKeyNameTextA;
    return pfnPrevious;
}

CString CXTPShortcutManager::Format(LPACCEL lpAccel, int* pPriority)
{
    CAccelFormatter formatter(lpAccel);
    CString str;
    formatter.Format(str);
    if (pPriority)
        *pPriority = formatter.GetPriority();
    return str;
}

// Without bars, the frame is the current thread's main window, or null when that window is not a
// frame.
CFrameWnd* CXTPShortcutManager::GetAcceleratorFrame(CXTPCommandBars* pCommandBars)
{
    // A frame of bars other than the main window shows its own keys.
    if (pCommandBars)
        return pCommandBars->GetSite();
    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread ? pThread->GetMainWnd() : nullptr;
    return dynamic_cast<CFrameWnd*>(pMainWnd);
}

// Keeps strShortcut when it matches the text of any entry for nCmd. Otherwise it takes the
// highest-priority text, and ties keep the earlier entry. With Ctrl+S (3) and a plain F12 (4), it
// gives "F12" unless "Ctrl+S" was already shown. When no entry matches, strShortcut is cleared and
// FALSE is returned.
BOOL CXTPShortcutManager::FindDefaultAccelerator(UINT nCmd, CString& strShortcut, CXTPCommandBars* pCommandBars)
{
    CFrameWnd* pFrame = GetAcceleratorFrame(pCommandBars);
    HACCEL hAccel = pFrame ? pFrame->GetDefaultAccelerator() : nullptr;
    if (!hAccel)
        return FALSE;
    CString strBest;
    int nBestPriority = 0;
    bool bFound = false;
    bool bCurrentValid = false;
    for (ACCEL& entry : Entries(hAccel)) {
        if (entry.cmd != nCmd)
            continue;
        bFound = true;
        int nPriority = 0;
        CString str = Format(&entry, &nPriority);
        if (str == strShortcut)
            bCurrentValid = true;
        if (strBest.IsEmpty() || nPriority > nBestPriority) {
            strBest = str;
            nBestPriority = nPriority;
        }
    }
    if (!bFound) {
        strShortcut.Empty();
        return FALSE;
    }
    if (!bCurrentValid)
        strShortcut = strBest;
    return TRUE;
}

char CXTPShortcutManager::KeyToChar(UINT nChar)
{
    char text[2] = {static_cast<char>(nChar), 0};
    ::CharUpperA(text);
    return text[0];
}

WCHAR CXTPShortcutManager::UpperLetter(WCHAR ch)
{
    WCHAR text[2] = {ch, 0};
    ::CharUpperW(text);
    return text[0];
}

// Returns 0 for a nul byte or when the code page does not turn the byte into exactly one UTF-16
// unit.
WCHAR CXTPShortcutManager::CharToLetter(char ch, UINT nCodePage)
{
    WCHAR wide = 0;
    if (ch == 0 || ::MultiByteToWideChar(nCodePage, 0, &ch, 1, &wide, 1) != 1)
        return 0;
    return UpperLetter(wide);
}

WCHAR CXTPShortcutManager::KeyToLetter(UINT nVirtKey)
{
    // Asked of the layout as the key's character message is: a letter beyond ASCII (the
    // German a umlaut, any Cyrillic letter) has no character of its own in the key's code.
    BYTE keys[256] = {};
    // Uses the live keyboard state so that Shift and the layout's other state still count.
    if (!::GetKeyboardState(keys))
        return 0;
    // Ctrl and Alt are cleared so that Ctrl+A yields 'a' rather than a control character.
    for (int nKey : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU})
        keys[nKey] = 0;
    const HKL hLayout = ::GetKeyboardLayout(0);
    const UINT nScan = ::MapVirtualKeyExA(nVirtKey, MAPVK_VK_TO_VSC, hLayout);
    WCHAR text[8] = {};
    // 4: the layout's state stays as it is, a dead key's included (where the system knows it).
    const int nLength = ::ToUnicodeEx(nVirtKey, nScan, keys, text, 8, 4, hLayout);
    // A dead key (a negative length) or a key that yields several characters gives 0.
    return nLength == 1 ? UpperLetter(text[0]) : 0;
}

UINT CXTPShortcutManager::InputCodePage()
{
    char digits[8] = {};
    // The layout handle's low word is the input language. Its default ANSI code page comes back as
    // decimal text, so "1252" parses to 1252.
    const LCID nLocale = MAKELCID(LOWORD(reinterpret_cast<ULONG_PTR>(::GetKeyboardLayout(0))), SORT_DEFAULT);
    if (::GetLocaleInfoA(nLocale, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits)) {
        const UINT nCodePage = static_cast<UINT>(std::atoi(digits));
        // A failed lookup or a code page of 0 falls back to the process's ANSI code page.
        if (nCodePage != 0)
            return nCodePage;
    }
    return CP_ACP;
}

HACCEL CXTPShortcutManager::CopyAccelTable(HACCEL hAccel)
{
    std::vector<ACCEL> entries = Entries(hAccel);
    // A null or empty source gives null rather than an empty table. The caller owns the new
    // handle.
    return entries.empty() ? nullptr : ::CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

void CXTPShortcutManager::SetAccelTable(CFrameWnd* pFrame, LPACCEL lpAccel, int nCount)
{
    if (!pFrame)
        return;
    HACCEL hNew = nullptr;
    // The new table is built before the old one is destroyed, so a failed build leaves the frame's
    // keys unchanged. A null list or a count of 0 or less just removes the table.
    if (lpAccel && nCount > 0) {
        hNew = ::CreateAcceleratorTableA(lpAccel, nCount);
        if (!hNew)
            return;
    }
    if (pFrame->m_hAccelTable)
        ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
    pFrame->m_hAccelTable = hNew;
}

void CXTPShortcutManager::ExchangeAccelTable(CXTPPropExchange* pPX, CFrameWnd* pFrame)
{
    if (!pPX || !pFrame)
        return;
    // The property medium decides between one blob and a section for each entry.
    if (pPX->AllowsBlobValues())
        ExchangeBlobTable(pPX, pFrame);
    else
        ExchangeAccelSections(pPX, pFrame);
}
