// The shortcut table: defaults, clearing, copies, and the global table's
// slots read by index and written by identifier.
#include "settings/ShortcutTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

// Checks the two parallel arrays of a shortcut table, one key code and one Shift flag per action,
// both in local tables and in the global one. ActionIdentifier reads a global slot by index and
// SetByIdentifier writes a slot by name, so together they form a round trip. The fixture resets
// the global table around each test, because changes to it would otherwise reach the next one.
class ShortcutTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShortcuts(); }
  void TearDown() override { ResetShortcuts(); }
};

TEST_F(ShortcutTableTest, NewTableHoldsTheDefaultsAndSetDefaultsRestoresThem) {
  ShortcutTable table;
  int keyed = 0;
  for (int i = 0; i < kShortcutActionCount; ++i) {
    if (table.vkey[i] != 0) ++keyed;
    EXPECT_EQ(table.shift[i], i == 37 || i == 38) << i;
  }
  // The other 19 of the 53 actions start without a key.
  EXPECT_EQ(keyed, 34);
  const ShortcutTable defaults;
  table.vkey[2] = 0x41;
  table.shift[2] = true;  // a flag on an action without a default key
  table.Clear();
  for (int i = 0; i < kShortcutActionCount; ++i) EXPECT_TRUE(table.vkey[i] == 0 && !table.shift[i]) << i;
  table.SetDefaults();
  EXPECT_EQ(table.vkey, defaults.vkey);
  EXPECT_EQ(table.shift, defaults.shift);
}

TEST_F(ShortcutTableTest, CopiesCarryFlagsOfKeylessSlots) {
  ShortcutTable changed;
  changed.vkey[51] = 0x5A;
  changed.shift[2] = true;
  ShortcutTable backup;
  // The two copies run in opposite directions: CopyTo writes into its argument and CopyFrom reads
  // from it.
  changed.CopyTo(&backup);
  ShortcutTable restored;
  restored.CopyFrom(&backup);
  EXPECT_EQ(restored.vkey, changed.vkey);
  EXPECT_EQ(restored.shift, changed.shift);
}

TEST_F(ShortcutTableTest, ActionIdentifierClampsAndGivesTheSlot) {
  // The end slots get values of their own, so clamping shows in the key as well as in the name:
  // -128 and -1 give slot 0, 53 and 127 give slot 52.
  GlobalShortcuts().vkey[0] = 0x41;
  GlobalShortcuts().shift[0] = true;
  GlobalShortcuts().vkey[52] = 0x5A;
  const struct {
    std::int8_t index;
    const char* identifier;
    std::uint32_t key;
    bool shift;
  } cases[] = {{-128, "ToolBrush", 0x41, true}, {-1, "ToolBrush", 0x41, true}, {0, "ToolBrush", 0x41, true},
               {2, "ToolDot", 0, false},         {37, "ViewRotRight15", 0x27, true},
               {43, "BrushInterpolate", 0x43, false}, {52, "Redo", 0x5A, false}, {53, "Redo", 0x5A, false},
               {127, "Redo", 0x5A, false}};
  for (const auto& c : cases) {
    // Both outputs start out wrong, so one left unwritten fails. For ToolDot this means that key 0
    // has to be stored as well.
    std::uint32_t key = 0xDEAD;
    bool shift = !c.shift;
    EXPECT_EQ(ActionIdentifier(c.index, &key, &shift), c.identifier) << int{c.index};
    EXPECT_EQ(key, c.key) << int{c.index};
    EXPECT_EQ(shift, c.shift) << int{c.index};
  }
  // Both outputs may be null when only the name is wanted.
  EXPECT_EQ(ActionIdentifier(1, nullptr, nullptr), "ToolErase");
}

TEST_F(ShortcutTableTest, SetByIdentifierWritesOnlyTheExactlyNamedSlot) {
  ShortcutTable& table = GlobalShortcuts();
  table.Clear();
  const ShortcutTable before = table;
  // Near misses in case, blanks and length, the empty text and an unknown name must all be ignored
  // without touching a slot.
  for (const char* text : {"snap0", " Snap0", "Snap0 ", "Snap", "Snap00", "", "Unknown"}) {
    table.SetByIdentifier(text, 0x41, true);
  }
  EXPECT_EQ(table.vkey, before.vkey);
  EXPECT_EQ(table.shift, before.shift);

  table.SetByIdentifier("Snap0", 0x41, false);
  table.SetByIdentifier("ToolSelectRect", 0x42, true);
  table.SetByIdentifier("Snap0", 0x43, true);  // the later call wins
  table.SetByIdentifier("Undo", 0, true);      // no key, flag set
  for (int i = 0; i < kShortcutActionCount; ++i) {
    // These are the slots of ToolSelectRect, Snap0 and Undo, the three names written above.
    if (i == 16 || i == 44 || i == 51) continue;
    EXPECT_TRUE(table.vkey[i] == 0 && !table.shift[i]) << i;
  }
  EXPECT_TRUE(table.vkey[44] == 0x43 && table.shift[44]);
  EXPECT_TRUE(table.vkey[16] == 0x42 && table.shift[16]);
  EXPECT_TRUE(table.vkey[51] == 0 && table.shift[51]);
}

TEST_F(ShortcutTableTest, KeysPassThroughTheTextFormBitForBit) {
  for (std::uint32_t key : {0u, 0x42u, 70000u, 0xFFFFFFFBu /* -5 */, 0x80000000u}) {
    GlobalShortcuts().SetByIdentifier("Redo", key, true);
    std::uint32_t got = 0;
    bool shift = false;
    EXPECT_EQ(ActionIdentifier(52, &got, &shift), "Redo");
    EXPECT_EQ(got, key);
    EXPECT_TRUE(shift);
  }
  // The last key, 0x80000000, sits in the signed slot as the lowest int. It is spelled as a
  // subtraction because 2147483648 does not fit a 32-bit int literal.
  EXPECT_EQ(GlobalShortcuts().vkey[52], -2147483647 - 1);
}

}  // namespace
}  // namespace tesk
