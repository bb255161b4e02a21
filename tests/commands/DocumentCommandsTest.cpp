// The document-wide commands: the enlargement question, the anchor of a
// resize, the three ways of changing the resolution, trimming and combining
// with and without a selection, draft deletion, and every step undone back
// to the same document.
#include "commands/DocumentCommands.h"

#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/EditSteps.h"
#include "engine/SelectionOutline.h"
#include "platform/MessageBoxCodes.h"
#include "tests/commands/CommandFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::DocumentDigest;
using testing_commands::TCommandDoc;
namespace msgbox = platform::msgbox;

// The selection with its outline, as the selection commands leave it.
void Select(TCommandDoc& d, int x, int y, int w, int h, std::uint8_t value = 255) {
  // The fixture writes mask pixels and nothing else, so the shape state and the outline are
  // brought in line here. The outline is rebuilt from the whole mask, so a second call with value
  // 0 can cut a notch out of an earlier rectangle.
  d.Select(x, y, w, h, value);
  d.engine.GetSelection()->shapeState = kSelectShape;
  BuildSelectionOutline(d.engine.GetSelection()->ants, d.engine.GetSelection()->mask);
}

// A pixel pattern that tells every position apart, half the canvas covered.
void Paint(TCommandDoc& d, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // One diagonal in three stays 0, so a result that is shifted by a pixel also shows its holes
      // in the wrong places.
      if ((x + y) % 3 == 0) continue;
      // x goes in from bit 8 up and y into the low byte, so (31, 10) becomes 0xFF001F0A. This
      // tells positions apart as long as h is at most 256; a larger y would run into the bits of
      // x.
      d.Layer().pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y));
    }
  }
  // The loop wrote straight into the layer's pixels, so the layer is updated as a whole before a
  // command or a digest reads it.
  UpdateLayerWhole(d.engine, d.Layer());
}

// What counts is the area after rounding, not a single side. From 100 x 100 (10000 pixels), 50 x
// 300 asks because it has 15000, although the width shrinks, and 50 x 150 has 7500 and does not.
// 100.4 x 99.5 rounds back to 100 x 100.
TEST(CanvasSizeConfirmation, AsksOnlyWhenTheAreaGrows) {
  struct TRow {
    double width, height;
    bool asks;
  };
  for (const TRow& row : {TRow{200, 200, true}, TRow{50, 300, true}, TRow{50, 150, false}, TRow{100, 100, false},
                          TRow{100.4, 99.5, false}}) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    TCommandDoc d(kLayerKind32, 100, 100);
    // The answer is queued for the silent rows too, where it goes unused; the number of message
    // boxes tells the two cases apart.
    d.ui.QueueAnswer(msgbox::kAnswerOk);
    int w = 0, h = 0;
    EXPECT_TRUE(ConfirmCanvasSize(nullptr, 100, 100, row.width, row.height, w, h));
    EXPECT_EQ(d.ui.messageBoxes.size(), row.asks ? 1u : 0u);
  }
  TCommandDoc d(kLayerKind32, 100, 100);
  int w = 0, h = 0;
  d.ui.QueueAnswer(msgbox::kAnswerCancel);
  EXPECT_FALSE(ConfirmCanvasSize(nullptr, 100, 100, 200, 200, w, h));
  ASSERT_EQ(d.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(d.ui.messageBoxes[0].text, GetUiMessage(101) + "\n\n200 px * 200 px");
  EXPECT_EQ(d.ui.messageBoxes[0].icon, msgbox::kIconInformation);
  EXPECT_EQ(d.ui.messageBoxes[0].buttons, msgbox::kButtonsOkCancel);
  // Sides are rounded half away from zero and clamped; the area in 64 bits.
  d.ui.QueueAnswer(msgbox::kAnswerOk);
  // The sides end up between 1 and 32760: 40000 comes down to the upper limit and -3 goes up to
  // the lower one.
  EXPECT_TRUE(ConfirmCanvasSize(nullptr, 32760, 32759, 40000.0, -3.0, w, h));
  EXPECT_EQ(w, 32760);
  EXPECT_EQ(h, 1);
  // 2.5 becomes 3, where rounding to even would give 2. 0.49 rounds to 0 and is then raised to 1,
  // so that no canvas has an empty side.
  EXPECT_TRUE(ConfirmCanvasSize(nullptr, 10, 10, 2.5, 0.49, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
}

TEST(ParseDpiText, NumbersAndEverythingElse) {
  struct TRow {
    const char* text;
    int dpi;
  };
  // Text that is not wholly a number falls back to 600, so "12x" does not count as 12 and "1.5"
  // does not count as 1. Zero and negative numbers fall back as well. Numbers that are too large
  // stop at 10000 instead, even one with twenty digits that no 64-bit integer holds. Blanks around
  // the number do no harm.
  for (const TRow& row : {TRow{"300", 300}, TRow{" 350 ", 350}, TRow{"abc", 600}, TRow{"", 600}, TRow{"12x", 600},
                          TRow{"0", 600}, TRow{"-5", 600}, TRow{"99999999999999999999", 10000}, TRow{"20000", 10000},
                          TRow{"1.5", 600}}) {
    EXPECT_EQ(ParseDpiText(row.text), row.dpi) << row.text;
  }
}

TEST(ResizeCanvas, TheAnchorKeepsTheCentreAndUndoRestores) {
  struct TRow {
    int from, to;
    int shift;  // where old pixel (0, 0) lands
  };
  // Both differences are odd, so the centre cannot be kept exactly and the half pixel is dropped
  // towards zero: (50 - 101) / 2 = -25.5 gives -25, and (101 - 50) / 2 = 25.5 gives 25. Rounding
  // down would give -26 for the first row.
  for (const TRow& row : {TRow{101, 50, -25}, TRow{50, 101, 25}}) {
    SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
    TCommandDoc d(kLayerKind32, row.from, row.from);
    Paint(d, row.from, row.from);
    const std::string before = DocumentDigest(d.engine);
    // Needed by the row that grows from 50 to 101; the shrinking row asks nothing.
    d.ui.QueueAnswer(msgbox::kAnswerOk);
    EXPECT_NE(ResizeCanvas(d.event, nullptr, row.to, row.to, 4, nullptr), 0u);
    EXPECT_EQ(d.engine.GetWidth(), row.to);
    EXPECT_EQ(d.LastLabel(), "Resize");
    for (int y = 0; y < row.to; ++y) {
      for (int x = 0; x < row.to; ++x) {
        // Goes back from the new canvas to the old one. With shift -25 the new column 0 shows old
        // column 25; with shift 25 the new columns 0 to 24 have no old pixel and must be
        // transparent. The last condition repeats the holes that Paint leaves.
        const int ox = x - row.shift, oy = y - row.shift;
        const bool inside = ox >= 0 && oy >= 0 && ox < row.from && oy < row.from && (ox + oy) % 3 != 0;
        const std::uint32_t expected =
            inside ? 0xFF000000u | static_cast<std::uint32_t>(ox) << 8 | static_cast<std::uint32_t>(oy) : 0u;
        // The layer may sit at an offset after the resize, so a canvas position is turned into a
        // layer position before the pixel is read.
        ASSERT_EQ(d.Layer().pixels32.GetPixel(x - d.Layer().prop.ofsx, y - d.Layer().prop.ofsy), expected)
            << x << "," << y;
      }
    }
    EXPECT_NE(d.Undo(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

TEST(ResizeCanvas, DeclinedOrUnchangedRecordsNothing) {
  TCommandDoc d(kLayerKind32, 100, 100);
  d.ui.QueueAnswer(msgbox::kAnswerCancel);
  EXPECT_EQ(ResizeCanvas(d.event, nullptr, 200, 200, 0, nullptr), 0u);
  // 100.2 and 99.7 round to 100 x 100, which is the present size, so the command stops without a
  // question and without an undo step.
  EXPECT_EQ(ResizeCanvas(d.event, nullptr, 100.2, 99.7, 0, nullptr), 0u);
  EXPECT_EQ(d.undo.GetCount(), 0);
  EXPECT_EQ(d.engine.GetWidth(), 100);
}

TEST(ResampleDocument, SizeResolutionAndBothUndoToTheSameDocument) {
  struct TRow {
    const char* what;
    double width, height;
    const char* dpi;
    bool fontMissing;
    const char* label;
    std::int8_t type;
    int dpiAfter, widthAfter;
  };
  // The document starts as 200 x 100 at 600 dpi. A change of size is recorded as a kUndoEngine
  // step, with or without a new resolution. The resolution alone gets by with a kUndoResolution
  // step, unless a font is missing: then it is a kUndoEngine step again, and the label carries a
  // star.
  for (const TRow& row : {TRow{"size", 100, 50, "600", false, "Resolution", kUndoEngine, 600, 100},
                          TRow{"size and dpi", 100, 50, "300", false, "Resolution", kUndoEngine, 300, 100},
                          TRow{"dpi alone", 200, 100, "300", false, "dpi", kUndoResolution, 300, 200},
                          TRow{"dpi with a missing font", 200, 100, "300", true, "dpi*", kUndoEngine, 300, 200}}) {
    SCOPED_TRACE(row.what);
    TCommandDoc d;
    Paint(d, 200, 100);
    const std::string before = DocumentDigest(d.engine);
    EXPECT_NE(ResampleDocument(d.event, nullptr, {row.width, row.height, row.dpi, row.fontMissing}, nullptr), 0u);
    // Size and resolution changed together still make one step, so a single undo has to bring both
    // back.
    ASSERT_EQ(d.undo.GetCount(), 1);
    EXPECT_EQ(d.LastLabel(), row.label);
    EXPECT_EQ(d.undo.PeekUndo()->type, row.type);
    EXPECT_EQ(d.engine.GetDpi(), row.dpiAfter);
    EXPECT_EQ(d.engine.GetWidth(), row.widthAfter);
    EXPECT_NE(d.Undo(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

TEST(ResampleDocument, UnchangedRecordsNothingAndATypoGivesSixHundred) {
  TCommandDoc d;
  EXPECT_EQ(ResampleDocument(d.event, nullptr, {200, 100, "600", false}, nullptr), 0u);
  EXPECT_EQ(d.undo.GetCount(), 0);
  // The fallback for unreadable text is 600, the resolution a new document already has. Without
  // this line "abc" would change nothing and the call would return 0 like the one above.
  d.engine.SetDpi(300);
  EXPECT_NE(ResampleDocument(d.event, nullptr, {200, 100, "abc", false}, nullptr), 0u);
  EXPECT_EQ(d.engine.GetDpi(), 600);
  // A declined enlargement still applies a new resolution on its own.
  d.ui.QueueAnswer(msgbox::kAnswerCancel);
  // 400 x 200 is larger than 200 x 100, so the question comes up and the queued Cancel answers it.
  // The size is dropped, the 350 dpi stay, and the step is labelled as a change of resolution.
  EXPECT_NE(ResampleDocument(d.event, nullptr, {400, 200, "350", false}, nullptr), 0u);
  EXPECT_EQ(d.engine.GetWidth(), 200);
  EXPECT_EQ(d.engine.GetDpi(), 350);
  EXPECT_EQ(d.LastLabel(), "dpi");
}

TEST(TrimDocument, CutsToTheSelectedPixelsAndRefusesAnEmptySelection) {
  TCommandDoc d;
  Paint(d, 200, 100);
  Select(d, 30, 10, 40, 20);
  const std::string selected = DocumentDigest(d.engine);
  EXPECT_NE(TrimDocument(d.event, nullptr, nullptr), 0u);
  EXPECT_EQ(d.LastLabel(), "Trimming");
  EXPECT_EQ(d.engine.GetWidth(), 40);
  EXPECT_EQ(d.engine.GetHeight(), 20);
  // The selection starts at (30, 10), so pixel (1, 0) of the trimmed canvas is the old pixel (31,
  // 10). Its colour holds exactly these two numbers, which would expose a cut that is off by one.
  EXPECT_EQ(d.Layer().pixels32.GetPixel(1 - d.Layer().prop.ofsx, 0 - d.Layer().prop.ofsy), 0xFF000000u | 31u << 8 | 10u);
  EXPECT_NE(d.Undo(), 0);
  EXPECT_EQ(DocumentDigest(d.engine), selected);

  // Tiles without one selected pixel (an inverse of everything, say): no 0 x 0 canvas.
  TCommandDoc e;
  // Creates a tile without selecting a pixel in it. The mask then has a tile but no selected
  // pixel, a case that a test for existing tiles alone would miss. Document f below has no tile at
  // all.
  e.engine.GetSelection()->mask.GetOrCreateTile(0, 0);
  EXPECT_EQ(TrimDocument(e.event, nullptr, nullptr), 0u);
  TCommandDoc f;
  EXPECT_EQ(TrimDocument(f.event, nullptr, nullptr), 0u);
  EXPECT_EQ(e.undo.GetCount() + f.undo.GetCount(), 0);
  EXPECT_EQ(e.engine.GetWidth(), 200);
}

TEST(CombineLayers, ASelectionCutsTheCanvasToItsRectangle) {
  TCommandDoc d(kLayerKind32, 500, 400);
  Paint(d, 300, 200);
  int index = 0;
  d.engine.AddLayer8(index);
  // This lies inside the rectangle selected further down, so the second layer takes part in the
  // comparison: canvas (15, 25) becomes (5, 5) of the combined image.
  d.Layer().pixels8.SetPixel(15, 25, 200);
  UpdateLayerWhole(d.engine, d.Layer());
  // The reference: the whole canvas rasterised the same way.
  CImageTile32 whole;
  CImageTile8 unused;
  int dpi = 0;
  // The return value is the depth of the result. 32 means that the image is in the first output
  // and the 8-bit one is not looked at.
  ASSERT_EQ(RasterizeDocument(d.engine, {}, whole, unused, dpi, nullptr), 32);
  EXPECT_EQ(whole.GetPixel(400, 300), 0u);  // uncovered: transparent, not white

  Select(d, 10, 20, 100, 50);
  // Taken after the selection was made, so the undo is measured against the document as the
  // command found it.
  const std::string before = DocumentDigest(d.engine);
  EXPECT_NE(CombineLayers(d.event, {}, nullptr), 0u);
  EXPECT_EQ(d.LastLabel(), "Combine Layers");
  ASSERT_EQ(d.engine.GetLayerCount(), 1);
  EXPECT_EQ(d.engine.GetWidth(), 100);
  EXPECT_EQ(d.engine.GetHeight(), 50);
  EXPECT_EQ(d.engine.GetDpi(), 600);
  const CMangaLayer& layer = *d.engine.GetLayer(0);
  EXPECT_EQ(layer.kind, kLayerKind32);
  int compared = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x, ++compared) {
      // The combined layer starts at the selection's corner (10, 20), so its pixel (0, 0) is
      // compared with (10, 20) of the whole canvas.
      ASSERT_EQ(layer.pixels32.GetPixel(x, y), whole.GetPixel(x + 10, y + 20)) << x << "," << y;
    }
  }
  EXPECT_EQ(compared, 5000);
  EXPECT_NE(d.Undo(), 0);
  EXPECT_EQ(DocumentDigest(d.engine), before);
}

TEST(CombineLayers, OutsideAShapedSelectionIsClearedAtBothDepths) {
  // Index 0 asks for 32 bits and index 1 for 8, as the check of the layer's kind below shows.
  for (const int depthIndex : {0, 1}) {
    SCOPED_TRACE(depthIndex);
    TCommandDoc d;
    Paint(d, 200, 100);
    Select(d, 10, 10, 20, 20);
    // The rest of the first row and the first column stays selected, so the bounding rectangle is
    // still 20 x 20 at (10, 10) and the result keeps that origin.
    Select(d, 10, 10, 5, 5, 0);  // a notch in the corner
    EXPECT_NE(CombineLayers(d.event, {depthIndex, false, false}, nullptr), 0u);
    const CMangaLayer& layer = *d.engine.GetLayer(0);
    EXPECT_EQ(layer.kind, depthIndex == 0 ? kLayerKind32 : kLayerKind8);
    const auto value = [&](int x, int y) -> std::uint32_t {
      return depthIndex == 0 ? layer.pixels32.GetPixel(x, y) : layer.pixels8.GetPixel(x, y);
    };
    EXPECT_EQ(value(2, 2), 0u);   // in the notch
    EXPECT_NE(value(10, 11), 0u);  // canvas (20, 21), painted
  }
  TCommandDoc e;
  e.engine.GetSelection()->mask.GetOrCreateTile(0, 0);
  EXPECT_EQ(CombineLayers(e.event, {}, nullptr), 0u);
  EXPECT_EQ(e.undo.GetCount(), 0);
  EXPECT_EQ(e.engine.GetWidth(), 200);
}

TEST(RasterOutDocument, TheSinkGetsTheImageOfTheChosenDepth) {
  TCommandDoc d;
  Paint(d, 200, 100);
  // The expectations inside the sink would pass unnoticed if it were not called, so the calls are
  // counted.
  int calls = 0;
  EXPECT_TRUE(RasterOutDocument(d.engine, {1, false, false},
                                [&](const CImageTile32* i32, const CImageTile8* i8, int dpi) {
                                  ++calls;
                                  EXPECT_EQ(i32, nullptr);
                                  EXPECT_NE(i8, nullptr);
                                  EXPECT_EQ(i8->GetWidth(), 200);
                                  EXPECT_EQ(dpi, 600);
                                  return true;
                                },
                                nullptr));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d.undo.GetCount(), 0);
}

TEST(RasterizeDocument, TheDialogOpensOnTheDepthTheDocumentNeeds) {
  TCommandDoc colour(kLayerKind32);
  // The depth index passed in gives way to what the document needs: 1 turns into 0 for a colour
  // document, and 0 turns into 1 for a grey one.
  EXPECT_EQ(PrepareRasterizeDialog(colour.engine, 1).depthIndex, 0);
  TCommandDoc grey(kLayerKind8);
  const TRasterizeDialogState state = PrepareRasterizeDialog(grey.engine, 0);
  EXPECT_EQ(state.depthIndex, 1);
  EXPECT_FALSE(state.colorEnabled);
  // A layer colour on the same 8-bit layer is enough to make the colour choice available.
  grey.Layer().prop.color = 0xFFFF0000u;
  EXPECT_TRUE(PrepareRasterizeDialog(grey.engine, 0).colorEnabled);
}

TEST(DeleteDraftLayers, LeavesTheOthersWithTheTopmostCurrent) {
  TCommandDoc d;
  for (int i = 0; i < 3; ++i) {
    int index = 0;
    d.engine.AddLayer32(index);
  }
  ASSERT_EQ(d.engine.GetLayerCount(), 4);
  // The indices move when layers go, so the survivors are recognised by their ids.
  const int id1 = d.engine.GetLayer(1)->id, id3 = d.engine.GetLayer(3)->id;
  d.engine.GetLayer(0)->prop.draft = true;
  d.engine.GetLayer(2)->prop.draft = true;
  // The current layer is one of those to be deleted, so the command has to choose another. Layers
  // 1 and 3 become 0 and 1, and the upper one is made current.
  d.engine.SetActiveLayer(0);
  const std::string before = DocumentDigest(d.engine);
  ASSERT_TRUE(CanDeleteDraftLayers(&d.engine));
  EXPECT_NE(DeleteDraftLayers(d.event, nullptr), 0u);
  EXPECT_EQ(d.LastLabel(), "Delete Draft");
  ASSERT_EQ(d.engine.GetLayerCount(), 2);
  EXPECT_EQ(d.engine.GetLayer(0)->id, id1);
  EXPECT_EQ(d.engine.GetLayer(1)->id, id3);
  EXPECT_EQ(d.engine.GetCurrentLayerIndex(), 1);
  EXPECT_NE(d.Undo(), 0);
  EXPECT_EQ(DocumentDigest(d.engine), before);
}

TEST(DeleteDraftLayers, RefusesWhenEveryLayerOrNoneIsADraft) {
  // With drafts everywhere the deletion would leave a document without layers; with none there is
  // nothing to delete. Both are refused before anything is recorded.
  for (const bool allDrafts : {true, false}) {
    TCommandDoc d;
    int index = 0;
    d.engine.AddLayer32(index);
    for (int i = 0; i < d.engine.GetLayerCount(); ++i) d.engine.GetLayer(i)->prop.draft = allDrafts;
    EXPECT_FALSE(CanDeleteDraftLayers(&d.engine));
    EXPECT_EQ(DeleteDraftLayers(d.event, nullptr), 0u);
    EXPECT_EQ(d.engine.GetLayerCount(), 2);
    EXPECT_EQ(d.undo.GetCount(), 0);
  }
  EXPECT_FALSE(CanDeleteDraftLayers(nullptr));
}

TEST(DocumentCommands, ABusyEngineRefusesEveryCommand) {
  TCommandDoc d;
  // One draft beside an ordinary layer, a selection and changed sizes give each command below
  // something to do, so a return of 0 comes from the busy flag and not from a lack of work.
  d.engine.GetLayer(0)->prop.draft = true;
  int index = 0;
  d.engine.AddLayer32(index);
  Select(d, 0, 0, 10, 10);
  SetEngineBusy(true);
  EXPECT_EQ(ResampleDocument(d.event, nullptr, {100, 50, "300", false}, nullptr), 0u);
  EXPECT_EQ(ResizeCanvas(d.event, nullptr, 100, 50, 0, nullptr), 0u);
  EXPECT_EQ(TrimDocument(d.event, nullptr, nullptr), 0u);
  EXPECT_EQ(CombineLayers(d.event, {}, nullptr), 0u);
  EXPECT_EQ(DeleteDraftLayers(d.event, nullptr), 0u);
  // The flag does not belong to a document, so left set it would make the commands of later tests
  // refuse too. The checks above do not end the test on failure, so this line is reached.
  SetEngineBusy(false);
  EXPECT_EQ(d.undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
