// The selection as a stencil (fill, border, clear), the selection move, the
// colour range and the crop to the selection.
#include "commands/SelectionFills.h"

#include "commands/SelectionCommands.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "tests/commands/SelectionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

using testing_commands::TSelectDoc;

// Protected alpha must hold on both paths, through a mask and over the whole layer. The
// half-transparent pixel takes the new colour but keeps its alpha of 0x80, and blank pixels stay
// blank.
TEST(FillSelected, ProtectedAlphaChangesColourButNotAlpha) {
  TSelectDoc d;
  d.Layer().prop.protectAlpha = true;
  d.Layer().pixels32.SetPixel(10, 10, 0x80112233u);
  d.MaskBox(0, 0, 50, 50);
  EXPECT_EQ(FillSelected(d.event, d.Window(), 0xFFFF0000u), kSelectionFillFlags);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(10, 10) >> 24, 0x80u);
  EXPECT_NE(d.Layer().pixels32.GetPixel(10, 10), 0x80112233u);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(20, 20) >> 24, 0u);  // transparent stays transparent
  EXPECT_EQ(d.LastLabel(), "Fill (Selected)");
  // Without a selection too.
  d.Mask().Clear();
  EXPECT_EQ(FillSelected(d.event, d.Window(), 0xFF00FF00u), kSelectionFillFlags);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(10, 10) >> 24, 0x80u);
  // This pixel lies outside the 50 x 50 box used before, so it checks the fill of the whole layer.
  EXPECT_EQ(d.Layer().pixels32.GetPixel(120, 80) >> 24, 0u);
}

// The mask byte acts as coverage: 255 lays down the full colour, 128 a partial one, and 0 leaves
// the layer's pixel as it is.
TEST(FillSelected, StencilPaintsOnlyTheSelectionAndUndoRestores) {
  TSelectDoc d;
  d.MaskBox(20, 20, 10, 10);
  d.MaskBox(40, 20, 5, 5, 128);
  d.Layer().pixels32.SetPixel(5, 5, 0xFF0000FFu);
  FillSelected(d.event, d.Window(), 0xFFFF0000u);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(25, 25), 0xFFFF0000u);
  // An opaque colour at coverage 128 over a blank pixel gives 255 * 128 / 255 = 128 as alpha.
  EXPECT_EQ(d.Layer().pixels32.GetPixel(41, 21) >> 24, 128u);
  // Column 35 lies in the gap between the two boxes, which cover columns 20 to 29 and 40 to 44.
  EXPECT_EQ(d.Layer().pixels32.GetPixel(35, 25), 0u);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(5, 5), 0xFF0000FFu);
  d.Undo();
  EXPECT_EQ(d.Layer().pixels32.GetPixel(25, 25), 0u);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(5, 5), 0xFF0000FFu);
}

TEST(FillSelected, WholeLayersWithoutASelection) {
  {
    TSelectDoc d(kLayerKind1);
    FillSelected(d.event, d.Window(), 0xFFFFFFFFu);  // white, and still every bit set
    EXPECT_TRUE(d.Layer().pixels1.GetPixel(0, 0));
    EXPECT_TRUE(d.Layer().pixels1.GetPixel(199, 99));
  }
  {
    TSelectDoc d(kLayerKind8);
    FillSelected(d.event, d.Window(), 0xFF808080u);
    // An 8-bit layer stores the inverse of the grey: 0x80 is 128, so the stored value is 127.
    EXPECT_EQ(d.Layer().pixels8.GetPixel(150, 70), 255 - 128);
  }
}

// The refusals return 0, while a vector layer gets the usual flags from fill and clear although
// nothing is recorded. FillBorder differs and returns 0 there too.
TEST(SelectionStencils, HiddenLockedAndBusyRefuseAndVectorLayersAreLeftAlone) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    TSelectDoc d;
    d.MaskBox(10, 10, 10, 10);
    if (c == 0) d.Layer().prop.visible = false;
    if (c == 1) d.Layer().prop.locked = true;
    // Held by pointer so that the guard exists in the third case alone and is released at the end
    // of that pass, before the vector checks run.
    std::unique_ptr<CEngineBusyGuard> busy;
    if (c == 2) busy = std::make_unique<CEngineBusyGuard>();
    EXPECT_EQ(FillSelected(d.event, d.Window(), 0xFF000000u), 0u);
    EXPECT_EQ(ClearSelected(d.event, d.Window()), 0u);
    EXPECT_EQ(FillBorder(d.event, d.Window(), 0xFF000000u, kBorderCentred, 2, nullptr), 0u);
    EXPECT_EQ(d.undo.GetCount(), 0);
    // A refusal must not even allocate a tile, which a check for blank pixels would miss.
    EXPECT_FALSE(d.Layer().pixels32.HasAnyTile());
  }
  TSelectDoc v(kLayerKindVector);
  v.MaskBox(10, 10, 10, 10);
  EXPECT_EQ(FillSelected(v.event, v.Window(), 0xFF000000u), kSelectionFillFlags);
  EXPECT_EQ(ClearSelected(v.event, v.Window()), kSelectionFillFlags);
  EXPECT_EQ(FillBorder(v.event, v.Window(), 0xFF000000u, kBorderCentred, 2, nullptr), 0u);
  EXPECT_EQ(v.undo.GetCount(), 0);
}

// With no selection the clear drops the tiles themselves instead of writing zeros. Undo has to
// bring back both: with tiles 128 pixels wide, x 5 and x 150 fall in different ones.
TEST(ClearSelected, WithoutASelectionFreesEveryTileAndUndoRestoresThem) {
  TSelectDoc d;
  d.Layer().pixels32.SetPixel(5, 5, 0xFF123456u);
  d.Layer().pixels32.SetPixel(150, 90, 0x7F000000u);
  EXPECT_EQ(ClearSelected(d.event, d.Window()), kSelectionFillFlags);
  EXPECT_FALSE(d.Layer().pixels32.HasAnyTile());
  EXPECT_EQ(d.LastLabel(), "Clear (Selected)");
  d.Undo();
  EXPECT_EQ(d.Layer().pixels32.CountTiles(), 2);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(5, 5), 0xFF123456u);
  EXPECT_EQ(d.Layer().pixels32.GetPixel(150, 90), 0x7F000000u);
}

TEST(ClearSelected, ErasesThroughTheMaskOnEveryDepth) {
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TSelectDoc d(kind);
    CMangaLayer& layer = d.Layer();
    // The same row goes into all three pixel stores, so one setup serves each depth; the checks
    // read just the store that belongs to the layer's kind.
    for (int x = 0; x < 60; ++x) {
      layer.pixels32.SetPixel(x, 5, 0xFF000000u);
      layer.pixels8.SetPixel(x, 5, 200);
      layer.pixels1.SetPixel(x, 5, true);
    }
    d.MaskBox(10, 0, 10, 10);
    ClearSelected(d.event, d.Window());
    // Brings the three depths to one number where 0 means erased: the alpha, the 8-bit value, or
    // the bit as 1 or 0.
    const auto at = [&](int x) -> int {
      if (kind == kLayerKind32) return static_cast<int>(layer.pixels32.GetPixel(x, 5) >> 24);
      if (kind == kLayerKind8) return layer.pixels8.GetPixel(x, 5);
      return layer.pixels1.GetPixel(x, 5) ? 1 : 0;
    };
    EXPECT_EQ(at(15), 0);
    EXPECT_NE(at(25), 0);
    EXPECT_NE(at(5), 0);
  }
}

// Width 1 centred grows by 1 and shrinks by 0: the ring just outside.
TEST(FillBorder, CentredWidthOnePaintsTheRingJustOutside) {
  TSelectDoc d;
  d.MaskBox(50, 40, 10, 10);
  EXPECT_EQ(FillBorder(d.event, d.Window(), 0xFF000000u, kBorderCentred, 1, nullptr), kSelectionFillFlags);
  int painted = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (d.Layer().pixels32.GetPixel(x, y) == 0) continue;
      ++painted;
      // The grown box spans x 49 to 60 and y 39 to 50; taking out the selection itself, x 50 to 59
      // and y 40 to 49, leaves the ring.
      const bool ring = x >= 49 && x <= 60 && y >= 39 && y <= 50 && !(x >= 50 && x < 60 && y >= 40 && y < 50);
      EXPECT_TRUE(ring) << x << "," << y;
    }
  }
  // 144 - 100 = 44 pixels. Together with the ring test above, the count shows that the ring has no
  // gaps.
  EXPECT_EQ(painted, 12 * 12 - 10 * 10);
  EXPECT_EQ(d.LastLabel(), "Fill (Border)");
  // Inside by 2: the outer two pixels of the selection.
  TSelectDoc e;
  e.MaskBox(50, 40, 10, 10);
  FillBorder(e.event, e.Window(), 0xFF000000u, kBorderInside, 2, nullptr);
  // Columns 50 and 51 are the two painted ones, so 52 is already interior and 49 is outside the
  // selection.
  EXPECT_NE(e.Layer().pixels32.GetPixel(51, 45), 0u);
  EXPECT_EQ(e.Layer().pixels32.GetPixel(52, 45), 0u);
  EXPECT_EQ(e.Layer().pixels32.GetPixel(49, 45), 0u);
  // No selection, or a width below 1: refused.
  TSelectDoc f;
  EXPECT_EQ(FillBorder(f.event, f.Window(), 0xFF000000u, kBorderOutside, 3, nullptr), 0u);
  f.MaskBox(5, 5, 5, 5);
  // There is a selection this time, so the refusal comes from the width of 0.
  EXPECT_EQ(FillBorder(f.event, f.Window(), 0xFF000000u, kBorderOutside, 0, nullptr), 0u);
  EXPECT_EQ(f.undo.GetCount(), 0);
}

TEST(SelectMove, MovesTheMaskAndLosesWhatLeavesTheCanvas) {
  TSelectDoc d;
  d.MaskBox(10, 10, 20, 20);
  SelectMove(d.event, d.Window(), 185, 0);
  // Columns 10 to 29 move to 195 to 214, and the canvas ends at 199, so 5 of the 20 columns
  // remain.
  EXPECT_EQ(d.CountSelected(), 5 * 20);
  EXPECT_EQ(d.Mask().GetPixel(195, 10), 255);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  SelectMove(d.event, d.Window(), -1000, 5);
  // Once everything has left the canvas, the mask holds no tiles at all and the kind falls back to
  // none.
  EXPECT_FALSE(d.Mask().HasAnyTile());
  EXPECT_EQ(d.CountSelected(), 0);
  EXPECT_EQ(d.Sel().shapeState, kSelectNone);
  // Offsets at the limits of int would overflow if simply added to a coordinate. The selection is
  // already empty, yet the move still counts as the third undo step.
  SelectMove(d.event, d.Window(), 2147483647, -2147483647);
  EXPECT_EQ(d.undo.GetCount(), 3);
}

// A moved whole-canvas selection no longer covers the canvas.
TEST(SelectMove, AllMovedIsARectangle) {
  TSelectDoc d;
  SelectAll(d.event, d.Window());
  SelectMove(d.event, d.Window(), 20, 10);
  EXPECT_EQ(d.Sel().shapeState, kSelectRect);
  // Moving by (20, 10) pushes 20 columns and 10 rows off the canvas, leaving 180 x 90.
  EXPECT_EQ(d.CountSelected(), 180 * 90);
}

// The tick source moves a second per read, so every row reports progress.
std::uint32_t SteppingClock() {
  static std::uint32_t now = 0;
  return now += 1000;
}

// ReleaseCtrl is a plain function with no state of its own, so it reaches the current document's
// keys through this pointer. TRangeDoc sets it and clears it again.
platform::testing::CRecordingUiServices* g_ui = nullptr;
// Counts progress reports for both callbacks below. TRangeDoc resets it, so each test that builds
// one starts from zero.
int g_reports = 0;

// Lets go of Ctrl after the first row of the scan.
bool ReleaseCtrl(ProgressInfo) {
  if (++g_reports == 1) g_ui->SetKeyDown(platform::vk::kControl, false);
  return true;
}

// Returns true for reports 1 to 9 and false on the tenth, which asks the scan to stop after ten
// rows.
bool StopAfterTenRows(ProgressInfo) { return ++g_reports < 10; }

struct TRangeDoc : TSelectDoc {
  // The initialiser installs the stepping clock and keeps the previous source, which the
  // destructor must put back because the tick source is shared with other tests.
  platform::TTickSource clockBefore = platform::SetTickSource(SteppingClock);
  TRangeDoc() {
    g_ui = &ui;
    g_reports = 0;
    // Left half grey 100, right half grey 101 (one channel one apart).
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) Layer().pixels32.SetPixel(x, y, x < 100 ? 0xFF646464u : 0xFF646465u);
    }
  }
  // Runs before the base's members are destroyed, so g_ui is cleared while the UI services it
  // points to still exist.
  ~TRangeDoc() {
    platform::SetTickSource(clockBefore);
    g_ui = nullptr;
  }
  int InRange() {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += engine.rangeMask.GetPixel(x, y) == 255 ? 1 : 0;
    }
    return n;
  }
};

// The results fit a colour difference strictly below colorRange: at 1 just the clicked grey of the
// left half passes, at 2 a difference of 1 passes as well and both halves are taken. Building a
// range records no undo step.
TEST(ColorRange, ThresholdOneTakesTheExactColourAndTwoOneApart) {
  TRangeDoc d;
  d.control.colorRange = 1;
  BuildColorRangeMask(d.event, d.Window(), 10, 10, nullptr);
  EXPECT_EQ(d.InRange(), 100 * 100);
  d.control.colorRange = 2;
  BuildColorRangeMask(d.event, d.Window(), 10, 10, nullptr);
  EXPECT_EQ(d.InRange(), 200 * 100);
  EXPECT_EQ(d.undo.GetCount(), 0);
}

// The range goes from the left half (10,000 pixels) to both halves with Shift (20,000), then back
// to the left half when Ctrl takes the right one away. Without a key the old range is discarded.
TEST(ColorRange, HeldKeysAddAndCtrlRemovesFromTheRange) {
  TRangeDoc d;
  d.control.colorRange = 1;
  BuildColorRangeMask(d.event, d.Window(), 10, 10, nullptr);
  d.ui.SetKeyDown(platform::vk::kShift, true);
  BuildColorRangeMask(d.event, d.Window(), 150, 10, nullptr);
  EXPECT_EQ(d.InRange(), 200 * 100);
  d.ui.SetKeyDown(platform::vk::kShift, false);
  d.ui.SetKeyDown(platform::vk::kControl, true);
  BuildColorRangeMask(d.event, d.Window(), 150, 10, nullptr);
  EXPECT_EQ(d.InRange(), 100 * 100);
  // No key held: a fresh range.
  d.ui.SetKeyDown(platform::vk::kControl, false);
  BuildColorRangeMask(d.event, d.Window(), 150, 10, nullptr);
  EXPECT_EQ(d.InRange(), 100 * 100);
  // The count is 10,000 for either half, so this pixel is what proves that the fresh range is the
  // right one.
  EXPECT_EQ(d.engine.rangeMask.GetPixel(150, 10), 255);
}

// Ctrl is read once: letting go during the scan does not add the later rows.
TEST(ColorRange, CtrlReleasedDuringTheScanStillRemovesEveryRow) {
  TRangeDoc d;
  d.control.colorRange = 1;
  BuildColorRangeMask(d.event, d.Window(), 10, 10, nullptr);
  d.ui.SetKeyDown(platform::vk::kControl, true);
  BuildColorRangeMask(d.event, d.Window(), 10, 10, ReleaseCtrl);
  // More than one report means that rows were still scanned after Ctrl was let go; otherwise the
  // next check would show nothing.
  EXPECT_GT(g_reports, 1);
  EXPECT_EQ(d.InRange(), 0);
}

TEST(ColorRange, StoppedScanKeepsTheRowsDone) {
  TRangeDoc d;
  d.control.colorRange = 1;
  BuildColorRangeMask(d.event, d.Window(), 10, 10, StopAfterTenRows);
  // The left half of the first ten rows. Stopping does not roll back, and the row whose report
  // asked for the stop is included.
  EXPECT_EQ(d.InRange(), 100 * 10);
}

// The range mask moves into the selection and is left without tiles, so a second use without a new
// scan would find it empty.
TEST(SelectRange, TheRangeBecomesTheSelectionAndIsEmptied) {
  TRangeDoc d;
  d.control.colorRange = 1;
  BuildColorRangeMask(d.event, d.Window(), 150, 10, nullptr);
  SelectRange(d.event, d.Window());
  EXPECT_EQ(d.CountSelected(), 100 * 100);
  EXPECT_EQ(d.Mask().GetPixel(150, 10), 255);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_FALSE(d.engine.rangeMask.HasAnyTile());
  EXPECT_EQ(d.LastLabel(), "Select (Range)");
  // A range never built selects nothing (and says so).
  TSelectDoc e;
  // An existing selection, so the checks below show that an empty range replaces it and does not
  // leave it in place.
  e.MaskBox(1, 1, 3, 3);
  SelectRange(e.event, e.Window());
  EXPECT_FALSE(e.Mask().HasAnyTile());
  EXPECT_EQ(e.Sel().shapeState, kSelectNone);
  // Busy: nothing.
  CEngineBusyGuard busy;
  // The guard lives until the end of the test. The count stays at 1, the step from the first
  // SelectRange on this document.
  SelectRange(d.event, d.Window());
  EXPECT_EQ(d.undo.GetCount(), 1);
}

// Nothing selected (no tile, or tiles of zeros as Inverse after All leaves)
// is refused before anything changes: no canvas of 0 x 0.
TEST(TrimToSelection, EmptySelectionIsRefused) {
  TSelectDoc d;
  // First empty case: a mask with no tiles.
  EXPECT_EQ(TrimToSelection(d.event, d.Window(), nullptr), 0u);
  SelectAll(d.event, d.Window());
  SelectInverse(d.event, d.Window());
  // Counted here because SelectAll and SelectInverse may record steps of their own; the refused
  // trim must add none.
  const int steps = d.undo.GetCount();
  EXPECT_EQ(TrimToSelection(d.event, d.Window(), nullptr), 0u);
  EXPECT_EQ(d.engine.GetWidth(), TSelectDoc::kWidth);
  EXPECT_EQ(d.engine.GetHeight(), TSelectDoc::kHeight);
  EXPECT_EQ(d.undo.GetCount(), steps);
}

// The canvas shrinks to the bounds of the selection and the layers shift with it: the pixel at
// (35, 25) less the corner (30, 20) ends up at (5, 5). A rectangular selection would cover the
// whole new canvas, so it is dropped.
TEST(TrimToSelection, CropsToTheSelectedPixelsAndDropsARectangleSelection) {
  TSelectDoc d;
  d.Layer().pixels32.SetPixel(35, 25, 0xFF000000u);
  SelectRect(d.event, d.Window(), testing_commands::Drag(30, 20, 40, 30), 0);
  ASSERT_EQ(d.Sel().shapeState, kSelectRect);
  EXPECT_EQ(TrimToSelection(d.event, d.Window(), nullptr), kTrimFlags);
  EXPECT_EQ(d.engine.GetWidth(), 40);
  EXPECT_EQ(d.engine.GetHeight(), 30);
  EXPECT_FALSE(d.Mask().HasAnyTile());
  EXPECT_EQ(d.Layer().pixels32.GetPixel(5, 5), 0xFF000000u);
  // A shaped selection stays, cropped with the canvas.
  TSelectDoc e;
  e.MaskBox(30, 20, 10, 10);
  // MaskBox writes mask bytes but not the kind, so the kind is set by hand; it decides whether the
  // trim keeps the selection.
  e.Sel().shapeState = kSelectShape;
  EXPECT_EQ(TrimToSelection(e.event, e.Window(), nullptr), kTrimFlags);
  EXPECT_EQ(e.engine.GetWidth(), 10);
  // All 10 x 10 pixels are still selected: a shape is kept even when it fills the new canvas.
  EXPECT_EQ(e.CountSelected(), 100);
}

}  // namespace
}  // namespace tesk
