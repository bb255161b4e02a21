// The brush list panel: icon layout, hit tests, size texts, selection and
// the right-button reorder.
#include "library/CMangaBrushListView.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Drives the brush list without a window: a test attaches a vector of brushes, sets the view's
// size or mode, and sends it presses and moves at chosen points. The view works on the attached
// vector itself, so a right-button drag reorders the test's own brushes and a changed size shows
// at the next Compose. Points are given in window coordinates, with the list starting at the top
// passed to Attach.
std::vector<CBrushInfo> Named(std::initializer_list<const char*> names) {
  std::vector<CBrushInfo> group;
  for (const char* name : names) group.emplace_back().name = name;
  return group;
}

// With one-letter names the whole order reads as a single string, such as "acdb".
std::string Order(const std::vector<CBrushInfo>& group) {
  std::string names;
  for (const CBrushInfo& brush : group) names += brush.name;
  return names;
}

TEST(CMangaBrushListView, IconsPerRowFollowTheWidth) {
  // Cells are 40 wide and a row keeps at least one pixel free: 80 gives 79 / 40 = 1 column, 81
  // gives 80 / 40 = 2.
  const std::pair<int, int> rows[] = {{80, 1}, {81, 2}, {120, 2}, {121, 3}};
  for (const auto& [width, columns] : rows) {
    std::vector<CBrushInfo> group(6);
    CMangaBrushListView view;
    view.Attach(nullptr, 0, &group);
    view.previewOn = false;
    view.Resize(width, 200, 10, 10);
    view.Compose(false);
    EXPECT_EQ(view.columns, columns) << width;
  }
}

TEST(CMangaBrushListView, IconHitTests) {
  std::vector<CBrushInfo> group(5);
  CMangaBrushListView view;
  view.Attach(nullptr, 30, &group);
  view.previewOn = false;
  view.Resize(100, 200, 10, 10);
  view.Compose(false);
  EXPECT_EQ(view.columns, 2);
  EXPECT_EQ(view.rows, 3);
  EXPECT_EQ(view.HitTest(5, 30), 0);
  // Column 45 / 40 = 1 in the second row, so the index is 1 * 2 + 1 = 3.
  EXPECT_EQ(view.HitTest(45, 30 + 60), 3);
  EXPECT_EQ(view.HitTest(5, 30 + 110), 4);
  EXPECT_EQ(view.HitTest(45, 30 + 110), -1) << "the empty cell of the last row";
  EXPECT_EQ(view.HitTest(85, 35), -1) << "right of the columns";
  EXPECT_EQ(view.HitTest(5, 25), -1) << "above the list, within a row's height";

  std::vector<CBrushInfo> empty;
  view.Attach(nullptr, 0, &empty);
  view.Compose(false);
  // An empty group has no columns but still counts one row, so code dividing by columns must
  // handle zero.
  EXPECT_EQ(view.columns, 0);
  EXPECT_EQ(view.rows, 1);
  EXPECT_EQ(view.HitTest(5, 5), -1);
  // An index outside the group is ignored and the selection stays at -1.
  view.Select(0);
  EXPECT_EQ(view.selectedIndex, -1);
}

TEST(CMangaBrushListView, ListHitTestsAboveTheListHitNothing) {
  std::vector<CBrushInfo> group(3);
  CMangaBrushListView view;
  view.Attach(nullptr, 24, &group);
  view.SetViewMode(1);
  EXPECT_EQ(view.HitTest(10, 24), 0);
  // List rows are 20 high, so three brushes cover offsets 0 to 59 and offset 60 is already past
  // them.
  EXPECT_EQ(view.HitTest(10, 24 + 59), 2);
  EXPECT_EQ(view.HitTest(10, 24 + 60), -1);
  // Four pixels above the list; plain integer division would turn -4 / 20 into row 0.
  EXPECT_EQ(view.HitTest(10, 20), -1);
  // An unknown mode is refused and the earlier one stays.
  view.SetViewMode(5);
  EXPECT_EQ(view.GetViewMode(), 1);
}

TEST(CMangaBrushListView, SizeTexts) {
  // Sizes are cut, not rounded: 99.99 gives "99.9" and 150.7 loses its decimal entirely. A zero
  // decimal is left out.
  const std::pair<double, const char*> rows[] = {
      {8.5, "8.5"}, {15.0, "15"}, {12.34, "12.3"}, {150.7, "150"}, {99.99, "99.9"}, {1.0, "1"}};
  for (const auto& [size, text] : rows) EXPECT_EQ(CMangaBrushListView::SizeText(size), text) << size;
}

TEST(CMangaBrushListView, LeftPressSelectsOnce) {
  std::vector<CBrushInfo> group = Named({"a", "b", "c"});
  CMangaBrushListView view;
  view.Attach(nullptr, 0, &group);
  view.SetViewMode(1);
  view.previewOn = false;
  // With 20-pixel rows, y = 25 falls in row 1. Action 1 reports a changed selection.
  const TBrushListEvent first = view.MouseDown(5, 25, false);
  EXPECT_EQ(first.action, 1);
  EXPECT_EQ(first.index, 1);
  EXPECT_EQ(view.selectedIndex, 1);
  EXPECT_EQ(view.MouseDown(5, 25, false).action, 0) << "the selected brush again";
  EXPECT_EQ(view.MouseDown(5, 95, false).action, 0) << "below the brushes";
}

TEST(CMangaBrushListView, RightDragReorders) {
  struct TRow {
    int from, to;  // to -1: released off the brushes
    const char* order;
    int selected;
    int action;
  };
  // The dragged brush ends up at index to: taking b out of "abcd" leaves "acd", and inserting it
  // at 3 gives "acdb". A completed move also selects the moved brush; a drop on itself or off the
  // brushes leaves the selection at 0.
  const TRow rows[] = {
      {1, 3, "acdb", 3, 1}, {3, 1, "adbc", 1, 1}, {2, 2, "abcd", 0, 0}, {1, -1, "abcd", 0, 0}, {0, 3, "bcda", 3, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.order);
    std::vector<CBrushInfo> group = Named({"a", "b", "c", "d"});
    CMangaBrushListView view;
    view.Attach(nullptr, 0, &group);
    view.SetViewMode(1);
    view.previewOn = false;
    view.Select(0);
    EXPECT_EQ(view.MouseDown(5, row.from * 20 + 5, true).action, 0);
    EXPECT_EQ(view.selectedIndex, 0) << "a right press does not select";
    view.MouseMove(5, row.to < 0 ? 200 : row.to * 20 + 5);
    // The release point lies on row 0, yet the drop goes where the last MouseMove was, so the
    // target comes from the move.
    const TBrushListEvent event = view.MouseUp(0, 0, true);
    EXPECT_EQ(event.action, row.action);
    EXPECT_EQ(Order(group), row.order);
    EXPECT_EQ(view.selectedIndex, row.selected);
    EXPECT_FALSE(view.dragging);
    EXPECT_EQ(view.dragSource, -1);
  }
}

TEST(CMangaBrushListView, SizeTextTurnsRedWhenResized) {
  std::vector<CBrushInfo> group(1);
  group[0].SetBasics(15.0, true, false, 0.0);
  CMangaBrushListView view;
  view.Attach(nullptr, 0, &group);
  view.SetViewMode(1);
  view.previewOn = false;
  view.Resize(120, 40, 10, 10);
  // Composes afresh on each call, then counts strongly red pixels in the part of the first row
  // where the size text stands.
  auto redPixels = [&] {
    view.Compose(false);
    int red = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 18; x < 50; ++x) {
        const std::uint32_t p = view.listImage.GetPixel(x, y);
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) ++red;
      }
    }
    return red;
  };
  EXPECT_EQ(redPixels(), 0);
  // Only the current size changes; the 15.0 given to SetBasics remains what it is compared with.
  group[0].size = 30.0;
  EXPECT_GT(redPixels(), 0);
}

}  // namespace
}  // namespace tesk
