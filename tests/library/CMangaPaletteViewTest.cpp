// The swatch panel: layout by width, hit tests (also above and beside the
// grid), the right-button drag, selection rules and the painted swatches.
#include "library/CMangaPaletteView.h"

#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

constexpr int kPanelTop = 25;

TPaletteSet Entries(int count) {
  TPaletteSet set;
  for (int i = 0; i < count; ++i) {
    set.push_back({0xFF000000u | static_cast<std::uint32_t>(i + 1), std::string(1, static_cast<char>('a' + i % 26))});
  }
  return set;
}

std::string Names(const TPaletteSet& set) {
  std::string names;
  for (const CMangaPalette& e : set) names += e.name;
  return names;
}

struct TSwatchFixture {
  explicit TSwatchFixture(int count, int width = 188, int height = 100) : set(Entries(count)) {
    view.Attach(nullptr, kPanelTop, &set);
    view.Resize(width, height);
    view.Compose();
  }
  // The window point at the middle of entry i's cell.
  std::pair<int, int> At(int i) const {
    return {i % view.columns * 14 + 7, kPanelTop + i / view.columns * 14 + 7};
  }
  TPaletteSet set;
  CMangaPaletteView view;
};

TEST(CMangaPaletteView, ARowHoldsTheSwatchesThatLeaveACellFree) {
  const std::pair<int, int> rows[] = {{188, 13}, {182, 12}, {183, 13}, {196, 13}, {197, 14}, {28, 1}, {15, 1}, {1, 1}};
  for (const auto& [width, columns] : rows) {
    SCOPED_TRACE(width);
    TSwatchFixture panel(30, width);
    EXPECT_EQ(panel.view.columns, columns);
    EXPECT_EQ(panel.view.rows, (30 + columns - 1) / columns);
  }
}

TEST(CMangaPaletteView, RowsAndColumnsOfShortSets) {
  const struct {
    int count, columns, rows;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {5, 5, 1}, {13, 13, 1}, {14, 13, 2}, {26, 13, 2}, {27, 13, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    TSwatchFixture panel(c.count);
    EXPECT_EQ(panel.view.columns, c.columns);
    EXPECT_EQ(panel.view.rows, c.rows);
  }
}

TEST(CMangaPaletteView, HitTests) {
  TSwatchFixture panel(20);  // 13 in the first row, 7 in the second
  const struct {
    const char* what;
    int x, y, index;
  } cases[] = {
      {"first cell", 0, kPanelTop, 0},
      {"last column of the first row", 13 * 14 - 1, kPanelTop + 13, 12},
      {"second row", 14 + 3, kPanelTop + 14, 14},
      {"last entry", 6 * 14, kPanelTop + 27, 19},
      {"beyond the last column", 13 * 14, kPanelTop + 5, -1},
      {"past the count in the last row", 7 * 14, kPanelTop + 20, -1},
      {"below the last row", 0, kPanelTop + 28, -1},
      // Truncating division would make the strip above the grid the first row.
      {"just above the grid", 5, kPanelTop - 1, -1},
      {"a cell above the grid", 5, kPanelTop - 13, -1},
      {"left of the grid", -1, kPanelTop + 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(panel.view.HitTest(c.x, c.y), c.index);
  }
  TSwatchFixture empty(0);
  for (const auto& c : cases) EXPECT_EQ(empty.view.HitTest(c.x, c.y), -1) << c.what;
}

TEST(CMangaPaletteView, TheScrollBarMovesTheGridAndItsHits) {
  TScrollBar bar(nullptr, TScrollBar::TKind::kVertical);
  TPaletteSet set = Entries(13 * 100);
  CMangaPaletteView view;
  view.Attach(&bar, kPanelTop, &set);
  view.Resize(188, 70);
  view.Compose();
  view.UpdateScrollBar();
  ASSERT_EQ(view.rows, 100);
  ASSERT_TRUE(IsScrollBarEnabled(bar));
  bar.SetPosition(14 * 40 + 3);
  view.Compose();
  EXPECT_EQ(view.HitTest(0, kPanelTop), 13 * 40);
  EXPECT_EQ(view.HitTest(0, kPanelTop + 11), 13 * 41);
  // Only the rows in view are drawn, each where the scroll puts it.
  EXPECT_EQ(view.image.GetPixel(1, 0), set[13 * 40].color);
  EXPECT_EQ(view.image.GetPixel(14 + 5, 11 + 5), set[13 * 41 + 1].color);
  EXPECT_EQ(view.image.GetPixel(14 + 5, 69), set[13 * 45 + 1].color);
  // Everything fits again: the bar goes back to 0 and is off.
  set.resize(3);
  view.Compose();
  view.UpdateScrollBar();
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_FALSE(IsScrollBarEnabled(bar));
}

TEST(CMangaPaletteView, PressesPickAndTheRightButtonDrags) {
  TSwatchFixture panel(6);
  auto [x, y] = panel.At(3);
  TPaletteViewResult r = panel.view.MouseDown(x, y, false);
  EXPECT_EQ(r.action, 1);
  EXPECT_EQ(r.index, 3);
  EXPECT_FALSE(panel.view.dragging);
  EXPECT_EQ(panel.view.MouseDown(200, y, false).action, 0);
  EXPECT_EQ(panel.view.MouseDown(200, y, true).action, 0);
  EXPECT_FALSE(panel.view.dragging);

  // A right click on one swatch asks for its background colour.
  r = panel.view.MouseDown(x, y, true);
  EXPECT_EQ(r.action, 0);
  EXPECT_TRUE(panel.view.dragging);
  panel.view.MouseMove(x, y);
  r = panel.view.MouseUp();
  EXPECT_EQ(r.action, 2);
  EXPECT_EQ(r.target, 3);
  EXPECT_EQ(Names(panel.set), "abcdef");
  EXPECT_FALSE(panel.view.dragging);
  EXPECT_EQ(panel.view.dragIndex, -1);
}

TEST(CMangaPaletteView, DraggingMovesTheEntry) {
  const struct {
    int from, to;
    const char* names;
    int action;
  } cases[] = {{5, 1, "afbcde", 1}, {1, 4, "acdebf", 1}, {0, 5, "bcdefa", 1}, {2, -1, "abcdef", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TSwatchFixture panel(6);
    const auto [fx, fy] = panel.At(c.from);
    panel.view.MouseDown(fx, fy, true);
    if (c.to >= 0) {
      const auto [tx, ty] = panel.At(c.to);
      panel.view.MouseMove(tx, ty);
    } else {
      panel.view.MouseMove(fx, kPanelTop - 3);  // dropped above the grid
    }
    panel.view.Compose();  // the drop preview paints without a fault
    const TPaletteViewResult r = panel.view.MouseUp();
    EXPECT_EQ(Names(panel.set), c.names);
    EXPECT_EQ(r.action, c.action);
    if (c.action == 1) {
      EXPECT_EQ(r.index, c.to);
    }
    EXPECT_FALSE(panel.view.dragging);
  }
}

TEST(CMangaPaletteView, SelectionAndHoverRules) {
  TSwatchFixture panel(4);
  CMangaPaletteView& view = panel.view;
  panel.set[2].color = panel.set[1].color;
  view.SelectByColor(panel.set[1].color);
  EXPECT_EQ(view.selectIndex, 1);  // the first of two equal entries
  view.SelectByColor(0xFF777777u);
  EXPECT_EQ(view.selectIndex, 1);
  view.SelectByColor(panel.set[3].color & 0x00FFFFFFu);  // all 32 bits count
  EXPECT_EQ(view.selectIndex, 1);
  view.Select(4);
  view.Select(-1);
  EXPECT_EQ(view.selectIndex, 1);
  view.SetHover(3);
  view.SetHover(7);
  EXPECT_EQ(view.hoverIndex, 3);
  view.SetHover(-1);
  EXPECT_EQ(view.hoverIndex, -1);
  view.SetHover(2);
  view.ClearHighlight();
  EXPECT_EQ(view.hoverIndex, -1);
  EXPECT_FALSE(view.HasSelection());

  view.DeleteSelected();  // nothing selected: nothing goes
  EXPECT_EQ(Names(panel.set), "abcd");
  view.Select(1);
  view.SetHover(3);
  ASSERT_TRUE(view.HasSelection());
  EXPECT_EQ(view.GetSelected().name, "b");
  view.DeleteSelected();
  EXPECT_EQ(Names(panel.set), "acd");
  EXPECT_EQ(view.selectIndex, -1);
  EXPECT_EQ(view.hoverIndex, -1);
}

TEST(CMangaPaletteView, PaintedSwatchesAndMarks) {
  TSwatchFixture panel(3);
  panel.set[1].color = 0xFF3366CCu;
  panel.view.Select(1);
  panel.view.SetHover(2);
  panel.view.Compose();
  const CImage32& image = panel.view.image;
  // Inside each swatch its colour as it is; a white ring; the faint frame.
  EXPECT_EQ(image.GetPixel(14 + 6, 6), 0xFF3366CCu);
  EXPECT_EQ(image.GetPixel(1, 1), panel.set[0].color);
  EXPECT_EQ(image.GetPixel(12, 12), panel.set[0].color);
  EXPECT_NE(image.GetPixel(0, 0), 0xFFFFFFFFu);  // the black frame at 24 of 255
  EXPECT_GT(image.GetPixel(0, 0) & 0xFF, 0xD0u);
  // The selection's two red frames, the hover's one.
  for (const int d : {0, 1}) {
    const std::uint32_t p = image.GetPixel(14 + d, 6);
    EXPECT_GT(p >> 16 & 0xFF, 0xC0u) << d;
    EXPECT_LT(p & 0xFF, 0x60u) << d;
  }
  EXPECT_GT(image.GetPixel(28, 6) >> 16 & 0xFF, image.GetPixel(28, 6) & 0xFF);
  EXPECT_EQ(image.GetPixel(29, 6), panel.set[2].color);  // inside the hover frame
  // Past the entries the checkerboard: white and light grey squares of 4.
  EXPECT_EQ(image.GetPixel(3 * 14 + 2, 0), image.GetPixel(3 * 14 + 2, 3));
  const std::uint32_t a = image.GetPixel(48, 20), b = image.GetPixel(52, 20);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == 0xFFFFFFFFu && b == 0xFFE8E8E8u) || (a == 0xFFE8E8E8u && b == 0xFFFFFFFFu));
}

}  // namespace
}  // namespace tesk
