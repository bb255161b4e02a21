// The rotated blit: identity, nothing for scale 0 or a rectangle outside,
// untouched pixels outside the source, the mirror, quarter turns, and the
// filter's weights, alpha rule and untouched last column and row.
#include "view/RotateBlt.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace tesk {
namespace {

// The Mersenne Twister's sequence is fixed by the C++ standard, so a seed gives the same picture
// everywhere. Alpha is random too, which lets an exact comparison catch a lost alpha byte.
CImage32 Seeded(int w, int h, std::uint32_t seed) {
  CImage32 image(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, static_cast<std::uint32_t>(rng()));
  }
  return image;
}

TEST(RotateBlt32, IdentityAndNothing) {
  const CImage32 src = Seeded(40, 30, 1);
  CImage32 dst(40, 30);
  // The centre passed is half of 40 x 30, so both corners coincide: the first sample lies at 20 +
  // 0.5 - 20 = 0.5 and truncates to pixel 0.
  RotateBlt32(&dst, &src, 0.0, 1.0, 0, nullptr, 20, 15);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(x, y)) << x << "," << y;
  }
  CImage32 untouched(40, 30);
  untouched.Fill(0x12345678u);
  RotateBlt32(&untouched, &src, 0.3, 0.0, 0, nullptr, 20, 15);
  RotateBltRect32(&untouched, &src, 0.0, 1.0, 0, nullptr, 50, 0, 10, 10, 20, 15);
  RotateBltRect32(&untouched, &src, 0.0, 1.0, 1, nullptr, 0, 0, 40, 30, 20, 15);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool filtered = x < 39 && y < 29;  // the filter pass reaches all but the last column and row
      if (!filtered) {
        ASSERT_EQ(untouched.GetPixel(x, y), 0x12345678u) << x << "," << y;
      }
    }
  }
  // A negative size counts back from the corner.
  CImage32 corner(40, 30);
  corner.Fill(0);
  // From 10, a width of -4 covers columns 6 to 9 and a height of -3 covers rows 7 to 9. So (7, 8)
  // is inside, the corner (10, 10) itself is not, and (5, 8) lies one column too far left.
  RotateBltRect32(&corner, &src, 0.0, 1.0, 0, nullptr, 10, 10, -4, -3, 20, 15);
  EXPECT_EQ(corner.GetPixel(7, 8), src.GetPixel(7, 8));
  EXPECT_EQ(corner.GetPixel(10, 10), 0u);
  EXPECT_EQ(corner.GetPixel(5, 8), 0u);
}

TEST(RotateBlt32, MirrorTurnAndOutside) {
  const CImage32 src = Seeded(20, 20, 2);
  const double mirror[2] = {-1.0, 1.0};
  CImage32 dst(20, 20);
  RotateBlt32(&dst, &src, 0.0, 1.0, 0, mirror, 10, 10);
  // Mirrored about the centre line x = 10 at pixel corners: u shows 20 - u,
  // and column 0 (showing column 20, past the source) is left alone.
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(dst.GetPixel(0, y), 0u);
    for (int x = 1; x < 20; ++x) ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(20 - x, y)) << x << "," << y;
  }
  CImage32 turned(20, 20);
  // Here a step right moves one source row down and a step down moves one source column left. Row
  // 0 would read column 20, past the source, so the comparison starts at row 1.
  RotateBlt32(&turned, &src, std::numbers::pi / 2, 1.0, 0, nullptr, 10, 10);
  // A quarter turn: destination (u, v) shows source (20 - v, u).
  for (int y = 1; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(turned.GetPixel(x, y), src.GetPixel(20 - y, x)) << x << "," << y;
  }

  CImage32 big(60, 60);
  big.Fill(0xAABBCCDDu);
  // At scale 1 the 20 x 20 source lands on columns and rows 20 to 39 of the 60 x 60 destination.
  RotateBlt32(&big, &src, 0.0, 1.0, 0, nullptr, 10, 10);
  EXPECT_EQ(big.GetPixel(30, 30), src.GetPixel(10, 10)) << "the centre shows (cx, cy)";
  EXPECT_EQ(big.GetPixel(2, 2), 0xAABBCCDDu) << "outside the source nothing is written";
  EXPECT_EQ(big.GetPixel(59, 59), 0xAABBCCDDu);

  CImage32 twice(40, 40);
  // Sampling starts at 0.5 and steps by 0.5: columns 19 and 20 land on 10.0 and 10.5, columns 21
  // and 22 on 11.0 and 11.5. Source pixel s therefore covers 2s - 1 and 2s.
  RotateBlt32(&twice, &src, 0.0, 2.0, 0, nullptr, 10, 10);
  EXPECT_EQ(twice.GetPixel(20, 20), src.GetPixel(10, 10));
  EXPECT_EQ(twice.GetPixel(19, 19), src.GetPixel(10, 10)) << "each source pixel covers 2 x 2";
  EXPECT_EQ(twice.GetPixel(21, 20), src.GetPixel(11, 10));
  EXPECT_EQ(twice.GetPixel(22, 20), src.GetPixel(11, 10));
}

TEST(RotateBlt32, FilterWeightsAndAlpha) {
  CImage32 flat(8, 8);
  flat.Fill(0x40102030u);
  CImage32 dst(8, 8);
  dst.Fill(0xFF000000u);
  RotateBlt32(&dst, &flat, 0.0, 1.0, 1, nullptr, 4, 4);
  EXPECT_EQ(dst.GetPixel(3, 3), 0x40102030u) << "four equal pixels copy, alpha too";

  // A half step between black and white: the weights give (0 x 128 + 255 x 127 + 510) >> 8 per channel.
  CImage32 edge(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) edge.SetPixel(x, y, x < 4 ? 0x80000000u : 0x80FFFFFFu);
  }
  CImage32 out(8, 8);
  out.Fill(0x11000000u);
  RotateBlt32(&out, &edge, 0.0, 1.0, 1, nullptr, 4, 4);
  // Destination column 3 samples source x 3 with fraction 0: p00 black, p10 white.
  const std::uint32_t c = out.GetPixel(3, 2);
  EXPECT_EQ(c >> 24, 0x11u) << "differing pixels keep the destination's alpha";
  // This is 255 >> 8 = 0, so the white neighbour adds nothing and the expected channel is 510 >> 8
  // = 1: the rounding term lifts black by one.
  const unsigned w10 = (1 * 255) >> 8;  // a = 0, b = 0
  EXPECT_EQ(c & 0xFFu, (255u * w10 + 510u) >> 8);
  EXPECT_EQ(out.GetPixel(5, 2), 0x80FFFFFFu);
}

// The blit written out step by step from its definition, for comparison.
void ReferenceBlt(CImage32& dst, const CImage32& src, double angle, double scale, int filter, const double* flip,
                  int x, int y, int w, int h, int cx, int cy) {
  // The scale must not be 0 here, as its inverse is the source step per destination pixel.
  const double fx = flip ? flip[0] : 1.0, fy = flip ? flip[1] : 1.0, inv = 1.0 / scale;
  // Positions are 16.16 fixed point, truncated toward zero. The comparison is exact, so rounding
  // here instead would move samples near a pixel border.
  const auto fixed = [](double v) { return static_cast<std::int32_t>(std::trunc(v * 65536.0)); };
  const std::int32_t dxX = fixed(fx * inv * std::cos(angle)), dxY = fixed(fx * inv * std::sin(angle));
  const std::int32_t dyX = fixed(inv * std::cos(angle + 1.5707963267948966));
  const std::int32_t dyY = fixed(inv * std::sin(angle + 1.5707963267948966));
  double px = fx * dst.GetWidth() * -0.5 * inv, py = fy * dst.GetHeight() * -0.5 * inv;
  const double rx = px * std::cos(angle) - py * std::sin(angle), ry = px * std::sin(angle) + py * std::cos(angle);
  // Unfiltered sampling aims at pixel centres. The filter starts on the whole position, so that
  // the fraction is the distance toward the next pixel.
  const double o = filter ? 0.0 : 0.5;
  for (int v = y; v < y + h; ++v) {
    // Unsigned positions let one comparison reject both sides: -0.5 is 0xFFFF8000, whose upper
    // half is 65535, far past the source's width.
    std::uint32_t X = static_cast<std::uint32_t>(fixed(cx + o + rx) + dxX * x + dyX * v);
    std::uint32_t Y = static_cast<std::uint32_t>(fixed(cy + o + ry) + dxY * x + dyY * v);
    for (int u = x; u < x + w; ++u, X += dxX, Y += dxY) {
      const std::uint32_t sx = X >> 16, sy = Y >> 16;
      const auto sw = static_cast<std::uint32_t>(src.GetWidth()), sh = static_cast<std::uint32_t>(src.GetHeight());
      if (!filter) {
        if (sx < sw && sy < sh) dst.SetPixel(u, v, src.GetPixel(sx, sy));
        continue;
      }
      if (sx >= sw - 1 || sy >= sh - 1) continue;
      const std::uint32_t p[4] = {src.GetPixel(sx, sy), src.GetPixel(sx + 1, sy), src.GetPixel(sx, sy + 1),
                                  src.GetPixel(sx + 1, sy + 1)};
      if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) {
        dst.SetPixel(u, v, p[0]);
        continue;
      }
      const unsigned a = (X >> 8) & 255, b = (Y >> 8) & 255;
      const unsigned w00 = ((256 - a) * (255 - b)) >> 8, w10 = ((a + 1) * (255 - b)) >> 8, w01 = ((256 - a) * b) >> 8;
      // The last weight takes what truncation left over, so the four sum to exactly 255. With a =
      // b = 128 they are 63, 63, 64 and 65.
      const unsigned wt[4] = {w00, w10, w01, 255 - w00 - w10 - w01};
      std::uint32_t out = dst.GetPixel(u, v) & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        // White needs this start value to stay white: 255 x 255 + 510 = 65535, and 65535 >> 8 =
        // 255. Without it the result would be 254.
        unsigned sum = 510;
        for (int k = 0; k < 4; ++k) sum += ((p[k] >> shift) & 0xFF) * wt[k];
        out |= ((sum >> 8) & 0xFF) << shift;
      }
      dst.SetPixel(u, v, out);
    }
  }
}

TEST(RotateBlt32, MatchesTheStepByStepDefinition) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> pick(0, 99);
  const CImage32 src = Seeded(70, 50, 5);
  const double mirror[2] = {-1.0, 1.0};
  for (int round = 0; round < 60; ++round) {
    const bool straight = round % 3 == 0;  // unturned rounds take the block-copy path
    const double angle = straight ? 0.0 : turn(rng);
    const double scale = straight ? 1.0 : 0.5 + pick(rng) / 40.0;
    const int filter = straight ? 0 : round % 2;
    const double* flip = round % 4 < 2 ? mirror : nullptr;
    // The centre ranges over -15 to 84 and -25 to 74, so it often lies outside the 70 x 50 source
    // and part of the rectangle has nothing to show.
    const int cx = pick(rng) - 15, cy = pick(rng) - 25;
    const int x = pick(rng) % 20 - 5, y = pick(rng) % 20 - 5, w = 30 + pick(rng) % 40, h = 20 + pick(rng) % 30;
    SCOPED_TRACE(::testing::Message() << "round " << round << " angle " << angle << " scale " << scale);
    CImage32 got(64, 48), expect(64, 48);
    got.Fill(0x5A5A5A5Au);
    expect.Fill(0x5A5A5A5Au);
    RotateBltRect32(&got, &src, angle, scale, static_cast<unsigned char>(filter), flip, x, y, w, h, cx, cy);
    // ReferenceBlt does not clip to the destination, so its rectangle is cut here. With x = -5 and
    // w = 30 it gets x0 = 0 and a width of 25.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    ReferenceBlt(expect, src, angle, scale, filter, flip, x0, y0, std::min(x + w, 64) - x0, std::min(y + h, 48) - y0,
                 cx, cy);
    // The whole destination is compared, so a write outside the rectangle shows up as a pixel that
    // lost the 0x5A5A5A5A fill.
    for (int v = 0; v < 48; ++v) {
      for (int u = 0; u < 64; ++u) ASSERT_EQ(got.GetPixel(u, v), expect.GetPixel(u, v)) << u << "," << v;
    }
  }
}

}  // namespace
}  // namespace tesk
