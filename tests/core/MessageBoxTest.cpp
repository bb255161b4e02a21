// Message boxes and the wait cursor through the recording UI services, and
// the progress throttle on a hand-moved clock.
#include "core/MessageBox.h"

#include "platform/MessageBoxCodes.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

using namespace platform::msgbox;
using platform::testing::CManualClock;
using platform::testing::CRecordingUiServices;

// Drives the message box, wait cursor and progress functions through replaceable UI services and a
// manual clock, then checks what reached them. A test first constructs the recorder or the clock,
// calls the plain functions and reads the recorded boxes, cursor or reports. The application
// title, the progress stamp, the collected reports and the callback's answer outlive a single
// test, so they are reset explicitly. Progress tests must synchronise the stamp before they rely
// on elapsed times.
TEST(MessageBox, CaptionsAndCodes) {
  CRecordingUiServices ui;
  SetMessageTitle("");
  MessageDialog(nullptr, "before", kIconNone, kButtonsOk);
  SetMessageTitle("\x83\x50\x83\x58\x83\x67\x83\x89\x83\x45\x83\x42\x83\x93\x83\x68ZEL");
  // The handle is only compared, so any recognisable non-null value will do.
  auto owner = reinterpret_cast<platform::TWindowHandle>(0x42);

  EXPECT_EQ(ShowMessageBox(owner, "", "t1", kIconWarning, kButtonsOk), kAnswerOk);
  EXPECT_EQ(ShowMessageBox(nullptr, "Own", "t2", kIconQuestion, kButtonsYesNo), kAnswerYes);
  // Codes 5 and 7 must arrive at the services as no icon and a plain OK button, which the checks
  // on b[3] confirm.
  EXPECT_EQ(MessageDialog(nullptr, "t3", 5, 7), kAnswerOk) << "unknown codes: plain OK box";
  ui.QueueAnswer(kAnswerNo);
  EXPECT_EQ(MessageDialog(nullptr, "t4", kIconQuestion, kButtonsYesNo), kAnswerNo);
  ui.QueueAnswer(kAnswerRetry);
  EXPECT_EQ(MessageDialog(nullptr, "t5", kIconWarning, kButtonsRetryCancel), kAnswerRetry);
  ui.QueueAnswer(kAnswerCancel);
  EXPECT_EQ(MessageDialog(nullptr, "t6", kIconInformation, kButtonsYesNoCancel), kAnswerCancel);

  // This has to be an ASSERT, because the lines after it index the recorded boxes and would read
  // past the end if one were missing.
  ASSERT_EQ(ui.messageBoxes.size(), 7u);
  const auto& b = ui.messageBoxes;
  EXPECT_EQ(b[0].caption, "") << "no title yet: an empty caption";
  EXPECT_EQ(b[1].caption, "\x83\x50\x83\x58\x83\x67\x83\x89\x83\x45\x83\x42\x83\x93\x83\x68ZEL")
      << "an empty caption becomes the application title";
  EXPECT_EQ(b[1].owner, owner);
  EXPECT_EQ(b[1].icon, kIconWarning);
  EXPECT_EQ(b[2].caption, "Own");
  EXPECT_EQ(b[2].buttons, kButtonsYesNo);
  EXPECT_EQ(b[3].caption, b[1].caption);
  EXPECT_EQ(b[3].text, "t3");
  EXPECT_EQ(b[3].icon, kIconNone);
  EXPECT_EQ(b[3].buttons, kButtonsOk);
  // The title is program-wide, so it is emptied again for whatever runs next.
  SetMessageTitle("");
}

// Services that answer with a button the box may not have; the rest headless.
class CStrayAnswerUi final : public platform::CUiServices {
public:
  // Installing returns the services active until now, which are kept for the destructor. headless_
  // is declared before previous_, so it already exists when this object becomes reachable.
  CStrayAnswerUi() : previous_(platform::SetUiServices(this)) {}
  // The destructor body runs before the members are destroyed, so calls stop arriving here while
  // headless_ is still alive. Such objects must be destroyed in reverse order of construction, or
  // an outdated pointer is put back.
  ~CStrayAnswerUi() override { platform::SetUiServices(previous_); }
  std::uint8_t ShowMessageBox(platform::TWindowHandle, const std::string&, const std::string&,
                              std::uint8_t, std::uint8_t) override {
    return answer;
  }
  platform::TCursorHandle BeginWaitCursor() override { return headless_.BeginWaitCursor(); }
  platform::TCursorHandle EndWaitCursor(platform::TCursorHandle c) override {
    return headless_.EndWaitCursor(c);
  }
  bool IsKeyDown(std::uint16_t) override { return false; }
  void PumpMessages() override {}
  std::string BrowseForFolder(platform::TWindowHandle, const std::string&) override { return {}; }
  void BeginProgress(bool) override {}
  bool UpdateProgress(const ProgressInfo&) override { return true; }
  void EndProgress() override {}

  std::uint8_t answer = 0;

private:
  platform::CHeadlessUiServices headless_;
  platform::CUiServices* previous_;
};

TEST(MessageBox, OnlyAnswersOfTheButtonSetCount) {
  CStrayAnswerUi ui;
  const struct {
    std::uint8_t buttons, answer, result;
  } rows[] = {
      {kButtonsYesNo, kAnswerOk, kAnswerNone},     {kButtonsYesNo, kAnswerNo, kAnswerNo},
      {kButtonsOk, kAnswerRetry, kAnswerNone},     {kButtonsOkCancel, kAnswerCancel, kAnswerCancel},
      {kButtonsRetryCancel, 9, kAnswerNone},       {kButtonsYesNoCancel, kAnswerNone, kAnswerNone},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.buttons) << " answered " << int(row.answer));
    ui.answer = row.answer;
    // The raw answer passes only if the box has that button: OK from a yes/no box becomes
    // kAnswerNone, while No is returned as it is.
    EXPECT_EQ(MessageDialog(nullptr, "t", kIconNone, row.buttons), row.result);
  }
}

TEST(MessageBox, WaitCursorNestsAndServicesPassThrough) {
  CRecordingUiServices ui;
  const platform::TCursorHandle outer = BeginWaitCursor();
  // The inner call returns the wait cursor as the one it replaced, so ending it restores the wait
  // cursor; only the outer handle leads back to the default.
  const platform::TCursorHandle inner = BeginWaitCursor();
  EXPECT_EQ(ui.cursor, platform::kWaitCursor);
  EndWaitCursor(inner);
  EXPECT_EQ(ui.cursor, platform::kWaitCursor) << "the outer wait is still on";
  EXPECT_EQ(EndWaitCursor(outer), platform::kWaitCursor);
  EXPECT_EQ(ui.cursor, platform::kDefaultCursor);

  ui.SetKeyDown(0x10, true);
  EXPECT_TRUE(IsKeyDown(0x10));
  EXPECT_FALSE(IsKeyDown(0x11));
  int ran = 0;
  // Posted work runs when messages are pumped, not when it is posted.
  ui.Post([&] { ++ran; });
  PumpMessages();
  EXPECT_EQ(ran, 1);
  CManualClock clock(123456);
  EXPECT_EQ(GetTickMs(), 123456u);
}

// Record receives nothing but the report, so its results and its answer travel through these two
// globals.
std::vector<ProgressInfo> g_reports;
bool g_answer = true;

bool Record(ProgressInfo info) {
  g_reports.push_back(info);
  return g_answer;
}

// The shared stamp is program-wide: move it to a known time first. The second
// call passes whether or not the first did.
class ProgressTest : public ::testing::Test {
protected:
  void SyncStampTo(std::uint32_t ms) {
    std::uint32_t now = 0;
    // Suppose the old stamp is 4850 and ms is 5000. At 4900 only 50 ms have passed and the call is
    // refused, but at 5000 it is 150 and accepted. Had the first call been accepted, exactly 100
    // ms would remain.
    clock_.Set(ms - 100);
    ProgressIntervalElapsed(now);
    clock_.Set(ms);
    // A failing ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(ProgressIntervalElapsed(now));
    ASSERT_EQ(now, ms);
    g_reports.clear();
    g_answer = true;
  }
  CManualClock clock_;
};

TEST_F(ProgressTest, ThrottledToOnePer100MsAcrossTheWrap) {
  // The second start lies 41 ms before the 32-bit clock wraps to 0. At +100 the clock reads 59,
  // and only an unsigned difference, 59 - start, still gives 100.
  for (std::uint32_t start : {5000u, 0xFFFFFFFFu - 40u}) {
    SCOPED_TRACE(start);
    SyncStampTo(start);
    std::vector<std::uint32_t> called;
    for (std::uint32_t at : {0u, 50u, 99u, 100u, 150u, 199u, 200u, 301u}) {
      clock_.Set(start + at);
      const std::size_t before = g_reports.size();
      // A throttled call returns true as well, so whether the callback ran is judged by the number
      // of reports.
      EXPECT_TRUE(ReportProgress(&Record, 1, 2));
      if (g_reports.size() != before) called.push_back(at);
    }
    EXPECT_EQ(called, (std::vector<std::uint32_t>{100, 200, 301}));
  }
}

TEST_F(ProgressTest, StampRulesOfTheReporters) {
  SyncStampTo(10'000);
  clock_.Set(10'100);
  EXPECT_TRUE(ReportProgress(nullptr, 1, 2));
  EXPECT_TRUE(ReportProgressPercent(nullptr, 5.0));
  EXPECT_TRUE(ReportProgressCount(nullptr, 1, 2));
  EXPECT_TRUE(ReportProgress(&Record, 1, 2));
  EXPECT_EQ(g_reports.size(), 1u) << "a null callback does not move the stamp";

  clock_.Set(10'200);
  EXPECT_TRUE(ReportProgress(&Record, 5, 0));
  EXPECT_EQ(g_reports.size(), 1u) << "total 0 is not reported";
  clock_.Set(10'250);
  // Only 50 ms have passed since 10200, where the call with total 0 took the interval without
  // reporting.
  EXPECT_TRUE(ReportProgress(&Record, 1, 2));
  EXPECT_EQ(g_reports.size(), 1u) << "but total 0 moved the stamp";

  clock_.Set(10'300);
  std::uint32_t now = 0;
  EXPECT_TRUE(ProgressIntervalElapsed(now));
  EXPECT_EQ(now, 10'300u);
  clock_.Set(10'350);
  EXPECT_FALSE(ProgressIntervalElapsed(now));
  EXPECT_EQ(now, 10'350u) << "the time is stored even when throttled";
  clock_.Set(10'400);
  EXPECT_TRUE(ReportProgressPercent(&Record, 12.5)) << "one stamp for every reporter";
  EXPECT_EQ(g_reports.size(), 2u);
}

TEST_F(ProgressTest, CountAlwaysReportsEveryCallAndLeavesTheStamp) {
  SyncStampTo(30'000);
  clock_.Set(30'050);  // within the interval
  EXPECT_TRUE(ReportProgressCountAlways(nullptr, 1, 2));
  EXPECT_TRUE(ReportProgressCountAlways(&Record, 3, 4));
  EXPECT_TRUE(ReportProgressCountAlways(&Record, 4, 4));
  ASSERT_EQ(g_reports.size(), 2u) << "not throttled";
  EXPECT_EQ(g_reports[1].kind, 1);
  EXPECT_EQ(g_reports[1].done, 4);
  EXPECT_EQ(g_reports[1].total, 4);
  g_answer = false;
  EXPECT_FALSE(ReportProgressCountAlways(&Record, 1, 2)) << "the callback's cancel is passed on";
  g_answer = true;
  clock_.Set(30'100);
  g_reports.clear();
  // 100 ms after the stamp at 30000. Had the unthrottled calls moved it to 30050, this report
  // would be held back.
  EXPECT_TRUE(ReportProgressCount(&Record, 1, 2));
  EXPECT_EQ(g_reports.size(), 1u) << "the stamp stayed at the last throttled report";
}

TEST_F(ProgressTest, RecordsAndCancel) {
  SyncStampTo(20'000);
  const struct {
    int kind;  // 0 ReportProgress, 1 ReportProgressPercent, 2 ReportProgressCount
    std::int32_t done, total;
    double percent;
    ProgressInfo expected;
  } rows[] = {
      {0, 1, 3, 0, {0, 100.0 / 3.0, 0, 0, 0}},
      {0, 4, 3, 0, {0, 400.0 / 3.0, 0, 0, 0}},  // not clamped
      {0, -1, 4, 0, {0, -25.0, 0, 0, 0}},
      {1, 0, 0, 55.5, {0, 55.5, 0, 0, 0}},
      {2, 7, 9, 0, {1, 0.0, 7, 9, 0}},
  };
  std::uint32_t t = 20'000;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    // Each step is exactly one interval, so no row is throttled.
    clock_.Set(t += 100);
    g_reports.clear();
    const bool goOn = row.kind == 0   ? ReportProgress(&Record, row.done, row.total)
                      : row.kind == 1 ? ReportProgressPercent(&Record, row.percent)
                                      : ReportProgressCount(&Record, row.done, row.total);
    EXPECT_TRUE(goOn);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].kind, row.expected.kind);
    EXPECT_DOUBLE_EQ(g_reports[0].percent, row.expected.percent);
    // done and total are compared only for count reports; for percent reports their content is not
    // checked here.
    if (row.kind == 2) {
      EXPECT_EQ(g_reports[0].done, row.expected.done);
      EXPECT_EQ(g_reports[0].total, row.expected.total);
    }
  }
  g_answer = false;
  clock_.Set(t += 100);
  EXPECT_FALSE(ReportProgress(&Record, 1, 2)) << "the callback's cancel is passed on";
  clock_.Set(t += 100);
  EXPECT_FALSE(ReportProgressPercent(&Record, 1.0));
  clock_.Set(t += 100);
  EXPECT_FALSE(ReportProgressCount(&Record, 1, 2));
  // Only 10 ms later the call is throttled and returns true although g_answer is still false. A
  // cancel is therefore seen only when the callback really runs.
  clock_.Set(t += 10);
  EXPECT_TRUE(ReportProgressCount(&Record, 1, 2)) << "throttled: the callback did not run";
}

}  // namespace
}  // namespace tesk
