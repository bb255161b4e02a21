// The page menu's dialogs on their own: the removal dialog's target text
// and list as the count is typed or stepped.
#include "panels/TFormProjectDelete.h"

#include "platform/TextConvert.h"
#include "project/CMangaViewProject.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Checks that the page removal dialog keeps its caption and page list in step with the count,
// first as reset and then as typed and stepped through the widgets; strings are converted from
// Shift-JIS for comparison.
std::vector<std::string> Items(const TListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Items().Count(); ++i) items.push_back(platform::SjisToUtf8(list.Items().Get(i)));
  return items;
}

TEST(TFormProjectDelete, TheTargetShowsTheWholeRangeAndTheListOnlyThePagesThatExist) {
  CMangaViewProject project;
  project.SetPageCount(6);
  project.pages[4].filename = "0005.vkp";
  // Index 4 is page 5, so a count of 1 names that page alone.
  project.currentIndex = 4;
  TFormProjectDelete dialog(project);
  dialog.ResetCount();
  dialog.UpdateTarget();
  EXPECT_EQ(platform::SjisToUtf8(dialog.LabelTarget.GetCaption()), "削除対象 (5p のみ)");
  EXPECT_EQ(Items(dialog.ListBox), (std::vector<std::string>{"0005.vkp"}));
  EXPECT_FALSE(dialog.ListBox.GetEnabled());

  // Emptied first so that the typed 3 replaces the count instead of joining its digits. Pages 5 to
  // 7 are then named, but with six pages the list stops at page 6, which has no file.
  dialog.EditNum.SetText("");
  QTest::keyClicks(dialog.EditNum.Widget(), "3");
  EXPECT_EQ(platform::SjisToUtf8(dialog.LabelTarget.GetCaption()), "削除対象 (5p ～ 7p まで)") << "follows typing";
  EXPECT_EQ(Items(dialog.ListBox), (std::vector<std::string>{"0005.vkp", "未作成"})) << "page 7 is past the end";

  const auto arrows = dialog.UpDown.Widget()->findChildren<QToolButton*>();
  ASSERT_FALSE(arrows.isEmpty());
  // Steps the count from 3 to 4, moving the end of the range to page 8.
  arrows.front()->click();
  EXPECT_EQ(platform::SjisToUtf8(dialog.LabelTarget.GetCaption()), "削除対象 (5p ～ 8p まで)") << "follows the arrows";
}

}  // namespace
}  // namespace tesk
