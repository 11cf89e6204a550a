// The button image editor: tools on the grid, undo and redo, swatches, clipboard, import and the
// icon it returns.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../CommandBarsFixture.h"
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CXTPColorManager.h"
#include "CXTPImageEditorDlg.h"
#include "CXTPImageManager.h"
#include "CXTPResourceManager.h"

namespace {

// The picture's own value for a transparent pixel, compared with what Pixel returns.
const COLORREF kTransparent = CXTPImageEditorPicture::transparent;
const COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// A 16 x 16 alpha bitmap: every pixel the word given, top-down.
HBITMAP MakeAlphaBitmap(int cx, int cy, DWORD word)
{
    BITMAPINFO bmi = {};
    // The negative height makes the DIB top-down, so word i is pixel (i % cx, i / cx) counted from
    // the top-left; 32 bits per pixel, uncompressed.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // Every one of the cx * cy words gets the same value, stored as blue, green, red and alpha
    // bytes. So 0xFFFF0000 is opaque red, and 0 is fully transparent black.
    std::fill_n(static_cast<DWORD*>(pBits), static_cast<size_t>(cx) * cy, word);
    return hBitmap;
}

// The bytes of an icon file with one image: a 32-bit or 4-bit colour part and its mask.
std::vector<BYTE> MakeIconFile(int side, WORD bitCount, COLORREF clr)
{
    // A palette exists only at 8 bits or fewer: 16 entries for 4 bits, none for 32.
    const size_t nColors = bitCount <= 8 ? (1u << bitCount) : 0;
    // Rows are padded to 4 bytes. For side 16 that gives 8 bytes a row at 4 bits and 64 at 32
    // bits.
    const size_t nStride = (static_cast<size_t>(side) * bitCount + 31) / 32 * 4;
    // The 1-bit mask rows are padded too: 4 bytes for side 16.
    const size_t nMaskStride = (static_cast<size_t>(side) + 31) / 32 * 4;
    // Header, palette, then side rows of colour and of mask: 40 + 64 + 12 * 16 = 296 bytes at 4
    // bits, and 40 + 68 * 16 = 1128 at 32 bits. The bytes start zeroed, so the mask leaves every
    // pixel opaque.
    std::vector<BYTE> image(40 + nColors * 4 + (nStride + nMaskStride) * side, 0);
    // As icon images require, the header's height counts colour and mask rows together, twice the
    // side.
    BITMAPINFOHEADER header = {40, side, side * 2, 1, bitCount, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), &header, 40);
    BYTE* pRows = image.data() + 40 + nColors * 4;
    if (bitCount == 32) {
        // Opaque, with red, green and blue placed where a 32-bit DIB pixel keeps them.
        const DWORD word = 0xFF000000 | GetRValue(clr) << 16 | GetGValue(clr) << 8 | GetBValue(clr);
        for (int i = 0; i < side * side; i++)
            std::memcpy(pRows + 4 * i, &word, 4);
    } else {
        // Palette entry 1 is the colour; every pixel uses it.
        const DWORD entry = GetRValue(clr) << 16 | GetGValue(clr) << 8 | GetBValue(clr);
        // Entry 1 is set and entry 0 stays zero.
        std::memcpy(image.data() + 40 + 4, &entry, 4);
        for (size_t y = 0; y < static_cast<size_t>(side); y++)
            for (size_t x = 0; x < static_cast<size_t>(side) / 2; x++)
                pRows[y * nStride + x] = 0x11;
    }
    // 6 bytes of file header and 16 of directory entry come before the image, which starts at byte
    // 22.
    std::vector<BYTE> file(6 + 16 + image.size());
    // Reserved 0, type 1 for an icon, and a count of 1 image.
    const WORD dir[3] = {0, 1, 1};
    std::memcpy(file.data(), dir, 6);
    BYTE* pEntry = file.data() + 6;
    // Width and height bytes; the colour count and the reserved byte stay 0.
    pEntry[0] = static_cast<BYTE>(side);
    pEntry[1] = static_cast<BYTE>(side);
    const WORD planes = 1;
    std::memcpy(pEntry + 4, &planes, 2);
    std::memcpy(pEntry + 6, &bitCount, 2);
    // The size sits at byte 8 and the offset at byte 12 of the entry, that is, at bytes 14 and 18
    // of the file.
    const DWORD nBytes = static_cast<DWORD>(image.size()), nOffset = 22;
    std::memcpy(pEntry + 8, &nBytes, 4);
    std::memcpy(pEntry + 12, &nOffset, 4);
    std::memcpy(file.data() + 22, image.data(), image.size());
    return file;
}

std::string WriteTempFile(const char* lpszName, const std::vector<BYTE>& data)
{
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    // GetTempPathA's result ends in a backslash, so the name is appended directly.
    const std::string path = std::string(szDir) + lpszName;
    // Binary mode, replacing any file of that name.
    FILE* pFile = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), pFile);
    std::fclose(pFile);
    return path;
}

// The editor made modeless from its template, on a picture of 16 x 16.
class ImageEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override
    {
        // A test may already have destroyed the window.
        if (m_pEditor->m_hWnd)
            m_pEditor->DestroyWindow();
        delete m_pEditor;
        // The chooser belongs to the dialog class. Setting back a default-constructed one keeps a
        // test's chooser from reaching later tests.
        CXTPImageEditorDlg::SetChooser(CXTPImageEditorChooser());
    }

    // A caller that opens again must first destroy and delete the current editor, since m_pEditor
    // is overwritten.
    void Open(const CXTPImageManagerIconHandle* pIcon = nullptr)
    {
        m_pEditor = new CXTPImageEditorDlg;
        // With an icon the picture takes it; without one, the picture is an empty one of 16 x 16.
        if (pIcon)
            m_pEditor->SetIcon(*pIcon);
        else
            m_pEditor->SetIconSize(CSize(16, 16));
        // Built from the editor's own dialog template; ASSERT leaves Open when the template cannot
        // be loaded.
        LPCDLGTEMPLATE pTemplate = XTPResourceManager()->LoadDialogTemplate(MAKEINTRESOURCEA(XTP_IDD_IMAGEEDITOR));
        ASSERT_NE(nullptr, pTemplate);
        // Hidden: the tools work the same, and a shown top-level window is slow under Wine.
        ASSERT_TRUE(m_pEditor->CreateIndirect(pTemplate, nullptr));
    }

    // A press and release on a cell of the grid, or a drag from one cell to another.
    void Drag(CPoint from, CPoint to)
    {
        const CSize cell = m_pEditor->m_wndGrid.m_szCell;
        // The centre of a cell in grid client pixels. With cells of 10, cell (3, 4) is at (35,
        // 45).
        auto at = [cell](CPoint pt) { return MAKELPARAM(pt.x * cell.cx + cell.cx / 2, pt.y * cell.cy + cell.cy / 2); };
        // The messages are sent, not posted, so each is handled before the next and the picture is
        // final when Drag returns.
        m_pEditor->m_wndGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
        m_pEditor->m_wndGrid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(to));
        m_pEditor->m_wndGrid.SendMessage(WM_LBUTTONUP, 0, at(to));
    }
    void Click(CPoint cell) { Drag(cell, cell); }
    // The ID goes in wParam with notification code 0, as a menu or toolbar command arrives.
    void Command(UINT nID) { m_pEditor->SendMessage(WM_COMMAND, nID, 0); }
    // (2, 2) lies inside an 11 by 11 swatch.
    void ClickSwatch(CWnd& swatch) { swatch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)); }
    CXTPImageEditorPicker& Swatch(UINT nID)
    {
        // Looks the ID up in the swatch table and falls back to picker 0 when no entry matches.
        for (int i = 0; i < CXTPImageEditorDlg::swatchCount; i++)
            if (CXTPImageEditorDlg::m_swatches[i].nID == nID)
                return m_pEditor->m_wndPicker[i];
        return m_pEditor->m_wndPicker[0];
    }
    // The picture's colour at the pixel, compared without alpha, as the alpha tests below show.
    COLORREF Pixel(int x, int y) const { return m_pEditor->GetPicture().GetPixel(x, y); }
    // Runs the idle update the modal loop would run.
    void Idle() { m_pEditor->SendMessage(WM_KICKIDLE, 0, 0); }

    // Made in Open, deleted in TearDown, or deleted by a test before it opens again.
    CXTPImageEditorDlg* m_pEditor = nullptr;
};

TEST_F(ImageEditorTest, OpensWithBlackSelectedPencilAndWholeCells)
{
    EXPECT_EQ(CXTPImageEditorDlg::toolPencil, m_pEditor->GetTool());
    EXPECT_EQ(&m_pEditor->m_wndPicker[0], m_pEditor->GetSelectedPicker());
    EXPECT_EQ(kBlack, m_pEditor->GetSelectedColor());
    EXPECT_EQ(kTransparent, m_pEditor->m_wndPickerTransparent.GetColor());
    // The grid is cells times the picture plus its closing line.
    CRect rc;
    m_pEditor->m_wndGrid.GetClientRect(&rc);
    const CSize cell = m_pEditor->m_wndGrid.m_szCell;
    EXPECT_GT(cell.cx, 1);
    // One cell per picture pixel plus the closing line; with cells of 10 that is 161 pixels.
    EXPECT_EQ(cell.cx * 16 + 1, rc.Width());
    EXPECT_EQ(cell.cy * 16 + 1, rc.Height());
    // Swatches: 11 pixels at a 13-pixel pitch, row 0 from 4 pixels above the colours label.
    CRect rcLabel, rcFirst, rcNext, rcBelow;
    m_pEditor->GetDlgItem(XTP_IDC_IMAGEEDITOR_COLORS_LABEL)->GetWindowRect(&rcLabel);
    m_pEditor->m_wndPicker[0].GetWindowRect(&rcFirst);
    m_pEditor->m_wndPicker[1].GetWindowRect(&rcNext);
    // Picker 8 lies one pitch below picker 0.
    m_pEditor->m_wndPicker[8].GetWindowRect(&rcBelow);
    EXPECT_EQ(CRect(rcLabel.left, rcLabel.top - 4, rcLabel.left + 11, rcLabel.top + 7), rcFirst);
    EXPECT_EQ(rcFirst.left + 13, rcNext.left);
    EXPECT_EQ(rcFirst.top + 13, rcBelow.top);
}

TEST_F(ImageEditorTest, APlainIconIsDrawnOverTransparency)
{
    // 16 x 16: red on the left half; the mask leaves the right half out.
    HDC hScreen = ::GetDC(nullptr);
    // Compatible with the screen, so the icon's colour part has the display's format.
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hColor);
    const RECT rcAll = {0, 0, 16, 16}, rcLeft = {0, 0, 8, 16};
    ::FillRect(hDC, &rcAll, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The bitmap was filled black; only the left 8 columns become red.
    HBRUSH hRed = ::CreateSolidBrush(kRed);
    ::FillRect(hDC, &rcLeft, hRed);
    ::DeleteObject(hRed);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    WORD maskRows[16];
    std::fill_n(maskRows, 16, static_cast<WORD>(0xFF00));  // bytes 00 FF: left opaque, right transparent
    // A 16-pixel monochrome row is one WORD, the row alignment CreateBitmap expects, so the 16
    // words are the 16 rows.
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, maskRows);
    // TRUE marks an icon, for which the hotspot fields are not used.
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    CXTPImageManagerIconHandle hIcon;
    hIcon.SetIcon(::CreateIconIndirect(&info));
    ::DeleteObject(hMask);
    ::DeleteObject(hColor);
    // The fixture's editor is replaced by one opened on the icon.
    m_pEditor->DestroyWindow();
    delete m_pEditor;
    Open(&hIcon);
    // A masked icon opens as a plain picture, and the masked-out right half reads back as
    // transparent.
    EXPECT_FALSE(m_pEditor->GetPicture().IsAlpha());
    EXPECT_EQ(CSize(16, 16), m_pEditor->GetPicture().GetSize());
    EXPECT_EQ(kRed, Pixel(3, 8));
    EXPECT_EQ(kTransparent, Pixel(12, 8));
}

// Draws a window's look into a 32-bit bitmap of the size and answers the colour of pixels.
class CProbe {
public:
    // Draws once, during construction. The bitmap is selected into the DC before draw runs, so
    // draw paints into it.
    template <class F>
    CProbe(CSize size, F&& draw) : m_hDC(::CreateCompatibleDC(nullptr))
    {
        BITMAPINFO bmi = {};
        // Top-down and 32-bit, so the (x, y) given to operator() counts from the top-left.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pBits = nullptr;
        m_hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        draw(m_hDC);
    }
    // The old object goes back into the DC before the bitmap is deleted, since a bitmap still
    // selected into a DC should not be deleted.
    ~CProbe()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    COLORREF operator()(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

TEST_F(ImageEditorTest, TheGridShowsTransparencyAsACheckerboardAndBlendsAlpha)
{
    // Half-transparent red at (0, 0), opaque blue at (1, 0), the rest empty.
    HBITMAP hBitmap = MakeAlphaBitmap(16, 16, 0);
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    // Word 0 is pixel (0, 0): alpha 0x80 and red; word 1 is pixel (1, 0).
    static_cast<DWORD*>(bm.bmBits)[0] = 0x80FF0000;
    static_cast<DWORD*>(bm.bmBits)[1] = 0xFF0000FF;
    CXTPImageManagerIconHandle hIcon;
    hIcon.AttachBitmap(hBitmap);
    m_pEditor->DestroyWindow();
    delete m_pEditor;
    Open(&hIcon);
    CRect rc;
    m_pEditor->m_wndGrid.GetClientRect(&rc);
    const CSize cell = m_pEditor->m_wndGrid.m_szCell;
    // At least 8 pixels a cell keeps the probes at 2 and at cell.cx + 2 inside cells 0 and 1, and
    // lets 4-pixel checker squares fit.
    ASSERT_GE(cell.cx, 8);
    // For the first probe, the light grey is 0xEB = 235. Red works out to 235 + 20 * 128 / 255 =
    // 245, and green and blue to 235 - 30080 / 255 = 235 - 117 = 118.
    CProbe grid(rc.Size(), [this](HDC hDC) { m_pEditor->m_wndGrid.Draw(hDC); });
    // Red at half over the light square: each channel light - (light - red) x 128 / 255.
    EXPECT_EQ(RGB(245, 118, 118), grid(2, 2));
    EXPECT_EQ(RGB(0, 0, 255), grid(cell.cx + 2, 2));
    // Empty cells: squares of 4 pixels, light grey and white by turns; a black frame round all.
    const int x = (5 * cell.cx + 8) / 8 * 8, y = (5 * cell.cy + 8) / 8 * 8;
    EXPECT_EQ(RGB(0xEB, 0xEB, 0xEB), grid(x, y));
    EXPECT_EQ(RGB(255, 255, 255), grid(x + 4, y));
    EXPECT_EQ(RGB(255, 255, 255), grid(x, y + 4));
    // Column 0 and the bottom-right corner belong to the black frame.
    EXPECT_EQ(RGB(0, 0, 0), grid(0, rc.Height() / 2));
    EXPECT_EQ(RGB(0, 0, 0), grid(rc.Width() - 1, rc.Height() - 1));

    // Swatches: the transparent one white with light top-left and bottom-right quarters; a
    // selected one framed black, then white.
    CProbe transparent(CSize(11, 11), [this](HDC hDC) { m_pEditor->m_wndPickerTransparent.Draw(hDC); });
    EXPECT_EQ(RGB(0xEB, 0xEB, 0xEB), transparent(3, 3));
    EXPECT_EQ(RGB(255, 255, 255), transparent(8, 3));
    EXPECT_EQ(RGB(0xEB, 0xEB, 0xEB), transparent(8, 8));
    // Picker 0 is the selected one after opening.
    CProbe selected(CSize(11, 11), [this](HDC hDC) { m_pEditor->m_wndPicker[0].Draw(hDC); });
    EXPECT_EQ(RGB(0, 0, 0), selected(0, 5));
    EXPECT_EQ(RGB(255, 255, 255), selected(1, 5));
    EXPECT_EQ(RGB(0, 0, 0), selected(5, 5));
    // An unselected one sunken in the colour table's dark shadow.
    CProbe unselected(CSize(11, 11), [this](HDC hDC) { m_pEditor->m_wndPicker[10].Draw(hDC); });
    // The edge comes from the colour manager's table, not straight from the system colour.
    EXPECT_EQ(GetManagedColor(COLOR_3DDKSHADOW), unselected(0, 5));
    EXPECT_EQ(kRed, unselected(5, 5));
}

TEST_F(ImageEditorTest, PencilOnThePixelOfTheSelectedColourMakesItTransparent)
{
    Click(CPoint(3, 4));
    EXPECT_EQ(kBlack, Pixel(3, 4));
    EXPECT_EQ(kTransparent, Pixel(4, 4));
    // Black is selected and the pixel is black, so the pencil clears it.
    Click(CPoint(3, 4));
    EXPECT_EQ(kTransparent, Pixel(3, 4));
    // Both clicks count as changes.
    EXPECT_EQ(2u, m_pEditor->GetUndoCount());
    // A drag that starts on the colour takes it away along its way.
    Click(CPoint(5, 5));
    Click(CPoint(6, 5));
    // After both pixels are drawn black, the drag starts on the selected colour, so it clears the
    // second pixel along its way as well.
    Drag(CPoint(5, 5), CPoint(6, 5));
    EXPECT_EQ(kTransparent, Pixel(5, 5));
    EXPECT_EQ(kTransparent, Pixel(6, 5));
}

TEST_F(ImageEditorTest, SixteenOfSeventeenChangesCanBeUndoneAndRedone)
{
    for (int i = 0; i < 17; i++)
        Click(CPoint(i % 16, i / 16));
    // The 17 clicks cover (0, 0) to (15, 0), then (0, 1). The undo list keeps only the last 16 of
    // them.
    EXPECT_EQ(16u, m_pEditor->GetUndoCount());
    // 4 more undos than there are entries; the extra ones change nothing.
    for (int i = 0; i < 20; i++)
        Command(XTP_ID_IMAGEEDITOR_UNDO);
    // The first change is beyond reach: its pixel stays.
    EXPECT_EQ(kBlack, Pixel(0, 0));
    // The first change is out of reach, so (0, 0) stays black, while (1, 0), the oldest kept
    // change, is undone.
    EXPECT_EQ(kTransparent, Pixel(1, 0));
    EXPECT_EQ(0u, m_pEditor->GetUndoCount());
    EXPECT_EQ(16u, m_pEditor->GetRedoCount());
    // The idle update is what sets the tool buttons' enabled states.
    Idle();
    EXPECT_FALSE(m_pEditor->m_wndTools.IsButtonEnabled(XTP_ID_IMAGEEDITOR_UNDO));
    EXPECT_TRUE(m_pEditor->m_wndTools.IsButtonEnabled(XTP_ID_IMAGEEDITOR_REDO));
    Command(XTP_ID_IMAGEEDITOR_REDO);
    // Redo brings back the oldest kept change, the pixel at (1, 0).
    EXPECT_EQ(kBlack, Pixel(1, 0));
    EXPECT_EQ(15u, m_pEditor->GetRedoCount());
}

TEST_F(ImageEditorTest, AChangeAfterAnUndoEndsRedo)
{
    Click(CPoint(1, 1));
    Click(CPoint(2, 2));
    // Undoes (2, 2), leaving one change to redo.
    Command(XTP_ID_IMAGEEDITOR_UNDO);
    Idle();
    EXPECT_TRUE(m_pEditor->m_wndTools.IsButtonEnabled(XTP_ID_IMAGEEDITOR_REDO));
    // A move is a change of its own: it shifts (1, 1) to (2, 1) and empties the redo list.
    Command(XTP_ID_IMAGEEDITOR_MOVE_RIGHT);
    Idle();
    EXPECT_EQ(0u, m_pEditor->GetRedoCount());
    EXPECT_FALSE(m_pEditor->m_wndTools.IsButtonEnabled(XTP_ID_IMAGEEDITOR_REDO));
    // Nothing is left to redo, so the picture stays as the move left it.
    Command(XTP_ID_IMAGEEDITOR_REDO);
    EXPECT_EQ(kBlack, Pixel(2, 1));
    EXPECT_EQ(kTransparent, Pixel(2, 2));
}

TEST_F(ImageEditorTest, ThePickerTakesTheColourAndReturnsToThePreviousTool)
{
    struct Case {
        UINT nTool;
        int nExpected;
    } cases[] = {{XTP_ID_IMAGEEDITOR_PENCIL, CXTPImageEditorDlg::toolPencil},
                 {XTP_ID_IMAGEEDITOR_ELLIPSE, CXTPImageEditorDlg::toolEllipse}};
    ClickSwatch(Swatch(9466));
    Click(CPoint(7, 7));
    // Another swatch is selected, so taking the colour has to change the selection.
    ClickSwatch(Swatch(9450));
    for (const Case& c : cases) {
        Command(c.nTool);
        Command(XTP_ID_IMAGEEDITOR_PICKER);
        // Choosing the picker again keeps the tool it was chosen from.
        Command(XTP_ID_IMAGEEDITOR_PICKER);
        Idle();
        EXPECT_TRUE(m_pEditor->m_wndTools.IsButtonChecked(XTP_ID_IMAGEEDITOR_PICKER));
        // The click takes the pixel's colour and hands control back to the tool the picker was
        // chosen from.
        Click(CPoint(7, 7));
        EXPECT_EQ(c.nExpected, m_pEditor->GetTool());
        // The taken colour goes into the custom swatch, which becomes the selected one.
        EXPECT_EQ(&m_pEditor->m_wndPickerCustom, m_pEditor->GetSelectedPicker());
        EXPECT_EQ(kRed, m_pEditor->GetSelectedColor());
        // Back to swatch 9450, so the next case again starts from another colour.
        ClickSwatch(Swatch(9450));
    }
}

TEST_F(ImageEditorTest, AFillTakesExactlyTheConnectedArea)
{
    // A frame from (2, 2) to (8, 8); a pixel at (10, 10) touches nothing.
    Command(XTP_ID_IMAGEEDITOR_RECTANGLE);
    // The outline covers both end rows and columns, 2 to 8 inclusive.
    Drag(CPoint(2, 2), CPoint(8, 8));
    EXPECT_EQ(kBlack, Pixel(8, 8));
    EXPECT_EQ(kTransparent, Pixel(5, 5));
    Command(XTP_ID_IMAGEEDITOR_FILL);
    ClickSwatch(Swatch(9466));
    Click(CPoint(5, 5));
    const struct {
        int x, y;
        COLORREF clr;
    } probes[] = {{3, 3, kRed}, {7, 7, kRed}, {5, 5, kRed}, {2, 2, kBlack}, {8, 5, kBlack}, {1, 1, kTransparent},
                  {9, 9, kTransparent}, {15, 15, kTransparent}};
    // The inside, 3 to 7, takes the colour. The frame, including (8, 5), stays black, and
    // everything outside it stays transparent.
    for (const auto& p : probes)
        EXPECT_EQ(p.clr, Pixel(p.x, p.y)) << p.x << "," << p.y;
    // Filling the outside leaves the inside and the frame.
    Click(CPoint(0, 0));
    // Filling from (0, 0) goes round the frame to (15, 15) without getting inside it.
    EXPECT_EQ(kRed, Pixel(15, 15));
    EXPECT_EQ(kBlack, Pixel(2, 2));
    // The rectangle and two fills make 3 changes.
    EXPECT_EQ(3u, m_pEditor->GetUndoCount());
}

TEST_F(ImageEditorTest, AShapeInAnAlphaPictureMakesItsPixelsOpaqueAndKeepsTheRest)
{
    // Half-transparent red at (0, 0), the rest empty.
    HBITMAP hBitmap = MakeAlphaBitmap(16, 16, 0);
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    static_cast<DWORD*>(bm.bmBits)[0] = 0x80FF0000;
    CXTPImageManagerIconHandle hIcon;
    hIcon.AttachBitmap(hBitmap);
    m_pEditor->DestroyWindow();
    delete m_pEditor;
    Open(&hIcon);
    // The checks below only mean something for an alpha picture.
    ASSERT_TRUE(m_pEditor->GetPicture().IsAlpha());
    Command(XTP_ID_IMAGEEDITOR_RECTANGLE);
    Drag(CPoint(4, 4), CPoint(8, 8));
    EXPECT_EQ(kBlack, Pixel(4, 8));
    // The rectangle's bottom-left corner is drawn fully opaque.
    EXPECT_EQ(255, m_pEditor->GetPicture().GetAlpha(4, 8));
    // A pixel outside the shape keeps its alpha of 0x80.
    EXPECT_EQ(0x80, m_pEditor->GetPicture().GetAlpha(0, 0));
}

TEST_F(ImageEditorTest, LineLeavesOutItsLastCell)
{
    Command(XTP_ID_IMAGEEDITOR_LINE);
    Drag(CPoint(1, 3), CPoint(6, 3));
    for (int x = 1; x < 6; x++)
        EXPECT_EQ(kBlack, Pixel(x, 3)) << x;
    // The end cell (6, 3) is left out, and (0, 3), before the start, is untouched.
    EXPECT_EQ(kTransparent, Pixel(6, 3));
    EXPECT_EQ(kTransparent, Pixel(0, 3));
}

TEST_F(ImageEditorTest, MovesShiftByOnePixelAndUncoverTransparency)
{
    const struct {
        UINT nID;
        POINT to;
    } cases[] = {{XTP_ID_IMAGEEDITOR_MOVE_LEFT, {-1, 0}},
                 {XTP_ID_IMAGEEDITOR_MOVE_RIGHT, {1, 0}},
                 {XTP_ID_IMAGEEDITOR_MOVE_UP, {0, -1}},
                 {XTP_ID_IMAGEEDITOR_MOVE_DOWN, {0, 1}}};
    for (const auto& c : cases) {
        // Each case starts from an empty picture with one black pixel at (5, 5).
        Command(XTP_ID_IMAGEEDITOR_CLEAR);
        Click(CPoint(5, 5));
        Command(c.nID);
        // The pixel ends one step in the move's direction: (4, 5), (6, 5), (5, 4) or (5, 6).
        EXPECT_EQ(kBlack, Pixel(5 + c.to.x, 5 + c.to.y)) << c.nID;
        EXPECT_EQ(kTransparent, Pixel(5, 5)) << c.nID;
    }
    // A pixel moved past the edge is gone; the uncovered column is transparent.
    Command(XTP_ID_IMAGEEDITOR_CLEAR);
    Click(CPoint(0, 0));
    // The pixel at column 0 leaves the picture. Moving right then brings in a transparent column
    // rather than the pixel.
    Command(XTP_ID_IMAGEEDITOR_MOVE_LEFT);
    Command(XTP_ID_IMAGEEDITOR_MOVE_RIGHT);
    EXPECT_EQ(kTransparent, Pixel(0, 0));
    EXPECT_EQ(kTransparent, Pixel(1, 0));
}

TEST_F(ImageEditorTest, TheTransparentAndCustomSwatchesSelectThroughTheChooser)
{
    // Static because the chooser takes a function pointer, and only a lambda without captures
    // converts to one; the colour reaches it through this variable.
    static COLORREF s_clrChosen;
    CXTPImageEditorChooser chooser;
    chooser.pfnChooseColor = [](CColorDialog& dialog) {
        // The colour the dialog would hand back, with TRUE as for OK.
        dialog.m_cc.rgbResult = s_clrChosen;
        return TRUE;
    };
    CXTPImageEditorDlg::SetChooser(chooser);
    s_clrChosen = RGB(10, 200, 30);
    ClickSwatch(m_pEditor->m_wndPickerCustom);
    // On OK the custom swatch takes the chosen colour and becomes the selected one.
    EXPECT_EQ(&m_pEditor->m_wndPickerCustom, m_pEditor->GetSelectedPicker());
    EXPECT_EQ(RGB(10, 200, 30), m_pEditor->GetSelectedColor());
    // Cancelled: nothing changes.
    chooser.pfnChooseColor = [](CColorDialog&) { return FALSE; };
    // This chooser answers FALSE, as a cancelled dialog would.
    CXTPImageEditorDlg::SetChooser(chooser);
    ClickSwatch(m_pEditor->m_wndPickerTransparent);
    ClickSwatch(m_pEditor->m_wndPickerCustom);
    // The transparent swatch stays selected, and the custom one keeps the colour from before.
    EXPECT_EQ(&m_pEditor->m_wndPickerTransparent, m_pEditor->GetSelectedPicker());
    EXPECT_EQ(RGB(10, 200, 30), m_pEditor->m_wndPickerCustom.GetColor());
}

// The system's colour dialog, closed with OK as soon as it shows: the custom swatch keeps its
// colour and becomes the selected one.
TEST_F(ImageEditorTest, TheSystemColourDialogRuns)
{
    static HWND s_hEditor;
    // The timer and enumeration callbacks cannot capture, so the editor's window reaches them
    // through a static.
    s_hEditor = m_pEditor->m_hWnd;
    // A thread timer fires inside the colour dialog's modal loop while ClickSwatch is still
    // waiting for that dialog.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hWnd, LPARAM) {
                // Any visible window owned by the editor gets OK posted.
                if (::GetWindow(hWnd, GW_OWNER) == s_hEditor && ::IsWindowVisible(hWnd))
                    ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    });
    // Returns only after the dialog has closed.
    ClickSwatch(m_pEditor->m_wndPickerCustom);
    ::KillTimer(nullptr, nTimer);
    EXPECT_EQ(&m_pEditor->m_wndPickerCustom, m_pEditor->GetSelectedPicker());
    EXPECT_EQ(RGB(255, 255, 255), m_pEditor->GetSelectedColor());
}

TEST_F(ImageEditorTest, TooltipsAreTheTextAfterTheNewline)
{
    NMTTDISPINFOA infoA = {};
    // idFrom carries the command ID. The A form of the notification gets back a char string.
    infoA.hdr = {m_pEditor->m_wndTools.m_hWnd, XTP_ID_IMAGEEDITOR_FILL, static_cast<UINT>(TTN_NEEDTEXTA)};
    m_pEditor->SendMessage(WM_NOTIFY, XTP_ID_IMAGEEDITOR_FILL, reinterpret_cast<LPARAM>(&infoA));
    // The part of the command's string after its newline.
    EXPECT_STREQ("Fill Color", infoA.lpszText);
    NMTTDISPINFOW infoW = {};
    // The W form gets back a wide string.
    infoW.hdr = {m_pEditor->m_wndTools.m_hWnd, XTP_ID_IMAGEEDITOR_IMPORT, static_cast<UINT>(TTN_NEEDTEXTW)};
    m_pEditor->SendMessage(WM_NOTIFY, XTP_ID_IMAGEEDITOR_IMPORT, reinterpret_cast<LPARAM>(&infoW));
    EXPECT_STREQ(L"Import from File", infoW.lpszText);
}

// Pastes: the clipboard emptied and filled by the function, then the editor's Paste.
template <class F>
void PutOnClipboard(HWND hWnd, F&& fill)
{
    // The clipboard is the display's: another test program may hold it for a moment.
    bool bOpen = false;
    // Up to 100 tries 20 ms apart, about 2 seconds; the assignment in the condition keeps the last
    // result.
    for (int i = 0; i < 100 && !(bOpen = ::OpenClipboard(hWnd) != FALSE); i++)
        ::Sleep(20);
    // An ASSERT in a helper returns only from the helper, so on failure fill is skipped and the
    // caller goes on.
    ASSERT_TRUE(bOpen);
    ::EmptyClipboard();
    // fill sets the data between EmptyClipboard and CloseClipboard, while this program holds the
    // clipboard open.
    fill();
    ::CloseClipboard();
}

TEST_F(ImageEditorTest, APastedBitmapLargerThanThePictureIsCutToIt)
{
    // 40 x 40: red at the top left, which stays; the picture keeps its size and its cells.
    const CSize cell = m_pEditor->m_wndGrid.m_szCell;
    HBITMAP hBitmap = MakeAlphaBitmap(40, 40, 0xFFFF0000);
    // After SetClipboardData the system owns the bitmap, so it is not deleted here.
    PutOnClipboard(m_pEditor->m_hWnd, [&] { ::SetClipboardData(CF_BITMAP, hBitmap); });
    Command(XTP_ID_IMAGEEDITOR_PASTE);
    EXPECT_EQ(CSize(16, 16), m_pEditor->GetPicture().GetSize());
    // The cell size is unchanged, so the grid's layout is kept.
    EXPECT_EQ(cell, m_pEditor->m_wndGrid.m_szCell);
    EXPECT_EQ(kRed, Pixel(0, 0));
    // The 16 by 16 top-left corner of the 40 by 40 bitmap is kept, so (15, 15) is red too.
    EXPECT_EQ(kRed, Pixel(15, 15));
    EXPECT_EQ(1u, m_pEditor->GetUndoCount());
    // The grid still maps the mouse to cells.
    Click(CPoint(15, 15));
    // Black is selected and the pixel is red, so the pencil draws; the click also shows the mouse
    // still maps to the right cell.
    EXPECT_EQ(kBlack, Pixel(15, 15));
}

TEST_F(ImageEditorTest, ADib32FormatIsCheckedAgainstItsBytesAndKeepsAlpha)
{
    // Static, so the format is registered once for all runs of the test.
    static const UINT nFormat = ::RegisterClipboardFormatA("Test DIB32 Image");
    // A packed DIB: a 40-byte header followed by nRows 32-bit words, whatever width and height the
    // header claims.
    auto packed = [](LONG width, LONG height, size_t nRows) {
        std::vector<BYTE> data(40 + nRows * 4, 0);
        // A positive height means bottom-up rows.
        BITMAPINFOHEADER header = {40, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::memcpy(data.data(), &header, 40);
        // Half-transparent blue in every pixel given.
        for (size_t i = 0; i < nRows; i++) {
            const DWORD word = 0x800000FF;
            std::memcpy(data.data() + 40 + 4 * i, &word, 4);
        }
        return data;
    };
    // For "sound", 4 x 4 needs 16 words and gets them. 4 x 4000 needs 16000 words but gets 16. A
    // negative width, and a header with no pixel words, must also be refused.
    const struct {
        const char* name;
        std::vector<BYTE> data;
        BOOL bPasted;
    } cases[] = {{"sound", packed(4, 4, 16), TRUE},
                 {"rows past the bytes", packed(4, 4000, 16), FALSE},
                 {"negative width", packed(-4, 4, 16), FALSE},
                 {"header only", packed(4, 4, 0), FALSE}};
    for (const auto& c : cases) {
        // Each case starts with a single black pixel at (0, 0).
        Command(XTP_ID_IMAGEEDITOR_CLEAR);
        Click(CPoint(0, 0));
        const size_t nUndo = m_pEditor->GetUndoCount();
        PutOnClipboard(m_pEditor->m_hWnd, [&] {
            // Moveable memory, as the clipboard takes; after SetClipboardData the clipboard owns
            // it.
            HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, c.data.size());
            std::memcpy(::GlobalLock(hGlobal), c.data.data(), c.data.size());
            ::GlobalUnlock(hGlobal);
            ::SetClipboardData(nFormat, hGlobal);
        });
        Command(XTP_ID_IMAGEEDITOR_PASTE);
        // An accepted paste adds one change, with the list capped at 16; a refused paste adds
        // none.
        EXPECT_EQ(c.bPasted ? std::min<size_t>(nUndo + 1, 16) : nUndo, m_pEditor->GetUndoCount()) << c.name;
        // Blue even at alpha 0x80, since the pixel is compared without alpha; a refused paste
        // leaves the black pixel.
        EXPECT_EQ(c.bPasted ? RGB(0, 0, 255) : kBlack, Pixel(0, 0)) << c.name;
        if (c.bPasted) {
            EXPECT_TRUE(m_pEditor->GetPicture().IsAlpha());
            EXPECT_EQ(0x80, m_pEditor->GetPicture().GetAlpha(3, 3));
            // The pasted 4 x 4 covers only its own cells, so (4, 4) is still transparent from the
            // clear.
            EXPECT_EQ(kTransparent, Pixel(4, 4));
        }
    }
}

TEST_F(ImageEditorTest, CopyThenPasteRoundTrips)
{
    Click(CPoint(2, 3));
    ClickSwatch(Swatch(9466));
    // A second pixel in another colour, so both colours have to come back.
    Click(CPoint(9, 9));
    // Copied before the clear, so the paste must restore both pixels.
    Command(XTP_ID_IMAGEEDITOR_COPY);
    Command(XTP_ID_IMAGEEDITOR_CLEAR);
    EXPECT_EQ(kTransparent, Pixel(2, 3));
    Command(XTP_ID_IMAGEEDITOR_PASTE);
    EXPECT_EQ(kBlack, Pixel(2, 3));
    EXPECT_EQ(kRed, Pixel(9, 9));
    EXPECT_EQ(kTransparent, Pixel(0, 0));
}

TEST_F(ImageEditorTest, ImportReadsIconsAndRefusesCraftedOnesQuietly)
{
    Click(CPoint(0, 0));
    // A 4-bit file of 22 + 296 = 318 bytes.
    const std::vector<BYTE> sound4 = MakeIconFile(16, 4, RGB(0, 0, 255));
    // A 32-bit file of 22 + 1128 = 1150 bytes.
    const std::vector<BYTE> sound32 = MakeIconFile(16, 32, RGB(0, 128, 0));
    // Writes a 4-byte value at the given offset of a copy and returns the copy.
    auto patched = [](std::vector<BYTE> data, size_t at, DWORD value) {
        std::memcpy(data.data() + at, &value, 4);
        return data;
    };
    // Directory entry: size at 14, offset at 18; image header: height at 22 + 8.
    const struct {
        const char* name;
        // 0x10000 is 65536, far past 318 or 1150 bytes. A height of 64 asks for 32 colour rows of
        // a 16-row image. 60 bytes end before the image header does, at 22 + 40 = 62.
        std::vector<BYTE> data;
        // Whether ImportFile must accept the file; the colour is only compared for files that are
        // read.
        BOOL bRead;
        COLORREF clr;
    } cases[] = {
        {"4-bit", sound4, TRUE, RGB(0, 0, 255)},
        {"size past the file", patched(sound4, 14, 0x10000), FALSE, 0},
        {"negative height", patched(sound4, 30, static_cast<DWORD>(-32)), FALSE, 0},
        {"offset outside", patched(sound4, 18, 0x7FFFFFF0), FALSE, 0},
        {"rows past the image", patched(sound4, 30, 64), FALSE, 0},
        {"truncated", std::vector<BYTE>(sound4.begin(), sound4.begin() + 60), FALSE, 0},
        {"32-bit", sound32, TRUE, RGB(0, 128, 0)},
        {"32-bit, size past the file", patched(sound32, 14, 0x10000), FALSE, 0},
    };
    for (const auto& c : cases) {
        Command(XTP_ID_IMAGEEDITOR_CLEAR);
        // A black pixel at (1, 1) is drawn and the undo count recorded before each import.
        Click(CPoint(1, 1));
        const size_t nUndo = m_pEditor->GetUndoCount();
        const std::string path = WriteTempFile("editor-import.ico", c.data);
        // ImportFile takes the path directly, without going through the chooser.
        EXPECT_EQ(c.bRead, m_pEditor->ImportFile(path.c_str())) << c.name;
        ::DeleteFileA(path.c_str());
        // The picture stays 16 x 16 whether the file is read or refused.
        EXPECT_EQ(CSize(16, 16), m_pEditor->GetPicture().GetSize()) << c.name;
        // A read file adds one change, with the list capped at 16; a refused one adds none.
        EXPECT_EQ(c.bRead ? std::min<size_t>(nUndo + 1, 16) : nUndo, m_pEditor->GetUndoCount()) << c.name;
        EXPECT_EQ(c.bRead ? c.clr : kBlack, Pixel(1, 1)) << c.name;
        // A refused file leaves the last change to undo: the black pixel.
        if (!c.bRead) {
            // Undo after a refusal must remove the black pixel, the last change, rather than a
            // partial import.
            Command(XTP_ID_IMAGEEDITOR_UNDO);
            EXPECT_EQ(kTransparent, Pixel(1, 1)) << c.name;
        }
    }
}

TEST_F(ImageEditorTest, ImportReadsBitmapsAndPicturesByTheirExtension)
{
    // A bitmap file of 2 x 2 pixels of 24 bits, bottom-up: green below, red above.
    std::vector<BYTE> bmp(14 + 40 + 16, 0);
    // 2 x 2 pixels of 24 bits with a positive height, so the rows are stored bottom-up.
    const BITMAPINFOHEADER header = {40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixel data starts at 54 = 14 + 40, right after both headers.
    bmp[10] = 54;
    std::memcpy(bmp.data() + 14, &header, 40);
    // Each row holds 6 bytes of blue, green, red triples and 2 of padding, to 8. The first row in
    // the file is the bottom one, green; the red row comes above it.
    const BYTE rows[16] = {0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    std::memcpy(bmp.data() + 54, rows, 16);
    auto patched = [](std::vector<BYTE> data, size_t at, DWORD value) {
        std::memcpy(data.data() + at, &value, 4);
        return data;
    };
    // One red pixel: the picture loader stretches it over the whole picture.
    const BYTE gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0, ',',
                        0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'};
    // The file's extension picks the reader. The bitmap file appears several times, each time
    // probing one pixel.
    const struct {
        // Patching 14 + 8 sets the height to 200 rows of 8 bytes where the file holds 16 bytes;
        // patching 10 moves the pixel offset far outside the file.
        const char* name;
        std::vector<BYTE> data;
        BOOL bRead;
        POINT at;
        COLORREF clr;
    } cases[] = {
        {"editor-import.bmp", bmp, TRUE, {0, 0}, kRed},
        {"editor-import.bmp", bmp, TRUE, {0, 1}, RGB(0, 255, 0)},
        {"editor-import.bmp", bmp, TRUE, {2, 0}, kTransparent},
        {"editor-import.bmp", patched(bmp, 14 + 8, 200), FALSE, {0, 0}, 0},  // rows past the file
        {"editor-import.bmp", patched(bmp, 10, 0x7FFFFFFF), FALSE, {0, 0}, 0},  // rows outside
        {"editor-import.gif", std::vector<BYTE>(gif, gif + sizeof(gif)), TRUE, {15, 15}, kRed},
        {"editor-import.jpg", std::vector<BYTE>(40, 0x5A), FALSE, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        // The picture is only cleared, so a refused import leaves transparency at the probe.
        Command(XTP_ID_IMAGEEDITOR_CLEAR);
        const std::string path = WriteTempFile(c.name, c.data);
        EXPECT_EQ(c.bRead, m_pEditor->ImportFile(path.c_str())) << c.name;
        ::DeleteFileA(path.c_str());
        // (2, 0) lies outside the 2 x 2 bitmap and stays transparent. The 40 bytes of one value in
        // the jpg case are refused.
        EXPECT_EQ(c.bRead ? c.clr : kTransparent, Pixel(c.at.x, c.at.y)) << c.name << " " << c.at.x << "," << c.at.y;
        // None of these formats gives an alpha picture.
        EXPECT_FALSE(m_pEditor->GetPicture().IsAlpha()) << c.name;
    }
}

TEST_F(ImageEditorTest, ImportGoesThroughTheFileChooser)
{
    // Static, because the chooser is a lambda without captures.
    static std::string s_path;
    s_path = WriteTempFile("editor-chooser.ico", MakeIconFile(16, 32, RGB(0, 128, 0)));
    CXTPImageEditorChooser chooser;
    chooser.pfnChooseFile = [](CFileDialog& dialog, CString& strPath) {
        // An open dialog that hides the read-only box.
        EXPECT_TRUE(dialog.m_ofn.Flags & OFN_HIDEREADONLY);
        // Hands back the path, with TRUE as for OK.
        strPath = s_path.c_str();
        return TRUE;
    };
    CXTPImageEditorDlg::SetChooser(chooser);
    // The import command asks the chooser for a path and then reads that file.
    Command(XTP_ID_IMAGEEDITOR_IMPORT);
    ::DeleteFileA(s_path.c_str());
    EXPECT_EQ(RGB(0, 128, 0), Pixel(8, 8));
    // A 32-bit icon opens as an alpha picture.
    EXPECT_TRUE(m_pEditor->GetPicture().IsAlpha());
}

// The system's open dialog: the file's name typed into it from a timer, then OK.
TEST_F(ImageEditorTest, TheSystemFileDialogRuns)
{
    static HWND s_hEditor;
    static std::string s_path;
    s_hEditor = m_pEditor->m_hWnd;
    s_path = WriteTempFile("editor-system.ico", MakeIconFile(16, 4, RGB(0, 0, 255)));
    // Every 200 ms the timer looks among the thread's windows for the open dialog, while Command
    // waits inside the dialog's modal loop.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hWnd, LPARAM) {
                // Skips windows that are not owned by the editor or are not yet visible.
                if (::GetWindow(hWnd, GW_OWNER) != s_hEditor || !::IsWindowVisible(hWnd))
                    return TRUE;
                ::SendMessageA(hWnd, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(s_path.c_str()));
                ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
                // After the path has been put into the file name box through CDM_SETCONTROLTEXT
                // and OK posted, FALSE stops the enumeration.
                return FALSE;
            },
            0);
    });
    // The dialog makes the file's folder the current one; the later suites read their data
    // files relative to the build folder.
    char szDirectory[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szDirectory);
    // Blocks until the dialog has closed and the file has been read.
    Command(XTP_ID_IMAGEEDITOR_IMPORT);
    ::SetCurrentDirectoryA(szDirectory);
    ::KillTimer(nullptr, nTimer);
    ::DeleteFileA(s_path.c_str());
    EXPECT_EQ(RGB(0, 0, 255), Pixel(8, 8));
    // The import is the only change.
    EXPECT_EQ(1u, m_pEditor->GetUndoCount());
}

// The modal editor: a pixel drawn and OK pressed from a timer; the icon comes back, an alpha
// bitmap for an alpha picture and a masked icon otherwise.
TEST(ImageEditorModalTest, OkReturnsTheIcon)
{
    // Runs once for a plain picture and once for an alpha one.
    for (BOOL bAlpha : {FALSE, TRUE}) {
        // An empty alpha picture from an alpha bitmap, or an empty plain one of the size.
        CXTPImageEditorDlg editor;
        CXTPImageManagerIconHandle hSource;
        if (bAlpha) {
            // An empty alpha bitmap, with every word 0.
            hSource.AttachBitmap(MakeAlphaBitmap(16, 16, 0));
            editor.SetIcon(hSource);
        } else {
            editor.SetIconSize(CSize(16, 16));
        }
        // Static because the timer callback cannot capture; it is set afresh on each pass.
        static CXTPImageEditorDlg* s_pEditor;
        s_pEditor = &editor;
        // The timer fires inside DoModal's loop.
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            // Does nothing until the dialog and its grid have windows. The same guard covers a
            // tick after DoModal has returned and the windows are gone.
            if (!s_pEditor->m_hWnd || !s_pEditor->m_wndGrid.m_hWnd)
                return;
            const CSize cell = s_pEditor->m_wndGrid.m_szCell;
            // The centre of cell (0, 0).
            const LPARAM at = MAKELPARAM(cell.cx / 2, cell.cy / 2);
            s_pEditor->m_wndGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            s_pEditor->m_wndGrid.SendMessage(WM_LBUTTONUP, 0, at);
            // IDOK ends the modal run with the drawn pixel in place.
            s_pEditor->SendMessage(WM_COMMAND, IDOK, 0);
        });
        const INT_PTR nResult = editor.DoModal();
        ::KillTimer(nullptr, nTimer);
        // Stops the pass before GetIcon is read after a failed run.
        ASSERT_EQ(IDOK, nResult);
        CXTPImageManagerIconHandle hResult;
        ASSERT_TRUE(editor.GetIcon(hResult));
        EXPECT_EQ(bAlpha, hResult.IsAlpha());
        EXPECT_EQ(CSize(16, 16), hResult.GetExtent());
        if (bAlpha) {
            // The drawn pixel opaque black; the untouched ones empty again.
            BITMAPINFO bmi;
            const std::vector<DWORD> pixels = CXTPImageManager::ReadPixels32(hResult.GetBitmap(), bmi);
            // 16 * 16 = 256 words.
            ASSERT_EQ(256u, pixels.size());
            // Pixel (0, 0), drawn with the pencil's black, is opaque.
            EXPECT_EQ(0xFF000000u, pixels[0]);
            // Index 17 is pixel (1, 1) in rows of 16, left empty.
            EXPECT_EQ(0u, pixels[17]);
        } else {
            // The mask: the drawn pixel opaque, the untouched ones transparent.
            ICONINFO info = {};
            // GetIconInfo hands back a mask and a colour bitmap that the caller deletes, as is
            // done at the end.
            ASSERT_TRUE(::GetIconInfo(hResult.GetIcon(), &info));
            HDC hDC = ::CreateCompatibleDC(nullptr);
            HGDIOBJ hOld = ::SelectObject(hDC, info.hbmMask);
            // In the AND mask, black (0) marks an opaque pixel and white a transparent one.
            EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hDC, 0, 0));
            EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hDC, 15, 15));
            ::SelectObject(hDC, hOld);
            ::DeleteDC(hDC);
            ::DeleteObject(info.hbmMask);
            ::DeleteObject(info.hbmColor);
        }
    }
}

}  // namespace
