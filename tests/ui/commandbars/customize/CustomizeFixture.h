// Runs a customize sheet modally while a timer in its loop plays scripted steps (real input and
// checks), and answers message boxes through a CBT hook.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../CommandBarsFixture.h"
#include "CXTPCustomizeSheet.h"

// One step: TRUE when done, FALSE to be called again at the next tick.
using SheetStep = std::function<bool()>;

class CustomizeFixture : public CommandBarsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the sheet; once it shows it is moved beside the frame, then the steps run in order, one
    // tick apart, and the sheet is closed. Steps that never finish fail the test after 30 s.
    INT_PTR RunSheet(CXTPCustomizeSheet& sheet, std::vector<SheetStep> steps);

    // Steps of real input. Each sends its input once and is done when the thread has taken the
    // input's last message: what the input did, or was kept from doing, shows from the next step
    // on, however late a loaded machine delivers it. Points are taken as the step runs.
    // Mouse events at the point; done once a message of the kind given is taken.
    static SheetStep MouseStep(std::function<CPoint()> where, std::vector<DWORD> buttons, UINT nTaken);
    static SheetStep ClickStep(std::function<CPoint()> where);
    // The keys pressed in order and released in reverse; done once the first one's release is
    // taken. Keys go to the window in front: they are sent once the target has the keyboard focus
    // (with no target: once a window of the test is in front).
    static SheetStep KeyStep(std::vector<WORD> keys, std::function<HWND()> target = nullptr);

    // Message boxes shown from now on are answered with the button (IDOK, IDYES ...), in order;
    // their texts are kept, added to those of earlier boxes.
    void AnswerMessageBoxes(std::vector<int> answers);
    // A step that waits until a message box has come and every one has closed: what the command
    // that asked does after the answer is done then.
    static SheetStep MessageBoxesAnswered();

public:
    static std::vector<CString>& MessageBoxTexts();
};
