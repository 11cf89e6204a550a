// The source list of the active project: reading, writing and the list operations.
#include "CSrcManager.h"

#include <windows.h>

#include <memory>

#include "CException.h"
#include "CFile.h"
#include "CSolutionConfig.h"
#include "CSrcDialog.h"
#include "CStdioFile.h"

namespace {

// The path names the entry's file: the entry itself, or it follows a backslash.
bool PathNamesEntry(const CString& path, const CString& entry)
{
    const int length = entry.GetLength();
    const int start = path.GetLength() - length;
    if (length == 0 || start < 0 || path.Right(length).CompareNoCase(entry) != 0)
        return false;
    return start == 0 || path[start - 1] == '\\' || path[start - 1] == '/';
}

// Empty lines and "//" lines (the header among them) are no entries.
bool IsEntry(const CString& line)
{
    return !line.IsEmpty() && !(line.GetLength() >= 2 && line[0] == '/' && line[1] == '/');
}

}  // namespace

CSrcManager::CSrcManager() : m_pFile(new CStdioFile) {}

CSrcManager::~CSrcManager()
{
    delete m_pFile;
}

void CSrcManager::ReadSrcList()
{
    m_arrFiles.RemoveAll();
    m_onDisk.clear();
    CString folder;
    GetProjectFolder(folder);
    m_strPath = folder + g_solutionConfig.GetProjectName() + ".src";
    m_nReadFault = CFileException::none;
    CFileException error;
    if (!m_pFile->Open(m_strPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        // A list that is there but could not be read (another program writing it, say) must
        // not be replaced by the empty one read here.
        if (error.m_cause != CFileException::fileNotFound)
            m_nReadFault = error.m_cause;
        return;
    }
    try {
        CString line;
        while (m_pFile->ReadString(line)) {
            if (IsEntry(line)) {
                m_arrFiles.Add(line);
                m_onDisk.push_back(line);
            }
        }
    } catch (CException* e) {
        // Half a list would be written back as the whole one: none is kept, and none written.
        const auto* fileError = dynamic_cast<CFileException*>(e);
        m_nReadFault = fileError ? fileError->m_cause : CFileException::genericException;
        e->Delete();
        m_arrFiles.RemoveAll();
        m_onDisk.clear();
    }
    m_pFile->Abort();
}

bool CSrcManager::ReadDiskEntries(std::vector<CString>& entries)
{
    entries.clear();
    CStdioFile file;
    if (m_strPath.IsEmpty() || !file.Open(m_strPath, CFile::modeRead | CFile::shareDenyNone))
        return false;
    try {
        CString line;
        while (file.ReadString(line)) {
            if (IsEntry(line))
                entries.push_back(line);
        }
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    file.Abort();
    return true;
}

bool CSrcManager::EntriesAre(const std::vector<CString>& entries) const
{
    if (static_cast<int>(entries.size()) != m_arrFiles.GetSize())
        return false;
    for (int i = 0; i < m_arrFiles.GetSize(); ++i) {
        if (m_arrFiles[i] != entries[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

CSrcManager::OutsideChange CSrcManager::TakeOutsideChange()
{
    std::vector<CString> disk;
    // A list deleted outside has nothing to take: the next write makes it anew.
    if (!ReadDiskEntries(disk) || disk == m_onDisk)
        return kNoOutsideChange;
    if (EntriesAre(disk)) {
        m_onDisk = disk;
        return kNoOutsideChange;
    }
    if (!EntriesAre(m_onDisk))
        return kBothChanged;
    ReadSrcList();
    return kTaken;
}

void CSrcManager::KeepOwnList()
{
    std::vector<CString> disk;
    if (ReadDiskEntries(disk))
        m_onDisk = disk;
}

BOOL CSrcManager::WriteSrcList(CFileException* error)
{
    if (m_strPath.IsEmpty()) {
        if (error) {
            error->m_cause = CFileException::badPath;
            error->m_strFileName.Empty();
        }
        return FALSE;
    }
    if (m_nReadFault != CFileException::none) {
        // The reason is the read's, not a write's: the list on the disk may well be writable now.
        if (error) {
            error->m_cause = CFileException::notRead;
            error->m_lOsError = -1;
            error->m_strFileName = m_strPath;
        }
        return FALSE;
    }
    std::vector<CString> disk;
    if (ReadDiskEntries(disk) && disk != m_onDisk && !EntriesAre(disk)) {
        // Another program or a script window changed it: written over, that change would be
        // lost without a word.
        if (error) {
            error->m_cause = CFileException::changedOnDisk;
            error->m_lOsError = -1;
            error->m_strFileName = m_strPath;
        }
        return FALSE;
    }
    const BOOL written = CFile::WriteReplacing(
        *m_pFile, m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone, 0,
        [this](CFile&) {
            WriteSrcListHeader(m_pFile);
            for (int i = 0; i < m_arrFiles.GetSize(); ++i) {
                // By its length: a NUL in a damaged line would end it there and run the next
                // entry into it.
                const CString& entry = m_arrFiles[i];
                m_pFile->Write(static_cast<const char*>(entry), static_cast<UINT>(entry.GetLength()));
                m_pFile->WriteString("\n");
            }
            // On the disk before it replaces the list: a power cut must not leave an empty one.
            m_pFile->Flush();
        },
        error);
    if (written) {
        m_onDisk.clear();
        for (int i = 0; i < m_arrFiles.GetSize(); ++i)
            m_onDisk.push_back(m_arrFiles[i]);
    }
    return written;
}

void CSrcManager::WriteSrcListHeader(CStdioFile* file)
{
    file->WriteString("// Tavrelin workspace file\n");
    file->WriteString("// WARNING: DO NOT EDIT OR DELETE THIS FILE!\n\n");
}

int CSrcManager::FindFile(const CString& path) const
{
    for (int i = 0; i < m_arrFiles.GetSize(); ++i) {
        if (PathNamesEntry(path, m_arrFiles[i]))
            return i;
    }
    return -1;
}

BOOL CSrcManager::IsAbsent(const CString& path) const
{
    return FindFile(path) < 0;
}

int CSrcManager::IndexOfEntry(const CString& entry) const
{
    for (int i = 0; i < m_arrFiles.GetSize(); ++i) {
        if (m_arrFiles[i].CompareNoCase(entry) == 0)
            return i;
    }
    return -1;
}

void CSrcManager::RemoveFile(const CString& entry)
{
    const int index = IndexOfEntry(entry);
    if (index >= 0)
        m_arrFiles.RemoveAt(index);
}

void CSrcManager::ReplaceFile(const CString& oldEntry, const CString& newEntry)
{
    const int index = IndexOfEntry(oldEntry);
    if (index < 0)
        return;
    CString entry = newEntry;
    m_arrFiles.SetAt(index, entry);
}

void CSrcManager::InsertWithDialog(const CString& name)
{
    CSrcDialog dialog(name, 1, nullptr);
    dialog.DoModal();
}

CSrcManager* GetSrcManager()
{
    static CSrcManager manager;
    return &manager;
}
