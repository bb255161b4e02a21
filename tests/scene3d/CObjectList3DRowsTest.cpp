// The 3D object list's rows without a widget: hit tests in reverse order,
// drop targets, visibility toggles (Ctrl inverting the others, cameras
// never), selection and the camera of a camera row, double clicks, drag
// reordering with the selection flags, and the row texts.
#include "platform/VirtualKeys.h"
#include "scene3d/CObjectList3DRows.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

constexpr TList3DViewport kView{0, 200};

// A list of boxes named "0", "1", ... (or cameras where asked), the Control
// key under the test's control.
struct TRowsFixture {
  CObjects3DList list;
  CScene3D scene;
  CObjectList3DRows rows;
  bool control = false;

  explicit TRowsFixture(int n, std::vector<int> cameras = {}) {
    for (int i = 0; i < n; ++i) {
      int index = -1;
      CObject3D& o = *list.Add(index);
      o.SetBox(100, 100, 100);
      o.name = std::to_string(i);
      for (const int c : cameras)
        if (c == i) o.SetCamera(scene);
    }
    scene.SetObjectList(&list);
    rows.objectList = &list;
    rows.scene = &scene;
    rows.keyDown = [this](std::uint16_t key) { return key == platform::vk::kControl && control; };
  }
  // The y of the middle of the row showing object i.
  int RowY(int i) const { return (list.GetCount() - 1 - i) * 40 + 20; }
  void Press(int x, int y) {
    rows.MouseMove(kView, x, y);
    rows.MouseDown(kView, x, y, 0);
  }
  void Release() { rows.MouseUp(kView); }
  std::string Names() const {
    std::string s;
    for (int i = 0; i < list.GetCount(); ++i) s += list.GetAt(i)->name;
    return s;
  }
  std::string Visible() const {
    std::string s;
    for (int i = 0; i < list.GetCount(); ++i) s += list.GetAt(i)->visible ? '1' : '0';
    return s;
  }
};

TEST(ObjectList3DRows, RowsRunInReverseOrderFromTheScrolledTop) {
  TRowsFixture t(3);
  struct Row {
    int scroll, y, want;
  };
  const Row rows[] = {{0, 0, 2},   {0, 39, 2},  {0, 40, 1},   {0, 119, 0}, {0, 120, -1},
                      {0, -1, -1}, {0, 200, -1}, {40, 0, 1},  {40, 79, 0}, {40, 80, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "scroll " << r.scroll << " y " << r.y);
    const TList3DViewport view{r.scroll, 200};
    t.rows.MouseMove(view, 50, r.y);
    EXPECT_EQ(t.rows.HitTest(view), r.want);
    EXPECT_EQ(t.rows.Hover(), r.want);
  }
}

TEST(ObjectList3DRows, AnEmptyListOrAPressBelowTheRowsChangesNothing) {
  TRowsFixture empty(0);
  empty.Press(50, 10);
  EXPECT_EQ(empty.rows.DragSource(), -1);
  EXPECT_FALSE(empty.rows.MouseUp(kView));
  EXPECT_EQ(empty.rows.DblClick(kView), -1);

  TRowsFixture t(3);
  t.list.Select(1);
  t.Press(50, 130);
  EXPECT_EQ(t.list.GetCurrentIndex(), 1);
  EXPECT_EQ(t.rows.DragSource(), -1);
  t.Press(5, 130);  // nor on the eye column
  EXPECT_EQ(t.Visible(), "111");
}

TEST(ObjectList3DRows, EyePressesToggleWithControlInvertingTheOthersButNeverCameras) {
  TRowsFixture t(4, {0});
  t.list.GetAt(3)->visible = false;
  t.control = true;
  t.Press(5, t.RowY(2));
  EXPECT_EQ(t.Visible(), "1011");  // 1 and 3 inverted; 2 and the camera kept
  t.control = false;
  t.Press(5, t.RowY(2));
  EXPECT_EQ(t.Visible(), "1001");
  t.Press(5, t.RowY(0));  // a camera's eye
  EXPECT_EQ(t.Visible(), "1001");
  EXPECT_EQ(t.rows.DragSource(), -1);  // an eye press starts no drag
}

TEST(ObjectList3DRows, APressSelectsTheRowAndACameraRowGivesTheSceneItsView) {
  TRowsFixture t(3, {1});
  t.list.GetAt(1)->cameraBlock.distance = 123.0;
  t.list.GetAt(1)->cameraBlock.ry = 0.7;
  t.Press(50, t.RowY(0));
  EXPECT_EQ(t.list.GetCurrentIndex(), 0);
  EXPECT_TRUE(t.list.IsSelected(0));
  EXPECT_FALSE(t.list.IsSelected(2));
  EXPECT_EQ(t.rows.DragSource(), 0);
  t.Release();
  EXPECT_EQ(t.scene.distance, 600.0);
  t.Press(50, t.RowY(1));
  EXPECT_EQ(t.scene.distance, 123.0);
  EXPECT_EQ(t.scene.ry, 0.7);
}

TEST(ObjectList3DRows, ADoubleClickOnTheNameReportsItAndSwallowsItsSecondPress) {
  TRowsFixture t(3);
  // The order a double click arrives in: press, release, double click, press, release.
  t.Press(50, t.RowY(1));
  t.Release();
  t.list.Select(2);  // a second press that went through would select 1 again
  EXPECT_EQ(t.rows.DblClick(kView), 1);
  EXPECT_FALSE(t.rows.MouseDown(kView, 50, t.RowY(1), 0));
  EXPECT_EQ(t.list.GetCurrentIndex(), 2);
  EXPECT_EQ(t.rows.DragSource(), -1);
  t.Release();
  // The press after that is an ordinary one again.
  t.Press(50, t.RowY(0));
  EXPECT_EQ(t.list.GetCurrentIndex(), 0);
}

TEST(ObjectList3DRows, ADoubleClickOnTheEyeTogglesTwice) {
  TRowsFixture t(2);
  t.Press(5, t.RowY(1));
  t.Release();
  EXPECT_EQ(t.Visible(), "10");
  EXPECT_EQ(t.rows.DblClick(kView), -1);
  t.rows.MouseDown(kView, 5, t.RowY(1), 0);
  t.Release();
  EXPECT_EQ(t.Visible(), "11");
}

TEST(ObjectList3DRows, TheDropTargetLagsHalfARowAndNeedsTwentyPixels) {
  TRowsFixture t(4);
  struct Row {
    int pressY, pointerY, want;
  };
  const Row rows[] = {
      {140, 121, -1},  // under 20 pixels
      {121, 159, -1},  // over its own row
      {140, 119, 0},   // the row of 1 under the pointer, 20 back still the source's
      {140, 99, 1},
      {140, 61, 1},    // the row of 2 under the pointer, 20 back still the row of 1
      {140, 59, 2},
      {140, 0, 3},
      {140, -1, -1},   // above the panel
      {20, 59, 3},     // downwards the same half row late
      {20, 60, 2},
      {20, 159, 0},
      {20, 200, -1},   // below the panel
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "press " << r.pressY << " pointer " << r.pointerY);
    t.Press(50, r.pressY);
    t.rows.MouseMove(kView, 50, r.pointerY);
    EXPECT_EQ(t.rows.DropTarget(kView), r.want);
    t.rows.MouseMove(kView, 50, r.pressY);
    t.Release();
  }
  EXPECT_EQ(t.Names(), "0123");  // none of them released over a target
}

TEST(ObjectList3DRows, AShortDragOrOneReleasedOnItsOwnRowMovesNothing) {
  TRowsFixture t(3);
  for (const int pointerY : {t.RowY(0) - 15, t.RowY(0) + 15}) {
    SCOPED_TRACE(pointerY);
    t.Press(50, t.RowY(0) - 5);
    t.rows.MouseMove(kView, 50, pointerY);
    EXPECT_FALSE(t.rows.Moving(kView));
    EXPECT_FALSE(t.rows.MouseUp(kView));
    EXPECT_EQ(t.Names(), "012");
    EXPECT_EQ(t.rows.DragSource(), -1);
  }
}

TEST(ObjectList3DRows, DraggingTheBottomRowToTheTopMovesTheObjectWithItsFlag) {
  TRowsFixture t(4);
  t.Press(50, t.RowY(0));
  *t.list.flags.GetAt(2) = true;  // a second selected object, whose flag must follow it
  t.rows.MouseMove(kView, 50, 10);
  ASSERT_TRUE(t.rows.Moving(kView));
  EXPECT_EQ(t.rows.DropTarget(kView), 3);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t.rows.RowShift(kView, k), 10) << k;
  EXPECT_TRUE(t.rows.MouseUp(kView));
  EXPECT_EQ(t.Names(), "1230");
  EXPECT_EQ(t.list.GetCurrentIndex(), 3);
  for (int i = 0; i < 4; ++i) {
    const std::string& name = t.list.GetAt(i)->name;
    EXPECT_EQ(t.list.IsSelected(i), name == "0" || name == "2") << name;
  }
  EXPECT_EQ(t.rows.DragSource(), -1);
  EXPECT_EQ(t.rows.RowShift(kView, 1), 0);

  // Downwards the rows between move up.
  t.Press(50, t.RowY(3));
  t.rows.MouseMove(kView, 50, t.RowY(1));
  EXPECT_EQ(t.rows.DropTarget(kView), 1);
  EXPECT_EQ(t.rows.RowShift(kView, 0), 0);
  for (const int k : {1, 2, 3}) EXPECT_EQ(t.rows.RowShift(kView, k), -10) << k;
}

TEST(ObjectList3DRows, TheEyeModeFollowsThePointerAndControl) {
  TRowsFixture t(1);
  struct Row {
    int x;
    bool control;
    int want;
  };
  const Row rows[] = {{0, false, 1}, {19, false, 1}, {19, true, 2}, {20, true, 0}, {-1, true, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    t.control = r.control;
    t.rows.MouseMove(kView, r.x, 10);
    EXPECT_EQ(t.rows.EyeMode(), r.want);
  }
}

TEST(ObjectList3DRows, RowTextsNameTheKindAndItsSizes) {
  struct Row {
    const char* what;
    void (*make)(CObject3D&);
    const char* summary;
    const char* name;
    int slot;
    bool swatch;
  };
  const Row rows[] = {
      {"camera", [](CObject3D& o) { o.SetCamera(CScene3D()); }, "Camera [90 deg]", "N", 0, false},
      {"default camera",
       [](CObject3D& o) {
         o.SetCamera(CScene3D());
         o.cameraBlock.defaultCamera = true;
       },
       "*Camera [90 deg]", "*N", 0, false},
      {"box", [](CObject3D& o) { o.SetBox(100, 250.5, 33.333); }, "Box [100 x 250.5 x 33.33 cm]", "N", 1, true},
      {"plane", [](CObject3D& o) { o.SetPlane(364, 273.0004, 1, 1); }, "Plane [364 x 273 cm]", "N", 2, true},
      {"roof", [](CObject3D& o) { o.SetRoof(100, 20.25, 30, 0.5); }, "Roof [100 x 20.25 x 30 cm]", "N", 3, true},
      {"stairway", [](CObject3D& o) { o.SetStairway(100, 20, 20.5, 5); }, "Stairway [100 x 20 x 20.5 cm]", "N",
       4, true},
      {"mesh",
       [](CObject3D& o) {
         CVertices3D v;
         for (int i = 0; i < 8; ++i) v.AddVertex(i & 1, i >> 1 & 1, i >> 2 & 1);
         CMesh3D faces;
         faces.AddQuad(0, 1, 3, 2);
         o.SetMesh(v, faces, 10, 10, 10);
       },
       "Obj [8 vertices]", "N", 5, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CObject3D o;
    r.make(o);
    o.name = "N";
    const TList3DRowTexts texts = CObjectList3DRows::RowTexts(o);
    EXPECT_EQ(texts.summary, r.summary);
    EXPECT_EQ(texts.name, r.name);
    EXPECT_EQ(texts.iconSlot, r.slot);
    EXPECT_EQ(texts.swatch, r.swatch);
  }
}

}  // namespace
}  // namespace tesk
