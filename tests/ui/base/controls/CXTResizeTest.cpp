// Anchored resizing: fractional moves without drift, added factors, grips, limits, stored placements.
#include "CXTResize.h"
#include "CXTResizeDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "CWinApp.h"
#include "CXTRegistryProfile.h"

namespace {

// A top-level window with one static child (id 10) at (10, 10)-(60, 30).
class ResizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The outer window is 300 by 200, the size that the minimum and maximum tests expect back.
        ASSERT_TRUE(parent.CreateEx(0, CWnd::DefaultClassName(), "Resized", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                                    nullptr, nullptr));
        child = ::CreateWindowExA(0, "STATIC", "x", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent.m_hWnd,
                                  (HMENU)10, nullptr, nullptr);
    }
    void TearDown() override { parent.DestroyWindow(); }

    void Grow(int dx, int dy)
    {
        CRect rc;
        parent.GetWindowRect(&rc);
        // Grow keeps the position and changes only the outer size. The tests call ResizeControls
        // themselves afterwards.
        parent.SetWindowPos(nullptr, 0, 0, rc.Width() + dx, rc.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    }
    CRect ChildRect()
    {
        CRect rc;
        ::GetWindowRect(child, &rc);
        // ChildRect converts to parent client coordinates, the same ones the child was created
        // with.
        parent.ScreenToClient(&rc);
        return rc;
    }

    CWnd parent;
    HWND child = nullptr;
};

TEST_F(ResizeTest, HalfAnchoredChildMovesWithoutDrift)
{
    CXTResize resize(&parent, xtResizeNoSizeIcon);
    resize.InitResize();
    // Half anchors on both left and right move the child by half the growth and keep its width.
    ASSERT_TRUE(resize.SetControlAnchor(10, CXTAnchorRect(0.5f, 0, 0.5f, 0)));
    Grow(101, 0);
    resize.ResizeControls();
    // 101 pixels of growth gives a move of 50.5, and the child sits at 10 + 50.
    EXPECT_EQ(ChildRect().left, 10 + 50);
    EXPECT_EQ(ChildRect().Width(), 50);
    Grow(1, 0);
    resize.ResizeControls();
    // After 102 pixels, the move is 51. This holds only because it is taken from the whole growth
    // since set-up, not from the sum of rounded steps.
    EXPECT_EQ(ChildRect().left, 10 + 51);  // 50.5 + 0.5
}

TEST_F(ResizeTest, AnchorsOfTheSameChildAddUp)
{
    CXTResize resize(&parent, xtResizeNoSizeIcon);
    resize.InitResize();
    resize.SetControlAnchor(10, XT_ANCHOR_RIGHT);
    resize.SetControlAnchor(10, XT_ANCHOR_RIGHT);
    ASSERT_NE(resize.FindItem(10), nullptr);
    // Anchoring twice adds the factors, so two right anchors give (2, 0, 2, 0).
    EXPECT_TRUE(resize.FindItem(10)->m_rrcAnchor == CXTAnchorRect(2, 0, 2, 0));
    EXPECT_FALSE(resize.SetControlAnchor(99, XT_ANCHOR_RIGHT));  // no such child
}

TEST_F(ResizeTest, DestroyedChildIsSkipped)
{
    CXTResize resize(&parent, xtResizeNoSizeIcon);
    resize.InitResize();
    resize.SetControlAnchor(10, XT_ANCHOR_STRETCH_X);
    ::DestroyWindow(child);
    Grow(40, 0);
    // SUCCEED marks reaching this point as the test's whole claim.
    resize.ResizeControls();  // must not touch the gone window
    SUCCEED();
}

TEST_F(ResizeTest, MinimumSizeIsTheSizeAtSetUpUnlessTurnedOff)
{
    struct Case {
        UINT flags;
        LONG minWidth;
    } cases[] = {{0, 300}, {xtResizeNoMinsize, 1}};
    for (const Case& c : cases) {
        CXTResize resize(&parent, c.flags | xtResizeNoSizeIcon);
        resize.InitResize();
        MINMAXINFO mmi = {};
        mmi.ptMinTrackSize = {1, 1};
        resize.GetMinMaxInfo(&mmi);
        EXPECT_EQ(mmi.ptMinTrackSize.x, c.minWidth) << c.flags;
    }
}

TEST_F(ResizeTest, AChildAddedAfterAResizeMovesFirstBySetUpsChange)
{
    CXTResize resize(&parent, xtResizeNoSizeIcon);
    resize.InitResize();
    resize.SetControlAnchor(10, XT_ANCHOR_RIGHT);
    Grow(40, 0);
    resize.ResizeControls();
    HWND late = ::CreateWindowExA(0, "STATIC", "y", WS_CHILD | WS_VISIBLE, 100, 10, 50, 20, parent.m_hWnd,
                                  (HMENU)11, nullptr, nullptr);
    // The late child is anchored after a 40-pixel growth.
    resize.SetControlAnchor(11, XT_ANCHOR_RIGHT);
    Grow(10, 0);
    resize.ResizeControls();
    CRect rc;
    ::GetWindowRect(late, &rc);
    parent.ScreenToClient(&rc);
    // After 10 more pixels, the late child has moved by the full 50 since set-up (100 to 150), the
    // same as the first child.
    EXPECT_EQ(rc.left, 100 + 50);
    EXPECT_EQ(ChildRect().left, 10 + 50);
}

TEST_F(ResizeTest, OnlyUnfocusableGroupBoxesTurnTransparent)
{
    struct Case {
        DWORD style;
        UINT flags;
        bool transparent;
    } cases[] = {{BS_GROUPBOX, 0, true},
                 {BS_GROUPBOX | WS_TABSTOP, 0, false},
                 {BS_PUSHBUTTON, 0, false},
                 {BS_GROUPBOX, xtResizeNoTransparentGroup, false}};
    for (const Case& c : cases) {
        HWND box = ::CreateWindowExA(0, "BUTTON", "Group", WS_CHILD | WS_VISIBLE | c.style, 10, 40, 100, 60,
                                     parent.m_hWnd, (HMENU)12, nullptr, nullptr);
        CXTResize resize(&parent, c.flags | xtResizeNoSizeIcon);
        resize.InitResize();
        ASSERT_TRUE(resize.SetControlAnchor(12, XT_ANCHOR_STRETCH_X));
        EXPECT_EQ((::GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0, c.transparent) << c.style;
        EXPECT_EQ(resize.FindItem(12)->m_bTransparentGroup != FALSE, c.transparent) << c.style;
        ::DestroyWindow(box);
    }
}

TEST_F(ResizeTest, TurnedOffDirectionsAreHeldAtTheSizeAtSetUp)
{
    struct Case {
        UINT flags;
        LONG maxWidth, maxHeight;
    } cases[] = {{0, 5000, 5000}, {xtResizeNoHorizontal, 300, 5000}, {xtResizeNoVertical, 5000, 200}};
    for (const Case& c : cases) {
        CXTResize resize(&parent, c.flags | xtResizeNoSizeIcon);
        resize.InitResize();
        MINMAXINFO mmi = {};
        mmi.ptMaxSize = mmi.ptMaxTrackSize = {5000, 5000};
        resize.GetMinMaxInfo(&mmi);
        EXPECT_EQ(mmi.ptMaxTrackSize.x, c.maxWidth) << c.flags;
        EXPECT_EQ(mmi.ptMaxTrackSize.y, c.maxHeight) << c.flags;
        EXPECT_EQ(mmi.ptMaxSize.x, c.maxWidth) << c.flags;
        EXPECT_EQ(mmi.ptMaxSize.y, c.maxHeight) << c.flags;
    }
}

TEST_F(ResizeTest, GripSitsInTheCornerAndFollowsIt)
{
    // Flags of 0 leave the size grip on.
    CXTResize resize(&parent, 0);
    resize.InitResize();
    CWnd* grip = resize.GetSizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GetDlgCtrlID(), CXTResize::kGripId);
    CRect client, before, after;
    grip->GetWindowRect(&before);
    Grow(30, 20);
    resize.ResizeControls();
    grip->GetWindowRect(&after);
    // The grip moves by exactly the growth, 30 across and 20 down.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
}

class PlacementStoreTest : public ResizeTest {
protected:
    CWinApp app{"ResizeTests"};
    void SetUp() override
    {
        ResizeTest::SetUp();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tavrelin resize tests");
        app.SetRegistryKey("Tavrelin resize tests");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tavrelin resize tests");
        ResizeTest::TearDown();
    }
};

TEST_F(PlacementStoreTest, OnlyFortyFourBytePlacementsLoad)
{
    CXTResize resize(&parent, xtResizeNoSizeIcon);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    parent.GetWindowPlacement(&wp);
    wp.rcNormalPosition = {50, 60, 450, 360};
    // kPlacementSize bytes are made from a placement whose normal rectangle is 400 wide.
    std::vector<BYTE> record(CXTResize::kPlacementSize);
    CXTResize::PlacementToBytes(wp, record.data());
    struct Case {
        size_t size;
        BOOL applied;
    } cases[] = {{40, FALSE}, {48, FALSE}, {44, TRUE}};
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    for (const Case& c : cases) {
        std::vector<BYTE> stored = record;
        stored.resize(c.size);
        ASSERT_TRUE(profile.WriteProfileBinary("Dialog", "WindowPlacement", stored.data(), (UINT)c.size));
        EXPECT_EQ(resize.LoadPlacement("Dialog"), c.applied) << c.size;
        CRect rc;
        parent.GetWindowRect(&rc);
        EXPECT_EQ(rc.Width() == 400, c.applied != FALSE) << c.size;
    }
    // Saved and read back: the same normal rectangle.
    parent.SetWindowPos(nullptr, 70, 80, 320, 240, SWP_NOZORDER);
    ASSERT_TRUE(resize.SavePlacement("Dialog"));
    parent.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOZORDER);
    ASSERT_TRUE(resize.LoadPlacement("Dialog"));
    CRect rc;
    parent.GetWindowRect(&rc);
    // A 320 by 240 window at (70, 80) comes back as (70, 80, 390, 320).
    EXPECT_EQ(rc, CRect(70, 80, 390, 320));
}

// A dialog template with no controls, in memory.
struct EmptyTemplate {
    DLGTEMPLATE dlg;
    // After a DLGTEMPLATE come the menu, class and title fields. Zeros there mean no menu, the
    // default class and an empty title. With cdit at 0, there are no controls.
    WORD menu = 0, windowClass = 0, title = 0, pad = 0;
};

TEST(ResizeDialogTest, GripOnlyWithAThickFrame)
{
    struct Case {
        DWORD style;
        bool grip;
    } cases[] = {{WS_POPUP | WS_CAPTION | WS_THICKFRAME, true}, {WS_POPUP | WS_CAPTION, false}};
    for (const Case& c : cases) {
        EmptyTemplate tmpl = {};
        tmpl.dlg.style = c.style;
        tmpl.dlg.cx = 150;
        tmpl.dlg.cy = 100;
        CXTResizeDialog dialog;
        ASSERT_TRUE(dialog.CreateIndirect(&tmpl.dlg));
        EXPECT_EQ(dialog.GetSizeGrip() != nullptr, c.grip) << c.style;
        EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, CXTResize::kGripId) != nullptr, c.grip);
        dialog.DestroyWindow();
    }
}

TEST_F(PlacementStoreTest, ADialogSavesItsPlacementUnderItsSectionWhenDestroyed)
{
    EmptyTemplate tmpl = {};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    tmpl.dlg.cx = 150;
    tmpl.dlg.cy = 100;
    CXTResizeDialog dialog;
    // The section names where the dialog writes its placement when it is destroyed.
    dialog.m_strSection = "Saved dialog";
    ASSERT_TRUE(dialog.CreateIndirect(&tmpl.dlg));
    dialog.SetWindowPos(nullptr, 30, 40, 330, 240, SWP_NOZORDER);
    dialog.DestroyWindow();
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(profile.GetProfileBinary("Saved dialog", "WindowPlacement", &data, &size));
    WINDOWPLACEMENT wp;
    // The buffer comes from GetProfileBinary and is freed with delete[] by the caller.
    EXPECT_TRUE(CXTResize::ReadPlacementRecord(data, size, wp));
    delete[] data;
    // A 330 by 240 dialog at (30, 40) is saved as (30, 40, 360, 280).
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(30, 40, 360, 280));
}

}  // namespace
