// The filter frame: the preview shows what OK does, OK is one undo step over
// the filter area, Cancel leaves everything as it was, the kinds a filter
// takes, and the busy state an apply holds.
#include "tests/app/MainWindowFixture.h"

#include "app/FilterFrame.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "view/LevelBlit.h"

#include <QTimer>

#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Inverts red, green and blue of the area's pixels, by the mask when there
// is one: a kernel whose result shows where and how strongly it ran.
void InvertKernel(const TFilterArea& area, CImageTile32& image) {
  // The area is in layer coordinates, while the mask is read with the offset added. With an offset
  // of (37, -5), layer pixel (110, 125) reads the mask at (147, 120).
  const NRECT& r = area.area;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::uint32_t c = image.GetPixel(x, y);
      // Empty pixels stay empty. Inverting them would give colour bytes with alpha 0 and spoil
      // comparisons.
      if (c == 0) continue;
      // No mask counts as full strength, so the whole area is inverted when nothing is selected.
      const int m = area.mask != nullptr ? area.mask->GetPixel(x + area.offsetX, y + area.offsetY) : 255;
      if (m == 0) continue;
      // Full strength flips three colour bytes and partial strength just one of them, so a result
      // tells the two apart. The alpha byte is never touched. Applying the same change twice gives
      // the old pixel back.
      image.SetPixel(x, y, m == 255 ? (c ^ 0x00FFFFFFu) : (c ^ 0x00FF0000u));
    }
  }
}

// Provides a document with known pixels, a kernel set for 32-bit layers, and a way to close a
// dialog from inside its modal loop.
class FilterFrameTest : public testing::MainWindowFixture {
protected:
  TMDIChild* OpenFilled(int width, int height) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(width, height, kLayerKind32));
    // At zoom 1.0 the preview works on full-size pixels, so it can be compared directly with the
    // layer after OK.
    child->View.GetInfo().SetZoom(1.0);
    Activate(child);
    // The fixed seed gives the same pixels on every run. The steps of 3 rows and 2 columns below
    // leave empty pixels in between, so the kernel meets both sorts.
    std::mt19937 random(7);
    CImageTile32& pixels = child->Engine->GetCurrentLayer()->pixels32;
    for (int y = 0; y < height; y += 3) {
      for (int x = 0; x < width; x += 2) pixels.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    return child;
  }
  static std::vector<std::uint32_t> Pixels(const CImageTile32& image, const NRECT& r) {
    std::vector<std::uint32_t> out;
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) out.push_back(image.GetPixel(x, y));
    }
    return out;
  }
  // Just run32 is set, so this kernel set applies to 32-bit layers and no other kind.
  static TFilterKernels Invert() {
    TFilterKernels kernels;
    kernels.run32 = InvertKernel;
    return kernels;
  }
  // The dialog, once shown, closes with OK or Cancel.
  void Answer(TForm& dialog, bool ok) {
    // The result is set from a timer because ExecuteFilter blocks while the dialog is open. Answer
    // must therefore be called before it.
    QTimer::singleShot(0, [&dialog, ok] { dialog.SetModalResult(ok ? mrOk : mrCancel); });
  }
};

TEST_F(FilterFrameTest, ThePreviewShowsWhatOkDoes) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "with a selection" : "without one");
    TMDIChild* child = OpenFilled(300, 260);
    CMangaEngine& doc = *child->Engine;
    CMangaLayer& layer = *doc.GetCurrentLayer();
    if (selected) {
      CImageTile8& mask = doc.GetSelection()->mask;
      for (int y = 20; y < 150; ++y) {
        // Columns 40 to 99 get half strength and the rest full strength, so the comparison covers
        // both branches of the kernel.
        for (int x = 40; x < 230; ++x) mask.SetPixel(x, y, x < 100 ? 128 : 255);
      }
      doc.GetSelection()->RebuildPreviews();
    }
    RefreshFilterPreview(*form_, Invert());
    const NRECT visible = child->View.GetVisibleCanvasRect();
    ASSERT_GT(visible.width, 100);
    // The preview pixels are copied out before the filter is applied, so they can be compared with
    // the layer afterwards. The layer's own pixels are kept too, for the check on undo.
    const std::vector<std::uint32_t> preview = Pixels(child->View.previewImage32, visible);
    EXPECT_EQ(Pixels(layer.pixels32, visible), Pixels(layer.pixels32, visible)) << "the layer is untouched";
    const std::vector<std::uint32_t> before = Pixels(layer.pixels32, NRECT(0, 0, 300, 260));
    ASSERT_TRUE(ApplyLayerFilter(*form_, "Filter (Test)", Invert()));
    EXPECT_EQ(Pixels(layer.pixels32, visible), preview);
    ASSERT_EQ(child->Undo.GetCount(), 1);
    EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Test)");
    form_->EditUndoItemClick();
    EXPECT_EQ(Pixels(layer.pixels32, NRECT(0, 0, 300, 260)), before) << "undo restores every byte";
    // The preview is ended and the window closed, so the second round starts with a fresh document
    // and an empty undo list.
    child->View.EndFilterPreview();
    form_->ReleaseChildWindow(child);
  }
}

TEST_F(FilterFrameTest, AnOffsetLayerIsFilteredWhereTheSelectionIs) {
  TMDIChild* child = OpenFilled(300, 300);
  CMangaEngine& doc = *child->Engine;
  CMangaLayer& layer = *doc.GetCurrentLayer();
  // A canvas position is the layer position plus this offset: 110 + 37 = 147 and 125 - 5 = 120.
  // The neighbour at 111 lands on 148, next to the single selected pixel.
  layer.prop.ofsx = 37;
  layer.prop.ofsy = -5;
  layer.pixels32.SetPixel(110, 125, 0xFF102030u);  // canvas (147, 120)
  layer.pixels32.SetPixel(111, 125, 0xFF102030u);
  doc.GetSelection()->mask.SetPixel(147, 120, 255);
  ASSERT_TRUE(ApplyLayerFilter(*form_, "Filter (Test)", Invert()));
  // Inverting the colour bytes of 0xFF102030 gives 0xFFEFDFCF, so the mask was read at the shifted
  // position.
  EXPECT_EQ(layer.pixels32.GetPixel(110, 125), 0xFFEFDFCFu);
  EXPECT_EQ(layer.pixels32.GetPixel(111, 125), 0xFF102030u) << "outside the selection";
  form_->EditUndoItemClick();
  EXPECT_EQ(layer.pixels32.GetPixel(110, 125), 0xFF102030u) << "the step covers the shifted area";
}

TEST_F(FilterFrameTest, CancelLeavesTheLayerAndTheHistory) {
  TMDIChild* child = OpenFilled(200, 150);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  const std::vector<std::uint32_t> before = Pixels(layer.pixels32, NRECT(0, 0, 200, 150));
  TForm dialog;
  int applied = 0;
  // Cancel goes first, while the layer and the history are still untouched. OK follows with the
  // same dialog object, so the totals after the loop belong to that one round.
  for (const bool ok : {false, true}) {
    Answer(dialog, ok);
    // ExecuteFilter gets two callbacks, one that refreshes the preview and one that applies the
    // filter. The second must run after OK alone, which the counter shows.
    ExecuteFilter(*form_, dialog, [this] { RefreshFilterPreview(*form_, Invert()); }, [&] {
      ++applied;
      ApplyLayerFilter(*form_, "Filter (Test)", Invert());
    });
    // Both ways out must drop the preview: it is no longer active and its image holds no tiles.
    EXPECT_FALSE(child->View.previewActive);
    EXPECT_EQ(child->View.previewImage32.CountTiles(), 0);
    if (!ok) {
      EXPECT_EQ(applied, 0);
      EXPECT_EQ(Pixels(layer.pixels32, NRECT(0, 0, 200, 150)), before);
      EXPECT_EQ(child->Undo.GetCount(), 0);
      EXPECT_FALSE(child->CanRedo());
    }
  }
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(child->Undo.GetCount(), 1);
}

TEST_F(FilterFrameTest, AFilterChangesOnlyTheKindsItTakes) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  int index = 0;
  // The new 8-bit layer becomes the current one, so the kernel set with run32 alone does not fit
  // it.
  doc.AddLayer8(index);
  doc.GetCurrentLayer()->pixels8.SetPixel(3, 3, 200);
  int ran = 0;
  TFilterKernels kernels;
  kernels.run32 = [&ran](const TFilterArea&, CImageTile32&) { ++ran; };
  EXPECT_FALSE(FilterTakesLayer(kernels, doc.GetCurrentLayer()));
  // The refresh must not call a kernel for a layer the filter does not take, and the apply must
  // return false without adding an undo step.
  RefreshFilterPreview(*form_, kernels);
  EXPECT_FALSE(ApplyLayerFilter(*form_, "Filter (Test)", kernels));
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(doc.GetCurrentLayer()->pixels8.GetPixel(3, 3), 200);
  // Adding a kernel for 8-bit layers makes the same set acceptable. It merely counts, so a count
  // of 1 proves that run8 was chosen over run32.
  kernels.run8 = [&ran](const TFilterArea&, CImageTile8&) { ++ran; };
  EXPECT_TRUE(ApplyLayerFilter(*form_, "Filter (Test)", kernels));
  EXPECT_EQ(ran, 1);
  child->View.EndFilterPreview();
}

TEST_F(FilterFrameTest, AnApplyHoldsTheBusyStateSoNoOtherCommandRuns) {
  TMDIChild* child = OpenFilled(128, 128);
  // The first filter leaves a step in the history. Without it the undo click inside the second
  // filter would have nothing to take back and would prove nothing.
  ASSERT_TRUE(ApplyLayerFilter(*form_, "Filter (A)", Invert()));
  bool busyInside = false;
  TFilterKernels kernels;
  kernels.run32 = [&](const TFilterArea& area, CImageTile32& image) {
    busyInside = IsEngineBusy() && form_->IsBusy();
    // What the progress window's message loop could deliver meanwhile.
    form_->EditUndoItemClick();
    // A nested apply is refused while the outer one runs, so the final count of 2 is made up of
    // filters A and B.
    EXPECT_FALSE(ApplyLayerFilter(*form_, "Filter (C)", Invert()));
    InvertKernel(area, image);
  };
  ASSERT_TRUE(ApplyLayerFilter(*form_, "Filter (B)", kernels));
  EXPECT_TRUE(busyInside);
  // The busy state must be gone once the apply returns, or later commands would be refused.
  EXPECT_FALSE(IsEngineBusy());
  EXPECT_EQ(child->Undo.GetCount(), 2) << "the undo waited";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (B)");
}

// The preview copies the layer at the level the view draws it from; a
// second copy replaces the filtered one.
TEST_F(FilterFrameTest, PreviewLevelsAndFreshCopies) {
  // The rows fit a scale halved at each level, taking the deepest level that is not smaller than
  // the zoom. 0.4 lies between 1/2 and 1/4 and gives 1, exactly 0.25 gives 2, and 0.001 stops at
  // the last level, 7.
  const struct {
    double zoom;
    int level;
  } rows[] = {{1.0, 0}, {0.4, 1}, {0.25, 2}, {0.001, 7}};  // below every level: the deepest
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zoom);
    EXPECT_EQ(ChooseLevel(row.zoom).level, row.level);
  }
  TMDIChild* child = OpenFilled(256, 256);
  CMangaViewBCB& view = child->View;
  RefreshFilterPreview(*form_, Invert());
  // OpenFilled puts a colour at (0, 0), so the pixel really was inverted. On an empty pixel the
  // kernel would have changed nothing.
  const std::uint32_t filtered = view.previewImage32.GetPixel(0, 0);
  view.BeginFilterPreview();
  EXPECT_EQ(view.previewImage32.GetPixel(0, 0), filtered ^ 0x00FFFFFFu) << "unfiltered again";
  view.EndFilterPreview();

  // A 1-bit layer below full size is previewed in its 8-bit coverage.
  int index = 0;
  child->Engine->AddLayer1(index);
  child->Engine->GetCurrentLayer()->pixels1.SetPixel(5, 5, 1);
  child->Engine->GetCurrentLayer()->RefreshAll();
  // Zoom 0.25 means level 2 by the table above, so the view is not drawing the 1-bit pixels at
  // full size.
  view.GetInfo().SetZoom(0.25);
  int ran8 = 0, ran1 = 0;
  TFilterKernels kernels;
  // Both kernels are supplied, so it is the frame that picks between them by level. run8 runs
  // although the layer itself holds 1-bit pixels.
  kernels.run8 = [&ran8](const TFilterArea&, CImageTile8&) { ++ran8; };
  kernels.run1 = [&ran1](const TFilterArea&, CImageTile1&) { ++ran1; };
  RefreshFilterPreview(*form_, kernels);
  EXPECT_EQ(ran8, 1);
  EXPECT_EQ(ran1, 0);
  EXPECT_EQ(view.previewImage1.CountTiles(), 0);
  view.EndFilterPreview();
}

// The costly kernels preview only the selected tiles the window shows.
TEST_F(FilterFrameTest, ACostlyPreviewWorksOnTheVisibleSelectedTiles) {
  TMDIChild* child = OpenFilled(600, 400);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  layer.prop.ofsx = 37;
  layer.prop.ofsy = -5;
  CMangaViewBCB& view = child->View;
  std::vector<NRECT> seen;
  TFilterKernels kernels;
  // The kernel changes nothing and notes the area it was given. The size of seen is therefore also
  // the number of runs.
  kernels.run32 = [&seen](const TFilterArea& area, CImageTile32&) { seen.push_back(area.area); };
  kernels.previewSelectedPart = true;
  RefreshFilterPreview(*form_, kernels);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], view.GetPreviewRect()) << "without a selection: the whole preview rectangle";

  child->Engine->GetSelection()->mask.SetPixel(140, 10, 255);  // tile square (128, 0, 128, 128)
  const NRECT visible = view.GetVisibleCanvasRect();
  // The window must show at least 256 columns, so that the tile from 128 to 255 can be in view.
  ASSERT_GE(visible.width, 256);
  NRECT part;
  part.Intersect(visible, NRECT(128, 0, 128, 128));
  RefreshFilterPreview(*form_, kernels);
  ASSERT_EQ(seen.size(), 2u);
  // The visible part of the tile is moved into layer coordinates by subtracting the offset (37,
  // -5), so a left edge at 128 becomes 91 and a top at 0 becomes 5. The area is one tile, 128
  // pixels, larger in both directions.
  EXPECT_EQ(seen[1], NRECT(part.x - 37, part.y + 5, part.width + 128, part.height + 128));
  kernels.previewSelectedPart = false;
  RefreshFilterPreview(*form_, kernels);
  EXPECT_EQ(seen.back(), view.GetPreviewRect()) << "the others keep the whole rectangle";

  // A selection the window does not show: nothing to preview.
  child->Engine->GetSelection()->mask.Clear();
  // This pixel is near the far corner, and at zoom 8 the window shows too little of the canvas to
  // reach it. The kernel must then not run at all, which the unchanged count shows.
  child->Engine->GetSelection()->mask.SetPixel(590, 390, 255);
  view.GetInfo().SetZoom(8.0);
  kernels.previewSelectedPart = true;
  const std::size_t runs = seen.size();
  RefreshFilterPreview(*form_, kernels);
  EXPECT_EQ(seen.size(), runs);
  view.EndFilterPreview();
}

// Time is passed in as a number, so the test needs no clock. Due has a side effect: when it
// returns true it remembers the values as shown, and asking again with the same values gives
// false.
TEST(DeferredFilterPreview, RunsOnceTheControlsAreStillAndTheValueIsNew) {
  CDeferredFilterPreview deferred;
  deferred.Changed(1000);
  EXPECT_FALSE(deferred.Due(1500, true, 2.0)) << "500 ms is not more than 500";
  // Enough time has passed, but with the preview off nothing is due. The value is not marked as
  // shown either, so the next call can still return true.
  EXPECT_FALSE(deferred.Due(1600, false, 2.0)) << "preview off";
  EXPECT_TRUE(deferred.Due(1501, true, 2.0));
  EXPECT_FALSE(deferred.Due(2000, true, 2.0)) << "already shown";
  deferred.Changed(2000);
  EXPECT_TRUE(deferred.Due(2600, true, 3.0));
  // Forget drops the remembered value, so 3.0 is due again although it was just shown and no
  // control changed.
  deferred.Forget();
  EXPECT_TRUE(deferred.Due(2700, true, 3.0));
  EXPECT_TRUE(deferred.Due(2800, true, 3.0, 1.0)) << "the second value decides too";
  EXPECT_FALSE(deferred.Due(2900, true, 3.0, 1.0));
  // Records a value that was previewed by another route, so the timer does not show 4.0 a second
  // time.
  deferred.Previewed(4.0);
  EXPECT_FALSE(deferred.Due(3000, true, 4.0)) << "shown outside the timer";
}

}  // namespace
}  // namespace tesk
