// Quarter turns of plain and tiled images (index mapping, sparseness,
// progress) and the free rotation of plain 32-bit images with its clipping.
#include "image/ImageRotate.h"

#include "image/CImageTile.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tesk {
namespace {

enum class Turn { kRight, kLeft, kHalf };

// Source pixel of destination (x, y) after a turn of a w x h image.
void SourceOf(Turn t, int w, int h, int x, int y, int& sx, int& sy) {
  // For the 3 x 2 image with values 1 to 6, destination (0, 0) reads source (0, 1) = 4 after a
  // right turn, (2, 0) = 3 after a left turn and (2, 1) = 6 after a half turn. w and h are the
  // sides before the turn.
  switch (t) {
    case Turn::kRight: sx = y, sy = h - 1 - x; return;
    case Turn::kLeft: sx = w - 1 - y, sy = x; return;
    case Turn::kHalf: sx = w - 1 - x, sy = h - 1 - y; return;
  }
}

const char* Name(Turn t) { return t == Turn::kRight ? "right" : t == Turn::kLeft ? "left" : "180"; }

// Compares a turned image with an untouched copy of its source. The sizes are asserted first
// because SourceOf maps into the source only for matching sides. Mismatches are counted, so a
// broken turn gives one failure instead of thousands. TValue is the type both pixels are cast to
// before comparing. A failed ASSERT leaves only this helper; the calling test goes on.
template <class TImage, class TValue>
void ExpectTurned(const TImage& turned, const TImage& original, Turn t) {
  const int w = original.GetWidth(), h = original.GetHeight();
  const bool swap = t != Turn::kHalf;
  ASSERT_EQ(turned.GetWidth(), swap ? h : w);
  ASSERT_EQ(turned.GetHeight(), swap ? w : h);
  int wrong = 0;
  for (int y = 0; y < turned.GetHeight(); ++y) {
    for (int x = 0; x < turned.GetWidth(); ++x) {
      int sx = 0, sy = 0;
      SourceOf(t, w, h, x, y, sx, sy);
      if (static_cast<TValue>(turned.GetPixel(x, y)) != static_cast<TValue>(original.GetPixel(sx, sy))) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << Name(t);
}

// Picks one of three rotation functions and runs it in place without a progress callback. All
// three must have the same type, as they share the parameter Fn and one conditional expression.
template <class TImage, class Fn>
void Turn1(TImage& image, Turn t, Fn right, Fn left, Fn half) {
  (t == Turn::kRight ? right : t == Turn::kLeft ? left : half)(image, nullptr);
}

TEST(ImageRotate, ThreeByTwoExampleAtEveryKind) {
  // Rows (a b c) (d e f) with a..f = 1..6.
  const std::vector<std::vector<int>> right = {{4, 1}, {5, 2}, {6, 3}};
  const std::vector<std::vector<int>> left = {{3, 6}, {2, 5}, {1, 4}};
  const std::vector<std::vector<int>> half = {{6, 5, 4}, {3, 2, 1}};
  struct Row {
    Turn turn;
    const std::vector<std::vector<int>>* rows;
  };
  const Row rows[] = {{Turn::kRight, &right}, {Turn::kLeft, &left}, {Turn::kHalf, &half}};
  for (const Row& r : rows) {
    SCOPED_TRACE(Name(r.turn));
    CImage32 p32(3, 2);
    CImage8 p8(3, 2);
    CImageTile8 t8;
    ASSERT_TRUE(t8.Resize(3, 2));
    // Value i + 1 goes to column i % 3 of row i / 3, so i = 4 puts 5 at (1, 1). The 32-bit pixels
    // carry the same number under an opaque alpha.
    for (int i = 0; i < 6; ++i) {
      p32.SetPixel(i % 3, i / 3, 0xFF000000u + static_cast<std::uint32_t>(i + 1));
      p8.SetPixel(i % 3, i / 3, static_cast<std::uint8_t>(i + 1));
      t8.SetPixel(i % 3, i / 3, static_cast<std::uint8_t>(i + 1));
    }
    Turn1(p32, r.turn, RotateRightImage32, RotateLeftImage32, Rotate180Image32);
    Turn1(p8, r.turn, RotateRightImage8, RotateLeftImage8, Rotate180Image8);
    Turn1(t8, r.turn, RotateRightTile8, RotateLeftTile8, Rotate180Tile8);
    const auto& want = *r.rows;
    // Sizes are asserted before pixels are read, since a quarter turn that failed to swap the
    // sides would make the loops compare the wrong cells.
    ASSERT_EQ(p32.GetHeight(), static_cast<int>(want.size()));
    ASSERT_EQ(t8.GetHeight(), static_cast<int>(want.size()));
    for (std::size_t y = 0; y < want.size(); ++y) {
      ASSERT_EQ(p8.GetWidth(), static_cast<int>(want[y].size()));
      for (std::size_t x = 0; x < want[y].size(); ++x) {
        const int xi = static_cast<int>(x), yi = static_cast<int>(y);
        EXPECT_EQ(p32.GetPixel(xi, yi), 0xFF000000u + static_cast<std::uint32_t>(want[y][x]));
        EXPECT_EQ(p8.GetPixel(xi, yi), want[y][x]);
        EXPECT_EQ(t8.GetPixel(xi, yi), want[y][x]);
      }
    }
  }
}

template <class TImage>
void FillRandomPlain(TImage& image, std::mt19937& g) {
  // Writes straight through the pixel storage, so it serves plain images only. The cast cuts each
  // 32-bit draw to the pixel type; an 8-bit image keeps the low byte.
  for (auto& p : image.Pixels()) p = static_cast<std::remove_reference_t<decltype(p)>>(g());
}

TEST(ImageRotate, PlainTurnsOfRandomImagesFollowTheIndexMapping) {
  std::mt19937 g(333257);
  // Unequal odd sides expose a swapped width and height or an index off by one, which a square
  // image could hide.
  CImage32 src32(333, 257);
  CImage8 src8(333, 257);
  FillRandomPlain(src32, g);
  FillRandomPlain(src8, g);
  for (Turn t : {Turn::kRight, Turn::kLeft, Turn::kHalf}) {
    // The rotations work in place, so each turn gets its own copy and the sources stay as
    // reference.
    CImage32 a(src32);
    CImage8 b(src8);
    Turn1(a, t, RotateRightImage32, RotateLeftImage32, Rotate180Image32);
    Turn1(b, t, RotateRightImage8, RotateLeftImage8, Rotate180Image8);
    ExpectTurned<CImage32, std::uint32_t>(a, src32, t);
    ExpectTurned<CImage8, int>(b, src8, t);
  }
  CImage32 a(src32);
  // Four turns swap the sides four times and end at 333 x 257 again. std::equal takes its length
  // from the first range alone, so it relies on that.
  for (int i = 0; i < 4; ++i) RotateRightImage32(a, nullptr);
  EXPECT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), src32.Pixels().begin()))
      << "four right turns give the image back";
  CImage8 b(src8);
  RotateRightImage8(b, nullptr);
  RotateLeftImage8(b, nullptr);
  // Guards the comparison below: with the sides still swapped the pixel counts would agree but the
  // rows would not.
  ASSERT_EQ(b.GetWidth(), 333);
  EXPECT_TRUE(std::equal(b.Pixels().begin(), b.Pixels().end(), src8.Pixels().begin())) << "right then left";
}

// Sparse random content: a few blobs, so that tiles stay absent elsewhere.
template <class TTiled, class Value>
void FillSparse(TTiled& t, std::mt19937& g, Value value) {
  // Blob corners stay below (300, 230) and the offsets below (30, 25), so the farthest pixel is
  // (328, 253), inside the 333 x 257 image that CheckTiledTurns uses.
  for (int blob = 0; blob < 3; ++blob) {
    const int bx = static_cast<int>(g() % 300), by = static_cast<int>(g() % 230);
    for (int i = 0; i < 200; ++i) t.SetPixel(bx + static_cast<int>(g() % 30), by + static_cast<int>(g() % 25), value(g));
  }
}

// The tiles that hold a non-zero pixel of the expected result.
template <class TTiled>
int InkedTiles(const TTiled& t) {
  // Tiles are 128 pixels a side, and the minimum cuts the last ones at the image edge: at width
  // 333 the third column covers x = 256 to 332. The first ink ends both loops, the inner by break
  // and the outer through its condition.
  int n = 0;
  for (int ty = 0; ty < t.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < t.GetTilesAcross(); ++tx) {
      bool inked = false;
      for (int y = ty * 128; y < std::min(t.GetHeight(), ty * 128 + 128) && !inked; ++y) {
        for (int x = tx * 128; x < std::min(t.GetWidth(), tx * 128 + 128); ++x) {
          if (t.GetPixel(x, y)) {
            inked = true;
            break;
          }
        }
      }
      n += inked ? 1 : 0;
    }
  }
  return n;
}

// Runs one pixel depth through all three turns, then through four right turns. value draws one
// pixel from the generator; right, left and half are the rotation functions of that depth.
template <class TTiled, class Value, class Fn>
void CheckTiledTurns(Value value, Fn right, Fn left, Fn half) {
  std::mt19937 g(257333);
  TTiled src;
  ASSERT_TRUE(src.Resize(333, 257));
  FillSparse(src, g, value);
  // An empty source would let every later comparison pass without testing anything.
  ASSERT_GT(src.CountTiles(), 0);
  for (Turn t : {Turn::kRight, Turn::kLeft, Turn::kHalf}) {
    TTiled turned;
    ASSERT_TRUE(turned.Assign(src));
    Turn1(turned, t, right, left, half);
    ExpectTurned<TTiled, std::uint32_t>(turned, src, t);
    // 333 x 257 is no multiple of 128, so turned content falls across tile borders differently
    // than in the source. The count must follow the new ink: a tile created but left clear would
    // make it too high.
    EXPECT_EQ(turned.CountTiles(), InkedTiles(turned)) << Name(t) << ": tiles only where ink landed";
  }
  TTiled back;
  ASSERT_TRUE(back.Assign(src));
  for (int i = 0; i < 4; ++i) right(back, nullptr);
  ASSERT_EQ(back.GetWidth(), 333);
  int wrong = 0;
  for (int y = 0; y < 257; ++y) {
    for (int x = 0; x < 333; ++x) wrong += back.GetPixel(x, y) != src.GetPixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "four right turns give the image back";
  // Equal pixels alone would not reveal clear tiles left behind by the turns in between; the tile
  // count does.
  EXPECT_EQ(back.CountTiles(), src.CountTiles());
}

TEST(ImageRotate, TiledTurnsFollowTheIndexMappingAndStaySparse) {
  {
    SCOPED_TRACE("32-bit");
    // Setting the lowest bit keeps every drawn pixel non-zero, so each write is ink.
    CheckTiledTurns<CImageTile32>([](std::mt19937& g) { return static_cast<std::uint32_t>(g()) | 1u; },
                                  RotateRightTile32, RotateLeftTile32, Rotate180Tile32);
  }
  {
    SCOPED_TRACE("8-bit");
    // The remainder plus one gives 1 to 255, never 0.
    CheckTiledTurns<CImageTile8>([](std::mt19937& g) { return static_cast<std::uint8_t>(g() % 255 + 1); },
                                 RotateRightTile8, RotateLeftTile8, Rotate180Tile8);
  }
  {
    SCOPED_TRACE("1-bit");
    // Here a draw may be false, so a written pixel is not necessarily ink; InkedTiles looks at the
    // pixels rather than at what was written.
    CheckTiledTurns<CImageTile1>([](std::mt19937& g) { return (g() & 1u) != 0; }, RotateRightTile1, RotateLeftTile1,
                                 Rotate180Tile1);
  }
}

TEST(ImageRotate, OnePixelInTheSecondTileTurnsRight) {
  CImageTile1 t;
  ASSERT_TRUE(t.Resize(200, 100));
  // x = 130 lies past the first tile, which ends at 127, so a single tile exists, in the second
  // column.
  t.SetPixel(130, 5, true);
  ASSERT_EQ(t.CountTiles(), 1);
  RotateRightTile1(t, nullptr);
  EXPECT_EQ(t.GetWidth(), 100);
  EXPECT_EQ(t.GetHeight(), 200);
  // The source is 200 x 100, so x becomes 100 - 1 - 5 = 94 and y becomes 130. The pixel moves from
  // the second tile across to the second tile down.
  EXPECT_TRUE(t.GetPixel(94, 130));
  EXPECT_EQ(t.CountTiles(), 1);
}

// Record is passed as a plain function and cannot capture anything, so the clock and the collected
// reports are globals. g_clock must point to a live clock before a rotation gets Record, which
// dereferences it unchecked.
platform::testing::CManualClock* g_clock = nullptr;
std::vector<ProgressInfo> g_reports;
bool Record(ProgressInfo info) {
  g_reports.push_back(info);
  g_clock->Advance(1000);  // the next report is due at once
  return false;            // rotation ignores a cancel
}

TEST(ImageRotate, ProgressPerTileRowEvenWithoutTiles) {
  platform::testing::CManualClock clock(5'000'000);
  g_clock = &clock;
  g_reports.clear();
  CImageTile32 t;
  // 260 rows need tiles from 0, 128 and 256. The width of 300 also needs three, so source and
  // turned image have the same number of tile rows.
  ASSERT_TRUE(t.Resize(300, 260));  // 3 tile rows
  RotateRightTile32(t, &Record);
  EXPECT_EQ(t.CountTiles(), 0) << "no tiles appear";
  EXPECT_EQ(t.GetWidth(), 260);
  ASSERT_EQ(g_reports.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_reports[static_cast<std::size_t>(i)].kind, 1);
    // The first report says 0 and the last 2 of 3: done counts the rows finished before the
    // report, and no closing report of 3 follows.
    EXPECT_EQ(g_reports[static_cast<std::size_t>(i)].done, i);
    EXPECT_EQ(g_reports[static_cast<std::size_t>(i)].total, 3);
  }
  g_reports.clear();
  CImage8 p(5, 4);
  p.SetPixel(4, 3, 9);
  RotateLeftImage8(p, &Record);
  ASSERT_EQ(g_reports.size(), 5u) << "one report per destination row; a cancel does not stop it";
  // The 5 x 4 image becomes 4 x 5. The fifth report comes with four rows done, and 4 / 5 is 80
  // percent.
  EXPECT_DOUBLE_EQ(g_reports[4].percent, 80.0);
  // The left turn reads source x = 4 - y and source y = x, so the ink from (4, 3) lands at (3, 0).
  EXPECT_EQ(p.GetPixel(3, 0), 9) << "the turn completed";
  g_clock = nullptr;
}

TEST(ImageRotate, ClipRectToSizeNormalisesFirst) {
  struct Case {
    const char* fault;
    int x, y, w, h;
    bool ok;
    int ex, ey, ew, eh;
  };
  // The target size is 10 x 10. In the second case x = 8 with width -6 spans 2 to 8 and becomes x
  // = 2, width 6. In the fourth, 30 with -5 becomes 25 with 5, which lies outside: the result is
  // false, yet the normalised values are written back. The smallest int has no positive
  // counterpart, so the last case expects false and untouched values.
  const Case cases[] = {
      {"a plain rectangle is clipped", -5, 2, 20, 3, true, 0, 2, 10, 3},
      {"a negative width is normalised before clipping", 8, 0, -6, 4, true, 2, 0, 6, 4},
      {"a negative height likewise", 0, 9, 3, -4, true, 0, 5, 3, 4},
      {"nothing left keeps the normalised rectangle", 30, 0, -5, 2, false, 25, 0, 5, 2},
      {"INT32_MIN width does not overflow", 0, 0, std::numeric_limits<int>::min(), 1, false, 0, 0,
       std::numeric_limits<int>::min(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    int x = c.x, y = c.y, w = c.w, h = c.h;
    EXPECT_EQ(ClipRectToSize(10, 10, x, y, w, h), c.ok);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
  }
}

TEST(ImageRotate, RotateScaleIdentityCopiesAndBadZoomDrawsNothing) {
  std::mt19937 g(11);
  CImage32 src(16, 12);
  FillRandomPlain(src, g);
  CImage32 dst(16, 12);
  // The last two arguments name the source point that lands on the middle of the destination. With
  // (8, 6), the middle of both 16 x 12 images, angle 0 and zoom 1 map each pixel to itself.
  RotateScaleImage32(dst, src, 0.0, 1.0, false, nullptr, 8, 6);
  EXPECT_TRUE(std::equal(dst.Pixels().begin(), dst.Pixels().end(), src.Pixels().begin()));

  for (double zoom : {0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(zoom);
    CImage32 d(16, 12);
    // The pattern serves as a marker: bilinear drawing would write 0 outside the source, so even a
    // picture lying wholly outside would disturb it.
    d.Fill(0x12345678u);
    RotateScaleImage32(d, src, 0.3, zoom, true, nullptr, 8, 6);
    EXPECT_TRUE(d.IsAll(0x12345678u));
  }
}

TEST(ImageRotate, RotateScaleMapsEachPixelThroughTheCentre) {
  std::mt19937 g(12);
  CImage32 src(4, 4);
  FillRandomPlain(src, g);
  // With alpha forced to 255 no source pixel is 0, so 0 in the result can only mean an unwritten
  // destination pixel.
  for (auto& p : src.Pixels()) p |= 0xFF000000u;
  // Zoom 2: destination d shows source (d - 4) / 2 + 2.5, so columns 0..7
  // show 0, 1, 1, 2, 2, 3, 3 and the last lies outside (left unchanged).
  const int m[8] = {0, 1, 1, 2, 2, 3, 3, -1};
  // Traced: d = 0 gives 0.5, column 0; d = 1 gives 1.0, column 1; d = 7 gives 4.0, one past the
  // last column 3. Rows follow the same table.
  CImage32 dst(8, 8);
  RotateScaleImage32(dst, src, 0.0, 2.0, false, nullptr, 2, 2);
  int wrong = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t want = m[x] < 0 || m[y] < 0 ? 0u : src.GetPixel(m[x], m[y]);
      wrong += dst.GetPixel(x, y) != want ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0) << "zoom 2";
  // A quarter turn: with y downward destination (x, y) shows source
  // (-(y - 5) + 5.5, (x - 5) + 5.5), i.e. pixel (10 - y, x).
  CImage32 big(10, 10);
  FillRandomPlain(big, g);
  CImage32 turned(10, 10);
  RotateScaleImage32(turned, big, std::acos(-1.0) / 2, 1.0, false, nullptr, 5, 5);
  wrong = 0;
  for (int y = 0; y < 10; ++y) {
    // Row y = 0 would need source column 10, which does not exist, so it keeps the initial 0. Row
    // 1 reads column 9 and row 9 reads column 1.
    for (int x = 0; x < 10; ++x) wrong += turned.GetPixel(x, y) != (y == 0 ? 0u : big.GetPixel(10 - y, x)) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "angle pi / 2";
}

TEST(ImageRotate, RotateScaleLeavesOutsidePixelsAndClipsTheRect) {
  CImage32 src(4, 4);
  src.Fill(0xFF00FF00u);
  CImage32 dst(20, 20);
  dst.Fill(0xFF0000FFu);
  // Nearest: only the 4 x 4 around the centre shows the source.
  RotateScaleImageRect32(dst, src, 0.0, 1.0, false, nullptr, 25, -3, -30, 40, 2, 2);
  int green = 0;
  for (const std::uint32_t p : dst.Pixels()) green += p == 0xFF00FF00u ? 1 : 0;
  // Source point (2, 2) sits on destination (10, 10), so the 4 x 4 source covers 8 to 11 in both
  // directions: 16 pixels.
  EXPECT_EQ(green, 16);
  EXPECT_EQ(dst.GetPixel(8, 8), 0xFF00FF00u);
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFF0000FFu) << "nearest leaves pixels outside the source";
  // Bilinear writes 0 outside the source. At zoom 1e-6 neighbouring pixels
  // lie a million source pixels apart: 32-bit positions would wrap back
  // into the source; only the centre pixel may show it.
  RotateScaleImage32(dst, src, 0.0, 1.0e-6, true, nullptr, 2, 2);
  EXPECT_EQ(dst.GetPixel(10, 10), 0xFF00FF00u);
  // The one pixel allowed to show the source is cleared, so a single check covers the other 399.
  dst.SetPixel(10, 10, 0);
  EXPECT_TRUE(dst.IsAll(0u)) << "far positions read as outside";
  // Infinite steps give no defined picture, but run without overflow.
  const TRotateScale far{1.0e300, -1.0e300};
  RotateScaleImage32(dst, src, 0.5, 1.0e-300, true, &far, 2, 2);
  RotateScaleImage32(dst, src, 0.5, 1.0e-300, false, &far, 2, 2);
}

}  // namespace
}  // namespace tesk
