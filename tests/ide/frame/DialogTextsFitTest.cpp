// Every dialog's texts fit their controls in each language: each label, button, check box and
// group's caption measured in its dialog's font against the control's rectangle.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A dialog template's control, as far as its text's room goes.
struct TemplateControl {
    // The window style decides which kind of control it is and so how its text may lay out.
    DWORD style = 0;
    // Left and top from the template's x and y, right and bottom by adding cx and cy.
    RECT rect = {};  // in dialog units
    // ReadControls fills it from an ordinal class; RoomOf takes 0x80 as a button and 0x82 as a
    // label.
    WORD atom = 0;   // the predefined class, 0 for a named one
    std::wstring className;
    std::wstring text;
    DWORD id = 0;
};

// Reads a template (plain or extended) field by field; false when it ends early.
class TemplateReader {
public:
    // Keeps one cursor over the bytes. A read past the end sets the cursor beyond the size, so the
    // failure sticks: every later read fails and String returns false.
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Word(WORD& w) { return Read(&w, 2); }
    bool Dword(DWORD& d) { return Read(&d, 4); }
    bool Short(short& s) { return Read(&s, 2); }
    // Rounds the offset up to a multiple of four, e.g. 13 becomes 16; items of a template start on
    // DWORD boundaries.
    void Align() { m_at = (m_at + 3) & ~size_t(3); }
    // May move past the end; the next read then fails.
    void Skip(size_t n) { m_at += n; }
    // A name or ordinal: 0 nothing, 0xFFFF then an ordinal, else a string.
    bool NameOrOrdinal(std::wstring& name, WORD& ordinal)
    {
        WORD first;
        if (!Word(first))
            return false;
        if (first == 0xFFFF)
            return Word(ordinal);
        if (first == 0)
            return true;
        name.push_back(static_cast<wchar_t>(first));
        // The first character is already read; String appends the rest.
        return String(name);
    }
    bool String(std::wstring& text)
    {
        // Stops at the zero terminator or at the first failed read.
        for (WORD c; Word(c) && c;)
            text.push_back(static_cast<wchar_t>(c));
        return m_at <= m_size;
    }
    size_t Offset() const { return m_at; }

private:
    bool Read(void* out, size_t n)
    {
        if (m_at + n > m_size) {
            m_at = m_size + 1;
            return false;
        }
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Appends each control of the template to controls and puts the byte offset of the item count in
// countOffset, so MeasureDialog can zero that count.
bool ReadControls(const BYTE* data, size_t size, std::vector<TemplateControl>& controls, size_t& countOffset)
{
    TemplateReader in(data, size);
    WORD version = 0, signature = 0, count = 0, ordinal = 0;
    DWORD help = 0, exStyle = 0, style = 0;
    short x, y, cx, cy;
    std::wstring ignored;
    // An extended template begins with version 1 and signature 0xFFFF; anything else is read as a
    // plain one.
    const bool extended = in.Word(version) && in.Word(signature) && version == 1 && signature == 0xFFFF;
    TemplateReader head(data, size);
    if (extended) {
        in.Dword(help), in.Dword(exStyle), in.Dword(style);
    } else {
        in = head;
        in.Dword(style), in.Dword(exStyle);
    }
    countOffset = in.Offset();
    if (!in.Word(count) || !in.Short(x) || !in.Short(y) || !in.Short(cx) || !in.Short(cy))
        return false;
    // Menu, window class and title, none of them needed here.
    if (!in.NameOrOrdinal(ignored, ordinal) || !in.NameOrOrdinal(ignored, ordinal) || !in.String(ignored))
        return false;
    if (style & DS_SETFONT) {
        WORD points = 0, weight = 0;
        // A plain template has only the point size; an extended one adds a weight word and a
        // second word, which the second read of weight takes, before the face name.
        if (!in.Word(points) || (extended && (!in.Word(weight) || !in.Word(weight))) || !in.String(ignored))
            return false;
    }
    for (WORD i = 0; i < count; i++) {
        TemplateControl c;
        // Each item starts on a four-byte boundary.
        in.Align();
        if (extended) {
            if (!in.Dword(help) || !in.Dword(exStyle) || !in.Dword(c.style))
                return false;
        } else if (!in.Dword(c.style) || !in.Dword(exStyle)) {
            return false;
        }
        short r[4];
        if (!in.Short(r[0]) || !in.Short(r[1]) || !in.Short(r[2]) || !in.Short(r[3]))
            return false;
        // E.g. x 7, y 10, cx 50, cy 14 gives the rectangle 7, 10, 57, 24 in dialog units.
        c.rect = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
        WORD id16 = 0, extra = 0, textOrdinal = 0;
        // The id is a DWORD in an extended template and a WORD in a plain one.
        if (extended ? !in.Dword(c.id) : !in.Word(id16))
            return false;
        if (!extended)
            c.id = id16;
        // extra is the byte count of the item's creation data, which is skipped.
        if (!in.NameOrOrdinal(c.className, c.atom) || !in.NameOrOrdinal(c.text, textOrdinal) || !in.Word(extra))
            return false;
        in.Skip(extra);
        controls.push_back(c);
    }
    return true;
}

// The text's room in pixels: its width and height for a wrapping label, else the width of a line.
enum class Room { None, Line, Wrapped };

// Sets inset to the pixels of the control's width that the text cannot use; None means the control
// is not measured.
Room RoomOf(const TemplateControl& c, int& inset)
{
    inset = 0;
    // A predefined control is named by atom, another by class name, compared without case.
    const bool button = c.atom == 0x80 || _wcsicmp(c.className.c_str(), L"Button") == 0;
    const bool label = c.atom == 0x82 || _wcsicmp(c.className.c_str(), L"Static") == 0;
    if (c.text.empty())
        return Room::None;
    if (label) {
        // Left, centred and right labels wrap; simple and no-wrap labels take one line; every
        // other static type is not measured.
        switch (c.style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
            return Room::Wrapped;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            return Room::Line;
        default:
            return Room::None;
        }
    }
    // Only buttons are left; one showing an icon or a bitmap has no text to measure.
    if (!button || (c.style & (BS_ICON | BS_BITMAP)))
        return Room::None;
    switch (c.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        inset = 8;  // the button's edges on both sides
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        inset = ::GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and the gap after it
        break;
    case BS_GROUPBOX:
        inset = 16;  // the frame's line before and after the caption
        break;
    default:
        return Room::None;
    }
    // BS_MULTILINE buttons wrap their text; others keep it on one line.
    return (c.style & BS_MULTILINE) ? Room::Wrapped : Room::Line;
}

// Returns FALSE for every message, leaving all handling to the default dialog processing.
INT_PTR CALLBACK EmptyDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL CALLBACK CollectDialog(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    // Keeps every name, string or integer id; the test measures only the integer ones.
    reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

// The clipped texts of one dialog in one language: "dialog/control 'text' needs N px, has M".
void MeasureDialog(WORD dialogId, LANGID language, std::vector<std::string>& clipped, int& measured)
{
    // Type 5 is the dialog resource type; with no version of the dialog in this language the
    // search fails and the dialog is skipped.
    HRSRC found = ::FindResourceExW(nullptr, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(dialogId), language);
    if (!found)
        return;
    const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found)));
    const size_t size = ::SizeofResource(nullptr, found);
    std::vector<TemplateControl> controls;
    size_t countOffset = 0;
    // ASSERT_TRUE returns from MeasureDialog only, so the other dialogs are still measured.
    ASSERT_TRUE(ReadControls(data, size, controls, countOffset)) << "dialog " << dialogId;

    // The dialog itself without its controls, for its font and its units.
    std::vector<BYTE> bare(data, data + size);
    const WORD none = 0;
    // With a count of 0 the dialog is created without its controls; its font and units come from
    // the header alone.
    std::memcpy(bare.data() + countOffset, &none, 2);
    DWORD style;
    const bool extended = size > 4 && bare[2] == 0xFF && bare[3] == 0xFF;
    // The style lies at offset 12 of an extended header (after version, signature, help id and
    // extended style) and at 0 of a plain one.
    std::memcpy(&style, bare.data() + (extended ? 12 : 0), 4);
    // A hidden popup: nothing is shown, and the dialog needs no parent.
    style &= ~WS_VISIBLE;
    style |= WS_POPUP;
    std::memcpy(bare.data() + (extended ? 12 : 0), &style, 4);
    HWND dialog = ::CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bare.data()), nullptr,
                                               EmptyDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << "dialog " << dialogId;
    HDC dc = ::GetDC(dialog);
    // The dialog's own font is selected, so DrawTextW measures in it; the old font is put back
    // before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)));
    for (const TemplateControl& c : controls) {
        int inset = 0;
        const Room room = RoomOf(c, inset);
        if (room == Room::None)
            continue;
        RECT rect = c.rect;
        ::MapDialogRect(dialog, &rect);
        const int width = rect.right - rect.left - inset, height = rect.bottom - rect.top;
        // With DT_CALCRECT the width is the most the text may wrap into; DrawTextW gives back the
        // size needed, wider if a single word does not fit.
        RECT need = {0, 0, width, 0};
        ::DrawTextW(dc, c.text.c_str(), -1, &need,
                    DT_CALCRECT | (room == Room::Wrapped ? DT_WORDBREAK : DT_SINGLELINE));
        measured++;
        // A line control is judged by its width only, since its height was never limited.
        const bool fits = need.right <= width && (room == Room::Line || need.bottom <= height);
        if (!fits) {
            std::ostringstream row;
            char text[512] = {};
            ::WideCharToMultiByte(CP_UTF8, 0, c.text.c_str(), -1, text, sizeof text - 1, nullptr, nullptr);
            row << "dialog " << dialogId << " control " << c.id << " '" << text << "' needs " << need.right << "x"
                << need.bottom << " px, has " << width << "x" << height;
            clipped.push_back(row.str());
        }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(dialog, dc);
    ::DestroyWindow(dialog);
}

TEST(DialogTexts, FitTheirControlsInEachLanguage)
{
    std::vector<ULONG_PTR> names;
    ::EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(5), CollectDialog, reinterpret_cast<LONG_PTR>(&names));
    for (const LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
                                  MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)}) {
        SCOPED_TRACE(language);
        std::vector<std::string> clipped;
        int measured = 0;
        for (ULONG_PTR name : names) {
            if (IS_INTRESOURCE(name))
                MeasureDialog(static_cast<WORD>(name), language, clipped, measured);
        }
        // Guards against the check passing because no dialog was found.
        EXPECT_GT(measured, 100) << "the program's dialogs are there";
        // Compared with an empty vector, so a failure prints every clipped row.
        EXPECT_EQ(std::vector<std::string>(), clipped);
    }
}

}  // namespace
