// A question with Yes, Yes to all, No and Cancel, as the shell's copy asks it of a file it would
// replace.
#pragma once

// Labels of the four buttons, in the interface language: the system's own Yes, No and Cancel
// come in the system's, which would sit beside a "Yes to all" of another language.
struct YesToAllLabels {
    const char* yes;
    const char* yesToAll;
    const char* no;
    const char* cancel;
};

// The application's message box (its owner, its caption, its lines) with Yes, No and Cancel, and
// the button IDC_INSERT_YES_TO_ALL put between Yes and No, each with its label. IDYES,
// IDC_INSERT_YES_TO_ALL, IDNO or IDCANCEL (also for any other end of the box).
int YesToAllMessageBox(const char* text, const YesToAllLabels& labels);
