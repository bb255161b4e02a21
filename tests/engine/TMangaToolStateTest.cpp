// The current-tool record: byte layout, every predicate, the sub-tool setter
// and the combined predicates.
#include "engine/TMangaToolState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

using TPredicate = bool (TMangaToolState::*)() const;

// One toolbar entry. Choose stores group and sub in a record, and predicate is a member pointer
// that must be called on such a record, as in (state.*tool.predicate)(). The name only labels
// failures.
struct TTool {
  const char* name;
  std::uint8_t group, sub;
  TPredicate predicate;
};

// Every tool that has a predicate, as the toolbar knows them.
const std::vector<TTool>& Tools() {
  // The table is a function-local static, built on the first call, so every call returns the same
  // elements at the same addresses. EachPredicateMatchesExactlyItsTool relies on that when it
  // compares rows by address. Group 0 has no rows, and group 1 skips sub 6.
  static const std::vector<TTool> tools = {
      {"rectangle", 1, 0, &TMangaToolState::IsToolFillRect},
      {"ellipse", 1, 1, &TMangaToolState::IsToolFillEllipse},
      {"polygon", 1, 2, &TMangaToolState::IsToolFillPolygon},
      {"line", 1, 3, &TMangaToolState::IsToolFillLine},
      {"frame", 1, 4, &TMangaToolState::IsToolFillFrame},
      {"bucket", 1, 5, &TMangaToolState::IsToolBucket},
      {"rectangle frame", 1, 7, &TMangaToolState::IsToolFillRectFrame},
      {"gradation", 2, 0, &TMangaToolState::IsToolGrad},
      {"gradation 2", 2, 1, &TMangaToolState::IsToolGrad2},
      {"text", 2, 2, &TMangaToolState::IsToolText},
      {"object vertex", 3, 0, &TMangaToolState::IsToolObjectVertex},
      {"object add", 3, 1, &TMangaToolState::IsToolObjectAdd},
      {"object delete", 3, 2, &TMangaToolState::IsToolObjectDelete},
      {"object pick", 3, 3, &TMangaToolState::IsToolObjectPick},
      {"object width", 3, 4, &TMangaToolState::IsToolObjectWidth},
      {"object division", 3, 5, &TMangaToolState::IsToolObjectDiv},
      {"select rect", 4, 0, &TMangaToolState::IsToolSelectRect},
      {"select ellipse", 4, 1, &TMangaToolState::IsToolSelectEllipse},
      {"select polygon", 4, 2, &TMangaToolState::IsToolSelectPolygon},
      {"lasso", 4, 3, &TMangaToolState::IsToolSelectRope},
      {"wand", 4, 4, &TMangaToolState::IsToolSelectWand},
      {"colour range", 4, 5, &TMangaToolState::IsToolSelectRange},
      {"selection pen", 4, 6, &TMangaToolState::IsToolSelectPen},
      {"selection eraser", 4, 7, &TMangaToolState::IsToolSelectErase},
      {"move", 5, 0, &TMangaToolState::IsToolMove},
      {"rotate", 5, 1, &TMangaToolState::IsToolRotate},
      {"hand", 6, 0, &TMangaToolState::IsToolHandMove},
      {"hand rotation", 6, 1, &TMangaToolState::IsToolHandRot},
      {"eyedropper", 6, 2, &TMangaToolState::IsToolSpoit},
      {"zoom in", 6, 3, &TMangaToolState::IsToolZoomIn},
      {"zoom out", 6, 4, &TMangaToolState::IsToolZoomOut},
      {"ruler", 6, 5, &TMangaToolState::IsToolRuler},
  };
  return tools;
}

// The record with the tool chosen the way the toolbar does it.
TMangaToolState Choose(std::uint8_t group, std::uint8_t sub) {
  // The order matters: SetSubTool writes the byte of whichever group is current, so group has to
  // be set first. The record starts at zero, so the other groups' sub-tools stay 0.
  TMangaToolState state;
  state.group = group;
  state.SetSubTool(sub);
  return state;
}

TEST(TMangaToolState, EightBytesWithGroupFourBeforeThree) {
  // These two hold up the memcpy calls in this file: the size matches the eight-byte buffers, and
  // copying the raw bytes of a record is only defined for a trivially copyable type.
  static_assert(sizeof(TMangaToolState) == 8);
  static_assert(std::is_trivially_copyable_v<TMangaToolState>);
  TMangaToolState state;
  std::uint8_t bytes[8];
  std::memcpy(bytes, &state, sizeof bytes);
  for (std::uint8_t b : bytes) EXPECT_EQ(b, 0) << "a fresh record is all zero";

  // Byte 0 holds the group, and a group's sub-tool sits at byte group + 1, except that 3 and 4 are
  // swapped: group 3 uses byte 5 and group 4 uses byte 4.
  const struct {
    const char* fault;
    std::uint8_t group;
    int byte;
  } rows[] = {
      {"group 0 in byte 1", 0, 1}, {"group 1 in byte 2", 1, 2}, {"group 2 in byte 3", 2, 3},
      {"group 4 in byte 4", 4, 4}, {"group 3 in byte 5", 3, 5}, {"group 5 in byte 6", 5, 6},
      {"group 6 in byte 7", 6, 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Sub-tool 5 is nonzero, so the one byte written stands out against the zeros of the fresh
    // record.
    const TMangaToolState chosen = Choose(row.group, 5);
    std::memcpy(bytes, &chosen, sizeof bytes);
    EXPECT_EQ(bytes[0], row.group);
    // Starts at 1 because byte 0 is the group. Checking all seven sub-tool bytes also catches a
    // write that lands in a second group's byte.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(bytes[i], i == row.byte ? 5 : 0) << "byte " << i;
  }
}

TEST(TMangaToolState, FreshRecordIsTheBrush) {
  const TMangaToolState state;
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(Tools().empty());
  // All sub-tools are 0 here, which is also the sub of rectangle (1, 0) or move (5, 0), so those
  // predicates are false only because the group is 0.
  for (const TTool& tool : Tools()) EXPECT_FALSE((state.*tool.predicate)()) << tool.name;
  EXPECT_TRUE(state.IsDocumentTool());
  EXPECT_FALSE(state.IsPointByPointTool());
  EXPECT_FALSE(state.IsBoxDragTool());
  EXPECT_FALSE(state.IsLineDragTool());
}

TEST(TMangaToolState, EachPredicateMatchesExactlyItsTool) {
  // Pins the table size, so a row added or dropped has to be acknowledged here. The loops below
  // then make 32 x 32 checks.
  ASSERT_EQ(Tools().size(), 32u);
  for (const TTool& chosen : Tools()) {
    SCOPED_TRACE(chosen.name);
    const TMangaToolState state = Choose(chosen.group, chosen.sub);
    for (const TTool& tool : Tools()) {
      // True only on the diagonal. Both loops take references into the same static table, so equal
      // addresses mean the same row; a copied element would break the comparison.
      EXPECT_EQ((state.*tool.predicate)(), &tool == &chosen) << tool.name;
    }
  }
}

TEST(TMangaToolState, PredicatesNeedTheGroupToo) {
  TMangaToolState state;
  state.sub4 = 4;  // the wand remembered in the selection group
  state.group = 3;
  EXPECT_FALSE(state.IsToolSelectWand()) << "another group is current";
  state.group = 4;
  EXPECT_TRUE(state.IsToolSelectWand());
  // sub4 still holds 4 from above, so a wand predicate that ignored the group would show up here
  // as well.
  state.group = 1;
  state.sub1 = 6;  // no tool lives there
  for (const TTool& tool : Tools()) EXPECT_FALSE((state.*tool.predicate)()) << tool.name;
}

TEST(TMangaToolState, SetSubToolWritesTheCurrentGroupsByte) {
  TMangaToolState state;
  state.group = 3;
  state.SetSubTool(5);
  EXPECT_EQ(state.sub3, 5);
  // Indexing by group + 1 would put group 3's sub-tool in byte 4, which is sub4.
  EXPECT_EQ(state.sub4, 0) << "group 3 does not write group 4's byte";
  EXPECT_TRUE(state.IsToolObjectDiv());
  state.group = 4;
  state.SetSubTool(5);
  EXPECT_EQ(state.sub4, 5);
  EXPECT_TRUE(state.IsToolSelectRange());

  // Switching back to a group restores its sub-tool.
  state.group = 3;
  EXPECT_TRUE(state.IsToolObjectDiv());

  // Group 7 is the first value past the last group. An unchecked index of group + 1 would be 8,
  // one past the record's last byte.
  TMangaToolState outside;
  outside.group = 7;
  outside.SetSubTool(3);
  std::uint8_t bytes[8];
  std::memcpy(bytes, &outside, sizeof bytes);
  EXPECT_EQ(bytes[0], 7);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << "a group outside 0..6 stores nothing, byte " << i;
}

TEST(TMangaToolState, CopyTakesAllBytes) {
  // The nonzero values are spread over the record, at bytes 0, 1, 5 and 7, so a copy that stopped
  // early would differ.
  TMangaToolState saved;
  saved.group = 6;
  saved.sub0 = 2;
  saved.sub3 = 4;
  saved.sub6 = 5;
  TMangaToolState live;
  live = saved;
  EXPECT_EQ(std::memcmp(&live, &saved, sizeof live), 0);
  EXPECT_TRUE(live.IsToolRuler());
}

TEST(TMangaToolState, CombinedPredicates) {
  const struct {
    const char* name;
    std::uint8_t group, sub;
    // Expected answers, in the order the loop checks them. No row sets more than one of the first
    // three, and some set none. The line tool (1, 3) is point by point, not a line drag. The
    // document flag is false in the rows of groups 4 and 6 and true in the others.
    bool pointByPoint, boxDrag, lineDrag, document;
  } rows[] = {
      {"brush", 0, 0, false, false, false, true},
      {"stamp", 0, 2, false, false, false, true},
      {"rectangle", 1, 0, false, true, false, true},
      {"ellipse", 1, 1, false, true, false, true},
      {"polygon", 1, 2, true, false, false, true},
      {"line", 1, 3, true, false, false, true},
      {"frame", 1, 4, true, false, false, true},
      {"bucket", 1, 5, false, false, false, true},
      {"rectangle frame", 1, 7, false, true, false, true},
      {"gradation", 2, 0, false, false, true, true},
      {"gradation 2 drags no line", 2, 1, false, false, false, true},
      {"panel division", 3, 5, false, false, true, true},
      {"object vertex", 3, 0, false, false, false, true},
      {"select rect", 4, 0, false, true, false, false},
      {"select ellipse", 4, 1, false, true, false, false},
      {"select polygon", 4, 2, true, false, false, false},
      {"lasso is not point by point", 4, 3, false, false, false, false},
      {"move", 5, 0, false, false, false, true},
      {"ruler", 6, 5, false, false, true, false},
      {"hand", 6, 0, false, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TMangaToolState state = Choose(row.group, row.sub);
    EXPECT_EQ(state.IsPointByPointTool(), row.pointByPoint);
    EXPECT_EQ(state.IsBoxDragTool(), row.boxDrag);
    EXPECT_EQ(state.IsLineDragTool(), row.lineDrag);
    EXPECT_EQ(state.IsDocumentTool(), row.document);
  }
  // Changing group directly keeps sub1 at 2. Choose(4, 0) would start from a fresh record, with no
  // leftover value to mislead the predicate.
  TMangaToolState polygonLeftInShapes = Choose(1, 2);
  polygonLeftInShapes.group = 4;  // selection group, sub 4 = 0: rectangle selection
  EXPECT_FALSE(polygonLeftInShapes.IsPointByPointTool()) << "sub1 = 2 only counts in group 1";
}

}  // namespace
}  // namespace tesk
