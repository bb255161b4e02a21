// BlendPixelRow32 on seeded random rows: the SSE2 loop and the plain loop
// give, byte for byte, what CImage32::BlendPixel gives pixel by pixel, for
// every length up to a few bodies, every start alignment of source and
// target, and sources and targets in runs of alpha 0, alpha 255 and mixed.
#include "image/kernels/BlendPixelKernels.h"

#include "image/CImage32.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Words in runs of one alpha kind, so that the four- and eight-pixel
// shortcuts (all empty, all opaque, all opaque targets) and their mixes
// all occur; colours random, so that empty texels still carry colour.
class TRuns {
public:
  explicit TRuns(std::uint32_t seed) : rng_(seed) {}
  std::vector<std::uint32_t> Row(int n, bool opaqueOnly) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
    unsigned kind = 0;
    for (auto& px : row) {
      if (rng_() % 6 == 0) kind = rng_() % 4;
      unsigned alpha = 0;
      switch (opaqueOnly ? 1 : kind) {
        case 0: alpha = 0; break;
        case 1: alpha = 255; break;
        case 2: alpha = rng_() % 2 ? 1 + rng_() % 254 : (rng_() % 2 ? 1 : 254); break;
        default: alpha = rng_() % 256; break;
      }
      px = (rng_() & 0x00FFFFFFu) | alpha << 24;
      if (rng_() % 9 == 0) px &= 0xFF000000u;  // black or the zero word
    }
    return row;
  }
  std::uint32_t Next() { return rng_(); }

private:
  std::mt19937 rng_;
};

// What CImage32::BlendPixel leaves in each pixel of target.
std::vector<std::uint32_t> ByBlendPixel(const std::vector<std::uint32_t>& src, const std::vector<std::uint32_t>& target,
                                        unsigned opacity) {
  CImage32 image(static_cast<int>(target.size()), 1);
  for (std::size_t x = 0; x < target.size(); ++x) image.SetPixel(static_cast<int>(x), 0, target[x]);
  for (std::size_t x = 0; x < target.size(); ++x) {
    image.BlendPixel(static_cast<int>(x), 0, TPaintColor{src[x], static_cast<std::uint8_t>(opacity)});
  }
  std::vector<std::uint32_t> out(target.size());
  for (std::size_t x = 0; x < target.size(); ++x) out[x] = image.GetPixel(static_cast<int>(x), 0);
  return out;
}

TEST(BlendPixelKernels, BothPathsBlendAsBlendPixel) {
  TRuns rnd(20240917);
  const std::array<int, 8> opacities = {0, 1, 127, 128, 200, 254, 255, -1};
  int compared = 0;
  for (int n = 1; n <= 67; ++n) {
    for (int srcOff = 0; srcOff < 4; ++srcOff) {
      for (int dstOff = 0; dstOff < 4; ++dstOff) {
        for (const int op : opacities) {
          // Targets: opaque (the fast loop), then any alphas.
          for (const bool opaqueTarget : {true, false}) {
            const unsigned o = op < 0 ? rnd.Next() % 256 : static_cast<unsigned>(op);
            SCOPED_TRACE(::testing::Message() << "n " << n << " source offset " << srcOff << " target offset "
                                              << dstOff << " opacity " << o << " opaque target " << opaqueTarget);
            const std::vector<std::uint32_t> src = rnd.Row(n + srcOff, false);
            const std::vector<std::uint32_t> target = rnd.Row(n + dstOff, opaqueTarget);
            std::vector<std::uint32_t> s(src.begin() + srcOff, src.end());
            std::vector<std::uint32_t> t(target.begin() + dstOff, target.end());
            const std::vector<std::uint32_t> expected = ByBlendPixel(s, t, o);
            for (const TKernelPath path : {TKernelPath::Scalar, TKernelPath::Sse2}) {
              std::vector<std::uint32_t> d = target;
              GetBlendPixelRow32(path)(src.data() + srcOff, d.data() + dstOff, n, o);
              ASSERT_EQ(std::vector<std::uint32_t>(d.begin() + dstOff, d.end()), expected)
                  << (path == TKernelPath::Sse2 ? "SSE2" : "scalar");
              ASSERT_TRUE(std::equal(d.begin(), d.begin() + dstOff, target.begin())) << "wrote before the row";
            }
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 67 * 4 * 4 * 8 * 2);
}

// Every source alpha over opaque targets at opacities that keep, scale
// and round it: the blend onto opaque pixels (its weight, the weight 0 that
// keeps the target and the opaque source that replaces it) at every start
// alignment of the target.
TEST(BlendPixelKernels, EverySourceAlphaOntoOpaqueTargets) {
  TRuns rnd(31337);
  const std::array<unsigned, 7> opacities = {255, 254, 200, 128, 127, 1, 0};
  int compared = 0;
  for (const unsigned o : opacities) {
    for (int dstOff = 0; dstOff < 4; ++dstOff) {
      SCOPED_TRACE(::testing::Message() << "opacity " << o << " target offset " << dstOff);
      const int n = 256 + 5;
      std::vector<std::uint32_t> s(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = (rnd.Next() & 0x00FFFFFFu) | (i & 255u) << 24;
      const std::vector<std::uint32_t> target = rnd.Row(n + dstOff, true);
      const std::vector<std::uint32_t> t(target.begin() + dstOff, target.end());
      const std::vector<std::uint32_t> expected = ByBlendPixel(s, t, o);
      for (const TKernelPath path : {TKernelPath::Scalar, TKernelPath::Sse2}) {
        std::vector<std::uint32_t> d = target;
        GetBlendPixelRow32(path)(s.data(), d.data() + dstOff, n, o);
        ASSERT_EQ(std::vector<std::uint32_t>(d.begin() + dstOff, d.end()), expected)
            << (path == TKernelPath::Sse2 ? "SSE2" : "scalar");
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 7 * 4);
}

// Rows of empty sources (colour bytes set) over opaque targets, the
// sixteen-pixel step's case that writes nothing, with one pixel that makes
// it write: one source that is not empty, or one target of alpha 0 (which
// takes the empty texel's colour bytes), at every place of the first three
// steps and every start alignment.
TEST(BlendPixelKernels, OnePixelBreaksARunOfEmptySourcesOverOpaqueTargets) {
  TRuns rnd(4242);
  const int n = 48 + 3;
  int compared = 0;
  for (const bool clearTarget : {false, true}) {
    for (int dstOff = 0; dstOff < 4; ++dstOff) {
      for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(::testing::Message() << (clearTarget ? "target of alpha 0" : "source not empty") << " at " << k
                                          << " target offset " << dstOff);
        std::vector<std::uint32_t> s(static_cast<std::size_t>(n));
        for (auto& px : s) px = rnd.Next() & 0x00FFFFFFu;
        std::vector<std::uint32_t> target = rnd.Row(n + dstOff, true);
        auto& breaker = clearTarget ? target[static_cast<std::size_t>(k + dstOff)] : s[static_cast<std::size_t>(k)];
        breaker = clearTarget ? breaker & 0x00FFFFFFu : breaker | 0x80000000u;
        const std::vector<std::uint32_t> t(target.begin() + dstOff, target.end());
        const std::vector<std::uint32_t> expected = ByBlendPixel(s, t, 255);
        ASSERT_NE(expected, t);
        std::vector<std::uint32_t> d = target;
        GetBlendPixelRow32(TKernelPath::Sse2)(s.data(), d.data() + dstOff, n, 255);
        ASSERT_EQ(std::vector<std::uint32_t>(d.begin() + dstOff, d.end()), expected);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 2 * 4 * n);
}

// The entry point at both CPU levels; an empty or null row changes nothing.
TEST(BlendPixelKernels, EntryPointFollowsTheLevelAndRefusesEmptyRows) {
  TRuns rnd(7);
  const std::vector<std::uint32_t> src = rnd.Row(67, false);
  const std::vector<std::uint32_t> target = rnd.Row(67, false);
  const std::vector<std::uint32_t> expected = ByBlendPixel(src, target, 255);
  for (const std::uint32_t level : testing::kLevels) {
    SCOPED_TRACE(level);
    testing::TLevelGuard guard(level);
    std::vector<std::uint32_t> d = target;
    BlendPixelRow32(src.data(), d.data(), 67, 255);
    EXPECT_EQ(d, expected);
    d = target;
    BlendPixelRow32(src.data(), d.data(), 0, 255);
    BlendPixelRow32(src.data(), d.data(), -4, 255);
    BlendPixelRow32(nullptr, d.data(), 67, 255);
    EXPECT_EQ(d, target);
    BlendPixelRow32(src.data(), nullptr, 67, 255);
  }
}

}  // namespace
}  // namespace tesk
