// The UI-services seam: the headless answers, installing and restoring, and the
// recording fake that the other tests rely on.
#include "platform/CUiServices.h"

#include "platform/MessageBoxCodes.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk::platform {
namespace {

using namespace msgbox;

// The order of the answers matters, not only the set: the first is the default button, which the
// recording services give once their script is empty.
TEST(UiServices, ButtonSetsOfferTheirAnswers) {
  const struct {
    std::uint8_t buttons;
    std::vector<std::uint8_t> answers;
  } rows[] = {
      {kButtonsOk, {kAnswerOk}},
      {kButtonsOkCancel, {kAnswerOk, kAnswerCancel}},
      {kButtonsYesNo, {kAnswerYes, kAnswerNo}},
      {kButtonsYesNoCancel, {kAnswerYes, kAnswerNo, kAnswerCancel}},
      {kButtonsRetryCancel, {kAnswerRetry, kAnswerCancel}},
      {7, {kAnswerOk}},  // an unknown set shows OK alone
      {255, {kAnswerOk}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.buttons));
    const auto answers = ButtonAnswers(row.buttons);
    EXPECT_EQ(std::vector<std::uint8_t>(answers.begin(), answers.end()), row.answers);
  }
}

TEST(UiServices, HeadlessServicesAnswerWithoutADesktop) {
  CUiServices& ui = UiServices();
  EXPECT_EQ(ui.ShowMessageBox(nullptr, "c", "t", kIconQuestion, kButtonsYesNo), kAnswerNone)
      << "a box that cannot appear answers neither Yes nor OK";
  EXPECT_FALSE(ui.IsKeyDown(0x10));
  EXPECT_EQ(ui.BrowseForFolder(nullptr, "p"), "");
  ui.BeginProgress(true);
  EXPECT_TRUE(ui.UpdateProgress(ProgressInfo{}));
  ui.EndProgress();
  // Each begin returns the cursor it replaced, and each end puts back the one it is given and
  // returns the one it took away. So outer holds the default cursor and inner the wait cursor;
  // ending inner puts the wait cursor back, and ending outer still finds it there. The ends must
  // therefore run in reverse order.
  const TCursorHandle outer = ui.BeginWaitCursor();
  const TCursorHandle inner = ui.BeginWaitCursor();
  EXPECT_EQ(ui.EndWaitCursor(inner), kWaitCursor);
  EXPECT_EQ(ui.EndWaitCursor(outer), kWaitCursor);
  EXPECT_EQ(outer, kDefaultCursor);
}

// A recorder must put back the services it found and not simply the headless ones, or outer would
// lose its place when inner goes.
TEST(UiServices, RecordingServicesInstallThemselvesAndRestore) {
  CUiServices* headless = &UiServices();
  {
    testing::CRecordingUiServices outer;
    EXPECT_EQ(&UiServices(), &outer);
    {
      testing::CRecordingUiServices inner;
      EXPECT_EQ(&UiServices(), &inner);
    }
    EXPECT_EQ(&UiServices(), &outer);
  }
  EXPECT_EQ(&UiServices(), headless);
}

// A queued answer is checked against the buttons of the box: No belongs to Yes/No and is given,
// Retry does not and becomes kAnswerNone, so a script written for another box cannot pass as a
// real choice.
TEST(UiServices, RecordingMessageBoxesAnswerFromTheScript) {
  testing::CRecordingUiServices ui;
  auto owner = reinterpret_cast<TWindowHandle>(0x1234);
  ui.QueueAnswer(kAnswerNo);
  ui.QueueAnswer(kAnswerRetry);   // a Yes/No box has no Retry button
  EXPECT_EQ(UiServices().ShowMessageBox(owner, "cap", "text", kIconWarning, kButtonsYesNo), kAnswerNo);
  EXPECT_EQ(UiServices().ShowMessageBox(nullptr, "", "t2", 5, kButtonsYesNo), kAnswerNone);
  // Script exhausted: the default (first) button.
  EXPECT_EQ(UiServices().ShowMessageBox(nullptr, "", "t3", 0, kButtonsRetryCancel), kAnswerRetry);
  EXPECT_EQ(UiServices().ShowMessageBox(nullptr, "", "t4", 0, 7), kAnswerOk);
  ASSERT_EQ(ui.messageBoxes.size(), 4u);
  EXPECT_EQ(ui.messageBoxes[0].owner, owner);
  EXPECT_EQ(ui.messageBoxes[0].caption, "cap");
  EXPECT_EQ(ui.messageBoxes[0].text, "text");
  EXPECT_EQ(ui.messageBoxes[0].icon, kIconWarning);
  EXPECT_EQ(ui.messageBoxes[1].icon, 5) << "codes are recorded as given";
}

TEST(UiServices, RecordingPumpRunsOnlyWhatWaited) {
  testing::CRecordingUiServices ui;
  std::vector<int> ran;
  // The first pump runs the outer call, which queues the inner one, so ran is {1} and then {1, 2}.
  // A pump that went on until the queue was empty would not return from a call that keeps posting
  // itself.
  ui.Post([&] {
    ran.push_back(1);
    ui.Post([&] { ran.push_back(2); });  // posted during the pump: waits for the next
  });
  UiServices().PumpMessages();
  EXPECT_EQ(ran, std::vector<int>{1});
  UiServices().PumpMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  UiServices().PumpMessages();  // empty queue: returns at once
  EXPECT_EQ(ui.pumps, 3);
}

TEST(UiServices, RecordingKeysFoldersCursorsAndProgress) {
  testing::CRecordingUiServices ui;
  ui.SetKeyDown(0x11, true);
  EXPECT_TRUE(UiServices().IsKeyDown(0x11));
  EXPECT_FALSE(UiServices().IsKeyDown(0x10));
  EXPECT_FALSE(UiServices().IsKeyDown(0xFFFF));

  ui.QueueFolder("/home/u/pics");
  EXPECT_EQ(UiServices().BrowseForFolder(nullptr, "prompt"), "/home/u/pics");
  EXPECT_EQ(UiServices().BrowseForFolder(nullptr, "again"), "") << "nothing queued: cancelled";
  EXPECT_EQ(ui.folderPrompts, (std::vector<std::string>{"prompt", "again"}));

  const TCursorHandle saved = UiServices().BeginWaitCursor();
  EXPECT_EQ(ui.cursor, kWaitCursor);
  UiServices().EndWaitCursor(saved);
  EXPECT_EQ(ui.cursor, kDefaultCursor);

  // The limit counts accepted updates: two return true, the third is refused, and the second
  // BeginProgress below clears the cancel.
  ui.CancelProgressAfter(2);
  UiServices().BeginProgress(false);
  ProgressInfo info;
  info.kind = 1;
  info.done = 3;
  info.total = 9;
  EXPECT_TRUE(UiServices().UpdateProgress(info));
  EXPECT_TRUE(UiServices().UpdateProgress(info));
  EXPECT_FALSE(UiServices().UpdateProgress(info));
  EXPECT_FALSE(UiServices().UpdateProgress(info)) << "cancel stays until the next begin";
  UiServices().BeginProgress(true);
  EXPECT_TRUE(UiServices().UpdateProgress(info));
  UiServices().EndProgress();
  EXPECT_EQ(ui.progressBegins, (std::vector<bool>{false, true}));
  // Refused updates are recorded too: two accepted, two refused and one after the second begin
  // make five.
  ASSERT_EQ(ui.progressUpdates.size(), 5u);
  EXPECT_EQ(ui.progressUpdates[0].done, 3);
  // The second begin came without an end before it, and that adds none to the count: only the
  // EndProgress call is recorded.
  EXPECT_EQ(ui.progressEnds, 1);
}

}  // namespace
}  // namespace tesk::platform
