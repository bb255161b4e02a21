// The open dialog's preview panel.
#include "app/TFormOpenPreviewGFX.h"

#include "app/CMangaSystem.h"
#include "app/OpenPreviewThread.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "image/CImage32.h"
#include "image/ImageStretch.h"
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/CQtUiServices.h"
#include "platform_qt/WindowHandle.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace tesk {
namespace {

// The image's own rows seen as a Qt image, without a copy: 0xAARRGGBB words,
// as the images hold them. Valid while image is.
// The size label's caption; the selected file's size in pixels follows it.
constexpr const char* kSizeCaption = "画像サイズ : ";

QImage AsQImage(const CImage32& image) {
  return QImage(reinterpret_cast<const uchar*>(image.Pixels().data()), image.GetWidth(), image.GetHeight(),
                static_cast<qsizetype>(image.GetWidth()) * 4, QImage::Format_ARGB32);
}

}  // namespace

TFormOpenPreviewGFX::TFormOpenPreviewGFX(TMainForm& mainForm, platform::TFileDialogOptions options)
    : mainForm_(mainForm), options_(std::move(options)) {}

bool TFormOpenPreviewGFX::RenderPreview(const std::string& path, CImage32& preview, std::string& sizeText,
                                        TTaskWatch* watch, bool* overBudget) const {
  sizeText = kSizeCaption;
  if (overBudget != nullptr) *overBudget = false;
  preview.Resize(kPreviewSide, kPreviewSide);
  preview.FillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, 8);
  const std::string ext = GetLowerFileExt(path);
  TDocumentReaders& readers = mainForm_.Readers();
  CImage32 image;
  int width = 0;
  int height = 0;
  bool ok = false;
  bool tooLarge = false;
  try {
    if (ext == ".vkp") {
      ok = readers.LoadPackedDocumentThumbnail && readers.LoadPackedDocumentThumbnail(image, path, width, height);
    } else if (ext == ".vkl" || ext == ".vklbin") {
      // A block file previews the description it belongs to.
      const std::string description = ext == ".vkl" ? path : ReplaceFileExt(path, ".vkl");
      ok = readers.LoadDocumentXmlThumbnail && readers.LoadDocumentXmlThumbnail(image, description, width, height);
    } else if (ext == ".kw2") {
      ok = readers.DecodeKw2Preview && readers.DecodeKw2Preview(image, path, width, height);
    } else if (ext == ".psd") {
      ok = readers.ReadPsdThumbnail && readers.ReadPsdThumbnail(image, path, width, height);
    }
    // A file without a stored preview (a PSD without thumbnail) is read as a
    // picture, which the document kinds are not.
    if (!ok && readers.ReadPreviewImage) {
      // Decoded reduced within its budget: a header may claim any size.
      ok = readers.ReadPreviewImage(image, path, ext, kPreviewSide, width, height, tooLarge, watch);
    }
  } catch (...) {
    ok = tooLarge = false;  // a file that cannot be previewed is only not previewed
  }
  const auto sized = [&] { return kSizeCaption + std::to_string(width) + " * " + std::to_string(height) + " pixel"; };
  if (!ok && tooLarge) {
    if (overBudget != nullptr) *overBudget = true;
    sizeText = sized();
  }
  if (!ok || image.GetWidth() < 1 || image.GetHeight() < 1) return false;
  int w = kPreviewSide;
  int h = kPreviewSide;
  if (image.GetWidth() >= image.GetHeight()) {
    h = std::max(1, static_cast<int>(static_cast<std::int64_t>(image.GetHeight()) * kPreviewSide / image.GetWidth()));
  } else {
    w = std::max(1, static_cast<int>(static_cast<std::int64_t>(image.GetWidth()) * kPreviewSide / image.GetHeight()));
  }
  CImage32 scaled;
  if (!scaled.Resize(w, h)) return false;
  scaled.Stretch(image, kStretchAreaAverage, nullptr);
  const int x = kPreviewSide / 2 - w / 2;
  const int y = kPreviewSide / 2 - h / 2;
  TBltInfo32 blend;
  blend.op = kBltOpPaint;
  preview.BltImage(blend, x, y, scaled);
  CImage32::DrawRect(preview, x, y, w, h, TPaintColor{0xFF000000u, 128});
  sizeText = sized();
  return true;
}

QImage TFormOpenPreviewGFX::MakePreview(const std::string& path, std::string& sizeText) const {
  CImage32 preview;
  if (!RenderPreview(path, preview, sizeText)) return QImage();
  return AsQImage(preview).copy();
}

bool TFormOpenPreviewGFX::Execute(platform::TFileDialogResult& result) {
  // Services other than Qt's (a test's recording ones) answer the dialog
  // themselves; the preview is only for a dialog that is shown.
  if (dynamic_cast<platform_qt::CQtUiServices*>(&platform::UiServices()) == nullptr) {
    return platform::ShowFileDialog(platform_qt::ToWindowHandle(mainForm_.Widget()), options_, result);
  }
  auto* dialog = new platform_qt::CQtFileDialog(mainForm_.Widget(), options_);
  auto* panel = new QWidget;
  panel->setObjectName("OpenPreview");
  auto* layout = new QVBoxLayout(panel);
  auto* check = new QCheckBox(QString::fromUtf8("プレビュー表示(&P)"));
  check->setObjectName("refCheckBox");
  check->setChecked(true);
  auto* picture = new QLabel;
  picture->setObjectName("OpenPreviewImage");
  picture->setFixedSize(kPreviewSide + 2, kPreviewSide + 2);
  picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture->setAlignment(Qt::AlignCenter);
  auto* size = new QLabel;
  size->setObjectName("OpenPreviewSize");
  size->setText(QString::fromUtf8(kSizeCaption));
  auto* progress = new QProgressBar;
  progress->setRange(0, 100);
  progress->setTextVisible(false);
  layout->addWidget(check);
  layout->addWidget(picture);
  layout->addWidget(size);
  layout->addWidget(progress);
  layout->addStretch();
  dialog->AddSideWidget(panel);
  // The panel stays blank until a first preview was made; after that it
  // shows the last preview or the bare checkerboard.
  auto valid = std::make_shared<bool>(false);
  auto request = std::make_shared<int>(0);  // the request whose preview is awaited, 0 for none
  const auto showNone = [picture, size, valid](const std::string& text, bool tooLarge) {
    size->setText(QString::fromStdString(text));
    if (tooLarge) {
      picture->setText(QString::fromUtf8(kTooLargeText));
      return;
    }
    CImage32 checker;
    checker.Resize(kPreviewSide, kPreviewSide);
    checker.FillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, 8);
    picture->setPixmap(*valid ? QPixmap::fromImage(AsQImage(checker).copy()) : QPixmap());
  };
  auto* timer = new QTimer(panel);
  timer->setInterval(50);
  auto previews = std::make_unique<COpenPreviewThread>(
      *panel,
      [this](const std::string& path, TTaskWatch& watch, COpenPreviewThread::TResult& result) {
        result.shown = RenderPreview(path, result.image, result.sizeText, &watch, &result.overBudget);
      },
      [request, valid, picture, size, progress, timer, showNone](COpenPreviewThread::TResult& result) {
        if (result.request != *request) return;
        *request = 0;
        timer->stop();
        if (!result.shown) {
          progress->setValue(0);
          showNone(result.sizeText, result.overBudget);
          return;
        }
        *valid = true;
        progress->setValue(100);
        size->setText(QString::fromStdString(result.sizeText));
        picture->setPixmap(QPixmap::fromImage(AsQImage(result.image).copy()));
      });
  QObject::connect(timer, &QTimer::timeout, panel, [&previews, progress] { progress->setValue(previews->Percent()); });
  auto current = std::make_shared<QString>();
  const auto show = [check, progress, current, request, timer, showNone, &previews] {
    progress->setValue(0);
    const QFileInfo info(*current);
    // Until the new preview comes, the checkerboard: never the last file's picture.
    showNone(kSizeCaption, false);
    if (check->isChecked() && info.isFile()) {
      *request = previews->Request(QFile::encodeName(*current).toStdString());
      timer->start();
    } else {
      previews->Cancel();
      *request = 0;
      timer->stop();
    }
  };
  QObject::connect(dialog, &QFileDialog::currentChanged, panel, [current, show](const QString& file) {
    *current = file;
    show();
  });
  QObject::connect(check, &QCheckBox::toggled, panel, [show](bool) { show(); });
  const bool chosen = platform_qt::ExecModalDialog(*dialog) == QDialog::Accepted;
  if (chosen) result = dialog->Result();
  previews.reset();  // the thread ends before the panel it answers to goes
  delete dialog;
  return chosen && !result.files.empty();
}

}  // namespace tesk
