// Undo of a layer move puts the layer back on the exact grid it had: records
// kept in layer coordinates before the move (pixels, properties, plain
// copies) then land where they were taken. Every older record, for "Move
// Layer" and "Move Layers", on a grid that Translate would not choose (set
// directly, or left by a quarter turn).
#include "engine/UndoExecute.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/DocumentDigest.h"
#include "tests/engine/SilentView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tesk {

// Rectangles read as x, y, width x height in failure messages.
[[maybe_unused]] static void PrintTo(const NRECT& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace {

// Where the block lies on the canvas.
const NRECT kBlock(50, 41, 50, 50);

// The rows below reach into the fixture, so its members are public.
class UndoLayerGridTest : public ::testing::Test {
public:
  CMangaLayer& Layer() { return *document.GetLayer(0); }
  std::string Digest() const { return testing::DocumentDigest(document); }
  int Undo() { return ExecuteUndoRedo(kUndoMode, nullptr, document, view, undo); }
  int Redo() { return ExecuteUndoRedo(kRedoMode, nullptr, document, view, undo); }

  // The canvas rectangle holding the layer's ink.
  NRECT InkOnCanvas() {
    const NRECT b = Layer().pixels32.GetContentBounds();
    return NRECT(b.x + Layer().prop.ofsx, b.y + Layer().prop.ofsy, b.width, b.height);
  }

  void Paint(int x0, int y0, int w, int h, std::uint32_t color) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Layer().pixels32.SetPixel(x, y, color);
    }
    Layer().UpdateRect(x0, y0, w, h);
  }

  // A 300 x 200 canvas with one 32-bit layer on the grid 300 x 219 at
  // (0, -19) holding the block, and an empty history. The grid is set
  // directly, or comes from a left turn of a 200 x 300 canvas whose layer a
  // move had widened to 219.
  void MakeDocument(bool fromQuarterTurn) {
    int index = -1;
    if (fromQuarterTurn) {
      document.Reset(200, 300);
      ASSERT_NE(document.AddLayer32(index), nullptr);
      Paint(150, 10, 50, 50, 0xFF808080u);
      Layer().Translate(19, 0);
      ASSERT_EQ(Layer().GetGrid(), NRECT(0, 0, 219, 300));
      document.RotateDocument(kRotateLeft, nullptr);
      Layer().pixels32.Clear();
    } else {
      document.Reset(300, 200);
      ASSERT_NE(document.AddLayer32(index), nullptr);
      ASSERT_TRUE(Layer().pixels32.Resize(300, 219));
      Layer().prop.ofsy = -19;
    }
    ASSERT_EQ(Layer().GetGrid(), NRECT(0, -19, 300, 219));
    Layer().mipmap32.Resize();
    Paint(kBlock.x, kBlock.y + 19, kBlock.width, kBlock.height, 0xFF2040C0u);
    Layer().RefreshAll();
    document.SetActiveLayer(0);
    undo.Clear();
    ASSERT_EQ(InkOnCanvas(), kBlock);
  }

  platform::testing::CRecordingUiServices ui;
  testing::CCompositeTestSystem system;
  CMangaEngine document{nullptr, &system};
  testing::CSilentView view;
  CMangaUndo undo;
};

struct TGridRow {
  const char* name;
  std::function<void(UndoLayerGridTest&)> step;
};

TEST_F(UndoLayerGridTest, UndoingAMovePutsBackTheGridThatOlderRecordsReferTo) {
  // Each records first, then edits, in layer coordinates.
  const std::vector<TGridRow> olderRecords = {
      {"a stroke over the block's tile",
       [](UndoLayerGridTest& t) {
         t.undo.PushImage32(t.Layer().pixels32, NRECT(60, 70, 80, 30), 0, "Brush (Straight)");
         t.Paint(60, 70, 80, 30, 0xFFFF0000u);
       }},
      {"a property change, which keeps the offsets",
       [](UndoLayerGridTest& t) {
         t.undo.PushLayerProp(0, t.Layer().prop, "Layer Property (Opacity)");
         t.Layer().prop.alpha = 128;
       }},
      {"copy selected, a plain copy of a rect",
       [](UndoLayerGridTest& t) {
         t.undo.PushCopySelected(t.Layer(), 0, NRECT(40, 50, 120, 80), "Copy Selected");
         t.Paint(100, 60, 40, 40, 0xFF00FF00u);
       }},
  };
  const std::vector<TGridRow> moves = {
      {"Move Layer, recorded before the move",
       [](UndoLayerGridTest& t) {
         t.undo.PushLayerOffset(t.Layer(), 0, 5, 0, "Move Layer");
         t.Layer().Translate(5, 0);
         UpdateLayerWhole(t.document, t.Layer());
       }},
      {"Move Layers, recorded after the move",
       [](UndoLayerGridTest& t) {
         TLayerGridsBefore before(t.document, {0});
         t.Layer().Translate(5, 0);
         UpdateLayerWhole(t.document, t.Layer());
         t.undo.PushLayersOffset(std::move(before), 5, 0, "Move Layers");
       }},
  };
  ASSERT_FALSE(olderRecords.empty());
  ASSERT_FALSE(moves.empty());
  for (const bool fromQuarterTurn : {false, true}) {
    for (const TGridRow& older : olderRecords) {
      for (const TGridRow& move : moves) {
        SCOPED_TRACE(std::string(fromQuarterTurn ? "grid from a quarter turn, " : "grid set directly, ") +
                     older.name + ", " + move.name);
        MakeDocument(fromQuarterTurn);
        const std::string start = Digest();
        older.step(*this);
        const std::string edited = Digest();
        move.step(*this);
        ASSERT_NE(Layer().GetGrid(), NRECT(0, -19, 300, 219)) << "the move re-based the grid";
        const std::string moved = Digest();

        Undo();
        EXPECT_EQ(Layer().GetGrid(), NRECT(0, -19, 300, 219)) << "the grid from before the move";
        EXPECT_EQ(Digest(), edited) << "the move undone";
        Undo();
        EXPECT_EQ(InkOnCanvas(), kBlock) << "the block where it was";
        EXPECT_EQ(Digest(), start) << "the older record undone";
        Redo();
        Redo();
        EXPECT_EQ(Digest(), moved) << "both redone";
      }
    }
  }
}

TEST_F(UndoLayerGridTest, AMoveThatFoundNoInkChangesNothingEitherWay) {
  MakeDocument(false);
  Layer().pixels32.Clear();
  Layer().RefreshAll();
  const std::string start = Digest();
  undo.PushLayerOffset(Layer(), 0, 5, 0, "Move Layer");
  Layer().Translate(5, 0);
  UpdateLayerWhole(document, Layer());
  ASSERT_EQ(Digest(), start) << "Translate leaves an empty layer alone";
  Undo();
  EXPECT_EQ(Digest(), start);
  Redo();
  EXPECT_EQ(Digest(), start);
}

}  // namespace
}  // namespace tesk
