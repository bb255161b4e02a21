// The open dialog's preview panel.
#include "app/TFormOpenPreviewGFX.h"

#include "app/CMangaSystem.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "image/CImage32.h"
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/CQtUiServices.h"
#include "platform_qt/WindowHandle.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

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

QImage TFormOpenPreviewGFX::MakePreview(const std::string& path, std::string& sizeText) const {
  sizeText = kSizeCaption;
  const std::string ext = GetLowerFileExt(path);
  TDocumentReaders& readers = mainForm_.Readers();
  CImage32 image;
  int width = 0;
  int height = 0;
  bool ok = false;
  try {
    if (ext == ".vkp") {
      ok = readers.LoadPackedDocumentThumbnail && readers.LoadPackedDocumentThumbnail(image, path, width, height);
    } else if (ext == ".vkl" || ext == ".vklbin") {
      // A block file previews the description it belongs to.
      const std::string description = ext == ".vkl" ? path : ReplaceFileExt(path, ".vkl");
      ok = readers.LoadDocumentXmlThumbnail && readers.LoadDocumentXmlThumbnail(image, description, width, height);
    } else if (readers.ReadPreviewImage) {
      ok = readers.ReadPreviewImage(image, path, ext, kPreviewSide, width, height);
    }
  } catch (...) {
    ok = false;  // a file that cannot be previewed is only not previewed
  }
  if (!ok || image.GetWidth() < 1 || image.GetHeight() < 1) return QImage();
  sizeText = kSizeCaption + std::to_string(width) + " * " + std::to_string(height) + " pixel";
  return AsQImage(image).scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
  auto* picture = new QLabel;
  picture->setObjectName("OpenPreviewImage");
  picture->setFixedSize(kPreviewSide, kPreviewSide);
  picture->setAlignment(Qt::AlignCenter);
  auto* size = new QLabel;
  size->setObjectName("OpenPreviewSize");
  size->setText(QString::fromUtf8(kSizeCaption));
  size->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  layout->addWidget(size);
  layout->addStretch();
  dialog->AddSideWidget(panel);
  QObject::connect(dialog, &QFileDialog::currentChanged, panel, [this, picture, size](const QString& file) {
    std::string text;
    const QImage preview = MakePreview(QFile::encodeName(file).toStdString(), text);
    picture->setPixmap(preview.isNull() ? QPixmap() : QPixmap::fromImage(preview));
    size->setText(QString::fromStdString(text));
  });
  const bool chosen = platform_qt::ExecModalDialog(*dialog) == QDialog::Accepted;
  if (chosen) result = dialog->Result();
  delete dialog;
  return chosen && !result.files.empty();
}

}  // namespace tesk
