// The pattern preview popup: when its timer shows and hides it, on a
// hand-moved clock, and that an idle popup runs no timer.
#include "library/TFormPatternPreview.h"

#include "library/PatternPane.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

class TFormPatternPreviewTest : public ::testing::Test {
protected:
  TFormPatternPreview& Make() {
    TPatternPreviewSeams host;
    host.left = 410;
    host.top = 60;
    host.overPattern = [this] { return over_; };
    popup_ = std::make_unique<TFormPatternPreview>(std::move(host));
    return *popup_;
  }

  platform::testing::CManualClock clock_{100000};
  bool over_ = false;
  std::unique_ptr<TFormPatternPreview> popup_;
};

TEST_F(TFormPatternPreviewTest, StartsHiddenWhiteBesideTheBrushWindowWithNoTimerRunning) {
  TFormPatternPreview& popup = Make();
  EXPECT_FALSE(popup.GetVisible());
  EXPECT_FALSE(popup.Timer.GetEnabled()) << "an idle popup costs nothing";
  EXPECT_EQ(popup.GetLeft(), 410);
  EXPECT_EQ(popup.GetTop(), 60);
  EXPECT_EQ(popup.GetClientWidth(), TFormPatternPreview::kInitialSide);
  EXPECT_EQ(popup.GetClientHeight(), TFormPatternPreview::kInitialSide);
  EXPECT_EQ(popup.Image.GetWidth(), TFormPatternPreview::kInitialSide);
  EXPECT_TRUE(popup.Image.IsAll(0xFFFFFFFFu));

  popup.Place(TPatternPopupPlace{300, 70, 40, 24});
  EXPECT_EQ(popup.GetLeft(), 300);
  EXPECT_EQ(popup.GetTop(), 70);
  EXPECT_EQ(popup.GetClientWidth(), 40);
  EXPECT_EQ(popup.GetClientHeight(), 24);
  EXPECT_EQ(popup.Image.GetWidth(), 40);
  EXPECT_EQ(popup.Image.GetHeight(), 24);
}

// Each row is a run of ticks: at each, the milliseconds since the pointer
// arrived, whether it is over a pattern then, and whether the popup shows
// afterwards. The first step is the arrival (the brush window's move).
TEST_F(TFormPatternPreviewTest, ShowsAfterRestingAndHidesAfterLeaving) {
  struct TTick {
    std::uint32_t at;
    bool over;
    bool shown;
  };
  struct TCase {
    const char* rule;
    std::uint32_t start;
    std::vector<TTick> ticks;
  };
  const TCase cases[] = {
      {"one tick over and away at the next: never shown", 100000,
       {{0, true, false}, {200, false, false}, {400, false, false}, {600, false, false}}},
      {"resting: shown at the second tick after arriving", 100000,
       {{0, true, false}, {200, true, false}, {400, true, true}}},
      {"300 ms is not more than 300 ms", 100000, {{0, true, false}, {300, true, false}, {301, true, true}}},
      {"hidden only more than 500 ms after the last tick over a pattern", 100000,
       {{0, true, false}, {400, true, true}, {600, false, true}, {900, false, true}, {901, false, false}}},
      {"coming back before 500 ms keeps it shown", 100000,
       {{0, true, false}, {400, true, true}, {800, false, true}, {1000, true, true}, {1400, false, true},
        {1500, false, true}, {1501, false, false}}},
      {"a tick away starts the rest anew", 100000,
       {{0, true, false}, {200, false, false}, {400, true, false}, {600, true, false}, {800, true, true}}},
      {"the clock wrapping past 2^32 while resting", 0xFFFFFF38u,
       {{0, true, false}, {200, true, false}, {400, true, true}, {1000, false, false}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_FALSE(c.ticks.empty());
    TFormPatternPreview& popup = Make();
    clock_.Set(c.start);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      const TTick& tick = c.ticks[i];
      SCOPED_TRACE(tick.at);
      clock_.Set(c.start + tick.at);
      over_ = tick.over;
      if (i == 0) {
        popup.PatternHovered();
      } else {
        popup.TimerTimer();
      }
      EXPECT_EQ(popup.GetVisible(), tick.shown);
    }
  }
}

// The timer runs while something may change: from the arrival, through the
// shown popup, until the tick that hides it (or finds the pointer gone
// while hidden). Another arrival while it runs does not restart the rest.
TEST_F(TFormPatternPreviewTest, TheTimerRunsOnlyWhileThePopupWaits) {
  TFormPatternPreview& popup = Make();
  over_ = true;
  popup.PatternHovered();
  EXPECT_TRUE(popup.Timer.GetEnabled());
  EXPECT_EQ(popup.Timer.GetInterval(), TFormPatternPreview::kTickMs);
  clock_.Advance(200);
  popup.TimerTimer();
  clock_.Advance(150);
  popup.PatternHovered();  // a move over the next pattern: no tick of its own
  EXPECT_FALSE(popup.GetVisible());
  clock_.Advance(50);
  popup.TimerTimer();
  EXPECT_TRUE(popup.GetVisible()) << "the rest counts from the first arrival";
  over_ = false;
  clock_.Advance(200);
  popup.TimerTimer();
  EXPECT_TRUE(popup.Timer.GetEnabled()) << "a shown popup waits to hide";
  clock_.Advance(400);
  popup.TimerTimer();
  EXPECT_FALSE(popup.GetVisible());
  EXPECT_FALSE(popup.Timer.GetEnabled()) << "hidden with the pointer away: nothing left to wait for";

  over_ = false;  // a move that finds a blocked pattern (the paste dialog shown, say)
  popup.PatternHovered();
  EXPECT_FALSE(popup.Timer.GetEnabled());
}

}  // namespace
}  // namespace tesk
