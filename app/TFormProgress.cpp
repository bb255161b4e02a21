// The progress window: its form, the timing of its appearance and its texts.
#include "app/TFormProgress.h"

#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tesk {
namespace {

// Reports the progress of a long operation and carries the user's wish to stop back to it.
// BeginProgress sets the cursor, the clock and the cancel flag; each UpdateProgress then moves the
// bar, builds the text for the record's kind and pumps messages; EndProgress hides the window and
// gives the cursor back. A press of the cancel button is noticed only while messages are pumped,
// so it takes effect at a later UpdateProgress call, which answers false.
constexpr std::uint8_t kMessageRemaining = 233;  // "残り %0 秒"
constexpr std::uint8_t kMessageElapsed = 234;    // "%0 秒経過"
constexpr std::uint32_t kShowDelayMs = 1000;

std::string Fixed2(double value) {
  char buffer[64];
  // to_chars adds no terminating zero, so the end pointer it returns sets the string's length. A
  // value of 12.5 gives "12.50".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

std::string Message(std::uint8_t id, std::int64_t argument) {
  // The argument must be stored first, as it fills the %0 of the message fetched next.
  SetUiMessageArg(0, std::to_string(argument));
  return GetUiMessage(id);
}

}  // namespace

TFormProgress::TFormProgress() {
  SetCaption(platform::Utf8ToSjis("処理中です..."));
  QWidget* window = Widget();
  // A dialog frame without its buttons, above the other windows.
  window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint);
  SetClientSize(319, 56);
  ProgressBar.SetBounds(8, 8, 224, 17);
  ProgressBar.SetSmooth(true);
  ProgressBar.SetStep(1);
  ProgressBar.SetMin(0);
  ProgressBar.SetMax(100);
  BitBtnCancel.SetBounds(240, 4, 73, 25);
  BitBtnCancel.SetCaption(platform::Utf8ToSjis("中断"));
  BitBtnCancel.OnClick = [this] { BitBtnCancelClick(); };
  StatusBar.SetSimplePanel(true);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - window->rect().center());
  }
}

void TFormProgress::ResetTiming() {
  startTime = platform::TickMs();
  cancelRequested = false;
}

void TFormProgress::BitBtnCancelClick() { cancelRequested = true; }

void TFormProgress::BeginProgress(bool allowCancel) {
  // There is one slot for the cursor, so each BeginProgress needs its EndProgress before the next
  // one starts.
  savedCursor_ = tesk::BeginWaitCursor();
  // The keys are read once, here; pressing or releasing them later changes nothing for this
  // operation.
  progressHidden = tesk::IsKeyDown(platform::vk::kShift) || tesk::IsKeyDown(platform::vk::kControl);
  ResetTiming();
  BitBtnCancel.SetEnabled(allowCancel);
  if (!allowCancel && !progressHidden) Show();
}

void TFormProgress::EndProgress() {
  Hide();
  tesk::EndWaitCursor(savedCursor_);
}

void TFormProgress::LockProgressCancel() {
  if (!GetVisible()) return;
  BitBtnCancel.SetEnabled(false);
  tesk::PumpMessages();  // so that the greyed button is drawn
}

std::string TFormProgress::ProgressText(const ProgressInfo& info, std::uint32_t now) {
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00 to
  // 0x00000100 is 512 ms.
  const std::uint32_t elapsed = now - startTime;
  switch (info.kind) {
    case 0: {
      if (info.percent == 0.0 || !std::isfinite(info.percent)) return std::string();
      // Scales the time spent up to the whole: 25 % after 10 s expects 40 s, so 30 s are left. The
      // check above keeps 0 out of the division.
      const double expected = (100.0 / info.percent) * elapsed;
      const double remaining = expected - static_cast<double>(platform::TickMs() - startTime);
      // At 100 % the second reading of the clock can pass the first: the
      // time left never reads below 0.
      const std::int64_t seconds = remaining > 0.0 ? static_cast<std::int64_t>(remaining) / 1000 : 0;
      return Fixed2(info.percent) + " % (" + Message(kMessageRemaining, seconds) + " )";
    }
    case 1: {
      const std::int32_t total = info.total == 0 ? 1 : info.total;
      return std::to_string(info.done) + "/" + std::to_string(total) + " : " +
             Message(kMessageElapsed, elapsed / 1000);
    }
    case 3: {
      // The items still to do take as long as those done did, on average.
      const std::int32_t total = std::max(info.total, 1);
      // With 3 of 12 done after 6 s, 6000 * 9 / 3 gives 18000 ms, shown as 18 s. The product is
      // taken in 64 bits so that it does not overflow before the division, and with nothing done
      // yet the answer is 0.
      const std::int64_t left = info.done > 0 ? static_cast<std::int64_t>(elapsed) * (total - info.done) / info.done : 0;
      return std::to_string(info.done) + "/" + std::to_string(total) + " (" +
             Message(kMessageRemaining, std::max<std::int64_t>(left, 0) / 1000) + " )";
    }
    default: return Message(kMessageElapsed, elapsed / 1000);
  }
}

bool TFormProgress::UpdateProgress(const ProgressInfo& info) {
  if (cancelRequested) return false;
  std::uint32_t now = platform::TickMs();
  // The delay counts from startTime and is checked only here, so an operation that reports rarely
  // shows its window late.
  if (!GetVisible() && now - startTime > kShowDelayMs && !progressHidden) Show();
  std::string text;
  if (info.kind == 0) {
    if (info.percent < lastPercent) {
      // A fall from 80 to 5, say, restarts the clock, and with it the delay of a window not yet
      // shown. As lastPercent outlives an operation, the first report of the next one can do the
      // same.
      startTime = now;  // a new phase: the estimate starts again
    }
    lastPercent = info.percent;
    // Converting a NaN or an infinity to int is undefined, so such a value sets the bar to 0.
    ProgressBar.SetPosition(std::isfinite(info.percent) ? static_cast<int>(std::clamp(info.percent, 0.0, 100.0)) : 0);
    text = ProgressText(info, now);
  } else if (info.kind == 2) {
    // The step counts in hundredths of a bar unit: with the maximum of 100, step 5000 puts the bar
    // at 50.
    ProgressBar.SetPosition(info.step / std::max(ProgressBar.GetMax(), 1));
    text = ProgressText(info, now);
  } else {  // kinds 1 and 3: done out of total
    const std::int64_t total = info.total == 0 ? 1 : info.total;
    const double share = static_cast<double>(info.done) / static_cast<double>(total) * 100.0;
    ProgressBar.SetPosition(static_cast<int>(std::clamp(share, 0.0, 100.0)));
    text = ProgressText(info, now);
  }
  if (GetVisible()) {
    // The text is set only when it differs, which spares the status bar needless updates between
    // two seconds.
    if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
    Repaint();
    tesk::PumpMessages();  // other windows paint, Cancel can be pressed, timers run
  }
  return true;
}

}  // namespace tesk
