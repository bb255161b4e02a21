// class_array and class_array2 with an element type that counts its
// constructions and destructions, so every lost or doubled item shows.
#include "image/class_array.h"
#include "image/class_array2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Checks who owns the items in class_array and class_array2, and how order and the current index
// change, with an element that numbers itself when made and logs its number when destroyed. The
// counters are static, so all arrays in the process share them. The ClassArray fixture zeroes them
// before each test, which makes ids start at 0 and lets Order show where items went. The
// ClassArray2 fixture does not, so its Swap test saves the counts first and compares differences.
// Its Fill has to run before the selection calls, since it builds the item and flag arrays in
// parallel.
struct TCounted {
  static inline int constructed = 0;
  static inline int destroyed = 0;
  static inline std::vector<int> destroyedIds;
  int id;
  TCounted() : id(constructed++) {}
  ~TCounted() {
    ++destroyed;
    destroyedIds.push_back(id);
  }
};

class ClassArray : public ::testing::Test {
protected:
  void SetUp() override {
    TCounted::constructed = 0;
    TCounted::destroyed = 0;
    TCounted::destroyedIds.clear();
  }

  // The ids in order, e.g. "0 2 1".
  template <int N>
  static std::string Order(class_array<TCounted, N>& a) {
    std::string s;
    for (int i = 0; i < a.GetCount(); ++i) s += (i ? " " : "") + std::to_string(a.GetAt(i)->id);
    return s;
  }
};

TEST_F(ClassArray, AddOnAFullArrayReturnsNullAndChangesNothing) {
  class_array<TCounted, 16> a;
  EXPECT_EQ(a.GetCurrentIndex(), -1);
  EXPECT_EQ(a.GetCurrent(), nullptr);
  for (int i = 0; i < 16; ++i) {
    int index = -1;
    ASSERT_NE(a.Add(index), nullptr) << "the 16th item can still be added";
    EXPECT_EQ(index, i);
    EXPECT_EQ(a.GetCurrentIndex(), i) << "Add makes the new item current";
  }
  // Current is moved from 15 to 3 so that a refused Add which still touched it would show.
  a.SetCurrent(3);
  // -7 is neither a real index nor the usual -1, so a write by the refused Add is noticed.
  int index = -7;
  EXPECT_EQ(a.Add(index), nullptr);
  EXPECT_EQ(index, -7) << "the out index is not written";
  EXPECT_EQ(a.GetCount(), 16);
  EXPECT_EQ(a.GetCurrentIndex(), 3);
  EXPECT_EQ(TCounted::constructed, 16) << "no item was made for the refused Add";

  class_array<TCounted, 1024> big;
  for (int i = 0; i < 1024; ++i) ASSERT_NE(big.Add(), nullptr);
  EXPECT_EQ(big.Add(), nullptr);
}

TEST_F(ClassArray, AddTakesOverAnItemMadeElsewhere) {
  class_array<TCounted, 2> a;
  int index = -1;
  auto first = std::make_unique<TCounted>();
  TCounted* raw = first.get();
  EXPECT_EQ(a.Add(std::move(first), index), raw) << "the array keeps the very item it was given";
  EXPECT_EQ(index, 0);
  // Null is refused and takes no slot: the next Add lands on index 1.
  EXPECT_EQ(a.Add(nullptr, index), nullptr);
  ASSERT_NE(a.Add(std::make_unique<TCounted>(), index), nullptr);
  EXPECT_EQ(a.GetCurrentIndex(), 1);
  index = -7;
  // Both slots are taken here, so this third item is the one counted as destroyed below, while the
  // array still holds the other two.
  EXPECT_EQ(a.Add(std::make_unique<TCounted>(), index), nullptr);
  EXPECT_EQ(index, -7);
  EXPECT_EQ(TCounted::destroyed, 1) << "an item refused by a full array is destroyed, not leaked";
  EXPECT_EQ(a.GetCount(), 2);
}

TEST_F(ClassArray, RemoveDestroysExactlyThatItem) {
  class_array<TCounted, 8> a;
  for (int i = 0; i < 4; ++i) a.Add();
  TCounted* third = a.GetAt(2);
  // The last Add left current at 3. With three items left that index is out of range, so it is
  // pulled back to 2.
  ASSERT_TRUE(a.Remove(1));
  EXPECT_EQ(TCounted::destroyed, 1);
  EXPECT_EQ(TCounted::destroyedIds, std::vector<int>{1});
  EXPECT_EQ(Order(a), "0 2 3");
  EXPECT_EQ(a.GetAt(1), third) << "items keep their address";
  EXPECT_EQ(a.GetAt(3), nullptr);

  EXPECT_EQ(a.GetCurrentIndex(), 2) << "current 3 fell off the end";
  ASSERT_TRUE(a.Remove(2));
  EXPECT_EQ(a.GetCurrentIndex(), 1) << "removing the current last item makes the new last current";

  EXPECT_FALSE(a.Remove(2));
  EXPECT_FALSE(a.Remove(-1));
  EXPECT_EQ(TCounted::destroyed, 2) << "a refused Remove destroys nothing";

  // Ids 0 and 2 are left. The rest moves down after a removal, so taking index 0 twice empties the
  // array and brings the destroyed count to 4.
  a.Remove(0);
  a.Remove(0);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCurrentIndex(), -1);
  EXPECT_FALSE(a.Remove(0)) << "empty";
  EXPECT_EQ(TCounted::destroyed, 4);
  int index = -1;
  a.Add(index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(a.GetCurrentIndex(), 0) << "the stored current was held at 0";
}

TEST_F(ClassArray, ClearAndDestructionDestroyEveryItemOnce) {
  {
    // The inner block ends the array's life before the final counts: Clear accounts for 5 items
    // and the destructor for the 3 added later.
    class_array<TCounted, 8> a;
    for (int i = 0; i < 5; ++i) a.Add();
    a.SetCurrent(3);
    a.Clear();
    EXPECT_EQ(TCounted::destroyed, 5);
    EXPECT_EQ(TCounted::destroyedIds, (std::vector<int>{0, 1, 2, 3, 4})) << "first to last";
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetAt(0), nullptr);
    a.Clear();
    EXPECT_EQ(TCounted::destroyed, 5) << "a second Clear finds nothing";
    a.Add();
    a.Add();
    a.Add();
    EXPECT_EQ(a.GetCurrentIndex(), 2);
  }
  EXPECT_EQ(TCounted::constructed, 8);
  EXPECT_EQ(TCounted::destroyed, 8) << "the array's destruction releases what it held";
}

TEST_F(ClassArray, ClearKeepsTheStoredCurrentIndex) {
  class_array<TCounted, 8> a;
  for (int i = 0; i < 3; ++i) a.Add();
  a.SetCurrent(1);
  a.Clear();
  EXPECT_EQ(a.GetCurrentIndex(), -1) << "read as -1 while empty";
  a.Add();
  EXPECT_EQ(a.GetCurrentIndex(), 0) << "Add sets it";
}

TEST_F(ClassArray, Move) {
  struct Row {
    int to, from;
    const char* order;
  };
  // Move(to, from) takes the item out, closes the gap and puts it back at index to. For Move(2, 0)
  // on 0 1 2, lifting 0 leaves 1 2, and placing it at index 2 gives 1 2 0.
  const std::vector<Row> rows = {{2, 0, "1 2 0"}, {0, 2, "2 0 1"}, {1, 0, "1 0 2"}, {0, 1, "1 0 2"}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    // Ids restart for each row, as the expected strings count from 0.
    TCounted::constructed = 0;
    class_array<TCounted, 4> a;
    for (int i = 0; i < 3; ++i) a.Add();
    ASSERT_TRUE(a.Move(row.to, row.from));
    EXPECT_EQ(Order(a), row.order) << "Move(" << row.to << ", " << row.from << ")";
    EXPECT_EQ(a.GetCurrentIndex(), row.to);
  }

  class_array<TCounted, 4> a;
  for (int i = 0; i < 3; ++i) a.Add();
  a.SetCurrent(1);
  // The four row arrays have already destroyed 12 items, so only a change from here on counts.
  const int destroyedBefore = TCounted::destroyed;
  const std::string before = Order(a);
  struct Bad {
    int to, from;
  };
  // Equal indices, the count itself and negatives are refused. Index 3 is below the capacity of 4,
  // so the bound that matters is the count.
  for (const Bad b : {Bad{1, 1}, Bad{3, 0}, Bad{0, 3}, Bad{-1, 0}, Bad{0, -1}}) {
    EXPECT_FALSE(a.Move(b.to, b.from)) << b.to << ", " << b.from;
  }
  EXPECT_EQ(Order(a), before);
  EXPECT_EQ(a.GetCurrentIndex(), 1);
  class_array<TCounted, 4> one;
  one.Add();
  EXPECT_FALSE(one.Move(0, 0));
  EXPECT_EQ(TCounted::destroyed, destroyedBefore) << "moving destroys nothing";
}

TEST_F(ClassArray, FlagCellsAndSetters) {
  class_array<bool, 4> flags;
  flags.Add();
  flags.Add();
  EXPECT_FALSE(*flags.GetAt(0)) << "a new cell holds false";
  flags.SetAt(1, true);
  flags.SetAt(2, true);  // outside: nothing
  EXPECT_TRUE(*flags.GetAt(1));
  EXPECT_EQ(flags.GetAt(2), nullptr);
  flags.SetCurrent(5);
  EXPECT_EQ(flags.GetCurrentIndex(), 1) << "SetCurrent outside does nothing";
}

class ClassArray2 : public ::testing::Test {
protected:
  // count items, with the given flags set and both current indices at current.
  void Fill(int count, const std::vector<int>& selected, int current) {
    for (int i = 0; i < count; ++i) {
      // One Add to each array per round keeps index i naming both an item and its flag. The flags
      // are set afterwards, as SetAt ignores a cell that does not exist yet.
      list.objects.Add();
      list.flags.Add();
    }
    for (int i : selected) list.flags.SetAt(i, true);
    // This comes last because each Add moves current to the new end.
    list.objects.SetCurrent(current);
    list.flags.SetCurrent(current);
  }
  std::vector<bool> Flags() const {
    std::vector<bool> v;
    for (int i = 0; i < list.flags.GetCount(); ++i) v.push_back(*list.flags.GetAt(i));
    return v;
  }

  class_array2<TCounted, 8> list;
};

TEST_F(ClassArray2, SwapExchangesItemsFlagsAndCurrentWithoutMakingOrDestroyingAny) {
  const int made = TCounted::constructed;
  const int gone = TCounted::destroyed;
  Fill(3, {0, 2}, 1);
  TCounted* second = list.objects.GetAt(1);
  class_array2<TCounted, 8> other;
  other.objects.Add();
  other.flags.Add();
  list.Swap(other);
  EXPECT_EQ(list.objects.GetCount(), 1);
  EXPECT_EQ(list.flags.GetCount(), 1);
  EXPECT_EQ(list.objects.GetCurrentIndex(), 0);
  ASSERT_EQ(other.objects.GetCount(), 3);
  EXPECT_EQ(other.objects.GetAt(1), second) << "items keep their address";
  EXPECT_EQ(other.objects.GetCurrentIndex(), 1);
  EXPECT_EQ(other.CountSelected(), 2);
  // Three items from Fill and one in other make 4. The check runs while both lists are alive, as
  // their destruction would raise the destroyed count.
  EXPECT_EQ(TCounted::constructed - made, 4);
  EXPECT_EQ(TCounted::destroyed - gone, 0);
}

TEST_F(ClassArray2, SelectMakesOneCurrentAndOnlySelected) {
  Fill(3, {0, 2}, 0);
  EXPECT_EQ(list.CountSelected(), 2);
  list.Select(1);
  EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
  EXPECT_EQ(list.flags.GetCurrentIndex(), 1);
  list.Select(3);
  list.Select(-1);
  EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false})) << "outside changes nothing";
  EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
  list.ClearSelection();
  EXPECT_EQ(list.CountSelected(), 0);
}

TEST_F(ClassArray2, SyncWithNothingSelectedSelectsTheCurrent) {
  // No flag is set, so sync goes from the current index to the flags and marks item 1.
  Fill(3, {}, 1);
  list.SyncSelection();
  EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(list.flags.GetCurrentIndex(), 1);
}

TEST_F(ClassArray2, SyncMovesCurrentToTheLastSelected) {
  // Current 1 is not selected while 0 and 2 are, so current moves; the later of the two wins.
  Fill(3, {0, 2}, 1);
  list.SyncSelection();
  EXPECT_EQ(list.objects.GetCurrentIndex(), 2);
  EXPECT_EQ(list.flags.GetCurrentIndex(), 2);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true})) << "the selection is kept";
}

TEST_F(ClassArray2, SyncKeepsASelectedCurrentAndIgnoresEmpty) {
  // Item 1 is also selected and comes later, yet current stays at 0 because its own flag is set.
  Fill(3, {0, 1}, 0);
  list.SyncSelection();
  EXPECT_EQ(list.objects.GetCurrentIndex(), 0);
  class_array2<TCounted, 4> empty;
  empty.SyncSelection();
  EXPECT_EQ(empty.objects.GetCurrentIndex(), -1);
  EXPECT_EQ(empty.CountSelected(), 0);
}

}  // namespace
}  // namespace tesk
