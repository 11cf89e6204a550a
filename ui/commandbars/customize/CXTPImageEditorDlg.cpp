// The button image editor: tools, colours, undo and redo, clipboard and import.
#include "CXTPImageEditorDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CCmdUI.h"
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CGdiObject.h"
#include "CXTPImageManager.h"
#include "CXTPResourceManager.h"
#include "ResourceIds.h"

namespace {

// This is shared by every editor in the process and replaced through SetChooser. A null function
// pointer means the standard file or colour dialog runs.
CXTPImageEditorChooser g_chooser;

// Files larger than this are no button picture.
const long kMaxImportBytes = 16 * 1024 * 1024;

// The tool bar takes the first kToolImages images of the strip, and the move bar takes the next
// kMoveImages.
const UINT kToolButtons[] = {XTP_ID_IMAGEEDITOR_PENCIL, XTP_ID_IMAGEEDITOR_FILL,     XTP_ID_IMAGEEDITOR_UNDO,
                             XTP_ID_IMAGEEDITOR_REDO,   XTP_ID_IMAGEEDITOR_PICKER,   XTP_ID_IMAGEEDITOR_LINE,
                             XTP_ID_IMAGEEDITOR_COPY,   XTP_ID_IMAGEEDITOR_PASTE,    XTP_ID_IMAGEEDITOR_RECTANGLE,
                             XTP_ID_IMAGEEDITOR_ELLIPSE, XTP_ID_IMAGEEDITOR_CLEAR,   XTP_ID_IMAGEEDITOR_IMPORT};
const UINT kMoveButtons[] = {XTP_ID_IMAGEEDITOR_MOVE_LEFT, XTP_ID_IMAGEEDITOR_MOVE_DOWN, XTP_ID_IMAGEEDITOR_MOVE_UP,
                             XTP_ID_IMAGEEDITOR_MOVE_RIGHT};
// These counts equal the lengths of kToolButtons and kMoveButtons (12 and 4).
const int kToolImages = 12, kMoveImages = 4;

// The toolbars' images: the alpha strip where alpha icons are drawn, else the masked one.
HIMAGELIST CreateButtonImages(int nSkip, int nCount)
{
    CImageList list;
    CBitmap bitmap;
    if (XTPImageManager()->IsAlphaIconsSupported()) {
        HBITMAP hBitmap = CXTPImageManager::LoadAlphaBitmap(XTP_IDB_IMAGEEDITOR_TOOLS32);
        // The list is sized for nSkip + nCount images, and the whole strip is added.
        if (!hBitmap || !list.Create(16, 16, ILC_COLOR32, nSkip + nCount, 0))
            return nullptr;
        bitmap.Attach(hBitmap);
        list.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    } else {
        if (!XTPResourceManager()->LoadBitmap(&bitmap, XTP_IDB_IMAGEEDITOR_TOOLS) ||
            !list.Create(16, 16, ILC_COLOR24 | ILC_MASK, nSkip + nCount, 0))
            return nullptr;
        // Light grey pixels of the masked strip become transparent.
        list.Add(&bitmap, RGB(192, 192, 192));
    }
    // The first nSkip images are removed so the wanted ones start at index 0. For the move bar,
    // images 12 to 15 become 0 to 3.
    for (int i = 0; i < nSkip; i++)
        list.Remove(0);
    // The caller owns the returned list, which is null when loading or creation failed.
    return list.Detach();
}

BOOL ReadWholeFile(const char* lpszPath, std::vector<BYTE>& data)
{
    FILE* pFile = std::fopen(lpszPath, "rb");
    if (!pFile)
        return FALSE;
    BOOL bRead = FALSE;
    // The size comes from seeking to the end. An empty file, a file over kMaxImportBytes, a failed
    // seek or a short read all give FALSE.
    if (std::fseek(pFile, 0, SEEK_END) == 0) {
        const long nSize = std::ftell(pFile);
        if (nSize > 0 && nSize <= kMaxImportBytes && std::fseek(pFile, 0, SEEK_SET) == 0) {
            data.resize(static_cast<size_t>(nSize));
            bRead = std::fread(data.data(), 1, data.size(), pFile) == data.size();
        }
    }
    std::fclose(pFile);
    return bRead;
}

}  // namespace

// The values are COLORREFs with blue in the high byte, so 0x0000FF is paired with IDS_COLOR_RED
// and 0xFF0000 with IDS_COLOR_BLUE. Each nID is also the child id of its swatch window.
const CXTPImageEditorDlg::Swatch CXTPImageEditorDlg::m_swatches[swatchCount] = {
    {0x000000, IDS_COLOR_BLACK},        {0x808080, IDS_COLOR_GRAY50},     {0x000080, IDS_COLOR_DARK_RED},
    {0x008080, IDS_COLOR_DARK_YELLOW},  {0x008000, IDS_COLOR_GREEN},      {0x808000, IDS_COLOR_TEAL},
    {0x800000, IDS_COLOR_DARK_BLUE},    {0x800080, IDS_COLOR_VIOLET},     {0xFFFFFF, IDS_COLOR_WHITE},
    {0xC0C0C0, IDS_COLOR_GRAY25},       {0x0000FF, IDS_COLOR_RED},        {0x00FFFF, IDS_COLOR_YELLOW},
    {0x00FF00, IDS_COLOR_BRIGHT_GREEN}, {0xFFFF00, IDS_COLOR_TURQUOISE},  {0xFF0000, IDS_COLOR_BLUE},
    {0xFF00FF, IDS_COLOR_PINK}};

// Both NM_CLICK ranges go to OnSwatchClick, which handles the custom, transparent and swatch ids.
BEGIN_MESSAGE_MAP(CXTPImageEditorDlg, CDialog)
    ON_COMMAND_RANGE(XTP_ID_IMAGEEDITOR_PENCIL, XTP_ID_IMAGEEDITOR_ELLIPSE, OnToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(XTP_ID_IMAGEEDITOR_PENCIL, XTP_ID_IMAGEEDITOR_ELLIPSE, OnUpdateTool)
    ON_COMMAND_RANGE(XTP_ID_IMAGEEDITOR_MOVE_LEFT, XTP_ID_IMAGEEDITOR_MOVE_RIGHT, OnMove)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_CLEAR, OnClear)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(XTP_ID_IMAGEEDITOR_UNDO, OnUpdateUndo)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_REDO, OnRedo)
    ON_UPDATE_COMMAND_UI(XTP_ID_IMAGEEDITOR_REDO, OnUpdateRedo)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_COPY, OnCopy)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_PASTE, OnPaste)
    ON_COMMAND(XTP_ID_IMAGEEDITOR_IMPORT, OnImport)
    ON_NOTIFY_RANGE(NM_CLICK, XTP_IDC_IMAGEEDITOR_TRANSPARENT, XTP_IDC_IMAGEEDITOR_CUSTOM, OnSwatchClick)
    ON_NOTIFY_RANGE(NM_CLICK, XTP_IDC_IMAGEEDITOR_SWATCH_FIRST, XTP_IDC_IMAGEEDITOR_SWATCH_LAST, OnSwatchClick)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CXTPImageEditorDlg::CXTPImageEditorDlg(CWnd* pParent) : m_wndGrid(this), m_wndPreview(this)
{
    // DoModal uses this parent for InitModalIndirect.
    m_pParentWnd = pParent;
}

CXTPImageEditorChooser CXTPImageEditorDlg::SetChooser(const CXTPImageEditorChooser& chooser)
{
    // The previous chooser is returned so the caller can put it back.
    const CXTPImageEditorChooser previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

void CXTPImageEditorDlg::SetIcon(const CXTPImageManagerIconHandle& hIcon)
{
    // m_szPicture follows the picture only when the icon is accepted.
    if (m_picture.SetIcon(hIcon))
        m_szPicture = m_picture.GetSize();
}

void CXTPImageEditorDlg::SetIconSize(CSize size)
{
    m_szPicture = size;
    // The picture is dropped, and OnInitDialog creates a blank one at this size.
    m_picture.Destroy();
}

BOOL CXTPImageEditorDlg::GetIcon(CXTPImageManagerIconHandle& hIcon) const
{
    return m_picture.GetIcon(hIcon);
}

INT_PTR CXTPImageEditorDlg::DoModal()
{
    LPCDLGTEMPLATE pTemplate = XTPResourceManager()->LoadDialogTemplate(MAKEINTRESOURCEA(XTP_IDD_IMAGEEDITOR));
    // The dialog is built from the resource manager's template. Without one, DoModal returns -1.
    if (!pTemplate || !InitModalIndirect(pTemplate, m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL CXTPImageEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // If a picture of the requested size cannot be created, a 16 x 16 one is used, and m_szPicture
    // is changed to match.
    if (m_picture.IsEmpty() && !m_picture.Create(m_szPicture))
        m_picture.Create(m_szPicture = CSize(16, 16));

    // The toolbars in their group frames.
    auto groupOrigin = [this](UINT nID) {
        // Without the label, the origin is 8 + 8 and 8 + 16, that is (16, 24). The empty rectangle
        // serves only as an origin.
        CRect rc(8, 8, 8, 8);
        if (CWnd* pLabel = GetDlgItem(static_cast<int>(nID))) {
            pLabel->GetWindowRect(&rc);
            ScreenToClient(&rc);
        }
        return CRect(rc.left + 8, rc.top + 16, rc.left + 8, rc.top + 16);
    };
    m_wndTools.Create(this, groupOrigin(XTP_IDC_IMAGEEDITOR_TOOLS_LABEL), XTP_IDC_IMAGEEDITOR_TOOLBAR, kToolButtons,
                      kToolImages, 4, CreateButtonImages(0, kToolImages));
    m_wndMove.Create(this, groupOrigin(XTP_IDC_IMAGEEDITOR_MOVE_LABEL), XTP_IDC_IMAGEEDITOR_MOVEBAR, kMoveButtons,
                     kMoveImages, kMoveImages, CreateButtonImages(kToolImages, kMoveImages));

    // Two rows of eight swatches from the colours label's left edge, 4 pixels above its top.
    CRect rcColors(8, 8, 8, 8);
    if (CWnd* pLabel = GetDlgItem(XTP_IDC_IMAGEEDITOR_COLORS_LABEL)) {
        pLabel->GetWindowRect(&rcColors);
        ScreenToClient(&rcColors);
    }
    const char* lpszClass = AfxRegisterWndClass(0, AfxLoadSysCursor(IDC_ARROW));
    for (int i = 0; i < swatchCount; i++) {
        // Each swatch is 11 pixels with a 2-pixel gap. For i = 9 this gives column 1 and row 1, so
        // x = left + 13 and y = top - 4 + 13.
        const int x = rcColors.left + 13 * (i % 8), y = rcColors.top - 4 + 13 * (i / 8);
        m_wndPicker[i].SetColor(m_swatches[i].clr);
        m_wndPicker[i].Create(lpszClass, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, y, x + 11, y + 11), this,
                              m_swatches[i].nID);
    }
    // The transparent and custom pickers are existing dialog controls that are subclassed. The
    // custom picker starts white.
    m_wndPickerTransparent.SubclassDlgItem(XTP_IDC_IMAGEEDITOR_TRANSPARENT, this);
    m_wndPickerTransparent.SetColor(CXTPImageEditorPicture::transparent);
    m_wndPickerCustom.SubclassDlgItem(XTP_IDC_IMAGEEDITOR_CUSTOM, this);
    m_wndPickerCustom.SetColor(RGB(255, 255, 255));
    // The first swatch, black, is the starting colour.
    SelectPicker(&m_wndPicker[0]);

    // Whole cells: the grid shrinks to cells times the picture size, plus its closing line.
    m_wndGrid.SubclassDlgItem(XTP_IDC_IMAGEEDITOR_GRID, this);
    m_wndPreview.SubclassDlgItem(XTP_IDC_IMAGEEDITOR_PREVIEW, this);
    if (m_wndGrid.m_hWnd) {
        CRect rc;
        m_wndGrid.GetClientRect(&rc);
        const CSize size = m_picture.GetSize();
        // A 200 x 180 client area over a 16 x 16 picture gives 12 x 11 cells, and the grid is
        // resized to 193 x 177. The max keeps each cell at least 1 pixel when the grid is smaller
        // than the picture.
        m_wndGrid.m_szCell = CSize(std::max(1L, rc.Width() / size.cx), std::max(1L, rc.Height() / size.cy));
        m_wndGrid.SetWindowPos(nullptr, 0, 0, m_wndGrid.m_szCell.cx * size.cx + 1, m_wndGrid.m_szCell.cy * size.cy + 1,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

COLORREF CXTPImageEditorDlg::GetSelectedColor() const
{
    // With nothing selected, drawing uses black.
    return m_pSelected ? m_pSelected->GetColor() : RGB(0, 0, 0);
}

void CXTPImageEditorDlg::SelectPicker(CXTPImageEditorPicker* pPicker)
{
    if (m_pSelected)
        m_pSelected->SetSelected(FALSE);
    m_pSelected = pPicker;
    if (m_pSelected)
        m_pSelected->SetSelected(TRUE);
}

void CXTPImageEditorDlg::SetTool(int nTool)
{
    // Leaving the colour picker keeps the tool it was chosen from.
    if (m_nCurrentTool != toolPicker)
        m_nPreviousTool = m_nCurrentTool;
    // For example, going from pencil to picker stores pencil. Picking a colour then returns to
    // pencil, and because the current tool was the picker, the stored tool is not overwritten.
    m_nCurrentTool = nTool;
}

HCURSOR CXTPImageEditorDlg::GetToolCursor() const
{
    static const UINT cursors[] = {XTP_IDC_IMAGEEDITOR_CURSOR_PENCIL, XTP_IDC_IMAGEEDITOR_CURSOR_FILL,
                                   XTP_IDC_IMAGEEDITOR_CURSOR_PICKER, XTP_IDC_IMAGEEDITOR_CURSOR_SHAPE,
                                   XTP_IDC_IMAGEEDITOR_CURSOR_SHAPE, XTP_IDC_IMAGEEDITOR_CURSOR_SHAPE};
    // The table is indexed by the tool number. The last three tools share the shape cursor.
    // Cursors are loaded from the executable's module, not through the resource manager.
    return ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(cursors[m_nCurrentTool]));
}

void CXTPImageEditorDlg::OnToolCommand(UINT nID)
{
    // The tool number is the command's offset from XTP_ID_IMAGEEDITOR_PENCIL, so the tool numbers
    // follow the order of the command ids.
    SetTool(static_cast<int>(nID - XTP_ID_IMAGEEDITOR_PENCIL));
}

void CXTPImageEditorDlg::OnUpdateTool(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID - XTP_ID_IMAGEEDITOR_PENCIL) == m_nCurrentTool);
}

void CXTPImageEditorDlg::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_arrUndo.empty());
}

void CXTPImageEditorDlg::OnUpdateRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_arrRedo.empty());
}

void CXTPImageEditorDlg::BeginChange()
{
    // The snapshot taken here is what CommitChange pushes onto the undo stack and what shape
    // drawing restores on each move.
    m_previous.CopyFrom(m_picture);
}

void CXTPImageEditorDlg::CommitChange()
{
    // Once maxUndo steps are stored, the oldest is dropped. Any new change clears the redo stack.
    if (m_arrUndo.size() >= maxUndo)
        m_arrUndo.erase(m_arrUndo.begin());
    m_arrUndo.push_back(std::move(m_previous));
    m_arrRedo.clear();
    Redraw();
}

void CXTPImageEditorDlg::Redraw()
{
    if (m_wndGrid.m_hWnd)
        m_wndGrid.Invalidate(FALSE);
    if (m_wndPreview.m_hWnd)
        m_wndPreview.Invalidate(FALSE);
}

void CXTPImageEditorDlg::OnGridButtonDown(CPoint ptCell)
{
    switch (m_nCurrentTool) {
    // Fill and picker act on the press alone, with no drag.
    case toolFill:
        BeginChange();
        m_picture.FloodFill(ptCell.x, ptCell.y, GetSelectedColor());
        m_picture.KeepAlphaOf(m_previous);
        CommitChange();
        return;
    case toolPicker:
        m_wndPickerCustom.SetColor(m_picture.GetPixel(ptCell.x, ptCell.y));
        SelectPicker(&m_wndPickerCustom);
        // Picking a colour selects the custom picker and returns to the tool used before the
        // picker.
        SetTool(m_nPreviousTool);
        return;
    default:
        break;
    }
    BeginChange();
    m_ptStart = ptCell;
    // Drawing over a pixel of the selected colour takes it away.
    m_clrDraw = GetSelectedColor();
    if (m_picture.GetPixel(ptCell.x, ptCell.y) == m_clrDraw)
        m_clrDraw = CXTPImageEditorPicture::transparent;
    m_bDrawing = TRUE;
    // Capturing the mouse on the grid keeps the stroke's moves coming until the button is
    // released. The release ends in OnGridCaptureLost.
    if (m_wndGrid.m_hWnd)
        ::SetCapture(m_wndGrid.m_hWnd);
    // The first cell is drawn at once, on the press.
    OnGridMouseMove(ptCell);
}

void CXTPImageEditorDlg::OnGridMouseMove(CPoint ptCell)
{
    if (!m_bDrawing)
        return;
    // The pencil paints each cell it passes over, so its marks add up. The other tools restore the
    // snapshot on every move, so only the latest shape from the start cell to the current cell
    // remains.
    if (m_nCurrentTool == toolPencil) {
        m_picture.SetPixel(ptCell.x, ptCell.y, m_clrDraw);
    } else {
        m_picture.CopyFrom(m_previous);
        const CXTPImageEditorPicture::Shape shape = m_nCurrentTool == toolLine ? CXTPImageEditorPicture::shapeLine
                                                    : m_nCurrentTool == toolRectangle
                                                        ? CXTPImageEditorPicture::shapeRectangle
                                                        : CXTPImageEditorPicture::shapeEllipse;
        m_picture.DrawShape(shape, m_ptStart, ptCell, m_clrDraw);
    }
    m_picture.KeepAlphaOf(m_previous);
    Redraw();
}

void CXTPImageEditorDlg::OnGridCaptureLost()
{
    if (!m_bDrawing)
        return;
    // A whole stroke or shape becomes a single undo step when the capture ends.
    m_bDrawing = FALSE;
    CommitChange();
}

void CXTPImageEditorDlg::OnMove(UINT nID)
{
    // The order must match the ids from MOVE_LEFT through MOVE_RIGHT: left, down, up, right. Down
    // is +1 because y grows downward.
    static const POINT shifts[] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
    const POINT shift = shifts[nID - XTP_ID_IMAGEEDITOR_MOVE_LEFT];
    BeginChange();
    m_picture.Shift(shift.x, shift.y);
    CommitChange();
}

void CXTPImageEditorDlg::OnClear()
{
    BeginChange();
    m_picture.Fill(CXTPImageEditorPicture::transparent);
    CommitChange();
}

void CXTPImageEditorDlg::OnUndo()
{
    if (m_arrUndo.empty())
        return;
    // The current picture moves to the redo stack, and the newest undo entry becomes current.
    // OnRedo mirrors this.
    m_arrRedo.push_back(std::move(m_picture));
    m_picture = std::move(m_arrUndo.back());
    m_arrUndo.pop_back();
    Redraw();
}

void CXTPImageEditorDlg::OnRedo()
{
    if (m_arrRedo.empty())
        return;
    m_arrUndo.push_back(std::move(m_picture));
    m_picture = std::move(m_arrRedo.back());
    m_arrRedo.pop_back();
    Redraw();
}

void CXTPImageEditorDlg::OnCopy()
{
    HBITMAP hBitmap = CXTPImageManager::CopyAlphaBitmap(m_picture.GetSafeHandle());
    // If the copy fails or the clipboard will not open, the bitmap is deleted here. After
    // SetClipboardData succeeds, the clipboard owns it.
    if (!hBitmap || !::OpenClipboard(m_hWnd)) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return;
    }
    ::EmptyClipboard();
    if (!::SetClipboardData(CF_BITMAP, hBitmap))
        ::DeleteObject(hBitmap);
    if (m_picture.IsAlpha()) {
        // The image manager's marker: the bitmap carries its alpha channel.
        if (HGLOBAL hMarker = ::GlobalAlloc(GMEM_MOVEABLE, 1)) {
            if (!::SetClipboardData(CXTPImageManager::m_nAlphaClipFormat, hMarker))
                ::GlobalFree(hMarker);
        }
    }
    ::CloseClipboard();
}

void CXTPImageEditorDlg::OnPaste()
{
    if (!::OpenClipboard(m_hWnd))
        return;
    CXTPImageEditorPicture pasted;
    BOOL bPasted = FALSE;
    // The pasted picture has the current picture's size. It replaces the picture only on success,
    // as one undo step.
    if (pasted.Create(m_picture.GetSize())) {
        // A format named like a 32-bit DIB is read with its alpha channel, as is a bitmap the
        // image manager's marker vouches for; any other bitmap as it stands.
        UINT nDib32 = 0;
        char szName[128];
        // The search stops at the first registered format whose name contains "DIB32".
        for (UINT nFormat = ::EnumClipboardFormats(0); nFormat && !nDib32; nFormat = ::EnumClipboardFormats(nFormat))
            if (::GetClipboardFormatNameA(nFormat, szName, sizeof(szName)) > 0 && std::strstr(szName, "DIB32"))
                nDib32 = nFormat;
        HGLOBAL hDib = nDib32 ? ::GetClipboardData(nDib32) : nullptr;
        if (const BYTE* pDib = hDib ? static_cast<const BYTE*>(::GlobalLock(hDib)) : nullptr) {
            bPasted = pasted.DrawPackedDib(pDib, ::GlobalSize(hDib), TRUE);
            ::GlobalUnlock(hDib);
        }
        if (!bPasted && ::IsClipboardFormatAvailable(CF_BITMAP)) {
            const BOOL bAlpha = ::IsClipboardFormatAvailable(CXTPImageManager::m_nAlphaClipFormat);
            bPasted = pasted.DrawBitmap(static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)), bAlpha);
        }
    }
    ::CloseClipboard();
    // The clipboard is closed before the picture changes. A failed paste leaves the picture and
    // both stacks untouched.
    if (!bPasted)
        return;
    BeginChange();
    m_picture = std::move(pasted);
    CommitChange();
}

BOOL CXTPImageEditorDlg::ImportFile(const char* lpszPath)
{
    std::vector<BYTE> data;
    CXTPImageEditorPicture imported;
    if (!lpszPath || !ReadWholeFile(lpszPath, data) || !imported.Create(m_picture.GetSize()))
        return FALSE;
    CString strPath(lpszPath);
    const int nDot = strPath.ReverseFind('.');
    // The extension is compared in lower case. "Icon.ICO" reads as an icon file, and a name with
    // no dot falls through to DrawPictureFile.
    CString strExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
    strExt.MakeLower();
    BOOL bRead;
    if (strExt == "ico" || strExt == "cur")
        bRead = imported.DrawIconFile(data.data(), data.size());
    else if (strExt == "bmp" || strExt == "dib")
        bRead = imported.DrawBitmapFile(data.data(), data.size());
    else
        bRead = imported.DrawPictureFile(data.data(), data.size());
    if (!bRead)
        return FALSE;
    // The imported picture replaces the current one as one undo step. On failure, nothing changes.
    BeginChange();
    m_picture = std::move(imported);
    CommitChange();
    return TRUE;
}

void CXTPImageEditorDlg::OnImport()
{
    CString strFilter;
    XTPResourceManager()->LoadString(&strFilter, IDS_IMAGE_EDITOR_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, strFilter, this);
    CString strPath;
    BOOL bChosen;
    // When a chooser hook is set, it decides whether a file was chosen and supplies the path. The
    // dialog is not shown.
    if (g_chooser.pfnChooseFile) {
        bChosen = g_chooser.pfnChooseFile(dialog, strPath);
    } else {
        bChosen = dialog.DoModal() == IDOK;
        strPath = dialog.GetPathName();
    }
    if (bChosen)
        ImportFile(strPath);
}

void CXTPImageEditorDlg::OnSwatchClick(UINT nID, NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (nID == XTP_IDC_IMAGEEDITOR_CUSTOM) {
        // The colour dialog starts from the custom colour. Cancelling it keeps the current
        // selection.
        CColorDialog dialog(m_wndPickerCustom.GetColor(), 0, this);
        const BOOL bChosen = g_chooser.pfnChooseColor ? g_chooser.pfnChooseColor(dialog) : dialog.DoModal() == IDOK;
        if (!bChosen)
            return;
        m_wndPickerCustom.SetColor(dialog.GetColor());
        SelectPicker(&m_wndPickerCustom);
        return;
    }
    if (nID == XTP_IDC_IMAGEEDITOR_TRANSPARENT) {
        SelectPicker(&m_wndPickerTransparent);
        return;
    }
    // Any other id selects the swatch with the matching child id.
    for (int i = 0; i < swatchCount; i++)
        if (m_swatches[i].nID == nID)
            SelectPicker(&m_wndPicker[i]);
}

BOOL CXTPImageEditorDlg::OnToolTipText(UINT, NMHDR* pHeader, LRESULT* pResult)
{
    const UINT nID = static_cast<UINT>(pHeader->idFrom);
    CString strText;
    // The control id doubles as the string id. An id of 0, or one with no string, lets other
    // handlers answer.
    if (!nID || !XTPResourceManager()->LoadString(&strText, nID))
        return FALSE;
    const int nNewLine = strText.Find('\n');
    // Only the text after the first newline is shown.
    if (nNewLine >= 0)
        strText = strText.Mid(nNewLine + 1);
    // The text is cut to 79 characters so it fits the 80-character szText buffer with its
    // terminator.
    strText = strText.Left(79);
    if (pHeader->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHeader);
        lstrcpynA(pInfo->szText, strText, sizeof(pInfo->szText));
        pInfo->lpszText = pInfo->szText;
    } else {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
        ::MultiByteToWideChar(CP_ACP, 0, strText, -1, pInfo->szText, sizeof(pInfo->szText) / sizeof(WCHAR));
        // The last element is set to zero, so the text is terminated even when the conversion
        // fills the buffer.
        pInfo->szText[sizeof(pInfo->szText) / sizeof(WCHAR) - 1] = 0;
        pInfo->lpszText = pInfo->szText;
    }
    *pResult = 0;
    ::SetWindowPos(pHeader->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The tooltip window is raised to the top of the z-order without activating it.
    return TRUE;
}

LRESULT CXTPImageEditorDlg::OnKickIdle(WPARAM, LPARAM)
{
    // The idle pass runs the toolbars' ON_UPDATE_COMMAND_UI handlers. These check the current tool
    // and enable Undo and Redo.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return 0;
}
