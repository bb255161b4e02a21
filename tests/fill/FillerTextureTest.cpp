// Texture entries: the level choice, the set-up by scale, the mipmap the
// entry builds, texel wrapping, the bilinear sampler, entries without a
// level, and texture positions far from the origin.
#include "fill/CFiller.h"

#include "image/CImage32.h"
#include "tests/fill/FillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tesk {
namespace {

using filltest::kBlue;
using filltest::kRed;
using filltest::kWhite;
using filltest::PositionTexture;

std::uint32_t Texel(int x, int y) { return 0xFF000040u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8; }

TEST(FillerTextureLevel, SetupByScale) {
  const struct {
    double scale;
    int level;  // -1: none
    std::int32_t step;
    bool filtered;
  } rows[] = {
      {1.0, 0, 65536, false},  {2.0, 0, 32768, false},  {64.0, 0, 1024, false},   {0.75, 0, 87381, true},
      {0.5, 1, 65536, false},  {0.3, 1, 109226, true},  {0.004, 7, 128000, true}, {0.0039, 8, 65641, true},
      {1.0 / 256, 8, 65536, false}, {0.0, -1, 0, false},
  };
  CFiller f;
  CFillerInfo* e = f.AddTexture(PositionTexture(100, 30), 255);
  ASSERT_NE(e, nullptr);
  const CFillerTextureInfo& t = e->texture;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.scale);
    f.SetTransform(3, 4, r.scale);
    if (r.level < 0) {
      EXPECT_EQ(t.level, nullptr);
      EXPECT_EQ(f.GetColor(7, 7), f.baseColor);  // left out of evaluation
      continue;
    }
    const CImage32* expected = r.level == 0 ? &t.image : t.mipmap.GetLevel(r.level);
    EXPECT_EQ(t.level, expected);
    EXPECT_EQ(t.levelWidth, expected->GetWidth());
    EXPECT_EQ(t.levelHeight, expected->GetHeight());
    EXPECT_EQ(t.stepX, r.step);
    EXPECT_EQ(t.stepY, r.step);
    EXPECT_EQ(t.filtered, r.filtered);
  }
}

TEST(FillerTextureLevel, TheEntryBuildsItsMipmapFromTheImage) {
  CFiller f;
  CImage32 image = PositionTexture(100, 30);
  CFillerInfo* e = f.AddTexture(image, 200);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, kFillerKindTexture);
  EXPECT_EQ(e->texture.opacity, 200);
  const auto& mipmap = e->texture.mipmap;
  EXPECT_EQ(mipmap.GetSource(), &e->texture.image);
  const int sizes[8][2] = {{50, 16}, {26, 8}, {12, 4}, {6, 2}, {4, 1}, {2, 1}, {1, 1}, {1, 1}};
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(mipmap.GetLevel(k)->GetWidth(), sizes[k - 1][0]);
    EXPECT_EQ(mipmap.GetLevel(k)->GetHeight(), sizes[k - 1][1]);
  }
  EXPECT_EQ(mipmap.GetLevel(1)->GetPixel(3, 2), image.Average2x2Checked(6, 4));
  EXPECT_NE(mipmap.GetLevel(2)->GetPixel(24, 0), 0u);
  EXPECT_EQ(mipmap.GetLevel(2)->GetPixel(25, 0), 0u);  // the level above has only 50 columns
  // The entry holds a copy.
  image.SetPixel(0, 0, 0);
  EXPECT_EQ(e->texture.image.GetPixel(0, 0), Texel(0, 0));
}

TEST(FillerTextureSample, NearestTexelsRepeatInEveryDirection) {
  const struct {
    int x, y, tx, ty;
  } rows[] = {{5, -1, 1, 3}, {0, 0, 0, 0}, {4, 4, 0, 0}, {-1, -1, 3, 3}, {-4, 0, 0, 0}, {7, 2, 3, 2}, {-5, -9, 3, 3}};
  CFiller f;
  CFillerInfo* e = f.AddTexture(PositionTexture(4, 4), 255);
  ASSERT_NE(e, nullptr);
  ASSERT_FALSE(e->texture.filtered);
  ASSERT_EQ(e->texture.stepX, 65536);
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y);
    EXPECT_EQ(f.GetColor(r.x, r.y), Texel(r.tx, r.ty));
  }
  e->texture.opacity = 0;
  f.baseColor = 0xFF336699u;
  EXPECT_EQ(f.GetColor(5, -1), 0xFF336699u);
}

TEST(FillerTextureSample, BilinearWeightsAndWrap) {
  CImage32 image(4, 1);
  image.Fill(kWhite);
  image.SetPixel(0, 0, kBlue);
  image.SetPixel(3, 0, kRed);
  std::uint32_t out = 1;
  SampleBilinearWrap32(image, 0, 0, out);
  EXPECT_EQ(out, kBlue);  // weight 255 on texel (0, 0)
  SampleBilinearWrap32(image, -4 * 65536, 0, out);
  EXPECT_EQ(out, kBlue);  // a whole number of widths to the left
  // x = -0.5: 127 of the last column, 128 of the first.
  SampleBilinearWrap32(image, -32768, 0, out);
  EXPECT_EQ(out, 0xFF7F0080u);

  // A transparent texel adds nothing to the colour, only to the coverage.
  image.SetPixel(3, 0, 0x00FF0000u);
  SampleBilinearWrap32(image, -32768, 0, out);
  EXPECT_EQ(out, 0x800000FFu);
  image.SetPixel(0, 0, 0x0000FF00u);
  SampleBilinearWrap32(image, -32768, 0, out);
  EXPECT_EQ(out, 0u);

  image.SetPixel(0, 0, 0x80FF8000u);
  SampleBilinearWrap32(image, 0, 0, out);
  EXPECT_EQ(out, 0x80FF8000u);
  // Far positions still land inside the image.
  SampleBilinearWrap32(image, std::int64_t{1} << 40, -(std::int64_t{1} << 40), out);
  EXPECT_EQ(out, 0x80FF8000u);
}

TEST(FillerTextureSample, RowsEqualThePerPixelColours) {
  CImage32 image = PositionTexture(7, 5);
  image.SetPixel(2, 2, 0x40FF0000u);  // translucent
  image.SetPixel(3, 1, 0);            // transparent
  int compared = 0;
  for (const double s : {1.0, 0.75, 2.0, 0.3, 0.11}) {
    SCOPED_TRACE(s);
    CFiller f;
    f.baseColor = 0xFF204060u;
    f.AddTexture(image, 180);
    f.SetTransform(-13, 6, s);
    for (int y = -20; y < 20; y += 3) {
      std::vector<std::uint32_t> row(64, 0);
      ASSERT_TRUE(f.FillRow(row.data(), y, 0, 64));
      for (int x = 0; x < 64; ++x, ++compared) ASSERT_EQ(row[static_cast<std::size_t>(x)], f.GetColor(x, y)) << x;
    }
  }
  EXPECT_GT(compared, 3000);
}

TEST(FillerTextureSample, EntriesWithoutALevelAreLeftOut) {
  CFiller f;
  f.baseColor = 0xFF204060u;
  CFillerInfo* e = f.AddTexture(PositionTexture(4, 4), 255);
  ASSERT_NE(e, nullptr);
  std::uint32_t pixel = 0;
  // An image without pixels.
  e->texture.image.Free();
  f.SetTransform(0, 0, 1.0);
  EXPECT_EQ(e->texture.level, nullptr);
  EXPECT_EQ(f.GetColor(1, 1), f.baseColor);
  ASSERT_TRUE(f.FillRow(&pixel, 1, 0, 1));
  EXPECT_EQ(pixel, f.baseColor);

  // An image replaced after the set-up: texels beyond the new size read as
  // transparent.
  e->texture.image = PositionTexture(4, 4);
  f.SetTransform(0, 0, 1.0);
  e->texture.image = PositionTexture(2, 2);
  EXPECT_EQ(f.GetColor(1, 1), Texel(1, 1));
  EXPECT_EQ(f.GetColor(3, 3), f.baseColor);

  // An entry copied over one that was set up forgets that set-up.
  CFiller other;
  CFillerInfo* big = other.AddTexture(PositionTexture(30, 30), 255);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->texture.level, nullptr);
  ASSERT_TRUE(big->Assign(*e));
  EXPECT_EQ(big->texture.level, nullptr);
  EXPECT_EQ(big->texture.levelWidth, 0);
  EXPECT_EQ(big->texture.image.GetWidth(), 2);

  // A copied entry waits for its set-up.
  CFiller copy;
  ASSERT_TRUE(copy.Assign(f));
  EXPECT_EQ(copy.GetColor(1, 1), f.baseColor);
  copy.SetTransform(0, 0, 1.0);
  EXPECT_EQ(copy.GetColor(1, 1), Texel(1, 1));
}

// Texture positions of pixels up to +-32760 from an origin at the far
// corner, at every kind of step: the nearest texel or the bilinear sample
// of the exact 64-bit position, in the level.
TEST(FillerTextureFar, PositionsPastThirtyTwoBitsStayInTheLevel) {
  constexpr int kOrigin = -32760;
  const int pixels[][2] = {{32760, 32760}, {32760, -32760}, {0, 0}, {-32760, 32760}, {32000, 31001}};
  for (const double s : {0.26, 0.75, 1.0, 2.0, 64.0}) {
    SCOPED_TRACE(s);
    CFiller f;
    // Even level sides that are not powers of two: every texel of level 1
    // is opaque, and a wrapped position would show as a seam.
    CFillerInfo* e = f.AddTexture(PositionTexture(12, 20), 255);
    ASSERT_NE(e, nullptr);
    f.SetTransform(kOrigin, kOrigin, s);
    const CFillerTextureInfo& t = e->texture;
    ASSERT_NE(t.level, nullptr);
    for (const auto& p : pixels) {
      SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
      const std::int64_t u = (std::int64_t{p[0]} - kOrigin) * t.stepX;
      const std::int64_t v = (std::int64_t{p[1]} - kOrigin) * t.stepY;
      std::uint32_t expected = 0;
      if (t.filtered) {
        SampleBilinearWrap32(*t.level, u, v, expected);
      } else {
        expected = t.level->GetPixel(static_cast<int>((u >> 16) % t.levelWidth),
                                     static_cast<int>((v >> 16) % t.levelHeight));
      }
      ASSERT_EQ(expected >> 24, 0xFFu);
      EXPECT_EQ(f.GetColor(p[0], p[1]), expected);
    }
    std::vector<std::uint32_t> row(64, 0);
    ASSERT_TRUE(f.FillRow(row.data(), 32760, 0, 64));
    for (int x = 0; x < 64; ++x) ASSERT_EQ(row[static_cast<std::size_t>(x)], f.GetColor(x, 32760)) << x;
  }
}

}  // namespace
}  // namespace tesk
