// TFormPatternPreview: the borderless popup beside the brush window that
// shows a pattern's tone picture enlarged while the pointer rests on the
// pattern list. It has no controls: its timer shows it once the pointer has
// rested over patterns for more than 300 ms and hides it more than 500 ms
// after the pointer left them; the brush window sizes, places and draws it.
// Created once at start-up after the brush window. User-interface thread only.
#pragma once

#include "app/HoverPopupRule.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TTimer.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace tesk {

struct TPatternPopupPlace;

struct TPatternPreviewSeams {
  QWidget* owner = nullptr;  // the main window's widget, or null
  // Where the popup first stands: the brush window's right edge and top.
  int left = 0;
  int top = 0;
  // The pointer lies over a pattern of the brush window's list (the brush
  // window's test, taken at each tick). Empty: never.
  std::function<bool()> overPattern;
};

class TFormPatternPreview : public TForm {
public:
  static constexpr int kTickMs = THoverPopupTimer::kTickMs;
  static constexpr int kInitialSide = 128;

  explicit TFormPatternPreview(TPatternPreviewSeams seams);
  ~TFormPatternPreview() override;

  // The show and hide rule, on the program's clock.
  void TimerTimer();
  // The pointer came onto a pattern. An idle popup runs no timer: this
  // starts the ticks with one taken at once, and the tick that finds
  // nothing left to wait for stops them.
  void PatternHovered();
  // The image and the client resized to the place's size, the window moved there.
  void Place(const TPatternPopupPlace& place);
  void FormPaint();

  TTimer Timer;
  THoverPopupTimer rule;
  CImageView Image;

private:
  void FormCreate();

  TPatternPreviewSeams seams_;
};

}  // namespace tesk
