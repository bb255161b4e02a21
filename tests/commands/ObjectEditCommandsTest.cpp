// The object window's edit commands on real vector objects: the frame
// outline's rectangle test, delete of one and of several objects with their
// undo steps, duplicate, scaling with and without fixed positions and its
// refused inputs, the Select menu, and the refresh that marks only the
// changed area of the canvas.
#include "commands/ObjectEditCommands.h"

#include "engine/CMangaLayer.h"
#include "engine/UndoExecute.h"
#include "platform/TextConvert.h"
#include "tests/commands/CommandFixture.h"
#include "tests/commands/GeometryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

using testing_commands::TCommandDoc;

// Runs the object edit commands on a small vector document and compares object lists, boxes,
// selection and undo stack with literal values. A command test builds its own document, adds
// rectangles named in the order of their making, sets the selection and passes doc.event to the
// command. Undo and redo then run on the same document, so a restored list shows that the recorded
// step holds enough to rebuild it. The selection is set after the rectangles are added, because
// adding one leaves it the only one selected. The outline and changed-area functions take plain
// arrays and need no document.
constexpr int kCanvasW = 400;
constexpr int kCanvasH = 300;

struct TObjectDoc : TCommandDoc {
  // The preview gets the canvas's own size, so the refresh test can compare dirty rectangles with
  // canvas coordinates directly; a reduced scale is covered by the ChangedCanvasArea test.
  TObjectDoc() : TCommandDoc(kLayerKindVector, kCanvasW, kCanvasH) { engine.SetPreviewSize(kCanvasW, kCanvasH); }
  // A rectangle object appended, current and the only one selected.
  CMangaVector& AddRect(double x, double y, double w, double h) {
    // Inserting at the current object count puts the new object at the end of the list.
    auto* object = dynamic_cast<CMangaVector*>(InsertNewVector(&engine, &Layer(), Layer().GetObjectCount()));
    EXPECT_NE(object, nullptr);
    object->MakeRect(x, y, w, h);
    // The count already includes the new object, so names start at "1" while indices start at 0:
    // the object at index 1 is "2". The name stays with the object, which lets a list of names
    // show which ones a command removed or copied.
    object->SetName(std::to_string(Layer().GetObjectCount()));
    return *object;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < Layer().GetObjectCount(); ++i) names.push_back(ObjectAt(i).GetProp().name);
    return names;
  }
  int Redo() { return ExecuteUndoRedo(kRedoMode, nullptr, engine, view, undo); }
  // Gives the bounds as "x,y WxH", for example "40,10 20x20", so one comparison checks the
  // position and the size together.
  std::string Box(int i) {
    const NRECT& b = ObjectAt(i).bounds;
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
  }
};

using Names = std::vector<std::string>;

TEST(GetOutlineRect, AcceptsAxisAlignedQuadsFromAnyCornerAndRefusesTheRest) {
  struct TRow {
    const char* what;
    std::vector<CVector2<double>> points;
    bool ok;
    double x, y, w, h;
  };
  // The four accepted rows cover both windings and different starting corners. The last row is off
  // by only 0.0001, which shows that sides must be exactly axis-aligned, without a tolerance.
  const TRow rows[] = {
      {"clockwise from top-left", {{10, 20}, {50, 20}, {50, 70}, {10, 70}}, true, 10, 20, 40, 50},
      {"from the bottom-right corner", {{50, 70}, {10, 70}, {10, 20}, {50, 20}}, true, 10, 20, 40, 50},
      {"reversed winding (test B)", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, 0, 0, 10, 10},
      {"reversed from the bottom-left", {{10, 70}, {10, 20}, {50, 20}, {50, 70}}, true, 10, 20, 40, 50},
      {"three points", {{0, 0}, {10, 0}, {10, 10}}, false, 0, 0, 0, 0},
      {"five points", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false, 0, 0, 0, 0},
      {"a rotated square", {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false, 0, 0, 0, 0},
      {"a side off by a hair", {{0, 0}, {10, 0.0001}, {10, 10}, {0, 10}}, false, 0, 0, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    // No accepted row expects -1, so a value still at -1 after a refusal proves that the function
    // wrote nothing there.
    double x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(GetOutlineRect(row.points, x, y, w, h), row.ok);
    if (row.ok) {
      EXPECT_EQ(x, row.x);
      EXPECT_EQ(y, row.y);
      EXPECT_EQ(w, row.w);
      EXPECT_EQ(h, row.h);
    } else {
      EXPECT_EQ(x, -1) << "outputs untouched";
      EXPECT_EQ(w, -1);
    }
  }
}

TEST(DeleteSelectedVectors, OneObjectIsItsOwnStepAndUndoPutsItBackAtItsIndex) {
  TObjectDoc doc;
  doc.AddRect(10, 10, 20, 20);
  doc.AddRect(40, 10, 20, 20);
  doc.AddRect(70, 10, 20, 20);
  // The third rectangle was selected by being added; Select(1) replaces that selection, so only
  // "2" is deleted.
  doc.Layer().objects.Select(1);
  // The mask demands the full set of delete flags but lets the command return further ones.
  EXPECT_EQ(DeleteSelectedVectors(doc.event) & kObjectDeleteFlags, kObjectDeleteFlags);
  EXPECT_EQ(doc.Names(), (Names{"1", "3"}));
  EXPECT_EQ(doc.LastLabel(), "Vector (Delete)");
  EXPECT_EQ(doc.undo.GetCount(), 1);
  doc.Undo();
  EXPECT_EQ(doc.Names(), (Names{"1", "2", "3"}));
  EXPECT_EQ(doc.Box(1), "40,10 20x20") << "the same object back";
  // Redo has to delete the same object again after undo has put it back, so the step must work in
  // both directions.
  doc.Redo();
  EXPECT_EQ(doc.Names(), (Names{"1", "3"}));
}

TEST(DeleteSelectedVectors, SeveralObjectsAreOneStepThatRestoresThemAll) {
  TObjectDoc doc;
  for (int i = 0; i < 4; ++i) doc.AddRect(10 + 30 * i, 10, 20, 20);
  // The indices have a hole at 1. Removing object 0 shifts the later ones down, so a deletion that
  // kept using the old indices would hit the wrong objects; only "2" may survive.
  doc.Layer().SelectObjectsByIndex(std::vector<int>{0, 2, 3});
  EXPECT_NE(DeleteSelectedVectors(doc.event), 0u);
  EXPECT_EQ(doc.Names(), (Names{"2"}));
  EXPECT_EQ(doc.LastLabel(), "Vector (Deletes)");
  EXPECT_EQ(doc.undo.GetCount(), 1);
  doc.Undo();
  // One undo must put three objects back in their old places around the survivor, not merely at
  // the end of the list.
  EXPECT_EQ(doc.Names(), (Names{"1", "2", "3", "4"}));
}

TEST(DeleteSelectedVectors, RefusedCasesRecordNothing) {
  {
    SCOPED_TRACE("a locked layer");
    TObjectDoc doc;
    doc.AddRect(10, 10, 20, 20);
    // The rectangle is still selected from being added, so the lock is the only reason for the
    // refusal.
    doc.Layer().prop.locked = true;
    EXPECT_EQ(DeleteSelectedVectors(doc.event), 0u);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 1);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("objects, none of them selected");
    TObjectDoc doc;
    doc.AddRect(10, 10, 20, 20);
    doc.AddRect(40, 10, 20, 20);
    doc.Layer().objects.ClearSelection();
    EXPECT_EQ(DeleteSelectedVectors(doc.event), 0u);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 2);
    EXPECT_EQ(doc.undo.GetCount(), 0) << "no empty step";
  }
  {
    SCOPED_TRACE("an empty layer");
    TObjectDoc doc;
    EXPECT_EQ(DeleteSelectedVectors(doc.event), 0u);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("a raster layer");
    // The plain fixture is used here, since TObjectDoc would make a vector layer.
    TCommandDoc doc(kLayerKind32);
    EXPECT_EQ(DeleteSelectedVectors(doc.event), 0u);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

TEST(DuplicateCurrentVector, CopiesOnlyTheCurrentObjectRightAfterIt) {
  TObjectDoc doc;
  for (int i = 0; i < 3; ++i) doc.AddRect(10 + 30 * i, 10, 20, 20);
  // All three are selected but only the object at index 1 is current. Four names afterwards, not
  // six, show that the command goes by the current object and not by the selection.
  doc.Layer().SelectObjectsByIndex(std::vector<int>{0, 1, 2});
  doc.Layer().objects.objects.SetCurrent(1);
  // The current index is held in two lists, the objects and their selection flags; the test sets
  // both so that they agree.
  doc.Layer().objects.flags.SetCurrent(1);
  EXPECT_NE(DuplicateCurrentVector(doc.event), 0u);
  EXPECT_EQ(doc.Names(), (Names{"1", "2", "2", "3"}));
  // The copy lies exactly on its original, without an offset.
  EXPECT_EQ(doc.Box(2), "40,10 20x20");
  EXPECT_EQ(doc.Layer().objects.objects.GetCurrentIndex(), 2);
  EXPECT_EQ(doc.Layer().objects.CountSelected(), 1) << "the copy is the only one selected";
  EXPECT_EQ(doc.LastLabel(), "Vector (Copy)");
  doc.Undo();
  EXPECT_EQ(doc.Names(), (Names{"1", "2", "3"}));
}

TEST(ScaleSelectedVectors, ScalesPositionsOrKeepsTopLeftCorners) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "positions scaled");
    TObjectDoc doc;
    doc.AddRect(200, 100, 80, 40);
    doc.AddRect(10, 10, 20, 20);
    // Takes the selection away from the second rectangle, which was added last and must keep its
    // box.
    doc.Layer().objects.Select(0);
    // Starts with a text in it, so the check below proves that a successful call clears it.
    std::optional<std::string> refused = "x";
    EXPECT_EQ(ScaleSelectedVectors(doc.event, "50", "50", fixed, refused) & kObjectScaleFlags, kObjectScaleFlags);
    EXPECT_FALSE(refused);
    // At 50 percent the size 80x40 becomes 40x20 in both modes. The corner 200,100 is halved to
    // 100,50 only when positions are scaled too.
    EXPECT_EQ(doc.Box(0), fixed ? "200,100 40x20" : "100,50 40x20");
    EXPECT_EQ(doc.Box(1), "10,10 20x20") << "unselected objects stay";
    EXPECT_EQ(doc.LastLabel(), "Transform Vector");
    doc.Undo();
    EXPECT_EQ(doc.Box(0), "200,100 80x40");
  }
}

TEST(ScaleSelectedVectors, RefusedPercentagesChangeNothingAndRecordNothing) {
  // Each text would otherwise collapse, mirror or blow up the objects.
  const char* refusedTexts[] = {"abc", "", "  ", "50%", "0", "-50", "nan", "inf", "10000.5", "1e9", "5O", "+"};
  for (const char* text : refusedTexts) {
    SCOPED_TRACE(text);
    TObjectDoc doc;
    doc.AddRect(200, 100, 80, 40);
    std::optional<std::string> refused;
    // The first percentage is valid and only the second is bad, so both must be checked before an
    // object is changed.
    EXPECT_EQ(ScaleSelectedVectors(doc.event, "100", text, false, refused), 0u);
    ASSERT_TRUE(refused);
    // The refused text comes back unaltered, ready to be put into the message that
    // ScaleInputMessage builds.
    EXPECT_EQ(*refused, text);
    EXPECT_EQ(doc.Box(0), "200,100 80x40");
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  EXPECT_EQ(ScaleInputMessage("abc"), platform::Utf8ToSjis("'abc' は正しい数値ではありません"));
  double p = 0;
  // These are accepted: surrounding spaces, a plus sign, an exponent, and 10000 itself. The limit
  // is inclusive, as 10000.5 is refused above.
  for (const auto& [text, value] : std::vector<std::pair<const char*, double>>{
           {" 50 ", 50.0}, {"+12.5", 12.5}, {"10000", 10000.0}, {"0.5", 0.5}, {"1e2", 100.0}}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseScalePercent(text, p));
    EXPECT_EQ(p, value);
  }
}

TEST(SelectVectors, SelectAllAndInvertTakeNoUndoStep) {
  TObjectDoc doc;
  for (int i = 0; i < 3; ++i) doc.AddRect(10 + 30 * i, 10, 20, 20);
  doc.Layer().objects.Select(0);
  EXPECT_TRUE(CanChangeVectorSelection(doc.event));
  EXPECT_NE(InvertVectorSelection(doc.event), 0u);
  EXPECT_FALSE(doc.Layer().IsObjectSelected(0));
  EXPECT_TRUE(doc.Layer().IsObjectSelected(1));
  EXPECT_TRUE(doc.Layer().IsObjectSelected(2));
  // After inverting, the current object must be one of the selected ones; object 0, just
  // deselected, may not stay current.
  EXPECT_TRUE(doc.Layer().IsObjectSelected(doc.Layer().objects.objects.GetCurrentIndex()));
  EXPECT_NE(SelectAllVectors(doc.event), 0u);
  EXPECT_EQ(doc.Layer().objects.CountSelected(), 3);
  EXPECT_FALSE(CanChangeVectorSelection(doc.event)) << "everything selected: the menu cannot invert to nothing";
  EXPECT_EQ(doc.undo.GetCount(), 0);
}

TEST(RefreshObjectLayer, MarksOnlyTheAreaWhosePixelsChanged) {
  TObjectDoc doc;
  doc.AddRect(10, 10, 20, 20);
  CMangaVector& moving = doc.AddRect(300, 200, 30, 30);
  // Drawing once and clearing the dirty rectangle sets the starting point: the cache shows the old
  // place, and nothing marked by adding the objects can count in the checks below.
  doc.Layer().RasterizeVectors();
  doc.engine.ClearDirtyRect();
  moving.Offset(20, 10);
  EXPECT_EQ(RefreshObjectLayer(doc.view, doc.Layer()), kObjectLayerRefreshFlags);
  const NRECT dirty = doc.engine.GetDirtyRect();
  // Old place (300, 200)-(330, 230), new (320, 210)-(350, 240), one pixel more.
  EXPECT_LE(dirty.x, 300);
  EXPECT_LE(dirty.y, 200);
  EXPECT_GE(dirty.Right(), 350);
  EXPECT_GE(dirty.Bottom(), 240);
  EXPECT_GE(dirty.x, 297) << "not the whole canvas";
  EXPECT_GE(dirty.y, 197);
  EXPECT_LE(dirty.Right(), 353);
  EXPECT_LE(dirty.Bottom(), 243);
  EXPECT_TRUE(doc.engine.modified);

  // The first refresh has brought the cache up to date, so a second one without a change in
  // between finds no differing pixel.
  doc.engine.ClearDirtyRect();
  RefreshObjectLayer(doc.view, doc.Layer());
  EXPECT_TRUE(doc.engine.GetDirtyRect().IsEmpty()) << "nothing changed, nothing to redraw";
}

TEST(RefreshObjectLayer, ChangedAreaAtAReducedCacheScale) {
  // A 100 x 75 cache of a 400 x 300 canvas: one changed cache pixel (10, 5)
  // covers canvas (40, 20) .. (44, 24); one cache pixel more on each side.
  std::vector<std::uint32_t> before(100 * 75, 0), after(100 * 75, 0);
  // Row 5, column 10 of a cache 100 pixels wide.
  after[5 * 100 + 10] = 0xFF000000u;
  // One cache pixel stands for 4 canvas pixels. Widened by one on each side, columns 9 to 11 and
  // rows 4 to 6 give x = 36, y = 16 and a size of 3 * 4 = 12.
  EXPECT_EQ(ChangedCanvasArea(before, after, 100, 75, kCanvasW, kCanvasH), NRECT(36, 16, 12, 12));
  EXPECT_EQ(ChangedCanvasArea(before, before, 100, 75, kCanvasW, kCanvasH), NRECT());
  const NRECT whole(0, 0, kCanvasW, kCanvasH);
  EXPECT_EQ(ChangedCanvasArea(before, std::vector<std::uint32_t>(10), 100, 75, kCanvasW, kCanvasH), whole)
      << "caches of different sizes: everything";
  // With the first and the last pixel changed, the extra pixel on each side would reach from (-4,
  // -4) to (404, 304), so the result has to be cut back to the canvas.
  after[0] = 1;
  after[100 * 75 - 1] = 1;
  EXPECT_EQ(ChangedCanvasArea(before, after, 100, 75, kCanvasW, kCanvasH), whole) << "clamped to the canvas";
}

}  // namespace
}  // namespace tesk
