// The shell's own forms of its seams.
#include "app/ShellSeams.h"

#include "app/DocumentStatus.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <string_view>

namespace tesk {
namespace {

constexpr std::uint8_t kUnsupportedExtension = 6;  // "非対応の拡張子です"
constexpr std::uint8_t kReadFailed = 87;           // "ファイルの読み込みに失敗しました"

constexpr std::string_view kEmptyShortcuts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shortcuts/>\n";

constexpr int kMaxSide = 32760;
constexpr int kDefaultDpi = 600;
constexpr int kAllocationLimitMiB = 1024;  // the decoder refuses anything bigger

// The image files the stand-in reader takes.
bool IsPlainImage(const std::string& ext) {
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// Until the document reader takes over: a plain image file opens as a
// document of one 32-bit layer. The size is checked before anything is
// decoded; false when the file cannot be read.
bool OpenPlainImage(TMainForm& form, const std::string& path, bool addToRecent) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAllocationLimit(kAllocationLimitMiB);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > kMaxSide ||
      size.height() > kMaxSide) {
    return false;
  }
  const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);  // 0xAARRGGBB, as the layers hold
  CImage32 image;
  if (decoded.isNull() || !image.Resize(decoded.width(), decoded.height())) return false;
  for (int y = 0; y < decoded.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(decoded.constScanLine(y));
    std::copy(row, row + decoded.width(), image.GetPtr(0, y));
  }
  TMDIChild* window = form.NewDocumentFromImage(
      image, kDefaultDpi, platform::PathToSjis(GetFileNameOf(path)).value_or(kUntitledName));
  if (window == nullptr) return false;
  form.FinishDocumentOpen(window, path, addToRecent);
  return true;
}

}  // namespace

TShellSeams DefaultShellSeams() {
  TShellSeams seams;
  seams.saveShortcuts = [](TMainForm&, const std::string& path) {
    if (IsFileExists(path)) return true;  // never replace the user's assignments with nothing
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kEmptyShortcuts.data());
    return WriteFileReplacing(path, {bytes, kEmptyShortcuts.size()});
  };
  seams.openDocument = [](TMainForm& form, const std::string& path, bool addToRecent, bool) {
    const std::string ext = GetLowerFileExt(path);
    if (IsPlainImage(ext) && OpenPlainImage(form, path, addToRecent)) return true;
    const bool known = form.MangaSystem.IsOpenableExt(ext);
    namespace mb = platform::msgbox;
    MessageDialog(platform_qt::ToWindowHandle(form.Widget()), GetUiMessage(known ? kReadFailed : kUnsupportedExtension),
                  known ? mb::kIconWarning : mb::kIconInformation, mb::kButtonsOk);
    return false;
  };
  return seams;
}

}  // namespace tesk
