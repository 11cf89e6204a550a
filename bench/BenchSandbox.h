// A benchmark's scratch folder under the system's temporary folder: the engine's file
// layer is rooted in it, an object factory made, and jobs keep their records and the list of the
// places they write in in a folder beside, as the program keeps them; all undone and the folders
// removed when the sandbox goes.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "zCClassDef.h"
#include "zCJobChange.h"
#include "zCObjectFactory.h"
#include "zFileSystem.h"

class zCBenchSandbox {
public:
    explicit zCBenchSandbox(const std::string& name)
    {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() /
                   ("tavrelin-" + name + "-bench-" + std::to_string(random() % 100000000u));
        std::filesystem::create_directories(m_folder);
        m_records = m_folder;
        m_records += "-records";
        std::filesystem::create_directories(m_records);
        zCJobChange::SetRecordFolder(m_records.string());
        zCJobChange::SetKnownPlacesFile((m_records / "Tavrelin.places").string());
        zCClassDef::SortRegistry();
        m_factory = static_cast<zCObjectFactory*>(zCObjectFactory::CreateClassInstance());
        g_objectFactory = m_factory;
        g_rootDirectory = m_folder.string();
        g_currentDirectory = "\\";
    }
    ~zCBenchSandbox()
    {
        g_objectFactory = nullptr;
        m_factory->Release();
        zCJobChange::SetRecordFolder(std::string());
        zCJobChange::SetKnownPlacesFile(std::string());
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        std::filesystem::remove_all(m_records, ignored);
    }
    zCBenchSandbox(const zCBenchSandbox&) = delete;
    zCBenchSandbox& operator=(const zCBenchSandbox&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_records;
    zCObjectFactory* m_factory = nullptr;
};
