// The fill list panel: hit tests, switching, the swallowed press of a double
// click, drag reorder with undo, the row texts and the gradation preview.
#include "panels/CMangaViewFill.h"

#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "engine/UndoExecute.h"
#include "fill/CFiller.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/TScrollBar.h"
#include "vector/CMangaVector.h"
#include "tests/panels/PanelTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tesk {
namespace {

using testing_panels::CPanelTestSystem;
using testing_panels::CPanelTestView;

// One rectangle on a vector layer with `entries` gradations told apart by
// their first colour (entry i: 0xFF0000i0), and the panel over its list.
struct TFillFixture {
  // The list is 200 wide and 160 high, so four 40 px rows fit and a fixture of two or three
  // entries leaves background below them. Entry 0, the bottom row, starts as the current one.
  explicit TFillFixture(int entries) {
    object = testing_panels::AddRectWithGradations(engine, entries);
    object->fills.entries.SetCurrent(0);
    panel.Resize(nullptr, &Fills(), 200, 160);
  }
  CFiller& Fills() { return object->fills; }
  // The last entry is drawn on top: with three entries, entry 2 starts at y 0, entry 1 at 40 and
  // entry 0 at 80.
  int RowTop(int i) { return (Fills().entries.GetCount() - 1 - i) * CMangaViewFiller::kRowHeight; }
  // Moves to the spot before pressing, because RowAt takes no coordinates and works from the last
  // MouseMove.
  int Press(int x, int y) {
    panel.MouseMove(nullptr, &Fills(), x, y);
    return panel.MouseDown(nullptr, &view, &Fills(), x, y, true);
  }
  // Reads each entry's original number back from bits 4 to 7 of its first colour, from index 0
  // upward. An untouched list of three gives 012; the digits travel with the entries, so a reorder
  // shows up directly.
  std::string Order() {
    std::string s;
    for (int i = 0; i < Fills().entries.GetCount(); ++i) {
      s += std::to_string((Fills().entries.GetAt(i)->gradation.c0 >> 4) & 0xF);
    }
    return s;
  }

  platform::testing::CRecordingUiServices ui;
  CPanelTestSystem system;
  // Members are built in this order and destroyed in reverse, so system outlives engine, engine
  // outlives view and bar outlives panel, each of which is handed the address of the one before.
  CMangaEngine engine{nullptr, &system};
  CPanelTestView view{&engine};
  CMangaUndo undo;
  TScrollBar bar{nullptr, TScrollBar::TKind::kVertical};
  CMangaViewFiller panel{&bar};
  // Null only until the constructor body runs; Fills() dereferences it without a check.
  CMangaVector* object = nullptr;
};

TEST(CMangaViewFiller, EntryUnderThePointer) {
  TFillFixture f(3);
  // The two negative cases guard the division by the row height: -1 / 40 and -39 / 40 both
  // truncate to 0 in C++, which would hit the top row without a test of the sign.
  struct TCase {
    const char* what;
    int y, entry;
  } cases[] = {
      {"top row", 0, 2},     {"second row", 40, 1}, {"bottom row", 119, 0},   {"below the rows", 120, -1},
      {"one pixel above", -1, -1}, {"a row's height above", -39, -1}, {"below the list image", 160, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.panel.MouseMove(nullptr, &f.Fills(), 100, c.y);
    EXPECT_EQ(f.panel.RowAt(&f.Fills()), c.entry);
  }
  EXPECT_EQ(f.panel.RowAt(nullptr), -1);
}

// With two entries, entry 1 covers y 0 to 39 and entry 0 covers 40 to 79. A press at x 100 lands
// on the row body, one at x 5 in the enabled column.
TEST(CMangaViewFiller, PressSelectsAndSwitches) {
  TFillFixture f(2);
  EXPECT_EQ(f.Press(100, f.RowTop(1) + 10), 0x100);
  EXPECT_EQ(f.Fills().entries.GetCurrentIndex(), 1);
  EXPECT_EQ(f.panel.GetPressedEntry(), 1);
  // Choosing an entry does not count as a change to the document, whereas switching one, further
  // down, does.
  EXPECT_FALSE(f.engine.modified);
  f.panel.MouseUp(nullptr, &f.view, &f.Fills(), f.undo);
  EXPECT_EQ(f.panel.GetPressedEntry(), -1);

  // A press in the enabled column selects as well as switches: the current entry goes from 1 to 0,
  // and the result differs from that of a plain selection by the bit 0x10.
  EXPECT_EQ(f.Press(5, f.RowTop(0) + 10), 0x110);
  EXPECT_FALSE(f.Fills().entries.GetAt(0)->enabled);
  EXPECT_EQ(f.Fills().entries.GetCurrentIndex(), 0);
  EXPECT_TRUE(f.engine.modified);
  EXPECT_EQ(f.view.displayRefreshes, 1);
  EXPECT_FALSE(f.undo.CanUndo()) << "switching records no undo";
  f.panel.MouseUp(nullptr, &f.view, &f.Fills(), f.undo);
  // No double click came in between, so this press counts and switches the entry back on.
  EXPECT_EQ(f.Press(5, f.RowTop(0) + 10), 0x110);
  EXPECT_TRUE(f.Fills().entries.GetAt(0)->enabled);

  EXPECT_EQ(f.Press(100, 150), 0) << "below the rows";
  EXPECT_EQ(f.panel.MouseDown(nullptr, &f.view, &f.Fills(), 100, f.RowTop(1) + 10, false), 0) << "right button";
  EXPECT_EQ(f.panel.MouseDown(nullptr, &f.view, nullptr, 100, 10, true), 0);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, nullptr, f.undo), 0);
  EXPECT_EQ(f.panel.DoubleClick(nullptr), -1);
}

// Plays a double click as press, release, DoubleClick and then one more MouseDown. That last press
// must be ignored, or the entry would be switched twice and end where it began.
TEST(CMangaViewFiller, DoubleClickSwallowsItsSecondPress) {
  TFillFixture f(2);
  f.Press(5, f.RowTop(1) + 10);
  f.panel.MouseUp(nullptr, &f.view, &f.Fills(), f.undo);
  ASSERT_FALSE(f.Fills().entries.GetAt(1)->enabled);
  // The result -1 means that no entry is to be opened, yet the press that follows is swallowed all
  // the same.
  EXPECT_EQ(f.panel.DoubleClick(&f.Fills()), -1) << "in the enabled column";
  // Calls MouseDown directly instead of Press, so that no MouseMove comes between the double click
  // and its press.
  EXPECT_EQ(f.panel.MouseDown(nullptr, &f.view, &f.Fills(), 5, f.RowTop(1) + 10, true), 0);
  EXPECT_FALSE(f.Fills().entries.GetAt(1)->enabled) << "the second press changed nothing";
  f.panel.MouseMove(nullptr, &f.Fills(), 100, f.RowTop(0) + 10);
  EXPECT_EQ(f.panel.DoubleClick(&f.Fills()), 0);
  EXPECT_EQ(f.panel.MouseDown(nullptr, &f.view, &f.Fills(), 100, f.RowTop(0) + 10, true), 0);
  EXPECT_EQ(f.Fills().entries.GetCurrentIndex(), 1) << "the swallowed press did not select";
}

// Entry 0 is dragged from the bottom row to the top. Taking it out of 012 leaves 12, and putting
// it back at index 2 gives 120; the selection follows it there.
TEST(CMangaViewFiller, DragReordersWithOneUndoStep) {
  TFillFixture f(3);
  f.Press(100, f.RowTop(0) + 10);
  f.panel.MouseMove(nullptr, &f.Fills(), 100, f.RowTop(2) + 10);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, &f.Fills(), f.undo), 0x103);
  EXPECT_EQ(f.Order(), "120");
  EXPECT_EQ(f.Fills().entries.GetCurrentIndex(), 2);
  const TUndoData* step = f.undo.PeekUndo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->type, kUndoFillReorder);
  EXPECT_EQ(step->label, "Add (Filler)");
  ExecuteUndoRedo(kUndoMode, nullptr, f.engine, f.view, f.undo);
  EXPECT_EQ(f.Order(), "012");

  // Releases that move nothing: over the pressed entry, outside the rows, just above the list.
  const int releases[] = {f.RowTop(1) + 30, 130, -5};
  // Entry 1 covers y 40 to 79, so the first release at 70 is still over the pressed entry. The
  // rows end at 120, which puts 130 outside, and -5 must not be truncated to the top row.
  for (int y : releases) {
    SCOPED_TRACE(y);
    TFillFixture g(3);
    g.Press(100, g.RowTop(1) + 10);
    g.panel.MouseMove(nullptr, &g.Fills(), 100, y);
    EXPECT_EQ(g.panel.MouseUp(nullptr, &g.view, &g.Fills(), g.undo), 0);
    EXPECT_EQ(g.Order(), "012");
    EXPECT_FALSE(g.undo.CanUndo());
  }
}

TEST(CMangaViewFiller, RowTexts) {
  // The numbers are message table indexes, with -1 for an empty text. Gradation types 1 and 2
  // share text 103, while wraps 0, 1 and 2 give 104, 105 and 106. A texture shows 105 although its
  // gradation's wrap is 0.
  struct TCase {
    std::uint8_t kind, type, wrap;
    int first, second;
  } cases[] = {
      {kFillerKindGradation, 0, 0, 102, 104}, {kFillerKindGradation, 1, 1, 103, 105},
      {kFillerKindGradation, 2, 2, 103, 106}, {kFillerKindTexture, 0, 0, 68, 105},
      {kFillerKindNone, 0, 0, -1, -1},
  };
  for (const TCase& c : cases) {
    CFillerInfo entry;
    entry.kind = c.kind;
    entry.gradation.type = c.type;
    entry.gradation.wrap = c.wrap;
    const TFillRowTexts t = CMangaViewFiller::RowTexts(entry);
    EXPECT_EQ(t.first, c.first < 0 ? std::string() : GetUiMessage(static_cast<std::uint8_t>(c.first)));
    EXPECT_EQ(t.second, c.second < 0 ? std::string() : GetUiMessage(static_cast<std::uint8_t>(c.second)));
  }
}

// The tested ramp runs from black to white, so one channel is enough to measure it.
int Red(const CImage32& image, int x, int y) { return static_cast<int>((image.GetPixel(x, y) >> 16) & 0xFF); }

// The ramp is sampled along the diagonal from (5, 5). In these cases it ends at side - 5 for clamp
// and at side - 15 for repeat and mirror, so a side of 45 gives 40 and 30.
TEST(CMangaViewFiller, GradationPreviewEnds) {
  struct TCase {
    const char* what;
    int side;
    std::uint8_t wrap;
    int end;  // the preview's last ramp pixel
  } cases[] = {
      {"clamp 30", 30, kGradationClamp, 25},  {"repeat 30", 30, kGradationRepeat, 15},
      {"mirror 30", 30, kGradationMirror, 15}, {"clamp 45", 45, kGradationClamp, 40},
      {"mirror 45", 45, kGradationMirror, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 preview;
    preview.Resize(c.side, c.side);
    TFillerGradation g;
    g.wrap = c.wrap;
    g.c0 = 0xFF000000u;
    g.c1 = 0xFFFFFFFFu;
    DrawGradationPreview(preview, g);
    EXPECT_LE(Red(preview, 6, 6), 32) << "starts at (5, 5)";
    EXPECT_EQ(Red(preview, c.end, c.end), 255) << "ends at the end";
    EXPECT_GE(Red(preview, c.end - 1, c.end - 1), 230);
    // Together with the line above this pins the end to a few pixels. On the longest ramp, 35 px,
    // a linear value four pixels before the end is 31 / 35 * 255, about 226, just under the limit.
    EXPECT_LT(Red(preview, c.end - 4, c.end - 4), 230);
    // Two pixels past the end tell the wraps apart. On a 10 px ramp, repeat has started again at
    // about 51 and mirror has come back down to about 204, while clamp stays at 255.
    const int beyond = Red(preview, c.end + 2, c.end + 2);
    if (c.wrap == kGradationClamp) {
      EXPECT_EQ(beyond, 255);
    } else if (c.wrap == kGradationRepeat) {
      EXPECT_LE(beyond, 64);
    } else {
      EXPECT_GE(beyond, 192);
    }
  }
  // Fill mode 1 over transparent colours shows the checkerboard.
  CImage32 preview;
  preview.Resize(30, 30);
  TFillerGradation g;
  g.fill = kGradationFillFore;
  DrawGradationPreview(preview, g);
  // The second sample is one cell to the right and the third is diagonal to the first, so the
  // colours go white, grey, white.
  EXPECT_EQ(preview.GetPixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(preview.GetPixel(6, 2), 0xFFC0C0C0u);
  EXPECT_EQ(preview.GetPixel(6, 6), 0xFFFFFFFFu);
}

TEST(CMangaViewFiller, RowsShowCurrentAndEnabled) {
  TFillFixture f(2);
  f.Fills().entries.GetAt(0)->enabled = false;
  // Takes the pointer off the list so that no hovered row can affect the colours compared below.
  f.panel.MouseMove(nullptr, &f.Fills(), -1, -1);
  const CImageView& list = f.panel.ListImage();
  EXPECT_NE(list.GetPixel(10, f.RowTop(1) + 20), list.GetPixel(10, f.RowTop(0) + 20)) << "disc only when enabled";
  EXPECT_EQ(list.GetPixel(150, f.RowTop(1) + 35), 0xFFFFFFFFu);
  EXPECT_NE(list.GetPixel(150, f.RowTop(0) + 35), 0xFFFFFFFFu) << "the current row is tinted";
  EXPECT_EQ(list.GetPixel(150, 100), CMangaViewFiller::kBackground);
  // Painting without a filler must clear the rows drawn before; y 10 was inside the top row.
  f.panel.Paint(nullptr, nullptr);
  EXPECT_EQ(list.GetPixel(150, 10), CMangaViewFiller::kBackground);
}

}  // namespace
}  // namespace tesk
