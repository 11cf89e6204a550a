// Drop targets: registration on a window and the system's drag calls reaching the handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "COleDropTarget.h"
#include "CWnd.h"

namespace {

// Records what reached it and answers with the effect it is told to.
class RecordingTarget : public COleDropTarget {
public:
    // Returned by OnDragEnter and OnDragOver; the system side then narrows it to the effects the
    // source allows.
    DROPEFFECT answer = DROPEFFECT_COPY;
    // Returned by OnDrop; FALSE makes Drop report DROPEFFECT_NONE to the source and records a
    // "leave" after the "drop".
    BOOL takeDrop = TRUE;
    std::vector<CString> calls;
    CPoint lastPoint;
    DWORD lastKeys = 0;
    BOOL textOffered = FALSE;
    DROPEFFECT dropEffect = DROPEFFECT_NONE;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override
    {
        calls.push_back("enter");
        // TextData answers S_OK only for CF_TEXT with TYMED_HGLOBAL among the asked media, so this
        // is TRUE for the fixture's data.
        textOffered = data->IsDataAvailable(CF_TEXT);
        lastKeys = keys;
        lastPoint = point;
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keys, CPoint point) override
    {
        calls.push_back("over");
        lastKeys = keys;
        lastPoint = point;
        return answer;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT effect, CPoint point) override
    {
        calls.push_back("drop");
        dropEffect = effect;
        lastPoint = point;
        return takeDrop;
    }
};

// A dragged text, offered as CF_TEXT only. Not the clipboard's: that belongs to the display,
// which test programs running beside this one share.
class TextData : public IDataObject {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDataObject) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Never frees: m_refs starts at 1 and the object is a fixture member, so its lifetime is the
    // fixture's whatever the system releases.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }  // lives in the fixture

    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // tymed is a bit mask, so any request that includes TYMED_HGLOBAL is accepted.
        return format && format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // Six bytes hold the five characters of the text and its terminating zero.
        HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(::GlobalLock(text), "drag!", 6);
        ::GlobalUnlock(text);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = text;
        // With no release object, the receiver frees the global memory itself when it releases the
        // medium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // The out format gets no target device even though the call reports E_NOTIMPL.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ULONG m_refs = 1;
};

class COleDropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drag and drop registration needs OLE initialized on this thread, so a failure stops the
        // test before the window is made.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // A popup window gives the targets a real window handle to register on.
        ASSERT_TRUE(window.CreateEx(0, CWnd::DefaultClassName(), "Drop", WS_POPUP, 100, 120, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        window.DestroyWindow();
        CWnd::DeleteTempMap();
        ::OleUninitialize();
    }

    // A screen point at the client point.
    POINTL At(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(window.m_hWnd, &p);
        // IDropTarget takes screen points as POINTL; the handlers are expected to get the client
        // point back, which the tests check.
        return POINTL{p.x, p.y};
    }

    CWnd window;
    TextData text;
    // The drag calls take an IDataObject pointer, so the fixture's text is passed through this.
    IDataObject* data = &text;
};

TEST_F(COleDropTargetTest, DragReachesTheHandlersInClientCoordinates)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&window));
    // Register already put the target on the window, so the system refuses a second registration.
    EXPECT_EQ(::RegisterDragDrop(window.m_hWnd, target.GetDropTarget()), DRAGDROP_E_ALREADYREGISTERED);
    IDropTarget* drop = target.GetDropTarget();

    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(drop->DragEnter(data, MK_LBUTTON, At(10, 20), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(target.textOffered);
    EXPECT_EQ(target.lastPoint, CPoint(10, 20));
    EXPECT_EQ(target.lastKeys, static_cast<DWORD>(MK_LBUTTON));

    // An effect the source does not allow is none.
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(drop->DragOver(MK_LBUTTON | MK_CONTROL, At(30, 40), &effect), S_OK);
    // The source allows only MOVE while the target answers COPY, so the reported effect is none.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target.lastPoint, CPoint(30, 40));
    EXPECT_EQ(target.lastKeys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));

    effect = DROPEFFECT_COPY;
    EXPECT_EQ(drop->Drop(data, 0, At(50, 60), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target.dropEffect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target.lastPoint, CPoint(50, 60));
    // DragOver was called once, yet "over" appears twice: Drop calls OnDragOver before OnDrop,
    // here with COPY allowed.
    EXPECT_EQ(target.calls, (std::vector<CString>{"enter", "over", "over", "drop"}));

    // A drop the target answers with none, or declines, is a leave.
    target.calls.clear();
    effect = DROPEFFECT_COPY;
    drop->DragEnter(data, MK_LBUTTON, At(1, 1), &effect);
    target.takeDrop = FALSE;
    EXPECT_EQ(drop->Drop(data, 0, At(1, 1), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    target.answer = DROPEFFECT_NONE;
    drop->DragEnter(data, MK_LBUTTON, At(1, 1), &effect);
    drop->DragLeave();
    // The declined drop gives "over", "drop", "leave"; the second enter, answered with none, ends
    // with DragLeave's "leave".
    EXPECT_EQ(target.calls, (std::vector<CString>{"enter", "over", "drop", "leave", "enter", "leave"}));
    // A missing effect pointer is rejected with E_INVALIDARG.
    EXPECT_EQ(drop->DragOver(0, At(1, 1), nullptr), E_INVALIDARG);

    // Revoked, the window takes another target; the references the system held are given back.
    target.Revoke();
    // After Revoke only the target's own reference is left, so the system's references were
    // released.
    EXPECT_EQ(target.GetRefCount(), 1u);
    RecordingTarget second;
    EXPECT_TRUE(second.Register(&window));
    // A target that is already registered refuses to register again, even on the same window.
    EXPECT_FALSE(second.Register(&window));  // already registered
}

TEST_F(COleDropTargetTest, RegistrationNeedsAWindowAndEndsWithTheTarget)
{
    RecordingTarget unregistered;
    EXPECT_FALSE(unregistered.Register(nullptr));
    CWnd none;
    // A CWnd with no window handle is refused like a null window.
    EXPECT_FALSE(unregistered.Register(&none));
    {
        RecordingTarget scoped;
        ASSERT_TRUE(scoped.Register(&window));
    }
    // The destroyed target left the window free.
    RecordingTarget next;
    // The scoped target's destruction revoked it, so the window takes a new target.
    EXPECT_TRUE(next.Register(&window));
    // Calls after the target let go of its window do nothing.
    next.Revoke();
    DWORD effect = DROPEFFECT_COPY;
    // The revoked target still answers S_OK, but with no effect and without calling any handler.
    EXPECT_EQ(next.GetDropTarget()->DragEnter(data, 0, At(1, 1), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(next.calls.empty());
}

}  // namespace
