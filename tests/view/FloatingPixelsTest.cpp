// The move and transform tools' floating pixels: capture rectangles, cancel,
// commit and undo at every depth, the Shift lock, and the commit staying
// inside the recorded rectangle.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoExecute.h"
#include "platform/VirtualKeys.h"
#include "tests/engine/CompositeFixture.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

using testing::AddTestLayer;
using testing_view::TView;

// A 160 x 120 document whose current layer has the depth, offset (7, -5),
// with a pattern of pixels everywhere; a selection blob when asked.
struct TFloating : TView {
  // Layer coordinates are canvas coordinates less the offset, so canvas (x, y) is layer (x - 7, y
  // + 5). The tests write that as At(61 - 7, 50 + 5).
  TFloating(std::int8_t kind, bool select) : TView(160, 120, false) {
    layer = AddTestLayer(engine, kind, 150, 130, 7, -5);
    engine.SetActiveLayer(engine.GetLayerCount() - 1);
    for (int y = 0; y < 130; ++y) {
      for (int x = 0; x < 150; ++x) {
        // v runs from 0 to 8. Zeros stay unpainted, so every depth has empty pixels among the set
        // ones. The largest value still fits: 8 * 0x1F3A5B stays below 0x1000000 and leaves the
        // alpha at FF, and 8 * 28 = 224 fits a byte. The 1-bit layer sets odd v only.
        const int v = (x * 7 + y * 11) % 9;
        if (v == 0) continue;
        const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(v * 0x1F3A5B);
        if (kind == kLayerKind32) layer->pixels32.SetPixel(x, y, colour);
        if (kind == kLayerKind8) layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(v * 28));
        if (kind == kLayerKind1) layer->pixels1.SetPixel(x, y, v & 1);
      }
    }
    layer->RefreshAll();
    if (select) {
      CMangaSelect& selection = *engine.GetSelection();
      // The blob covers canvas x 40 to 94 and y 30 to 69, the 55 x 40 rectangle the tests expect.
      // Every fifth diagonal is only half selected, so a capture has to split those pixels between
      // layer and floating image.
      for (int y = 30; y < 70; ++y)
        for (int x = 40; x < 95; ++x) selection.mask.SetPixel(x, y, (x + y) % 5 == 0 ? 128 : 255);
      selection.RebuildPreviews();
    }
  }
  // Row by row in layer coordinates, with each depth widened to 32 bits, so one comparison serves
  // all three. Pixel (x, y) is at index y * 150 + x, which the tests also compute by hand.
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < 130; ++y) {
      for (int x = 0; x < 150; ++x) {
        if (layer->kind == kLayerKind32) out.push_back(layer->pixels32.GetPixel(x, y));
        if (layer->kind == kLayerKind8) out.push_back(layer->pixels8.GetPixel(x, y));
        if (layer->kind == kLayerKind1) out.push_back(layer->pixels1.GetPixel(x, y));
      }
    }
    return out;
  }
  // Takes layer coordinates and reads the layer as it is now, so a value needed from before a
  // capture must be fetched before it.
  std::uint32_t At(int x, int y) const { return Pixels()[static_cast<std::size_t>(y) * 150 + x]; }
  CMangaLayer* layer = nullptr;
};

const std::int8_t kDepths[] = {kLayerKind32, kLayerKind8, kLayerKind1};

TEST(FloatingPixels, CaptureRectangles) {
  TView t(100, 100, false);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 100, 100, 3, 4);
  t.engine.SetActiveLayer(t.engine.GetLayerCount() - 1);
  t.view.CaptureFloatingImage(true, false);
  EXPECT_TRUE(t.view.capturedRect.IsEmpty()) << "an empty layer floats nothing";
  EXPECT_EQ(t.view.floatingImage32.CountTiles(), 0);

  // The loops run over canvas coordinates less the layer offset (3, 4), which fills layer pixels 7
  // to 11 on both axes.
  for (int y = 11 - 4; y < 16 - 4; ++y)
    for (int x = 10 - 3; x < 15 - 3; ++x) layer->pixels32.SetPixel(x, y, 0xFF00FF00);
  t.view.BeginTransform();
  // Growing by 1 gives x 9 to 16 and y 10 to 17, ends exclusive. Moving the edges outward to even
  // numbers gives 8 to 16 and 10 to 18, hence 8 x 8.
  EXPECT_EQ(t.view.capturedRect, NRECT(8, 10, 8, 8)) << "content (10, 11, 5 x 5) grown by 1, then to even bounds";
  // The same corner in layer coordinates: 8 - 3 = 5 and 10 - 4 = 6.
  EXPECT_EQ(t.view.capturedLayerX, 5);
  EXPECT_EQ(t.view.capturedLayerY, 6);
  // Floating pixels count from the captured corner, so (2, 1) is canvas (10, 11), the first
  // painted pixel, which is layer (7, 7).
  EXPECT_EQ(t.view.floatingImage32.GetPixel(2, 1), 0xFF00FF00u);
  EXPECT_EQ(layer->pixels32.GetPixel(7, 7), 0u) << "the transform cuts";
  t.view.RestoreFloatingImage();
  t.view.EndTransform();
  EXPECT_EQ(layer->pixels32.GetPixel(7, 7), 0xFF00FF00u);
  EXPECT_FALSE(t.view.transformActive);

  t.engine.SetActiveLayer(t.engine.GetLayerCount() - 1);
  CMangaLayer* vector = AddTestLayer(t.engine, kLayerKindVector, 100, 100);
  t.engine.SetActiveLayer(t.engine.GetLayerCount() - 1);
  // Were the raster layer still current, the capture below would be testing the wrong layer.
  ASSERT_EQ(t.engine.GetCurrentLayer(), vector);
  t.view.BeginMove(true);
  EXPECT_TRUE(t.view.capturedRect.IsEmpty()) << "a vector layer captures nothing";
}

TEST(FloatingPixels, CancelRestoresEveryPixelAtEveryDepth) {
  for (const std::int8_t kind : kDepths) {
    for (const bool select : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << (select ? " selected" : ""));
      TFloating t(kind, select);
      const std::vector<std::uint32_t> before = t.Pixels();
      t.view.BeginTransform();
      // Without this check the final comparison would also pass if the capture had taken nothing
      // out.
      EXPECT_NE(t.Pixels(), before) << "the capture cut";
      // The pixels must return to where they were captured, whatever angle has been set since. In
      // the selected runs, the half-selected pixels must also be joined again without rounding
      // loss.
      t.view.transformAngle = 1.0;
      t.view.RestoreFloatingImage();
      t.view.EndTransform();
      EXPECT_EQ(t.Pixels(), before);
    }
  }
}

TEST(FloatingPixels, SelectedPixelsFloatAndTheRestStays) {
  TFloating t(kLayerKind8, true);
  // Canvas (61, 50) is fully selected, (60, 50) at 128.
  const std::uint32_t inside = t.At(61 - 7, 50 + 5), outside = t.At(20 - 7, 50 + 5);
  // The pattern gives 2 * 28 = 56 here. A zero would make the check for the cut pass without any
  // cut.
  ASSERT_NE(inside, 0u);
  t.view.BeginMove(true);
  // With a selection the rectangle is neither grown nor evened: the width stays 55, unlike the
  // content bounds of the transform above.
  EXPECT_EQ(t.view.capturedRect, NRECT(40, 30, 55, 40)) << "the selection's bounds";
  EXPECT_EQ(t.At(61 - 7, 50 + 5), 0u) << "cut where selected";
  EXPECT_EQ(t.At(20 - 7, 50 + 5), outside);
  // Canvas (61, 50) less the captured corner (40, 30).
  EXPECT_EQ(t.view.floatingImage8.GetPixel(21, 20), inside);
  // This At reads the layer after the capture, whereas inside was read before it. The pattern
  // wrote 4 * 28 = 112 at this pixel, and 112 - 127 is negative, which is why the expectation is
  // clamped at 0.
  EXPECT_EQ(t.view.floatingImage8.GetPixel(20, 20), std::max(0, static_cast<int>(t.At(60 - 7, 50 + 5)) - 127))
      << "half selected: the value less the unselected part";
  EXPECT_TRUE(t.view.floatingMip8.GetLevel(1)->HasAnyTile()) << "the levels are built for small zooms";
}

TEST(FloatingPixels, CommitThenUndoRestoresTheLayer) {
  for (const std::int8_t kind : kDepths) {
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << (cut ? " cut" : " copy"));
      TFloating t(kind, true);
      const std::vector<std::uint32_t> before = t.Pixels();
      t.view.BeginMove(cut);
      t.view.AddMoveOffset(12.4, -7.6);
      // What the move command does on release.
      const NRECT rect = t.view.GetMoveDirtyRect();
      // The layer is made whole before the undo record is pushed, so that the record is taken from
      // the original pixels and not from a layer with a hole in it.
      t.view.RestoreFloatingImage();
      CMangaUndo undo;
      const int index = t.engine.GetCurrentLayerIndex();
      if (cut) {
        undo.PushMoveSelected(*t.layer, index, *t.engine.GetSelection(), rect, "Move Selected");
      } else {
        undo.PushCopySelected(*t.layer, index, rect, "Copy Selected");
      }
      t.view.CommitMove();
      EXPECT_FALSE(t.view.moveActive);
      const std::vector<std::uint32_t> after = t.Pixels();
      EXPECT_NE(after, before);
      // The fully selected pixel at layer (56, 55) (set at every depth) moved
      // by (12, -8), onto a place the cut emptied.
      if (cut) {
        // Layer (68, 47) is canvas (75, 42), itself fully selected, so a cut leaves it empty and
        // the moved value arrives unmixed. A copy lands on pixels that are still there, so its
        // value is not compared.
        EXPECT_EQ(after[static_cast<std::size_t>(55 - 8) * 150 + 56 + 12], before[55 * 150 + 56]);
      }
      ASSERT_NE(ExecuteUndoRedo(kUndoMode, nullptr, t.engine, t.view, undo), 0);
      EXPECT_EQ(t.Pixels(), before);
    }
  }
}

TEST(FloatingPixels, ACopyLeavesTheOldPlaceAndRecordsOnlyTheNewOne) {
  TFloating t(kLayerKind32, true);
  const std::vector<std::uint32_t> before = t.Pixels();
  t.view.BeginMove(false);
  EXPECT_EQ(t.Pixels(), before) << "a copy takes nothing out";
  t.view.AddMoveOffset(30, 2);
  const NRECT rect = t.view.GetMoveDirtyRect();
  // The selection (40, 30, 55 x 40) in layer coordinates, moved, grown by 2.
  EXPECT_EQ(rect, NRECT(33 + 30 - 2, 35 + 2 - 2, 55 + 4, 40 + 4));
  t.view.CommitMove();
  // The destination starts at layer x 63, so the pixel at x 54 can't have been covered by the
  // copy.
  EXPECT_EQ(t.At(61 - 7, 50 + 5), before[55 * 150 + 54]) << "the old place keeps its pixels";
}

// Ink values land as coverage over the layer's: grey 128 moved onto grey 128
// gives darker ink, as two strokes would, not the bitwise union 128.
TEST(FloatingPixels, MovedInkCoversTheLayerAsInk) {
  TView t(40, 20, false);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind8, 40, 20);
  t.engine.SetActiveLayer(t.engine.GetLayerCount() - 1);
  layer->pixels8.SetPixel(5, 5, 128);
  layer->pixels8.SetPixel(25, 5, 128);
  layer->RefreshAll();
  CMangaSelect& selection = *t.engine.GetSelection();
  selection.mask.SetPixel(5, 5, 255);
  selection.RebuildPreviews();
  t.view.BeginMove(false);
  t.view.AddMoveOffset(20, 0);
  t.view.CommitMove();
  EXPECT_EQ(layer->pixels8.GetPixel(5, 5), 128) << "a copy";
  // The integer arithmetic gives 128 + 63 = 191; the tolerance of 1 allows for a different
  // rounding of the blend.
  EXPECT_NEAR(layer->pixels8.GetPixel(25, 5), 128 + 127 * 128 / 255, 1);
}

TEST(FloatingPixels, TheViewShowsThemAtTheirMovedPlace) {
  TView t(100, 80, false);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 100, 80, 4, 2);
  t.engine.SetActiveLayer(t.engine.GetLayerCount() - 1);
  // With the layer offset (4, 2) the square covers canvas x 14 to 23 and y 12 to 21. Moved by (30,
  // 6) it starts at x 44, so old and new places don't overlap and each can be probed alone.
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) layer->pixels32.SetPixel(x, y, 0xFFFF0000);
  layer->RefreshAll();
  t.view.SetClientSize(200, 150);
  t.view.GetInfo().SetOrigin(0, 0);
  t.view.Invalidate(1, 0, -1);
  t.view.BeginMove(true);
  t.view.AddMoveOffset(30.4, 5.6);
  for (const double zoom : {1.0, 0.5}) {
    t.view.GetInfo().zoom = zoom;
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
    // Scaling alone turns canvas into back buffer positions because the origin was set to (0, 0).
    // At zoom 0.5 the probe (46, 20) reads pixel (23, 10).
    const auto at = [&](int x, int y) {
      return t.view.backBuffer->GetPixel(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
    };
    EXPECT_EQ(at(16, 14), 0xFFFFFFFFu) << "cut from its place, zoom " << zoom;
    EXPECT_EQ(at(16 + 30, 14 + 6), 0xFFFF0000u) << "drawn at the rounded offset, zoom " << zoom;
  }
}

TEST(FloatingPixels, ShiftLocksTheSmallerAxisAndTheCommitRounds) {
  platform::testing::CRecordingUiServices ui;
  struct TCase {
    double dx, dy;
    bool shift;
    double gx, gy;
  };
  // The axis with the larger absolute offset survives the lock; on a tie, as with (5, 5), both are
  // kept.
  for (const TCase c : {TCase{10, -3, true, 10, 0}, TCase{3, -10, true, 0, -10}, TCase{5, 5, true, 5, 5},
                        TCase{10, -3, false, 10, -3}}) {
    TView t(50, 50, false);
    ui.SetKeyDown(platform::vk::kShift, c.shift);
    t.view.AddMoveOffset(c.dx, c.dy);
    EXPECT_EQ(t.view.GetMoveDX(), c.gx) << c.dx << ", " << c.dy;
    EXPECT_EQ(t.view.GetMoveDY(), c.gy) << c.dx << ", " << c.dy;
  }
  ui.SetKeyDown(platform::vk::kShift, false);

  TFloating t(kLayerKind1, false);
  t.view.BeginMove(true);
  // Halves round upward, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
  t.view.AddMoveOffset(2.5, -2.5);
  t.view.CommitMove();
  EXPECT_TRUE(t.view.floatingImage1.CountTiles() == 0 && !t.view.moveActive);
  const std::vector<std::uint32_t> after = t.Pixels();
  // Layer content moved by (3, -2): the pixel that was at (10, 10) is at (13, 8).
  TFloating fresh(kLayerKind1, false);
  EXPECT_EQ(after[8 * 150 + 13], fresh.At(10, 10));
  EXPECT_EQ(after[9 * 150 + 14], fresh.At(11, 11));

  TFloating still(kLayerKind32, false);
  const std::vector<std::uint32_t> before = still.Pixels();
  still.view.BeginMove(true);
  // The capture has cut the layer, and a commit at (0, 0) writes nothing, so it is this call that
  // brings the pixels back.
  still.view.RestoreFloatingImage();
  still.view.CommitMove();
  EXPECT_EQ(still.Pixels(), before) << "a move of (0, 0) commits nothing";
}

// The undo rectangle is read once: releasing Shift between it and the commit,
// or an offset whose rounding passes its truncation, changes nothing outside it.
TEST(FloatingPixels, TheCommitStaysInsideTheRecordedRectangle) {
  platform::testing::CRecordingUiServices ui;
  struct TCase {
    double dx, dy;
    bool shiftAtRelease, shiftAtCommit;
  };
  // The first and third cases change Shift between rectangle and commit: a rectangle read with the
  // lock on (10.5, -3.5) allows for no vertical move, so the commit must not make one. In the
  // others rounding and truncation differ: 2.5 gives 3 against 2, and 0.6 gives 1 against 0.
  for (const TCase c : {TCase{10.5, -3.5, true, false}, TCase{2.5, 0.5, false, false}, TCase{-6.5, 14.5, false, true},
                        TCase{0.6, -0.6, false, false}}) {
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << (cut ? " cut" : " copy"));
      TFloating t(kLayerKind32, true);
      const std::vector<std::uint32_t> before = t.Pixels();
      t.view.BeginMove(cut);
      t.view.AddMoveOffset(c.dx, c.dy);
      ui.SetKeyDown(platform::vk::kShift, c.shiftAtRelease);
      const NRECT rect = t.view.GetMoveDirtyRect();
      t.view.RestoreFloatingImage();
      ui.SetKeyDown(platform::vk::kShift, c.shiftAtCommit);
      t.view.CommitMove();
      const std::vector<std::uint32_t> after = t.Pixels();
      int changed = 0, outside = 0;
      for (int y = 0; y < 130; ++y) {
        for (int x = 0; x < 150; ++x) {
          if (after[static_cast<std::size_t>(y) * 150 + x] == before[static_cast<std::size_t>(y) * 150 + x]) continue;
          ++changed;
          // The rectangle is in layer coordinates, as x and y are here, so no offset is applied.
          if (!rect.Contains(x, y)) ++outside;
        }
      }
      // A commit that did nothing would also leave nothing outside the rectangle.
      EXPECT_GT(changed, 0);
      EXPECT_EQ(outside, 0) << "rect " << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height;
    }
  }
  ui.SetKeyDown(platform::vk::kShift, false);
}

TEST(FloatingPixels, TransformAnglesAreReducedFully) {
  TView t(10, 10, false);
  const double pi = std::numbers::pi;
  struct TCase {
    double in, out;
  };
  // One added or subtracted turn is not enough for every case: -9 pi needs five turns added to
  // reach pi, and 5 pi needs two taken off. 2 pi itself must become 0, since the range excludes
  // its upper end.
  for (const TCase c : {TCase{-pi / 2, 1.5 * pi}, TCase{2 * pi, 0}, TCase{5 * pi, pi}, TCase{-9 * pi, pi},
                        TCase{0.25, 0.25}}) {
    t.view.SetTransformAngle(c.in);
    EXPECT_NEAR(t.view.GetTransformAngle(), c.out, 1e-12) << c.in;
    EXPECT_GE(t.view.GetTransformAngle(), 0.0);
    EXPECT_LT(t.view.GetTransformAngle(), 2 * pi);
  }
  t.view.SetTransformAngle(0.0);
  EXPECT_FALSE(t.view.IsTransformed());
  // The angle is still 0, so a single scale differing is enough to count as transformed.
  t.view.transformScaleY = 1.5;
  EXPECT_TRUE(t.view.IsTransformed());
}

}  // namespace
}  // namespace tesk
