// The grid dialog's entries read back into the grid, and the cloud / sand
// fill: its question, what it hands the noise service, its record, and the
// layers and answers that leave everything alone.
#include "commands/GridAndNoiseCommands.h"

#include "engine/BusyFlag.h"
#include "engine/EditSteps.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "tests/commands/CommandFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::DocumentDigest;
using testing_commands::TCommandDoc;
namespace msgbox = platform::msgbox;

TEST(GridSetting, TheDialogOpensOnTheGrid) {
  TGridSetting grid;
  grid.SetCm(1.0, 2.5);
  grid.SetPixel(40, 60);
  // Set after both setters, so the page that opens does not depend on the unit they leave behind.
  grid.unit = TGridSetting::kUnitCm;
  grid.zoomEmphasis = 12;
  const TGridDialogEntries e = MakeGridDialogEntries(grid);
  // The unit decides which page is shown, but the entries of both pages are filled in, so the user
  // can switch pages and find the stored values. Centimetres are written with two decimals.
  EXPECT_EQ(e.page, 1);
  EXPECT_EQ(e.pixelX, "40");
  EXPECT_EQ(e.pixelY, "60");
  EXPECT_EQ(e.cmX, "1.00");
  EXPECT_EQ(e.cmY, "2.50");
  EXPECT_EQ(e.zoom, 12);
}

TEST(GridSetting, EntriesAreClampedAndUnreadablePagesChangeNothing) {
  struct TRow {
    const char* what;
    int page;
    const char *px, *py, *cx, *cy;
    int zoom;
    std::uint8_t unit;
    int pixelX, pixelY;
    double cmX, cmY;
    int zoomAfter;
  };
  // Starting from pixels 40 x 60, centimetres 2 x 3, unit cm, zoom 8.
  const std::vector<TRow> rows = {
      {"pixels clamped", 0, "3", "2000", "x", "x", 9, TGridSetting::kUnitPixel, 5, 1000, 2.0, 3.0, 9},
      {"centimetres clamped", 1, "x", "x", "0.05", "250", 8, TGridSetting::kUnitCm, 40, 60, 0.1, 100.0, 8},
      {"a word keeps the page but not the zoom", 0, "abc", "20", "", "", 30, TGridSetting::kUnitCm, 40, 60, 2.0,
       3.0, 30},
      {"not a number is no spacing", 1, "", "", "nan", "1", 8, TGridSetting::kUnitCm, 40, 60, 2.0, 3.0, 8},
      {"a comma is no decimal point", 1, "", "", "1,5", "1", 8, TGridSetting::kUnitCm, 40, 60, 2.0, 3.0, 8},
      {"blanks around a number", 0, " 12 ", "+13", "", "", 8, TGridSetting::kUnitPixel, 12, 13, 2.0, 3.0, 8},
      {"zoom within the up-down's range", 0, "x", "x", "", "", 1000, TGridSetting::kUnitCm, 40, 60, 2.0, 3.0, 256},
  };
  // Just the chosen page is read; the other page may hold any text. Its two entries stand or fall
  // together: with "abc" and "20" neither is stored, and the height stays 60. The unit changes
  // only when the page was readable. The zoom is stored in either case and stops at 256.
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.what);
    TGridSetting grid;
    grid.SetPixel(40, 60);
    // The rows whose page cannot be read expect the unit to be centimetres still, so this spacing
    // is set last.
    grid.SetCm(2.0, 3.0);
    StoreGridEntries(grid, {r.page, r.px, r.py, r.cx, r.cy, r.zoom});
    EXPECT_EQ(grid.unit, r.unit);
    EXPECT_EQ(grid.pixelX, r.pixelX);
    EXPECT_EQ(grid.pixelY, r.pixelY);
    EXPECT_DOUBLE_EQ(grid.cmX, r.cmX);
    EXPECT_DOUBLE_EQ(grid.cmY, r.cmY);
    EXPECT_EQ(grid.zoomEmphasis, r.zoomAfter);
  }
}

// A noise service that writes a mark where it is allowed to and counts its calls.
struct TNoiseCall {
  NRECT area;
  bool masked = false;
  int kind = -1;
  std::uint32_t fore = 0, back = 0;
};
// The replacement services below are lambdas without captures, so they leave their calls here. The
// list outlives a single test, which is why the constructor of TNoiseServices clears it.
std::vector<TNoiseCall> g_calls;

// Must be created after the document, whose constructor installs the program's services. Destroyed
// first, it hands those back, and the document then restores what was there before it. In the
// other order the wrong services would remain.
struct TNoiseServices {
  TCommandSeams before;
  TNoiseServices() {
    // Starts from the services in force, so that the two noise functions are replaced and
    // everything else the command calls keeps working.
    TCommandSeams s = CommandSeams();
    s.drawNoise32 = [](CImageTile32& image, const TFilterArea& a, std::uint32_t fore, std::uint32_t back, int kind,
                       std::uint32_t) {
      g_calls.push_back({a.area, a.mask != nullptr, kind, fore, back});
      // The mark changes one pixel, so the undo has something real to take back.
      image.SetPixel(a.area.x, a.area.y, fore);
      return true;
    };
    s.drawNoise8 = [](CImageTile8& image, const TFilterArea& a, std::uint8_t fore, std::uint8_t back, int kind,
                      std::uint32_t) {
      g_calls.push_back({a.area, a.mask != nullptr, kind, fore, back});
      image.SetPixel(a.area.x, a.area.y, fore);
      return true;
    };
    before = SetCommandSeams(std::move(s));
    g_calls.clear();
  }
  ~TNoiseServices() { SetCommandSeams(std::move(before)); }
};

TEST(FilterDraw, SandIsRecordedAsCloudAndUndoesToTheSameDocument) {
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8}) {
    SCOPED_TRACE(kind);
    TCommandDoc d(kind);
    TNoiseServices noise;
    d.control.SetForeColor(0x00102030);
    const std::string before = DocumentDigest(d.engine);
    EXPECT_NE(FilterDrawCommand(d.event, nullptr, kNoiseSand, nullptr), 0u);
    // Sand shares the label of the cloud; the difference shows in the kind handed to the service.
    EXPECT_EQ(d.LastLabel(), "Filter (Cloud)");
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].kind, kNoiseSand);
    EXPECT_EQ(g_calls[0].area, NRECT(0, 0, 200, 100));
    EXPECT_FALSE(g_calls[0].masked);
    // A 32-bit layer gets the colour with full alpha, an 8-bit layer gets its grey value.
    EXPECT_EQ(g_calls[0].fore, kind == kLayerKind32 ? 0xFF102030u : d.control.GetForeGray());
    EXPECT_TRUE(d.ui.messageBoxes.empty());
    EXPECT_NE(d.Undo(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

TEST(FilterDraw, ASelectionGivesItsTileSquaresAndItsSizeDecidesTheQuestion) {
  TCommandDoc d(kLayerKind32, 2100, 2100);
  TNoiseServices noise;
  // The canvas has 2100 x 2100 = 4410000 pixels, enough to bring up the question by itself. The
  // selection covers 130 to 229 by 140 to 239, which lies in the one tile square from 128 to 255,
  // so 128 x 128 pixels count and nothing is asked.
  d.Select(130, 140, 100, 100);
  EXPECT_NE(FilterDrawCommand(d.event, nullptr, kNoiseCloud, nullptr), 0u);
  EXPECT_TRUE(d.ui.messageBoxes.empty());
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_TRUE(g_calls[0].masked);
  EXPECT_EQ(g_calls[0].area, NRECT(128, 128, 128, 128));
}

TEST(FilterDraw, AWideLayerAsksFirst) {
  struct TRow {
    int width, height;
    bool asks;
  };
  // The limit is 2048 x 2048 = 4194304 pixels and is itself included. One row less makes 4192256,
  // which passes without a question.
  for (const TRow& row : {TRow{2048, 2048, true}, TRow{2048, 2047, false}}) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    TCommandDoc d(kLayerKind8, row.width, row.height);
    TNoiseServices noise;
    d.ui.QueueAnswer(msgbox::kAnswerCancel);
    const std::uint32_t flags = FilterDrawCommand(d.event, nullptr, kNoiseCloud, nullptr);
    // Ends the test on a mismatch, because the next check reads the first message box and needs it
    // to exist.
    ASSERT_EQ(d.ui.messageBoxes.size(), row.asks ? 1u : 0u);
    if (row.asks) {
      EXPECT_EQ(d.ui.messageBoxes[0].text,
                platform::Utf8ToSjis("広範囲に処理しますが、よろしいですか？") + "\n\n2048 * 2048 pixel");
      EXPECT_EQ(flags, 0u);
      EXPECT_EQ(d.undo.GetCount(), 0);
      EXPECT_TRUE(g_calls.empty());
    } else {
      EXPECT_EQ(d.undo.GetCount(), 1);
    }
  }
}

TEST(FilterDraw, LayersThatTakeNoNoiseRecordNothing) {
  struct TRow {
    const char* what;
    std::int8_t kind;
    bool locked, hidden, busy, services;
  };
  for (const TRow& row : {TRow{"1 bit", kLayerKind1, false, false, false, true},
                          TRow{"vector", kLayerKindVector, false, false, false, true},
                          TRow{"locked", kLayerKind32, true, false, false, true},
                          TRow{"hidden", kLayerKind32, false, true, false, true},
                          TRow{"busy", kLayerKind32, false, false, true, true},
                          TRow{"no noise service", kLayerKind32, false, false, false, false}}) {
    SCOPED_TRACE(row.what);
    TCommandDoc d(row.kind);
    // Empty in the row without a service, so no destructor puts seams back there.
    std::optional<TNoiseServices> noise;
    if (row.services) {
      noise.emplace();
    } else {
      // The document's seams are the program's, which has the service.
      TCommandSeams without = CommandSeams();
      without.drawNoise32 = nullptr;
      without.drawNoise8 = nullptr;
      // The returned seams are dropped on purpose: the document saved the earlier ones when it was
      // built and restores them in its destructor.
      SetCommandSeams(std::move(without));
    }
    d.Layer().prop.locked = row.locked;
    d.Layer().prop.visible = !row.hidden;
    if (row.busy) SetEngineBusy(true);
    EXPECT_EQ(FilterDrawCommand(d.event, nullptr, kNoiseCloud, nullptr), 0u);
    // The flag is shared by all documents and has to be lowered before the next row.
    if (row.busy) SetEngineBusy(false);
    EXPECT_EQ(d.undo.GetCount(), 0);
    // The row without a service does not clear the list itself; it relies on the rows before it
    // having left the list empty.
    EXPECT_TRUE(g_calls.empty());
  }
}

}  // namespace
}  // namespace tesk
