// Copy, Copy Combined, Cut and Paste on documents with the program's real
// services, over the in-memory clipboard.
#include "commands/ClipboardCommands.h"

#include "commands/ClipboardImages.h"
#include "core/MessageTable.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::testing_commands {
namespace {

using TBytes = std::vector<std::uint8_t>;

// These tests run the clipboard commands from end to end: they mark a few pixels, copy or cut
// them, paste, and compare the new layer, the undo label and the message boxes with the source. A
// copy also leaves a record of its document and position, which a later paste uses to put the
// image back in place; some tests set that record directly and call a PasteImage function. The
// clipboard is shared by all documents, so the fixture empties it before and after each test, and
// a test that swaps in another clipboard must put the first one back.
class ClipboardCommandsTest : public ::testing::Test {
protected:
  void SetUp() override { platform::Clipboard().Clear(); }
  void TearDown() override { platform::Clipboard().Clear(); }
};

// A mark of each depth at one pixel.
void PaintMark(CMangaLayer& layer, int x, int y) {
  // The three colour channels differ, so a swapped channel would show, and ink 200 leaves room to
  // tell a lowered value from an untouched one. Any kind other than 32 or 8 bits is written as 1
  // bit.
  switch (layer.kind) {
    case kLayerKind32: layer.pixels32.SetPixel(x, y, 0xFF112233); break;
    case kLayerKind8: layer.pixels8.SetPixel(x, y, 200); break;
    default: layer.pixels1.SetPixel(x, y, true); break;
  }
}

// Brings every depth to one number, so that a test can compare layers of any raster kind: the
// whole colour with alpha, the ink, or 1 and 0 for a bit.
std::uint32_t PixelOf(const CMangaLayer& layer, int x, int y) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.GetPixel(x, y);
    case kLayerKind8: return layer.pixels8.GetPixel(x, y);
    default: return layer.pixels1.GetPixel(x, y) ? 1u : 0u;
  }
}

int MessageCount(const TCommandDoc& d, std::uint8_t id) {
  int n = 0;
  for (const auto& box : d.ui.messageBoxes) n += box.text == GetUiMessage(id) ? 1 : 0;
  return n;
}

TEST_F(ClipboardCommandsTest, SelectedCopyPastesOverItsAreaAndElsewhereAtTheOrigin) {
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(int(kind));
    TCommandDoc d(kind);
    PaintMark(d.Layer(), 30, 20);
    // The two marks are the first and last pixel of the selection made below: 30 + 12 - 1 = 41 and
    // 20 + 8 - 1 = 27. Painted bounds equal to the selection therefore prove both place and size.
    PaintMark(d.Layer(), 41, 27);
    PaintMark(d.Layer(), 60, 60);  // outside the selection
    d.Select(30, 20, 12, 8);
    CopyLayerToClipboard(d.event, nullptr);
    ASSERT_TRUE(ClipboardHasDib());
    EXPECT_EQ(PasteFromClipboard(d.event, nullptr), kPasteFlags);
    EXPECT_TRUE(d.ui.messageBoxes.empty());  // the own image asks nothing
    ASSERT_EQ(d.engine.GetLayerCount(), 2);
    ASSERT_EQ(d.engine.GetCurrentLayerIndex(), 1);
    CMangaLayer& pasted = d.Layer();
    EXPECT_EQ(pasted.kind, kind);
    EXPECT_EQ(PaintedBounds(pasted), NRECT(30, 20, 12, 8));
    EXPECT_EQ(CountPainted(pasted), 2);
    EXPECT_EQ(PixelOf(pasted, 41, 27), PixelOf(*d.engine.GetLayer(0), 41, 27));
    EXPECT_EQ(d.LastLabel(), kind == kLayerKind32  ? "Paste (32bpp)"
                             : kind == kLayerKind8 ? "Paste (8bpp)"
                                                   : "Paste (1bpp)");

    // The copy record names the first document, so a paste into this one has no position to go
    // back to and lands at (0, 0).
    TCommandDoc other(kind);
    PasteFromClipboard(other.event, nullptr);
    ASSERT_EQ(other.engine.GetLayerCount(), 2);
    EXPECT_EQ(PaintedBounds(other.Layer()), NRECT(0, 0, 12, 8));
    // Undo takes the new layer away again.
    d.Undo();
    EXPECT_EQ(d.engine.GetLayerCount(), 1);
  }
}

// The unselected share of a pixel leaves the copy: alpha or ink reduced by
// 255 - mask; 1 bit keeps the pixels selected 128 or more.
TEST_F(ClipboardCommandsTest, HalfSelectedPixelsKeepTheirShare) {
  struct Row {
    std::int8_t kind;
    std::uint8_t mask;
    std::uint32_t expected;
  };
  // Mask 128 leaves 127 unselected: alpha 255 - 127 = 0x80, ink 200 - 127 = 73. Mask 60 leaves 195
  // unselected and so ink 5. On 1 bit, 128 keeps the pixel and 127 drops it.
  const std::vector<Row> rows = {
      {kLayerKind32, 128, 0x80112233}, {kLayerKind32, 1, 0x01112233},  {kLayerKind8, 128, 200 - 127},
      {kLayerKind8, 60, 200 - 195},           {kLayerKind1, 128, 1},           {kLayerKind1, 127, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.kind) << " mask " << int(row.mask));
    TCommandDoc d(row.kind);
    PaintMark(d.Layer(), 5, 5);
    PaintMark(d.Layer(), 6, 5);
    d.Select(5, 5, 2, 1, 255);
    // Select replaces the earlier mask value, so the first pixel now has the row's mask. The
    // second stays fully selected and serves as the control that must arrive unchanged.
    d.Select(5, 5, 1, 1, row.mask);
    CopyLayerToClipboard(d.event, nullptr);
    PasteFromClipboard(d.event, nullptr);
    ASSERT_EQ(d.engine.GetLayerCount(), 2);
    EXPECT_EQ(PixelOf(d.Layer(), 5, 5), row.expected);
    EXPECT_EQ(PixelOf(d.Layer(), 6, 5), PixelOf(*d.engine.GetLayer(0), 6, 5));
  }
}

// An L-shaped selection: its bounds hold whole tiles the mask never made.
TEST_F(ClipboardCommandsTest, UnselectedTilesInsideTheBoundsAreLeftOut) {
  TCommandDoc d(kLayerKind32, 400, 300);
  for (int y = 0; y < 300; y += 10) {
    for (int x = 0; x < 400; x += 10) PaintMark(d.Layer(), x, y);
  }
  d.Select(0, 0, 10, 300);
  d.Select(0, 290, 400, 10);
  CopyLayerToClipboard(d.event, nullptr);
  PasteFromClipboard(d.event, nullptr);
  ASSERT_EQ(d.engine.GetLayerCount(), 2);
  int opaque = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) opaque += (d.Layer().pixels32.GetPixel(x, y) >> 24) != 0 ? 1 : 0;
  }
  // Marks stand on every tenth pixel. The left strip holds 30 of them and the bottom strip 40, and
  // (0, 290) is in both, so 69 remain. The mark at (200, 150) is inside the bounds but not
  // selected.
  EXPECT_EQ(opaque, 30 + 40 - 1);
  EXPECT_EQ(PixelOf(d.Layer(), 200, 150) >> 24, 0u);
}

TEST_F(ClipboardCommandsTest, CutOnOneBitClearsExactlyTheHalfOrMoreSelectedBits) {
  TCommandDoc d(kLayerKind1);
  for (int x = 0; x < 8; ++x) PaintMark(d.Layer(), 10 + x, 10);
  // The values lie on both sides of 128. The 0 stands between non-zero neighbours, so the bounds
  // still run from x = 10 to 17 and the copy is 8 wide.
  const std::vector<std::uint8_t> mask = {255, 128, 127, 1, 0, 200, 129, 64};
  for (int x = 0; x < 8; ++x) d.Select(10 + x, 10, 1, 1, mask[std::size_t(x)]);
  const std::vector<std::uint32_t> before = Dump(d.Layer());
  ASSERT_EQ(CutLayerToClipboard(d.event, nullptr), kCutFlags);
  EXPECT_EQ(d.LastLabel(), "Cut");
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(PixelOf(d.Layer(), 10 + x, 10), mask[std::size_t(x)] >= 128 ? 0u : 1u) << x;
  }
  CImage1 image;
  int depth = 0;
  ASSERT_TRUE(PasteClipboardAsNew(nullptr, nullptr, &image, depth));
  ASSERT_EQ(depth, 1);
  ASSERT_EQ(image.GetWidth(), 8);  // the bounds of the non-zero mask
  // The copy uses the same limit as the erasing: a bit at 128 or more leaves the layer and is in
  // the image, one at 127 or less stays and is not. No bit is lost or doubled.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(image.GetPixel(x, 0), mask[std::size_t(x)] >= 128) << x;
  d.Undo();
  EXPECT_EQ(Dump(d.Layer()), before);
}

TEST_F(ClipboardCommandsTest, CutErasesThroughTheSelectionOnEveryDepth) {
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8}) {
    SCOPED_TRACE(int(kind));
    TCommandDoc d(kind);
    PaintMark(d.Layer(), 3, 3);
    PaintMark(d.Layer(), 4, 3);
    d.Select(3, 3, 1, 1, 255);
    d.Select(4, 3, 1, 1, 128);
    const std::vector<std::uint32_t> before = Dump(d.Layer());
    ASSERT_EQ(CutLayerToClipboard(d.event, nullptr), kCutFlags);
    // Cut lowers alpha; the colour under alpha 0 stays.
    EXPECT_EQ(PixelOf(d.Layer(), 3, 3), kind == kLayerKind32 ? 0x00112233u : 0u);
    // Mask 128 takes 128 away: alpha 255 - 128 = 0x7F, ink 200 - 128 = 72. At the fully selected
    // pixel, ink 200 stops at 0.
    EXPECT_EQ(PixelOf(d.Layer(), 4, 3), kind == kLayerKind32 ? 0x7F112233u : 200u - 128u);
    d.Undo();
    EXPECT_EQ(Dump(d.Layer()), before);
  }
}

// A layer reaching left of the canvas: the copy starts at its content, and
// a paste into the document puts the content back where it was.
TEST_F(ClipboardCommandsTest, CopyOfAnOffsetLayerPastesBackInPlace) {
  TCommandDoc d(kLayerKind8);
  CMangaLayer& layer = d.Layer();
  ASSERT_TRUE(layer.pixels8.Resize(TCommandDoc::kWidth + 128, TCommandDoc::kHeight + 128));
  // A canvas position is the layer position plus the offset, so layer pixel (168, 158) is shown at
  // (40, 30).
  layer.prop.ofsx = -128;
  layer.prop.ofsy = -128;
  layer.pixels8.SetPixel(128 + 40, 128 + 30, 90);  // canvas (40, 30)
  layer.pixels8.SetPixel(128 + 50, 128 + 35, 91);
  CopyLayerToClipboard(d.event, nullptr);
  PasteFromClipboard(d.event, nullptr);
  ASSERT_EQ(d.engine.GetLayerCount(), 2);
  EXPECT_EQ(d.Layer().pixels8.GetPixel(40, 30), 90);
  EXPECT_EQ(d.Layer().pixels8.GetPixel(50, 35), 91);
  EXPECT_EQ(CountPainted(d.Layer()), 2);

  // Content partly left of the canvas: the visible part lands in place.
  TCommandDoc e(kLayerKind8);
  ASSERT_TRUE(e.Layer().pixels8.Resize(TCommandDoc::kWidth + 128, TCommandDoc::kHeight));
  e.Layer().prop.ofsx = -128;
  e.Layer().pixels8.SetPixel(100, 10, 50);  // canvas (-28, 10)
  e.Layer().pixels8.SetPixel(140, 12, 60);  // canvas (12, 12)
  CopyLayerToClipboard(e.event, nullptr);
  PasteFromClipboard(e.event, nullptr);
  EXPECT_EQ(e.Layer().pixels8.GetPixel(12, 12), 60);
  // The mark at x = -28 has no place on the canvas and is dropped. Had the paste ignored the
  // position and started at the origin, both marks would be visible and the count would be 2.
  EXPECT_EQ(CountPainted(e.Layer()), 1);
}

// The only mark is near the far corner, so a copy trimmed to its content would come out smaller
// than the canvas. From a layer without an offset, the full size is expected.
TEST_F(ClipboardCommandsTest, CopyWithoutSelectionFromAnUnmovedLayerIsTheWholeImage) {
  TCommandDoc d(kLayerKind32);
  PaintMark(d.Layer(), 199, 99);
  CopyLayerToClipboard(d.event, nullptr);
  CImage32 image;
  int depth = 0;
  ASSERT_TRUE(PasteClipboardAsNew(&image, nullptr, nullptr, depth));
  EXPECT_EQ(image.GetWidth(), TCommandDoc::kWidth);
  EXPECT_EQ(image.GetHeight(), TCommandDoc::kHeight);
  EXPECT_EQ(image.GetPixel(199, 99), 0xFF112233u);
}

TEST_F(ClipboardCommandsTest, CopyCombinedPastesTheCompositeOverTheArea) {
  TCommandDoc d(kLayerKind32);
  PaintMark(d.Layer(), 10, 10);
  int index = 0;
  // Adding the layer also makes it current, so the next line inks the upper layer and the
  // composite has to join two depths.
  ASSERT_NE(d.engine.AddLayer8(index), nullptr);
  d.Layer().pixels8.SetPixel(12, 11, 255);
  d.Select(8, 9, 6, 4);
  CopyCombinedToClipboard(d.event, nullptr);
  PasteFromClipboard(d.event, nullptr);
  ASSERT_EQ(d.engine.GetLayerCount(), 3);
  const CMangaLayer& pasted = d.Layer();
  ASSERT_EQ(pasted.kind, kLayerKind32);
  // The selection runs from (8, 9) to (13, 12), but just the marks at (10, 10) and (12, 11) are
  // painted. Bounds of 3 by 2 show that the rest of the copied area stayed transparent.
  EXPECT_EQ(PaintedBounds(pasted), NRECT(10, 10, 3, 2));
  EXPECT_EQ(pasted.pixels32.GetPixel(10, 10), 0xFF112233u);
  EXPECT_EQ(pasted.pixels32.GetPixel(12, 11) >> 24, 255u);
  EXPECT_EQ(pasted.pixels32.GetPixel(9, 9), 0u);  // transparent background
}

// A copy that yields nothing leaves the user's clipboard and the copy record.
TEST_F(ClipboardCommandsTest, CopiesThatYieldNothingLeaveTheClipboard) {
  TCommandDoc source(kLayerKind8);
  source.Select(20, 10, 5, 5);
  PaintMark(source.Layer(), 20, 10);
  // A copy that works comes first: its image and its record are what the failing commands below
  // must not disturb.
  CopyLayerToClipboard(source.event, nullptr);

  TCommandDoc vectorDoc(kLayerKindVector);
  vectorDoc.Select(0, 0, 4, 4);
  TCommandDoc noSelection(kLayerKind32);
  TCommandDoc emptySelection(kLayerKind32);
  emptySelection.Select(0, 0, 4, 4, 255);
  // Selecting the same area again with 0 leaves a mask that has tiles but no selected pixel. The
  // ASSERT below makes sure of the tiles, so that this case differs from having no selection at
  // all.
  emptySelection.Select(0, 0, 4, 4, 0);
  ASSERT_TRUE(emptySelection.engine.GetSelection()->mask.HasAnyTile());
  const std::vector<TCommandDoc*> docs = {&vectorDoc, &noSelection, &emptySelection};
  for (TCommandDoc* doc : docs) {
    // Without a selection, Copy takes the whole layer and would replace the clipboard, so that
    // document gets just the two commands that need a selection.
    if (doc != &noSelection) CopyLayerToClipboard(doc->event, nullptr);
    // Copy Combined copies the composite of any layer kind.
    if (doc != &vectorDoc) CopyCombinedToClipboard(doc->event, nullptr);
    EXPECT_EQ(CutLayerToClipboard(doc->event, nullptr), 0u);
  }
  CImage8 image;
  int depth = 0;
  ASSERT_TRUE(PasteClipboardAsNew(nullptr, &image, nullptr, depth));
  ASSERT_EQ(depth, 8);
  EXPECT_EQ(image.GetWidth(), 5);
  // The record still names the source: its paste lands over the copied area.
  PasteFromClipboard(source.event, nullptr);
  // Had one of the failed commands changed the record, the mark would land at (0, 0) instead of
  // (20, 10).
  EXPECT_EQ(PaintedBounds(source.Layer()), NRECT(20, 10, 1, 1));
  EXPECT_EQ(noSelection.undo.PeekUndo(), nullptr);
}

// A clipboard that takes nothing (another program holds it open).
class CRefusingClipboard final : public platform::CClipboard {
public:
  // Emptying fails as well as storing, so a command is refused whichever it tries first.
  bool Clear() override { return false; }
  bool Put(platform::TClipboardFormat, std::span<const std::uint8_t>, bool) override { return false; }
  std::optional<std::vector<std::uint8_t>> Get(platform::TClipboardFormat) override { return std::nullopt; }
  bool Has(platform::TClipboardFormat) override { return false; }
};

// Pixels are never cut away unless the clipboard holds them.
TEST_F(ClipboardCommandsTest, CutKeepsThePixelsWhenTheClipboardRefuses) {
  TCommandDoc d(kLayerKind32);
  PaintMark(d.Layer(), 1, 1);
  d.Select(0, 0, 4, 4);
  CRefusingClipboard refusing;
  platform::CClipboard* before = platform::SetClipboard(&refusing);
  // An EXPECT, not an ASSERT: a fatal failure here would return before the real clipboard is put
  // back, and the refusing one is a local object that ends with the test.
  EXPECT_EQ(CutLayerToClipboard(d.event, nullptr), 0u);
  platform::SetClipboard(before);
  EXPECT_EQ(PixelOf(d.Layer(), 1, 1), 0xFF112233u);
  EXPECT_EQ(d.undo.PeekUndo(), nullptr);
}

// Pixels that do not reach the clipboard are told: the user would paste an
// older copy otherwise.
TEST_F(ClipboardCommandsTest, ACopyThatCannotReachTheClipboardSaysWhy) {
  const std::string tooLarge = platform::SjisToUtf8(GetUiMessage(3));
  ASSERT_EQ(tooLarge, "画像が大きすぎます");
  const std::string refused = "クリップボードにコピーできませんでした";
  CRefusingClipboard refusing;
  // The first row is refused for its size alone: 11600 * 11600 = 134,560,000 pixels at 4 bytes
  // each are 538,240,000 bytes. The combined copy and the cut need a selection, hence the select
  // column.
  const struct {
    const char* why;
    int side;
    bool refuse;
    bool select;
    void (*command)(TCommandDoc&);
    const char* told;
  } rows[] = {
      {"a 32-bit layer of 134.6 million pixels", 11600, false, false,
       [](TCommandDoc& d) { CopyLayerToClipboard(d.event, nullptr); }, "too large"},
      {"a copy the clipboard refuses", 64, true, false, [](TCommandDoc& d) { CopyLayerToClipboard(d.event, nullptr); },
       "refused"},
      {"a combined copy the clipboard refuses", 64, true, true,
       [](TCommandDoc& d) { CopyCombinedToClipboard(d.event, nullptr); }, "refused"},
      {"a cut the clipboard refuses", 64, true, true, [](TCommandDoc& d) { CutLayerToClipboard(d.event, nullptr); },
       "refused"},
      {"a copy that goes through", 64, false, true, [](TCommandDoc& d) { CopyLayerToClipboard(d.event, nullptr); },
       nullptr},
  };
  // The clipboard is not emptied between rows. The one row that succeeds must stay last, or its
  // image would still be there when a later row expects none.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    TCommandDoc d(kLayerKind32, row.side, row.side);
    PaintMark(d.Layer(), 1, 1);
    if (row.select) d.Select(0, 0, 4, 4);
    platform::CClipboard* before = row.refuse ? platform::SetClipboard(&refusing) : nullptr;
    row.command(d);
    // Put back before the checks, because ClipboardHasDib has to ask the in-memory clipboard and
    // not the refusing one.
    if (row.refuse) platform::SetClipboard(before);
    std::vector<std::string> told;
    for (const auto& box : d.ui.messageBoxes) told.push_back(platform::SjisToUtf8(box.text));
    if (row.told == nullptr) {
      EXPECT_TRUE(told.empty());
      EXPECT_TRUE(ClipboardHasDib());
    } else {
      // Comparing the whole list also shows that the user is told just once, and makes reading box
      // 0 below valid.
      ASSERT_EQ(told, std::vector<std::string>{std::string(row.told) == "too large" ? tooLarge : refused});
      EXPECT_EQ(d.ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
      EXPECT_FALSE(ClipboardHasDib()) << "the clipboard keeps what it held";
      EXPECT_EQ(PixelOf(d.Layer(), 1, 1), 0xFF112233u);
    }
  }
}

TEST_F(ClipboardCommandsTest, LockedLayerIsNotCut) {
  TCommandDoc d(kLayerKind32);
  PaintMark(d.Layer(), 1, 1);
  d.Select(0, 0, 4, 4);
  d.Layer().prop.locked = true;
  EXPECT_EQ(CutLayerToClipboard(d.event, nullptr), 0u);
  EXPECT_EQ(PixelOf(d.Layer(), 1, 1), 0xFF112233u);
  EXPECT_FALSE(ClipboardHasDib());
}

TEST_F(ClipboardCommandsTest, ForeignAlphaIsKeptOnlyWhenTheUserSaysYes) {
  struct Row {
    const char* what;
    int bits;
    std::uint8_t answer;
    std::uint32_t expected;
  };
  const std::vector<Row> rows = {
      {"32 bits, Yes", 32, platform::msgbox::kAnswerYes, 0x40102030},
      {"32 bits, No", 32, platform::msgbox::kAnswerNo, 0xFF102030},
      {"32 bits, box closed", 32, platform::msgbox::kAnswerNone, 0xFF102030},
      {"24 bits, Yes: opaque all the same", 24, platform::msgbox::kAnswerYes, 0xFF102030},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TCommandDoc d(kLayerKind8);
    // A bitmap header of 40 bytes for one pixel: its own size at 0, width at 4, height at 8,
    // planes at 12 and bits per pixel at 14. The pixel follows as blue, green, red, alpha, so the
    // bytes 30 20 10 40 read as 0x40102030.
    TBytes dib(40, 0);
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = static_cast<std::uint8_t>(row.bits);
    for (std::uint8_t b : {0x30, 0x20, 0x10, 0x40}) dib.push_back(b);
    if (row.bits == 24) dib.back() = 0;  // the row padding
    ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kDib, dib, true));
    // The answer must be queued before the paste, which asks during the call. The 24-bit row is
    // asked too, although its answer changes nothing.
    d.ui.QueueAnswer(row.answer);
    EXPECT_EQ(PasteFromClipboard(d.event, nullptr), kPasteFlags);
    ASSERT_EQ(d.ui.messageBoxes.size(), 1u);
    EXPECT_EQ(d.ui.messageBoxes[0].text, GetUiMessage(5));
    EXPECT_EQ(d.ui.messageBoxes[0].icon, platform::msgbox::kIconInformation);
    EXPECT_EQ(d.ui.messageBoxes[0].buttons, platform::msgbox::kButtonsYesNo);
    ASSERT_EQ(d.Layer().kind, kLayerKind32);
    EXPECT_EQ(d.Layer().pixels32.GetPixel(0, 0), row.expected);
  }
}

TEST_F(ClipboardCommandsTest, NoUsableImageShowsMessageTwoAndRecordsNothing) {
  // A well-formed image of 2 by 1 pixels at 4 bits: 40 bytes of header, 16 palette entries of 4
  // bytes, and one row padded to 4 bytes. It must be refused for its depth, not for being cut
  // short.
  TBytes four(40, 0);
  four[0] = 40;
  four[4] = 2;
  four[8] = 1;
  four[12] = 1;
  four[14] = 4;
  four.resize(40 + 64 + 4, 0);
  // The empty case has to run first, since the image put by the second stays on the clipboard.
  for (const bool put : {false, true}) {
    SCOPED_TRACE(put ? "a 4-bit DIB" : "no image");
    TCommandDoc d(kLayerKind32);
    if (put) {
      ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kDib, four, true));
    }
    EXPECT_EQ(PasteFromClipboard(d.event, nullptr), 0u);
    EXPECT_EQ(MessageCount(d, 2), 1);
    EXPECT_EQ(d.ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
    EXPECT_EQ(d.engine.GetLayerCount(), 1);
    EXPECT_EQ(d.undo.PeekUndo(), nullptr);
  }
}

TEST_F(ClipboardCommandsTest, FullDocumentPastesNothingAndRecordsNothing) {
  TCommandDoc d(kLayerKind8);
  int index = 0;
  while (d.engine.GetLayerCount() < kMaxLayers) ASSERT_NE(d.engine.AddLayer8(index), nullptr);
  CImage8 image;
  ASSERT_TRUE(image.Resize(3, 3));
  // Called directly, so no clipboard is involved. Adding the layers above records no undo step, so
  // an empty undo list here speaks for the paste alone.
  PasteImage8(d.event, image, "Paste (8bpp)");
  EXPECT_EQ(d.engine.GetLayerCount(), kMaxLayers);
  EXPECT_EQ(d.undo.PeekUndo(), nullptr);
}

TEST_F(ClipboardCommandsTest, PasteGrowsTheNewLayerToHoldTheImage) {
  TCommandDoc d(kLayerKind32, 1000, 800);
  // The copy record as a copy of (900, 700) in this document leaves it.
  const auto& record = CommandSeams().recordCopy;
  ASSERT_TRUE(record);
  record(d.engine, 900, 700, true);
  CImage1 image;
  ASSERT_TRUE(image.Resize(300, 200));
  // The image's last pixel shows that nothing was cut off: placed at (900, 700) it lands on (1199,
  // 899), so the layer must grow from 1000 by 800 to 1200 by 900.
  image.SetPixel(299, 199, true);
  PasteImage1(d.event, image, "Paste (1bpp)");
  ASSERT_EQ(d.engine.GetLayerCount(), 2);
  const CMangaLayer& pasted = d.Layer();
  EXPECT_EQ(pasted.kind, kLayerKind1);
  EXPECT_EQ(pasted.pixels1.GetWidth(), 1200);
  EXPECT_EQ(pasted.pixels1.GetHeight(), 900);
  EXPECT_TRUE(pasted.pixels1.GetPixel(1199, 899));
  // The layer under it keeps its pixels.
  EXPECT_EQ(d.engine.GetLayer(0)->kind, kLayerKind32);
  EXPECT_EQ(CountPainted(*d.engine.GetLayer(0)), 0);
}

TEST_F(ClipboardCommandsTest, PasteOnAVectorLayerMakesANamedImageObject) {
  TCommandDoc d(kLayerKindVector);
  const auto& record = CommandSeams().recordCopy;
  ASSERT_TRUE(record);
  record(d.engine, 15, 25, true);
  CImage8 image;
  ASSERT_TRUE(image.Resize(4, 3));
  image.SetPixel(1, 1, 77);
  // On a vector layer the paste adds an object to the current layer instead of a new layer. Its
  // bounds are the whole 4 by 3 image at the recorded position, not just the one inked pixel.
  PasteImage8(d.event, image, "Paste (8bpp)");
  ASSERT_EQ(d.Layer().GetObjectCount(), 1);
  CMangaVector& object = d.ObjectAt(0);
  EXPECT_EQ(object.GetProp().kind, kVectorKindImage);
  EXPECT_EQ(object.GetProp().name, GetUiMessage(71));
  EXPECT_EQ(object.GetProp().dpi, d.engine.GetDpi());
  EXPECT_EQ(object.bounds, NRECT(15, 25, 4, 3));
  EXPECT_EQ(d.LastLabel(), "Paste (8bpp)");
  d.Undo();
  EXPECT_EQ(d.Layer().GetObjectCount(), 0);
}

}  // namespace
}  // namespace tesk::testing_commands
