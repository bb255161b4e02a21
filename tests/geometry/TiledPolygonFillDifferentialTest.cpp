// The tiled polygon fills held byte for byte to the reference (the band
// scanner they had before the scanline walk) over seeded outlines at every
// depth, on images with present, absent and empty tiles: the result,
// `touched`, every pixel and which tiles exist must all agree.
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TiledPolygonFill.h"
#include "image/CImageTile.h"
#include "tests/geometry/PolyFixtures.h"
#include "tests/geometry/TiledFillReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tesk::testing_geometry {
namespace {

namespace ref = tiled_reference;

// The entry points: the brush's non-zero outline and even-odd outline pair,
// and the shape commands' mask fills (8 bits only), which round runs from
// trunc(x0).
enum class EEntry { kOutline, kOutlines, kMaskEvenOdd, kMaskNonZero, kMaskPair };

// One fill to compare. AllTiledOptions initialises it by position, so the member order matters.
struct TTiledOptions {
  bool antialias, subScanlines, skipOddRows;
  std::uint8_t opacity;
  int value;  // index into the depth's values
  EEntry entry;
};

// Yields 8 flag combinations x 3 values x the entries: 48 options for the brush and 72 for the
// masks. The entry varies fastest, and CompareOverShapes thins the list by index, so the order
// decides what the big images run.
std::vector<TTiledOptions> AllTiledOptions(bool mask) {
  std::vector<TTiledOptions> options;
  const std::vector<EEntry> entries = mask ? std::vector{EEntry::kMaskEvenOdd, EEntry::kMaskNonZero, EEntry::kMaskPair}
                                           : std::vector{EEntry::kOutline, EEntry::kOutlines};
  // Each value meets each opacity over the flag combinations.
  constexpr std::array<std::uint8_t, 3> kOpacities = {255, 140, 0};
  for (int bits = 0; bits < 8; ++bits) {
    for (int value = 0; value < 3; ++value) {
      // The opacity index shifts by one with each flag combination, which pairs all values and
      // opacities without a fourth loop. Value 1 takes kOpacities[1] = 140 at bits 0,
      // kOpacities[2] = 0 at bits 1 and kOpacities[0] = 255 at bits 2.
      const std::uint8_t opacity = kOpacities[static_cast<std::size_t>((value + bits) % 3)];
      for (EEntry entry : entries) {
        // Bit 0 is antialias, bit 1 subScanlines and bit 2 skipOddRows, so bits = 5 gives
        // antialias and skipOddRows without sub-scanlines.
        options.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, opacity, value, entry});
      }
    }
  }
  return options;
}

// Per depth: the values painted (one 0, which makes no tile, and for bits a
// non-zero value whose bit 0 is clear) and a random background pixel.
template <class TTile> struct TDepth;
template <> struct TDepth<CImageTile32> {
  static constexpr std::array<std::uint32_t, 3> kValues = {0xFF336699u, 0x80336699u, 0u};
  static std::uint32_t Random(std::mt19937& rng) {
    // The alpha comes from a short list while the colour bits are random, so some fully
    // transparent pixels have non-zero colour bytes. A fill that recolours one of them without
    // coverage then shows up.
    constexpr std::array<std::uint32_t, 4> kAlphas = {0x00000000u, 0xFF000000u, 0x80000000u, 0x10000000u};
    return kAlphas[rng() % 4] | (rng() & 0x00FFFFFFu);
  }
};
template <> struct TDepth<CImageTile8> {
  static constexpr std::array<std::uint8_t, 3> kValues = {255, 77, 0};
  static std::uint8_t Random(std::mt19937& rng) { return static_cast<std::uint8_t>(rng()); }
};
template <> struct TDepth<CImageTile1> {
  static constexpr std::array<std::uint8_t, 3> kValues = {1, 2, 0};
  static bool Random(std::mt19937& rng) { return (rng() & 1u) != 0; }
};

// Each tile absent, present and empty, or present with random pixels.
template <class TTile>
void RandomTiles(TTile& image, int w, int h, std::mt19937& rng) {
  ASSERT_TRUE(image.Resize(w, h));
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const unsigned kind = rng() % 3;
      if (kind == 0) continue;
      ASSERT_NE(image.GetOrCreateTile(tx, ty), nullptr);
      if (kind == 1) continue;
      // Tiles are 128 x 128 pixels, and those at the right and bottom are cut to the image: at a
      // width of 300 the third column runs over x = 256 .. 299.
      for (int y = ty * 128; y < std::min(h, ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(w, tx * 128 + 128); ++x) image.SetPixel(x, y, TDepth<TTile>::Random(rng));
      }
    }
  }
}

// The bytes of one tile: its pixels, or its bits.
template <class TImage>
auto TileBytes(const TImage& tile) {
  // The requires test picks the accessor at compile time and the other branch is discarded, so a
  // tile type needs only one of the two.
  if constexpr (requires { tile.Bits(); }) return std::as_bytes(tile.Bits());
  else return std::as_bytes(tile.Pixels());
}

// The same tiles present, each with the same bytes.
template <class TTile>
::testing::AssertionResult SameImages(const TTile& a, const TTile& b) {
  // Walks the grid of a alone, so both images must have the same size.
  for (int ty = 0; ty < a.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < a.GetTilesAcross(); ++tx) {
      const auto* ta = a.GetTile(tx, ty);
      const auto* tb = b.GetTile(tx, ty);
      // A tile present in one image only counts as a difference even if its pixels are all 0,
      // because the fills must also agree on which tiles they create.
      if ((ta == nullptr) != (tb == nullptr)) {
        return ::testing::AssertionFailure() << "tile (" << tx << ", " << ty << ") present in one only";
      }
      if (ta && std::memcmp(TileBytes(*ta).data(), TileBytes(*tb).data(), TileBytes(*ta).size()) != 0) {
        return ::testing::AssertionFailure() << "tile (" << tx << ", " << ty << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Copies only the flags. Each side of a comparison needs its own info, as the fills report into
// touched and a shared one would mix the two results.
TShapeFillInfo TiledInfo(const TTiledOptions& o) {
  TShapeFillInfo info;
  info.antialias = o.antialias;
  info.subScanlines = o.subScanlines;
  info.skipOddRows = o.skipOddRows;
  return info;
}

// Any entry but kOutline is taken as the outline pair, so only the two brush entries may reach
// this overload; the mask entries exist for 8 bits alone.
template <class TValue>
bool FillOurs(CImageTile32& t, const CShape& one, const CShape2& pair, TValue v, const TTiledOptions& o,
              TShapeFillInfo& info) {
  return o.entry == EEntry::kOutline ? FillOutline32(t, one, v, o.opacity, info)
                                     : FillOutlines32(t, pair, v, o.opacity, info);
}
template <class TValue>
bool FillOurs(CImageTile8& t, const CShape& one, const CShape2& pair, TValue v, const TTiledOptions& o,
              TShapeFillInfo& info) {
  switch (o.entry) {
    case EEntry::kOutline: return FillOutline8(t, one, v, o.opacity, info);
    case EEntry::kOutlines: return FillOutlines8(t, pair, v, o.opacity, info);
    case EEntry::kMaskEvenOdd: return FillPolygonEvenOdd(&t, one, v, o.opacity, &info);
    case EEntry::kMaskNonZero: return FillPolygonNonZero(&t, one, v, o.opacity, &info);
    case EEntry::kMaskPair: return FillShape2EvenOdd(&t, pair, v, o.opacity, &info);
  }
  return false;
}
template <class TValue>
bool FillOurs(CImageTile1& t, const CShape& one, const CShape2& pair, TValue v, const TTiledOptions& o,
              TShapeFillInfo& info) {
  return o.entry == EEntry::kOutline ? FillOutline1(t, one, v, o.opacity, info)
                                     : FillOutlines1(t, pair, v, o.opacity, info);
}

template <class TTile, class TValue>
bool FillReference(TTile& t, const CShape& one, const CShape2& pair, TValue v, const TTiledOptions& o,
                   TShapeFillInfo& info) {
  const bool mask = o.entry == EEntry::kMaskEvenOdd || o.entry == EEntry::kMaskNonZero || o.entry == EEntry::kMaskPair;
  // The rounding matters only for runs without anti-aliasing. For a span 2.6 .. 5.2, kNearest
  // gives trunc(3.1) .. trunc(5.7) - 1 = 3 .. 4, and kTruncate gives 2 .. 4.
  const TRunRounding rounding = mask ? TRunRounding::kTruncate : TRunRounding::kNearest;
  switch (o.entry) {
    case EEntry::kOutline:
    case EEntry::kMaskNonZero: return ref::FillOne<true>(t, one, v, o.opacity, info, rounding);
    case EEntry::kMaskEvenOdd: return ref::FillOne<false>(t, one, v, o.opacity, info, rounding);
    case EEntry::kOutlines:
    case EEntry::kMaskPair: return ref::FillMany(t, pair, v, o.opacity, info, rounding);
  }
  return false;
}

// Identifies a failing case by shape, seed and size. The flags print as 0 or 1, and the value as
// its index, not the painted number.
std::string Describe(int shape, int seed, int w, int h, const TTiledOptions& o) {
  return "shape " + std::to_string(shape) + " seed " + std::to_string(seed) + " size " + std::to_string(w) + "x" +
         std::to_string(h) + " aa " + std::to_string(o.antialias) + " sub " + std::to_string(o.subScanlines) +
         " skipOdd " + std::to_string(o.skipOddRows) + " opacity " + std::to_string(o.opacity) + " value " +
         std::to_string(o.value) + " entry " + std::to_string(static_cast<int>(o.entry));
}

// The seeded outlines, and a 300-spike star whose middle rows cross more
// edges than the reference keeps on its stack.
std::vector<CVector2<double>> TiledOutline(int shape, int w, int h, std::mt19937& rng) {
  // Indices below the size of kDiffShapes give a seeded outline; the next one is the star, which
  // takes nothing from rng. Two calls for the star therefore give the same points, and its pair
  // holds one outline twice.
  if (shape < static_cast<int>(kDiffShapes.size())) return DiffOutline(kDiffShapes[static_cast<std::size_t>(shape)], w, h, rng);
  CShape star;
  star.MakeRegularPolygon(w * 0.5 + 0.3, h * 0.5 - 0.2, 0.6 * std::max(w, h), 0.2, 300);
  return star.points;
}
constexpr int kTiledShapes = static_cast<int>(kDiffShapes.size()) + 1;

template <class TTile>
void CompareOverShapes(bool mask) {
  using TValues = decltype(TDepth<TTile>::kValues);
  const TValues& values = TDepth<TTile>::kValues;
  const std::vector<TTiledOptions> options = AllTiledOptions(mask);
  // 300 x 140 and 130 x 260: rows across tile columns and rows below the first tile row.
  constexpr std::array<std::array<int, 2>, 5> kSizes = {{{1, 1}, {7, 5}, {61, 47}, {300, 140}, {130, 260}}};
  int compared = 0;
  for (int shape = 0; shape < kTiledShapes; ++shape) {
    for (int seed = 0; seed < 2; ++seed) {
      for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        // The width alone tells the sizes apart, as no two entries of kSizes share one. The same
        // generator feeds the outlines and then the tiles, so a draw added or moved here changes
        // what follows it.
        std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + shape * 131 + w));
        CShape one;
        one.points = TiledOutline(shape, w, h, rng);
        CShape2 pair;
        pair.outlines.push_back(one.points);
        pair.outlines.push_back(TiledOutline(shape, w, h, rng));
        TTile background;
        RandomTiles(background, w, h, rng);
        // For the big images the residue kept turns with seed + shape. In the mask list the three
        // entries vary fastest, so k % 3 is the entry there: with shape 0 they run kMaskEvenOdd
        // for seed 0 and kMaskNonZero for seed 1.
        for (std::size_t k = 0; k < options.size(); ++k) {
          const TTiledOptions& o = options[k];
          // The big images take every third option: the others run on the small ones.
          if (w > 100 && k % 3 != static_cast<std::size_t>(seed + shape) % 3) continue;
          SCOPED_TRACE(Describe(shape, seed, w, h, o));
          std::array<TTile, 2> img;
          ASSERT_TRUE(img[0].Assign(background));
          ASSERT_TRUE(img[1].Assign(background));
          std::array<TShapeFillInfo, 2> info = {TiledInfo(o), TiledInfo(o)};
          const auto v = values[static_cast<std::size_t>(o.value)];
          const bool ours = FillOurs(img[0], one, pair, v, o, info[0]);
          const bool theirs = FillReference(img[1], one, pair, v, o, info[1]);
          ASSERT_EQ(ours, theirs);
          ASSERT_EQ(info[0].touched, info[1].touched);
          ASSERT_TRUE(SameImages(img[0], img[1]));
          ++compared;
        }
      }
    }
  }
  // Guards against a loop that skips too much. For each shape the small sizes give 3 x 2 seeds x
  // 48 = 288 brush comparisons and the big ones 2 x 2 x 16 = 64, well over the 48 asked for.
  EXPECT_GT(compared, kTiledShapes * static_cast<int>(options.size()));
}

TEST(TiledPolygonFillDifferentialTest, ColourFillsMatchTheReference) { CompareOverShapes<CImageTile32>(false); }
TEST(TiledPolygonFillDifferentialTest, InkFillsMatchTheReference) { CompareOverShapes<CImageTile8>(false); }
TEST(TiledPolygonFillDifferentialTest, BitFillsMatchTheReference) { CompareOverShapes<CImageTile1>(false); }
// Passing true selects the mask entries, which only the 8-bit FillOurs can dispatch.
TEST(TiledPolygonFillDifferentialTest, MaskFillsMatchTheReference) { CompareOverShapes<CImageTile8>(true); }

// The row scanners over a prepared edge list, from rows above, inside and
// below the image (rows outside are scanned for `touched` but not written).
TEST(TiledPolygonFillDifferentialTest, RowRangesMatchTheReference) {
  const std::vector<TTiledOptions> options = AllTiledOptions(false);
  int compared = 0;
  for (int seed = 0; seed < 12; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(4409 + seed));
    const int w = 3 + static_cast<int>(rng() % 180), h = 3 + static_cast<int>(rng() % 150);
    const auto points = TiledOutline(seed % kTiledShapes, w, h, rng);
    CPolySides edges;
    // Edges wholly above or below the image go in too, because rows outside it are scanned here;
    // AddEdges in the reference leaves them out. Prepare follows the last edge and precedes the
    // scans.
    for (std::size_t i = 0; i < points.size(); ++i) edges.AddEdge(&points[i], &points[(i + 1) % points.size()]);
    edges.Prepare();
    CImageTile8 background;
    RandomTiles(background, w, h, rng);
    for (const TTiledOptions& o : options) {
      // first falls in -20 .. h + 19 and last in first - 4 .. first + h + 15. With h = 50 a range
      // may start at row -20 or at 69, and last may lie before first; the scanners must agree
      // there too.
      const int first = static_cast<int>(rng() % static_cast<unsigned>(h + 40)) - 20;
      const int last = first + static_cast<int>(rng() % static_cast<unsigned>(h + 20)) - 4;
      const bool nonZero = o.entry == EEntry::kOutline;
      SCOPED_TRACE(Describe(seed, seed, w, h, o) + " rows " + std::to_string(first) + " .. " + std::to_string(last));
      std::array<CImageTile8, 2> img;
      ASSERT_TRUE(img[0].Assign(background));
      ASSERT_TRUE(img[1].Assign(background));
      std::array<TShapeFillInfo, 2> info = {TiledInfo(o), TiledInfo(o)};
      const std::uint8_t v = TDepth<CImageTile8>::kValues[static_cast<std::size_t>(o.value)];
      const bool ours = nonZero ? ScanFillNonZero8(img[0], edges, v, o.opacity, info[0], first, last)
                                : ScanFillEvenOdd(&img[0], edges, v, o.opacity, &info[0], first, last);
      // Here the rounding goes with the rule: non-zero is held to kNearest and even-odd to
      // kTruncate. In FillReference the brush's even-odd pair uses kNearest instead.
      const bool theirs =
          nonZero ? ref::Scan<true>(img[1], edges, v, o.opacity, info[1], first, last, TRunRounding::kNearest)
                  : ref::Scan<false>(img[1], edges, v, o.opacity, info[1], first, last, TRunRounding::kTruncate);
      ASSERT_EQ(ours, theirs);
      ASSERT_EQ(info[0].touched, info[1].touched);
      ASSERT_TRUE(SameImages(img[0], img[1]));
      ++compared;
    }
  }
  // No option is thinned out in this test, so the count is exact: 12 x 48 = 576.
  EXPECT_EQ(compared, 12 * static_cast<int>(options.size()));
}

}  // namespace
}  // namespace tesk::testing_geometry
