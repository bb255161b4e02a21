// The object tool's rectangle pick with every mode, and the rectangular panel
// frame under a point.
#include "commands/ObjectPick.h"

#include "engine/BusyFlag.h"

#include "tests/commands/CommandFixture.h"

namespace tesk::testing_commands {
namespace {

// Three objects on a vector layer with the outline points the rasteriser
// would have left: object 0 at (10, 10) and (20, 10), object 1 at (50, 50),
// object 2 at (100, 20). Rectangles are given on the canvas and handed over
// in window pixels, as the object tool's release does.
struct TPickDoc : TCommandDoc {
  TPickDoc() : TCommandDoc(kLayerKindVector) {
    Add({{10, 10}, {20, 10}});
    Add({{50, 50}});
    Add({{100, 20}});
  }
  // Appends an object whose outline points are set by hand, so no drawing is needed before a pick.
  // The returned reference stays usable because the move hands over ownership and leaves the
  // object where it is in memory.
  CMangaVector& Add(std::vector<CVector2<double>> points, std::int8_t kind = kVectorKindRectangle) {
    std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
    auto& object = dynamic_cast<CMangaVector&>(*made);
    // The objects get the same box at the origin, so picks can tell them apart only by their
    // outline points.
    object.MakeRect(0, 0, 10, 10);
    object.prop.kind = kind;
    // Set after MakeRect, so that the given points are the ones that stand when the object joins
    // the layer.
    object.handlePath = std::move(points);
    int index = 0;
    EXPECT_NE(Layer().AppendObject(std::move(made), index), nullptr);
    return object;
  }
  void SelectOnly(std::initializer_list<int> indices) {
    Layer().SelectObjectsByIndex(std::vector<int>(indices));
  }
  // The canvas rectangle (x, y, w, h) picked in window pixels.
  void Pick(int x, int y, int w, int h, int mode) {
    double wx = 0.0, wy = 0.0;
    // Only the corner goes through the view; width and height are passed on as window pixels. At
    // zoom 2 a width of 15 therefore covers 7.5 canvas pixels.
    view.CanvasToWindow(x, y, &wx, &wy);
    SelectObjectsInRect(event, nullptr, static_cast<int>(wx), static_cast<int>(wy), w, h, mode);
  }
  // Returns the indices in rising order, whatever the order in which they were selected, so they
  // can be compared with a literal list.
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < Layer().GetObjectCount(); ++i) {
      if (Layer().IsObjectSelected(i)) out.push_back(i);
    }
    return out;
  }
  int Current() { return Layer().objects.objects.GetCurrentIndex(); }
};

TEST(SelectObjectsInRect, ModesAndTheNearestObject) {
  struct Case {
    const char* what;
    std::vector<int> before;
    int x, y, w, h, mode;
    std::vector<int> after;
    int current;
  };
  // Worked example for the fallback: the box at (40, 30) of size 10 has its centre at (45, 35).
  // Object 1 is about 16 away, object 0 about 35 and object 2 about 57, so 1 is taken. In the
  // toggle row that starts with object 2 alone, the pick first deselects it; with nothing left
  // selected, the nearest to (80, 20) is object 2 again.
  const Case cases[] = {
      {"replace: the objects with a point inside", {2}, 5, 5, 50, 50, kPickReplace, {0, 1}, 1},
      {"one point inside is enough", {2}, 15, 5, 10, 10, kPickReplace, {0}, 0},
      {"a negative size is turned round", {2}, 55, 55, -50, -50, kPickReplace, {0, 1}, 1},
      {"add (Shift) keeps the selection", {2}, 5, 5, 20, 20, kPickAdd, {0, 2}, 0},
      {"add of a selected object keeps it", {0, 2}, 5, 5, 20, 20, kPickAdd, {0, 2}, 0},
      {"toggle (Ctrl) adds what was not selected", {2}, 45, 45, 10, 10, kPickToggle, {1, 2}, 1},
      {"toggle takes a selected object out", {1, 2}, 45, 45, 10, 10, kPickToggle, {2}, 2},
      {"toggle on the only selected object ends with the nearest one", {2}, 40, 5, 80, 30, kPickToggle, {2}, 2},
      {"no hit in replace mode: the nearest to the centre", {2}, 40, 30, 10, 10, kPickReplace, {1}, 1},
      {"no hit with add leaves the selection", {2}, 40, 30, 10, 10, kPickAdd, {2}, 2},
      {"a point on the right edge is not inside", {2}, 40, 45, 10, 10, kPickAdd, {2}, 2},
      {"nor one on the bottom edge", {2}, 45, 40, 10, 10, kPickAdd, {2}, 2},
      {"the left and top edges are inside", {2}, 50, 50, 10, 10, kPickAdd, {1, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPickDoc doc;
    doc.Layer().SelectObjectsByIndex(c.before);
    doc.Pick(c.x, c.y, c.w, c.h, c.mode);
    EXPECT_EQ(doc.Selected(), c.after);
    // The current object is checked apart from the selection: an add that hits object 0 while 2
    // stays selected makes 0 current.
    EXPECT_EQ(doc.Current(), c.current);
    EXPECT_EQ(doc.undo.GetCount(), 0) << "picking records nothing";
  }
}

TEST(SelectObjectsInRect, TheViewMapsTheOutlineIntoTheWindow) {
  // At zoom 2 a 15-pixel window box from canvas (40, 40) reaches canvas 47.5
  // only, so object 1's point (50, 50) lies outside it; from (45, 45) inside.
  struct Case {
    int from;
    std::vector<int> after;
  };
  // From 45 the box reaches 45 + 7.5 = 52.5, which takes in the point at 50.
  for (const Case& c : {Case{40, {2}}, Case{45, {1, 2}}}) {
    SCOPED_TRACE(c.from);
    TPickDoc doc;
    doc.view.GetInfo().SetZoom(2.0);
    doc.SelectOnly({2});
    doc.Pick(c.from, c.from, 15, 15, kPickAdd);
    EXPECT_EQ(doc.Selected(), c.after);
  }
}

TEST(SelectObjectsInRect, NothingToPick) {
  {
    SCOPED_TRACE("a replace pick over objects that are all hidden changes nothing");
    TPickDoc doc;
    doc.SelectOnly({2});
    // Hidden objects are left out of the hit test and also of the nearest-object fallback;
    // otherwise the replace pick would still have changed the selection.
    for (int i = 0; i < 3; ++i) doc.ObjectAt(i).prop.visible = false;
    doc.Pick(0, 0, 200, 100, kPickReplace);
    EXPECT_EQ(doc.Selected(), std::vector<int>{2});
  }
  {
    SCOPED_TRACE("objects without drawn outline points: object 0 ends selected");
    TPickDoc doc;
    // Without points there is no distance to compare, so the fallback ends at the first object.
    for (int i = 0; i < 3; ++i) doc.ObjectAt(i).handlePath.clear();
    doc.SelectOnly({2});
    doc.Pick(0, 0, 200, 100, kPickReplace);
    EXPECT_EQ(doc.Selected(), std::vector<int>{0});
  }
  {
    SCOPED_TRACE("a busy engine");
    TPickDoc doc;
    doc.SelectOnly({2});
    SetEngineBusy(true);
    doc.Pick(0, 0, 200, 100, kPickReplace);
    // The busy flag is not part of the document, so it must be cleared here or it would still be
    // set for the tests that follow.
    SetEngineBusy(false);
    EXPECT_EQ(doc.Selected(), std::vector<int>{2});
  }
  {
    SCOPED_TRACE("a raster layer");
    TCommandDoc doc;
    SelectObjectsInRect(doc.event, nullptr, 0, 0, 400, 300, kPickReplace);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 0);
  }
}

TEST(SetObjectSelectFlag, SetsOrTogglesAndFollowsWithTheCurrentObject) {
  TPickDoc doc;
  doc.SelectOnly({0});
  SetObjectSelectFlag(doc.Layer(), 2, true);
  EXPECT_EQ(doc.Selected(), (std::vector<int>{0, 2}));
  EXPECT_EQ(doc.Current(), 2);
  // Passing false for the selected object 2 takes it out, and the current object moves to one that
  // is still selected.
  SetObjectSelectFlag(doc.Layer(), 2, false);
  EXPECT_EQ(doc.Selected(), std::vector<int>{0});
  EXPECT_EQ(doc.Current(), 0) << "the last selected object becomes current";
  // With three objects, 3 is one past the end and -1 lies before the start; both calls must leave
  // the selection alone.
  SetObjectSelectFlag(doc.Layer(), 3, true);
  SetObjectSelectFlag(doc.Layer(), -1, false);
  EXPECT_EQ(doc.Selected(), std::vector<int>{0});
}

TEST(HitTestRectFrame, TheFirstRectangularFrameHoldingThePoint) {
  TPickDoc doc;  // objects 0 .. 2 are rectangles, not frames
  // Empties the layer so that the indices below count from 0 again.
  doc.Layer().ClearObjects();
  doc.Add({}).MakeRect(0, 0, 200, 100);
  // Its outline is an axis-aligned rectangle, yet it was made as a polygonal frame, so the hit
  // test must go by the object's kind and not by its shape.
  doc.Add({}).MakeFrame({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 2);
  // Covers 10 up to but not including 60 both ways; the next frame covers 30 up to 80, so they
  // overlap from 30 to 60.
  doc.Add({}).MakeRectFrame(10, 10, 50, 50, 2);
  doc.Add({}).MakeRectFrame(30, 30, 50, 50, 2);
  struct Case {
    int x, y;
    bool found;
    int index;
  };
  // At (60, 40) the point is on the excluded right edge of frame 2 and falls through to frame 3.
  const Case cases[] = {{40, 40, true, 2},   // both frames: the first in the list
                        {59, 59, true, 2},  {60, 40, true, 3}, {10, 10, true, 2},
                        {80, 40, false, -1},  // right edge excluded
                        {40, 80, false, -1},  // bottom edge excluded
                        {5, 5, false, -1}};   // only the rectangle and the polygonal frame
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    // A value the function would not give by itself, so a miss has to write -1 and cannot just
    // leave the index alone.
    int index = 99;
    EXPECT_EQ(HitTestRectFrame(doc.event, c.x, c.y, index), c.found);
    EXPECT_EQ(index, c.index);
  }
  // The frames stay in the list and only the kind changes, so the miss at (40, 40), a hit before,
  // is due to the layer's kind.
  doc.Layer().kind = kLayerKind32;
  int index = 99;
  EXPECT_FALSE(HitTestRectFrame(doc.event, 40, 40, index));
  EXPECT_EQ(index, -1);
  doc.Layer().kind = kLayerKindVector;
}

}  // namespace
}  // namespace tesk::testing_commands
