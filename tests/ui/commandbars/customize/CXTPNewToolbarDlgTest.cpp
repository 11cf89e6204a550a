// The toolbar-name dialog: the proposed "Custom N", the name checks, the ids of new toolbars and
// their limit, and the rename caption.
#include "CXTPNewToolbarDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CXTPToolBar.h"
#include "CustomizeFixture.h"
#include "InputSteps.h"

namespace {

// Command bars without a frame holding windowless bars of the titles and ids given.
class NamedBars {
public:
    // Each pair becomes one bar, appended in the order given; the command bars object is created
    // here and released by the destructor.
    NamedBars(std::vector<std::pair<const char*, UINT>> bars)
    {
        m_pBars = new TestCommandBars;
        for (const auto& [title, id] : bars)
            Add(title, id);
    }
    ~NamedBars() { m_pBars->InternalRelease(); }
    // A caller may pass its own bar, such as a toolbar, instead of the plain one made here; the
    // bar is returned so the caller can keep a typed pointer to it.
    CXTPCommandBar* Add(const char* title, UINT id, CXTPCommandBar* pBar = nullptr)
    {
        if (!pBar)
            pBar = new CXTPCommandBar;
        pBar->SetTitle(title);
        pBar->SetBarID(id);
        m_pBars->Append(pBar);
        return pBar;
    }
    TestCommandBars* operator->() const { return m_pBars; }
    TestCommandBars* Get() const { return m_pBars; }

private:
    TestCommandBars* m_pBars;
};

struct DialogRun {
    INT_PTR nResult = 0;
    std::string strProposed;  // the edit's text when the dialog opened
    std::string strCaption;
    std::vector<std::string> messages;
};

class NewToolbarDlg : public CustomizeFixture {
protected:
    // Runs the dialog: types each name in turn and presses OK; Cancel when the names are used up;
    // message boxes are answered with OK.
    DialogRun RunDialog(CXTPNewToolbarDlg& dlg, std::vector<std::string> names)
    {
        DialogRun run;
        MessageBoxTexts().clear();
        // One OK is queued per name, because each refused name raises one message box that must be
        // dismissed before the next name can be typed.
        AnswerMessageBoxes(std::vector<int>(names.size(), IDOK));
        // The dialog once it shows and is active again after a message box; null before.
        auto dialog = [&dlg]() -> HWND {
            const HWND hDlg = dlg.GetSafeHwnd();
            return hDlg && ::IsWindowVisible(hDlg) && ::GetActiveWindow() == hDlg ? hDlg : nullptr;
        };
        std::vector<InputSteps::Step> steps;
        // This first step reads the proposed name and the caption before any name is typed, so
        // they show what the dialog set up itself.
        steps.push_back([&run, dialog] {
            const HWND hDlg = dialog();
            if (!hDlg)
                return false;
            char text[256] = {};
            ::GetDlgItemTextA(hDlg, 9329, text, sizeof(text));
            run.strProposed = text;
            ::GetWindowTextA(hDlg, text, sizeof(text));
            run.strCaption = text;
            return true;
        });
        for (const std::string& name : names) {
            steps.push_back([name, dialog] {
                const HWND hDlg = dialog();
                if (!hDlg)
                    return false;
                ::SetDlgItemTextA(hDlg, 9329, name.c_str());
                ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
                return true;
            });
        }
        // Posts Cancel only if the dialog is still open, which happens when no names were given or
        // every one was refused.
        steps.push_back([dialog] {
            if (const HWND hDlg = dialog())
                ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            return dialog() != nullptr;
        });
        InputSteps input(std::move(steps), 80);
        // The steps drive the dialog while this call blocks; the message box texts are copied only
        // after it returns.
        run.nResult = dlg.DoModal();
        for (const CString& strText : MessageBoxTexts())
            run.messages.push_back(static_cast<const char*>(strText));
        return run;
    }
};

TEST_F(NewToolbarDlg, ANewToolbarIsProposedAsTheFirstFreeCustomName)
{
    struct {
        std::vector<std::pair<const char*, UINT>> bars;
        const char* proposed;
    } cases[] = {
        {{}, "Custom 1"},
        {{{"Custom 1", 100}, {"Custom 2", 101}}, "Custom 3"},
        // The scan starts again after each step up.
        {{{"Custom 2", 100}, {"Custom 1", 101}}, "Custom 3"},
        {{{"Custom 2", 100}, {"custom 1", 101}}, "Custom 1"},
    };
    for (const auto& c : cases) {
        // A new set of bars and a new dialog per case, so the cases share no state.
        NamedBars bars(c.bars);
        CXTPNewToolbarDlg dlg(bars.Get());
        DialogRun run = RunDialog(dlg, {});
        EXPECT_EQ(IDCANCEL, run.nResult);
        EXPECT_EQ(c.proposed, run.strProposed);
        EXPECT_EQ("New Toolbar", run.strCaption);
    }
}

TEST_F(NewToolbarDlg, AnEmptyNameOrAnotherBarsTitleKeepsTheDialogOpen)
{
    NamedBars bars({{"Standard", 59392}, {"Custom 1", 59393}});
    CXTPNewToolbarDlg dlg(bars.Get());
    // "" fails as blank, "Custom 1" and "Standard" fail as titles in use, and "standard" passes
    // because the title check is case-sensitive.
    DialogRun run = RunDialog(dlg, {"", "Custom 1", "Standard", "standard"});
    EXPECT_EQ(IDOK, run.nResult) << "a name differing in case only is another name";
    EXPECT_EQ((std::vector<std::string>{"The toolbar name cannot be blank. Type a name.",
                                        "A toolbar named 'Custom 1' already exists. Type another name.",
                                        "A toolbar named 'Standard' already exists. Type another name."}),
              run.messages);
    EXPECT_STREQ("standard", dlg.m_strToolBar);
    // 59392 and 59393 are taken, so the new bar gets 59394.
    EXPECT_EQ(59394u, dlg.m_nNewID);
}

TEST_F(NewToolbarDlg, NewIdsSkipEveryIdInUseAndThe256thToolbarIsRefused)
{
    // The ids are given out of order with a gap at 59394; the new id is that gap, not one above
    // the highest id in use.
    NamedBars bars({{"B", 59393}, {"A", 59392}, {"C", 59395}});
    CXTPNewToolbarDlg dlg(bars.Get());
    ASSERT_EQ(IDOK, RunDialog(dlg, {"D"}).nResult);
    EXPECT_EQ(59394u, dlg.m_nNewID);

    NamedBars full({});
    // This makes 255 bars, ids 59392 to 59646, so the next toolbar would be the 256th.
    for (UINT id = 59392; id < 59647; id++)
        full.Add(("Bar " + std::to_string(id)).c_str(), id);
    CXTPNewToolbarDlg dlgFull(full.Get());
    // The second name is never typed: one refusal ends the dialog, and only one message box is
    // recorded.
    DialogRun run = RunDialog(dlgFull, {"One more", "and again"});
    EXPECT_EQ(IDCANCEL, run.nResult);
    EXPECT_EQ(std::vector<std::string>{"Sorry you have reached your limit."}, run.messages)
        << "the limit ends the dialog at once";
}

TEST_F(NewToolbarDlg, RenamingShowsTheBarsTitleAndMayKeepIt)
{
    NamedBars bars({{"Standard", 59392}});
    auto* pToolBar = static_cast<CXTPToolBar*>(bars.Add("Mine", 59393, new CXTPToolBar));
    // Passing an existing toolbar turns the dialog into a rename of that bar.
    CXTPNewToolbarDlg dlg(bars.Get(), pToolBar);
    // "Standard" is refused; "Mine" is accepted because it is this bar's own title.
    DialogRun run = RunDialog(dlg, {"Standard", "Mine"});
    EXPECT_EQ(IDOK, run.nResult);
    EXPECT_EQ("Mine", run.strProposed);
    EXPECT_EQ("Rename Toolbar", run.strCaption);
    EXPECT_EQ(1u, run.messages.size()) << "only another bar's title is refused";
    EXPECT_EQ(0u, dlg.m_nNewID) << "a renamed bar keeps its id";
}

}  // namespace
