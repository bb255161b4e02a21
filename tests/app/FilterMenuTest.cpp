// The Filter menu: its item states by layer kind, and the grey conversion
// the main window runs itself (values, selection blend, undo, layer offset).
#include "tests/app/MainWindowFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "commands/CommandSeams.h"
#include "input/PressSeams.h"
#include "program/ProgramCommands.h"

#include <algorithm>
#include <set>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Runs the filter commands by calling the main window's handlers directly, then reads back menu
// states, layer pixels and the undo list. A filter acts on the active document's current layer, so
// each test first opens a window and activates it, then writes pixels and selection mask straight
// into the engine. The menu states are only refreshed by FilterItemClick, which is why the
// counting helper calls it before it reads the items. An item is on when it has a handler and the
// current layer's kind, lock and pending transform allow it.
class FilterMenuTest : public testing::MainWindowFixture {
protected:
  std::vector<TMenuItem*> Items() {
    TMainForm& f = *form_;
    return {&f.FilterColorLevelItem,  &f.FilterColorTonecurveItem, &f.FilterColorChannelItem, &f.FilterColorHSVItem,
            &f.FilterColorBalanceItem, &f.FilterColorMonoYItem,    &f.FilterColorMonoRGBItem, &f.FilterColorPosterItem,
            &f.FilterBlurGaussItem,    &f.FilterBlurMotionItem,    &f.FilterBlurRadialItem,   &f.FilterPixelMosaicItem,
            &f.FilterPixelNoiseItem,   &f.FilterDrawConcentItem,   &f.FilterDrawRyusenItem,   &f.FilterDrawUniItem,
            &f.FilterDrawCloudItem,    &f.FilterDrawSandItem};
  }
  // Refreshes the states first, so a count taken after any change to the document is never a stale
  // one.
  int EnabledCount() {
    form_->FilterItemClick();
    int count = 0;
    for (TMenuItem* item : Items()) count += item->GetEnabled() ? 1 : 0;
    return count;
  }
  // Stands in for the fixture's Open where its 64 x 48 page is too small, as for a selection at
  // (147, 144) or one reaching x = 259. Activation comes last, once the engine holds a page,
  // because the menu handlers work on the active window.
  TMDIChild* OpenSized(int width, int height) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(width, height, kLayerKind32));
    form_->FitZoomOnOpen(*child);
    Activate(child);
    return child;
  }
};

TEST_F(FilterMenuTest, ItemsFollowTheLayerKind) {
  EXPECT_EQ(EnabledCount(), 0) << "no document";
  TMDIChild* child = Open(kLayerKind32);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterColorMonoYItem.GetEnabled());
  EXPECT_TRUE(form_->FilterColorMonoRGBItem.GetEnabled());
  EXPECT_TRUE(form_->FilterDrawCloudItem.GetEnabled());
  EXPECT_TRUE(form_->FilterDrawSandItem.GetEnabled());
  EXPECT_EQ(EnabledCount(), 4) << "the filters without their dialogs stay off";

  // With every command there, the kinds decide.
  for (TMenuItem* item : Items()) {
    // Only empty handlers are filled, so the four real commands keep theirs. An item without a
    // handler stays off whatever the layer is, and would hide the rule for the kinds.
    if (!item->OnClick) item->OnClick = [] {};
  }
  CMangaEngine& doc = *child->Engine;
  EXPECT_EQ(EnabledCount(), 18);
  const struct {
    std::int8_t kind;
    int enabled;
  } rows[] = {{kLayerKind8, 13}, {kLayerKind1, 4}, {kLayerKindVector, 0}};
  // Each pass adds a layer to the same document, and the counts rely on the new layer becoming the
  // current one.
  for (const auto& row : rows) {
    int index = 0;
    if (row.kind == kLayerKind8) doc.AddLayer8(index);
    if (row.kind == kLayerKind1) doc.AddLayer1(index);
    if (row.kind == kLayerKindVector) doc.AddLayerVector(index);
    EXPECT_EQ(EnabledCount(), row.enabled) << int(row.kind);
  }
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterColorHSVItem.GetEnabled());
  doc.SetActiveLayer(0);
  doc.GetCurrentLayer()->prop.locked = true;
  EXPECT_EQ(EnabledCount(), 0) << "locked";
  // The lock comes off before the transform starts, so the next zero has the transform as its
  // cause and not the lock.
  doc.GetCurrentLayer()->prop.locked = false;
  doc.GetCurrentLayer()->pixels32.SetPixel(3, 3, 0xFF000000u);
  form_->BeginSelectionTransform();
  EXPECT_EQ(EnabledCount(), 0) << "a pending transform";
}

TEST_F(FilterMenuTest, GreyValuesBlendThroughTheSelectionAndUndo) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  CImageTile32& pixels = doc.GetCurrentLayer()->pixels32;
  pixels.SetPixel(1, 1, 0x80C80000u);  // (200, 0, 0), half clear
  pixels.SetPixel(2, 1, 0x80C80000u);
  pixels.SetPixel(3, 1, 0x00C80000u);  // clear: left alone
  doc.GetSelection()->mask.SetPixel(1, 1, 128);
  doc.GetSelection()->mask.SetPixel(3, 1, 255);
  // The average drops its fraction: (200 + 0 + 0) / 3 = 66. With mask 128 the red channel is 33848
  // / 255 = 132 (0x84) and the other two are 8448 / 255 = 33 (0x21). Alpha 0x80 is not blended.
  form_->FilterColorMonoRGBItem.OnClick();
  EXPECT_EQ(pixels.GetPixel(1, 1), 0x80842121u) << "(200 127 + 66 128) / 255 = 132, 66 128 / 255 = 33";
  EXPECT_EQ(pixels.GetPixel(2, 1), 0x80C80000u) << "not selected";
  EXPECT_EQ(pixels.GetPixel(3, 1), 0x00C80000u);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Mono/RGB)");
  form_->EditUndoItemClick();
  EXPECT_EQ(pixels.GetPixel(1, 1), 0x80C80000u);

  // An empty mask means no restriction, not an empty area: pixel (2, 1), left alone by the run
  // before, now turns grey.
  doc.GetSelection()->mask.Clear();
  form_->FilterColorMonoYItem.OnClick();
  EXPECT_EQ(pixels.GetPixel(2, 1), 0x803B3B3Bu) << "200 19595 / 65535 = 59 everywhere";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Mono/Y)");
}

TEST_F(FilterMenuTest, AnOffsetLayerTurnsGreyWhereTheSelectionIs) {
  TMDIChild* child = OpenSized(300, 300);
  CMangaEngine& doc = *child->Engine;
  CMangaLayer& layer = *doc.GetCurrentLayer();
  layer.prop.ofsx = 37;
  layer.prop.ofsy = 19;
  // Layer pixel (110, 125) lies at canvas (147, 144): in the selection's
  // tile (1, 1), though its own tile is (0, 0).
  layer.pixels32.SetPixel(110, 125, 0xFFFF0000u);
  layer.pixels32.SetPixel(111, 125, 0xFFFF0000u);
  // The mask is in canvas coordinates and the pixels are in layer coordinates. Looking the mask up
  // at (110, 125) without adding the offset (37, 19) would find nothing selected. The neighbour at
  // layer x = 111 falls on canvas x = 148, one pixel past the selection.
  doc.GetSelection()->mask.SetPixel(147, 144, 255);
  form_->FilterColorMonoYItem.OnClick();
  // Pure red gives 255 * 19595 / 65535 = 76, which is 0x4C in each channel.
  EXPECT_EQ(layer.pixels32.GetPixel(110, 125), 0xFF4C4C4Cu);
  EXPECT_EQ(layer.pixels32.GetPixel(111, 125), 0xFFFF0000u) << "outside the selection";
  form_->EditUndoItemClick();
  EXPECT_EQ(layer.pixels32.GetPixel(110, 125), 0xFFFF0000u) << "the step covers the shifted area";
}

TEST_F(FilterMenuTest, CloudAndSandFillTheSelectionAsOneStep) {
  // The program's noise services, for this test only.
  struct TProgramCommands {
    // Member initialisers run before the constructor body, so these two hold the earlier services
    // before the program's are installed. The destructor puts them back even when an ASSERT leaves
    // the test early.
    TCommandSeams services = CommandSeams();
    TPressCommands press = PressCommands();
    TProgramCommands() { InstallProgramCommands(); }
    ~TProgramCommands() {
      SetCommandSeams(services);
      SetPressCommands(press);
    }
  } const installed;
  TMDIChild* child = OpenSized(300, 200);
  CMangaEngine& doc = *child->Engine;
  CImageTile32& pixels = doc.GetCurrentLayer()->pixels32;
  for (int y = 40; y < 90; ++y) {
    for (int x = 150; x < 260; ++x) doc.GetSelection()->mask.SetPixel(x, y, 255);
  }
  const auto filled = [&] {
    // Opaque greys between the black foreground and the white background,
    // inside the selection only.
    std::set<std::uint32_t> greys;
    // Every third pixel each way is enough: 37 columns by 16 rows, 592 samples, fall inside the
    // selection.
    for (int y = 0; y < 200; y += 3) {
      for (int x = 0; x < 300; x += 3) {
        const std::uint32_t p = pixels.GetPixel(x, y);
        const bool inside = x >= 150 && x < 260 && y >= 40 && y < 90;
        if (!inside) {
          EXPECT_EQ(p, 0u) << x << ", " << y;
          continue;
        }
        EXPECT_EQ(p >> 24, 0xFFu);
        // Multiplying the low byte by 0x010101 repeats it in all three channels, so 0x3B must come
        // with 0x3B3B3B; any tint fails.
        EXPECT_EQ(p & 0xFFFFFFu, (p & 0xFF) * 0x010101u);
        greys.insert(p);
      }
    }
    return greys.size();
  };
  for (TMenuItem* item : {&form_->FilterDrawCloudItem, &form_->FilterDrawSandItem}) {
    SCOPED_TRACE(item->GetCaption());
    item->OnClick();
    EXPECT_GT(filled(), 20u) << "a cloud of many greys";
    // An ASSERT, because the next line follows the pointer to the top undo step. Both items are
    // expected to leave the same label.
    ASSERT_EQ(child->Undo.GetCount(), 1);
    EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Cloud)");
    form_->EditUndoItemClick();
    // Counting tiles asks for more than clear pixels: undo has to drop the tiles that the filter
    // made.
    EXPECT_EQ(pixels.CountTiles(), 0) << "undone: the layer is empty again";
    // The second item then starts from an empty history, as its own count of 1 requires.
    child->Undo.Clear();
  }
}

}  // namespace
}  // namespace tesk
