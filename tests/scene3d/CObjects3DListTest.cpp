// The object list of a scene: adding to its limit, duplicates, moves,
// deletes with the default camera handed on, copies and the current object
// after loading.
#include "scene3d/CObjects3DList.h"

#include "scene3d/TCamera3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

// A list of objects named by the letters, each a box, current index last.
void Fill(CObjects3DList& list, const std::string& names) {
  for (char c : names) {
    int index = 0;
    // Add puts each new object at the end and makes it current, so after "ABC" the current index
    // is 2. Tests that need another one call Select afterwards.
    CObject3D* o = list.Add(index);
    // A fatal assertion compiles only in a function returning void, which is why the list comes in
    // by reference. A failure leaves Fill alone, and the calling test runs on with a shorter list.
    ASSERT_NE(o, nullptr);
    o->SetBox(1, 1, 1);
    o->name = std::string(1, c);
  }
}

// Joins the one-letter names in list order, so a whole arrangement is compared as one string such
// as "CAB".
std::string Names(const CObjects3DList& list) {
  std::string names;
  for (int i = 0; i < list.GetCount(); ++i) names += list.GetAt(i)->name;
  return names;
}

// Walks the flags by their own count, not by the number of objects, since the two arrays have to
// be kept in step.
std::vector<int> Selected(const CObjects3DList& list) {
  std::vector<int> selected;
  for (int i = 0; i < list.flags.GetCount(); ++i)
    if (list.IsSelected(i)) selected.push_back(i);
  return selected;
}

void MakeCamera(CObject3D& o, bool isDefault) {
  o.SetCamera(TCamera3D());
  // Written after SetCamera, so the flag holds the caller's choice whatever SetCamera leaves in
  // the block.
  o.cameraBlock.defaultCamera = isDefault;
}

TEST(Objects3DListTest, AddStopsAtTheLimitWithTheLastObjectCurrent) {
  CObjects3DList list;
  EXPECT_EQ(list.GetCurrentIndex(), -1);
  for (int i = 0; i < kMaxObjects3D; ++i) {
    int index = -1;
    ASSERT_NE(list.Add(index), nullptr);
    ASSERT_EQ(index, i);
  }
  // -5 is neither an index nor the -1 for "none", so any write to it by the refused Add would
  // show.
  int index = -5;
  EXPECT_EQ(list.Add(index), nullptr);
  EXPECT_EQ(index, -5);
  EXPECT_EQ(list.GetCount(), kMaxObjects3D);
  EXPECT_EQ(list.flags.GetCount(), kMaxObjects3D);
  EXPECT_EQ(list.GetCurrentIndex(), kMaxObjects3D - 1);
  EXPECT_EQ(Selected(list), std::vector<int>{kMaxObjects3D - 1});
  const CObject3D* o = list.GetAt(0);
  EXPECT_EQ(o->kind, kObject3DNone);
  EXPECT_EQ(o->color, 0xFFFF0000u);
  EXPECT_TRUE(o->visible);
  EXPECT_EQ(o->divlong, 1);
  EXPECT_EQ(o->divshort, 1);
}

TEST(Objects3DListTest, DuplicateGoesRightBehindTheCurrentObject) {
  CObjects3DList list;
  Fill(list, "ABC");
  list.Select(0);
  // A value other than the default, so that finding it in the copy proves the fields were copied.
  list.GetAt(0)->px = 9;
  int index = -1;
  CObject3D* copy = list.Duplicate(index);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Names(list), "AABC");
  EXPECT_EQ(list.GetAt(1), copy);
  EXPECT_EQ(copy->px, 9.0);
  EXPECT_EQ(copy->vertices.GetCount(), 8);
  EXPECT_EQ(list.GetCurrentIndex(), 1);
  EXPECT_EQ(Selected(list), std::vector<int>{1});
  EXPECT_EQ(list.flags.GetCount(), 4);

  // With nothing to copy, Duplicate still adds a fresh object of kind none, while the index reads
  // -1 afterwards.
  CObjects3DList empty;
  index = -1;
  ASSERT_NE(empty.Duplicate(index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(empty.GetCount(), 1);
  EXPECT_EQ(empty.GetAt(0)->kind, kObject3DNone);
}

TEST(Objects3DListTest, MoveAndRemoveKeepTheOrderAndTheCurrentIndexInside) {
  struct Row {
    int to, from;
    const char* want;
    bool moved;
  };
  // The target comes first and counts in the finished order: {2, 0} takes A out of ABC, leaving
  // BC, and puts it at 2, giving BCA. Equal indices, a target equal to the count and a negative
  // source are refused.
  const Row rows[] = {{0, 2, "CAB", true}, {2, 0, "BCA", true}, {1, 1, "ABC", false}, {3, 0, "ABC", false},
                      {0, -1, "ABC", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.to) + " from " + std::to_string(row.from));
    CObjects3DList list;
    Fill(list, "ABC");
    list.Select(1);
    EXPECT_EQ(list.MoveObject(row.to, row.from), row.moved);
    EXPECT_EQ(Names(list), row.want);
    // A successful move makes the moved object current, even though B was current before; a
    // refused one leaves index 1 alone.
    EXPECT_EQ(list.GetCurrentIndex(), row.moved ? row.to : 1);
  }
  CObjects3DList one;
  Fill(one, "A");
  EXPECT_FALSE(one.MoveObject(0, 0));

  CObjects3DList list;
  Fill(list, "ABC");
  // Fill left C current at 2. Only two objects remain, so the index drops to 1 and the selection
  // flag goes with it.
  list.DeleteCurrent();
  EXPECT_EQ(Names(list), "AB");
  EXPECT_EQ(list.GetCurrentIndex(), 1);
  EXPECT_EQ(list.flags.GetCount(), 2);
  EXPECT_EQ(Selected(list), std::vector<int>{1});
  EXPECT_FALSE(list.RemoveAt(2));
  EXPECT_FALSE(list.RemoveAt(-1));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.RemoveAt(0));
  list.DeleteCurrent();  // nothing to delete
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(Objects3DListTest, DeletingTheDefaultCameraHandsTheRoleOn) {
  CObjects3DList list;
  Fill(list, "ABCD");
  MakeCamera(*list.GetAt(0), true);
  MakeCamera(*list.GetAt(2), false);
  MakeCamera(*list.GetAt(3), false);
  EXPECT_EQ(list.CountKind(kObject3DCamera), 3);
  EXPECT_EQ(list.ActiveCameraIndex(), 0);

  // Removing C shifts D from 3 to 2, where its flag must still be false.
  list.Select(2);
  list.DeleteCurrent();  // not the default: no flag changes
  EXPECT_EQ(list.ActiveCameraIndex(), 0);
  EXPECT_FALSE(list.GetAt(2)->cameraBlock.defaultCamera);

  // Now the default itself goes. B and D remain, and D, the only camera left, takes the role at
  // index 1.
  list.Select(0);
  list.DeleteCurrent();
  EXPECT_EQ(Names(list), "BD");
  EXPECT_EQ(list.ActiveCameraIndex(), 1);

  list.SetActiveCamera(0);  // a box: no camera is the default then
  EXPECT_EQ(list.ActiveCameraIndex(), -1);
  EXPECT_EQ(list.FindStage(), -1);
  list.GetAt(0)->SetPlane(10, 10, 1, 1);
  list.GetAt(0)->stage = true;
  EXPECT_EQ(list.FindStage(), 0);
}

TEST(Objects3DListTest, AssignCopiesObjectsCountersAndTheCurrentObject) {
  CObjects3DList source;
  Fill(source, "ABCD");
  source.GetAt(3)->SetStairway(50, 10, 10, 3);
  // Each counter gets its own value, so a swapped or skipped word makes the comparison fail.
  for (int i = 0; i < kCounterWords; ++i) source.counters[i] = 10 + i;
  source.Select(2);
  CObjects3DList copy;
  // The target starts with three objects of its own, which Assign has to replace and not append
  // to.
  Fill(copy, "XYZ");
  ASSERT_TRUE(copy.Assign(source));
  EXPECT_EQ(Names(copy), "ABCD");
  EXPECT_EQ(copy.counters, source.counters);
  EXPECT_EQ(copy.GetCurrentIndex(), 2);
  EXPECT_EQ(Selected(copy), std::vector<int>{2});
  // A box has 8 vertices, so 24 shows that the stairway's geometry came across.
  EXPECT_EQ(copy.GetAt(3)->vertices.GetCount(), 24);
  // The copy holds objects of its own; sharing them would let an edit in one list change the
  // other.
  EXPECT_NE(copy.GetAt(3), source.GetAt(3));
  // An Assign that emptied its target before reading the source would lose everything here.
  ASSERT_TRUE(copy.Assign(copy));
  EXPECT_EQ(Names(copy), "ABCD") << "a list assigned to itself stays";

  // Another class behind the same base: Assign has to recognise the type, report false and leave
  // its contents as they were.
  struct COtherList : CObjects3DListBase {
    bool Assign(const CObjects3DListBase&) override { return true; }
  } other;
  EXPECT_FALSE(copy.Assign(other));
  EXPECT_EQ(Names(copy), "ABCD");
}

TEST(Objects3DListTest, ACameraGivesWayToObjectZeroAfterLoading) {
  CObjects3DList list;
  Fill(list, "ABC");
  MakeCamera(*list.GetAt(2), false);
  list.GetAt(0)->SetBox(1, 1, 1);
  list.Select(1);
  list.SelectAfterLoad();
  EXPECT_EQ(list.GetCurrentIndex(), 1) << "a box stays current";
  // The current object is now a camera. The choice falls on object 0, not on the nearer box at 1.
  list.Select(2);
  list.SelectAfterLoad();
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_EQ(Selected(list), std::vector<int>{0});
}

}  // namespace
}  // namespace tesk
