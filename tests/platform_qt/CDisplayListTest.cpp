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
  list.AddMonitor({INT_MAX - 10, 0, 100, 100});
  EXPECT_TRUE(list.Contains(INT_MAX, 5)) << "x + width computed in 32 bits would wrap";
}

TEST(CDisplayList, RefreshListsTheScreensAndStartsAfresh) {
  CDisplayList list;
  list.AddMonitor({-9999, -9999, 1, 1});
  ASSERT_TRUE(list.Refresh());
  const auto screens = QGuiApplication::screens();
  ASSERT_FALSE(screens.isEmpty());
  ASSERT_EQ(list.GetMonitors().size(), static_cast<std::size_t>(screens.size()));
  for (int i = 0; i < screens.size(); ++i) {
    const QRect area = screens[i]->geometry();
    const NRECT& m = list.GetMonitors()[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.x, area.x());
    EXPECT_EQ(m.y, area.y());
    EXPECT_EQ(m.width, area.width());
    EXPECT_EQ(m.height, area.height());
  }
  EXPECT_FALSE(list.Contains(-9999, -9999)) << "the monitor added before the refresh is gone";
}

}  // namespace
}  // namespace tesk
