// What the program's small fixed dialogs share: the frame, the OK/Cancel
// pair and the edit that takes the focus with its text selected.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"

namespace tesk {

// A fixed-size dialog frame (caption in UTF-8, client size) centred on the
// primary screen.
void MakeDialog(TForm& form, const char* caption, int width, int height);
// "OK" (default, mrOk) at (left, top) and "キャンセル" (mrCancel) beside it.
void MakeButtons(TButton& ok, TButton& cancel, int left, int top);
// The edit focused with all its text selected, so typing replaces it.
void FocusAll(TEdit& edit);
// Shows the dialog modally, then gives the keyboard back to the window the
// command came from: without that no window may take the activation back
// (no window manager does it), and the main window would see no active
// document until the user clicks one.
TModalResult ShowModalFrom(TForm& dialog, TForm& owner);

}  // namespace tesk
