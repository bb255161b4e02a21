// The monitor list: which stored window positions still lie on a monitor.
#include "platform_qt/CDisplayList.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace tesk {
namespace {

TEST(CDisplayList, AnEmptyListContainsEveryPoint) {
  CDisplayList list;
  EXPECT_TRUE(list.Contains(0, 0));
  EXPECT_TRUE(list.Contains(-50000, 70000)) << "no monitor known: the position is kept";
}

TEST(CDisplayList, PointsOnTwoMonitorsSideBySide) {
  CDisplayList list;
  list.AddMonitor({0, 0, 1920, 1080});
  list.AddMonitor({1920, 0, 1280, 1024});
  // The left and top edges belong to a monitor, the right and bottom ones do not. The first covers
  // x 0 to 1919, so 1920 falls on the second alone, which ends before 1920 + 1280 = 3200. At y =
  // 1050 the first monitor would still match, but the second has rows 0 to 1023.
  const struct {
    int x, y;
    bool on;
    const char* fault;
  } rows[] = {
      {1920, 0, true, "left edge of the second monitor is on it"},
      {1919, 1079, true, "last pixel of the first"},
      {1920, 1050, false, "below the shorter second monitor"},
      {3200, 0, false, "right edge is outside"},
      {0, 1080, false, "bottom edge is outside"},
      {-1, 0, false, "left of everything"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(list.Contains(row.x, row.y), row.on);
  }
}

TEST(CDisplayList, AMonitorAtTheEndOfTheRangeDoesNotWrap) {
  CDisplayList list;
  // The right edge would be INT_MAX - 10 + 100, which is 89 past the largest int. Wrapped, it
  // would be negative and no x could lie left of it.
  list.AddMonitor({INT_MAX - 10, 0, 100, 100});
  EXPECT_TRUE(list.Contains(INT_MAX, 5)) << "x + width computed in 32 bits would wrap";
}

TEST(CDisplayList, RefreshListsTheScreensAndStartsAfresh) {
  CDisplayList list;
  // This one-pixel monitor lies far from where real screens are expected, so finding its point
  // after Refresh would mean that the old entries were kept.
  list.AddMonitor({-9999, -9999, 1, 1});
  ASSERT_TRUE(list.Refresh());
  const auto screens = QGuiApplication::screens();
  // With no screen the loop below would check nothing, so an empty list stops the test here.
  ASSERT_FALSE(screens.isEmpty());
  ASSERT_EQ(list.GetMonitors().size(), static_cast<std::size_t>(screens.size()));
  int primaries = 0;
  for (int i = 0; i < screens.size(); ++i) {
    const QRect area = screens[i]->geometry();
    const QRect work = screens[i]->availableGeometry();
    // The entries are expected in the order Qt lists the screens, so index i means the same screen
    // in both lists.
    const TMonitorInfo& m = list.GetMonitors()[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.bounds, NRECT(area.x(), area.y(), area.width(), area.height()));
    EXPECT_EQ(m.workArea, NRECT(work.x(), work.y(), work.width(), work.height()));
    EXPECT_EQ(m.pixelRatio, screens[i]->devicePixelRatio());
    EXPECT_EQ(m.primary, screens[i] == QGuiApplication::primaryScreen());
    primaries += m.primary ? 1 : 0;
  }
  EXPECT_EQ(primaries, 1);
  EXPECT_FALSE(list.Contains(-9999, -9999)) << "the monitor added before the refresh is gone";
}

TEST(CDisplayList, AWorkAreaOutsideItsMonitorIsTakenAsTheBounds) {
  CDisplayList list;
  list.AddMonitor(TMonitorInfo{{0, 0, 800, 600}, {0, 0, 0, 0}, true, 0.0});
  // This work area ends at the monitor's right edge, 700 + 900 = 1600, but starts 100 pixels left
  // of it. Sticking out on one side is enough to have it replaced by the bounds.
  list.AddMonitor(TMonitorInfo{{800, 0, 800, 600}, {700, 0, 900, 600}, false, 2.0});
  ASSERT_EQ(list.GetMonitors().size(), 2u);
  EXPECT_EQ(list.GetMonitors()[0].workArea, NRECT(0, 0, 800, 600)) << "empty work area";
  EXPECT_EQ(list.GetMonitors()[0].pixelRatio, 1.0) << "a ratio of 0 would divide by zero later";
  EXPECT_EQ(list.GetMonitors()[1].workArea, NRECT(800, 0, 800, 600)) << "work area wider than the monitor";
}

// Two monitors side by side: the primary has a 40-pixel panel along its top,
// the second stands left of it at negative x and is shorter.
TEST(CDisplayList, FitToWorkAreaBringsAWindowBackOntoTheNearestMonitor) {
  CDisplayList list;
  list.AddMonitor(TMonitorInfo{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}, true, 1.0});
  list.AddMonitor(TMonitorInfo{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, false, 1.0});
  // The monitor is chosen by the larger overlap, or by distance if there is none, and the window
  // is then moved, and cut if needed, into its work area. At x = -300, 300 of 400 columns lie on
  // the left monitor, so the right edge is pulled back to 0 and x becomes -400. At x = -150, 250
  // columns lie on the primary, so x becomes 0. At 1800, 900 the limits are 1920 - 400 = 1520 and
  // 1080 - 300 = 780.
  const struct {
    NRECT in, out;
    const char* fault;
  } rows[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}, "a window inside a work area stays where it is"},
      {{100, 0, 400, 300}, {100, 40, 400, 300}, "a title bar under the panel comes down below it"},
      {{1800, 900, 400, 300}, {1520, 780, 400, 300}, "hanging off the right and bottom: pushed back in"},
      {{-300, 100, 400, 300}, {-1280 + 880, 100, 400, 300}, "mostly on the left monitor: kept on that one"},
      {{-150, 100, 400, 300}, {0, 100, 400, 300}, "mostly on the primary: kept on the primary"},
      {{5000, 200, 400, 300}, {1520, 200, 400, 300}, "far right of everything: onto the nearest monitor"},
      {{-9000, 2000, 400, 300}, {-1280, 724, 400, 300}, "far below left: onto the left monitor's corner"},
      {{50, 50, 3000, 2000}, {0, 40, 1920, 1040}, "larger than the work area: cut to it"},
      {{-1280, 900, 400, 300}, {-1280, 724, 400, 300}, "below the shorter monitor's bottom"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const NRECT fitted = list.FitToWorkArea(row.in);
    EXPECT_EQ(fitted, row.out);
    bool inside = false;
    // One monitor must hold the whole result. This tests the rule itself, apart from the expected
    // rectangles in the table.
    for (const TMonitorInfo& m : list.GetMonitors()) inside = inside || m.workArea.ContainsRect(fitted);
    EXPECT_TRUE(inside) << "the result lies wholly in one work area";
  }
}

TEST(CDisplayList, FitToWorkAreaKeepsEverythingWithoutMonitorsAndNeverWraps) {
  CDisplayList empty;
  // Without a monitor there is nothing to fit into, so even a far-off rectangle comes back
  // unchanged, in line with Contains on an empty list.
  EXPECT_EQ(empty.FitToWorkArea({-50000, 70000, 10, 10}), NRECT(-50000, 70000, 10, 10));
  CDisplayList list;
  list.AddMonitor({0, 0, 1920, 1080});
  // The width is cut to 1920, which leaves 0 as the one possible x. The top moves from INT_MIN to
  // 0 and the height of 100 fits as it is.
  EXPECT_EQ(list.FitToWorkArea({INT_MAX - 5, INT_MIN, INT_MAX, 100}), NRECT(0, 0, 1920, 100))
      << "edges near the int limits computed in 32 bits would wrap";
  // Negative sizes become 0 while the position stays, as it already lies in the work area.
  EXPECT_EQ(list.FitToWorkArea({10, 10, -5, -5}), NRECT(10, 10, 0, 0)) << "a negative size is no size";
}

}  // namespace
}  // namespace tesk
