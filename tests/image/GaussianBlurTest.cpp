// The separable Gaussian blur: weights and spread, the area's limits, the
// selection mask, the alpha-weighted colour, sums beyond 32 bits, and a
// seeded table against the rules computed pixel by pixel, on every kernel
// path.
#include "image/GaussianBlur.h"

#include "image/CImageTile.h"
#include "image/internal/BlurRows.h"
#include "image/kernels/BlurKernels.h"
#include "tests/image/FilterTestImages.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

TFilterArea Area(int x, int y, int w, int h) {
  TFilterArea area;
  area.area = NRECT(x, y, w, h);
  return area;
}

TEST(GaussianBlur, OnePixelSpreadsByTheWeightTable) {
  // sigma 1: half-width 3, weights 64, 38, 8, 0. A lone 255 in a row of 0s
  // becomes 255 w[i] / W along each axis, W the weights inside the area.
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(30, 30));
  image.SetPixel(15, 15, 255);
  const TFilterArea area = Area(0, 0, 30, 30);
  ASSERT_TRUE(GaussianBlur8(&area, &image, &image, 1.0));
  const int w[] = {64, 38, 8, 0};
  const int sum = 64 + 2 * (38 + 8 + 0);
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const int row = 255 * w[i] / sum;  // after the horizontal pass
    EXPECT_EQ(image.GetPixel(15 + i, 15), row * 64 / sum);
    EXPECT_EQ(image.GetPixel(15 - i, 15), row * 64 / sum) << "symmetric";
    EXPECT_EQ(image.GetPixel(15, 15 + i), 255 * 64 / sum * w[i] / sum);
  }
  EXPECT_EQ(image.GetPixel(19, 15), 0) << "beyond 3 sigma";
}

TEST(GaussianBlur, StaysInsideTheAreaAndKeepsFlatColour) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(40, 20));
  ASSERT_TRUE(image.FillAll(0x80336699u));
  image.SetPixel(10, 10, 0xFFFFFFFFu);
  image.SetPixel(30, 10, 0xFFFFFFFFu);
  const TFilterArea area = Area(0, 0, 20, 20);
  ASSERT_TRUE(GaussianBlur32(&area, &image, &image, 2.0));
  EXPECT_EQ(image.GetPixel(30, 10), 0xFFFFFFFFu) << "outside the area: untouched";
  EXPECT_EQ(image.GetPixel(2, 2), 0x80336699u) << "a flat area stays flat";
  EXPECT_NE(image.GetPixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(image.GetPixel(19, 10), 0x80336699u) << "the area's edge reads nothing beyond it";
  // Transparent neighbours add no colour, only lower the alpha.
  CImageTile32 lone;
  ASSERT_TRUE(lone.Resize(20, 20));
  lone.SetPixel(10, 10, 0xFF204060u);
  const TFilterArea all = Area(0, 0, 20, 20);
  ASSERT_TRUE(GaussianBlur32(&all, &lone, &lone, 1.5));
  EXPECT_EQ(lone.GetPixel(11, 10) & 0xFFFFFFu, 0x204060u);
  EXPECT_LT(lone.GetPixel(11, 10) >> 24, 255u);
}

TEST(GaussianBlur, MaskKeepsUnselectedPixelsAndBlendsPartlySelectedOnes) {
  CImageTile8 image, mask;
  ASSERT_TRUE(image.Resize(20, 10) && mask.Resize(24, 10));
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 10; ++y) image.SetPixel(x, y, x % 2 ? 200 : 0);
  }
  // The mask lies 4 columns to the right: image column x reads mask column x + 4.
  for (int y = 0; y < 10; ++y) {
    for (int x = 4; x < 14; ++x) mask.SetPixel(x, y, 255);
    for (int x = 14; x < 19; ++x) mask.SetPixel(x, y, 128);
  }
  TFilterArea area = Area(0, 0, 20, 10);
  area.mask = &mask;
  area.offsetX = 4;
  ASSERT_TRUE(GaussianBlur8(&area, &image, &image, 1.0));
  EXPECT_EQ(image.GetPixel(17, 5), 200) << "mask 0: unchanged";
  EXPECT_EQ(image.GetPixel(16, 5), 0);
  EXPECT_GT(image.GetPixel(4, 5), 0) << "selected: blurred";
  EXPECT_LT(image.GetPixel(5, 5), 200);
  const int half = image.GetPixel(11, 5);  // mask 128: between the two
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 200);
  // A radius that is not positive changes nothing.
  CImageTile8 flat;
  ASSERT_TRUE(flat.Resize(4, 4));
  flat.SetPixel(1, 1, 9);
  const TFilterArea small = Area(0, 0, 4, 4);
  ASSERT_TRUE(GaussianBlur8(&small, &flat, &flat, 0.0));
  ASSERT_TRUE(GaussianBlur8(&small, &flat, &flat, std::nan("")));
  EXPECT_EQ(flat.GetPixel(1, 1), 9);
}

// One row through the blur: a height of 1 leaves the column pass an
// identity, so a lone 255 shows 255 w[i] / W, the weight table itself.
TEST(GaussianBlur, TheWeightTablesOfTheRadii) {
  const struct {
    double sigma;
    std::vector<int> weights;
  } rows[] = {{0.6, {64, 15}}, {1.0, {64, 38, 8, 0}}, {2.0, {64, 56, 38, 20, 8, 2, 0}}, {0.2, {64}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sigma);
    CImageTile8 image;
    ASSERT_TRUE(image.Resize(40, 1));
    image.SetPixel(20, 0, 255);
    const TFilterArea area = Area(0, 0, 40, 1);
    ASSERT_TRUE(GaussianBlur8(&area, &image, &image, row.sigma));
    int sum = row.weights[0];
    for (std::size_t i = 1; i < row.weights.size(); ++i) sum += 2 * row.weights[i];
    for (std::size_t i = 0; i < row.weights.size(); ++i) {
      EXPECT_EQ(image.GetPixel(20 + static_cast<int>(i), 0), 255 * row.weights[i] / sum) << i;
    }
    EXPECT_EQ(image.GetPixel(20 + static_cast<int>(row.weights.size()), 0), 0) << "beyond the half-width";
  }
}

TEST(GaussianBlur, TheSmallestStrengthKeepsTheLayerButClearsTransparentColour) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(8, 4));
  image.SetPixel(1, 1, 0xFF336699u);
  image.SetPixel(1, 2, 0x00FFFFFFu);  // transparent, with colour bytes
  image.SetPixel(5, 2, 0x00FFFFFFu);  // alone in its column
  image.SetPixel(3, 0, 0x00FFFFFFu);  // above the only result of its column
  image.SetPixel(3, 3, 0xFF112233u);
  const TFilterArea area = Area(0, 0, 8, 4);
  ASSERT_TRUE(GaussianBlur32(&area, &image, &image, 0.2));
  EXPECT_EQ(image.GetPixel(1, 1), 0xFF336699u);
  EXPECT_EQ(image.GetPixel(1, 2), 0u) << "its column has a result, so it becomes 0";
  EXPECT_EQ(image.GetPixel(5, 2), 0x00FFFFFFu) << "a column all 0 after the rows is left alone";
  EXPECT_EQ(image.GetPixel(3, 0), 0u) << "a result further down the column clears it too";
  EXPECT_EQ(image.GetPixel(3, 3), 0xFF112233u);
}

TEST(GaussianBlur, WhiteStaysWhiteAtARadiusWhoseSumsPass32Bits) {
  // Half-width 300: 64 x 255 x 255 x 601 passes 2^31, the sums take 64 bits.
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(700, 3));
  ASSERT_TRUE(image.FillAll(0xFFFFFFFFu));
  const TFilterArea area = Area(0, 0, 700, 3);
  ASSERT_TRUE(GaussianBlur32(&area, &image, &image, 100.0));
  for (int x = 0; x < 700; x += 7) ASSERT_EQ(image.GetPixel(x, 1), 0xFFFFFFFFu) << x;
}

TEST(GaussianBlur, APartlySelectedRowByHand) {
  // Three pixels 0, 90, 180 under masks 255, 100, 0; sigma 0.6 (weights 64, 15).
  // Pixel 1: neighbour weights 15, 64 x 100 / 255 = 25 and 0: (0 x 15 + 90 x 25) / 40 = 56,
  // then mixed with 90 at 100: v = 56 x 100 + 90 x 155 + 1 = 19551, (v + (v >> 8)) >> 8 = 76.
  // Pixel 0: weights 64 and 15 x 100 / 255 = 5: 90 x 5 / 69 = 6 at full strength.
  // Pixel 2: unchanged. The column pass of a single row keeps them.
  CImageTile8 image, mask;
  ASSERT_TRUE(image.Resize(3, 1) && mask.Resize(3, 1));
  const int values[] = {0, 90, 180}, masks[] = {255, 100, 0};
  for (int x = 0; x < 3; ++x) {
    image.SetPixel(x, 0, static_cast<std::uint8_t>(values[x]));
    mask.SetPixel(x, 0, static_cast<std::uint8_t>(masks[x]));
  }
  TFilterArea area = Area(0, 0, 3, 1);
  area.mask = &mask;
  ASSERT_TRUE(GaussianBlur8(&area, &image, &image, 0.6));
  EXPECT_EQ(image.GetPixel(0, 0), 6);
  EXPECT_EQ(image.GetPixel(1, 0), 76);
  EXPECT_EQ(image.GetPixel(2, 0), 180);
}

// --- The rules pixel by pixel ----------------------------------------------

std::vector<std::int64_t> ReferenceWeights(double sigma) {
  std::vector<std::int64_t> w;
  for (int i = 0; i <= static_cast<int>(sigma * 3.0); ++i) {
    w.push_back(static_cast<std::int64_t>(64.0 * std::exp(-(double(i) * i) / (2.0 * sigma * sigma))));
  }
  return w;
}

int ReferenceMask(const TFilterArea& area, int x, int y) {
  return area.mask == nullptr ? 255 : area.mask->GetPixel(x + area.offsetX, y + area.offsetY);
}

unsigned ReferenceMix(unsigned o, unsigned b, unsigned m) {
  const unsigned v = b * m + o * (255 - m) + 1;
  return (v + (v >> 8)) >> 8;
}

// One pass of the Part's steps from in to out over the clipped area: along
// x (horizontal) or y, each line skipped when all 0, each neighbour weighed
// by its mask, each result mixed with the input by its own mask.
template <class TTiles, class TPixel>
void ReferencePass(const TFilterArea& area, const TTiles& in, TTiles& out, double sigma, bool horizontal) {
  const std::vector<std::int64_t> w = ReferenceWeights(sigma);
  const int half = static_cast<int>(w.size()) - 1;
  const int x0 = std::max(area.area.x, 0), x1 = std::min(area.area.x + area.area.width, in.GetWidth());
  const int y0 = std::max(area.area.y, 0), y1 = std::min(area.area.y + area.area.height, in.GetHeight());
  const int lines0 = horizontal ? y0 : x0, lines1 = horizontal ? y1 : x1;
  const int along0 = horizontal ? x0 : y0, along1 = horizontal ? x1 : y1;
  for (int line = lines0; line < lines1; ++line) {
    const auto at = [&](int i) { return horizontal ? in.GetPixel(i, line) : in.GetPixel(line, i); };
    bool any = false;
    for (int i = along0; i < along1; ++i) any |= at(i) != 0;
    if (!any) continue;
    for (int i = along0; i < along1; ++i) {
      std::int64_t sw = 0, sa = 0, sc[3] = {0, 0, 0};
      for (int k = -half; k <= half; ++k) {
        if (i + k < along0 || i + k >= along1) continue;
        std::int64_t weight = w[static_cast<std::size_t>(std::abs(k))];
        const int m = horizontal ? ReferenceMask(area, i + k, line) : ReferenceMask(area, line, i + k);
        if (m != 255) weight = weight * m / 255;
        sw += weight;
        const TPixel p = at(i + k);
        if constexpr (sizeof(TPixel) == 4) {
          const std::int64_t aw = weight * (p >> 24);
          sa += aw;
          for (int c = 0; c < 3; ++c) sc[c] += aw * ((p >> (8 * c)) & 0xFF);
        } else {
          sa += weight * p;
        }
      }
      TPixel b = 0;
      if constexpr (sizeof(TPixel) == 4) {
        if (sa != 0) {
          b = static_cast<TPixel>(sa / sw) << 24;
          for (int c = 0; c < 3; ++c) b |= static_cast<TPixel>(sc[c] / sa) << (8 * c);
        }
      } else {
        b = sa == 0 ? 0 : static_cast<TPixel>(sa / sw);
      }
      const int x = horizontal ? i : line, y = horizontal ? line : i;
      const int m0 = ReferenceMask(area, x, y);
      const TPixel o = at(i);
      if (area.mask == nullptr || m0 == 255) {
        out.SetPixel(x, y, b);
      } else if (m0 != 0) {
        if constexpr (sizeof(TPixel) == 4) {
          TPixel v = static_cast<TPixel>(ReferenceMix(o >> 24, b >> 24, m0)) << 24;
          for (int c = 0; c < 3; ++c) {
            const unsigned oc = (o >> (8 * c)) & 0xFF, bc = (b >> (8 * c)) & 0xFF;
            v |= static_cast<TPixel>((o >> 24) == 0 ? bc : oc == bc ? oc : ReferenceMix(oc, bc, m0)) << (8 * c);
          }
          out.SetPixel(x, y, v);
        } else {
          out.SetPixel(x, y, static_cast<TPixel>(ReferenceMix(o, b, m0)));
        }
      }
    }
  }
}

// From src into dst (which may be src): with a mask the destination is the
// source outside the area.
template <class TTiles, class TPixel>
void ReferenceBlur(const TFilterArea& area, const TTiles& src, TTiles& dst, double sigma) {
  TTiles temp;
  temp.Resize(src.GetWidth(), src.GetHeight());
  if (area.mask != nullptr) temp.Assign(src);
  ReferencePass<TTiles, TPixel>(area, src, temp, sigma, true);
  if (area.mask != nullptr) dst.Assign(temp);
  ReferencePass<TTiles, TPixel>(area, temp, dst, sigma, false);
}

struct TReferenceRow {
  const char* fault;
  int width, height;
  NRECT area;
  int mask;  // 0 none, 1 at the image's place, 2 shifted by (37, -5)
  double sigma;
};

const TReferenceRow kReferenceRows[] = {
    {"the smallest kernel, whole image", 300, 200, NRECT(0, 0, 300, 200), 0, 0.6},
    {"a mid radius over tile edges and the area clipped to the image", 300, 200, NRECT(-20, 40, 400, 300), 0, 1.7},
    {"a wide radius on an area inside the image", 300, 200, NRECT(30, 20, 200, 150), 0, 5.0},
    {"the dialog's widest radius", 300, 200, NRECT(0, 0, 300, 200), 0, 20.2},
    {"sums past 32 bits", 90, 70, NRECT(0, 0, 90, 70), 0, 90.0},
    {"a selection at the image's place", 300, 200, NRECT(0, 0, 300, 200), 1, 2.3},
    {"a shifted selection", 300, 200, NRECT(10, 0, 250, 190), 2, 4.0},
    {"a shifted selection past 32 bits", 90, 70, NRECT(0, 0, 90, 70), 2, 90.0},
    {"a radius past a strip of columns", 300, 24, NRECT(3, 0, 296, 24), 0, 45.0},
    {"a selection with a radius past a strip of columns", 300, 24, NRECT(0, 0, 300, 24), 1, 45.0},
};

template <class TTiles, class TPixel>
void CheckReferenceRows(std::uint32_t seed) {
  for (const TReferenceRow& row : kReferenceRows) {
    SCOPED_TRACE(row.fault);
    std::mt19937 random(seed);
    TTiles original;
    CImageTile8 mask;
    const TFilterArea area = testing::SparseCase(original, row.width, row.height, row.area, row.mask, mask, random);
    TTiles expected, other, expectedOther;
    expected.Assign(original);
    ReferenceBlur<TTiles, TPixel>(area, original, expected, row.sigma);
    // Into another image: what the blur leaves alone keeps that image's pixels.
    testing::FillSparse(other, row.width, row.height, random);
    expectedOther.Assign(other);
    ReferenceBlur<TTiles, TPixel>(area, original, expectedOther, row.sigma);
    for (const std::uint32_t level : testing::kLevels) {
      SCOPED_TRACE(level);
      const testing::TLevelGuard guard(level);
      TTiles image, into;
      image.Assign(original);
      into.Assign(other);
      if constexpr (TTiles::kIs32) {
        ASSERT_TRUE(GaussianBlur32(&area, &image, &image, row.sigma));
        ASSERT_TRUE(GaussianBlur32(&area, &original, &into, row.sigma));
      } else {
        ASSERT_TRUE(GaussianBlur8(&area, &image, &image, row.sigma));
        ASSERT_TRUE(GaussianBlur8(&area, &original, &into, row.sigma));
      }
      testing::ExpectSamePixels(image, expected);
      testing::ExpectSamePixels(into, expectedOther);
    }
  }
}

TEST(GaussianBlur, Colour32MeetsTheRulesOnEveryPath) { CheckReferenceRows<CImageTile32, std::uint32_t>(11u); }

TEST(GaussianBlur, Grey8MeetsTheRulesOnEveryPath) { CheckReferenceRows<CImageTile8, std::uint8_t>(12u); }

// The lane kernels of every path on the same seeded lanes, the sums at the
// bounds of the quotients included (S = q d, q d - 1, the largest SA).
TEST(GaussianBlur, TheLanePathsGiveTheSameBytes) {
  const TBlurKernels& plain = GetBlurKernels(TKernelPath::Scalar);
  const TBlurKernels& wide = GetBlurKernels(TKernelPath::Avx2);
  std::mt19937 random(5u);
  constexpr int kPixels = 61;  // odd: every loop has a tail
  constexpr int kMaxSa = kMaxResolveAlpha;
  std::vector<std::int32_t> sums(4 * kPixels), weights(kPixels);
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < kPixels; ++i) {
      const std::int32_t w = 1 + static_cast<std::int32_t>(random() % (kMaxSa / 255));
      const std::int32_t q = static_cast<std::int32_t>(random() % 256);
      const std::int32_t sa = round % 3 == 0 ? 0 : round % 3 == 1 ? w * q + static_cast<std::int32_t>(random() % w)
                                                                 : std::min(kMaxSa, w * 255);
      weights[i] = w;
      sums[4 * i + 3] = sa;
      for (int c = 0; c < 3; ++c) {
        const std::int32_t qc = static_cast<std::int32_t>(random() % 256);
        const std::int32_t edge = static_cast<std::int32_t>(random() % 3);  // q d, q d - 1, q d + d - 1
        std::int64_t v = std::int64_t{qc} * sa + (edge == 0 ? 0 : edge == 1 ? -1 : sa - 1);
        sums[4 * i + c] = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::int64_t{255} * sa));
      }
    }
    std::vector<std::uint32_t> a(kPixels), b(kPixels);
    plain.resolve32(sums.data(), weights.data(), 1, a.data(), kPixels);
    wide.resolve32(sums.data(), weights.data(), 1, b.data(), kPixels);
    ASSERT_EQ(a, b) << round;
    // One weight sum for all, at least each pixel's own (alpha stays <= 255).
    const std::int32_t largest = *std::max_element(weights.begin(), weights.end());
    plain.resolve32(sums.data(), &largest, 0, a.data(), kPixels);
    wide.resolve32(sums.data(), &largest, 0, b.data(), kPixels);
    ASSERT_EQ(a, b) << round;
    // 8 bits: each lane's alpha sum over its pixel's weights, S = q W + r.
    std::vector<std::int32_t> grey(kPixels);
    for (int i = 0; i < kPixels; ++i) grey[i] = sums[4 * i + 3];
    std::vector<std::uint8_t> a8(kPixels), b8(kPixels);
    plain.resolve8(grey.data(), weights.data(), 1, a8.data(), kPixels);
    wide.resolve8(grey.data(), weights.data(), 1, b8.data(), kPixels);
    ASSERT_EQ(a8, b8) << round;
    plain.resolve8(grey.data(), &largest, 0, a8.data(), kPixels);
    wide.resolve8(grey.data(), &largest, 0, b8.data(), kPixels);
    ASSERT_EQ(a8, b8) << round;
  }
  // Convolutions at the largest half-width of the lanes, on the largest lanes.
  const int half = kMaxBlurLaneHalf;
  std::vector<std::int32_t> w(half + 1, 64), lanes(4 * (2 * half + 40), 255 * 255), s1(4 * 40), s2(4 * 40);
  for (int step : {1, 4}) {
    plain.convolveLanes(lanes.data() + 4 * half, step, w.data(), half, s1.data(), 4 * 37);
    wide.convolveLanes(lanes.data() + 4 * half, step, w.data(), half, s2.data(), 4 * 37);
    EXPECT_EQ(s1, s2);
  }
  std::vector<std::int32_t> added1(s1), added2(s1);
  // Three rows 40 pixels apart, the largest 8-bit column of 257 rows.
  std::vector<std::uint32_t> opaque(3 * 40, 0xFFFFFFFFu);
  opaque[5] = 0x80402010u;
  // Into planes 40 lanes apart: pixel 5's blue at 5, its alpha at 3 x 40 + 5.
  plain.accumulate32(opaque.data(), 40, 3, added1.data(), 40, 37);
  wide.accumulate32(opaque.data(), 40, 3, added2.data(), 40, 37);
  EXPECT_EQ(added1, added2);
  EXPECT_EQ(added1[0], s1[0] + 3 * 255 * 255);
  EXPECT_EQ(added1[5], s1[5] + 0x10 * 0x80 + 2 * 255 * 255) << "blue times alpha";
  EXPECT_EQ(added1[3 * 40 + 5], s1[3 * 40 + 5] + 0x80 + 2 * 255) << "alpha";
  std::vector<std::uint8_t> bytes(257 * 150, 255);
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<std::uint8_t>(random());
  plain.accumulate8(bytes.data(), 150, 257, added1.data(), 4 * 37 - 3);
  wide.accumulate8(bytes.data(), 150, 257, added2.data(), 4 * 37 - 3);
  EXPECT_EQ(added1, added2);
  // The mosaic's cells of one to three pixels, with tails.
  std::vector<std::int32_t> columns(4 * 37);
  for (auto& c : columns) c = static_cast<std::int32_t>(random() % (1 << 24));
  for (const int width : {1, 2, 3}) {
    SCOPED_TRACE(width);
    std::vector<std::int32_t> cells1(4 * 37), cells2(cells1.size());
    plain.sumCells(columns.data(), width, cells1.data(), 4 * 37 / width);
    wide.sumCells(columns.data(), width, cells2.data(), 4 * 37 / width);
    EXPECT_EQ(cells1, cells2);
    EXPECT_EQ(cells1[1], columns[width] + (width > 1 ? columns[width + 1] : 0) + (width > 2 ? columns[width + 2] : 0));
  }
  // The motion blur's weighed runs: three runs a few lanes apart, tails included.
  const std::ptrdiff_t starts[] = {0, 5, 33};
  const std::int32_t runWeights[] = {3, 1, 2};
  plain.weighRuns(columns.data(), starts, runWeights, 3, added1.data(), 111);
  wide.weighRuns(columns.data(), starts, runWeights, 3, added2.data(), 111);
  EXPECT_EQ(added1, added2);
  EXPECT_EQ(added1[1], 3 * columns[1] + columns[6] + 2 * columns[34]);
  std::vector<const std::int32_t*> rows(2 * half + 1);
  for (int k = 0; k <= 2 * half; ++k) rows[k] = lanes.data() + (k % 5);
  plain.convolveRows(rows.data(), w.data(), half, s1.data(), 4 * 37);
  wide.convolveRows(rows.data(), w.data(), half, s2.data(), 4 * 37);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(s1[0], 64 * 255 * 255 * (2 * half + 1));
  // Masked, at the largest lanes and random masks: the weight sums as well.
  std::vector<std::int32_t> maskLanes(lanes.size()), ws1(s1.size()), ws2(s1.size());
  for (auto& m : maskLanes) m = random() % 3 == 0 ? 255 : static_cast<std::int32_t>(random() % 256);
  for (int step : {1, 4}) {
    plain.convolveMaskedLanes(lanes.data() + 4 * half, maskLanes.data() + 4 * half, step, w.data(), half, s1.data(),
                              ws1.data(), 4 * 37);
    wide.convolveMaskedLanes(lanes.data() + 4 * half, maskLanes.data() + 4 * half, step, w.data(), half, s2.data(),
                             ws2.data(), 4 * 37);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(ws1, ws2);
  }
  std::vector<const std::int32_t*> maskRows(2 * half + 1);
  for (int k = 0; k <= 2 * half; ++k) maskRows[k] = maskLanes.data() + 4 * k;
  plain.convolveMaskedRows(rows.data(), maskRows.data(), w.data(), half, s1.data(), ws1.data(), 4 * 37);
  wide.convolveMaskedRows(rows.data(), maskRows.data(), w.data(), half, s2.data(), ws2.data(), 4 * 37);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(ws1, ws2);
  std::int32_t byHand = 0;  // lane 0's weight sum, each w m / 255 truncated
  for (int k = 0; k <= 2 * half; ++k) byHand += 64 * maskRows[k][0] / 255;
  EXPECT_EQ(ws1[0], byHand);
  std::vector<std::uint32_t> pixels(37);
  for (auto& p : pixels) p = random();
  std::vector<std::int32_t> l1(4 * 37), l2(4 * 37);
  plain.premultiply32(pixels.data(), l1.data(), 37);
  wide.premultiply32(pixels.data(), l2.data(), 37);
  EXPECT_EQ(l1, l2);
  // The same pixels in planes, 40 lanes apart: their lanes, then resolved from planar sums.
  std::vector<std::int32_t> planes1(4 * 40), planes2(4 * 40);
  plain.premultiplyPlanes32(pixels.data(), planes1.data(), 40, 37);
  wide.premultiplyPlanes32(pixels.data(), planes2.data(), 40, 37);
  EXPECT_EQ(planes1, planes2);
  for (int i = 0; i < 37; ++i) {
    for (int c = 0; c < 4; ++c) ASSERT_EQ(planes1[c * 40 + i], l1[4 * i + c]) << i << ", " << c;
  }
  for (int i = 0; i < kPixels && i < 40; ++i) {
    for (int c = 0; c < 4; ++c) planes1[c * 40 + i] = sums[4 * i + c];
  }
  std::vector<std::uint32_t> fromLanes(37), fromPlanes(37);
  plain.resolve32(sums.data(), weights.data(), 1, fromLanes.data(), 37);
  for (const TBlurKernels* k : {&plain, &wide}) {
    k->resolvePlanes32(planes1.data(), 40, weights.data(), 1, fromPlanes.data(), 37);
    EXPECT_EQ(fromPlanes, fromLanes);
    k->resolvePlanes32(planes1.data(), 40, weights.data(), 0, fromPlanes.data(), 37);
    plain.resolve32(sums.data(), weights.data(), 0, fromLanes.data(), 37);
    EXPECT_EQ(fromPlanes, fromLanes) << "one weight sum for all";
    plain.resolve32(sums.data(), weights.data(), 1, fromLanes.data(), 37);
  }
  // The selection's mix: masks 0 and 255 and transparent inputs among random ones.
  std::vector<std::uint8_t> masks(37);
  for (auto& m : masks) m = random() % 3 == 0 ? static_cast<std::uint8_t>(random() % 2 * 255) : static_cast<std::uint8_t>(random());
  std::vector<std::uint32_t> input(37), mixed1(37), mixed2;
  for (int i = 0; i < 37; ++i) {
    input[i] = static_cast<std::uint32_t>(random()) & (i % 4 == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    mixed1[i] = static_cast<std::uint32_t>(random());
  }
  mixed2 = mixed1;
  plain.mixMasked32(input.data(), masks.data(), mixed1.data(), 37);
  wide.mixMasked32(input.data(), masks.data(), mixed2.data(), 37);
  EXPECT_EQ(mixed1, mixed2);
  std::vector<std::uint8_t> grey1(37), grey2, greyInput(37);
  for (int i = 0; i < 37; ++i) {
    grey1[i] = static_cast<std::uint8_t>(random());
    greyInput[i] = static_cast<std::uint8_t>(random());
  }
  grey2 = grey1;
  plain.mixMasked8(greyInput.data(), masks.data(), grey1.data(), 37);
  wide.mixMasked8(greyInput.data(), masks.data(), grey2.data(), 37);
  EXPECT_EQ(grey1, grey2);
}

}  // namespace
}  // namespace tesk
