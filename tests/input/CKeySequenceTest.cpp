// The key history: what is recorded, the held-key queries over the latest
// snapshot, tap detection on a hand-moved clock, the ring of 64 slots and
// the keyboard-idle test over the platform's tracked key state.
#include "input/CKeySequence.h"

#include "platform/VirtualKeys.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

namespace vk = platform::vk;

// The clock is not handed to the history, yet the recorded times follow it, so it has to exist
// before any key is fed in. Member order sees to that: clock is built before keys and outlives it.
// Time starts at 1000, and Clear gives each test the same empty ring.
struct THistory {
  platform::testing::CManualClock clock{1000};
  CKeySequence keys;
  THistory() { keys.Clear(); }
};

// The number of keys held in a snapshot.
int HeldCount(const CKeySequence::TSnapshot& s) {
  int n = 0;
  // A snapshot has one byte per key code. The comparison adds 1 for a held key whatever nonzero
  // value its byte has.
  for (std::uint8_t b : s) n += b != 0;
  return n;
}

TEST(CKeySequence, RepeatedPressAndStrayReleaseAreNotRecorded) {
  THistory h;
  EXPECT_FALSE(h.keys.KeyUp(vk::kA)) << "a release of a key never pressed";
  EXPECT_TRUE(h.keys.NoKeyDown());
  EXPECT_TRUE(h.keys.KeyDown(vk::kA));
  // Times in this test: press at 1000, repeat at 1040, release at 1120. A tap timed from the
  // repeat would read 80 instead of 120.
  h.clock.Advance(40);
  EXPECT_FALSE(h.keys.KeyDown(vk::kA)) << "auto-repeat of a held key";
  h.clock.Advance(80);
  EXPECT_TRUE(h.keys.KeyUp(vk::kA));

  std::uint16_t key = 0;
  bool down = true;
  std::uint32_t time = 0;
  // Index 0 is the newest event and higher indices go back in time. The return value is the
  // direction, false for a release, and a cleared slot also gives false, so the key has to be
  // checked as well.
  EXPECT_FALSE(h.keys.GetEvent(0, key, down, time));
  EXPECT_EQ(key, vk::kA);
  EXPECT_EQ(time, 1120u);
  EXPECT_TRUE(h.keys.GetEvent(1, key, down, time)) << "the repeat took no slot";
  EXPECT_EQ(time, 1000u);
  EXPECT_FALSE(h.keys.GetEvent(2, key, down, time)) << "cleared slot: a release of key 0";
  EXPECT_EQ(key, 0);

  std::uint32_t duration = 0;
  EXPECT_TRUE(h.keys.WasTapped(vk::kA, duration));
  EXPECT_EQ(duration, 120u) << "from the first press, not the repeat";
  EXPECT_FALSE(h.keys.WasTapped(vk::kZ, duration));
}

// A tap is judged on the newest events alone: the last must be the release of the asked key and
// the one before it the press of that same key. Any other key in between or afterwards spoils it.
TEST(CKeySequence, TapNeedsThePressThenTheReleaseOfTheSameKey) {
  struct TCase {
    const char* what;
    std::vector<std::pair<std::uint16_t, bool>> events;  // key, down
    bool tapped;
  };
  const TCase cases[] = {
      {"press and release", {{vk::kNonConvert, true}, {vk::kNonConvert, false}}, true},
      {"still held", {{vk::kNonConvert, true}}, false},
      {"another key between", {{vk::kNonConvert, true}, {vk::kShift, true}, {vk::kNonConvert, false}}, false},
      {"another key released last",
       {{vk::kShift, true}, {vk::kNonConvert, true}, {vk::kNonConvert, false}, {vk::kShift, false}},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    THistory h;
    for (auto [key, down] : c.events) {
      // Moving the clock before each event puts neighbouring events 50 apart, which is the
      // duration expected below.
      h.clock.Advance(50);
      // Each event must really be recorded; an ignored one would leave the case testing a
      // different sequence from the one it names.
      EXPECT_TRUE(down ? h.keys.KeyDown(key) : h.keys.KeyUp(key));
    }
    // Seeded with a value no case expects, so a tap that leaves the duration unwritten fails.
    std::uint32_t duration = 7;
    EXPECT_EQ(h.keys.WasTapped(vk::kNonConvert, duration), c.tapped);
    if (c.tapped) {
      EXPECT_EQ(duration, 50u);
    }
  }
}

TEST(CKeySequence, TapDurationSurvivesTheClockWrapping) {
  THistory h;
  h.clock.Set(0xFFFFFFF0u);
  h.keys.KeyDown(vk::kSpace);
  // The release falls at 0xFFFFFFF0 + 0x30, which wraps to 0x20. Unsigned subtraction still gives
  // 0x20 - 0xFFFFFFF0 = 0x30, so the duration must stay in 32-bit unsigned arithmetic.
  h.clock.Advance(0x30);
  h.keys.KeyUp(vk::kSpace);
  std::uint32_t duration = 0;
  EXPECT_TRUE(h.keys.WasTapped(vk::kSpace, duration));
  EXPECT_EQ(duration, 0x30u);
}

TEST(CKeySequence, ClearedHistoryHoldsNothingAndTappedNothing) {
  THistory h;
  h.keys.KeyDown(vk::kShift);
  h.keys.KeyDown(vk::kA);
  h.keys.Clear();
  EXPECT_TRUE(h.keys.NoKeyDown());
  EXPECT_TRUE(h.keys.IsExactlyDown({}));
  std::uint32_t duration = 0;
  // Code 0 is the delicate one here: cleared slots read as releases of key 0, and two of them in a
  // row must not pass for a tap.
  for (int code = 0; code < CKeySequence::kCodes; ++code) {
    EXPECT_FALSE(h.keys.WasTapped(static_cast<std::uint16_t>(code), duration)) << code;
  }
  EXPECT_FALSE(h.keys.KeyUp(vk::kA)) << "the cleared press is forgotten";
}

// Each row holds some keys and asks three questions of the same snapshot. IsExactlyDown ignores
// the order of its list but needs the list and the held set to agree in both directions;
// IsOnlyKeyDown looks at a single code.
TEST(CKeySequence, HeldSetQueries) {
  struct TCase {
    const char* what;
    std::vector<std::uint16_t> held;  // pressed in this order
    std::vector<std::uint16_t> list;
    bool exactly;
    std::uint16_t only;
    bool onlyDown;
  };
  const TCase cases[] = {
      {"Shift then A", {vk::kShift, vk::kA}, {vk::kShift, vk::kA}, true, vk::kShift, false},
      {"order within the list", {vk::kShift, vk::kA}, {vk::kA, vk::kShift}, true, vk::kA, false},
      {"a repeated code never matches", {vk::kShift, vk::kA}, {vk::kA, vk::kShift, vk::kA}, false, vk::kA, false},
      {"a key too few", {vk::kShift, vk::kA}, {vk::kShift}, false, vk::kShift, false},
      {"a key too many", {vk::kShift}, {vk::kShift, vk::kA}, false, vk::kShift, true},
      {"nothing held, empty list", {}, {}, true, vk::kShift, false},
      {"code 0 held alone", {0}, {0}, true, 0, true},
      {"a code past the table is never held", {vk::kShift}, {vk::kShift, 0x110}, false, 0x110, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    THistory h;
    // Code 0 is accepted as a real key here, although cleared slots carry the same number.
    for (std::uint16_t k : c.held) EXPECT_TRUE(h.keys.KeyDown(k));
    EXPECT_EQ(h.keys.IsExactlyDown(c.list), c.exactly);
    EXPECT_EQ(h.keys.IsOnlyKeyDown(c.only), c.onlyDown);
    EXPECT_EQ(h.keys.NoKeyDown(), c.held.empty());
  }
}

TEST(CKeySequence, CodesPastTheTableAreRefused) {
  THistory h;
  // 0x141 cut to its low byte is 0x41, the code of A. The code must be refused before it is used
  // as an index, or an unrelated key would appear held.
  EXPECT_FALSE(h.keys.KeyDown(0x141)) << "would alias A";
  EXPECT_FALSE(h.keys.IsHeld(vk::kA));
  EXPECT_FALSE(h.keys.IsHeld(0x141));
  EXPECT_TRUE(h.keys.NoKeyDown());
  EXPECT_FALSE(h.keys.KeyUp(0xFFFF));
}

TEST(CKeySequence, RingOfSixtyFourSlots) {
  THistory h;
  // 32 press/release pairs fill all 64 slots; the 65th event takes slot 0.
  for (int i = 0; i < 32; ++i) {
    // ASSERT stops the test at once, because every index used below counts on all 64 events having
    // been stored.
    ASSERT_TRUE(h.keys.KeyDown(vk::kShift));
    ASSERT_TRUE(h.keys.KeyUp(vk::kShift));
  }
  // The 64 Shift events all carry time 1000, so 1005 can belong to the Z press alone.
  h.clock.Advance(5);
  ASSERT_TRUE(h.keys.KeyDown(vk::kZ));
  EXPECT_TRUE(h.keys.IsOnlyKeyDown(vk::kZ));
  EXPECT_EQ(h.keys.SnapshotAt(0)[vk::kZ], 1);
  EXPECT_EQ(HeldCount(h.keys.SnapshotAt(1)), 0) << "after the last Shift release";
  EXPECT_EQ(h.keys.SnapshotAt(2)[vk::kShift], 1);
  // Z sits in slot 0, and 63 steps back around the ring lead to slot 1, the release of the first
  // pair. The press that was in slot 0 has been overwritten.
  EXPECT_EQ(HeldCount(h.keys.SnapshotAt(63)), 0) << "the oldest kept: the release in slot 1";
  std::uint16_t key = 0;
  bool down = false;
  std::uint32_t time = 0;
  EXPECT_FALSE(h.keys.GetEvent(63, key, down, time));
  EXPECT_EQ(key, vk::kShift);
  EXPECT_TRUE(h.keys.GetEvent(0, key, down, time));
  EXPECT_EQ(time, 1005u);
}

TEST(CKeySequence, QueriesOutsideTheRingReadAsNothing) {
  THistory h;
  h.keys.KeyDown(vk::kShift);
  // -1 and 64 lie just outside the valid 0 to 63. Both 64 and 1 << 30 are multiples of 64, so an
  // index merely wrapped to the ring would return the Shift press instead of nothing.
  for (int n : {-1, 64, 1 << 30}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(HeldCount(h.keys.SnapshotAt(n)), 0);
    // The nonzero seeds show that an index outside the ring still writes the outputs and does not
    // leave the caller's old values.
    std::uint16_t key = 9;
    bool down = true;
    std::uint32_t time = 9;
    EXPECT_FALSE(h.keys.GetEvent(n, key, down, time));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(time, 0u);
  }
}

TEST(CKeySequence, KeyboardIdleAsksTheTrackedKeyState) {
  // The function keys are tested at their edge: kF1 + 9 is the last one watched, and kF1 + 10
  // stands in the ignored list.
  const std::uint16_t watched[] = {
      vk::kA,    vk::kZ,      vk::k0,    vk::k9,       vk::kBack,     vk::kTab,        vk::kClear, vk::kReturn,
      vk::kShift, vk::kControl, vk::kMenu, vk::kEscape, vk::kSpace,    vk::kLeft,       vk::kDown,  vk::kInsert,
      vk::kDelete, vk::kAdd,  vk::kSubtract, vk::kNonConvert, vk::kPrior, vk::kNext, vk::kF1, vk::kF1 + 9,
  };
  const std::uint16_t ignored[] = {static_cast<std::uint16_t>(vk::kF1 + 10), vk::kCapital, vk::kLWin,
                                   vk::kMultiply, vk::kOemPlus, vk::kHome};
  platform::testing::CRecordingUiServices ui;
  EXPECT_TRUE(CKeySequence::IsKeyboardIdle());
  for (std::uint16_t k : watched) {
    SCOPED_TRACE(k);
    ui.SetKeyDown(k, true);
    EXPECT_FALSE(CKeySequence::IsKeyboardIdle());
    // Released again before the next round, so that each code is shown to break the idle state by
    // itself.
    ui.SetKeyDown(k, false);
  }
  for (std::uint16_t k : ignored) {
    SCOPED_TRACE(k);
    ui.SetKeyDown(k, true);
    EXPECT_TRUE(CKeySequence::IsKeyboardIdle());
    ui.SetKeyDown(k, false);
  }
}

}  // namespace
}  // namespace tesk
