// TFormPagePreview: the borderless popup beside the layer window that shows
// the page under the pointer at its document thumbnail's size while the
// pointer rests on the project tab's page list. Its timer shows and hides
// it; the layer window's pointer moves size, place and draw it. Above the
// program's windows, never taking the focus. User-interface thread only.
#pragma once

#include "app/HoverPopupRule.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TTimer.h"

#include <functional>

class QWidget;

namespace tesk {

class CImage32;

struct TPagePreviewSeams {
  QWidget* owner = nullptr;  // the layer window's widget, which it stays above
  int left = 0;              // where it first stands: the layer window's right edge
  int top = 0;
  // Whether a tick sees a rest on a page with a document (the layer
  // window's test). Empty: never.
  std::function<bool()> resting;
};

class TFormPagePreview : public TForm {
public:
  static constexpr int kInitialSide = 128;

  explicit TFormPagePreview(TPagePreviewSeams seams);
  ~TFormPagePreview() override;

  void TimerTimer();
  // The pointer moved over a page: the image and the client take the
  // thumbnail's size and picture at (left, top); a shown popup draws it at
  // once. An idle
  // popup runs no timer: this starts the ticks.
  void ShowPage(const CImage32& thumbnail, int left, int top);
  void FormPaint();

  TTimer Timer;
  THoverPopupTimer rule;
  CImageView previewImage;

private:
  TPagePreviewSeams seams_;
};

}  // namespace tesk
