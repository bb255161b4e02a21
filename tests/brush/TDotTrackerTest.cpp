// The dot walker's step flags: which twentieths of a pixel the walk passed in
// the current row or column, and the last pixel drawn.
#include "brush/TDotTracker.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

TEST(TDotTracker, TheFirstStepOfALineIsDrawnEvenAtTheOrigin) {
  TDotTracker tracker;
  tracker.threshold = 5;  // even a threshold the flags cannot reach yet
  EXPECT_TRUE(tracker.StepAlongY(0.0, 0.0, true));
  EXPECT_EQ(tracker.lastX, 0);
  EXPECT_EQ(tracker.lastY, 0);
}

TEST(TDotTracker, TwoStepsInOnePixelDrawItOnce) {
  for (const bool alongX : {false, true}) {
    SCOPED_TRACE(alongX);
    TDotTracker tracker;
    const auto step = [&](double x, double y, bool first) {
      return alongX ? tracker.StepAlongX(x, y, first) : tracker.StepAlongY(x, y, first);
    };
    EXPECT_TRUE(step(3.10, 4.10, true));
    EXPECT_FALSE(step(3.15, 4.15, false)) << "the same pixel again";
    EXPECT_TRUE(step(4.05, 4.20, false));
    EXPECT_EQ(tracker.lastX, 4);
  }
}

TEST(TDotTracker, FlagsCountAgainstTheThreshold) {
  TDotTracker tracker;
  tracker.ClearRowFlags();
  EXPECT_FALSE(tracker.RowFlagsReached()) << "cleared flags are not enough";
  tracker.StepAlongY(2.5, 7.0, true);
  EXPECT_TRUE(tracker.RowFlagsReached()) << "one flag meets the threshold of 1";
  tracker.threshold = 3;
  EXPECT_FALSE(tracker.StepAlongY(3.25, 7.0, false)) << "two flags in the row, three needed";
  EXPECT_TRUE(tracker.StepAlongY(4.75, 7.0, false)) << "the third slot reaches it";
}

TEST(TDotTracker, WalksLeftOfAndAboveTheOriginStayInsideTheFlags) {
  // A truncated fraction of a negative coordinate would index before the
  // array; the slot comes from floor. Run under AddressSanitizer.
  for (const double v : {-0.01, -0.3, -0.99, -1.0, -7.55, -19.999}) {
    SCOPED_TRACE(v);
    const int slot = TDotTracker::Slot(v);
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, TDotTracker::kFlags);
    TDotTracker tracker;
    EXPECT_TRUE(tracker.StepAlongY(v, v, true));
    EXPECT_TRUE(tracker.StepAlongX(v, v, true));
    EXPECT_TRUE(tracker.RowFlagsReached());
    EXPECT_TRUE(tracker.ColumnFlagsReached());
  }
  EXPECT_EQ(TDotTracker::Slot(-0.3), 14) << "-0.3 lies 0.7 into its pixel";
  EXPECT_EQ(TDotTracker::Slot(2.35), 7);
}

}  // namespace
}  // namespace tesk
