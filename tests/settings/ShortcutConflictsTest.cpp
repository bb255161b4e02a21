// Pairs of actions on one key and flag, as the preferences dialog lists them.
#include "settings/ShortcutConflicts.h"

#include "platform/TextConvert.h"
#include "settings/ShortcutTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Fills the global shortcut table and checks the lines that ReportShortcutConflicts builds for
// actions sharing both key code and Shift flag. The table outlives a single test, so the fixture
// resets it before and after each one. Assign writes a slot directly, and Report collects the
// lines in a fresh vector.
class ShortcutConflictsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShortcuts(); }
  void TearDown() override { ResetShortcuts(); }

  static std::vector<std::string> Report() {
    std::vector<std::string> lines;
    ReportShortcutConflicts(&lines);
    return lines;
  }
  static void Assign(int action, int code, bool shift) {
    GlobalShortcuts().vkey[action] = code;
    GlobalShortcuts().shift[action] = shift;
  }
};

TEST_F(ShortcutConflictsTest, DefaultsAndKeylessActionsGiveNoLine) {
  EXPECT_TRUE(Report().empty());  // Right and Shift+Right share a key, not a flag
  ClearShortcuts();
  // All slots now agree in key 0 and in the flag, yet no key means no conflict.
  GlobalShortcuts().shift.fill(true);
  EXPECT_TRUE(Report().empty());
}

TEST_F(ShortcutConflictsTest, EachPairOnceInIndexOrderHigherNamedFirst) {
  ClearShortcuts();
  for (const int a : {3, 7, 9}) Assign(a, 0x27, true);
  Assign(8, 0x27, false);  // same key, other flag
  const std::string stamp = platform::Utf8ToSjis("スタンプツール");
  const std::string line = platform::Utf8ToSjis("ライン描画ツール");
  const std::string frame = platform::Utf8ToSjis("矩形フレーム描画ツール");
  // Actions 3, 7 and 9 give the pairs (7, 3), (9, 3) and (9, 7): the higher index runs outside,
  // the lower one inside.
  const std::vector<std::string> expected = {"Shift+Right / " + line + ", " + stamp,
                                             "Shift+Right / " + frame + ", " + stamp,
                                             "Shift+Right / " + frame + ", " + line};
  // The element already present shows that the report appends and does not clear the vector.
  std::vector<std::string> lines = {"kept"};
  ReportShortcutConflicts(&lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

TEST_F(ShortcutConflictsTest, AllActionsOnOneKey) {
  for (int a = 0; a < kShortcutActionCount; ++a) Assign(a, 0x41, false);
  const std::vector<std::string> lines = Report();
  // That is 1378 pairs, from (1, 0) in the first line to (52, 51) in the last.
  ASSERT_EQ(lines.size(), 53u * 52u / 2u);
  EXPECT_EQ(lines.front(), platform::Utf8ToSjis("A / 消しゴムツール, ブラシツール"));
  EXPECT_EQ(lines.back(), platform::Utf8ToSjis("A / やり直し (Redo), 取り消し (Undo)"));
}

}  // namespace
}  // namespace tesk
