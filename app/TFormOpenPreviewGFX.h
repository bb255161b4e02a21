// TFormOpenPreviewGFX: the open dialog with a picture of the selected file
// beside the file list: a native document's stored thumbnail, or the image
// itself scaled down, on a checkerboard, with the size in pixels, and a
// check box that turns the preview off and on. Qt's file dialog through the
// platform layer, run modally with the main window as parent (tests answer
// it through the UI services' answer hook). The previews of the shown
// dialog are made on a thread of their own while the progress bar follows
// them, so that the dialog answers at once whatever the file; a picture
// too large to preview says so. User-interface thread only, but
// RenderPreview, which runs on any one thread.
#pragma once

#include "platform/CommonDialogs.h"

#include <string>

class QImage;

namespace tesk {

class CImage32;
class TMainForm;
struct TTaskWatch;

class TFormOpenPreviewGFX {
public:
  TFormOpenPreviewGFX(TMainForm& mainForm, platform::TFileDialogOptions options);

  // True with the chosen files (in the dialog's order) and the filter in
  // force; false when cancelled.
  bool Execute(platform::TFileDialogResult& result);

  // The preview of one file: kPreviewSide square, the picture fitted and
  // centred over a checkerboard with a half-transparent black frame; false
  // (the bare checkerboard) for a file that has none. sizeText: the size
  // label's caption with the file's size in pixels, or the bare caption.
  // watch (may be null) stops and follows the reading of a picture;
  // overBudget (may be null) tells a picture too large to preview, whose
  // size then is in sizeText.
  static constexpr int kPreviewSide = 150;
  bool RenderPreview(const std::string& path, CImage32& preview, std::string& sizeText, TTaskWatch* watch = nullptr,
                     bool* overBudget = nullptr) const;
  // What the picture box says for a picture too large to preview.
  static constexpr const char* kTooLargeText = "大きすぎて\nプレビューできません";
  // The same as a Qt image; null for a file without a preview.
  QImage MakePreview(const std::string& path, std::string& sizeText) const;

private:
  TMainForm& mainForm_;
  platform::TFileDialogOptions options_;
};

}  // namespace tesk
