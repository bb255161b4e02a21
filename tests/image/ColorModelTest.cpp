// HSV and HSL conversions: the values of the edge rows, greys, the hue wrap,
// the integer steps, the refusals, and arguments outside the models.
#include "image/ColorModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tesk {
namespace {

TEST(ColorModel, RgbToHsvDoubles) {
  struct Row {
    std::uint32_t color;
    double h, s, v;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {0xFFFF0000, 0.0, 1.0, 1.0, "pure red"},
      {0x000000FF, 240.0, 1.0, 1.0, "pure blue; the alpha is ignored"},
      {0xFF00FF00, 120.0, 1.0, 1.0, "pure green"},
      {0xFF808080, -1.0, 0.0, 128 / 255.0, "a grey has hue -1"},
      {0xFF000000, -1.0, 0.0, 0.0, "black: s 0 without dividing by max"},
      {0xFFFF00FF, 300.0, 1.0, 1.0, "magenta: a negative hue gains 360"},
      {0xFFFFFF00, 60.0, 1.0, 1.0, "R and G equal: R is tested first"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    // No row expects 7, so an output that RgbToHsv leaves unwritten fails its comparison.
    double h = 7, s = 7, v = 7;
    EXPECT_TRUE(RgbToHsv(r.color, h, s, v));
    EXPECT_DOUBLE_EQ(h, r.h);
    EXPECT_DOUBLE_EQ(s, r.s);
    EXPECT_DOUBLE_EQ(v, r.v);
  }
}

TEST(ColorModel, HsvToRgbDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double h, s, v;
    bool result;
    std::uint32_t want;  // from a pixel 0xAB000000
    const char* catches;
  };
  // The hue 90 row traced: 90 / 60 = 1.5 picks sector 1 with fraction 0.5, so p = 0.8 x (1 - 0.5)
  // = 0.4 and q = 0.8 x (1 - 0.5 x 0.5) = 0.6. Times 255, q, v and p become 153, 204 and 102,
  // which are 0x99, 0xCC and 0x66.
  const std::vector<Row> rows = {
      {-1, 0, 0.5, true, 0xAB7F7F7F, "grey: trunc(0.5 x 255) = 127, byte 3 kept"},
      {120, 0, 0.5, false, 0xAB000000, "s 0 with a hue: refused, pixel untouched"},
      {360, 1, 1, true, 0xABFF0000, "h 360 is h 0"},
      {0, 1, 1, true, 0xABFF0000, "red"},
      {240, 1, 1, true, 0xAB0000FF, "blue"},
      {90, 0.5, 0.8, true, 0xAB99CC66, "sector 1: (q, v, p)"},
      {400, 1, 1, true, 0xAB000000, "a hue past the last sector gives black"},
      {-1, 0.5, 1, true, 0xAB000000, "hue -1 with a saturation: sector -1, black"},
      {0, 1, 3.0, true, 0xABFF0000, "v above 1 stays within a byte"},
      {0, 1, nan, true, 0xAB000000, "not a number gives 0"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    // A refused call and a black result both end at 0xAB000000, so the returned flag is what tells
    // them apart. The 0xAB also shows that byte 3 is carried over and not set to 0xFF.
    std::uint32_t pixel = 0xAB000000;
    EXPECT_EQ(HsvToRgb(r.h, r.s, r.v, pixel), r.result);
    EXPECT_EQ(pixel, r.want);
  }
}

// Hue counts tenths of a degree, with -1 for greys, saturation counts thousandths, and value is
// the largest channel as a byte. For the brown 0xFF804020 the saturation is (128 - 32) x 1000 /
// 128 = 750.
TEST(ColorModel, HsvIntegers) {
  struct Row {
    std::uint32_t color;
    std::int32_t h, s, v;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {0xFF00FF00, 1200, 1000, 255, "pure green"},
      {0xFFFF000A, 3582, 1000, 255, "(0 - 10) x 100 / 255 = -3, x 6 = -18, + 3600"},
      {0xFFFF0001, 0, 1000, 255, "-100 / 255 truncates to 0"},
      {0xFF0000FF, 2400, 1000, 255, "blue"},
      {0xFF404040, -1, 0, 64, "grey"},
      {0xFF000000, -1, 0, 0, "black"},
      {0xFF804020, 198, 750, 128, "a brown: (64 - 32) x 100 / 96 = 33, x 6"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    std::int32_t h = 7, s = 7, v = 7;
    EXPECT_TRUE(RgbToHsvInt(r.color, h, s, v));
    EXPECT_EQ(h, r.h);
    EXPECT_EQ(s, r.s);
    EXPECT_EQ(v, r.v);
  }

  struct Back {
    std::int32_t h, s, v;
    std::uint32_t want;
    const char* catches;
  };
  // The hue 900 row lies 300 past the start of sector 1, which is half of its 600 steps. The third
  // channel is p = 200 x (1000 - 500) / 1000 = 100, or 0x64. In the last row a product such as v x
  // 1000 does not fit in 32 bits.
  const std::vector<Back> back = {
      {0, 1000, 255, 0xFFFF0000, "pure red"},
      {3600, 1000, 255, 0xFFFF0000, "3600 is 0"},
      {1200, 1000, 255, 0xFF00FF00, "green"},
      {-1, 0, 64, 0xFF404040, "grey"},
      {900, 500, 200, 0xFF96C864, "sector 1 at f 500: q = v (1000 - 250) / 1000 = 150"},
      {4000, 1000, 255, 0xFF000000, "a hue past the sectors gives black"},
      {0, 1000, 100000, 0xFFFF0000, "v beyond a byte stays within one"},
      {1234, 2147483647, 2147483647, 0xFF00FF00, "the largest arguments do not overflow"},
  };
  ASSERT_FALSE(back.empty());
  for (const Back& r : back) {
    SCOPED_TRACE(r.catches);
    std::uint32_t pixel = 0xFF000000;
    EXPECT_TRUE(HsvToRgbInt(r.h, r.s, r.v, pixel));
    EXPECT_EQ(pixel, r.want);
  }
}

TEST(ColorModel, HslBothWays) {
  double h = 7, l = 7, s = 7;
  // The HSL functions take lightness before saturation, unlike the h, s, v order of the HSV ones.
  // All three are doubles, so a swapped pair still compiles.
  EXPECT_TRUE(RgbToHsl(0xFF808080, h, l, s));
  EXPECT_EQ(h, -1.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_DOUBLE_EQ(l, 128 / 255.0);
  EXPECT_TRUE(RgbToHsl(0xFFFF0000, h, l, s));
  EXPECT_DOUBLE_EQ(h, 0.0);
  EXPECT_DOUBLE_EQ(l, 0.5);
  EXPECT_DOUBLE_EQ(s, 1.0) << "l <= 0.5: d / (max + min)";
  EXPECT_TRUE(RgbToHsl(0xFFFF8080, h, l, s));
  // With max 1 and min 128 / 255, both the difference and the divisor are 127 / 255, so the
  // saturation is 1 although the colour is a pale red.
  EXPECT_DOUBLE_EQ(s, (127 / 255.0) / (2.0 - 1.0 - 128 / 255.0)) << "l above 0.5: d / (2 - max - min)";

  struct Row {
    double h, l, s;
    bool result;
    std::uint32_t want;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {-1, 0.5, 0, true, 0x127F7F7F, "grey: 127 in each channel, byte 3 kept"},
      {30, 0.5, 0, false, 0x12000000, "s 0 with a hue: refused"},
      {0, 0.5, 1, true, 0x12FF0000, "red"},
      {120, 0.5, 1, true, 0x1200FF00, "green: R's hue 240 gives m1"},
      {240, 0.25, 1, true, 0x1200007F, "dark blue: m2 = l (1 + s)"},
      {0, 0.75, 1, true, 0x12FF7F7F, "l above 0.5: m2 = l + s - l s = 1, m1 = 0.5"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    std::uint32_t pixel = 0x12000000;
    EXPECT_EQ(HslToRgb(r.h, r.l, r.s, pixel), r.result);
    EXPECT_EQ(pixel, r.want);
  }

  // The two ramps mirror each other: 30 climbs halfway from m1 to m2, and 210 is halfway down, 0.2
  // + 0.6 x (240 - 210) / 60 = 0.5. The wrap is needed because a channel asks for a hue shifted by
  // 120 degrees, which can leave the range 0 to 360. Here 390 and -330 both become 30.
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, 30), 0.5) << "below 60: m1 + (m2 - m1) hue / 60";
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, 100), 0.8);
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, 210), 0.5);
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, 300), 0.2);
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, 390), 0.5) << "360 and more lose 360";
  EXPECT_DOUBLE_EQ(HslHueValue(0.2, 0.8, -330), 0.5) << "below 0 gains 360";
}

}  // namespace
}  // namespace tesk
