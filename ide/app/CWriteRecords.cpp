// One-file records of the program's own writes.
#include "CWriteRecords.h"

#include <windows.h>

#include <cctype>

#include "zCJobRecord.h"

namespace {

std::string Folded(const char* path)
{
    std::string folded(path);
    for (char& c : folded)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

// The next start may run in another folder: the record names the file in full.
std::string FullPath(const char* path)
{
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full) : std::string(path);
}

}  // namespace

CWriteRecords& CWriteRecords::Installed()
{
    // Never destroyed: a write may still end while the process does.
    static CWriteRecords* records = [] {
        auto* made = new CWriteRecords;
        CFile::SetScratchObserver(made);
        return made;
    }();
    return *records;
}

CWriteRecords::~CWriteRecords() = default;

void CWriteRecords::SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_folder = folder;
}

void CWriteRecords::ScratchMade(const char* scratch)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        folder = m_folder;
    }
    if (folder.empty())
        return;
    auto record = std::make_unique<zCJobRecord>();
    // A record that cannot be made or written only loses what a kill could leave: quietly.
    if (!record->Create(folder))
        return;
    if (!record->NoteFile(FullPath(scratch))) {
        record->Remove();
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[Folded(scratch)] = std::move(record);
}

void CWriteRecords::ScratchDone(const char* scratch)
{
    std::unique_ptr<zCJobRecord> record;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_records.find(Folded(scratch));
        if (found == m_records.end())
            return;
        record = std::move(found->second);
        m_records.erase(found);
    }
    record->Remove();
}
