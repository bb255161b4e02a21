/*
 * Sets up the frame and the common controls of fixed-size dialogs. MakeDialog prepares the form
 * itself through SetDialogBorder and CenterOnScreen; the other helpers configure controls that the
 * caller owns. Captions arrive in UTF-8 and are converted to Shift-JIS on the way, whereas Warn
 * passes its message on unconverted.
 */
#include "app/DialogLayout.h"

#include "core/MessageBox.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/TUpDown.h"
#include "platform_qt/WindowHandle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tesk {

void MakeDialog(TForm& form, const char* caption, int width, int height) {
  form.SetCaption(platform::Utf8ToSjis(caption));
  form.SetClientSize(width, height);
  SetDialogBorder(form, false);
  // Comes last because centring reads the form's width and height.
  CenterOnScreen(form);
}

void SetDialogBorder(TForm& form, bool closeBox) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeBox) flags |= Qt::WindowCloseButtonHint;
  // Qt hides a widget when its window flags change, so call this before the form is shown.
  form.Widget()->setWindowFlags(flags);
}

void CenterOnScreen(TForm& form) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On an available area 1920 wide starting at 0, a form 400 wide gets left 760.
    form.SetLeft(area.x() + (area.width() - form.GetWidth()) / 2);
    form.SetTop(area.y() + (area.height() - form.GetHeight()) / 2);
  }
}

void MakeButtons(TButton& ok, TButton& cancel, int left, int top) {
  ok.SetBounds(left, top, 81, 25);
  ok.SetCaption("OK");
  ok.ModalResult = mrOk;
  ok.SetDefault(true);
  // 88 is the width of OK, 81, plus a gap of 7.
  cancel.SetBounds(left + 88, top, 81, 25);
  cancel.SetCaption(platform::Utf8ToSjis("キャンセル"));
  cancel.ModalResult = mrCancel;
  cancel.SetCancel(true);
}

void PlaceControls(std::initializer_list<TControlPlace> places) {
  for (const TControlPlace& p : places) {
    p.control->SetBounds(p.x, p.y, p.w, p.h);
    // A null caption leaves the control's present text alone.
    if (p.caption != nullptr) p.control->SetCaption(platform::Utf8ToSjis(p.caption));
  }
}

void AttachUpDown(TUpDown& arrows, TEdit& edit, int min, int max, int position) {
  arrows.SetAssociate(&edit);
  arrows.SetMin(min);
  arrows.SetMax(max);
  arrows.SetPosition(position);
}

void FocusAll(TEdit& edit) {
  edit.SetFocus();
  edit.SelectAll();
}

void Warn(TForm& form, const std::string& message) {
  MessageDialog(platform_qt::ToWindowHandle(form.Widget()), message, platform::msgbox::kIconWarning,
                platform::msgbox::kButtonsOk);
}

TModalResult ShowModalFrom(TForm& dialog, TForm& owner) { return dialog.ShowModal(&owner); }

}  // namespace tesk
