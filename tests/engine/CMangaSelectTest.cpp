// The selection: a new document's empty selection, clearing and previews,
// the thumbnail size, the change stamp and the memory figure; selecting all
// and clearing at canvas sizes that end inside their last tiles; the shape
// state after the canvas changes size or turns, and the undo that relies on it.
#include "engine/CMangaSelect.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "engine/SelectionOutline.h"
#include "engine/UndoExecute.h"
#include "platform/testing/CManualClock.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/SilentView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace tesk {
namespace {

bool ThumbnailIsAll(const CImage8& image, std::uint8_t value) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y) != value) return false;
  return image.GetWidth() > 0;
}

// A w x h selection with sized mipmap and thumbnail, previews full.
void MakeFullPreviews(CMangaSelect& selection, int w, int h) {
  ASSERT_TRUE(selection.mask.Resize(w, h));
  ASSERT_TRUE(selection.mipmap.Resize());
  selection.ResizeThumbnail();
  selection.FillPreviews();
}

TEST(CMangaSelect, ANewDocumentHasOneEmptySelection) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Reset(1000, 500));
  EXPECT_EQ(engine.GetLayerCount(), 0);
  ASSERT_EQ(engine.GetSelectionCount(), 1);
  const CMangaSelect& selection = *engine.GetSelection();
  EXPECT_EQ(selection.mask.GetWidth(), 1000);
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  EXPECT_EQ(selection.shapeState, kSelectNone);
  EXPECT_TRUE(selection.ants.segments.empty());
  EXPECT_EQ(selection.thumbnail.GetWidth(), 50) << "a 1000 x 500 mask gets a 50 x 25 thumbnail";
  EXPECT_EQ(selection.thumbnail.GetHeight(), 25);
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 0));
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetWidth(), 500) << "the mipmap is sized to the mask";
  EXPECT_EQ(selection.ants.clipWidth, 99999);
  EXPECT_EQ(selection.ants.scale, 1.0);
}

TEST(CMangaSelect, ClearLeavesTheThumbnailUntilClearPreviews) {
  CMangaSelect selection;
  MakeFullPreviews(selection, 300, 300);
  selection.mask.SetPixel(10, 10, 255);
  selection.ants.segments.push_back(TAntsData{10, 10, 1});
  selection.shapeState = kSelectAll;

  selection.Clear();
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  EXPECT_EQ(selection.mipmap.GetLevel(1)->CountTiles(), 0);
  EXPECT_TRUE(selection.ants.segments.empty());
  EXPECT_EQ(selection.shapeState, kSelectNone);
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 255)) << "Clear must not touch the thumbnail";
  selection.ClearPreviews();
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 0));
}

TEST(CMangaSelect, FillPreviewsFillsEveryLevelButNotTheMask) {
  CMangaSelect selection;
  MakeFullPreviews(selection, 600, 300);
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) {
    SCOPED_TRACE(k);
    const CImageTile8& level = *selection.mipmap.GetLevel(k);
    EXPECT_EQ(level.CountTiles(), level.GetTileCount()) << "every tile allocated";
    EXPECT_EQ(level.GetPixel(level.GetWidth() - 1, level.GetHeight() - 1), 255);
  }
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 255));
  // The levels are filled inside their sizes only (300 x 150, 150 x 76, ...):
  // nothing lies past a level's end for the next level to read.
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) {
    SCOPED_TRACE(k);
    const CImageTile8& level = *selection.mipmap.GetLevel(k);
    const CImage8* last = level.GetTile(level.GetTilesAcross() - 1, level.GetTilesDown() - 1);
    ASSERT_NE(last, nullptr);
    const int cols = level.GetWidth() - 128 * (level.GetTilesAcross() - 1);
    const int rows = level.GetHeight() - 128 * (level.GetTilesDown() - 1);
    ASSERT_LT(cols * rows, 128 * 128) << "the level must end inside its last tile";
    EXPECT_EQ(last->GetPixel(cols - 1, rows - 1), 255);
    EXPECT_EQ(last->GetPixel(cols, 0), 0);
    EXPECT_EQ(last->GetPixel(0, rows), 0);
    EXPECT_EQ(last->GetPixel(127, 127), 0);
  }
  // 300 x 150 on level 1 is 3 x 2 tiles, 150 x 76 on level 2 is 2, the other five one each.
  EXPECT_EQ(selection.GetMemorySize(), (6u + 2u + 5u) * 16384u);
  selection.mask.SetPixel(0, 0, 1);
  EXPECT_EQ(selection.GetMemorySize(), (1u + 6u + 2u + 5u) * 16384u);
}

TEST(CMangaSelect, SetChangedNowStampsTheClock) {
  platform::testing::CManualClock clock(777);
  CMangaSelect selection;
  EXPECT_FALSE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 0u);
  EXPECT_EQ(selection.SetChangedNow(), 777u);
  EXPECT_TRUE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 777u);
  selection.SetChanged(false);
  EXPECT_FALSE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 777u);
}

// Selects the whole canvas as "Select (All)" leaves it.
void SelectAll(CMangaSelect& selection) {
  ASSERT_TRUE(selection.mask.FillAll(255));
  BuildRectOutline(selection.ants, selection.mask, 0, 0, selection.mask.GetWidth(), selection.mask.GetHeight());
  selection.FillPreviews();
  selection.shapeState = kSelectAll;
}

// Sets the rectangle to 255 and gives the selection the shape state.
void SelectRect(CMangaSelect& selection, const NRECT& r, std::uint8_t state) {
  for (int y = r.y; y < r.Bottom(); ++y)
    for (int x = r.x; x < r.Right(); ++x) selection.mask.SetPixel(x, y, 255);
  selection.RefreshRect(r.x, r.y, r.width, r.height);
  BuildSelectionOutline(selection.ants, selection.mask);
  selection.shapeState = state;
}

TEST(CMangaSelect, SelectAllThenClearingEveryPixelLeavesNothing) {
  // Selecting all and then clearing every canvas pixel: no tile, no level
  // tile and no outline remain. Before, selecting all filled the edge tiles
  // past the canvas end too, the cleared mask kept them, and the outline
  // drew hundreds of segments along the right and bottom ends.
  for (const auto& [w, h] : {std::pair{300, 200}, std::pair{1000, 777}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    CMangaEngine engine(nullptr, nullptr);
    ASSERT_TRUE(engine.Reset(w, h));
    CMangaSelect& selection = *engine.GetSelection();
    SelectAll(selection);
    ASSERT_EQ(selection.mask.GetPixel(w - 1, h - 1), 255);
    TRowOp8 clear;  // mode 0 stores the value 0
    ASSERT_TRUE(selection.mask.ApplyRowOp(clear, 0, 0, w, h));
    selection.mask.FreeEmptyTiles();
    selection.RefreshRect(0, 0, w, h);
    BuildSelectionOutline(selection.ants, selection.mask);
    EXPECT_EQ(selection.mask.CountTiles(), 0);
    EXPECT_EQ(selection.ants.segments.size(), 0u) << "marching ants where nothing is selected";
    for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(selection.mipmap.GetLevel(k)->CountTiles(), 0);
    }
  }
}

// The shape state after each document transform that changes the canvas:
// recomputed from the mask, so that a whole-canvas state never outlives a
// mask that no longer covers the canvas.
class SelectionShapeState : public ::testing::Test {
protected:
  SelectionShapeState() { engine.Create(300, 200, kLayerKind32); }
  CMangaSelect& Selection() { return *engine.GetSelection(); }
  // Whether the edge tiles hold anything past the canvas end.
  bool WritesPastTheEnd() {
    const CImageTile8& mask = Selection().mask;
    for (int ty = 0; ty < mask.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) {
        const CImage8* tile = mask.GetTile(tx, ty);
        for (int y = 0; tile != nullptr && y < 128; ++y)
          for (int x = 0; x < 128; ++x)
            if ((128 * tx + x >= mask.GetWidth() || 128 * ty + y >= mask.GetHeight()) && tile->GetPixel(x, y) != 0)
              return true;
      }
    }
    return false;
  }
  bool CoversTheCanvas() {
    const CImageTile8& mask = Selection().mask;
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x)
        if (mask.GetPixel(x, y) != 255) return false;
    return true;
  }

  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

TEST_F(SelectionShapeState, FollowsTheMaskAfterEveryCanvasChange) {
  struct Row {
    const char* fault;
    std::function<void(CMangaSelect&)> select;
    std::function<void(CMangaEngine&)> change;
    std::uint8_t expected;
  };
  const NRECT inner(10, 10, 100, 100);
  const Row rows[] = {
      {"a larger canvas leaves only the old area selected: no longer all", SelectAll,
       [](CMangaEngine& e) { e.ResizeCanvasAnchored(400, 300, 4, nullptr); }, kSelectRect},
      {"a larger canvas at the top-left anchor: the old area is a rectangle", SelectAll,
       [](CMangaEngine& e) { e.ResizeCanvasAnchored(301, 333, 0, nullptr); }, kSelectRect},
      {"a smaller canvas cut from all is still all", SelectAll,
       [](CMangaEngine& e) { e.ResizeCanvasAnchored(200, 100, 4, nullptr); }, kSelectAll},
      {"a rectangle cut by the new canvas is still a rectangle",
       [&](CMangaSelect& s) { SelectRect(s, inner, kSelectRect); },
       [](CMangaEngine& e) { e.ResizeCanvas(NRECT(50, 50, 200, 150), nullptr); }, kSelectRect},
      {"a rectangle wholly outside the new canvas: nothing selected",
       [&](CMangaSelect& s) { SelectRect(s, inner, kSelectRect); },
       [](CMangaEngine& e) { e.ResizeCanvas(NRECT(150, 150, 100, 50), nullptr); }, kSelectNone},
      {"a rectangle that now covers the canvas is all",
       [&](CMangaSelect& s) { SelectRect(s, inner, kSelectRect); },
       [](CMangaEngine& e) { e.ResizeCanvas(NRECT(20, 20, 50, 40), nullptr); }, kSelectAll},
      {"a shape that is a rectangle stays a shape",
       [&](CMangaSelect& s) { SelectRect(s, inner, kSelectShape); },
       [](CMangaEngine& e) { e.ResizeCanvasAnchored(500, 500, 0, nullptr); }, kSelectShape},
      {"resampling all gives all", SelectAll, [](CMangaEngine& e) { e.Resample(450, 333, nullptr); }, kSelectAll},
      {"a quarter turn of all on a canvas that is not square is all", SelectAll,
       [](CMangaEngine& e) { e.RotateDocument(kRotateRight, nullptr); }, kSelectAll},
      {"a quarter turn of a rectangle is a rectangle",
       [&](CMangaSelect& s) { SelectRect(s, inner, kSelectRect); },
       [](CMangaEngine& e) { e.RotateDocument(kRotateLeft, nullptr); }, kSelectRect},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ASSERT_TRUE(engine.Create(300, 200, kLayerKind32));
    row.select(Selection());
    row.change(engine);
    EXPECT_EQ(Selection().shapeState, row.expected);
    EXPECT_EQ(CoversTheCanvas(), row.expected == kSelectAll) << "the state must say what the mask holds";
    EXPECT_FALSE(WritesPastTheEnd()) << "the mask's writers must stay inside the canvas";
  }
}

// A quarter turn or mirror maps none, rectangle, shape and all onto
// themselves, so a document turn and its undo keep the state the selection
// commands left, whatever the mask happens to hold.
TEST_F(SelectionShapeState, ATurnAndItsUndoKeepTheState) {
  struct Row {
    const char* fault;
    std::function<void(CMangaSelect&)> select;
    std::uint8_t state;
  };
  const NRECT inner(10, 10, 100, 60);
  const auto subtract = [](CMangaSelect& s, const NRECT& r) {
    for (int y = r.y; y < r.Bottom(); ++y)
      for (int x = r.x; x < r.Right(); ++x) s.mask.SetPixel(x, y, 0);
    s.mask.FreeEmptyTiles();
    s.RefreshRect(r.x, r.y, r.width, r.height);
    BuildSelectionOutline(s.ants, s.mask);
    s.shapeState = kSelectShape;
  };
  const Row rows[] = {
      {"a subtracted rectangle that emptied the mask is still a shape, not none",
       [&](CMangaSelect& s) {
         SelectRect(s, inner, kSelectRect);
         subtract(s, inner);
       },
       kSelectShape},
      {"an ellipse added over all is a shape, not all",
       [&](CMangaSelect& s) {
         SelectAll(s);
         for (int y = 0; y < 200; ++y)
           for (int x = 0; x < 300; ++x)
             if ((x - 150) * (x - 150) * 4 + (y - 100) * (y - 100) * 9 < 100 * 100 * 9) s.mask.SetPixel(x, y, 255);
         s.shapeState = kSelectShape;
       },
       kSelectShape},
      {"a rectangle subtracted from all is a shape",
       [&](CMangaSelect& s) {
         SelectAll(s);
         subtract(s, inner);
       },
       kSelectShape},
      {"a rectangle stays a rectangle", [&](CMangaSelect& s) { SelectRect(s, inner, kSelectRect); }, kSelectRect},
      {"all stays all", SelectAll, kSelectAll},
      {"nothing stays nothing", [](CMangaSelect&) {}, kSelectNone},
  };
  struct TTurn {
    int mode;
    std::uint8_t code;  // of the undo record
  };
  const TTurn turns[] = {{kRotateRight, 0}, {kRotateLeft, 1}, {kRotateHalf, 2}, {kRotateMirror, 3},
                         {kRotateUpsideDown, 4}};
  for (const Row& row : rows) {
    for (const TTurn turn : turns) {
      SCOPED_TRACE(::testing::Message() << row.fault << ", rotation code " << int{turn.code});
      ASSERT_TRUE(engine.Create(300, 200, kLayerKind32));
      row.select(Selection());
      CMangaUndo undo;
      testing::CSilentView view;
      undo.PushRotation(kUndoRotation, turn.code, "Rotate");
      ASSERT_TRUE(engine.RotateDocument(turn.mode, nullptr));
      EXPECT_EQ(Selection().shapeState, row.state) << "turned";
      ASSERT_NE(ExecuteUndoRedo(kUndoMode, nullptr, engine, view, undo), 0);
      EXPECT_EQ(engine.GetWidth(), 300);
      EXPECT_EQ(Selection().shapeState, row.state) << "undone";
      ASSERT_NE(ExecuteUndoRedo(kRedoMode, nullptr, engine, view, undo), 0);
      EXPECT_EQ(Selection().shapeState, row.state) << "redone";
    }
  }
}

TEST_F(SelectionShapeState, UndoAfterALargerCanvasRestoresTheOldAreaOnly) {
  // Select all, make the canvas larger, then change the selection: undoing
  // that change brings back the old area. Before, the selection kept its
  // whole-canvas state, the undo record took it, and undoing selected the
  // whole new canvas.
  SelectAll(Selection());
  ASSERT_TRUE(engine.ResizeCanvasAnchored(400, 300, 0, nullptr));
  CMangaUndo undo;
  testing::CSilentView view;
  CMangaSelect& selection = Selection();
  undo.PushSelection(selection.mask, NRECT(0, 0, 400, 300), 0, selection.shapeState, "Select (Clear)");
  selection.Clear();
  selection.ClearPreviews();
  ASSERT_NE(ExecuteUndoRedo(kUndoMode, nullptr, engine, view, undo), 0);
  EXPECT_EQ(selection.mask.GetPixel(299, 199), 255);
  EXPECT_EQ(selection.mask.GetPixel(300, 0), 0) << "undo selected the area the canvas grew by";
  EXPECT_EQ(selection.mask.GetPixel(0, 299), 0);
  EXPECT_EQ(selection.shapeState, kSelectRect);
}

}  // namespace
}  // namespace tesk
