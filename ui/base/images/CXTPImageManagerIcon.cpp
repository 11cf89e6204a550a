// Image handles, icons with their state images (derived, drawn, stored) and icon sets by width.
#include "CXTPImageManagerIcon.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "CArchive.h"
#include "CDC.h"
#include "CXTPBufferDC.h"
#include "CXTPDrawHelpers.h"
#include "CXTPIconRecord.h"
#include "CXTPImageManager.h"

namespace {

// A copy of the alpha image in the slot, its pixels changed in place.
template <class Change>
void DeriveAlpha(CXTPImageManagerIconHandle& slot, const CXTPImageManagerIconHandle& source, Change change)
{
    // SetBitmap gives the slot its own copy, so the change below never touches the source image.
    slot.SetBitmap(source.GetBitmap());
    if (!slot.GetBitmap())
        return;
    BITMAPINFO bmi;
    // ReadPixels32 fills bmi to describe the pixels; an empty vector leaves the slot holding the
    // unchanged copy.
    std::vector<DWORD> pixels = CXTPImageManager::ReadPixels32(slot.GetBitmap(), bmi);
    if (pixels.empty())
        return;
    change(pixels.data(), pixels.size());
    // The line count is -biHeight, so this relies on ReadPixels32 describing rows top-down with a
    // negative height; the changed pixels go back into the slot's own bitmap.
    CXTPCompatibleDC screen;
    ::SetDIBits(screen.GetSafeHdc(), slot.GetBitmap(), 0, -bmi.bmiHeader.biHeight, pixels.data(), &bmi,
                DIB_RGB_COLORS);
}

// A new icon whose opaque pixels (mask black) are changed; null when the icon cannot be read.
template <class Change>
HICON DeriveIcon(HICON hIcon, Change change)
{
    // GetIconInfo returns new colour and mask bitmaps that the caller must delete, and both are
    // deleted below on every path after a successful call.
    ICONINFO info = {};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return nullptr;
    HICON hResult = nullptr;
    // An icon without a colour bitmap (monochrome) yields null.
    if (info.hbmColor) {
        BITMAP bm = {};
        ::GetObjectA(info.hbmColor, sizeof(bm), &bm);
        HDC hdcColor = ::CreateCompatibleDC(nullptr), hdcMask = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOldColor = ::SelectObject(hdcColor, info.hbmColor);
        HGDIOBJ hOldMask = ::SelectObject(hdcMask, info.hbmMask);
        // Black mask pixels are the opaque ones, so only those get the new colour. Both bitmaps
        // are deselected and their DCs deleted before CreateIconIndirect, which builds the icon
        // from its own copies of them.
        for (int y = 0; y < bm.bmHeight; y++)
            for (int x = 0; x < bm.bmWidth; x++)
                if (::GetPixel(hdcMask, x, y) == 0)
                    ::SetPixel(hdcColor, x, y, change(::GetPixel(hdcColor, x, y)));
        ::SelectObject(hdcColor, hOldColor);
        ::SelectObject(hdcMask, hOldMask);
        ::DeleteDC(hdcColor);
        ::DeleteDC(hdcMask);
        hResult = ::CreateIconIndirect(&info);
    }
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return hResult;
}

CSize BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm = {};
    // A bitmap that cannot be queried measures 0 by 0, which never equals a drawing size with a
    // positive width.
    return ::GetObjectA(hBitmap, sizeof(bm), &bm) ? CSize(bm.bmWidth, bm.bmHeight) : CSize(0, 0);
}

}  // namespace

// Handle ---------------------------------------------------------------------------------------

void CXTPImageManagerIconHandle::SetIcon(HICON hIcon)
{
    // Clear runs first so any previously owned images are released; the handle then owns hIcon and
    // destroys it on its next Clear.
    Clear();
    m_bOwner = TRUE;
    m_hIcon = hIcon;
}

void CXTPImageManagerIconHandle::AttachBitmap(HBITMAP hBitmap)
{
    // Takes hBitmap as it is, without a copy; the handle deletes it on its next Clear.
    Clear();
    m_bOwner = TRUE;
    m_hBitmap = hBitmap;
}

void CXTPImageManagerIconHandle::SetBitmap(HBITMAP hBitmap)
{
    Clear();
    m_bOwner = TRUE;
    // Unlike AttachBitmap, the handle owns a copy, so the caller keeps its own bitmap.
    m_hBitmap = hBitmap ? CXTPImageManager::CopyAlphaBitmap(hBitmap) : nullptr;
}

void CXTPImageManagerIconHandle::CopyHandle(const CXTPImageManagerIconHandle& other)
{
    if (&other == this)
        return;
    // Both copies are made before Clear, so the source's images are still valid even when they are
    // the very handles this one holds.
    HICON hIcon = other.m_hIcon ? ::CopyIcon(other.m_hIcon) : nullptr;
    HBITMAP hBitmap = other.m_hBitmap ? CXTPImageManager::CopyAlphaBitmap(other.m_hBitmap) : nullptr;
    Clear();
    m_bOwner = TRUE;
    m_hIcon = hIcon;
    m_hBitmap = hBitmap;
}

void CXTPImageManagerIconHandle::TakeHandle(CXTPImageManagerIconHandle& other)
{
    if (&other == this)
        return;
    // A handle that only shares its images has nothing to hand over: they are copied.
    if (!other.m_bOwner) {
        CopyHandle(other);
        return;
    }
    // From here other owns its images, and they move across without any copying.
    Clear();
    m_hIcon = other.m_hIcon;
    m_hBitmap = other.m_hBitmap;
    m_bOwner = other.m_bOwner;
    // other's fields are nulled before its Clear so that Clear does not destroy the images just
    // moved, while its cached premultiplied and masked bitmaps are still deleted.
    other.m_hIcon = nullptr;
    other.m_hBitmap = nullptr;
    other.Clear();
}

void CXTPImageManagerIconHandle::Clear()
{
    // Only owned images are destroyed; the premultiplied and masked bitmaps are always made by
    // this handle and are always deleted.
    if (m_bOwner) {
        if (m_hIcon)
            ::DestroyIcon(m_hIcon);
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
    }
    if (m_hPremultiplied)
        ::DeleteObject(m_hPremultiplied);
    if (m_hMasked)
        ::DeleteObject(m_hMasked);
    m_hIcon = nullptr;
    m_hBitmap = nullptr;
    m_hPremultiplied = nullptr;
    m_hMasked = nullptr;
    // Resetting the flag lets GetMaskedBitmap try again for the next image; m_bOwner is left as it
    // was.
    m_bMaskedTried = FALSE;
}

HBITMAP CXTPImageManagerIconHandle::GetMaskedBitmap()
{
    // The flag caches failure as well as success: after one attempt the result, possibly null, is
    // returned without reading the icon again. A bitmap-only handle gets null.
    if (m_bMaskedTried || !m_hIcon)
        return m_hMasked;
    m_bMaskedTried = TRUE;
    ICONINFO info = {};
    // m_bMaskedTried is already set, so an icon that GetIconInfo cannot read is never tried again.
    if (!::GetIconInfo(m_hIcon, &info))
        return nullptr;
    BITMAP bm = {};
    // Only colour icons with sides from 1 to 256 are converted.
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0 &&
        bm.bmWidth <= 256 && bm.bmHeight <= 256) {
        const int cx = bm.bmWidth, cy = bm.bmHeight;
        std::vector<DWORD> color(static_cast<size_t>(cx) * cy), mask(color.size());
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height asks GetDIBits for top-down rows, so index i in both vectors refers to
        // the same pixel.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        BITMAPINFO bmiMask = bmi;
        CXTPCompatibleDC screen;
        const HDC hdcScreen = screen.GetSafeHdc();
        // Each call must return all cy lines; otherwise bPlain starts false and nothing is built.
        const bool bRead = ::GetDIBits(hdcScreen, info.hbmColor, 0, cy, color.data(), &bmi, DIB_RGB_COLORS) == cy &&
                           ::GetDIBits(hdcScreen, info.hbmMask, 0, cy, mask.data(), &bmiMask, DIB_RGB_COLORS) == cy;
        bool bPlain = bRead;
        // Turns the AND mask into alpha: a white mask pixel over black colour becomes 0 (fully
        // transparent), and a black mask pixel keeps its colour with alpha 255. For example, mask
        // 0x000000 with colour 0x00336699 gives 0xFF336699. With alpha only 0 or 255, the result
        // is already premultiplied.
        for (size_t i = 0; bPlain && i < color.size(); i++) {
            if (color[i] & 0xFF000000)
                bPlain = false;  // an icon with its own alpha
            else if ((mask[i] & 0xFFFFFF) && (color[i] & 0xFFFFFF))
                bPlain = false;  // a pixel that inverts the background
            else
                color[i] = (mask[i] & 0xFFFFFF) ? 0 : (color[i] | 0xFF000000);
        }
        void* pBits = nullptr;
        // The DIB section uses the same 32-bit top-down header, with rows of cx DWORDs and no
        // padding, so the whole vector copies in one block.
        HBITMAP hMasked = bPlain ? ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
        if (hMasked && pBits) {
            std::memcpy(pBits, color.data(), color.size() * sizeof(DWORD));
            // The bitmap is kept only when its bits were copied; otherwise the section is deleted
            // and the result stays null.
            m_hMasked = hMasked;
        } else if (hMasked) {
            ::DeleteObject(hMasked);
        }
    }
    // Both bitmaps from GetIconInfo are deleted on every path after a successful call.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return m_hMasked;
}

BOOL CXTPImageManagerIconHandle::PreMultiply()
{
    // The premultiplied bitmap is made once and kept until Clear.
    if (m_hPremultiplied)
        return TRUE;
    // A bitmap image is premultiplied directly; for an icon, its colour bitmap is premultiplied
    // and GetIconInfo's bitmaps are deleted afterwards.
    if (m_hBitmap) {
        m_hPremultiplied = CXTPImageManager::PreMultiplyAlphaBitmap(m_hBitmap);
    } else if (ICONINFO info = {}; m_hIcon && ::GetIconInfo(m_hIcon, &info)) {
        m_hPremultiplied = CXTPImageManager::PreMultiplyAlphaBitmap(info.hbmColor);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
    // TRUE exactly when a premultiplied bitmap is now cached.
    return m_hPremultiplied != nullptr;
}

CSize CXTPImageManagerIconHandle::GetExtent() const
{
    // An icon's size wins over a bitmap's; a handle with neither, or with an unreadable bitmap,
    // measures 0 by 0.
    if (m_hIcon)
        return CXTPImageManagerIcon::GetIconSize(m_hIcon);
    BITMAP bm = {};
    if (m_hBitmap && ::GetObjectA(m_hBitmap, sizeof(bm), &bm))
        return CSize(bm.bmWidth, bm.bmHeight);
    return CSize(0, 0);
}

// Icon -----------------------------------------------------------------------------------------

CXTPImageManagerIcon::CXTPImageManagerIcon(UINT nID, int nWidth, int nHeight, CXTPImageManagerIconSet* pIconSet)
    : m_nID(nID), m_nWidth(nWidth), m_nHeight(nHeight), m_pIconSet(pIconSet)
{
}

CXTPImageManager* CXTPImageManagerIcon::GetImageManager() const
{
    // Falls back to the global XTPImageManager() when the icon has no set or its set has no
    // manager.
    if (m_pIconSet && m_pIconSet->GetImageManager())
        return m_pIconSet->GetImageManager();
    return XTPImageManager();
}

CXTPImageManagerIconHandle& CXTPImageManagerIcon::GetFadedIcon()
{
    // Built once from the normal image and kept until Refresh or Clear drops it.
    if (m_hFaded.IsEmpty() && !m_hIcon.IsEmpty()) {
        if (m_hIcon.IsAlpha()) {
            DeriveAlpha(m_hFaded, m_hIcon, CXTPImageManager::FadeAlphaPixels);
        } else if (CXTPDrawHelpers::IsLowResolution()) {
            m_hFaded.SetIcon(::CopyIcon(m_hIcon.GetIcon()));
        } else {
            // Other icons have each opaque pixel lightened through LightenColor by 0.3.
            m_hFaded.SetIcon(DeriveIcon(m_hIcon.GetIcon(), [](COLORREF clr) {
                return CXTPImageManager::LightenColor(clr, 0.3);
            }));
        }
    }
    return m_hFaded;
}

CXTPImageManagerIconHandle& CXTPImageManagerIcon::GetShadowIcon()
{
    // The shadow derives from whatever GetHotIcon returns, not from the normal image.
    CXTPImageManagerIconHandle& source = GetHotIcon();
    if (m_hShadow.IsEmpty() && !source.IsEmpty()) {
        const COLORREF clrShadow = CXTPImageManager::ShadowColor();
        if (source.IsAlpha()) {
            DeriveAlpha(m_hShadow, source, [clrShadow](DWORD* pixels, size_t count) {
                CXTPImageManager::ShadowAlphaPixels(pixels, count, clrShadow);
            });
        } else {
            // A non-alpha shadow paints every opaque pixel in the one shadow colour, keeping only
            // the icon's outline.
            m_hShadow.SetIcon(DeriveIcon(source.GetIcon(), [clrShadow](COLORREF) { return clrShadow; }));
        }
    }
    return m_hShadow;
}

CXTPImageManagerIconHandle& CXTPImageManagerIcon::GetDisabledIcon()
{
    // An explicitly set disabled image always wins over the derived one.
    if (!m_hDisabledIcon.IsEmpty())
        return m_hDisabledIcon;
    if (m_hDisabledAuto.IsEmpty() && !m_hIcon.IsEmpty()) {
        if (m_hIcon.IsAlpha()) {
            DeriveAlpha(m_hDisabledAuto, m_hIcon, CXTPImageManager::DisableAlphaPixels);
        } else {
            // A non-alpha icon has each opaque pixel replaced by the grey level that DisabledGrey
            // gives for it.
            m_hDisabledAuto.SetIcon(DeriveIcon(m_hIcon.GetIcon(), [](COLORREF clr) {
                const BYTE grey = CXTPImageManager::DisabledGrey(clr);
                return RGB(grey, grey, grey);
            }));
        }
    }
    return m_hDisabledAuto;
}

void CXTPImageManagerIcon::SetIcon(const CXTPImageManagerIconHandle& hIcon)
{
    // Every state image and cache belongs to the old image, so all of them are dropped before the
    // new image is copied in.
    Clear(TRUE);
    m_hIcon.CopyHandle(hIcon);
    IconChanged();
}

void CXTPImageManagerIcon::SetIcon(CXTPImageManagerIconHandle&& hIcon)
{
    Clear(TRUE);
    // Moves the handle's images when it owns them and copies them otherwise (see TakeHandle).
    m_hIcon.TakeHandle(hIcon);
    IconChanged();
}

void CXTPImageManagerIcon::IconChanged()
{
    // The width and height follow the new image's extent.
    const CSize extent = m_hIcon.GetExtent();
    m_nWidth = extent.cx;
    m_nHeight = extent.cy;
    // Clearing m_bScaled before RefreshAll keeps the set from releasing this icon as a scaled
    // copy; RefreshAll then drops the set's scaled copies made from the old image.
    m_bScaled = FALSE;
    if (m_pIconSet)
        m_pIconSet->RefreshAll();
}

void CXTPImageManagerIcon::SetHotIcon(const CXTPImageManagerIconHandle& hIcon)
{
    // The shadow is derived from the hot icon, so the derived caches are dropped before it
    // changes.
    Refresh();
    m_hHotIcon.CopyHandle(hIcon);
}

void CXTPImageManagerIcon::SetCheckedIcon(const CXTPImageManagerIconHandle& hIcon)
{
    Refresh();
    m_hCheckedIcon.CopyHandle(hIcon);
}

void CXTPImageManagerIcon::SetDisabledIcon(const CXTPImageManagerIconHandle& hIcon)
{
    Refresh();
    m_hDisabledIcon.CopyHandle(hIcon);
}

void CXTPImageManagerIcon::Refresh()
{
    // Only derived images are dropped; explicitly set state images stay.
    m_hFaded.Clear();
    m_hShadow.Clear();
    m_hDisabledAuto.Clear();
}

void CXTPImageManagerIcon::Clear(BOOL bAll)
{
    Refresh();
    m_hHotIcon.Clear();
    m_hCheckedIcon.Clear();
    m_hDisabledIcon.Clear();
    // With bAll FALSE the normal image survives while every state image goes.
    if (bAll)
        m_hIcon.Clear();
}

CXTPImageManagerIcon* CXTPImageManagerIcon::Scale(int nWidth)
{
    // Only icon images scale; an alpha-bitmap image or a zero width yields null.
    if (!m_hIcon.GetIcon() || m_nWidth <= 0)
        return nullptr;
    HICON hScaled = ScaleIcon(m_hIcon.GetIcon(), GetExtent(), nWidth);
    if (!hScaled)
        return nullptr;
    // The height keeps the aspect ratio: 32 by 24 scaled to a width of 16 gives MulDiv(24, 16, 32)
    // = 12.
    auto* pIcon = new CXTPImageManagerIcon(m_nID, nWidth, MulDiv(m_nHeight, nWidth, m_nWidth), m_pIconSet);
    pIcon->m_hIcon.SetIcon(hScaled);
    // The disabled, hot and checked icons are scaled from the normal image's extent; derived
    // images are not copied and are rebuilt on demand.
    CXTPImageManagerIconHandle* states[] = {&m_hDisabledIcon, &m_hHotIcon, &m_hCheckedIcon};
    CXTPImageManagerIconHandle* targets[] = {&pIcon->m_hDisabledIcon, &pIcon->m_hHotIcon, &pIcon->m_hCheckedIcon};
    for (int i = 0; i < 3; i++)
        if (states[i]->GetIcon())
            targets[i]->SetIcon(ScaleIcon(states[i]->GetIcon(), GetExtent(), nWidth));
    // Marks the copy so that RefreshAll releases it when an image in the set changes.
    pIcon->m_bScaled = TRUE;
    return pIcon;
}

CSize CXTPImageManagerIcon::GetIconSize(HICON hIcon)
{
    ICONINFO info = {};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return CSize(0, 0);
    BITMAP bm = {};
    ::GetObjectA(info.hbmMask, sizeof(bm), &bm);
    CSize size(bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return size;
}

HICON CXTPImageManagerIcon::ScaleIcon(HICON hIcon, CSize szOld, int nWidth)
{
    if (!hIcon || nWidth <= 0 || szOld.cx <= 0 || szOld.cy <= 0)
        return nullptr;
    // An unchanged width gives a plain copy and skips the image list.
    if (nWidth == szOld.cx)
        return ::CopyIcon(hIcon);
    // MulDiv rounds, so an icon 100 wide and 1 high scaled to a width of 1 gets a height of 0 and
    // no icon.
    const int nHeight = MulDiv(szOld.cy, nWidth, szOld.cx);
    if (nHeight <= 0)
        return nullptr;
    // Adding the icon to a list of the target size stretches it; ImageList_GetIcon then returns a
    // new icon that the caller must destroy.
    HIMAGELIST hList = ::ImageList_Create(nWidth, nHeight, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (!hList)
        return nullptr;
    HICON hResult = nullptr;
    if (::ImageList_ReplaceIcon(hList, -1, hIcon) >= 0)
        hResult = ::ImageList_GetIcon(hList, 0, ILD_NORMAL);
    ::ImageList_Destroy(hList);
    return hResult;
}

void CXTPImageManagerIcon::Draw(CDC* pDC, CPoint pt, CXTPImageManagerIconHandle& hIcon, CSize szIcon)
{
    if (!pDC || hIcon.IsEmpty())
        return;
    // A zero width means the icon's own width, and a zero height follows proportionally: a 16 by
    // 16 icon drawn at (24, 0) is drawn 24 by 24.
    if (szIcon.cx == 0)
        szIcon.cx = m_nWidth;
    if (szIcon.cy == 0)
        szIcon.cy = m_nWidth ? m_nHeight * szIcon.cx / m_nWidth : 0;

    // Alpha images are blended from their premultiplied bitmap, stretched from the icon's own
    // size; when premultiplying fails, nothing is drawn.
    if (hIcon.IsAlpha()) {
        if (hIcon.PreMultiply())
            CXTPImageManager::DrawAlphaBitmap(pDC, pt.x, pt.y, hIcon.GetPremultipliedBitmap(), szIcon.cx, szIcon.cy,
                                              m_nWidth, m_nHeight);
        return;
    }
    // Mirroring moves the origin to the right edge and makes the width negative.
    if (GetImageManager()->m_bDrawReverted) {
        pt.x += szIcon.cx;
        szIcon.cx = -szIcon.cx;
    }
    if (pDC->IsPrinting()) {
        // Printer drivers take a masked image list where they may fail on an icon.
        HIMAGELIST hList = ::ImageList_Create(szIcon.cx, szIcon.cy, ILC_COLOR24 | ILC_MASK, 1, 0);
        if (hList) {
            ::ImageList_ReplaceIcon(hList, -1, hIcon.GetIcon());
            ::ImageList_Draw(hList, 0, pDC->GetSafeHdc(), pt.x, pt.y, ILD_NORMAL);
            ::ImageList_Destroy(hList);
        }
    } else if (HBITMAP hMasked = szIcon.cx > 0 && XTPImageManager()->IsAlphaIconsSupported() ? hIcon.GetMaskedBitmap()
                                                                                          : nullptr;
               hMasked && BitmapSize(hMasked) == szIcon) {
        // One blend from a cached bitmap: the system's icon drawing makes scratch bitmaps on every
        // call, which under some window systems means a round trip to the display each time.
        CXTPImageManager::DrawAlphaBitmap(pDC, pt.x, pt.y, hMasked, szIcon.cx, szIcon.cy, szIcon.cx, szIcon.cy);
    } else {
        ::DrawIconEx(pDC->GetSafeHdc(), pt.x, pt.y, hIcon.GetIcon(), szIcon.cx, szIcon.cy, 0, nullptr, DI_NORMAL);
    }
}

void CXTPImageManagerIcon::DrawMono(CDC* pDC, CPoint pt, CXTPImageManagerIconHandle& hIcon, COLORREF clr)
{
    // Alpha images have no mono form here and are skipped.
    if (!pDC || hIcon.IsEmpty() || hIcon.IsAlpha())
        return;
    // DSS_MONO paints the image's shape in this brush's colour.
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    if (GetImageManager()->m_bDrawReverted) {
        // DrawState takes no mirrored icon: the icon goes through a bitmap on white first.
        HBITMAP hBitmap = ::CreateCompatibleBitmap(pDC->GetSafeHdc(), m_nWidth, m_nHeight);
        {
            // The DC lives only inside the braces, so the bitmap is released from it before
            // DrawStateA uses it.
            CXTPCompatibleDC dc(pDC, hBitmap);
            RECT rc = {0, 0, m_nWidth, m_nHeight};
            ::FillRect(dc.GetSafeHdc(), &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            ::DrawIconEx(dc.GetSafeHdc(), 0, 0, hIcon.GetIcon(), m_nWidth, m_nHeight, 0, nullptr, DI_NORMAL);
        }
        ::DrawStateA(pDC->GetSafeHdc(), hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, m_nWidth,
                     m_nHeight, DST_BITMAP | DSS_MONO);
        ::DeleteObject(hBitmap);
    } else {
        ::DrawStateA(pDC->GetSafeHdc(), hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon.GetIcon()), 0, pt.x, pt.y, 0,
                     0, DST_ICON | DSS_MONO);
    }
    ::DeleteObject(hBrush);
}

// Icon records -------------------------------------------------------------------------------

namespace {

// Deletes a bitmap unless it is taken.
struct BitmapHolder {
    HBITMAP hBitmap = nullptr;
    ~BitmapHolder()
    {
        if (hBitmap)
            ::DeleteObject(hBitmap);
    }
    // Hands the bitmap over so that the destructor leaves it alone.
    HBITMAP Take()
    {
        HBITMAP h = hBitmap;
        hBitmap = nullptr;
        return h;
    }
};

// The bitmap as GetDIBits reports it; absent when it cannot be read.
CXTPBitmapRecord BitmapRecord(HBITMAP hBitmap)
{
    CXTPBitmapRecord record;
    XTP_BITMAPINFO52 info;
    // GetBitmapBits fills the header and the bits; on failure the record stays default and absent.
    if (!hBitmap || !CXTPImageManager::GetBitmapBits(nullptr, hBitmap, info, record.bits))
        return record;
    const BITMAPINFOHEADER& h = info.bmiHeader;
    record.present = TRUE;
    record.width = h.biWidth;
    record.height = h.biHeight;
    record.bitCount = h.biBitCount;
    record.compression = h.biCompression;
    record.xPelsPerMeter = h.biXPelsPerMeter;
    record.yPelsPerMeter = h.biYPelsPerMeter;
    record.clrImportant = h.biClrImportant;
    // The three entries after the header go into the masks that WriteBitmap and ReadBitmap carry.
    for (int i = 0; i < 3; i++)
        record.masks[i] = info.bmiColors[i];
    return record;
}

void StoreImage(CXTPImageManagerIconHandle& hImage, CXTPBitmapRecord (&bitmaps)[2])
{
    // An alpha image fills only the first record; the second stays absent, which LoadImage reads
    // back as a bare bitmap.
    if (hImage.IsAlpha()) {
        bitmaps[0] = BitmapRecord(hImage.GetBitmap());
        return;
    }
    ICONINFO info = {};
    if (hImage.GetIcon() && ::GetIconInfo(hImage.GetIcon(), &info)) {
        // The holders delete the bitmaps GetIconInfo made once both records are built; an icon
        // without a colour bitmap leaves the first record absent.
        BitmapHolder color{info.hbmColor}, mask{info.hbmMask};
        bitmaps[0] = BitmapRecord(color.hBitmap);
        bitmaps[1] = BitmapRecord(mask.hBitmap);
    }
}

// A DIB section of a record read and checked; null for an absent one.
HBITMAP CreateBitmap(const CXTPBitmapRecord& record)
{
    HBITMAP hBitmap = CXTPImageManager::CreateBitmapFromRecord(record);
    // A present record that cannot become a bitmap throws, so the image is never lost silently.
    if (record.present && !hBitmap)
        AfxThrowMemoryException();
    return hBitmap;
}

void LoadImage(CXTPImageManagerIconHandle& hImage, const CXTPBitmapRecord (&bitmaps)[2])
{
    hImage.Clear();
    // The holders free both bitmaps on every way out, including when the second CreateBitmap
    // throws.
    BitmapHolder color, mask;
    color.hBitmap = CreateBitmap(bitmaps[0]);
    mask.hBitmap = CreateBitmap(bitmaps[1]);
    if (color.hBitmap && mask.hBitmap) {
        // The list is sized from the colour record, with a negative (top-down) height made
        // positive; ImageList_Add copies the bitmaps, so the holders may still delete them.
        HIMAGELIST hList = ::ImageList_Create(bitmaps[0].width, bitmaps[0].height < 0 ? -bitmaps[0].height
                                                                                       : bitmaps[0].height,
                                              ILC_COLOR24 | ILC_MASK, 0, 1);
        if (hList) {
            if (::ImageList_Add(hList, color.hBitmap, mask.hBitmap) >= 0)
                hImage.SetIcon(::ImageList_GetIcon(hList, 0, ILD_NORMAL));
            ::ImageList_Destroy(hList);
        }
    } else if (color.hBitmap) {
        // A colour bitmap without a mask is an alpha image; Take hands it over without a copy.
        hImage.AttachBitmap(color.Take());
    }
}

}  // namespace

void CXTPImageManagerIcon::Serialize(CArchive& ar)
{
    // This order must match the record's image order, since storing and loading walk the same
    // array.
    CXTPImageManagerIconHandle* slots[CXTPIconRecord::imageCount] = {&m_hIcon, &m_hDisabledIcon, &m_hHotIcon,
                                                                     &m_hCheckedIcon};
    CXTPIconRecord record;
    if (ar.IsStoring()) {
        record.height = static_cast<DWORD>(m_nHeight);
        for (int i = 0; i < CXTPIconRecord::imageCount; i++)
            StoreImage(*slots[i], record.images[i]);
        record.Write(ar);
        return;
    }
    // The record is read in full before anything is cleared, so a damaged archive throws and
    // leaves the icon as it was.
    record.Read(ar);
    Clear(TRUE);
    m_nHeight = static_cast<int>(record.height);
    for (int i = 0; i < CXTPIconRecord::imageCount; i++)
        LoadImage(*slots[i], record.images[i]);
}

// Icon set -------------------------------------------------------------------------------------

CXTPImageManagerIconSet::CXTPImageManagerIconSet(UINT nID, CXTPImageManager* pImageManager)
    : m_nID(nID), m_pImageManager(pImageManager)
{
    // Seventeen buckets, allocated on the first insertion rather than now.
    m_mapIcons.InitHashTable(17, false);
}

CXTPImageManagerIconSet::~CXTPImageManagerIconSet()
{
    RemoveAll();
}

CXTPImageManagerIcon* CXTPImageManagerIconSet::GetIcon(UINT nWidth, BOOL bScaled)
{
    CXTPImageManagerIcon* pIcon = nullptr;
    if (m_mapIcons.Lookup(nWidth, pIcon))
        return pIcon;
    // Without bScaled only an exact width counts.
    if (!bScaled || m_mapIcons.IsEmpty())
        return nullptr;

    CXTPImageManagerIcon* pNearest = nullptr;
    long long nBest = 0;
    UINT nKey;
    for (POSITION pos = m_mapIcons.GetStartPosition(); pos;) {
        m_mapIcons.GetNextAssoc(pos, nKey, pIcon);
        // The nearest width by absolute distance wins, and a tie keeps the first one met in hash
        // order: for a request of 24 with 16 and 32 stored, either can win.
        const long long nDistance = std::llabs(static_cast<long long>(nKey) - static_cast<long long>(nWidth));
        if (!pNearest || nDistance < nBest) {
            pNearest = pIcon;
            nBest = nDistance;
        }
    }
    // Alpha icons, and any request for width 0, get the nearest icon unscaled.
    if (pNearest->IsAlpha() || nWidth == 0)
        return pNearest;
    CXTPImageManagerIcon* pScaled = pNearest->Scale(static_cast<int>(nWidth));
    if (!pScaled)
        return pNearest;
    // The copy is stored under the requested width, so the next request finds it exactly;
    // RefreshAll releases it on the next image change in the set.
    m_mapIcons[nWidth] = pScaled;
    return pScaled;
}

CXTPImageManagerIcon* CXTPImageManagerIconSet::CreateIcon(UINT nWidth)
{
    CXTPImageManagerIcon* pIcon = nullptr;
    if (!m_mapIcons.Lookup(nWidth, pIcon)) {
        // The set keeps the new icon; its width and height are overwritten from the image's extent
        // once SetIcon reaches IconChanged.
        pIcon = new CXTPImageManagerIcon(m_nID, static_cast<int>(nWidth), 15, this);
        m_mapIcons[nWidth] = pIcon;
    }
    return pIcon;
}

void CXTPImageManagerIconSet::SetIcon(const CXTPImageManagerIconHandle& hIcon, UINT nWidth)
{
    // Each setter creates the icon for that width on demand.
    CreateIcon(nWidth)->SetIcon(hIcon);
}

void CXTPImageManagerIconSet::SetIcon(CXTPImageManagerIconHandle&& hIcon, UINT nWidth)
{
    CreateIcon(nWidth)->SetIcon(std::move(hIcon));
}

void CXTPImageManagerIconSet::SetDisabledIcon(const CXTPImageManagerIconHandle& hIcon, UINT nWidth)
{
    CreateIcon(nWidth)->SetDisabledIcon(hIcon);
}

void CXTPImageManagerIconSet::SetHotIcon(const CXTPImageManagerIconHandle& hIcon, UINT nWidth)
{
    CreateIcon(nWidth)->SetHotIcon(hIcon);
}

void CXTPImageManagerIconSet::SetCheckedIcon(const CXTPImageManagerIconHandle& hIcon, UINT nWidth)
{
    CreateIcon(nWidth)->SetCheckedIcon(hIcon);
}

void CXTPImageManagerIconSet::RefreshAll()
{
    // Scaled keys are collected first and removed after the walk, because removing keys while
    // GetNextAssoc walks the map would invalidate its position.
    std::vector<UINT> scaled;
    UINT nKey;
    CXTPImageManagerIcon* pIcon;
    for (POSITION pos = m_mapIcons.GetStartPosition(); pos;) {
        m_mapIcons.GetNextAssoc(pos, nKey, pIcon);
        // Originals only lose their derived images; scaled copies are released so that GetIcon
        // scales afresh from the new image.
        if (pIcon->IsScaled())
            scaled.push_back(nKey);
        else
            pIcon->Refresh();
    }
    for (UINT nWidth : scaled) {
        m_mapIcons.Lookup(nWidth, pIcon);
        m_mapIcons.RemoveKey(nWidth);
        pIcon->InternalRelease();
    }
}

void CXTPImageManagerIconSet::RemoveAll()
{
    UINT nKey;
    CXTPImageManagerIcon* pIcon;
    for (POSITION pos = m_mapIcons.GetStartPosition(); pos;) {
        m_mapIcons.GetNextAssoc(pos, nKey, pIcon);
        // Each icon gets InternalRelease before the map is emptied, so the map holds no released
        // pointers afterwards.
        pIcon->InternalRelease();
    }
    m_mapIcons.RemoveAll();
}
