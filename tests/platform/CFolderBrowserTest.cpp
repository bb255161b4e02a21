// The folder dialog as the engine sees it, over the recording UI services.
#include "platform/CFolderBrowser.h"

#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

TEST(CFolderBrowser, AsksWithThePromptAndEndsTheFolderWithASeparator) {
  platform::testing::CRecordingUiServices ui;
  const struct {
    const char* chosen;
    const char* result;
    const char* fault;
  } rows[] = {
      {"/home/u/絵", "/home/u/絵/", "a separator is appended"},
      {"/home/u/pics/", "/home/u/pics/", "one that is there stays alone"},
      {"/", "/", "the root stays as it is"},
      {"/home/u/\xE3\x82\xBD", "/home/u/\xE3\x82\xBD/", "the last byte of a UTF-8 character is no separator"},
  };
  // Each pass queues one answer, which the next Browse takes. In Shift-JIS ソ ends in 0x5C, the
  // backslash, while its last UTF-8 byte is 0xBD, so it needs a separator like any other name.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    ui.QueueFolder(row.chosen);
    EXPECT_EQ(CFolderBrowser().Browse(nullptr), row.result);
  }
  // One prompt is recorded for each Browse; checking the count first makes reading entry 0 valid.
  ASSERT_EQ(ui.folderPrompts.size(), std::size(rows));
  EXPECT_EQ(ui.folderPrompts[0], platform::Utf8ToSjis("フォルダを選択してください"));
}

TEST(CFolderBrowser, ACancelledDialogGivesNothing) {
  platform::testing::CRecordingUiServices ui;
  // No folder was queued, which the recorder treats as a cancelled dialog.
  EXPECT_EQ(CFolderBrowser().Browse(nullptr), "") << "no separator is added to nothing";
}

}  // namespace
}  // namespace tesk
