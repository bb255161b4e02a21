// The progress window: when it appears, its bar and texts, cancel, and the
// progress calls of the UI services reaching it.
#include "app/TFormProgress.h"

#include "core/MessageBox.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CQtUiServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <string>

namespace tesk {
namespace {

using platform::testing::CManualClock;
using platform::testing::CRecordingUiServices;

// Drives the progress window through its begin, update and end calls, with a clock moved by hand
// and UI services that record what they are asked, so that each expected second can be computed.
// Percent leaves the kind at its default, Count sets kind 1, and the page test sets kind 3 itself.
// Tests that begin an operation also end it, since the same window serves the next one. The last
// test leaves the fixture and goes through the free progress functions, which reach the window by
// way of the installed Qt services.
ProgressInfo Percent(double p) {
  ProgressInfo info;
  info.percent = p;
  return info;
}

ProgressInfo Count(std::int32_t done, std::int32_t total) {
  ProgressInfo info;
  info.kind = 1;
  info.done = done;
  info.total = total;
  return info;
}

// Members are built in this order and destroyed in reverse, so the services and the clock are in
// place before the window is made and outlive it; keep form_ last.
class ProgressWindowTest : public ::testing::Test {
protected:
  std::string Text() const { return platform::SjisToUtf8(form_.StatusBar.GetSimpleText()); }

  CRecordingUiServices ui_;
  CManualClock clock_{10000};
  TFormProgress form_;
};

TEST_F(ProgressWindowTest, IsTheDesignedWindow) {
  EXPECT_EQ(platform::SjisToUtf8(form_.GetCaption()), "処理中です...");
  EXPECT_EQ(platform::SjisToUtf8(form_.BitBtnCancel.GetCaption()), "中断");
  EXPECT_EQ(form_.ProgressBar.GetMax(), 100);
  EXPECT_TRUE(form_.StatusBar.GetSimplePanel());
  EXPECT_FALSE(form_.GetVisible());
  EXPECT_TRUE(form_.Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ProgressWindowTest, TextsAreTheDesignedOnes) {
  form_.BeginProgress(false);
  ASSERT_TRUE(form_.GetVisible()) << "an operation that cannot be cancelled shows the window at once";
  EXPECT_EQ(ui_.cursor, platform::kWaitCursor);

  clock_.Advance(1000);
  // One second for 12.5 % makes 8 seconds in all, so 7 remain; the bar takes the whole part, 12.
  EXPECT_TRUE(form_.UpdateProgress(Percent(12.5)));
  EXPECT_EQ(Text(), "12.50 % (残り 7 秒 )");
  EXPECT_EQ(form_.ProgressBar.GetPosition(), 12);
  EXPECT_EQ(form_.StatusBar.GetSimpleText(), platform::Utf8ToSjis("12.50 % (残り 7 秒 )")) << "held as engine text";
  EXPECT_GT(ui_.pumps, 0) << "the other windows paint meanwhile";

  // Moving the start to now drops the second already passed, so the next 5000 ms read as exactly 5
  // seconds.
  form_.startTime = clock_.Now();
  clock_.Advance(5000);
  EXPECT_TRUE(form_.UpdateProgress(Count(3, 10)));
  EXPECT_EQ(Text(), "3/10 : 5 秒経過");
  EXPECT_EQ(form_.ProgressBar.GetPosition(), 30);

  EXPECT_TRUE(form_.UpdateProgress(Count(0, 0)));
  EXPECT_EQ(Text(), "0/1 : 5 秒経過") << "a total of 0 counts as 1";

  EXPECT_TRUE(form_.UpdateProgress(Percent(0.0)));
  EXPECT_EQ(Text(), "") << "no estimate at 0 %";

  // Pages of an export: 4 of 16 in 5 seconds leave 15 seconds.
  form_.startTime = clock_.Now();
  clock_.Advance(5000);
  ProgressInfo pages = Count(4, 16);
  // Kind 3 shows a count as kind 1 does but ends with the time left: 5 s / 4 pages * 12 pages = 15
  // s.
  pages.kind = 3;
  EXPECT_TRUE(form_.UpdateProgress(pages));
  EXPECT_EQ(Text(), "4/16 (残り 15 秒 )");
  EXPECT_EQ(form_.ProgressBar.GetPosition(), 25);
  pages.done = 0;
  EXPECT_TRUE(form_.UpdateProgress(pages));
  EXPECT_EQ(Text(), "0/16 (残り 0 秒 )") << "no estimate before the first page";

  form_.EndProgress();
  EXPECT_FALSE(form_.GetVisible());
  EXPECT_EQ(ui_.cursor, platform::kDefaultCursor);
}

TEST_F(ProgressWindowTest, TheRemainingTimeRestartsWithANewPhaseAndNeverGoesNegative) {
  form_.BeginProgress(false);
  clock_.Advance(10000);
  form_.UpdateProgress(Percent(50.0));
  EXPECT_EQ(Text(), "50.00 % (残り 10 秒 )");
  // Falling from 50 to 10 restarts the timing at the current clock: the 2 s that follow up to 20 %
  // make 10 s in all and leave 8.
  form_.UpdateProgress(Percent(10.0));  // a second phase begins
  EXPECT_EQ(form_.startTime, clock_.Now());
  clock_.Advance(2000);
  form_.UpdateProgress(Percent(20.0));
  EXPECT_EQ(Text(), "20.00 % (残り 8 秒 )") << "timed from the new phase";

  // At 100 % the clock read a second time has moved on: the estimate comes
  // out below zero and must read 0.
  static std::uint32_t ticks;
  // Each reading comes 700 ms after the one before: 50700, then 51400, which is 1700 and 2400 ms
  // after the start at 49000. A total from the first less the time passed by the second is -700
  // ms.
  ticks = 50000;
  const platform::TTickSource before = platform::SetTickSource([] { return ticks += 700; });
  form_.startTime = 49000;
  form_.UpdateProgress(Percent(100.0));
  // The former source goes back, or this counter would go on answering later readings.
  platform::SetTickSource(before);
  EXPECT_EQ(Text(), "100.00 % (残り 0 秒 )");
  form_.EndProgress();
}

TEST_F(ProgressWindowTest, ACancellableOperationShowsTheWindowOnlyAfterOneSecond) {
  form_.BeginProgress(true);
  EXPECT_TRUE(form_.BitBtnCancel.GetEnabled());
  // The two reports come at 900 ms and at 900 + 200 = 1100 ms, one on each side of the second.
  clock_.Advance(900);
  EXPECT_TRUE(form_.UpdateProgress(Percent(40.0)));
  EXPECT_FALSE(form_.GetVisible()) << "ending within a second, it never shows";
  EXPECT_EQ(Text(), "") << "a hidden window's text is not written";
  clock_.Advance(200);
  EXPECT_TRUE(form_.UpdateProgress(Percent(60.0)));
  EXPECT_TRUE(form_.GetVisible());
  EXPECT_EQ(form_.ProgressBar.GetPosition(), 60);
  form_.EndProgress();

  form_.BeginProgress(false);
  EXPECT_FALSE(form_.BitBtnCancel.GetEnabled());
  form_.EndProgress();
}

TEST_F(ProgressWindowTest, ShiftOrCtrlHeldKeepsTheWindowHiddenButNotTheWaitCursor) {
  for (const std::uint16_t key : {platform::vk::kShift, platform::vk::kControl}) {
    SCOPED_TRACE(key);
    ui_.SetKeyDown(key, true);
    form_.BeginProgress(false);
    // The key is up again before the first report: it counts at the moment BeginProgress looks,
    // and 3000 ms later the window is still hidden.
    ui_.SetKeyDown(key, false);
    EXPECT_TRUE(form_.IsProgressHidden());
    EXPECT_EQ(ui_.cursor, platform::kWaitCursor);
    clock_.Advance(3000);
    EXPECT_TRUE(form_.UpdateProgress(Percent(50.0)));
    EXPECT_FALSE(form_.GetVisible());
    form_.EndProgress();
  }
  form_.BeginProgress(true);
  EXPECT_FALSE(form_.IsProgressHidden()) << "decided anew for each operation";
  form_.EndProgress();
}

TEST_F(ProgressWindowTest, CancelStopsTheNextCallbackWithoutTouchingTheWindow) {
  form_.BeginProgress(true);
  clock_.Advance(1500);
  ASSERT_TRUE(form_.UpdateProgress(Percent(30.0)));
  const std::string text = Text();
  static_cast<QAbstractButton*>(form_.BitBtnCancel.Widget())->click();  // as the user presses it
  EXPECT_FALSE(form_.UpdateProgress(Percent(70.0)));
  EXPECT_EQ(form_.ProgressBar.GetPosition(), 30);
  EXPECT_EQ(Text(), text);
  form_.EndProgress();
  form_.BeginProgress(true);
  EXPECT_TRUE(form_.UpdateProgress(Percent(10.0))) << "the next operation starts uncancelled";
  form_.EndProgress();
}

TEST_F(ProgressWindowTest, LockingCancelGreysTheButtonOfAShownWindow) {
  form_.BeginProgress(true);
  form_.LockProgressCancel();
  EXPECT_TRUE(form_.BitBtnCancel.GetEnabled()) << "nothing to grey while hidden";
  clock_.Advance(1100);
  form_.UpdateProgress(Percent(5.0));
  // Counted just before the call, so that a rise can come only from LockProgressCancel itself.
  const int pumps = ui_.pumps;
  form_.LockProgressCancel();
  EXPECT_FALSE(form_.BitBtnCancel.GetEnabled());
  EXPECT_GT(ui_.pumps, pumps) << "drawn greyed at once";
  form_.EndProgress();
}

TEST(ProgressWindowServices, TheQtServicesHandTheProgressCallsToTheWindow) {
  CManualClock clock(500);
  const auto services = platform_qt::InstallQtUiServices();
  TFormProgress form;
  services->SetProgressWindow(&form);
  BeginProgress(false);
  EXPECT_TRUE(form.GetVisible());
  clock.Advance(1000);
  // The callback is the operation's way to UpdateProgress; 1 s for 25 % makes 4 s in all and
  // leaves 3.
  EXPECT_TRUE(GetProgressCallback()(Percent(25.0)));
  EXPECT_EQ(platform::SjisToUtf8(form.StatusBar.GetSimpleText()), "25.00 % (残り 3 秒 )");
  const QImage shown = form.Widget()->grab().toImage();
  EXPECT_EQ(shown.width(), form.Widget()->width()) << "the window as the user sees it";
  LockProgressCancel();
  EXPECT_FALSE(form.BitBtnCancel.GetEnabled());
  EXPECT_FALSE(IsProgressHidden());
  EndProgress();
  EXPECT_FALSE(form.GetVisible());
  // The services hold the address of a window they do not own, and form is destroyed before them,
  // so the address is taken back first.
  services->SetProgressWindow(nullptr);
}

}  // namespace
}  // namespace tesk
