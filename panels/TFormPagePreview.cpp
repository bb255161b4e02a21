// The page preview popup: its window, its picture and its timer.
#include "panels/TFormPagePreview.h"

#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

#include <algorithm>

namespace tesk {

TFormPagePreview::TFormPagePreview(TPagePreviewSeams seams) : seams_(std::move(seams)) {
  SetCaption("FormPagePreview");
  Widget()->setParent(seams_.owner, Qt::Tool | Qt::FramelessWindowHint);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
  Widget()->setFocusPolicy(Qt::NoFocus);
  // A popup left up when the last window closes does not keep the program.
  Widget()->setAttribute(Qt::WA_QuitOnClose, false);
  OnPaint = [this] { FormPaint(); };
  Timer.SetEnabled(false);
  Timer.SetInterval(THoverPopupTimer::kTickMs);
  Timer.OnTimer = [this] { TimerTimer(); };
  SetClientSize(kInitialSide, kInitialSide);
  previewImage.Resize(kInitialSide, kInitialSide);
  previewImage.Fill(0xFFFFFFFFu);
  SetLeft(seams_.left);
  SetTop(seams_.top);
}

TFormPagePreview::~TFormPagePreview() = default;

void TFormPagePreview::FormPaint() { previewImage.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 0, 0); }

void TFormPagePreview::ShowPage(const CImage32& thumbnail, int left, int top) {
  const int w = std::max(1, thumbnail.GetWidth()), h = std::max(1, thumbnail.GetHeight());
  previewImage.Resize(w, h);
  SetClientSize(w, h);
  SetLeft(left);
  SetTop(top);
  // Kept drawn while hidden too, so that the first showing has the picture.
  previewImage.Fill(0xFFFFFFFFu);
  previewImage.BltCopy(0, 0, thumbnail);
  if (GetVisible()) FormPaint();
  if (!Timer.GetEnabled()) {
    Timer.SetEnabled(true);
    TimerTimer();
  }
}

void TFormPagePreview::TimerTimer() {
  const bool resting = seams_.resting && seams_.resting();
  const bool visible = GetVisible();
  const bool show = rule.Step(GetTickMs(), resting, visible);
  if (show && !visible) Show();
  if (!show && visible) Hide();
  // Hidden with nothing resting: no tick can change anything until a move.
  if (!resting && !GetVisible()) Timer.SetEnabled(false);
}

}  // namespace tesk
