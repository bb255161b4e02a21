// The brush preview: the bare checkerboard, repeatability and the seed, the
// width limit of the list views, and each kind's ground.
#include "brush/BrushPreview.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushTip.h"
#include "core/MathUtil.h"
#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace tesk {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kEraserGround = 0xFFB0B0B0u;
constexpr std::uint32_t kBlurDark = 0xFF404040u;

// The preview's background: squares of 4 pixels, white at the origin.
std::uint32_t LightChecker(int x, int y) { return (x / 4 + y / 4) % 2 == 0 ? kWhite : 0xFFE8E8E8u; }
// The blur's ground: squares of 2 pixels.
std::uint32_t BlurChecker(int x, int y) { return (x / 2 + y / 2) % 2 == 0 ? kWhite : kBlurDark; }

// Each call draws into an image of its own, so two results can be held side by side and compared.
// The brush may be null, which is how the tests ask for the bare background.
CImage32 Preview(CBrushInfo* brush, int w, int h, int seed, bool limitWidth) {
  CImage32 image(w, h);
  image.Fill(0x12345678u);  // anything the preview must overwrite
  DrawBrushPreview(brush, &image, seed, limitWidth);
  return image;
}

// The preset runs first and SetBasics after it, so the size asked for wins over whatever the
// preset chose. The preset comes as a member pointer so that tables of kinds can share this
// helper.
CBrushInfo Brush(void (CBrushInfo::*preset)(), double size) {
  CBrushInfo brush;
  (brush.*preset)();
  brush.SetBasics(size, true, false, 0.0);
  return brush;
}

// The sizes are compared first because std::equal takes its length from a alone; the && keeps it
// from reading past the end of a smaller b.
bool SamePixels(const CImage32& a, const CImage32& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

bool IsBareCheckerboard(const CImage32& image) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (image.GetPixel(x, y) != LightChecker(x, y)) return false;
    }
  }
  return true;
}

TEST(BrushPreview, NullBrushGivesBareCheckerboardAndLeavesTheGenerator) {
  SetRandomState(777);
  // Neither 21 nor 13 is a multiple of 4, so the squares cut off at the right and bottom edges are
  // checked as well.
  const CImage32 image = Preview(nullptr, 21, 13, 5, true);
  EXPECT_TRUE(IsBareCheckerboard(image));
  // 3 / 4 is 0 and 4 / 4 is 1, so the colour changes between columns 3 and 4. Squares of 2 would
  // already be grey at 3, and squares of 5 still white at 4.
  EXPECT_EQ(image.GetPixel(3, 0), kWhite) << "squares of 4, not 2 or 5";
  EXPECT_EQ(image.GetPixel(4, 0), 0xFFE8E8E8u);
  EXPECT_EQ(image.GetPixel(4, 4), kWhite);
  EXPECT_EQ(GetRandomState(), 777u) << "only a brush seeds the generator";

  CBrushInfo pen = Brush(&CBrushInfo::SetPenPreset, 10.0);
  DrawBrushPreview(&pen, nullptr, 5, true);
  EXPECT_EQ(GetRandomState(), 777u) << "a null image does nothing";
}

TEST(BrushPreview, SameBrushAndSeedGiveSamePixels) {
  using Preset = void (CBrushInfo::*)();
  const Preset presets[] = {&CBrushInfo::SetPenPreset,        &CBrushInfo::SetEraserPreset,
                            &CBrushInfo::SetEdgePenPreset,    &CBrushInfo::SetAirbrushPreset,
                            &CBrushInfo::SetWatercolourPreset, &CBrushInfo::SetBlurPreset};
  for (const Preset preset : presets) {
    CBrushInfo brush = Brush(preset, 12.0);
    SCOPED_TRACE(::testing::Message() << "kind " << int(brush.kind));
    const CImage32 first = Preview(&brush, 90, 30, 42, true);
    EXPECT_FALSE(IsBareCheckerboard(first)) << "the stroke shows";
    // Another preview in between must leave nothing behind that the next one sees.
    CBrushInfo other = Brush(&CBrushInfo::SetPenPreset, 30.0);
    // Size, seed and limit all differ from the preview under test, so that a setting carried over
    // from this one has a chance to show in the comparison below.
    Preview(&other, 90, 30, 7, false);
    EXPECT_TRUE(SamePixels(first, Preview(&brush, 90, 30, 42, true)));
  }
}

TEST(BrushPreview, SeedsTheProcessGenerator) {
  for (const int seed : {42, -3}) {
    SCOPED_TRACE(seed);
    CBrushInfo pen = Brush(&CBrushInfo::SetPenPreset, 10.0);
    // A known state set before the preview makes sure that what is read afterwards does not stem
    // from the previous round.
    SetRandomState(1);
    Preview(&pen, 40, 20, seed, true);
    // Read before SeedRandom, which overwrites the same process-wide state. In the cast below the
    // seed -3 wraps to 4294967293.
    const std::uint32_t after = GetRandomState();
    SeedRandom(static_cast<std::uint32_t>(seed));
    EXPECT_EQ(after, GetRandomState()) << "the pen draws no random numbers, so the state is the seed's";
  }
}

// A pen drawn at a width is recognised by a preview of a pen of exactly that
// size without the limit; the renderer sees the width, never the size.
TEST(BrushPreview, ListViewsLimitTheWidthToHeightTimes1_3) {
  struct TRow {
    const char* fault;
    double size;
    bool limitWidth;
    int height;
    double drawnWidth;
  };
  // The limit is the image height times 1.3: a height of 40 gives 52, which cuts 100 down but
  // leaves 40 alone, and 80 gives 104, which leaves 100 alone.
  const TRow rows[] = {
      {"limit not applied in the list", 100.0, true, 40, 52.0},
      {"limit applied in the designer", 100.0, false, 40, 100.0},
      {"width below the limit changed", 40.0, true, 40, 40.0},
      {"limit taken from the width, not the height", 100.0, true, 80, 100.0},
  };
  constexpr int kWidth = 200;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.fault);
    CBrushInfo pen = Brush(&CBrushInfo::SetPenPreset, row.size);
    CBrushInfo reference = Brush(&CBrushInfo::SetPenPreset, row.drawnWidth);
    const CImage32 drawn = Preview(&pen, kWidth, row.height, 1, row.limitWidth);
    EXPECT_TRUE(SamePixels(drawn, Preview(&reference, kWidth, row.height, 1, false)));
    // The other candidate width must give other pixels, or the row proves nothing.
    const double otherWidth = row.drawnWidth != row.size ? row.size : row.height * 1.3;
    // Where 100 was cut to 52 the other width is the uncut 100; where the size was kept it is the
    // limit itself, 52 for a height of 40 and 104 for 80.
    CBrushInfo other = Brush(&CBrushInfo::SetPenPreset, otherWidth);
    EXPECT_FALSE(SamePixels(drawn, Preview(&other, kWidth, row.height, 1, false)));
  }
}

// A 120 x 40 image with a 10-pixel brush: the wave stays within rows 4 .. 33,
// and the full-pressure point (90, 25) lies deep inside it.
TEST(BrushPreview, EachKindOverItsGround) {
  struct TRow {
    const char* what;
    void (CBrushInfo::*preset)();
    std::function<std::uint32_t(int, int)> away;
    std::function<bool(std::uint32_t, int, int)> onStroke;
  };
  const TRow rows[] = {
      {"pen: black over the checkerboard", &CBrushInfo::SetPenPreset, LightChecker,
       [](std::uint32_t p, int, int) { return p == kBlack; }},
      {"eraser: removes grey down to the checkerboard", &CBrushInfo::SetEraserPreset,
       [](int, int) { return kEraserGround; },
       [](std::uint32_t p, int x, int y) { return p == LightChecker(x, y); }},
      {"blur: a checkerboard of 2-pixel squares, softened to grey", &CBrushInfo::SetBlurPreset, BlurChecker,
       [](std::uint32_t p, int, int) { return p != kWhite && p != kBlurDark && (p >> 24) == 255; }},
      {"bitmap tip: the tip's ink in black", &CBrushInfo::SetBitmapPreset, LightChecker,
       [](std::uint32_t p, int, int) { return p == kBlack; }},
  };
  // The tip is built outside the loop because each brush is given its address. Its bitmap is
  // filled before the levels are built from it. All rows get the tip, whatever their kind.
  CBrushTip tip;  // full ink
  ASSERT_TRUE(tip.tip.Resize(16, 16));
  ASSERT_TRUE(tip.tip.Fill(255));
  tip.levels.SetSource(&tip.tip);
  ASSERT_TRUE(tip.levels.Resize());
  ASSERT_TRUE(tip.levels.Build());
  constexpr int kW = 120, kH = 40;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    CBrushInfo brush = Brush(row.preset, 10.0);
    brush.tip = &tip;
    const CImage32 image = Preview(&brush, kW, kH, 3, true);
    int awayChecked = 0;
    // Rows 0 to 3 and 34 to 39 are compared in full, 10 rows of 120 pixels. One wrong pixel ends
    // the test, since ASSERT_EQ returns from it.
    for (int y = 0; y < kH; ++y) {
      if (y > 3 && y < 34) continue;
      for (int x = 0; x < kW; ++x, ++awayChecked) {
        ASSERT_EQ(image.GetPixel(x, y), row.away(x, y)) << "away from the stroke at " << x << ", " << y;
      }
    }
    ASSERT_GT(awayChecked, 0);
    if (!row.onStroke) continue;
    // Twelve pixels around the full-pressure point, chosen well inside the 10-pixel brush so that
    // soft edges play no part and the pen can be held to an exact black.
    for (int y = 24; y <= 26; ++y) {
      for (int x = 88; x <= 91; ++x) {
        EXPECT_TRUE(row.onStroke(image.GetPixel(x, y), x, y))
            << "on the stroke at " << x << ", " << y << ": " << std::hex << image.GetPixel(x, y);
      }
    }
  }
}

}  // namespace
}  // namespace tesk
