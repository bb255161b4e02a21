// The colour adjustment kernels: their tables over the 0 .. 255 ramp, the
// per-pixel kernels on chosen pixels, and the tile walk's mask paths,
// allocation, tile range and progress.
#include "image/ColorAdjust.h"

#include "image/CImageTile.h"
#include "image/ColorModel.h"
#include "image/internal/BlendFormulas.h"
#include "platform/Clock.h"
#include "tests/image/TileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace tesk {
namespace {
// Named, so that the unity build's other test files do not meet these helpers.
namespace color_adjust {

using testing::TileBytes;
using Table = std::array<std::uint8_t, 256>;

// Only the rectangle is set here. The mask, its offsets and the progress callback keep their
// defaults until a test fills them in.
TFilterArea WholeArea(int w, int h) {
  TFilterArea area;
  area.area = NRECT(0, 0, w, h);
  return area;
}

TLevelParam Levels(int inLow, int inHigh, int outLow, int outHigh, double gamma) {
  TLevelParam p;
  p.inLow = inLow;
  p.inHigh = inHigh;
  p.outLow = outLow;
  p.outHigh = outHigh;
  p.gamma = gamma;
  return p;
}

// Each row builds one table; identity rows check all 256 entries, the
// others the listed (entry, value) pairs.
TEST(ColorAdjust, TablesOverTheRamp) {
  // The offset 0.9 tells truncation from rounding: entry 2 is 1.9 and must become 1, and entry 255
  // is 128.4 and must become 128.
  const auto curve = [](std::uint8_t* t) {
    double c[256];
    for (int i = 0; i < 256; ++i) c[i] = i * 0.5 + 0.9;
    MakeCurveTable(t, c);
  };
  struct TRow {
    const char* catches;
    std::function<void(std::uint8_t*)> make;
    bool identity;
    std::vector<std::pair<int, int>> points;
  };
  // The points come from the formulas by hand. With inLow 100, entry 200 is 100 x 255 / 155 =
  // 164.5, cut to 164. With gamma 2, entry 64 is 255 x sqrt(64 / 255) = 127.7, cut to 127. With
  // three poster levels the outputs are 0, 127.5 and 255, and the input changes level at 85 and at
  // 170.
  const std::vector<TRow> rows = {
      {"levels at their defaults are the identity", [](std::uint8_t* t) { MakeLevelTable(t, TLevelParam{}); }, true, {}},
      {"inLow 100 sends 0 .. 100 to outLow", [](std::uint8_t* t) { MakeLevelTable(t, Levels(100, 255, 0, 255, 1.0)); },
       false, {{0, 0}, {100, 0}, {101, 1}, {200, 164}, {255, 255}}},
      {"gamma 2 brightens the mid-tones (x to the 1/2)",
       [](std::uint8_t* t) { MakeLevelTable(t, Levels(0, 255, 0, 255, 2.0)); }, false,
       {{0, 0}, {64, 127}, {128, 180}, {255, 255}}},
      {"output range: outLow 30 for 0, truncation of 30 + 195 x / 255",
       [](std::uint8_t* t) { MakeLevelTable(t, Levels(0, 255, 30, 225, 1.0)); }, false,
       {{0, 30}, {1, 30}, {2, 31}, {255, 225}}},
      {"equal ends give a step at inLow instead of a division by zero",
       [](std::uint8_t* t) { MakeLevelTable(t, Levels(100, 100, 20, 200, 1.0)); }, false,
       {{0, 20}, {99, 20}, {100, 200}, {255, 200}}},
      {"posterize 2: 127 to 0, 128 to 255", [](std::uint8_t* t) { MakePosterTable(t, 2); }, false,
       {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
      {"posterize 3: steps of 85 and 127.5, truncated", [](std::uint8_t* t) { MakePosterTable(t, 3); }, false,
       {{84, 0}, {85, 127}, {169, 127}, {170, 255}, {255, 255}}},
      {"posterize 256 is the identity (255 capped)", [](std::uint8_t* t) { MakePosterTable(t, 256); }, true, {}},
      {"channel 100 is the identity", [](std::uint8_t* t) { MakeChannelTable(t, 100); }, true, {}},
      {"channel 300 caps 85 and 86 at 255", [](std::uint8_t* t) { MakeChannelTable(t, 300); }, false,
       {{0, 0}, {84, 252}, {85, 255}, {86, 255}, {255, 255}}},
      {"channel 50 truncates", [](std::uint8_t* t) { MakeChannelTable(t, 50); }, false, {{1, 0}, {3, 1}, {255, 127}}},
      {"curve values are truncated, not rounded", curve, false, {{0, 0}, {1, 1}, {2, 1}, {255, 128}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.catches);
    Table t{};
    // A table maker that skips an entry leaves a 7 behind, which the comparisons below notice
    // wherever 7 is not the expected value.
    t.fill(7);
    row.make(t.data());
    if (row.identity) {
      for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i) << i;
    }
    // A row with neither the identity flag nor any points would pass without checking anything.
    ASSERT_TRUE(row.identity || !row.points.empty());
    for (const auto& [i, want] : row.points) EXPECT_EQ(t[i], want) << "entry " << i;
  }
}

// The filter entries run their tables on each channel: a 256 x 1 ramp with
// a different value in each channel goes through every 32-bit and 8-bit
// table filter, and each byte must be its channel's table entry.
TEST(ColorAdjust, FiltersRunTheirTablesPerChannel) {
  // The three ramps differ so that swapped channels show up, and they still reach all 256 table
  // entries: 255 - x runs backwards, and 7 is odd, so x * 7 modulo 256 takes each value once. For
  // x = 40 blue is 280 & 255 = 24.
  constexpr auto kR = [](int x) { return x; };
  constexpr auto kG = [](int x) { return 255 - x; };
  constexpr auto kB = [](int x) { return x * 7 & 0xFF; };
  // Separate parameters per channel make the three tables differ, so a filter that used one table
  // for all channels would fail.
  const TLevelParam lr = Levels(10, 200, 5, 250, 1.5), lg = Levels(0, 128, 0, 255, 1.0), lb = Levels(50, 60, 0, 255, 0.5);
  double cr[256], cg[256], cb[256];
  for (int i = 0; i < 256; ++i) {
    cr[i] = 255 - i;
    cg[i] = i / 2.0;
    cb[i] = 128;
  }
  // A row ties a filter to the table makers called with the same parameters, so the expected bytes
  // come from tables that the test above checks by value. An empty run8 means that the row has no
  // 8-bit run.
  struct TRow {
    const char* what;
    std::function<void(const TFilterArea&, CImageTile32&)> run32;
    std::function<void(const TFilterArea&, CImageTile8&)> run8;  // with the red table
    std::function<void(std::uint8_t*, std::uint8_t*, std::uint8_t*)> tables;
  };
  const std::vector<TRow> rows = {
      {"levels", [&](const TFilterArea& a, CImageTile32& i) { FilterLevel32(a, i, lr, lg, lb); },
       [&](const TFilterArea& a, CImageTile8& i) { FilterLevel8(a, i, lr); },
       [&](std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
         MakeLevelTable(r, lr);
         MakeLevelTable(g, lg);
         MakeLevelTable(b, lb);
       }},
      {"posterize", [](const TFilterArea& a, CImageTile32& i) { FilterPoster32(a, i, 5); },
       [](const TFilterArea& a, CImageTile8& i) { FilterPoster8(a, i, 5); },
       [](std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
         MakePosterTable(r, 5);
         MakePosterTable(g, 5);
         MakePosterTable(b, 5);
       }},
      {"channel", [](const TFilterArea& a, CImageTile32& i) { FilterChannel32(a, i, 40, 150, 300); }, nullptr,
       [](std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
         MakeChannelTable(r, 40);
         MakeChannelTable(g, 150);
         MakeChannelTable(b, 300);
       }},
      {"tone curve", [&](const TFilterArea& a, CImageTile32& i) { FilterToneCurve32(a, i, cr, cg, cb); },
       [&](const TFilterArea& a, CImageTile8& i) { FilterToneCurve8(a, i, cr); },
       [&](std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
         MakeCurveTable(r, cr);
         MakeCurveTable(g, cg);
         MakeCurveTable(b, cb);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    Table r{}, g{}, b{};
    row.tables(r.data(), g.data(), b.data());
    CImageTile32 image;
    CImageTile8 image8;
    ASSERT_TRUE(image.Resize(256, 1) && image8.Resize(256, 1));
    for (int x = 0; x < 256; ++x) {
      // Alpha is neither 0 nor 255, so a filter that overwrote it or ran it through a table would
      // be noticed.
      image.SetPixel(x, 0, 0x5A000000u | kR(x) << 16 | kG(x) << 8 | kB(x));
      image8.SetPixel(x, 0, static_cast<std::uint8_t>(x));
    }
    row.run32(WholeArea(256, 1), image);
    if (row.run8) row.run8(WholeArea(256, 1), image8);
    for (int x = 0; x < 256; ++x) {
      // The tables are indexed by the channel's original value rather than by x. The two agree
      // only where the ramp is x itself, as in red and in the 8-bit image.
      const std::uint32_t want = 0x5A000000u | r[kR(x)] << 16 | g[kG(x)] << 8 | b[kB(x)];
      ASSERT_EQ(image.GetPixel(x, 0), want) << x;
      if (row.run8) {
        ASSERT_EQ(image8.GetPixel(x, 0), r[x]) << x;
      }
    }
  }
}

void Hsv(const TFilterArea& a, CImageTile32& i, double h, double s, double v) { FilterHSV32(a, i, h, s, v); }

// Fields that are not passed in keep the defaults of TColorBalanceParam. In the rows below, mode 1
// adds, mode 2 subtracts and mode 0 blends normally.
TColorBalanceParam Balance(std::int32_t mode, std::int32_t red, std::int32_t cyan = 0, std::int32_t blue = 0) {
  TColorBalanceParam p;
  p.mode = mode;
  p.red = red;
  p.cyan = cyan;
  p.blue = blue;
  return p;
}

// One pixel through one kernel without a mask.
TEST(ColorAdjust, PixelKernels) {
  using TRun = std::function<void(const TFilterArea&, CImageTile32&)>;
  // No hue shift and factors of 1 leave just the trip to HSV and back, which must return pure
  // colours unchanged.
  const TRun neutralHsv = [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 0, 1, 1); };
  // With full pushes, the rows that expect no change can hold only because of the pixel's
  // lightness or its alpha. Lightness L is midway between the largest and smallest channel, so (2,
  // 0, 0) has L = 1 and (255, 253, 255) has L = 254.
  const TRun allPushes = [](const TFilterArea& a, CImageTile32& i) {
    FilterColorBalance32(a, i, TColorBalanceParam{255, 255, 255, 255, 255, 255, 0});
  };
  const TRun monoY = [](const TFilterArea& a, CImageTile32& i) { FilterMonoLuminance32(a, i); };
  const TRun monoAverage = [](const TFilterArea& a, CImageTile32& i) { FilterMonoAverage32(a, i); };
  // The returned lambda captures p by value, because it runs after this call has ended and the
  // parameter is gone.
  const auto balance = [](TColorBalanceParam p) {
    return [p](const TFilterArea& a, CImageTile32& i) { FilterColorBalance32(a, i, p); };
  };
  struct TRow {
    const char* catches;
    std::uint32_t in;
    TRun run;
    std::uint32_t want;
  };
  // The normal balance row works with a = 128 x 255 >> 9 = 63. Pushing grey 128 towards red by (c
  // 192 + c' 64) >> 8 gives (159, 96, 96), and pushing that towards blue gives (119, 72, 135),
  // which is 0x774887. In the held saturation row S 1000 makes p 0, so blue drops to 0.
  const std::vector<TRow> rows = {
      {"HSV neutral: red", 0xFFFF0000u, neutralHsv, 0xFFFF0000u},
      {"HSV neutral: green", 0xFF00FF00u, neutralHsv, 0xFF00FF00u},
      {"HSV neutral: blue", 0xFF0000FFu, neutralHsv, 0xFF0000FFu},
      {"HSV neutral: cyan", 0xFF00FFFFu, neutralHsv, 0xFF00FFFFu},
      {"HSV neutral: magenta (negative hue + 3600)", 0xFFFF00FFu, neutralHsv, 0xFFFF00FFu},
      {"HSV neutral: yellow", 0xFFFFFF00u, neutralHsv, 0xFFFFFF00u},
      {"HSV: a hue of 360 is a hue of 0", 0xFFFF0000u, [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 360, 1, 1); },
       0xFFFF0000u},
      {"HSV: red shifted by 120 is green", 0xFFFF0000u,
       [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 120, 1, 1); }, 0xFF00FF00u},
      {"HSV: a grey keeps no hue, only V scales (128 x 0.5)", 0xFF808080u,
       [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 90, 1.5, 0.5); }, 0xFF404040u},
      {"HSV: value 2 on 200 is held at 255", 0xFFC8C8C8u,
       [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 0, 1, 2); }, 0xFFFFFFFFu},
      {"HSV: saturation 2 is held at 1000 (749 x 2; unheld, G would be 64)", 0xFFFFA040u,
       [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 0, 2, 1); }, 0xFFFF7F00u},
      // (200, 100, 50): H = 50 x 100 / 150 x 6 = 198, + 300 = 498, S = 750 x 0.5 = 375,
      // sector 0, f = 830, p = 125, q = 137, t = 187: (V, t, p); alpha kept.
      {"HSV: a hand-computed pixel", 0x80C86432u, [](const TFilterArea& a, CImageTile32& i) { Hsv(a, i, 30, 0.5, 1); },
       0x80C8BB7Du},
      {"balance: L 0 unchanged", 0xFF000000u, allPushes, 0xFF000000u},
      {"balance: L 1 unchanged", 0xFF020000u, allPushes, 0xFF020000u},
      {"balance: L 254 unchanged", 0xFFFFFDFFu, allPushes, 0xFFFFFDFFu},
      {"balance: L 255 unchanged", 0xFFFFFFFFu, allPushes, 0xFFFFFFFFu},
      {"balance: alpha 0 keeps its colour bytes", 0x00808080u, allPushes, 0x00808080u},
      {"balance add: weight 128 at L 128, a = 128 x 252 >> 9 = 63, s a / 255", 0xFF808080u, balance(Balance(1, 252)),
       0xFFBF8080u},
      {"balance subtract: cyan takes 63 from G and B", 0xFF808080u, balance(Balance(2, 0, 252)), 0xFF804141u},
      {"balance normal: red, then blue on the result", 0xFF808080u, balance(Balance(0, 255, 0, 255)), 0xFF774887u},
      {"mono Y of red", 0xFFFF0000u, monoY, 0xFF4C4C4Cu},
      {"mono average of red", 0xFFFF0000u, monoAverage, 0xFF555555u},
      {"mono Y of white stays white", 0xFFFFFFFFu, monoY, 0xFFFFFFFFu},
      {"mono Y keeps alpha: 200 x 19595 / 65535 = 59", 0x80C80000u, monoY, 0x803B3B3Bu},
      {"mono Y leaves alpha 0 alone", 0x00C80000u, monoY, 0x00C80000u},
      {"mono average leaves alpha 0 alone", 0x00C80000u, monoAverage, 0x00C80000u},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.catches);
    CImageTile32 image;
    ASSERT_TRUE(image.Resize(4, 4));
    // The pixel sits off the diagonal, so a kernel that mixed up x and y would miss it.
    image.SetPixel(1, 2, row.in);
    row.run(WholeArea(4, 4), image);
    EXPECT_EQ(image.GetPixel(1, 2), row.want);
  }
}

// The kernel's inline 32-bit conversion against the public 64-bit one on a
// seeded random tile: the same pixels for shifts across the wrap and factors
// below and above 1.
TEST(ColorAdjust, HsvKernelMatchesTheIntegerConversions) {
  std::mt19937 rng(31337u);
  // The first set is neutral, the second shifts hue almost a full turn so that most hues wrap, and
  // the third raises saturation past its limit for vivid pixels while darkening the value.
  for (const auto& [hue, sat, val] : {std::tuple{0.0, 1.0, 1.0}, {359.9, 0.01, 2.0}, {185.5, 1.7, 0.35}}) {
    SCOPED_TRACE(::testing::Message() << hue << " " << sat << " " << val);
    CImageTile32 image;
    ASSERT_TRUE(image.Resize(128, 128));
    std::vector<std::uint32_t> in(128 * 128);
    for (std::size_t i = 0; i < in.size(); ++i) {
      in[i] = static_cast<std::uint32_t>(rng());
      image.SetPixel(static_cast<int>(i % 128), static_cast<int>(i / 128), in[i]);
    }
    FilterHSV32(WholeArea(128, 128), image, hue, sat, val);
    // The factors become integers before any pixel is touched: tenths of a degree for hue and
    // thousandths for the others. 185.5 becomes 1855 and 1.7 becomes 1700.
    const int dh = static_cast<int>(hue * 10), fs = static_cast<int>(sat * 1000), fv = static_cast<int>(val * 1000);
    for (std::size_t i = 0; i < in.size(); ++i) {
      std::int32_t h = 0, s = 0, v = 0;
      RgbToHsvInt(in[i], h, s, v);
      // A hue of -1 marks a grey, and shifting it would turn it into a real hue. Other hues wrap
      // at 3600: 3000 + 1855 = 4855 becomes 1255.
      if (h != -1) h = (h + dh) % 3600;
      // HsvToRgbInt is given no alpha of its own, so want starts as the input pixel to carry it
      // along.
      std::uint32_t want = in[i];
      // Both products are capped before the way back, S at 1000 and V at 255. An S of 749 with
      // factor 1700 would be 1273 and is held at 1000.
      HsvToRgbInt(h, std::min(1000, s * fs / 1000), std::min(255, v * fv / 1000), want);
      ASSERT_EQ(image.GetPixel(static_cast<int>(i % 128), static_cast<int>(i / 128)), want) << std::hex << in[i];
    }
  }
}

TEST(ColorAdjust, HomogenizeSetsInkAndKeepsEmpty) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(4, 1));
  // The 1 is there because even the faintest ink has to become the full 77, while 0 means no ink
  // and stays.
  const std::uint8_t in[] = {0, 1, 128, 255};
  for (int x = 0; x < 4; ++x) image.SetPixel(x, 0, in[x]);
  HomogenizeInk8(WholeArea(4, 1), image, 77);
  const std::uint8_t want[] = {0, 77, 77, 77};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixel(x, 0), want[x]) << x;
}

// --- The tile walk ---

constexpr int kW = 300, kH = 260;  // 3 x 3 tiles
// Neither offset is a multiple of the tile size, so the mask pixels for one image tile are spread
// over several mask tiles. The signs differ to cover both directions.
constexpr int kOffX = 37, kOffY = -5;

// Random pixels in every tile but (1, 0) and (2, 2), which stay absent.
template <class TTiled>
void RandomImage(std::mt19937& rng, TTiled& image) {
  ASSERT_TRUE(image.Resize(kW, kH));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int tx = x / 128, ty = y / 128;
      if ((tx == 1 && ty == 0) || (tx == 2 && ty == 2)) continue;
      // The cast keeps the low byte for 8-bit images and the whole value for 32-bit ones, where
      // alpha is therefore random too.
      image.SetPixel(x, y, static_cast<typename TTiled::Pixel>(rng()));
    }
  }
}

// A mask for layer pixel (x, y) at mask (x + dx, y + dy): random values,
// more 0 and 255 than others; none in rows 0 .. 4, which offset -5 cannot
// reach, nor in tile (1, 1), so the aligned path meets an absent mask tile.
void RandomMask(std::mt19937 rng, int dx, int dy, CImageTile8& mask) {
  // The generator is taken by value and the skips depend on layer coordinates alone, so two calls
  // with the same seed draw the same values and only put them in different places. The width grows
  // by dx so that layer column 299 still fits, at 336 for an offset of 37.
  ASSERT_TRUE(mask.Resize(kW + dx, kH));
  for (int y = 5; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (x / 128 == 1 && y / 128 == 1) continue;
      const std::uint32_t r = rng();
      // A quarter of the pixels get 0 and a quarter get 255, the two ends that leave the old pixel
      // or take the new one whole. The others use bits 8 .. 15, apart from the two bits that made
      // the choice.
      const std::uint8_t m = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : static_cast<std::uint8_t>(r >> 8);
      mask.SetPixel(x + dx, y + dy, m);
    }
  }
}

template <class TTiled>
void ExpectSameTiles(const TTiled& a, const TTiled& b) {
  for (int ty = 0; ty < a.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < a.GetTilesAcross(); ++tx) {
      // TileBytes gives an empty range for an absent tile, and the four-iterator std::equal
      // compares lengths as well. An absent tile therefore does not match a present tile full of
      // zeros.
      const auto x = TileBytes(a, tx, ty), y = TileBytes(b, tx, ty);
      ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << "tile " << tx << "," << ty;
    }
  }
}

template <class TTiled>
void Copy(const TTiled& from, TTiled& to) {
  // ASSERT_TRUE returns from the function it stands in, so it needs a void function, and a failure
  // here ends the copy but not the caller.
  ASSERT_TRUE(to.Assign(from));
}

// Every kernel with a mask: the same result through the aligned path and
// the offset path with the mask shifted to match, and each pixel the old one
// mixed with the full-strength result by its mask value (normal blend, the
// greyscale kernels' lerp, the 8-bit lerp). 32-bit kernels allocate nothing.
template <class TTiled>
void CheckMaskPaths(const char* what, const std::function<void(const TFilterArea&, TTiled&)>& run,
                    const std::function<typename TTiled::Pixel(typename TTiled::Pixel, typename TTiled::Pixel, unsigned)>&
                        mix) {
  SCOPED_TRACE(what);
  std::mt19937 rng(20240517u);
  TTiled original, full, aligned, shifted;
  RandomImage(rng, original);
  Copy(original, full);
  Copy(original, aligned);
  Copy(original, shifted);
  CImageTile8 mask, mask2;
  // Both masks come from the same seed, so the value for layer pixel (x, y) stands at (x, y) in
  // mask and at (x + 37, y - 5) in mask2.
  RandomMask(std::mt19937(99u), 0, 0, mask);
  RandomMask(std::mt19937(99u), kOffX, kOffY, mask2);
  // This run has no mask and supplies the full-strength colour that the mixing below starts from.
  run(WholeArea(kW, kH), full);
  TFilterArea area = WholeArea(kW, kH);
  area.mask = &mask;
  run(area, aligned);
  area.mask = &mask2;
  area.offsetX = kOffX;
  area.offsetY = kOffY;
  run(area, shifted);
  // Once the two paths are known to agree, only the aligned result needs the check pixel by pixel.
  ExpectSameTiles(aligned, shifted);
  int mixed = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const unsigned m = mask.GetPixel(x, y);
      const auto old = original.GetPixel(x, y), changed = full.GetPixel(x, y);
      // A mask of 0 must leave the old pixel exactly as it was, so the mixing formula is not
      // consulted for it.
      const auto want = m == 0 ? old : mix(old, changed, m);
      ASSERT_EQ(aligned.GetPixel(x, y), want) << x << "," << y << " mask " << m;
      // This counts pixels that ended strictly between untouched and fully changed. Without any,
      // the loop would also pass for a kernel that ignores partial mask values.
      mixed += m > 0 && m < 255 && want != old && want != changed;
    }
  }
  EXPECT_GT(mixed, 0) << "the kernel changed no pixel part-way";
  // The tile count is checked at 32 bits only, because the 8-bit filters may create tiles, as
  // levels with a raised outLow do, or free them.
  if constexpr (TTiled::kIs32) {
    EXPECT_EQ(full.CountTiles(), original.CountTiles());
    EXPECT_EQ(shifted.CountTiles(), original.CountTiles());
  }
}

TEST(ColorAdjust, MaskPathsAgreeAndMixByTheMask) {
  using P32 = std::function<void(const TFilterArea&, CImageTile32&)>;
  const auto normal = [](std::uint32_t d, std::uint32_t s, unsigned m) { return internal::NormalPx(d, s, m); };
  // The greyscale kernels mix by a plain weighted mean over 255 instead of the normal blend. For
  // 80 and 240 at m = 128 that is (80 x 127 + 240 x 128) / 255 = 160.
  const auto lerp = [](std::uint32_t d, std::uint32_t s, unsigned m) {
    return internal::MapColor(d, s, [m](unsigned dc, unsigned sc) { return (dc * (255 - m) + sc * m) / 255; });
  };
  const std::vector<std::pair<const char*, P32>> normalRows = {
      {"levels", [](const TFilterArea& a, CImageTile32& i) {
         FilterLevel32(a, i, Levels(20, 230, 10, 240, 1.7), TLevelParam{}, Levels(0, 100, 0, 255, 1.0));
       }},
      {"posterize", [](const TFilterArea& a, CImageTile32& i) { FilterPoster32(a, i, 4); }},
      {"channel", [](const TFilterArea& a, CImageTile32& i) { FilterChannel32(a, i, 300, 50, 120); }},
      {"HSV", [](const TFilterArea& a, CImageTile32& i) { FilterHSV32(a, i, 200, 1.4, 1.8); }},
      {"balance", [](const TFilterArea& a, CImageTile32& i) {
         FilterColorBalance32(a, i, TColorBalanceParam{200, 0, 90, 0, 0, 255, 1});
       }},
  };
  for (const auto& [what, run] : normalRows) CheckMaskPaths<CImageTile32>(what, run, normal);
  CheckMaskPaths<CImageTile32>("mono Y", [](const TFilterArea& a, CImageTile32& i) { FilterMonoLuminance32(a, i); }, lerp);
  CheckMaskPaths<CImageTile32>("mono average", [](const TFilterArea& a, CImageTile32& i) { FilterMonoAverage32(a, i); },
                               lerp);
  const auto lerp8 = [](std::uint8_t d, std::uint8_t s, unsigned m) {
    return static_cast<std::uint8_t>(m == 255 ? s : (s * m + d * (255 - m)) / 255);
  };
  // outLow 40 turns empty pixels into 40, so this run also covers the tiles that RandomImage left
  // absent.
  CheckMaskPaths<CImageTile8>("levels 8", [](const TFilterArea& a, CImageTile8& i) {
    FilterLevel8(a, i, Levels(30, 200, 40, 250, 0.6));
  }, lerp8);
  CheckMaskPaths<CImageTile8>("homogenise", [](const TFilterArea& a, CImageTile8& i) { HomogenizeInk8(a, i, 9); }, lerp8);
}

// Mask 128: (c 127 + c' 129) >> 8 at 32 bits, (c' 128 + c 127) / 255 at 8,
// on the aligned and the offset paths.
TEST(ColorAdjust, HalfMaskMixesHalfWay) {
  for (const bool offset : {false, true}) {
    SCOPED_TRACE(offset ? "offset mask" : "aligned mask");
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(200, 200));
    TFilterArea area = WholeArea(64, 64);
    area.mask = &mask;
    // With offset 70 the image's columns 0 .. 63 read mask columns 70 .. 133, which cross the tile
    // border at 128. The marked pixel (5, 6) reads mask (75, 9).
    area.offsetX = offset ? 70 : 0;
    area.offsetY = offset ? 3 : 0;
    mask.SetPixel(5 + area.offsetX, 6 + area.offsetY, 128);
    CImageTile32 image;
    CImageTile8 image8;
    ASSERT_TRUE(image.Resize(64, 64) && image8.Resize(64, 64));
    image.SetPixel(5, 6, 0xFF502814u);  // (80, 40, 20) tripled: (240, 120, 60)
    image.SetPixel(6, 6, 0xFF502814u);  // mask 0
    FilterChannel32(area, image, 300, 300, 300);
    EXPECT_EQ(image.GetPixel(5, 6), 0xFFA05028u) << "(80 127 + 240 129) >> 8 = 160, 80, 40";
    EXPECT_EQ(image.GetPixel(6, 6), 0xFF502814u);
    image8.SetPixel(5, 6, 100);
    HomogenizeInk8(area, image8, 200);
    // 25600 + 12700 = 38300, and divided by 255 this gives 150. The 8-bit mix divides by 255,
    // where the 32-bit one above shifts by 8.
    EXPECT_EQ(image8.GetPixel(5, 6), (200 * 128 + 100 * 127) / 255);
  }
}

// 8-bit levels with outLow 30 make and fill the absent tiles of the range
// (the rectangle's tiles and two more each way), not those past it.
TEST(ColorAdjust, EightBitLevelsFillTheRangesEmptyTiles) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(512, 512));  // 4 x 4 tiles
  image.SetPixel(10, 10, 255);
  // An outLow of 30 maps empty pixels to 30, so absent tiles cannot simply be skipped. The
  // rectangle covers one tile, and two more each way make 3 x 3 = 9.
  FilterLevel8(WholeArea(100, 100), image, Levels(0, 255, 30, 255, 1.0));
  EXPECT_EQ(image.CountTiles(), 9);
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      SCOPED_TRACE(::testing::Message() << "tile " << tx << "," << ty);
      const auto bytes = TileBytes(image, tx, ty);
      if (tx > 2 || ty > 2) {
        EXPECT_TRUE(bytes.empty());
        continue;
      }
      ASSERT_EQ(bytes.size(), 128u * 128u);
      const int thirties = static_cast<int>(std::count(bytes.begin(), bytes.end(), 30));
      // Tile (0, 0) has one pixel fewer at 30, because the ink at (10, 10) was 255 and stays 255.
      EXPECT_EQ(thirties, 128 * 128 - (tx == 0 && ty == 0 ? 1 : 0));
    }
  }
  EXPECT_EQ(image.GetPixel(10, 10), 255);
}

// Posterize turns faint ink into 0 and the tile is freed; absent tiles stay
// absent; a tile that keeps ink stays.
TEST(ColorAdjust, PosterizeFreesTilesThatEndEmpty) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(384, 128));
  // The values run from 1 to 100, so the row holds real ink, yet with two poster levels all of it
  // falls to 0.
  for (int x = 0; x < 128; ++x) image.SetPixel(x, 5, static_cast<std::uint8_t>(1 + x % 100));  // tile 0: below 128
  image.SetPixel(300, 7, 200);                                                                    // tile 2
  ASSERT_EQ(image.CountTiles(), 2);
  FilterPoster8(WholeArea(384, 128), image, 2);
  EXPECT_EQ(image.GetTile(0, 0), nullptr);
  // This tile was absent from the start. Posterizing maps 0 to 0, so there is no reason to create
  // it.
  EXPECT_EQ(image.GetTile(1, 0), nullptr);
  EXPECT_EQ(image.GetPixel(300, 7), 255);
  EXPECT_EQ(image.CountTiles(), 1);
}

// The clock and the progress callback are plain functions that cannot capture anything, so they
// keep their state in these globals. The reports are cleared before each row's filter runs.
std::uint32_t g_fakeNow = 0;
std::uint32_t FakeClock() { return g_fakeNow += 1000; }  // every report passes the throttle
std::vector<double> g_reports;
bool RecordReport(ProgressInfo info) {
  g_reports.push_back(info.percent);
  return false;  // the kernels do not stop on it
}

// Progress before each processed tile: the positions counted before it over
// the range's (tiles of the rectangle + 2 each way); 32 bits only present
// tiles, 8 bits every position of the grid; the rectangle's origin tile
// starts the range.
TEST(ColorAdjust, ProgressPerProcessedTile) {
  const platform::TTickSource old = platform::SetTickSource(FakeClock);
  struct TRow {
    const char* what;
    bool eight;
    NRECT rect;
    std::vector<double> want;
  };
  // 384 x 256: 3 x 2 tiles; present: (0, 0), (2, 0), (1, 1).
  const std::vector<TRow> rows = {
      {"32 bits, whole image: 5 x 4 positions", false, NRECT(0, 0, 384, 256), {0.0, 10.0, 30.0}},
      {"32 bits from tile column 1: 3 x 3 positions", false, NRECT(130, 0, 10, 10), {100.0 / 9, 300.0 / 9}},
      {"8 bits, whole image", true, NRECT(0, 0, 384, 256), {0.0, 5.0, 10.0, 25.0, 30.0, 35.0}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile32 image;
    CImageTile8 image8;
    ASSERT_TRUE(image.Resize(384, 256) && image8.Resize(384, 256));
    // Setting a pixel creates its tile, so these three points make tiles (0, 0), (2, 0) and (1, 1)
    // in both images.
    for (const auto& [x, y] : {std::pair{0, 0}, {300, 0}, {200, 200}}) {
      image.SetPixel(x, y, 0xFF102030u);
      image8.SetPixel(x, y, 9);
    }
    TFilterArea area;
    area.area = row.rect;
    area.progress = RecordReport;
    g_reports.clear();
    if (row.eight) {
      FilterPoster8(area, image8, 4);
    } else {
      FilterMonoLuminance32(area, image);
    }
    // A wrong count stops the test here, before the loop below could index past the end of
    // g_reports.
    ASSERT_EQ(g_reports.size(), row.want.size());
    for (std::size_t i = 0; i < row.want.size(); ++i) EXPECT_DOUBLE_EQ(g_reports[i], row.want[i]) << i;
  }
  platform::SetTickSource(old);
}

}  // namespace color_adjust
}  // namespace
}  // namespace tesk
