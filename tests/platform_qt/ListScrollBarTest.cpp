// The list scroll-bar helpers: the bar sized for rows of a list, and its
// position held at most maximum - page.
#include "platform_qt/ListScrollBar.h"

#include "platform_qt/TScrollBar.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include <limits>

namespace tesk {
namespace {

// The parent is declared before the bar, so it exists first and is destroyed last.
class ListScrollBarTest : public ::testing::Test {
protected:
  QWidget parent_;
  TScrollBar bar_{&parent_, TScrollBar::TKind::kVertical};
};

TEST_F(ListScrollBarTest, TheBarIsSizedForTheRowsOrDisabledWhenTheyFit) {
  struct Row {
    int rows, rowHeight, visible;
    bool enabled;
    int maximum, small, large, page;
    const char* fault;
  };
  constexpr int kIntMax = std::numeric_limits<int>::max();
  // The maximum is rows x row height, the small step a third of a row in whole numbers, the large
  // step one row, and the page the visible height plus 1: 11 rows of 20 give 220, 6, 20 and 201.
  // In the last row 46341 x 46341 = 2147488281 exceeds the int range and is held at its maximum.
  const Row rows[] = {
      {10, 20, 200, false, 0, 0, 0, 0, "rows that fill the view exactly need no bar"},
      {11, 20, 200, true, 220, 6, 20, 201, "one row more"},
      {10, 2, 5, true, 20, 0, 2, 6, "a small step of a third of a short row is 0"},
      {0, 20, 200, false, 0, 0, 0, 0, "no rows"},
      {-5, 20, 200, false, 0, 0, 0, 0, "a negative row count is no rows"},
      {0, 20, -8, false, 0, 0, 0, 0, "no rows in a list squeezed below nothing"},
      {46341, 46341, 200, true, kIntMax, 15447, 46341, 201, "a total past the int range would wrap"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // From a bar in use: scrolled down a long list.
    UpdateListScrollBar(bar_, 100, 20, 200);
    // A position other than 0 is needed first, to show that disabling the bar also takes it back
    // to 0.
    SetScrollBarPosition(bar_, 50);
    ASSERT_EQ(bar_.GetPosition(), 50);

    UpdateListScrollBar(bar_, row.rows, row.rowHeight, row.visible);
    EXPECT_EQ(IsScrollBarEnabled(bar_), row.enabled);
    if (!row.enabled) {
      EXPECT_EQ(bar_.GetPosition(), 0);
      continue;
    }
    EXPECT_EQ(bar_.GetMax(), row.maximum);
    EXPECT_EQ(bar_.GetSmallChange(), row.small);
    EXPECT_EQ(bar_.GetLargeChange(), row.large);
    EXPECT_EQ(GetScrollBarPage(bar_), row.page);
  }
}

TEST_F(ListScrollBarTest, ThePositionStaysAtMostMaximumMinusPage) {
  // The last position allowed is 220 - 201 = 19.
  UpdateListScrollBar(bar_, 11, 20, 200);  // maximum 220, page 201
  struct Row {
    int position, held;
    const char* fault;
  };
  const Row rows[] = {
      {7, 7, "inside the range"},
      {19, 19, "the last position the helpers allow"},
      {500, 19, "past the end"},
      {-3, 0, "before the start"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    SetScrollBarPosition(bar_, row.position);
    EXPECT_EQ(bar_.GetPosition(), row.held);
  }

  // The bar itself accepts 20, one more than the helpers do, so a position set past them needs
  // ClampScrollBarPosition to bring it back to 19.
  bar_.SetPosition(20);  // the user dragged to the bar's own end
  ASSERT_EQ(bar_.GetPosition(), 20);
  ClampScrollBarPosition(bar_);
  EXPECT_EQ(bar_.GetPosition(), 19);
  bar_.SetPosition(12);
  ClampScrollBarPosition(bar_);
  EXPECT_EQ(bar_.GetPosition(), 12) << "a position inside the range stays";
}

TEST_F(ListScrollBarTest, ADisabledBarKeepsItsPosition) {
  UpdateListScrollBar(bar_, 11, 20, 200);
  // 20 is one past the helpers' limit, so a clamp that ignored the disabled state would show up as
  // 19.
  bar_.SetPosition(20);
  bar_.Widget()->setEnabled(false);
  ClampScrollBarPosition(bar_);
  EXPECT_EQ(bar_.GetPosition(), 20);
  SetScrollBarPosition(bar_, 3);
  EXPECT_EQ(bar_.GetPosition(), 20);

  bar_.Widget()->setEnabled(true);
  // In Qt a disabled parent makes isEnabled() false for its children too, so the helper cannot
  // rely on that call alone; positions can still be set here.
  parent_.setEnabled(false);
  EXPECT_TRUE(IsScrollBarEnabled(bar_)) << "the bar's own state, not its window's";
  SetScrollBarPosition(bar_, 3);
  EXPECT_EQ(bar_.GetPosition(), 3);
}

}  // namespace
}  // namespace tesk
