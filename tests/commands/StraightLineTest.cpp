// The straight brush line and the brush-stroke object.
#include "commands/StraightLine.h"

#include "brush/CBrushInfo.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "input/PressSeams.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace tesk::testing_commands {
namespace {

// Draws straight brush lines and adds brush-stroke objects on a document made ready for painting.
// The constructor selects a tool, turns off anti-aliasing, gives the brush a size of 5 and copies
// the layer last, so that the copy matches the layer when the first line starts. The line tests
// read pixels back, and the object tests hand over a point list and look at the object or at what
// became of the list.
struct TBrushDoc : TCommandDoc {
  explicit TBrushDoc(std::int8_t kind = kLayerKind32) : TCommandDoc(kind) {
    UseTool(0, 0);
    control.brushAA = false;
    if (CBrushInfo* brush = control.stroke.GetBrushInfo()) brush->size = 5.0;
    engine.SyncLayerCopy();
  }
};

TEST(StraightLine, OneUndoStepUnderThePoints) {
  for (std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(kind);
    TBrushDoc doc(kind);
    // The constructor passes over a missing brush without a word, so its presence is checked
    // before the line relies on it.
    ASSERT_NE(doc.control.stroke.GetBrushInfo(), nullptr);
    DrawBrushStraight(doc.event, nullptr, 20.0, 50.0, 150.0, 50.0);
    EXPECT_EQ(doc.undo.GetCount(), 1);
    EXPECT_EQ(doc.LastLabel(), "Brush (Straight)");
    EXPECT_TRUE(IsPainted(doc.Layer(), 20, 50));
    // This is the middle of the line, (20 + 150) / 2 = 85. The row ten pixels lower is out of
    // reach for a brush of size 5.
    EXPECT_TRUE(IsPainted(doc.Layer(), 85, 50));
    EXPECT_TRUE(IsPainted(doc.Layer(), 150, 50));
    EXPECT_FALSE(IsPainted(doc.Layer(), 85, 60));
    // The points of the line must not stay behind in the shared stroke, where the next stroke
    // would start with them.
    EXPECT_EQ(doc.control.stroke.GetPointCount(), 0);
    // The layer's copy follows it, ready for the next stroke.
    if (kind == kLayerKind32) {
      EXPECT_EQ(doc.engine.layerCopy32.GetPixel(85, 50), doc.Layer().pixels32.GetPixel(85, 50));
    }
    doc.Undo();
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
  }
}

TEST(StraightLine, OnAnOffsetLayerTheLineLiesUnderTheCanvasPoints) {
  TBrushDoc doc;
  ASSERT_TRUE(doc.Layer().pixels32.Resize(TCommandDoc::kWidth + 128, TCommandDoc::kHeight));
  doc.Layer().prop.ofsx = -128;  // layer pixel (128, 0) at canvas (0, 0)
  // The resize and the new offset come after the constructor's copy, so the copy has to be made
  // again before drawing.
  doc.engine.SyncLayerCopy();
  DrawBrushStraight(doc.event, nullptr, 20.0, 50.0, 150.0, 50.0);
  EXPECT_TRUE(IsPainted(doc.Layer(), 128 + 85, 50));
  // Layer column 85 is canvas column -43, off the canvas. Paint here would mean that the offset
  // had been ignored.
  EXPECT_FALSE(IsPainted(doc.Layer(), 85, 50));
  // The tolerance of 4 leaves room for the brush, which reaches past the end point by about half
  // its size.
  EXPECT_NEAR(PaintedBounds(doc.Layer()).x, 128 + 20, 4);
}

TEST(StraightLine, TheProgramJoinsItToTheCanvasPress) {
  TBrushDoc doc;
  // The table is kept by value before the program's own commands replace it, so that it can be put
  // back after the call.
  const TPressCommands before = PressCommands();
  InstallProgramCommands();
  ASSERT_TRUE(PressCommands().drawStraightLine);
  PressCommands().drawStraightLine(doc.event, nullptr, {20.0, 50.0}, {150.0, 50.0});
  SetPressCommands(before);
  EXPECT_TRUE(IsPainted(doc.Layer(), 85, 50));
  EXPECT_EQ(doc.LastLabel(), "Brush (Straight)");
}

TEST(StraightLine, EqualPointsDrawOneDab) {
  TBrushDoc doc;
  DrawBrushStraight(doc.event, nullptr, 60.0, 40.0, 60.0, 40.0);
  const NRECT painted = PaintedBounds(doc.Layer());
  // A line of no length still has to leave a mark, as a click with the brush does.
  EXPECT_FALSE(painted.IsEmpty());
  EXPECT_LE(painted.width, 8);
  EXPECT_TRUE(IsPainted(doc.Layer(), 60, 40));
}

TEST(StraightLine, StrokeSettingsAreGivenBackAlsoOnALockedLayer) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    TBrushDoc doc;
    doc.Layer().prop.locked = locked;
    // Both settings belong to the user's stroke, so a straight line must leave them as they were,
    // on the refused path as well as on the drawn one.
    doc.control.stroke.smoothWindow = 6;
    doc.control.stroke.curveInterpolation = 1;
    DrawBrushStraight(doc.event, nullptr, 20.0, 50.0, 150.0, 50.0);
    EXPECT_EQ(doc.control.stroke.smoothWindow, 6);
    EXPECT_EQ(doc.control.stroke.curveInterpolation, 1);
    EXPECT_EQ(doc.undo.GetCount(), locked ? 0 : 1);
    // The layer is blank exactly when it is locked, so one comparison covers both rounds.
    EXPECT_EQ(CountPainted(doc.Layer()) == 0, locked);
  }
}

TEST(StraightLine, SelectionLimitsTheLine) {
  TBrushDoc doc;
  // The selection takes columns 80 to 99 over the full height. The points at 40 and 120 lie on the
  // line but on either side of it.
  doc.Select(80, 0, 20, 100);
  DrawBrushStraight(doc.event, nullptr, 20.0, 50.0, 150.0, 50.0);
  EXPECT_TRUE(IsPainted(doc.Layer(), 90, 50));
  EXPECT_FALSE(IsPainted(doc.Layer(), 40, 50));
  EXPECT_FALSE(IsPainted(doc.Layer(), 120, 50));
}

// x, y and the relative width of each point.
std::vector<CStrokePoint> Points(std::initializer_list<std::array<double, 3>> list) {
  std::vector<CStrokePoint> points;
  for (const auto& p : list) points.push_back(CStrokePoint{p[0], p[1], p[2]});
  return points;
}

TEST(BrushObject, AddsOneNamedStrokeOnAVectorLayer) {
  TBrushDoc doc(kLayerKindVector);
  // The three widths differ, so reading 0.25 at index 2 also shows that the order was kept.
  std::vector<CStrokePoint> points = Points({{10, 10, 0.5}, {40, 20, 1.0}, {70, 15, 0.25}});
  AddBrushObject(doc.event, nullptr, points, 0xFF0000FFu, 180);
  EXPECT_TRUE(points.empty());
  ASSERT_EQ(doc.Layer().GetObjectCount(), 1);
  const CMangaVector& object = doc.ObjectAt(0);
  EXPECT_EQ(object.GetKind(), kVectorKindBrushStroke);
  EXPECT_EQ(object.GetProp().name, "1 " + GetUiMessage(41));
  EXPECT_EQ(object.GetProp().color, 0xFF0000FFu);
  EXPECT_EQ(object.GetProp().alpha, 180);
  // The width comes from the brush, which the constructor set to 5, and not from the points.
  EXPECT_EQ(object.GetProp().width, 5);
  ASSERT_EQ(object.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(object.GetPointPressure(2), 0.25);
  EXPECT_EQ(doc.LastLabel(), "Add (Brush)");
}

TEST(BrushObject, ElsewhereOnlyTheListIsEmptied) {
  {
    SCOPED_TRACE("a raster layer");
    TBrushDoc doc;
    // Two points would make a valid stroke, so the refusal is due to the raster layer alone.
    std::vector<CStrokePoint> points = Points({{10, 10, 0.5}, {40, 20, 1.0}});
    AddBrushObject(doc.event, nullptr, points, 0xFF0000FFu, 255);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("busy: the list stays");
    TBrushDoc doc(kLayerKindVector);
    std::vector<CStrokePoint> points = Points({{10, 10, 0.5}, {40, 20, 1.0}});
    const CEngineBusyGuard busy;
    AddBrushObject(doc.event, nullptr, points, 0xFF0000FFu, 255);
    // As with the shape commands, a busy engine refuses before the list is touched.
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 0);
  }
}

}  // namespace
}  // namespace tesk::testing_commands
