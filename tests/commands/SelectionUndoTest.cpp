// Every selection command and selection tool records one selection step
// under its label, and undo gives back the mask byte for byte with its kind;
// redo gives the state the command left.
#include "commands/SelectionCommands.h"
#include "commands/SelectionFills.h"
#include "commands/ShapeSelection.h"

#include "tests/commands/SelectionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing_commands::Drag;
using testing_commands::TSelectDoc;
using testing_commands::TSelectionState;

// The selection a row starts from.
enum class TStart { kShape, kAll, kNone };

struct TUndoRow {
  const char* name;
  TStart start;
  std::function<void(TSelectDoc&)> prepare;  // may be empty
  std::function<void(TSelectDoc&)> run;
  const char* label;
};

// An irregular selection with partial values, kind 2.
void StartShape(TSelectDoc& d) {
  d.MaskBox(20, 10, 50, 30);
  d.MaskBox(90, 40, 30, 20, 128);
  d.Mask().SetPixel(150, 80, 7);
  d.Sel().shapeState = kSelectShape;
}

// A red box and a blue box on the layer for the wand and the colour range.
void PaintLayer(TSelectDoc& d) {
  for (int y = 30; y < 70; ++y) {
    for (int x = 10; x < 60; ++x) d.Layer().pixels32.SetPixel(x, y, 0xFFFF0000u);
    for (int x = 130; x < 190; ++x) d.Layer().pixels32.SetPixel(x, y, 0xFF0000FFu);
  }
}

CShape Points(std::vector<CVector2<double>> p) {
  CShape s;
  s.points = std::move(p);
  return s;
}

const std::vector<TUndoRow>& Rows() {
  static const std::vector<TUndoRow> rows = {
      {"clear", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectClear(d.event, d.Window()); }, "Select (Clear)"},
      {"all", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectAll(d.event, d.Window()); }, "Select (All)"},
      {"inverse", TStart::kAll, nullptr, [](TSelectDoc& d) { SelectInverse(d.event, d.Window()); },
       "Select (Inverse)"},
      {"extend", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectExtend(d.event, d.Window(), 3, nullptr); },
       "Select (Extend)"},
      {"shrink", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectShrink(d.event, d.Window(), 2, nullptr); },
       "Select (Shrink)"},
      {"to rect", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectToRect(d.event, d.Window()); },
       "Select (to Rect)"},
      {"layer pixels add", TStart::kShape, PaintLayer,
       [](TSelectDoc& d) { SelectLayerPixels(d.event, d.Window(), 0, true, nullptr); }, "Select Pixels"},
      {"rect replace", TStart::kAll, nullptr,
       [](TSelectDoc& d) { SelectRect(d.event, d.Window(), Drag(30.4, 20.6, 40.2, 30.9), 0); }, "Select (Rect)"},
      {"rect add", TStart::kShape, nullptr,
       [](TSelectDoc& d) { SelectRect(d.event, d.Window(), Drag(60.4, 50.6, -40.2, 30.9), 1); }, "Select (+Rect)"},
      {"rect subtract", TStart::kShape, nullptr,
       [](TSelectDoc& d) { SelectRect(d.event, d.Window(), Drag(25.0, 15.0, 30.0, 20.0), 2); }, "Select (-Rect)"},
      // The rounded and the turned rectangles are scan-converted.
      {"rect add rounded", TStart::kShape,
       [](TSelectDoc& d) { d.control.selectRound = true; },
       [](TSelectDoc& d) { SelectRect(d.event, d.Window(), Drag(100.5, 20.5, 50.25, 30.75), 1); }, "Select (+Rect)"},
      {"rect add turned", TStart::kShape,
       [](TSelectDoc& d) { d.view.GetInfo().angle = std::numbers::pi / 6.0; },
       [](TSelectDoc& d) { SelectRect(d.event, d.Window(), Drag(80.3, 30.7, 30.0, 20.0), 1); }, "Select (+Rect)"},
      // Fractional edges reach one pixel past the truncated drag rectangle,
      // here into the next tile (the step records whole tiles).
      {"ellipse add fractional", TStart::kShape, nullptr,
       [](TSelectDoc& d) { SelectEllipse(d.event, d.Window(), Drag(100.7, 40.5, 27.6, 30.0), 1); },
       "Select (+Ellipse)"},
      {"ellipse subtract", TStart::kShape, nullptr,
       [](TSelectDoc& d) { SelectEllipse(d.event, d.Window(), Drag(30.5, 15.5, 30.0, 20.0), 2); },
       "Select (-Ellipse)"},
      {"polygon replace", TStart::kShape, nullptr,
       [](TSelectDoc& d) {
         CShape p = Points({{10, 10}, {80, 20}, {40, 90}});
         SelectPolygon(d.event, d.Window(), p, 0);
       },
       "Select (Polygon)"},
      // A smoothed outline bulges past its clicked points, here into the next tile.
      {"polygon add smoothed", TStart::kShape, [](TSelectDoc& d) { d.control.selectRound = true; },
       [](TSelectDoc& d) {
         CShape p = Points({{60, 20}, {126, 20}, {126, 80}, {60, 80}});
         SelectPolygon(d.event, d.Window(), p, 1);
       },
       "Select (+Polygon)"},
      // The kind recorded is the one before the step (3 here), not 2.
      {"auto replace after all", TStart::kAll, PaintLayer,
       [](TSelectDoc& d) { SelectAuto(d.event, d.Window(), 20, 40, 0, 0, nullptr); }, "Select (Auto)"},
      {"auto add on the layer grown", TStart::kShape,
       [](TSelectDoc& d) {
         PaintLayer(d);
         d.control.wandType = 1;
       },
       [](TSelectDoc& d) { SelectAuto(d.event, d.Window(), 150, 50, 1, 2, nullptr); }, "Select (+Auto)"},
      {"move", TStart::kShape, nullptr, [](TSelectDoc& d) { SelectMove(d.event, d.Window(), 30, -5); },
       "Select (Move)"},
      {"move all", TStart::kAll, nullptr, [](TSelectDoc& d) { SelectMove(d.event, d.Window(), 30, -5); },
       "Select (Move)"},
      {"range", TStart::kAll, PaintLayer,
       [](TSelectDoc& d) {
         BuildColorRangeMask(d.event, d.Window(), 20, 40, nullptr);
         SelectRange(d.event, d.Window());
       },
       "Select (Range)"},
  };
  return rows;
}

TEST(SelectionUndo, EveryCommandRecordsOneStepThatRestoresMaskAndKind) {
  ASSERT_FALSE(Rows().empty());
  for (const TUndoRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    TSelectDoc d;
    if (row.start == TStart::kShape) StartShape(d);
    if (row.start == TStart::kAll) {
      d.Mask().FillAll(255);
      d.Sel().shapeState = kSelectAll;
    }
    if (row.prepare) row.prepare(d);
    const TSelectionState before = d.State();
    row.run(d);
    ASSERT_EQ(d.undo.GetCount(), 1);
    EXPECT_EQ(d.LastLabel(), row.label);
    EXPECT_EQ(d.undo.PeekUndo()->type, kUndoSelection);
    const TSelectionState after = d.State();
    EXPECT_NE(after, before) << "the command changed nothing";
    d.Undo();
    EXPECT_TRUE(d.State() == before) << "undo did not restore the mask and kind";
    EXPECT_EQ(d.Sel().shapeState, before.kind);
    d.Redo();
    EXPECT_TRUE(d.State() == after) << "redo did not give the command's result";
  }
}

}  // namespace
}  // namespace tesk
