#include "app/DialogLayout.h"

#include "platform/TextConvert.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tesk {

void MakeDialog(TForm& form, const char* caption, int width, int height) {
  form.SetCaption(platform::Utf8ToSjis(caption));
  form.SetClientSize(width, height);
  form.Widget()->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.SetLeft(area.x() + (area.width() - form.GetWidth()) / 2);
    form.SetTop(area.y() + (area.height() - form.GetHeight()) / 2);
  }
}

void MakeButtons(TButton& ok, TButton& cancel, int left, int top) {
  ok.SetBounds(left, top, 81, 25);
  ok.SetCaption("OK");
  ok.ModalResult = mrOk;
  ok.SetDefault(true);
  cancel.SetBounds(left + 88, top, 81, 25);
  cancel.SetCaption(platform::Utf8ToSjis("キャンセル"));
  cancel.ModalResult = mrCancel;
}

void FocusAll(TEdit& edit) {
  edit.SetFocus();
  edit.SelectAll();
}

TModalResult ShowModalFrom(TForm& dialog, TForm& owner) {
  const TModalResult result = dialog.ShowModal();
  owner.Widget()->activateWindow();
  return result;
}

}  // namespace tesk
