// The framework's exceptions and their messages in the interface language.
#include "CException.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "ResourceIds.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

// A cause's two ids, with English stand-ins for when the table lacks the text: a
// message is never empty and still names the cause. A cause's text is the id of its
// table's first text plus the cause; each cause has a form with the file name (%s)
// and one for when the name is unknown.
struct CauseTexts {
    UINT withName;
    UINT withoutName;
    int count;
    const char* fallbackWithName;     // takes the cause and the name
    const char* fallbackWithoutName;  // takes the cause
};

const CauseTexts kFileTexts = {IDS_FILE_ERROR_NAMED_NONE, IDS_FILE_ERROR_NONE,
                               CFileException::brokenLink + 1, "File error %d with '%s'.", "File error %d."};
// The causes added after the first table, from a table of their own.
const CauseTexts kLaterFileTexts = {IDS_FILE_ERROR_NAMED_LINK_LOOP, IDS_FILE_ERROR_LINK_LOOP, 1,
                                    "File error %d with '%s'.", "File error %d."};
const CauseTexts kLatestFileTexts = {IDS_FILE_ERROR_NAMED_NOT_READ, IDS_FILE_ERROR_NOT_READ, 1,
                                     "File error %d with '%s'.", "File error %d."};
const CauseTexts kTooLongFileTexts = {IDS_FILE_ERROR_NAMED_TOO_LONG, IDS_FILE_ERROR_TOO_LONG, 1,
                                      "File error %d with '%s'.", "File error %d."};
const CauseTexts kChangedFileTexts = {IDS_FILE_ERROR_NAMED_CHANGED_ON_DISK, IDS_FILE_ERROR_CHANGED_ON_DISK, 1,
                                      "File error %d with '%s'.", "File error %d."};
const CauseTexts kArchiveTexts = {IDS_ARCHIVE_ERROR_NAMED_NONE, IDS_ARCHIVE_ERROR_NONE,
                                  CArchiveException::badSchema + 1, "Archive error %d with '%s'.",
                                  "Archive error %d."};

const char kKeptFallback[] = "The whole new file stays beside it as '%s'.";
const char kDamagedFallback[] = "The file is damaged: its older bytes stay beside it as '%s', and the whole new file as '%s'.";
const char kMemoryFallback[] = "Out of memory.";
const char kOleFallback[] = "The operation failed (error 0x%08X).";
const char kUnknownFallback[] = "An unknown error occurred.";

CString LoadText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}

// A table's format is used only with exactly the conversions the caller passes arguments for
// (count of them): a damaged translation must not make the formatting read a missing one.
bool LoadFormat(CString& format, UINT id, const char* conversion, int count = 1)
{
    // When the load succeeds but the check fails, format is left holding the loaded text, so every
    // caller replaces it with its own fallback before formatting.
    if (!format.LoadString(id))
        return false;
    const size_t length = std::strlen(conversion);
    int found = 0;
    // Walks every '%' in the loaded text, skipping "%%" as a literal. For example, "Cannot open
    // '%s' (100%%)" with "%s" and count 1 passes, "'%s' and '%s'" fails at the second match, and a
    // stray "%d" or a trailing '%' fails the comparison.
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        if (std::strncmp(p, conversion, length) != 0 || ++found > count)
            return false;
        p += length;
    }
    // A text with no conversion at all is also refused, so the caller's argument never goes unused
    // in a way the fallback would have shown.
    return found == count;
}

CString MessageFor(const CauseTexts& texts, int cause, const CString& fileName)
{
    // A file cause added after the first table's is found in a table of its own.
    const CauseTexts* table = &texts;
    int index = cause;
    if (&texts == &kFileTexts) {
        for (const CauseTexts* later : {&kLaterFileTexts, &kLatestFileTexts, &kTooLongFileTexts, &kChangedFileTexts}) {
            if (index < table->count)
                break;
            index -= table->count;
            table = later;
        }
    }
    // Negative causes and causes past the last table's count both get the generic unknown-cause
    // text, never an id outside a table.
    if (index < 0 || index >= table->count)
        return LoadText(IDS_UNKNOWN_CAUSE, kUnknownFallback);
    const UINT offset = static_cast<UINT>(index);
    CString text;
    if (fileName.IsEmpty()) {
        // The nameless form is used as loaded, not formatted, so a conversion in it would show
        // literally; only the fallback is formatted, with the cause number.
        if (!text.LoadString(table->withoutName + offset))
            text.Format(table->fallbackWithoutName, cause);
        return text;
    }
    CString format;
    // The named form must hold exactly one "%s", because only the file name is passed to it;
    // otherwise the English fallback shows both the cause and the name.
    if (LoadFormat(format, table->withName + offset, "%s"))
        text.Format(format, static_cast<const char*>(fileName));
    else
        text.Format(table->fallbackWithName, cause, static_cast<const char*>(fileName));
    return text;
}

// Returns TRUE even when buf is null or max is 0, so the caller still learns that a message
// exists.
BOOL CopyMessage(const CString& text, char* buf, UINT max, UINT* helpContext)
{
    if (helpContext)
        *helpContext = 0;
    if (buf && max > 0) {
        size_t n = static_cast<size_t>(text.GetLength());
        // Cuts to max - 1 characters. For example, a 10-character text with max 5 copies 4 bytes
        // and writes the terminator at buf[4].
        if (n > max - 1)
            n = max - 1;
        std::memcpy(buf, static_cast<const char*>(text), n);
        buf[n] = '\0';
    }
    return TRUE;
}

} // namespace

CException::~CException() = default;

void CException::Delete()
{
    delete this;
}

// Exceptions without their own message (here CResourceException) answer FALSE with an empty,
// terminated buffer.
BOOL CException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (buf && max > 0)
        buf[0] = '\0';
    return FALSE;
}

CString CException::GetErrorText() const
{
    // The message may be any length (it holds a path); grow until it fits.
    std::vector<char> buf(256);
    for (;;) {
        // Cleared before each call so that strlen reads a terminated string even if an override
        // writes nothing.
        buf[0] = '\0';
        GetErrorMessage(buf.data(), static_cast<UINT>(buf.size()));
        size_t length = std::strlen(buf.data());
        // A message filling buf to size - 1 may have been cut, so the buffer grows fourfold: 256,
        // 1024, …, 1048576. At that size whatever came back is returned, cut or not. A message of
        // exactly 255 characters costs one retry at 1024.
        if (length + 1 < buf.size() || buf.size() >= (1u << 20))
            return CString(buf.data(), static_cast<int>(length));
        buf.resize(buf.size() * 4);
    }
}

BOOL CMemoryException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const
{
    return CopyMessage(LoadText(IDS_OUT_OF_MEMORY, kMemoryFallback), buf, max, helpContext);
}

CFileException::CFileException(int cause, LONG lOsError, const char* fileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName)
{
}

BOOL CFileException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const
{
    CString text = MessageFor(kFileTexts, m_cause, m_strFileName);
    CString kept;
    // Both kept names mean a failed copy left the file damaged. Only the new name means the whole
    // new file sits beside an untouched file. The note is appended to the cause's own message.
    if (!m_strKeptFileName.IsEmpty() && !m_strKeptOlderFileName.IsEmpty()) {
        // The damaged text takes two names, so it must hold exactly two "%s" conversions.
        if (!LoadFormat(kept, IDS_FILE_ERROR_DAMAGED, "%s", 2))
            kept = kDamagedFallback;
        CString note;
        // The older name comes first and the new one second, matching kDamagedFallback's order.
        note.Format(kept, static_cast<const char*>(m_strKeptOlderFileName), static_cast<const char*>(m_strKeptFileName));
        text += " " + note;
    } else if (!m_strKeptFileName.IsEmpty()) {
        if (!LoadFormat(kept, IDS_FILE_ERROR_KEPT, "%s"))
            kept = kKeptFallback;
        CString note;
        note.Format(kept, static_cast<const char*>(m_strKeptFileName));
        text += " " + note;
    }
    return CopyMessage(text, buf, max, helpContext);
}

#ifdef _WIN32
int CFileException::OsErrorToException(LONG lOsError)
{
    // The code is compared as a DWORD because GetLastError() values are unsigned. Any code not
    // listed becomes genericException, including ERROR_CANT_RESOLVE_FILENAME, which maps to
    // linkLoop and thus reads through the later tables.
    switch (static_cast<DWORD>(lOsError)) {
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return badPath;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return accessDenied;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_CANT_RESOLVE_FILENAME:
        return linkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
        return tooLong;
    default:
        return genericException;
    }
}
#endif

CArchiveException::CArchiveException(int cause, const char* fileName) : m_cause(cause), m_strFileName(fileName)
{
}

BOOL CArchiveException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const
{
    return CopyMessage(MessageFor(kArchiveTexts, m_cause, m_strFileName), buf, max, helpContext);
}

COleException::COleException(LONG sc) : m_sc(sc)
{
}

BOOL COleException::GetErrorMessage(char* buf, UINT max, UINT* helpContext) const
{
    CString format;
    // Must hold exactly one "%08X", the conversion the unsigned code fills.
    if (!LoadFormat(format, IDS_OLE_FAILED, "%08X"))
        format = kOleFallback;
    CString text;
    // The cast prints a negative code as its bit pattern. For example, -1 gives "FFFFFFFF".
    text.Format(format, static_cast<unsigned>(m_sc));
    return CopyMessage(text, buf, max, helpContext);
}

void AfxThrowMemoryException()
{
    // Each thrower allocates with new. The catcher owns the pointer and frees it with Delete(),
    // which runs delete this, so the pointer must not be used afterward.
    throw new CMemoryException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowFileException(int cause, LONG lOsError, const char* fileName)
{
    throw new CFileException(cause, lOsError, fileName);
}

void AfxThrowArchiveException(int cause, const char* fileName)
{
    throw new CArchiveException(cause, fileName);
}

void AfxThrowOleException(LONG sc)
{
    throw new COleException(sc);
}
