// One folder under the spellings Windows and Wine give it (another letter case, its short name,
// "sub\..", and under Wine the Z: drive beside C:) is one folder to the program, and one place of
// its list of the places its jobs write in.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ProgramHandlers.h"
#include "HostFileSystem.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"

namespace {

// The folder as Wine's Z: drive (the host's root) spells it; empty off Wine.
std::string OnDriveZ(const std::string& path)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix =
        reinterpret_cast<ToUnix>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!toUnix)
        return std::string();
    const std::wstring wide(path.begin(), path.end());
    char* unix = toUnix(wide.c_str());
    if (!unix)
        return std::string();
    std::string z = std::string("Z:") + unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    std::replace(z.begin(), z.end(), '/', '\\');
    return z;
}

TEST(FolderSpellingsTest, OneFolderUnderEverySpellingIsOnePlace)
{
    ProgramHandlers handlers;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tavrelin-spellings-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(base / "Project Folder" / "sub");
    std::filesystem::create_directories(base / "Other");
    const std::string project = (base / "Project Folder").string();
    const std::string other = (base / "Other").string();
    char shortName[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameA(project.c_str(), shortName, MAX_PATH), 0u);
    std::string upper = project;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"another letter case", upper},
        {"its short name", shortName},
        {"sub\\..", project + "\\sub\\.."},
    };
    const std::string z = OnDriveZ(project);
    if (!z.empty())
        spellings.push_back({"the Z: drive", z});
    else
        std::printf("not under Wine: no Z: spelling\n");
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + ": " + spelling.second);
        EXPECT_NE(spelling.second, project);
        EXPECT_TRUE(HostSameFolder(spelling.second, project));
        EXPECT_FALSE(HostSameFolder(spelling.second, other));
    }
    // Learned under each spelling, the folder is one place of the list.
    const std::string list = (base / "places.lst").string();
    zCJobChange::SetKnownPlacesFile(list);
    zCJobKnownPlaces::Learn(project);
    for (const auto& spelling : spellings)
        zCJobKnownPlaces::Learn(spelling.second);
    zCJobKnownPlaces::Learn(other);
    EXPECT_EQ(zCJobKnownPlaces::Places(), (std::vector<std::string>{project, other}));
    zCJobChange::SetKnownPlacesFile(std::string());
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

} // namespace
