// The shortcut actions' identifiers and default keys, and lookups both ways.
#include "settings/ShortcutActions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tesk {
namespace {

// Holds the shortcut actions' table to a second, written-out copy of it, then tests the lookups
// around the table. An identifier is looked up from an index and an index from an identifier, and
// the first test takes each row both ways. The lookups treat bad input differently: an index
// outside the table is clamped for identifiers but gives an empty display name, and an unknown
// text gives no index. A new, moved or renamed action therefore has to be changed in the rows here
// too.
struct TRow {
  // Used as the subscript into kShortcutActions and expected back from FindShortcutAction, so it
  // ties a row to its exact place.
  int index;
  const char* identifier;
  int key;
  // Needed to tell some defaults apart: rows 35 and 37 share key 0x27, and rows 36 and 38 share
  // 0x25.
  bool shift;
};

// The shortcut file's identifiers and the default assignment, row by row.
constexpr TRow kRows[] = {
    {0, "ToolBrush", 0x42, false},          {1, "ToolErase", 0x45, false},
    {2, "ToolDot", 0, false},               {3, "ToolStamp", 0x53, false},
    {4, "ToolFillRect", 0x4E, false},       {5, "ToolFillEllipse", 0, false},
    {6, "ToolFillPolygon", 0, false},       {7, "ToolFillLine", 0, false},
    {8, "ToolFillFrame", 0, false},         {9, "ToolFillRectFrame", 0, false},
    {10, "ToolText", 0x54, false},          {11, "ToolObject", 0x4F, false},
    {12, "ToolBucket", 0x47, false},        {13, "ToolGrad", 0, false},
    {14, "ToolMove", 0x56, false},          {15, "ToolRotate", 0, false},
    {16, "ToolSelectRect", 0x4D, false},    {17, "ToolSelectEllipse", 0, false},
    {18, "ToolSelectPolygon", 0, false},    {19, "ToolSelectRope", 0, false},
    {20, "ToolSelectWand", 0x57, false},    {21, "ToolSelectRange", 0, false},
    {22, "ToolSelectPen", 0, false},        {23, "ToolSelectErase", 0, false},
    {24, "ToolSpoit", 0x49, false},         {25, "ToolRuler", 0, false},
    {26, "ToolHandMove", 0x48, false},      {27, "ToolHandRot", 0x52, false},
    {28, "ToolZoomIn", 0, false},           {29, "ToolZoomOut", 0, false},
    {30, "ForeBGChange", 0x58, false},      {31, "ForeBGInit", 0x44, false},
    {32, "BeginSnap", 0x51, false},         {33, "BrushPrev", 0xDB, false},
    {34, "BrushNext", 0xDD, false},         {35, "ViewRotRight90", 0x27, false},
    {36, "ViewRotLeft90", 0x25, false},     {37, "ViewRotRight15", 0x27, true},
    {38, "ViewRotLeft15", 0x25, true},      {39, "ViewRotReset", 0x26, false},
    {40, "ViewRotMirror", 0x28, false},     {41, "ViewZoomIn", 0x21, false},
    {42, "ViewZoomOut", 0x22, false},       {43, "BrushInterpolate", 0x43, false},
    {44, "Snap0", 0x31, false},             {45, "Snap1", 0x32, false},
    {46, "Snap2", 0x33, false},             {47, "Snap3", 0x34, false},
    {48, "Snap4", 0x35, false},             {49, "Snap5", 0x36, false},
    {50, "Snap6", 0x37, false},             {51, "Undo", 0, false},
    {52, "Redo", 0, false},
};

TEST(ShortcutActionsTest, EveryActionHasItsIdentifierAndDefaultKey) {
  // Equal sizes are required before the rows are used as subscripts; an action added to the table
  // without a row here also stops at this line.
  ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(kShortcutActionCount));
  for (const TRow& row : kRows) {
    SCOPED_TRACE(row.identifier);
    const TShortcutAction& action = kShortcutActions[row.index];
    // Both sides are C strings, so EXPECT_STREQ compares the text where EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(action.identifier, row.identifier);
    EXPECT_EQ(action.defaultKey, row.key);
    EXPECT_EQ(action.defaultShift, row.shift);
    EXPECT_EQ(ShortcutActionIdentifier(row.index), row.identifier);
    EXPECT_EQ(FindShortcutAction(row.identifier), row.index);
  }
}

TEST(ShortcutActionsTest, IdentifiersAreDistinctAsciiWordsOfFourToSeventeen) {
  std::set<std::string> seen;
  for (const TShortcutAction& action : kShortcutActions) {
    const std::string id = action.identifier;
    SCOPED_TRACE(id);
    // Both bounds are reached: "Undo" and "Redo" have 4 characters, "ToolSelectPolygon" and
    // "ToolFillRectFrame" have 17.
    EXPECT_GE(id.size(), 4u);
    EXPECT_LE(id.size(), 17u);
    // Spelled out as ranges because std::isalnum depends on the locale and is undefined for
    // negative char values.
    for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    // insert() reports false for a text already in the set. Two actions with one identifier could
    // not both be found by it.
    EXPECT_TRUE(seen.insert(id).second);
  }
}

// Anything below 0 gives the first action and anything above 52 the last. The value 1000 would
// wrap to -24 in a signed byte and give "ToolBrush", so the clamp has to see the whole number.
TEST(ShortcutActionsTest, IndicesOutsideTheTableAreClamped) {
  const struct {
    int index;
    const char* identifier;
  } cases[] = {{-128, "ToolBrush"}, {-1, "ToolBrush"}, {0, "ToolBrush"}, {43, "BrushInterpolate"},
               {52, "Redo"},        {53, "Redo"},      {127, "Redo"},    {1000, "Redo"}};
  for (const auto& c : cases) EXPECT_EQ(ShortcutActionIdentifier(c.index), c.identifier) << c.index;
}

TEST(ShortcutActionsTest, OnlyTheExactTextFindsAnAction) {
  EXPECT_EQ(FindShortcutAction("Snap0"), 44);
  EXPECT_EQ(FindShortcutAction("ToolSelectRect"), 16);  // not its longer neighbour
  // The explicit length keeps the NUL as a sixth character. Built without it, the string would end
  // at "Snap0" and be found.
  const std::string withNul("Snap0\0", 6);
  for (std::string_view text : {std::string_view("snap0"), std::string_view(" Snap0"), std::string_view("Snap0 "),
                                std::string_view("Snap"), std::string_view("Snap00"), std::string_view(""),
                                std::string_view(withNul), std::string_view("ToolSelect")}) {
    EXPECT_EQ(FindShortcutAction(text), std::nullopt) << '"' << text << '"';
  }
}

// Unlike the identifiers, display names are not clamped: an index outside the table gives an empty
// text.
TEST(ShortcutActionsTest, DisplayNamesAreDistinctShiftJisTexts) {
  // The bytes of "ブラシツール" and of "右に表示回転 (細かく)" as code page 932 has them.
  EXPECT_EQ(ActionNameJapanese(0), "\x83\x75\x83\x89\x83\x56\x83\x63\x81\x5b\x83\x8b");
  EXPECT_EQ(ActionNameJapanese(37),
            "\x89\x45\x82\xc9\x95\x5c\x8e\xa6\x89\xf1\x93\x5d (\x8d\xd7\x82\xa9\x82\xad)");
  EXPECT_EQ(ActionNameJapanese(44), "\x83\x58\x83\x69\x83\x62\x83\x76: \x82\xc8\x82\xb5");
  EXPECT_EQ(ActionNameJapanese(52), "\x82\xe2\x82\xe8\x92\xbc\x82\xb5 (Redo)");
  std::set<std::string> names;
  for (int i = 0; i < kShortcutActionCount; ++i) {
    // The indices 0 to 52 fit into a signed byte, so the cast changes none of them.
    const std::string name = ActionNameJapanese(static_cast<std::int8_t>(i));
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_TRUE(names.insert(name).second) << i;
  }
  // -1 and 53 lie just outside the table, -128 and 127 at the ends of the signed byte.
  for (const int bad : {-1, -128, 53, 127}) EXPECT_EQ(ActionNameJapanese(static_cast<std::int8_t>(bad)), "") << bad;
}

}  // namespace
}  // namespace tesk
