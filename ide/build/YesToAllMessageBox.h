// A question with Yes, Yes to all, No and Cancel, as the shell's copy asks it of a file it would
// replace.
#pragma once

// The application's message box (its owner, its caption, its lines) with Yes, No and Cancel, and
// the button IDC_INSERT_YES_TO_ALL labelled yesToAll put between Yes and No. IDYES,
// IDC_INSERT_YES_TO_ALL, IDNO or IDCANCEL (also for any other end of the box).
int YesToAllMessageBox(const char* text, const char* yesToAll);
