// The assignable keys: list positions and key texts both ways, and whether
// an action's key counts as down with the keys held around it.
#include "settings/ShortcutKeys.h"

#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"
#include "settings/ShortcutTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Runs the key functions on slots of the global shortcut table: a list position is written into an
// action, read back with its Shift flag, and turned into key text. A second fixture adds simulated
// held keys, which IsShortcutDown compares with the action's code and flag. It derives from the
// first, so its tests also begin with the default table and reset it at the end.
constexpr std::uint16_t kB = 0x42;

class ShortcutKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShortcuts(); }
  void TearDown() override { ResetShortcuts(); }

  static void Assign(int action, int code, bool shift) {
    GlobalShortcuts().vkey[action] = code;
    GlobalShortcuts().shift[action] = shift;
  }
};

TEST_F(ShortcutKeysTest, ListHoldsEachCodeOnceAtItsPosition) {
  // The rows pin the ends of each run, such as A at 1 and Z at 26, so a key inserted or dropped in
  // between shifts a checked row.
  const struct {
    int position;
    const char* text;
    int code;
  } rows[] = {{1, "A", 0x41},      {26, "Z", 0x5A},     {27, "Right", 0x27}, {28, "Left", 0x25},
              {29, "Up", 0x26},    {30, "Down", 0x28},  {31, "Num0", 0x60},  {40, "Num9", 0x69},
              {41, "[", 0xDB},     {42, "]", 0xDD},     {43, "F5", 0x74},    {50, "F12", 0x7B},
              {51, "Home", 0x24},  {52, "End", 0x23},   {53, "Enter", 0x0D}, {54, "Back", 0x08},
              {55, "PageUp", 0x21}, {56, "PageDown", 0x22}, {57, "1", 0x31}, {65, "9", 0x39},
              {66, "0", 0x30}};
  for (const auto& row : rows) {
    EXPECT_STREQ(kShortcutKeyList[row.position].text, row.text) << row.position;
    EXPECT_EQ(kShortcutKeyList[row.position].code, row.code) << row.position;
  }
  EXPECT_EQ(std::string(kShortcutKeyList[0].text), "\x96\xa2\x90\xdd\x92\xe8 (None)");
  EXPECT_EQ(kShortcutKeyList[0].code, 0);
  std::set<int> codes;
  for (int p = 1; p < kShortcutKeyCount; ++p) codes.insert(kShortcutKeyList[p].code);
  // Two positions with one code would shrink the set below 66 and make the way back from code to
  // position ambiguous.
  EXPECT_EQ(codes.size(), 66u);
}

TEST_F(ShortcutKeysTest, EveryPositionAndFlagComesBackAndNamesItsKey) {
  for (int p = 1; p < kShortcutKeyCount; ++p) {
    for (const bool shift : {false, true}) {
      SetShortcutKeyFromComboIndex(5, p, shift);
      // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails.
      bool back = !shift;
      EXPECT_EQ(ShortcutKeyToComboIndex(5, &back), p);
      EXPECT_EQ(back, shift) << p;
      EXPECT_EQ(ShortcutKeyName(5), (shift ? "Shift+" : "") + std::string(kShortcutKeyList[p].text)) << p;
      // The name carries the Shift prefix, while the text is the bare key for either flag.
      EXPECT_EQ(ShortcutKeyText(5), kShortcutKeyList[p].text) << p;
    }
  }
}

TEST_F(ShortcutKeysTest, KeysOutsideTheListAndKeylessActions) {
  // Position 0 comes back both for no key and for a code outside the list; only the flag tells
  // them apart. Code 0x70 with Shift gives position 0, a true flag and the name "Shift+" with
  // nothing after it.
  const struct {
    int code;
    bool shift;
    const char* name;
    int position;
    bool shiftOut;
    const char* fault;
  } rows[] = {
      {0, true, "", 0, false, "no key: the flag is not looked at"},
      {0x70, false, "", 0, false, "F1 is not in the list"},
      {0x70, true, "Shift+", 0, true, "a code outside the list keeps its flag"},
      {0x27, true, "Shift+Right", 27, true, "the fine rotation step"},
      {0x08, false, "Back", 54, false, "the list's own text for backspace"},
      {0xDB, false, "[", 41, false, "bracket"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    Assign(20, row.code, row.shift);
    bool shift = !row.shiftOut;
    EXPECT_EQ(ShortcutKeyName(20), row.name);
    EXPECT_EQ(ShortcutKeyToComboIndex(20, &shift), row.position);
    EXPECT_EQ(shift, row.shiftOut);
  }
}

TEST_F(ShortcutKeysTest, PositionSetsTheListKeyAndZeroTakesKeyAndFlagAway) {
  SetShortcutKeyFromComboIndex(10, 54, true);
  EXPECT_EQ(GlobalShortcuts().vkey[10], 0x08);
  EXPECT_EQ(ShortcutKeyName(10), "Shift+Back");
  // The flag passed along with position 0 is discarded: true goes in and false is stored.
  SetShortcutKeyFromComboIndex(3, 0, true);
  EXPECT_EQ(GlobalShortcuts().vkey[3], 0);
  EXPECT_FALSE(GlobalShortcuts().shift[3]);
  EXPECT_EQ(ShortcutKeyName(3), "");
}

TEST_F(ShortcutKeysTest, IndicesOutsideTheActionsHaveNoKey) {
  const ShortcutTable before = GlobalShortcuts();
  // 53 is the first index past the actions and 127 the largest that std::int8_t holds, so the
  // casts below change none of the three values.
  for (const int bad : {-1, 53, 127}) {
    bool shift = true;
    EXPECT_EQ(ShortcutKeyName(static_cast<std::int8_t>(bad)), "");
    EXPECT_EQ(ShortcutKeyToComboIndex(static_cast<std::int8_t>(bad), &shift), 0);
    EXPECT_FALSE(shift);
    EXPECT_FALSE(IsShortcutDown(static_cast<std::int8_t>(bad)));
    SetShortcutKeyFromComboIndex(bad, 1, true);
  }
  // 67 is one past the last position and -1 one before the first. Both must leave the slot alone,
  // unlike position 0, which clears it.
  SetShortcutKeyFromComboIndex(0, 67, true);
  SetShortcutKeyFromComboIndex(0, -1, true);
  EXPECT_EQ(GlobalShortcuts().vkey, before.vkey);
  EXPECT_EQ(GlobalShortcuts().shift, before.shift);
}

class ShortcutDownTest : public ShortcutKeysTest {
 protected:
  // Releases all 256 codes first, so exactly the listed keys are down and none stays held from an
  // earlier call.
  void Hold(std::initializer_list<std::uint16_t> keys) {
    for (int k = 0; k < 256; ++k) ui_.SetKeyDown(static_cast<std::uint16_t>(k), false);
    for (const std::uint16_t k : keys) ui_.SetKeyDown(k, true);
  }
  // The tests hand this object to nothing: its existence alone must make it the source that
  // IsShortcutDown asks.
  platform::testing::CRecordingUiServices ui_;
};

TEST_F(ShortcutDownTest, KeyWithItsShiftStateAndNoCanvasModifier) {
  // Both actions have the Right key by default, 35 without the Shift flag and 37 with it, so Shift
  // alone decides which one counts.
  constexpr int kRight90 = 35, kRight15 = 37;
  const struct {
    std::initializer_list<std::uint16_t> held;
    bool right90, right15;
  } rows[] = {
      {{vk::kRight}, true, false},
      {{vk::kRight, vk::kShift}, false, true},
      {{vk::kRight, vk::kControl}, false, false},
      {{vk::kRight, vk::kMenu}, false, false},
      {{vk::kRight, vk::kSpace}, false, false},
      {{vk::kRight, vk::kShift, vk::kSpace}, false, false},
      {{vk::kLeft}, false, false},
  };
  for (const auto& row : rows) {
    Hold(row.held);
    EXPECT_EQ(IsShortcutDown(kRight90), row.right90);
    EXPECT_EQ(IsShortcutDown(kRight15), row.right15);
  }
}

TEST_F(ShortcutDownTest, SpaceHeldOrNoRealKeyNeverCounts) {
  // B is the default key of action 0, so it is the held Space that must keep that action from
  // counting.
  Hold({vk::kSpace, kB});
  for (int a = 0; a < kShortcutActionCount; ++a) EXPECT_FALSE(IsShortcutDown(static_cast<std::int8_t>(a))) << a;
  // A file may hold numbers that are no key; their low bits must not match one.
  Hold({kB});
  // Cut to 16 bits, 0x10042 and -0x10000 + 0x42 both become 0x42, and 0x142 does so when cut to 8
  // bits. Narrowing the code before checking its range would take each of them for the held B.
  for (const int code : {0x10042, -0x10000 + 0x42, 0, 0x142}) {
    Assign(0, code, false);
    EXPECT_FALSE(IsShortcutDown(0)) << code;
  }
  // The same held key now matches, which shows that the refusals above come from the numbers and
  // not from the key state.
  Assign(0, kB, false);
  EXPECT_TRUE(IsShortcutDown(0));
  // Shift as the key itself: only with its flag set.
  Hold({vk::kShift});
  // Holding this key also sets the Shift state, so a slot without the flag cannot match it.
  Assign(1, vk::kShift, false);
  EXPECT_FALSE(IsShortcutDown(1));
  Assign(1, vk::kShift, true);
  EXPECT_TRUE(IsShortcutDown(1));
}

}  // namespace
}  // namespace tesk
