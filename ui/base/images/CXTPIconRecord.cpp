// The icon record: height, version and four images of two bitmap records each.
#include "CXTPIconRecord.h"

#include "CArchive.h"
#include "CException.h"

namespace {

// Size of the BITMAPINFOHEADER-shaped block that WriteBitmap emits; ReadBitmap also accepts a
// record announcing only this many bytes, with no masks after it.
const DWORD kInfoHeaderBytes = 40;
const DWORD kHeaderBytes = 52;  // the info header and three masks

// Every rejected record goes through here: it throws a generic archive exception naming the
// archive's file and never returns, so callers need no code after it.
[[noreturn]] void Damaged(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

}  // namespace

// Bytes of pixel data: each row is padded to a whole DWORD, then multiplied by the absolute
// height. For a width of 15 at 24 bits, (360 + 31) / 32 * 4 = 48 bytes a row, and a height of -16
// gives 16 rows, so 768 bytes.
DWORD CXTPBitmapRecord::ImageSize() const
{
    const DWORD rows = static_cast<DWORD>(height < 0 ? -static_cast<long long>(height) : height);
    return (static_cast<DWORD>(width) * bitCount + 31) / 32 * 4 * rows;
}

void CXTPIconRecord::WriteBitmap(CArchive& ar, const CXTPBitmapRecord& bitmap)
{
    // An absent bitmap is only a zero count, which ReadBitmap turns back into a default record.
    if (!bitmap.present) {
        ar.WriteCount(0);
        return;
    }
    // The count always announces the 52-byte form, so the three masks are written even for bitmaps
    // that do not use them.
    ar.WriteCount(kHeaderBytes);
    const DWORD sizeImage = static_cast<DWORD>(bitmap.bits.size());
    // The header size of 40, one plane and zero colours used are written as fixed values;
    // ReadBitmap reads size, planes and colours used and then discards them.
    ar << kInfoHeaderBytes << bitmap.width << bitmap.height << static_cast<WORD>(1) << bitmap.bitCount
       << bitmap.compression << sizeImage << bitmap.xPelsPerMeter << bitmap.yPelsPerMeter << static_cast<DWORD>(0)
       << bitmap.clrImportant;
    for (DWORD mask : bitmap.masks)
        ar << mask;
    // ReadBitmap requires this count to equal ImageSize of the header, so bits must hold exactly
    // that many bytes for the record to read back.
    ar.WriteCount(sizeImage);
    ar.Write(bitmap.bits.data(), sizeImage);
}

void CXTPIconRecord::ReadBitmap(CArchive& ar, CXTPBitmapRecord& bitmap)
{
    // A zero count leaves this default, absent record.
    bitmap = CXTPBitmapRecord();
    const DWORD_PTR headerBytes = ar.ReadCount();
    if (headerBytes == 0)
        return;
    if (headerBytes != kInfoHeaderBytes && headerBytes != kHeaderBytes)
        Damaged(ar);
    DWORD size = 0, sizeImage = 0, clrUsed = 0;
    WORD planes = 0;
    ar >> size >> bitmap.width >> bitmap.height >> planes >> bitmap.bitCount >> bitmap.compression >> sizeImage >>
        bitmap.xPelsPerMeter >> bitmap.yPelsPerMeter >> clrUsed >> bitmap.clrImportant;
    if (headerBytes == kHeaderBytes) {
        for (DWORD& mask : bitmap.masks)
            ar >> mask;
    } else if (bitmap.bitCount == 1) {
        bitmap.masks[1] = 0xFFFFFF;  // black and white
    }
    // Depths whose colours the header can hold: no palettes beyond two colours.
    const WORD depth = bitmap.bitCount;
    const bool depthFits = depth == 1 || depth == 16 || depth == 24 || depth == 32;
    const bool compressionFits = bitmap.compression == CXTPBitmapRecord::rgb ||
                                 (bitmap.compression == CXTPBitmapRecord::bitFields && (depth == 16 || depth == 32));
    // Sides are bounded by maxSide, and a negative height (top-down rows) is accepted down to
    // -maxSide; a zero width or height is rejected.
    if (!depthFits || !compressionFits || bitmap.width <= 0 || bitmap.width > maxSide || bitmap.height == 0 ||
        bitmap.height > maxSide || bitmap.height < -maxSide)
        Damaged(ar);
    const DWORD imageSize = bitmap.ImageSize();
    // The stored count must equal the size computed from the header and fit in what the archive
    // still holds, and both are checked before any memory is allocated.
    if (ar.ReadCount() != imageSize || imageSize > ar.GetBytesLeft())
        Damaged(ar);
    bitmap.bits.resize(imageSize);
    if (ar.Read(bitmap.bits.data(), imageSize) != imageSize)
        Damaged(ar);
    // Only a record that passed every check is marked present.
    bitmap.present = TRUE;
}

void CXTPIconRecord::Write(CArchive& ar) const
{
    // The current version is always written, whatever version was read into the record.
    ar << height << static_cast<DWORD>(currentVersion);
    for (const auto& image : images)
        for (const CXTPBitmapRecord& bitmap : image)
            WriteBitmap(ar, bitmap);
}

void CXTPIconRecord::Read(CArchive& ar)
{
    ar >> height >> version;
    if (height > static_cast<DWORD>(maxSide))
        Damaged(ar);
    // Versions up to 7 have no checked image.
    const int count = version > 7 ? imageCount : imageChecked;
    // Every slot is visited, so the slots an older version lacks are reset to absent records and
    // keep nothing from earlier contents.
    for (int i = 0; i < imageCount; i++) {
        for (CXTPBitmapRecord& bitmap : images[i])
            if (i < count)
                ReadBitmap(ar, bitmap);
            else
                bitmap = CXTPBitmapRecord();
    }
}
