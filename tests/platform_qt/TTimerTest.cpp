// The timer component: its VCL defaults, ticks delivered by the event loop,
// and what Enabled and Interval do to them. Ticks are counted by pumping
// events, never by waiting a time.
#include "platform_qt/TTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace tesk {
namespace {

// Pumps events, a millisecond apart, until done() holds; false when it still
// does not after many rounds (a timer that never fires).
template <class Done>
bool PumpUntil(Done done) {
  for (int round = 0; round < 5000 && !done(); ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return done();
}

TEST(TTimer, StartsEnabledAtOneSecond) {
  const TTimer timer;
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_EQ(timer.GetInterval(), 1000);
  EXPECT_TRUE(timer.Timer()->isActive());
  EXPECT_EQ(timer.Timer()->interval(), 1000);
}

TEST(TTimer, TicksReachTheHandlerWhichMayChangeTheInterval) {
  TTimer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&] {
    // As the ants timer backs off after a slow tick.
    if (++ticks == 1) timer.SetInterval(2);
  };
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(timer.GetInterval(), 2);
  EXPECT_EQ(timer.Timer()->interval(), 2);
  EXPECT_TRUE(timer.Timer()->isActive());
}

TEST(TTimer, StoppedTimersDoNotTickWhileAnotherDoes) {
  // A running timer proves that events were pumped while the others stayed quiet.
  TTimer clock;
  clock.SetInterval(1);
  int clockTicks = 0;
  clock.OnTimer = [&] { ++clockTicks; };
  TTimer disabled;
  disabled.SetInterval(1);
  disabled.SetEnabled(false);
  TTimer zero;
  zero.SetInterval(0);
  TTimer stopsItself;
  stopsItself.SetInterval(1);
  int quiet = 0, selfTicks = 0;
  disabled.OnTimer = [&] { ++quiet; };
  zero.OnTimer = [&] { ++quiet; };
  stopsItself.OnTimer = [&] {
    ++selfTicks;
    stopsItself.SetEnabled(false);
  };
  TTimer silent;  // no handler: its ticks do nothing
  silent.SetInterval(1);
  EXPECT_FALSE(disabled.Timer()->isActive());
  EXPECT_FALSE(zero.Timer()->isActive());
  ASSERT_TRUE(PumpUntil([&] { return clockTicks >= 10; }));
  EXPECT_EQ(quiet, 0);
  EXPECT_EQ(selfTicks, 1) << "disabling in the handler stops the ticks";
  // Enabled again, and a positive interval again, they tick.
  disabled.SetEnabled(true);
  zero.SetInterval(1);
  EXPECT_TRUE(PumpUntil([&] { return quiet >= 2; }));
}

}  // namespace
}  // namespace tesk
