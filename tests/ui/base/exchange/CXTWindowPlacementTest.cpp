// Profile store and window placement: registry and INI forms of values, saving and restoring a
// window's placement, and stored records of the wrong size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CWinApp.h"
#include "CWnd.h"
#include "CXTRegistryProfile.h"
#include "CXTWindowPlacement.h"

namespace {

const char* const kKeyPath = "Software\\Tavrelin placement tests";

class PlacementTest : public ::testing::Test {
protected:
    CWinApp app{"PlacementTests"};
    CWnd wnd;

    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath);
        app.SetRegistryKey("Tavrelin placement tests");
        // The window is created without WS_VISIBLE, so it starts hidden, and at 40,50,340,250;
        // later tests compare against that rectangle to show that a failed load left the window
        // where it was.
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Placed", WS_OVERLAPPEDWINDOW, CRect(40, 50, 340, 250), nullptr, 0));
    }
    void TearDown() override
    {
        // The window is destroyed before the key tree is deleted. The key tree is also deleted in
        // SetUp, so values left by an earlier run cannot make a load succeed.
        wnd.DestroyWindow();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath);
    }

    // Returns the raw "Window Position" value of a section, or an empty vector when nothing is
    // stored. The caller owns the buffer that GetProfileBinary fills and frees it with delete[];
    // when the value is missing, data stays nullptr and the delete does nothing.
    std::vector<BYTE> Stored(const char* section)
    {
        CXTRegistryProfile profile(HKEY_CURRENT_USER);
        BYTE* data = nullptr;
        UINT size = 0;
        std::vector<BYTE> bytes;
        if (profile.GetProfileBinary(section, "Window Position", &data, &size))
            bytes.assign(data, data + size);
        delete[] data;
        return bytes;
    }
};

TEST_F(PlacementTest, SavedPlacementIsRestoredAndHasTheStoredForm)
{
    CXTWindowPlacement placement;
    EXPECT_EQ(placement.GetShowCmd(), static_cast<UINT>(SW_SHOW));
    // Before anything is read, the show command is SW_SHOW. With no section given, the save goes
    // to "Settings", which is the section Stored reads.
    ASSERT_TRUE(placement.SaveWindowPos(&wnd));

    std::vector<BYTE> record = Stored("Settings");
    // The record is 12 four-byte little-endian fields: a zero, the length 48, then flags, showCmd,
    // the minimised point, the maximised point and the normal rectangle. So showCmd starts at byte
    // 12 and the rectangle's left edge at byte 32. Because 40 and 50 fit in one byte, checking the
    // low byte is enough.
    ASSERT_EQ(record.size(), 48u);
    const BYTE head[] = {0, 0, 0, 0, 48, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.data(), head, sizeof(head)), 0);
    EXPECT_EQ(record[12], SW_SHOWNORMAL);  // a hidden window is stored as normal
    EXPECT_EQ(record[32], 40);             // normal rectangle, left first
    EXPECT_EQ(record[36], 50);

    // The window is moved away first so that the restore has a visible effect to check.
    wnd.MoveWindow(0, 0, 100, 100);
    CXTWindowPlacement restored;
    ASSERT_TRUE(restored.LoadWindowPos(&wnd));
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(40, 50, 340, 250));
}

// Each field of a stored record is read from its own offset.
TEST_F(PlacementTest, StoredRecordFieldsAreReadFromTheirOffsets)
{
    // Each field gets a distinct value, so a field read from the wrong offset shows up. The loop
    // writes each one low byte first at offset 4*i; for example, 48 becomes 48,0,0,0 at offset 4.
    const LONG fields[12] = {0, 48, 2, 3, 11, 12, 21, 22, 31, 32, 33, 34};
    BYTE record[48];
    for (int i = 0; i < 12; ++i)
        for (int b = 0; b < 4; ++b)
            record[4 * i + b] = static_cast<BYTE>(static_cast<DWORD>(fields[i]) >> (8 * b));
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    ASSERT_TRUE(profile.WriteProfileBinary("Settings", "Window Position", record, sizeof record));

    CXTWindowPlacement placement;
    // A null argument reads the default "Settings" section and only fills the placement, without
    // touching any window.
    ASSERT_TRUE(placement.ReadWindowPos(nullptr));
    const WINDOWPLACEMENT& wp = placement.GetPlacement();
    EXPECT_EQ(wp.flags, 2u);
    EXPECT_EQ(wp.showCmd, 3u);
    EXPECT_EQ(wp.ptMinPosition.x, 11);
    EXPECT_EQ(wp.ptMinPosition.y, 12);
    EXPECT_EQ(wp.ptMaxPosition.x, 21);
    EXPECT_EQ(wp.ptMaxPosition.y, 22);
    EXPECT_EQ(wp.rcNormalPosition.left, 31);
    EXPECT_EQ(wp.rcNormalPosition.top, 32);
    EXPECT_EQ(wp.rcNormalPosition.right, 33);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 34);
}

TEST_F(PlacementTest, MinimisedComesBackNormalAndMaximisedStays)
{
    struct Case {
        int show;
        const char* section;
        UINT stored;
    } cases[] = {
        {SW_MINIMIZE, nullptr, SW_SHOWNORMAL},
        {SW_MAXIMIZE, nullptr, SW_SHOWMAXIMIZED},
        {SW_MINIMIZE, "Other", SW_SHOWMINIMIZED},  // a given section keeps the show command
    };
    // All cases reuse the same window. Saving without a section turns a minimised window into
    // SW_SHOWNORMAL, while saving under a named section keeps SW_SHOWMINIMIZED.
    for (const Case& c : cases) {
        wnd.ShowWindow(c.show);
        CXTWindowPlacement placement;
        ASSERT_TRUE(placement.SaveWindowPos(&wnd, c.section));
        CXTWindowPlacement read;
        ASSERT_TRUE(read.ReadWindowPos(c.section));
        EXPECT_EQ(read.GetShowCmd(), c.stored) << c.show << (c.section ? c.section : "");
    }
}

TEST_F(PlacementTest, NothingStoredLeavesTheWindowAlone)
{
    CXTWindowPlacement placement;
    // With nothing stored, the load fails and the rectangle stays put. A null window makes both
    // load and save fail.
    EXPECT_FALSE(placement.LoadWindowPos(&wnd));
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(40, 50, 340, 250));
    EXPECT_FALSE(placement.LoadWindowPos(nullptr));
    EXPECT_FALSE(placement.SaveWindowPos(nullptr));
}

TEST_F(PlacementTest, RecordOfAnotherSizeIsRefusedAndChangesNothing)
{
    CXTWindowPlacement placement;
    ASSERT_TRUE(placement.SaveWindowPos(&wnd));
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    // Each size surrounds or misses 48 and replaces the valid record saved just above. Every one
    // is refused, the show command keeps its SW_SHOW default, and the window does not move.
    for (UINT size : {4u, 44u, 47u, 49u, 64u}) {
        std::vector<BYTE> bytes(size, 0x7F);
        ASSERT_TRUE(profile.WriteProfileBinary("Settings", "Window Position", bytes.data(), size));
        CXTWindowPlacement read;
        EXPECT_FALSE(read.ReadWindowPos()) << size;
        EXPECT_EQ(read.GetShowCmd(), static_cast<UINT>(SW_SHOW)) << size;
        EXPECT_FALSE(read.LoadWindowPos(&wnd)) << size;
    }
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(40, 50, 340, 250));
}

TEST_F(PlacementTest, WithoutRegistryNamesNothingIsSavedOrRead)
{
    // This application object never gets a registry key, so there is no application key and reads
    // fall back to their defaults.
    CWinApp bare("NoKey");  // becomes the application object for this test
    CXTWindowPlacement placement;
    EXPECT_FALSE(placement.SaveWindowPos(&wnd));
    EXPECT_FALSE(placement.ReadWindowPos());
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    EXPECT_EQ(profile.GetAppRegistryKey(), nullptr);
    EXPECT_STREQ(profile.GetProfileString("Settings", "Any", "default"), "default");
}

TEST_F(PlacementTest, ProfileStringsRoundTripAndDelete)
{
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Name", "value"));
    EXPECT_STREQ(profile.GetProfileString("Settings", "Name", "default"), "value");
    // A null value deletes the entry. A null entry together with a null value, as in the next
    // check, removes the whole section.
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Name", nullptr));
    EXPECT_STREQ(profile.GetProfileString("Settings", "Name", "default"), "default");
    EXPECT_TRUE(profile.WriteProfileString("Section", "Name", "value"));
    EXPECT_TRUE(profile.WriteProfileString("Section", nullptr, nullptr));
    EXPECT_STREQ(profile.GetProfileString("Section", "Name", "gone"), "gone");
}

// The profile file in place of the registry, for the duration of a test.
class ProfileFile {
public:
    // The temporary file name carries the process id so that concurrent test processes do not
    // share a file. Setting ProfileFilePath sends every profile call to this file until the
    // destructor empties it and deletes the file.
    ProfileFile()
    {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        std::snprintf(m_path, sizeof(m_path), "%stavrelin-profile-%lu.ini", dir, ::GetCurrentProcessId());
        CXTRegistryProfile::ProfileFilePath() = m_path;
    }
    ~ProfileFile()
    {
        CXTRegistryProfile::ProfileFilePath().Empty();
        ::DeleteFileA(m_path);
    }
    const char* Path() const { return m_path; }

private:
    char m_path[MAX_PATH];
};

TEST_F(PlacementTest, ProfileFileKeepsBinaryValuesAsLetters)
{
    ProfileFile file;
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    const BYTE bytes[] = {0x3C, 0x00, 0xFF, 0xA5};
    ASSERT_TRUE(profile.WriteProfileBinary("Settings", "Data", bytes, sizeof(bytes)));
    char text[64] = {};
    ::GetPrivateProfileStringA("Settings", "Data", "", text, sizeof(text), file.Path());
    // The value is read back as raw text straight from the file, so the stored letter form is
    // checked and not just the round trip.
    EXPECT_STREQ(text, "MDAAPPFK");

    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(profile.GetProfileBinary("Settings", "Data", &data, &size));
    ASSERT_EQ(size, sizeof(bytes));
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);
    delete[] data;
    // A missing entry reports false and leaves data as nullptr.
    EXPECT_FALSE(profile.GetProfileBinary("Settings", "Missing", &data, &size));
    EXPECT_EQ(data, nullptr);

    // A value longer than any first guess comes back whole.
    std::vector<BYTE> large(5000);
    // The 5000 bytes are i*7 truncated to a byte; for example, i=40 gives 280, stored as 24.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(profile.WriteProfileBinary("Settings", "Large", large.data(), static_cast<UINT>(large.size())));
    ASSERT_TRUE(profile.GetProfileBinary("Settings", "Large", &data, &size));
    ASSERT_EQ(size, large.size());
    EXPECT_EQ(std::memcmp(data, large.data(), size), 0);
    delete[] data;

    // The whole placement goes through the file too.
    CXTWindowPlacement placement;
    // The profile path is still set here, so this save and read use the file and not the registry.
    ASSERT_TRUE(placement.SaveWindowPos(&wnd));
    CXTWindowPlacement read;
    EXPECT_TRUE(read.ReadWindowPos());
    EXPECT_EQ(CRect(read.GetPlacement().rcNormalPosition), CRect(40, 50, 340, 250));
}

}  // namespace
