// The exact-value fills: each reference against an independent 4-connected
// search on seeded images (with and without a clip), the no-tolerance rules
// (254 in 255, alpha only), the refusals, the progress calls and their stop.
#include "fill/ExactFill.h"

#include "engine/CMangaEngine.h"
#include "image/CImageTile.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/fill/ReferenceFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace tesk {
namespace exactfill_test {

using Same = std::function<bool(int, int)>;

// The start pixel always joins: it has its own value.
std::vector<std::uint8_t> SearchRegion(int w, int h, int x, int y, const NRECT* clip, const Same& same) {
  // Both limits are needed, because the clip rectangles used below can reach beyond the image. A
  // null clip leaves the image bounds alone.
  auto inside = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < w && py < h && (clip == nullptr || clip->Contains(px, py));
  };
  return testing_fill::ReferenceFill(w, h, x, y, inside,
                                     [&](int px, int py) { return (px == x && py == y) || same(px, py); });
}

// Checks every pixel both ways, so a fill that leaks and one that stops short are both counted.
// The value is a parameter because the masks differ: 255 or 9 in an 8-bit mask, 1 in a 1-bit mask.
template <class TMask>
int CountWrong(const TMask& mask, const std::vector<std::uint8_t>& region, int w, int h, int value) {
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int want = region[static_cast<std::size_t>(y) * w + x] ? value : 0;
      // The count goes up for every mismatch, but only the first five are printed. With 300 wrong
      // pixels the log stays short and the function still returns 300.
      if (static_cast<int>(mask.GetPixel(x, y)) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  return wrong;
}

// Few values in blocks with single-pixel noise that differs by one step or
// in alpha only; whole tiles left absent (they read 0, an ordinary value).
std::vector<std::uint32_t> MakePicture(std::mt19937& rng, int w, int h) {
  // Chosen so that the three references disagree about what is equal. 0xFFFFFFFF and 0x7FFFFFFF
  // share the low byte but not the top bit, so the 8-bit fill joins them and the 1-bit fill does
  // not. 0xFFFFFFFF and 0xFFFFFFFE are the reverse case.
  static constexpr std::uint32_t kPalette[] = {0xFFFFFFFFu, 0xFF000000u, 0x7FFFFFFFu, 0u, 0xFFFFFFFEu};
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
  const int bw = 1 + static_cast<int>(rng() % 40), bh = 1 + static_cast<int>(rng() % 40);
  const std::uint32_t salt = rng();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t cell = (static_cast<std::uint32_t>(x / bw) * 7919u + static_cast<std::uint32_t>(y / bh) * 104729u) ^ salt;
      std::uint32_t c = kPalette[(cell >> 3) % 5];
      // With an odd salt the columns 128 to 255 are 0 from top to bottom, while 256 and above are
      // ordinary again (256 >> 7 is 2). The noise sits in the else branch so that it can't put
      // single pixels into this band.
      if ((x >> 7) % 2 == 1 && (salt & 1)) c = 0;
      else if (rng() % 16 == 0) c = kPalette[rng() % 5];
      p[static_cast<std::size_t>(y) * w + x] = c;
    }
  }
  return p;
}

TEST(ExactFillTest, EveryReferenceEqualsTheSearch) {
  // The fixed seed repeats the same rounds on every run, so a failing round number can be looked
  // at again.
  std::mt19937 rng(80);
  int cases = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int w = 1 + static_cast<int>(rng() % 300), h = 1 + static_cast<int>(rng() % 260);
    const std::vector<std::uint32_t> pic = MakePicture(rng, w, h);
    const auto at = [&](int x, int y) { return pic[static_cast<std::size_t>(y) * w + x]; };
    CImageTile32 ref32;
    CImageTile8 ref8;
    CImageTile1 ref1;
    ASSERT_TRUE(ref32.Resize(w, h) && ref8.Resize(w, h) && ref1.Resize(w, h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Zeros are skipped and not written, so the fills also meet areas that nothing has touched
        // since Resize.
        if (at(x, y) == 0) continue;
        ref32.SetPixel(x, y, at(x, y));
        // The 8-bit reference takes the low byte and the 1-bit reference the top bit. The
        // comparisons same8 and same1 must pick out the same bits, or the search would describe
        // another picture.
        ref8.SetPixel(x, y, static_cast<std::uint8_t>(at(x, y)));
        ref1.SetPixel(x, y, (at(x, y) >> 31) != 0);
      }
    }
    const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
    // Nothing puts the corners in order or ties them to the start, so the rectangle may begin
    // outside the image, be empty or miss the start pixel. The fills must return true in those
    // cases too, with whatever region the search finds.
    NRECT clipRect(static_cast<int>(rng() % w) - 5, static_cast<int>(rng() % h) - 5, static_cast<int>(rng() % w) + 1,
                   static_cast<int>(rng() % h) + 1);
    const NRECT* clip = round % 3 == 0 ? &clipRect : nullptr;
    const auto same32 = [&](int px, int py) { return at(px, py) == at(x, y); };
    const auto same8 = [&](int px, int py) { return (at(px, py) & 0xFF) == (at(x, y) & 0xFF); };
    const auto same1 = [&](int px, int py) { return (at(px, py) >> 31) == (at(x, y) >> 31); };
    {
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFillExact32(ref32, mask, x, y, 255, clip, nullptr));
      EXPECT_EQ(CountWrong(mask, SearchRegion(w, h, x, y, clip, same32), w, h, 255), 0) << "32-bit";
    }
    {
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      // A value other than 255 shows that the mask receives the number passed in and not a fixed
      // one.
      EXPECT_TRUE(FloodFillExact8(ref8, mask, x, y, 9, clip, nullptr));
      EXPECT_EQ(CountWrong(mask, SearchRegion(w, h, x, y, clip, same8), w, h, 9), 0) << "8-bit";
    }
    {
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFillExact1(ref1, mask, x, y, 255, clip, nullptr));
      EXPECT_EQ(CountWrong(mask, SearchRegion(w, h, x, y, clip, same1), w, h, 255), 0) << "1-bit";
    }
    {
      testing::CCompositeTestSystem system;
      CMangaEngine engine(nullptr, &system);
      engine.Reset(w, h);
      CMangaLayer* layer = testing::AddTestLayer(engine, kLayerKind32, w, h);
      ASSERT_NE(layer, nullptr);
      layer->pixels32.Assign(ref32);
      std::vector<std::uint32_t> composite;
      for (int py = 0; py < h; ++py) {
        // The expected region comes from the engine's own composite, read in full before the fill
        // starts. This block therefore tests the fill on blended colours, not the blending.
        for (int px = 0; px < w; ++px) composite.push_back(engine.GetCompositePixelCached(px, py));
      }
      const auto sameC = [&](int px, int py) {
        return composite[static_cast<std::size_t>(py) * w + px] == composite[static_cast<std::size_t>(y) * w + x];
      };
      CImageTile1 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFillExactComposite1(engine, mask, x, y, true, clip, nullptr));
      EXPECT_EQ(CountWrong(mask, SearchRegion(w, h, x, y, clip, sameC), w, h, 1), 0) << "composite";
    }
    ++cases;
  }
  EXPECT_EQ(cases, 40);
}

// A row of 255 with one 254 in the middle, and the same in 32 bits with an
// alpha-only difference: the fill stops at the odd pixel.
TEST(ExactFillTest, AnyDifferenceStops) {
  CImageTile8 ref8, mask8;
  ASSERT_TRUE(ref8.Resize(5, 1) && mask8.Resize(5, 1));
  // The image is one row high, so there is no way round the odd pixel: 3 has the start's value
  // again but must stay empty.
  for (int x = 0; x < 5; ++x) ref8.SetPixel(x, 0, x == 2 ? 254 : 255);
  EXPECT_TRUE(FloodFillExact8(ref8, mask8, 0, 0, 255, nullptr, nullptr));
  EXPECT_EQ(mask8.GetPixel(1, 0), 255);
  EXPECT_EQ(mask8.GetPixel(2, 0), 0);
  EXPECT_EQ(mask8.GetPixel(3, 0), 0);

  CImageTile32 ref32;
  CImageTile8 mask32;
  ASSERT_TRUE(ref32.Resize(5, 1) && mask32.Resize(5, 1));
  // Starts from the right end this time, so the fill has to stop while running left as well.
  for (int x = 0; x < 5; ++x) ref32.SetPixel(x, 0, x == 2 ? 0xFEFFFFFFu : 0xFFFFFFFFu);
  EXPECT_TRUE(FloodFillExact32(ref32, mask32, 4, 0, 255, nullptr, nullptr));
  EXPECT_EQ(mask32.GetPixel(3, 0), 255);
  EXPECT_EQ(mask32.GetPixel(2, 0), 0);
  EXPECT_EQ(mask32.GetPixel(1, 0), 0);
}

TEST(ExactFillTest, RefusalsAndOddArguments) {
  CImageTile1 ref;
  ASSERT_TRUE(ref.Resize(20, 10));
  // A refusal is a false return together with an untouched mask, so each row states the result and
  // the number of filled pixels.
  struct Row {
    const char* what;
    int x, y;
    std::uint8_t value;
    bool ok;
    int filled;
  };
  const Row rows[] = {
      {"start left of the image", -1, 0, 255, false, 0},
      {"start below the image", 0, 10, 255, false, 0},
      {"start right of the image", 20, 3, 255, false, 0},
      {"value 0 could not be told from empty", 3, 3, 0, false, 0},
      {"clear area bounded by the image edges", 3, 3, 255, true, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(20, 10));
    EXPECT_EQ(FloodFillExact1(ref, mask, row.x, row.y, row.value, nullptr, nullptr), row.ok);
    int filled = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) filled += mask.GetPixel(x, y) != 0;
    }
    EXPECT_EQ(filled, row.filled);
  }
  {
    SCOPED_TRACE("a start outside the clip fills nothing, also not to its right");
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(20, 10));
    // Left and right are both 5, which makes the clip empty. Finding nothing to fill counts as
    // success, unlike a start outside the image.
    const NRECT clip(5, 0, 5, 10);
    EXPECT_TRUE(FloodFillExact1(ref, mask, 2, 2, 255, &clip, nullptr));
    // Stricter than reading pixels: the mask must not even have allocated a tile.
    EXPECT_FALSE(mask.HasAnyTile());
  }
  {
    SCOPED_TRACE("a mask smaller than the reference bounds the region and the fill ends");
    CImageTile8 mask;
    // Pixels beyond the mask can't be marked as done, so the region has to end at the mask's edge.
    // (6, 3) is the last pixel of a 7 by 4 mask.
    ASSERT_TRUE(mask.Resize(7, 4));
    EXPECT_TRUE(FloodFillExact1(ref, mask, 0, 0, 255, nullptr, nullptr));
    EXPECT_EQ(mask.GetPixel(6, 3), 255);
  }
}

// The callback receives nothing but the ProgressInfo, so the record and the stopping point are
// kept outside it. A test must reset both before it relies on them.
std::vector<ProgressInfo> progressCalls;
std::size_t stopAtCall = 0;
bool RecordProgress(ProgressInfo info) {
  progressCalls.push_back(info);
  // Zero means never stop. With 3, the first two calls return true and the third returns false.
  return stopAtCall == 0 || progressCalls.size() < stopAtCall;
}

// Vertical stripes of 255 joined along the top row: every stripe adds seeds.
void MakeComb(CImageTile8& ref, int w, int h) {
  // A failed ASSERT leaves only this helper, not the calling test.
  ASSERT_TRUE(ref.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (y == 0 || x % 2 == 0) ref.SetPixel(x, y, 255);
    }
  }
}

TEST(ExactFillTest, ProgressEvery256SeedsAndItsStop) {
  progressCalls.clear();
  stopAtCall = 0;
  CImageTile8 small, smallMask;
  ASSERT_TRUE(small.Resize(10, 10) && smallMask.Resize(10, 10));
  EXPECT_TRUE(FloodFillExact8(small, smallMask, 0, 0, 255, nullptr, RecordProgress));
  EXPECT_TRUE(progressCalls.empty()) << "a fill of few seeds reports nothing";

  CImageTile8 ref, whole, part;
  MakeComb(ref, 512, 512);
  ASSERT_TRUE(whole.Resize(512, 512) && part.Resize(512, 512));
  EXPECT_TRUE(FloodFillExact8(ref, whole, 0, 0, 255, nullptr, RecordProgress));
  // More than 100 calls are needed to see the step wrap: the first call reports 1, the 99th 99 and
  // the 100th 0.
  ASSERT_GT(progressCalls.size(), 100u);
  for (std::size_t i = 0; i < progressCalls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(progressCalls[i].kind, 2);
    EXPECT_EQ(progressCalls[i].step, static_cast<int>((i + 1) % 100));
  }
  progressCalls.clear();
  stopAtCall = 3;
  EXPECT_FALSE(FloodFillExact8(ref, part, 0, 0, 255, nullptr, RecordProgress));
  // Put back at once, so the stop can't reach a later fill that uses the same callback.
  stopAtCall = 0;
  EXPECT_EQ(progressCalls.size(), 3u) << "no call after the stop";
  int filled = 0, stray = 0, total = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // The whole comb has 512 pixels in the top row and 256 stripes of 511 below it, 131328
      // together.
      total += whole.GetPixel(x, y) != 0;
      if (part.GetPixel(x, y) != 0) {
        ++filled;
        stray += whole.GetPixel(x, y) == 0;
      }
    }
  }
  // A stopped fill keeps what it has done so far: some pixels, fewer than the whole fill, and none
  // that the whole fill lacks.
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, total);
  EXPECT_EQ(stray, 0);
}

}  // namespace exactfill_test
}  // namespace tesk
