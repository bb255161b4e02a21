// The export options dialog.
#include "app/TFormExport.h"

#include "platform/TextConvert.h"
#include "platform_qt/SysColors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tesk {
namespace {

constexpr int kGoodQuality = 80;  // below it the value reads in red

}  // namespace

// Everything is built and placed here once. OnShow then refreshes what can differ between
// showings, first the size text and then the focus. The buttons need no click handlers in this
// constructor, since each carries the ModalResult it stands for.
TFormExport::TFormExport() {
  SetCaption(platform::Utf8ToSjis("エクスポート設定"));
  SetClientSize(216, 125);
  Widget()->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
  CheckBoxAlpha.SetBounds(8, 8, 200, 17);
  CheckBoxAlpha.SetCaption(platform::Utf8ToSjis("透過情報の保存 (PNG/TGA形式)"));
  LabelJpeg.SetBounds(8, 38, 56, 13);
  LabelJpeg.SetCaption(platform::Utf8ToSjis("JPEG品質"));
  TrackBarJpeg.SetBounds(64, 32, 112, 25);
  TrackBarJpeg.SetRange(5, 95);
  TrackBarJpeg.SetFrequency(10);
  TrackBarJpeg.SetPosition(80);
  LabelJpegValue.SetBounds(180, 38, 32, 13);
  // Written by hand to match the position set above, because OnChange is connected only further
  // down. A new starting quality has to be changed in both places.
  LabelJpegValue.SetCaption("80%");
  BitBtnOk.SetBounds(24, 68, 81, 25);
  BitBtnOk.SetCaption("OK");
  BitBtnOk.ModalResult = mrOk;
  BitBtnOk.SetDefault(true);
  BitBtnCancel.SetBounds(112, 68, 81, 25);
  BitBtnCancel.SetCaption(platform::Utf8ToSjis("キャンセル"));
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  StatusBar.SetSimplePanel(true);
  // Centred on the screen, as a dialog of its own.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The area's own origin is added because the available part of a screen need not start at 0.
    // With an area 1920 wide at x 0, a window 216 wide lands at 852.
    SetLeft(area.x() + (area.width() - GetWidth()) / 2);
    SetTop(area.y() + (area.height() - GetHeight()) / 2);
  }
  TrackBarJpeg.OnChange = [this] { TrackBarJpegChange(); };
  OnShow = [this] {
    FormShow();
    FormActivate();
  };
}

void TFormExport::FormShow() { UpdateSizeText(); }

void TFormExport::FormActivate() {
  if (BitBtnOk.GetEnabled() && BitBtnOk.GetVisible()) BitBtnOk.SetFocus();
}

void TFormExport::TrackBarJpegChange() {
  const int position = TrackBarJpeg.GetPosition();
  LabelJpegValue.SetCaption(std::to_string(position) + "%");
  // Set on every change, so moving back up removes the red: 79 is red, 80 is not.
  LabelJpegValue.SetFontColor(position < kGoodQuality ? clRed : GetSysColor(COLOR_WINDOWTEXT));
}

void TFormExport::UpdateSizeText() {
  int width = 0;
  int height = 0;
  // The empty test comes first because calling an empty std::function throws.
  if (!DocumentSize || !DocumentSize(width, height)) return;
  StatusBar.SetSimpleText(std::to_string(width) + " * " + std::to_string(height) + " (32bpp)");
}

}  // namespace tesk
