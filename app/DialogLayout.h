// What the program's small fixed dialogs share: the frame, the OK/Cancel
// pair and the edit that takes the focus with its text selected.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"

#include <initializer_list>
#include <string>

namespace tesk {

class TUpDown;

// A fixed-size dialog frame (caption in UTF-8, client size) centred on the
// primary screen, without border icons.
void MakeDialog(TForm& form, const char* caption, int width, int height);
// A dialog's border: a title bar with the close box or with no button at all,
// never the minimise and maximise buttons of an ordinary window.
void SetDialogBorder(TForm& form, bool closeBox);
// The form, at its present size, centred on the primary screen.
void CenterOnScreen(TForm& form);
// "OK" (default, mrOk) at (left, top) and "キャンセル" (mrCancel, Escape) beside it.
void MakeButtons(TButton& ok, TButton& cancel, int left, int top);
// One control's bounds and, when given, its caption (UTF-8).
struct TControlPlace {
  TControl* control;
  int x, y, w, h;
  const char* caption = nullptr;
};
// A dialog's layout table: each control placed and captioned.
void PlaceControls(std::initializer_list<TControlPlace> places);
// Arrows stepping the edit's number in min .. max, starting at position.
void AttachUpDown(TUpDown& arrows, TEdit& edit, int min, int max, int position);
// The edit focused with all its text selected, so typing replaces it.
void FocusAll(TEdit& edit);
// A warning on the dialog, with an OK button.
void Warn(TForm& form, const std::string& message);
// Shows the dialog modally over the window the command came from, which has
// the keyboard back afterwards even when another window was active.
TModalResult ShowModalFrom(TForm& dialog, TForm& owner);

}  // namespace tesk
