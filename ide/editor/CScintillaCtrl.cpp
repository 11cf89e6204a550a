// CScintillaCtrl: creation of the editing window and its selection as text.
#include "CScintillaCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CScintillaCtrl, CWnd)

CScintillaCtrl::~CScintillaCtrl()
{
    // A window still alive when the object dies is destroyed with it.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CScintillaCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Creation fails when no window class "scintilla" is registered.
    if (!CreateEx(0, "scintilla", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The direct entry and instance are fetched only after a successful creation; Call uses them
    // together.
    m_directFunction = reinterpret_cast<SciFnDirect>(GetDirectFunction());
    m_directPointer = static_cast<sptr_t>(GetDirectPointer());
    return TRUE;
}

void CScintillaCtrl::PostNcDestroy()
{
    // The component's instance went with its window.
    m_directFunction = nullptr;
    m_directPointer = 0;
    CWnd::PostNcDestroy();
}

CString CScintillaCtrl::GetSelText()
{
    // The first call passes no buffer and only measures. The buffer gets one byte more for the
    // terminator the component writes.
    const LRESULT length = GetSelText(LPARAM(0));
    if (length <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetSelText(reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data(), static_cast<int>(length));
}
