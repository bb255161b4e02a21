// Layer extend, shrink and homogenise: the 1-bit morphology against a plain
// square dilation / erosion, cancellation, the layer kinds and states that
// are left alone, and undo back to the exact document.
#include "commands/LayerMaskCommands.h"

#include "engine/BusyFlag.h"
#include "engine/EditSteps.h"
#include "tests/commands/CommandFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::DocumentDigest;
using testing_commands::TCommandDoc;

using TBits = std::vector<std::uint8_t>;  // one byte per pixel, row by row

// Flattens the image into one byte per pixel, 0 or 1, with index y * width + x. Write and
// Reference use the same order, so their results can be compared directly.
TBits Read(const CImageTile1& image) {
  TBits bits;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) bits.push_back(image.GetPixel(x, y) ? 1 : 0);
  }
  return bits;
}

// Only set pixels are written, so the image passed in has to be fresh. An ASSERT in a helper
// returns from the helper alone, and needs it to return void; the calling test goes on after a
// failure.
void Write(CImageTile1& image, int w, int h, const TBits& bits) {
  ASSERT_TRUE(image.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (bits[static_cast<std::size_t>(y) * w + x]) image.SetPixel(x, y, true);
    }
  }
}

// The reference: a window count from a summed-area table, so that it shares
// nothing with the sweeps under test. Outside the image counts as clear.
TBits Reference(const TBits& bits, int w, int h, int n, bool grow) {
  // The table has one extra row and column of zeros, so at(x, y) is the number of set pixels above
  // and to the left of (x, y), and windows touching the edge need no special case.
  std::vector<std::int64_t> sum(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  const auto at = [&](int x, int y) -> std::int64_t& { return sum[static_cast<std::size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      at(x + 1, y + 1) = bits[static_cast<std::size_t>(y) * w + x] + at(x, y + 1) + at(x + 1, y) - at(x, y);
    }
  }
  TBits out(bits.size(), 0);
  // The pixel count of a whole window, for example 9 for n = 1.
  const std::int64_t full = (2 * std::int64_t{n} + 1) * (2 * std::int64_t{n} + 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - n), x1 = std::min(w, x + n + 1);
      const int y0 = std::max(0, y - n), y1 = std::min(h, y + n + 1);
      // Four table lookups give the count in the window, whatever its size. The right and lower
      // ends are exclusive, hence the + 1 in x1 and y1.
      const std::int64_t count = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
      // Growing needs one set pixel in the window, shrinking needs all of them. At a corner with n
      // = 1 the clipped window holds at most 4 pixels, short of 9, so shrinking clears it even in
      // a full image.
      out[static_cast<std::size_t>(y) * w + x] = grow ? count > 0 : count == full;
    }
  }
  return out;
}

// One input for both directions. The random pixels are laid down first and the full tiles on top,
// and fullTiles holds tile coordinates, not pixels.
struct TMorphCase {
  const char* what;
  int width, height, amount;
  // Sparse random pixels with the density in 1/1000, and fully set tiles.
  int density;
  std::vector<std::pair<int, int>> fullTiles;
};

TEST(LayerMorphology, GrowAndShrinkEqualAPlainSquareDilationAndErosion) {
  // Tiles are 128 pixels on a side, which the sizes play on: 400 is more than three tiles (384),
  // and 5000 is far beyond both sides of a 150 x 130 image.
  const std::vector<TMorphCase> cases = {
      {"sparse pixels, small amount", 300, 260, 1, 5, {}},
      {"sparse pixels across tile borders", 300, 260, 7, 2, {}},
      {"a fully set tile spreads into its neighbours", 384, 384, 5, 0, {{1, 1}}},
      {"full tiles beside sparse ones, eroded at their edges", 400, 300, 9, 30, {{0, 0}, {1, 0}, {2, 1}}},
      {"an amount past three tiles still reaches", 1000, 140, 400, 1, {}},
      {"an amount past the image side", 150, 130, 5000, 1, {{0, 0}}},
  };
  // A fixed seed repeats the same pixels on each run. The generator is shared by the cases, so
  // adding or reordering one changes the pixels of those after it.
  std::mt19937 random(1234);
  for (const TMorphCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBits bits(static_cast<std::size_t>(c.width) * c.height, 0);
    std::uniform_int_distribution<int> roll(0, 999);
    // roll gives 0 to 999, so a density of 5 sets about 5 pixels in 1000, some 390 of the 78000 in
    // the first case. A density of 0 sets none.
    for (auto& b : bits) b = roll(random) < c.density ? 1 : 0;
    for (const auto& [tx, ty] : c.fullTiles) {
      // Tile (2, 1) covers x 256 to 383 and y 128 to 255. The min calls cut off a tile that would
      // hang over the image edge.
      for (int y = ty * 128; y < std::min(c.height, ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(c.width, tx * 128 + 128); ++x) bits[static_cast<std::size_t>(y) * c.width + x] = 1;
      }
    }
    // Guards against an input without ink, for which growing and shrinking would both match the
    // reference trivially.
    ASSERT_GT(std::count(bits.begin(), bits.end(), 1), 0);
    for (const bool grow : {true, false}) {
      SCOPED_TRACE(grow ? "grow" : "shrink");
      CImageTile1 image;
      // Both operations work in place, so each direction starts from a newly written image.
      Write(image, c.width, c.height, bits);
      ASSERT_TRUE(grow ? GrowTile1(image, c.amount, nullptr) : ShrinkTile1(image, c.amount, nullptr));
      EXPECT_TRUE(Read(image) == Reference(bits, c.width, c.height, std::min(c.amount, 5000), grow));
    }
  }
}

TEST(LayerMorphology, OnePixelGrownByTwoIsAFiveSquareAndShrinksBack) {
  CImageTile1 image;
  ASSERT_TRUE(image.Resize(300, 200));
  // Column 127 is the last of the first tile, so growing by 2 covers x 125 to 129 and crosses into
  // the next one. Rows 62 to 66 stay within a single tile row.
  image.SetPixel(127, 64, true);  // at a tile edge
  ASSERT_TRUE(GrowTile1(image, 2, nullptr));
  int set = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      const bool inside = x >= 125 && x <= 129 && y >= 62 && y <= 66;
      EXPECT_EQ(image.GetPixel(x, y), inside) << x << "," << y;
      set += image.GetPixel(x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(set, 25);
  EXPECT_EQ(image.CountTiles(), 2);  // only the two tiles the square reaches
  // In a 5 x 5 square only the centre has a completely set 5 x 5 window, so shrinking by the same
  // amount gives the single pixel back.
  ASSERT_TRUE(ShrinkTile1(image, 2, nullptr));
  EXPECT_TRUE(image.GetPixel(127, 64));
  const TBits back = Read(image);
  EXPECT_EQ(std::count(back.begin(), back.end(), 1), 1);
}

TEST(LayerMorphology, ShrinkingAFullImageLeavesAClearMarginAndGrowingNothingAllocatesNothing) {
  CImageTile1 image;
  ASSERT_TRUE(image.Resize(200, 150));
  ASSERT_TRUE(image.FillAll(std::uint8_t{1}));
  ASSERT_TRUE(ShrinkTile1(image, 3, nullptr));
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Pixels outside the image count as clear, so a full image loses 3 pixels on each side: x 3
      // to 196 and y 3 to 146 remain.
      EXPECT_EQ(image.GetPixel(x, y), x >= 3 && x < 197 && y >= 3 && y < 147) << x << "," << y;
    }
  }
  CImageTile1 empty;
  ASSERT_TRUE(empty.Resize(600, 600));
  ASSERT_TRUE(GrowTile1(empty, 50, nullptr));
  EXPECT_EQ(empty.CountTiles(), 0);
}

// Counts the calls of CancelAfterTwo. It is shared by the tests, so it must be set to 0 before
// each run; otherwise the very first call would already cancel.
int g_answers = 0;
// Answers true, meaning go on, to the first two calls and false from the third.
bool CancelAfterTwo(ProgressInfo) { return ++g_answers <= 2; }

TEST(LayerMorphology, CancelLeavesTheImageAsItWas) {
  for (const bool grow : {true, false}) {
    CImageTile1 image;
    ASSERT_TRUE(image.Resize(300, 300));
    for (int i = 0; i < 300; i += 7) image.SetPixel(i, (i * 3) % 300, true);
    const TBits before = Read(image);
    g_answers = 0;
    // The operation has to ask for progress at least three times to meet the cancel; if it asked
    // less often it would finish and return true. By then work has begun, so the comparison below
    // shows that none of it reached the image.
    EXPECT_FALSE(grow ? GrowTile1(image, 4, CancelAfterTwo) : ShrinkTile1(image, 1, CancelAfterTwo));
    EXPECT_TRUE(Read(image) == before);
  }
}

// --- The commands on a document ---

void Ink1(TCommandDoc& d) {
  for (int y = 20; y < 40; ++y) {
    for (int x = 50; x < 90; ++x) d.Layer().pixels1.SetPixel(x, y, true);
  }
  UpdateLayerWhole(d.engine, d.Layer());
}

void Ink8(TCommandDoc& d) {
  for (int y = 20; y < 40; ++y) {
    // The + 1 keeps the values in 1 to 255, so no pixel of the block is 0 and all of it counts as
    // ink. (50, 20) gets 1 + 370 % 255 = 116.
    for (int x = 50; x < 90; ++x) d.Layer().pixels8.SetPixel(x, y, static_cast<std::uint8_t>(1 + (x * 7 + y) % 255));
  }
  UpdateLayerWhole(d.engine, d.Layer());
}

TEST(LayerExtendShrink, EachRecordsOneStepThatUndoesToTheSameDocument) {
  struct TRow {
    const char* label;
    std::int8_t kind;
    bool grow;
  };
  for (const TRow& row : {TRow{"Layer (Extend)", kLayerKind1, true}, TRow{"Layer (Shrink)", kLayerKind1, false},
                          TRow{"Layer (Extend)", kLayerKind8, true}, TRow{"Layer (Shrink)", kLayerKind8, false}}) {
    SCOPED_TRACE(std::string(row.label) + (row.kind == kLayerKind1 ? " 1 bit" : " 8 bit"));
    TCommandDoc d(row.kind);
    row.kind == kLayerKind1 ? Ink1(d) : Ink8(d);
    const std::string before = DocumentDigest(d.engine);
    const int painted = testing_commands::CountPainted(d.Layer());
    EXPECT_TRUE(row.grow ? LayerExtend(d.event, nullptr, 3, nullptr) : LayerShrink(d.event, nullptr, 3, nullptr));
    EXPECT_EQ(d.undo.GetCount(), 1);
    EXPECT_EQ(d.LastLabel(), row.label);
    const int after = testing_commands::CountPainted(d.Layer());
    EXPECT_EQ(after > painted, row.grow);
    // For a shrink the line above also holds when nothing changed, so this one is needed to show
    // that the pixel count really went down.
    EXPECT_NE(after, painted);
    EXPECT_NE(d.Undo(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

// A cancel in the progress window leaves neither a change nor a record.
TEST(LayerExtendShrink, CancelledRunRecordsNothing) {
  for (const bool grow : {true, false}) {
    TCommandDoc d(kLayerKind1);
    Ink1(d);
    const std::string before = DocumentDigest(d.engine);
    g_answers = 0;
    EXPECT_FALSE(grow ? LayerExtend(d.event, nullptr, 2, CancelAfterTwo) : LayerShrink(d.event, nullptr, 2, CancelAfterTwo));
    EXPECT_EQ(d.undo.GetCount(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

// Other kinds, a locked or hidden layer, a busy engine and amount 0 are left alone.
TEST(LayerExtendShrink, LayersThatMayNotChangeRecordNothing) {
  struct TRow {
    const char* what;
    std::int8_t kind;
    bool locked, hidden, busy;
    int amount;
  };
  for (const TRow& row : {TRow{"32 bit", kLayerKind32, false, false, false, 2},
                          TRow{"vector", kLayerKindVector, false, false, false, 2},
                          TRow{"locked", kLayerKind1, true, false, false, 2},
                          TRow{"hidden", kLayerKind1, false, true, false, 2},
                          TRow{"busy", kLayerKind1, false, false, true, 2},
                          TRow{"amount 0", kLayerKind1, false, false, false, 0}}) {
    SCOPED_TRACE(row.what);
    TCommandDoc d(row.kind);
    // Ink1 writes to the 1-bit image, so the 32-bit and vector rows stay empty. The 1-bit rows do
    // have ink, which a grow or shrink let through by mistake would alter.
    if (row.kind == kLayerKind1) Ink1(d);
    d.Layer().prop.locked = row.locked;
    d.Layer().prop.visible = !row.hidden;
    const std::string before = DocumentDigest(d.engine);
    // The busy flag belongs to the engine as a whole, not to this document, so it must be cleared
    // before the next row. The checks in between use EXPECT, which does not leave the test, so the
    // reset is reached even after a failure.
    if (row.busy) SetEngineBusy(true);
    EXPECT_FALSE(LayerExtend(d.event, nullptr, row.amount, nullptr));
    EXPECT_FALSE(LayerShrink(d.event, nullptr, row.amount, nullptr));
    // The value is 128 in each row, so in the last one, an editable 1-bit layer with amount 0, it
    // is the layer kind that makes this call refuse.
    EXPECT_FALSE(LayerHomogenize(d.event, nullptr, 128, nullptr));
    if (row.busy) SetEngineBusy(false);
    EXPECT_EQ(d.undo.GetCount(), 0);
    EXPECT_EQ(DocumentDigest(d.engine), before);
  }
}

TEST(LayerHomogenize, InkBecomesTheValueAndEmptyStaysEmpty) {
  TCommandDoc d(kLayerKind8);
  Ink8(d);
  // A lone pixel of full strength apart from the block, to show that the largest value is replaced
  // as well, not just the weaker ones.
  d.Layer().pixels8.SetPixel(100, 50, 255);
  UpdateLayerWhole(d.engine, d.Layer());
  const std::string before = DocumentDigest(d.engine);
  ASSERT_TRUE(LayerHomogenize(d.event, nullptr, 128, nullptr));
  EXPECT_EQ(d.LastLabel(), "Layer (Homogenize)");
  for (int y = 0; y < d.Layer().GetHeight(); ++y) {
    for (int x = 0; x < d.Layer().GetWidth(); ++x) {
      const bool ink = (x >= 50 && x < 90 && y >= 20 && y < 40) || (x == 100 && y == 50);
      // ASSERT stops at the first wrong pixel, so a general failure does not report each pixel of
      // the layer.
      ASSERT_EQ(d.Layer().pixels8.GetPixel(x, y), ink ? 128 : 0) << x << "," << y;
    }
  }
  EXPECT_NE(d.Undo(), 0);
  EXPECT_EQ(DocumentDigest(d.engine), before);
}

TEST(LayerHomogenize, ASelectionLimitsAndMixesTheChange) {
  TCommandDoc d(kLayerKind8);
  Ink8(d);
  d.Select(60, 25, 10, 5);      // fully selected
  d.Select(80, 25, 1, 1, 128);  // half selected
  // Both values are read before the command runs, since the expected results depend on them.
  const std::uint8_t half = d.Layer().pixels8.GetPixel(80, 25);
  const std::uint8_t outside = d.Layer().pixels8.GetPixel(50, 20);
  ASSERT_TRUE(LayerHomogenize(d.event, nullptr, 200, nullptr));
  EXPECT_EQ(d.Layer().pixels8.GetPixel(60, 25), 200);
  // (69, 29) is the last pixel of the 10 x 5 selection that starts at (60, 25).
  EXPECT_EQ(d.Layer().pixels8.GetPixel(69, 29), 200);
  EXPECT_EQ(d.Layer().pixels8.GetPixel(50, 20), outside);
  // The mask strength weighs the new value against the old one. The old value here is 1 + 585 %
  // 255 = 76, so the result is (25600 + 9652) / 255 = 138 in integer division.
  EXPECT_EQ(d.Layer().pixels8.GetPixel(80, 25), (200 * 128 + half * 127) / 255);
}

}  // namespace
}  // namespace tesk
