// The about box.
#include "app/TAboutBox.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/LibraryVersions.h"
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "image/CImage32.h"
#include "platform/TextConvert.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace tesk {
namespace {

// The picture file as opaque pixels; false when it is missing or unreadable.
bool LoadPicture(const std::string& path, CImage32& picture) {
  if (!IsFileExists(path)) return false;
  // A file that cannot be decoded gives a null image, which stays null through the conversion and
  // is caught by the next test. Format_RGB32 holds one 32-bit word a pixel, so a scan line can be
  // read as 32-bit values.
  const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || !picture.Resize(image.width(), image.height())) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) picture.SetPixel(x, y, row[x] | 0xFF000000u);
  }
  return true;
}

}  // namespace

std::string AboutLibrariesText() {
  std::string text = "以下のライブラリを使用させて頂いています\r\n\r\n";
  for (const TLibraryInfo& library : GetLibraryVersions()) text += FormatLibraryLine(library) + "\r\n";
  return Sjis(text);
}

// FormCreate must come last: it replaces the client width and the two label tops set here, and it
// draws into Image, which needs its bounds first.
TAboutBox::TAboutBox(const std::string& programFolder) {
  SetCaption(Sjis("バージョン情報"));
  SetClientSize(367, 305);
  SetDialogBorder(*this, true);
  Image.SetBounds(0, -2, 320, 140);
  Image.AutoSize = true;
  Label1.SetBounds(8, 96, 120, 16);
  Label1.SetCaption(Sjis("バージョン 1.0.18"));
  QFont bold = Label1.Widget()->font();
  bold.setBold(true);
  Label1.Widget()->setFont(bold);
  Label2.SetBounds(8, 114, 300, 16);
  Memo.SetBounds(0, 140, 320, 109);
  Memo.SetReadOnly(true);
  Memo.SetText(AboutLibrariesText());
  BitBtn.SetBounds(216, 255, 89, 25);
  BitBtn.SetCaption("OK");
  BitBtn.ModalResult = mrOk;
  BitBtn.SetDefault(true);
  FormCreate(programFolder);
}

void TAboutBox::FormCreate(const std::string& programFolder) {
  // The width is read before the picture is loaded, so a picture of another size does not change
  // the dialog's width.
  SetClientWidth(Image.GetWidth());
  // The filled area is what stays on show when about.bmp cannot be loaded.
  Image.Canvas().FillRect({0, 0, Image.GetWidth(), Image.GetHeight()});
  Label2.SetCaption(Sjis("Linux 版 (Qt " + std::string(qVersion()) + ")"));
  CImage32 picture;
  if (LoadPicture(AddTrailingBackslash(programFolder) + "about.bmp", picture)) Image.SetPicture(picture);
  // Both labels move below the memo, which ends at 140 + 109 = 249.
  Label1.SetTop(254);
  Label2.SetTop(270);
  // Centred on the screen, as a dialog of its own.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The available area may start away from 0, 0 beside a desktop panel, so its origin is added
    // to the centring offset.
    const QRect area = screen->availableGeometry();
    SetLeft(area.x() + (area.width() - GetWidth()) / 2);
    SetTop(area.y() + (area.height() - GetHeight()) / 2);
  }
}

}  // namespace tesk
