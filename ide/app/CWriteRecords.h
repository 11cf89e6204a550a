// The program's own writes (a save, the source list, the solution and project files, a replace
// in files) kept under the record a job keeps, so that the next start removes what a kill left
// beside a file being written and says so, as it does for a job.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CFile.h"

class zCJobRecord;

class CWriteRecords : public CFile::ScratchObserver {
public:
    // The program's one instance, installed as CFile's observer at the first call.
    static CWriteRecords& Installed();

    // Where the records go: the folder given to zCJobChange::SetRecordFolder. Empty keeps none.
    void SetFolder(const std::string& folder);

    // A one-file record listing the scratch file; none when it cannot be made, and the write
    // goes on all the same.
    void ScratchMade(const char* scratch) override;
    // Its record goes.
    void ScratchDone(const char* scratch) override;

private:
    CWriteRecords() = default;
    ~CWriteRecords();

    std::mutex m_lock;
    std::string m_folder;
    // By scratch path, ASCII case folded.
    std::map<std::string, std::unique_ptr<zCJobRecord>> m_records;
};
