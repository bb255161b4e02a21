// The pattern preview popup: its window, its picture and the timer that
// shows and hides it.
#include "library/TFormPatternPreview.h"

#include "core/MessageBox.h"
#include "library/PatternPane.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

#include <algorithm>

namespace tesk {

TFormPatternPreview::TFormPatternPreview(TPatternPreviewSeams seams) : seams_(std::move(seams)) {
  SetCaption("FormPatternPreview");
  // Above the program's windows without taking the keyboard from them.
  Widget()->setParent(seams_.owner, Qt::Tool | Qt::FramelessWindowHint);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
  OnPaint = [this] { FormPaint(); };
  Timer.SetEnabled(false);
  Timer.SetInterval(kTickMs);
  Timer.OnTimer = [this] { TimerTimer(); };
  FormCreate();
}

TFormPatternPreview::~TFormPatternPreview() = default;

void TFormPatternPreview::FormCreate() {
  SetClientSize(kInitialSide, kInitialSide);
  Image.Resize(kInitialSide, kInitialSide);
  Image.Fill(0xFFFFFFFFu);
  SetLeft(seams_.left);
  SetTop(seams_.top);
  rule = THoverPopupTimer{};
}

void TFormPatternPreview::FormPaint() { Image.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 0, 0); }

void TFormPatternPreview::Place(const TPatternPopupPlace& place) {
  const int width = std::max(place.width, 1);
  const int height = std::max(place.height, 1);
  Image.Resize(width, height);
  SetClientSize(width, height);
  SetLeft(place.left);
  SetTop(place.top);
}

void TFormPatternPreview::PatternHovered() {
  if (Timer.GetEnabled()) return;
  Timer.SetEnabled(true);
  TimerTimer();
}

void TFormPatternPreview::TimerTimer() {
  const bool over = seams_.overPattern && seams_.overPattern();
  const bool visible = GetVisible();
  // Mapped anew, it comes up above the program's other windows.
  const bool show = rule.Step(GetTickMs(), over, visible);
  if (show && !visible) Show();
  if (!show && visible) Hide();
  // Hidden with the pointer away: nothing can change until it comes back.
  if (!over && !GetVisible()) Timer.SetEnabled(false);
}

}  // namespace tesk
