// The layer list panel: hit tests, the press and release rules, the texts of
// the rows, what the rows show, which rows are composed, and the panel hosted
// in a plain form.
#include "panels/CMangaViewLayer.h"

#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "engine/UndoExecute.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CWindowSurface.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/WindowHandle.h"
#include "tests/engine/FakeVector.h"
#include "tests/panels/PanelTestDoubles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Windows virtual-key codes, which the recording services take in SetKeyDown.
constexpr std::uint16_t kShift = 16;
constexpr std::uint16_t kCtrl = 17;
constexpr std::uint16_t kAlt = 18;

using testing_panels::CPanelTestSystem;
using testing_panels::CPanelTestView;

// A document of layers named "L0" (bottom) upward and a panel over it,
// width 300, with the rows' y in the list at 50 per row from the top.
struct TPanelFixture {
  // The kinds are given from the bottom layer up. A kind without a case of its own becomes a 32bpp
  // layer.
  explicit TPanelFixture(std::vector<std::int8_t> kinds, int listHeight = 300) {
    engine.Reset(400, 200);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      int index = 0;
      CMangaLayer* layer = nullptr;
      switch (kinds[i]) {
        case kLayerKind1: layer = engine.AddLayer1(index); break;
        case kLayerKind8: layer = engine.AddLayer8(index); break;
        case kLayerKindVector: layer = engine.AddLayerVector(index); break;
        default: layer = engine.AddLayer32(index); break;
      }
      layer->SetName("L" + std::to_string(i));
    }
    engine.SetActiveLayer(0);
    // Cleared after the layers are built, so that a test which finds it set knows that its own
    // mouse action did it.
    engine.modified = false;
    // The bar has to be attached before Resize, since Resize is what enables or disables it for
    // the height of the rows. The second argument is the y of the list in its window.
    panel.SetScrollBar(&bar, 0);
    panel.Resize(nullptr, &view, 300, listHeight);
  }

  CMangaLayer& Layer(int i) { return *engine.GetLayer(i); }
  // The list y of the top of layer i's row, without scrolling.
  int RowTop(int i) const { return (engine.GetLayerCount() - 1 - i) * CMangaViewLayer::kRowHeight; }
  // Sets all three keys, so that none stays down from an earlier call.
  void Keys(bool shift, bool ctrl, bool alt) {
    ui.SetKeyDown(kShift, shift);
    ui.SetKeyDown(kCtrl, ctrl);
    ui.SetKeyDown(kAlt, alt);
  }
  // The move comes first because RowAt, DropTarget and the column test take no coordinates and use
  // the last MouseMove. Button 0 is the left one and 1 the right one.
  int Press(int x, int y, TLayerPanelHit& hit, int button = 0) {
    panel.MouseMove(&view, x, y);
    return panel.MouseDown(nullptr, &view, x, y, button, hit);
  }
  // Joins the names from the bottom layer up, the reverse of the order in which the rows appear.
  std::string Order() const {
    std::string names;
    for (int i = 0; i < engine.GetLayerCount(); ++i) names += engine.GetLayer(i)->GetName();
    return names;
  }
  // One mark per layer from the bottom up: with five layers, hiding layer 2 gives vv-vv.
  std::string Visibility() const {
    std::string marks;
    for (int i = 0; i < engine.GetLayerCount(); ++i) marks += engine.GetLayer(i)->prop.visible ? 'v' : '-';
    return marks;
  }

  platform::testing::CRecordingUiServices ui;
  CPanelTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CPanelTestView view{&engine};
  CMangaUndo undo;
  TScrollBar bar{nullptr, TScrollBar::TKind::kVertical};
  CMangaViewLayer panel;
};

// Five rows of 50 make 250 px in a list of 120. The layer is counted from the bottom: at scroll
// 30, y 25 is content y 55, which is the second row from the top, so layer 3 at 5 px. At scroll
// 129, y 119 is content y 248, so layer 0 at 48 px.
TEST(CMangaViewLayer, RowUnderThePointer) {
  TPanelFixture f({2, 2, 2, 2, 2}, 120);
  struct TCase {
    const char* what;
    int scroll, y;
    int layer, yInRow;
  } cases[] = {
      {"top row", 0, 0, 4, 0},
      {"last pixel of the top row", 0, 49, 4, 49},
      {"second row", 0, 50, 3, 0},
      {"one pixel above the list", 0, -1, -1, -1},
      {"a row's height above the list", 0, -49, -1, -1},
      {"below the list image", 0, 120, -1, -1},
      {"scrolled by 30", 30, 0, 4, 30},
      {"scrolled by 30, lower", 30, 25, 3, 5},
      {"scrolled to the end", 129, 119, 0, 48},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetScrollBarPosition(f.bar, c.scroll);
    // If the bar clamped the position, the layers expected below would be wrong, so the case stops
    // here. The largest value used, 129, is just inside the 250 - 120 = 130 px of hidden content.
    ASSERT_EQ(f.panel.ScrollPosition(), c.scroll);
    f.panel.MouseMove(&f.view, 100, c.y);
    int yInRow = -1;
    EXPECT_EQ(f.panel.RowAt(&f.view, &yInRow), c.layer);
    EXPECT_EQ(f.panel.GetHoveredLayer(), c.layer);
    // The offset is checked only on a hit; what RowAt leaves in it on a miss is not part of the
    // contract tested here.
    if (c.layer != -1) {
      EXPECT_EQ(yInRow, c.yInRow);
    }
  }

  SCOPED_TRACE("below the last row");
  TPanelFixture two({2, 2}, 300);
  // Two rows end at y 99, so 100 is the first pixel below them although the list image goes on to
  // 299.
  two.panel.MouseMove(&two.view, 100, 100);
  EXPECT_EQ(two.panel.RowAt(&two.view), -1);
}

// The column is 20 px wide on a plain row. A clipping row is indented by 10, which moves the
// boundary to 30. With no row under the pointer, here at y 200 below three rows, the answer is -1
// instead of 0 or 1.
TEST(CMangaViewLayer, VisibilityColumnFollowsTheIndent) {
  TPanelFixture f({2, 2, 2});
  f.Layer(1).prop.clipping = true;
  struct TCase {
    int layer, x, expected;
  } cases[] = {{2, 19, 0}, {2, 20, 1}, {1, 29, 0}, {1, 30, 1}, {-1, 100, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.x);
    f.panel.MouseMove(&f.view, c.x, c.layer == -1 ? 200 : f.RowTop(c.layer) + 10);
    EXPECT_EQ(f.panel.IsRightOfVisibilityColumn(&f.view), c.expected);
  }
}

// The press at y 60 is in layer 3, which covers 50 to 99. From 25 px of motion on, the nearest row
// boundary counts. Going up, 35 rounds to 50 and gives 3, while 24 rounds to 0 and gives 4. Going
// down, 125 rounds to 150, the lower edge of layer 2; the result is 2, the index the dragged layer
// will have once it has been taken out from above.
TEST(CMangaViewLayer, DropTargetNeedsVerticalMotion) {
  TPanelFixture f({2, 2, 2, 2, 2});
  TLayerPanelHit hit;
  f.Press(100, 60, hit);  // layer 3, armed
  ASSERT_EQ(f.panel.GetDragSource(), 3);
  struct TCase {
    const char* what;
    int y, target;
  } cases[] = {
      {"24 px up", 36, -1},
      {"25 px up, nearest boundary still its own", 35, 3},
      {"up past the boundary", 24, 4},
      {"25 px down over its own row", 85, -1},
      {"down into the next row", 100, 3},
      {"down by two rows", 125, 2},
      {"below the last row", 251, 0},
      {"above the list", -5, -1},
      {"below the list image", 300, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.panel.MouseMove(&f.view, 100, c.y);
    EXPECT_EQ(f.panel.DropTarget(&f.view), c.target);
  }
}

// Layer 2 of five is current in each case. Within a plain row, (5, 10) is the visibility disc, (5,
// 45) the link cell and x 100 the row body.
TEST(CMangaViewLayer, PressRules) {
  struct TCase {
    const char* what;
    bool shift, ctrl, alt;
    int layer;
    int x, yInRow;
    std::function<void(TPanelFixture&)> setup;
    // What the press asks the caller to do: action 0 is clipping, 1 the mask and 2 the link, and
    // -1 is nothing. The panel only reports these; the cases that ask for something leave the
    // document unmodified.
    TLayerPanelHit hit;
    int flags;
    const char* visibility;
    bool modified;
    int current;
    int dragSource;
  };
  const auto none = [](TPanelFixture&) {};
  const TCase cases[] = {
      {"plain press on the disc flips the layer", false, false, false, 2, 5, 10, none, {-1, -1}, 0x120, "vv-vv",
       true, 2, -1},
      {"Shift on the disc flips the other four", false, false, false, 1, 5, 10,
       [](TPanelFixture& f) {
         // Layer 3 starts hidden and comes back while 0, 2 and 4 disappear, which gives -v-v-. The
         // other layers are each flipped, not set to one common state.
         f.Layer(3).prop.visible = false;
         // The key columns of this case are all false, so Shift has to be pressed here.
         f.ui.SetKeyDown(kShift, true);
       },
       {-1, -1}, 0x120, "-v-v-", true, 2, -1},
      {"link cell of another layer", false, false, false, 3, 5, 45, none, {3, 2}, 0xA1, "vvvvv", false, 2, -1},
      {"link cell of the current layer", false, false, false, 2, 5, 45, none, {2, 2}, 0xA1, "vvvvv", false, 2, -1},
      {"Alt asks for clipping", false, false, true, 3, 100, 10, none, {3, 0}, 0x120, "vvvvv", false, 2, -1},
      {"Alt on the disc asks for clipping too", false, false, true, 3, 5, 10, none, {3, 0}, 0x120, "vvvvv", false,
       2, -1},
      {"Alt on the bottom layer asks nothing", false, false, true, 0, 100, 10, none, {-1, -1}, 0x100, "vvvvv",
       false, 2, -1},
      {"Alt on a bottom layer that clips", false, false, true, 0, 100, 10,
       [](TPanelFixture& f) { f.Layer(0).prop.clipping = true; }, {0, 0}, 0x120, "vvvvv", false, 2, -1},
      {"Alt on a mask asks nothing", false, false, true, 3, 100, 10,
       [](TPanelFixture& f) { f.Layer(3).prop.masking = true; }, {-1, -1}, 0x100, "vvvvv", false, 2, -1},
      {"Shift+Alt asks for the mask", true, false, true, 3, 100, 10, none, {3, 1}, 0x120, "vvvvv", false, 2, -1},
      {"Shift+Alt on the bottom layer asks nothing", true, false, true, 0, 100, 10, none, {-1, -1}, 0x100, "vvvvv",
       false, 2, -1},
      {"Shift+Alt on a bottom layer that is a mask", true, false, true, 0, 100, 10,
       [](TPanelFixture& f) { f.Layer(0).prop.masking = true; }, {0, 1}, 0x120, "vvvvv", false, 2, -1},
      {"Shift+Alt on a clipping layer asks nothing", true, false, true, 3, 100, 10,
       [](TPanelFixture& f) { f.Layer(3).prop.clipping = true; }, {-1, -1}, 0x100, "vvvvv", false, 2, -1},
      {"Shift on the row asks for the link", true, false, false, 3, 100, 10, none, {3, 2}, 0x1A1, "vvvvv", false, 2,
       -1},
      {"plain press on another row chooses it and arms a drag", false, false, false, 3, 100, 10, none, {-1, -1},
       0x181, "vvvvv", false, 3, 3},
      {"plain press on the current row arms a drag", false, false, false, 2, 100, 10, none, {-1, -1}, 0x100,
       "vvvvv", false, 2, 2},
      {"Ctrl does nothing", false, true, false, 3, 5, 10, none, {-1, -1}, 0, "vvvvv", false, 2, -1},
      {"right button does nothing", false, false, false, 3, 5, 10, none, {-1, -1}, 0, "vvvvv", false, 2, -1},
      {"left of an indented row's column is the row", false, false, false, 3, 5, 10,
       [](TPanelFixture& f) { f.Layer(3).prop.clipping = true; }, {-1, -1}, 0x181, "vvvvv", false, 3, 3},
      {"an indented row's column", false, false, false, 3, 15, 10,
       [](TPanelFixture& f) { f.Layer(3).prop.clipping = true; }, {-1, -1}, 0x120, "vvv-v", true, 2, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPanelFixture f({2, 2, 2, 2, 2});
    f.engine.SetActiveLayer(2);
    f.Keys(c.shift, c.ctrl, c.alt);
    // Must run after Keys, which sets all three keys and would release the Shift that one setup
    // presses.
    c.setup(f);
    // Starts from values that no case expects, so MouseDown has to write both fields even when it
    // asks for nothing.
    TLayerPanelHit hit{7, 7};
    // The button is taken from the start of the case's text, so renaming that case would turn it
    // into a left press.
    const int button = std::string(c.what).starts_with("right button") ? 1 : 0;
    const int flags = f.Press(c.x, f.RowTop(c.layer) + c.yInRow, hit, button);
    EXPECT_EQ(hit.layer, c.hit.layer);
    EXPECT_EQ(hit.action, c.hit.action);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(f.Visibility(), c.visibility);
    EXPECT_EQ(f.engine.modified, c.modified);
    EXPECT_EQ(f.engine.GetCurrentLayerIndex(), c.current);
    EXPECT_EQ(f.panel.GetDragSource(), c.dragSource);
    // Holds for the ignored presses too: Ctrl and the right button change nothing else but still
    // count as a button held down.
    EXPECT_TRUE(f.panel.IsButtonDown());
  }
}

// These two presses return without drawing. Press also sends a MouseMove, so the move must not
// draw the list either.
TEST(CMangaViewLayer, LinkCellAndCtrlDoNotRepaint) {
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "link cell");
    TPanelFixture f({2, 2, 2});
    f.Keys(false, ctrl, false);
    TLayerPanelHit hit;
    f.Press(5, f.RowTop(1) + 45, hit);
    // The three rows end at y 150, and a paint fills what lies below with kBackground. A pixel of
    // 0 there means that no paint has taken place since the fixture was built.
    EXPECT_EQ(f.panel.ListImage().GetPixel(150, 280), 0u) << "the list image was not drawn";
    EXPECT_EQ(f.panel.ComposedRows(), 0);
  }
  TPanelFixture f({2, 2, 2});
  TLayerPanelHit hit;
  // A press that hits no layer does repaint, unlike the two above, so an early return must not be
  // extended to it.
  f.Press(5, -10, hit);
  EXPECT_EQ(f.panel.ListImage().GetPixel(150, 280), CMangaViewLayer::kBackground) << "a press above the list repaints";
  EXPECT_EQ(hit.layer, -1);
}

// Flipping a single raster layer does not ask the view for a refresh; a vector layer or a Shift
// press does.
TEST(CMangaViewLayer, VisibilityRefreshesTheViewForVectorLayersAndShift) {
  struct TCase {
    const char* what;
    std::int8_t kind;
    bool shift;
    int refreshes;
  } cases[] = {
      {"raster layer", kLayerKind32, false, 0},
      {"vector layer", kLayerKindVector, false, 1},
      {"Shift on a raster layer", kLayerKind8, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPanelFixture f({2, c.kind, 2});
    f.Keys(c.shift, false, false);
    TLayerPanelHit hit;
    f.Press(5, f.RowTop(1) + 10, hit);
    // Shift flips both other layers here, yet the view is refreshed once for the whole press and
    // not once per layer.
    EXPECT_EQ(f.view.displayRefreshes, c.refreshes);
    EXPECT_EQ(f.ui.cursor, platform::kDefaultCursor) << "the wait cursor was given back";
  }
}

// Layer 1 is pressed at y 175 and dragged to 60, nearest to the boundary at 50 between layers 4
// and 3. Taking L1 out leaves L0L2L3L4, and inserting it at index 3 gives L0L2L3L1L4.
TEST(CMangaViewLayer, DragMovesTheLayerWithOneUndoStep) {
  TPanelFixture f({2, 2, 2, 2, 2});
  // The top layer is made current so that the press has to choose layer 1 as well as arm the drag,
  // hence 0x181 and not 0x100.
  f.engine.SetActiveLayer(4);
  TLayerPanelHit hit;
  EXPECT_EQ(f.Press(100, f.RowTop(1) + 25, hit), 0x181);
  f.panel.MouseMove(&f.view, 100, 60);
  ASSERT_EQ(f.panel.DropTarget(&f.view), 3);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0x120);

  EXPECT_EQ(f.Order(), "L0L2L3L1L4");
  EXPECT_EQ(f.engine.GetCurrentLayerIndex(), 3);
  // Current layer and flags must both follow the moved layer to its new index; a flag left at
  // index 1 would now belong to L2.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.engine.IsLayerFlagged(i), i == 3) << i;
  EXPECT_TRUE(f.engine.modified) << "the new order is saved with the document";
  EXPECT_EQ(f.panel.GetDragSource(), -1);
  EXPECT_FALSE(f.panel.IsButtonDown());
  const TUndoData* step = f.undo.PeekUndo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->type, kUndoLayerReorder);
  EXPECT_EQ(step->label, "Layer (Insert)");
  // The step stores the new index in intA and the old one in intB. Swapping them would break the
  // undo and redo below.
  EXPECT_EQ(step->intA, 3);
  EXPECT_EQ(step->intB, 1);

  // One undo restores the whole order and one redo brings the move back, so the drag is a single
  // step in both directions.
  ExecuteUndoRedo(kUndoMode, nullptr, f.engine, f.view, f.undo);
  EXPECT_EQ(f.Order(), "L0L1L2L3L4");
  ExecuteUndoRedo(kRedoMode, nullptr, f.engine, f.view, f.undo);
  EXPECT_EQ(f.Order(), "L0L2L3L1L4");
}

// Each case presses layer 1 at 25 px into its row, does something in between and releases. A
// release without a drop must leave no undo step and still clear the drag source.
TEST(CMangaViewLayer, ReleasesThatMoveNothing) {
  struct TCase {
    const char* what;
    std::function<void(TPanelFixture&)> between;
  } cases[] = {
      {"24 px of motion", [](TPanelFixture& f) { f.panel.MouseMove(&f.view, 100, f.RowTop(1) + 1); }},
      {"back over its own row", [](TPanelFixture& f) { f.panel.MouseMove(&f.view, 100, f.RowTop(1) + 49); }},
      {"after a double click",
       [](TPanelFixture& f) {
         EXPECT_EQ(f.panel.DoubleClick(&f.view), 1);
         // The same motion drops the layer at index 3 in the drag test. Here the double click
         // comes before it, so the held press is given up and the release has nothing to move. The
         // move also clears the double click mark.
         f.panel.MouseMove(&f.view, 100, 60);
         EXPECT_FALSE(f.panel.IsDoubleClicked());
         EXPECT_FALSE(f.panel.IsButtonDown());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPanelFixture f({2, 2, 2, 2, 2});
    TLayerPanelHit hit;
    f.Press(100, f.RowTop(1) + 25, hit);
    c.between(f);
    EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0);
    EXPECT_EQ(f.Order(), "L0L1L2L3L4");
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_EQ(f.panel.GetDragSource(), -1);
  }
}

// On a plain row the double click starts at x 30, 10 px to the right of where the visibility
// column ends, so 20 to 29 belongs to neither. Alt rules it out anywhere on the row.
TEST(CMangaViewLayer, DoubleClickNeedsTheRowAndNoAlt) {
  TPanelFixture f({2, 2});
  struct TCase {
    int x;
    bool alt;
    int expected;
  } cases[] = {{30, false, 1}, {29, false, -1}, {100, true, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.x);
    f.Keys(false, false, c.alt);
    f.panel.MouseMove(&f.view, c.x, f.RowTop(1) + 10);
    EXPECT_EQ(f.panel.DoubleClick(&f.view), c.expected);
    // The first case sets the mark, so the other two also show that the MouseMove before them has
    // cleared it.
    EXPECT_EQ(f.panel.IsDoubleClicked(), c.expected != -1);
  }
}

// The panel's texts are Shift-JIS while the literals here are UTF-8, so expected lines with
// Japanese in them are converted first. Plain ASCII, as in the mask's line, is the same in both.
// The space at the end of each line is part of the text.
TEST(CMangaViewLayer, KindAndNameLines) {
  const auto sjis = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  struct TCase {
    const char* what;
    std::int8_t kind;
    std::function<void(CMangaLayer&)> setup;
    std::string kindLine;
  } cases[] = {
      {"8bpp with a 60-line screen", kLayerKind8,
       [](CMangaLayer& l) {
         // Both fields matter: the type turns the screen on and the line count is what appears in
         // the brackets. The 32bpp case sets a type too and must show nothing.
         l.prop.halftoneType = 1;
         l.prop.halftoneLine = 60;
       },
       sjis("8bpp(60L) [通常] 100% ")},
      {"8bpp without a screen", kLayerKind8, [](CMangaLayer&) {}, sjis("8bpp [通常] 100% ")},
      {"a screen only shows on 8bpp", kLayerKind32, [](CMangaLayer& l) { l.prop.halftoneType = 1; },
       sjis("32bpp [通常] 100% ")},
      {"mask", kLayerKind8, [](CMangaLayer& l) { l.prop.masking = true; }, "Mask(8bpp) 100% "},
      {"multiply", kLayerKind1, [](CMangaLayer& l) { l.prop.mode = kLayerModeMultiply; }, sjis("1bpp [乗算] 100% ")},
      {"add", kLayerKind32, [](CMangaLayer& l) { l.prop.mode = kLayerModeAdd; }, sjis("32bpp [加算] 100% ")},
      {"inverse", kLayerKindVector, [](CMangaLayer& l) { l.prop.mode = kLayerModeInverse; },
       sjis("Vector [反転] 100% ")},
      {"alpha 128", kLayerKind32, [](CMangaLayer& l) { l.prop.alpha = 128; }, sjis("32bpp [通常] 50% ")},
      {"alpha 1", kLayerKind32, [](CMangaLayer& l) { l.prop.alpha = 1; }, sjis("32bpp [通常] 0% ")},
  };
  // The percentage is alpha out of 255: 128 gives 50.2 and shows as 50%, and 1 gives 0.4 and shows
  // as 0% although the layer is not quite invisible.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMangaLayer layer;
    layer.kind = c.kind;
    c.setup(layer);
    EXPECT_EQ(CMangaViewLayer::KindLineText(layer), c.kindLine);
  }
  // Ties the literal used above to the message table, brackets included.
  EXPECT_EQ(GetUiMessage(82), sjis("[通常]"));

  // The size counts allocated tiles, not the 400 x 200 document. A tile of 128 x 128 takes 64KB at
  // 32bpp, 16KB at 8bpp and 2KB at 1bpp, so three tiles give 192, 48 and 6, and an untouched layer
  // gives 0.
  struct TMemoryCase {
    std::int8_t kind;
    int tiles;
    const char* name;
  } memory[] = {{kLayerKind32, 3, "L0 [192KB]"}, {kLayerKind8, 3, "L0 [48KB]"}, {kLayerKind1, 3, "L0 [6KB]"},
                {kLayerKind32, 0, "L0 [0KB]"}};
  for (const TMemoryCase& c : memory) {
    SCOPED_TRACE(c.name);
    TPanelFixture f({c.kind});
    CMangaLayer& l = f.Layer(0);
    for (int t = 0; t < c.tiles; ++t) {
      // Steps of 130 put the pixels at x 0, 130 and 260, each in a different 128 px tile and all
      // inside the 400 px width.
      const int x = t * 130;
      if (c.kind == kLayerKind32) l.pixels32.SetPixel(x, 0, 0xFF000000u);
      if (c.kind == kLayerKind8) l.pixels8.SetPixel(x, 0, 200);
      if (c.kind == kLayerKind1) l.pixels1.SetPixel(x, 0, 1);
    }
    EXPECT_EQ(CMangaViewLayer::NameLineText(l), c.name);
  }

  // A vector layer has no tiles to count, so its line gives the number of objects.
  TPanelFixture f({kLayerKindVector});
  int index = 0;
  f.Layer(0).AppendObject(std::make_unique<testing::CFakeVector>(kVectorKindPolygon, true), index);
  f.Layer(0).AppendObject(std::make_unique<testing::CFakeVector>(kVectorKindPolygon, true), index);
  EXPECT_EQ(CMangaViewLayer::NameLineText(f.Layer(0)), "L0 [2obj]");
}

// Samples are taken 2 px below a row's top because the first line of a row is its black edge.
// Layer 1 clips, so its row with edge and swatch sits 10 px further right than the other two.
TEST(CMangaViewLayer, RowsShowTheLayerState) {
  TPanelFixture f({kLayerKind8, kLayerKind8, kLayerKind32}, 200);
  f.engine.SetActiveLayer(2);
  f.Layer(0).prop.color = 0xFFFF0000u;
  f.Layer(1).prop.color = 0xFF00FF00u;
  f.Layer(1).prop.clipping = true;
  f.Layer(0).prop.visible = false;
  f.panel.Paint(nullptr, &f.view);
  const CImage32& list = f.panel.ListImage();

  EXPECT_EQ(list.GetPixel(150, 170), CMangaViewLayer::kBackground) << "below the rows";
  EXPECT_EQ(list.GetPixel(200, f.RowTop(2) + 2), 0xFFCECEFFu) << "the current row's blue tint";
  EXPECT_EQ(list.GetPixel(200, f.RowTop(0) + 2), 0xFFFFFFFFu) << "another row";
  EXPECT_EQ(list.GetPixel(0, f.RowTop(0) + 2), 0xFF000000u) << "a plain row starts at the left";
  EXPECT_EQ(list.GetPixel(9, f.RowTop(1) + 2), CMangaViewLayer::kBackground) << "a clipping row starts 10 px in";
  EXPECT_EQ(list.GetPixel(10, f.RowTop(1) + 2), 0xFF000000u);
  EXPECT_EQ(list.GetPixel(290, f.RowTop(0) + 40), 0xFFFF0000u) << "swatch of a plain row";
  EXPECT_EQ(list.GetPixel(290, f.RowTop(1) + 40), 0xFF00FF00u) << "swatch of a clipping row, moved with its row";
  EXPECT_EQ(list.GetPixel(285, f.RowTop(1) + 40), 0xFF808080u) << "its frame";
  EXPECT_EQ(list.GetPixel(9, f.RowTop(0) + 22), 0xFFFFFFFFu) << "no disc on a hidden layer";
  EXPECT_NE(list.GetPixel(9, f.RowTop(2) + 22), 0xFFFFFFFFu) << "the disc of a visible layer";
  // The alpha is masked off, so only the tint of the current row is compared.
  EXPECT_EQ(list.GetPixel(290, f.RowTop(2) + 40) & 0xFFFFFFu, 0xCECEFFu) << "no swatch on a 32bpp layer";
}

TEST(CMangaViewLayer, NoDropFeedbackWithoutADrag) {
  // A press in the visibility column arms no drag; hovering far from it must
  // not shift the rows as a drop would.
  TPanelFixture f({2, 2, 2});
  f.engine.SetActiveLayer(0);
  TLayerPanelHit hit;
  f.Press(5, 10, hit);
  f.panel.MouseUp(nullptr, &f.view, f.undo);
  f.panel.MouseMove(&f.view, 100, 80);
  // DropTarget looks only at the pointer and the place of the last press, so it still names a row
  // after the release. Paint therefore has to check the drag source as well; this line makes sure
  // the test reaches that situation.
  ASSERT_NE(f.panel.DropTarget(&f.view), -1);
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ListImage().GetPixel(200, 50), 0xFF000000u) << "the second row's top edge in place";
}

// Layer 3 is pressed at y 10 and dragged to 130, nearest to the boundary at 150 between layers 1
// and 0. It will land at index 1, so the rows above that gap move up to open it.
TEST(CMangaViewLayer, DragFeedbackShiftsAndFadesRows) {
  TPanelFixture f({2, 2, 2, 2});
  f.engine.SetActiveLayer(3);
  TLayerPanelHit hit;
  f.Press(100, f.RowTop(3) + 10, hit);  // top row, layer 3
  f.panel.MouseMove(&f.view, 100, f.RowTop(1) + 30);
  ASSERT_EQ(f.panel.DropTarget(&f.view), 1);
  f.panel.Paint(nullptr, &f.view);
  const CImage32& list = f.panel.ListImage();
  // Layers 1 and 2 move up by 10; the faded source keeps its place; the copy follows the pointer.
  EXPECT_EQ(list.GetPixel(45, f.RowTop(2) - 10), 0xFF000000u) << "layer 2's top edge 10 px up";
  EXPECT_EQ(list.GetPixel(45, f.RowTop(1) - 10), 0xFF000000u) << "layer 1's top edge 10 px up";
  EXPECT_EQ(list.GetPixel(45, f.RowTop(0)), 0xFF000000u) << "layer 0 stays";
  // The faded source is neither the white of a normal row nor bare background, but something
  // between.
  const std::uint32_t faded = list.GetPixel(160, f.RowTop(3) + 2);
  EXPECT_NE(faded, 0xFFFFFFFFu);
  EXPECT_NE(faded, CMangaViewLayer::kBackground);
  // The copy is centred on the pointer, half a row of 25 px above it, even though the press was
  // only 10 px into the row: 130 - 25 = 105.
  const int floatTop = f.RowTop(1) + 30 - 25;
  EXPECT_EQ(list.GetPixel(60, floatTop), 0xFF000000u) << "the floating copy's top edge";
  f.panel.MouseUp(nullptr, &f.view, f.undo);
  EXPECT_EQ(f.Order(), "L0L3L1L2");
}

// ComposedRows is a running total since the panel was made, so each step checks by how much it
// grows. Rows at 0, 50 and 100 reach into the 120 px list, which makes three at first.
TEST(CMangaViewLayer, OnlyChangedVisibleRowsAreComposed) {
  TPanelFixture f({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 120);
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 3) << "rows overlapping the 120 px list";
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 3) << "nothing changed";
  f.Layer(9).prop.visible = false;
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 4);
  // The thumbnail is changed directly, without telling the panel, so Paint itself has to notice
  // that the row is out of date.
  f.Layer(8).thumbnail32.SetPixel(3, 3, 0xFF0000FFu);
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 5) << "a new thumbnail";
  // Layer 8 is under y 60. No row was hovered before, so only this one has to be composed again.
  f.panel.MouseMove(&f.view, 100, 60);
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 6) << "the hovered row";
  // Content 200 to 319 holds the rows of layers 5, 4 and 3, none of them composed before. Since
  // 200 is a multiple of 50, the top row starts exactly at y 0, which the pixel check below relies
  // on.
  SetScrollBarPosition(f.bar, 200);
  f.panel.Paint(nullptr, &f.view);
  EXPECT_EQ(f.panel.ComposedRows(), 9) << "three rows scrolled in";
  EXPECT_EQ(f.panel.ListImage().GetPixel(0, 2), 0xFF000000u);
}

TEST(CMangaViewLayer, WithoutADocument) {
  TPanelFixture f({2, 2, 2, 2, 2}, 120);
  // Shows that the bar was enabled for 250 px of rows in 120, so that finding it disabled below is
  // the work of Resize.
  ASSERT_TRUE(IsScrollBarEnabled(f.bar));
  CPanelTestView empty(nullptr);
  f.panel.Resize(nullptr, &empty, 300, 120);
  EXPECT_FALSE(IsScrollBarEnabled(f.bar));
  // A view without an engine and no view at all must behave alike: each query answers -1, the
  // presses return 0 and the list is plain background.
  for (CMangaViewBase* view : {static_cast<CMangaViewBase*>(&empty), static_cast<CMangaViewBase*>(nullptr)}) {
    f.panel.MouseMove(view, 100, 10);
    EXPECT_EQ(f.panel.RowAt(view), -1);
    EXPECT_EQ(f.panel.DropTarget(view), -1);
    EXPECT_EQ(f.panel.IsRightOfVisibilityColumn(view), -1);
    EXPECT_EQ(f.panel.DoubleClick(view), -1);
    TLayerPanelHit hit;
    EXPECT_EQ(f.panel.MouseDown(nullptr, view, 100, 10, 0, hit), 0);
    EXPECT_EQ(hit.layer, -1);
    EXPECT_EQ(f.panel.MouseUp(nullptr, view, f.undo), 0);
    f.panel.Paint(nullptr, view);
    EXPECT_TRUE(f.panel.ListImage().IsAll(CMangaViewLayer::kBackground));
  }

  TPanelFixture one({2}, 120);
  EXPECT_FALSE(IsScrollBarEnabled(one.bar)) << "one row fits";
}

// Checks the path to the screen: the panel composes its list image and Paint copies it to the
// window's surface, 30 px down.
TEST(CMangaViewLayer, HostedInAPlainForm) {
  TPanelFixture f({2, 2, 2, 2, 2, 2}, 200);
  TForm form;
  form.SetClientWidth(320);
  form.Widget()->resize(320, 260);
  TScrollBar bar(form.Client(), TScrollBar::TKind::kVertical);
  const int listTop = 30;
  f.panel.SetScrollBar(&bar, listTop);
  const platform::TWindowHandle window = platform_qt::ToWindowHandle(form.Client());
  // The fixture sized the panel for its own bar. The new one gets its range from this call: six
  // rows of 50 make a maximum of 300, more than the 200 px shown.
  f.panel.Resize(window, &f.view, 300, 200);
  EXPECT_TRUE(IsScrollBarEnabled(bar)) << "six rows of 50 in 200 px";
  EXPECT_EQ(bar.GetMax(), 300);
  f.panel.Paint(window, &f.view);
  platform_qt::CWindowSurface* surface = platform_qt::CWindowSurface::Find(form.Client());
  ASSERT_NE(surface, nullptr);
  const QImage& shown = surface->Image();
  const CImage32& list = f.panel.ListImage();
  // The points include the first and last pixel of the 300 x 200 list, so a shifted or cut copy is
  // noticed.
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 10}, {200, 52}, {5, 23}, {299, 199}}) {
    // Both sides are 0xAARRGGBB. The window's pixels are opaque, so the list's alpha is forced to
    // 255 and only the colours are compared.
    EXPECT_EQ(shown.pixel(x, listTop + y), list.GetPixel(x, y) | 0xFF000000u) << x << ", " << y;
  }
}

}  // namespace
}  // namespace tesk
