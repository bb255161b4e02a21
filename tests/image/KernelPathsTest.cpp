// The paths of the 32-bit row kernels on seeded random rows: the SSE2 loops
// give byte for byte the numbers of the level-3 reference in plain code, and
// the scalar path gives the same numbers too for every op whose rounding
// does not depend on the CPU level (all but 6, 13 and 14).
#include "image/kernels/KernelDispatch.h"

#include "core/CpuFeatures.h"
#include "image/internal/RowKernelImpl.h"
#include "image/kernels/RowKernels.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tesk {
namespace {

// Bytes biased to the values where the formulas branch, in runs, so that the
// four-pixel shortcuts (all empty, all opaque) and their mixes all occur.
class TRandomRows {
public:
  explicit TRandomRows(std::uint32_t seed) : rng_(seed) {}

  unsigned Byte() {
    static constexpr std::array<unsigned, 8> kEdges = {0, 1, 127, 128, 129, 254, 255, 255};
    return rng_() % 2 == 0 ? kEdges[rng_() % kEdges.size()] : rng_() % 256;
  }
  std::vector<std::uint32_t> Pixels(int n) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
    unsigned alpha = Byte();
    for (auto& px : row) {
      if (rng_() % 5 == 0) alpha = Byte();
      px = Byte() | Byte() << 8 | Byte() << 16 | alpha << 24;
      if (rng_() % 11 == 0) px |= 0x00FFFFFFu;  // white
    }
    return row;
  }
  std::vector<std::uint8_t> Bytes(int n) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
    unsigned v = Byte();
    for (auto& b : row) {
      if (rng_() % 4 == 0) v = Byte();
      b = static_cast<std::uint8_t>(v);
    }
    return row;
  }
  std::uint32_t Next() { return rng_(); }

private:
  std::mt19937 rng_;
};

bool LevelIndependent(int op) { return op != 6 && op != 13 && op != 14; }

// Calls run(kernels, target) for the reference, the SSE2 and the scalar
// paths on copies of the same target and compares the results.
template <class Run>
void ComparePaths(const std::vector<std::uint32_t>& target, int op, Run run, int& compared) {
  std::vector<std::uint32_t> reference = target, sse2 = target, scalar = target;
  run(GetRowKernels32(TKernelPath::ScalarVector), reference);
  run(GetRowKernels32(TKernelPath::Sse2), sse2);
  ASSERT_EQ(sse2, reference) << "SSE2 against the level-3 reference";
  if (LevelIndependent(op)) {
    run(GetRowKernels32(TKernelPath::Scalar), scalar);
    ASSERT_EQ(scalar, reference) << "level 0 against level 3";
  }
  ++compared;
}

TEST(KernelPaths, Sse2MatchesReferenceBitForBit) {
  TRandomRows rnd(20240611);
  const std::array<int, 10> opacities = {0, 1, 2, 127, 128, 129, 200, 254, 255, -1};
  const std::array<std::uint32_t, 5> colours = {0, 0xFF000000u, 0xFFFFFFFFu, 0x80336699u, 0xFF336699u};
  std::array<std::uint32_t, 256> palette{};
  for (auto& p : palette) p = rnd.Next();
  int compared = 0;
  for (int round = 0; round < 6; ++round) {
    for (int op = -2; op <= 27; ++op) {
      for (const int opacity : opacities) {
        for (const int flag : {0, 1}) {
          const int n = static_cast<int>(rnd.Next() % 42);
          const int off = static_cast<int>(rnd.Next() % 4);
          SCOPED_TRACE(::testing::Message() << "op " << op << " opacity " << opacity << " flag " << flag << " n " << n
                                            << " offset " << off << " round " << round);
          TBltInfo32 info;
          info.op = static_cast<std::int8_t>(op);
          info.opacity = static_cast<std::uint8_t>(opacity < 0 ? rnd.Next() : static_cast<unsigned>(opacity));
          info.transparentTarget = static_cast<std::uint8_t>(flag);
          info.paintColor = rnd.Next() % 2 ? colours[rnd.Next() % colours.size()] : rnd.Next();
          info.palette = round % 3 == 0 ? nullptr : &palette;
          const std::vector<std::uint32_t> src = rnd.Pixels(n + 4);
          const std::vector<std::uint8_t> cov = rnd.Bytes(n + 4);
          const std::vector<std::uint8_t> mask = rnd.Bytes(n + 4);
          const std::vector<std::uint8_t> bits = rnd.Bytes(n / 8 + 2);
          const std::vector<std::uint32_t> target = rnd.Pixels(n + 4);
          info.keyColor = n > 0 && rnd.Next() % 2 ? src[static_cast<std::size_t>(rnd.Next() % static_cast<unsigned>(n))] : rnd.Next();
          const int width = n + 4;
          const std::int64_t pos = static_cast<std::int64_t>(rnd.Next() % (6u << 16)) - (1 << 16);
          const std::int64_t step = static_cast<std::int64_t>(rnd.Next() % (3u << 16)) - (1 << 15);
          const int sx = static_cast<int>(rnd.Next() % 9);
          if (n == 0) continue;  // the entry points refuse empty rows before any path runs

          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.blendRow32(info, src.data() + off, d.data() + off, n);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.stretchRow32(info, src.data(), width, d.data() + off, n, pos, step);
          }, compared);
          TFillInfo fill;
          fill.op = static_cast<std::int8_t>(op);
          fill.opacity = info.opacity;
          fill.color = info.paintColor;
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.fillRow32(fill, d.data() + off, n);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.blendRow8To32(info, cov.data() + off, d.data() + off, n);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.stretchRow8To32(info, cov.data(), width, d.data() + off, n, pos, step);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.blendRow8To32Masked(info, cov.data() + off, mask.data() + off, d.data() + off, n);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.blendRow1To32(info, bits.data(), sx, d.data() + off, n);
          }, compared);
          ComparePaths(target, op, [&](const TRowKernels32& k, std::vector<std::uint32_t>& d) {
            k.stretchRow1To32(info, bits.data(), width, d.data() + off, n, pos, step);
          }, compared);
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

// The AVX2 layer blends (ops 12 and 25, eight pixels wide) against the SSE2
// loops and the level-3 reference, over the widths around the eight-pixel
// body and the aligned head (0 .. 17, then longer rows), every start offset
// within a 32-byte line, and targets opaque, transparent or mixed. Ops the
// AVX2 path passes on must come out as the SSE2 path gives them.
TEST(KernelPaths, Avx2MatchesSse2BitForBit) {
  TRandomRows rnd(20261216);
  const std::array<int, 8> opacities = {1, 2, 127, 128, 200, 254, 255, -1};
  const std::array<int, 6> ops = {12, 25, 4, 13, 21, 0};
  std::vector<int> widths;
  for (int n = 0; n <= 17; ++n) widths.push_back(n);
  for (const int n : {23, 24, 31, 32, 33, 63, 64, 65, 130, 257}) widths.push_back(n);
  int compared = 0;
  for (int round = 0; round < 4; ++round) {
    for (const int op : ops) {
      for (const int opacity : opacities) {
        for (const int n : widths) {
          const int off = static_cast<int>(rnd.Next() % 8);
          const int kind = static_cast<int>(rnd.Next() % 3);  // target: 0 mixed, 1 opaque, 2 transparent
          SCOPED_TRACE(::testing::Message() << "op " << op << " opacity " << opacity << " n " << n << " offset "
                                            << off << " target " << kind << " round " << round);
          TBltInfo32 info;
          info.op = static_cast<std::int8_t>(op);
          info.opacity = static_cast<std::uint8_t>(opacity < 0 ? rnd.Next() : static_cast<unsigned>(opacity));
          info.transparentTarget = static_cast<std::uint8_t>(rnd.Next() % 2);
          const std::vector<std::uint32_t> src = rnd.Pixels(n + 8);
          std::vector<std::uint32_t> target = rnd.Pixels(n + 8);
          for (auto& px : target) {
            if (kind == 1) px |= 0xFF000000u;
            if (kind == 2) px &= 0x00FFFFFFu;
          }
          std::vector<std::uint32_t> reference = target, sse2 = target, avx2 = target;
          if (n == 0) {
            const testing::TLevelGuard level(3);
            BlendRow32(info, src.data(), off, avx2.data(), off, 0);
            ASSERT_EQ(avx2, target) << "an empty row changes nothing";
            continue;
          }
          GetRowKernels32(TKernelPath::ScalarVector).blendRow32(info, src.data() + off, reference.data() + off, n);
          GetRowKernels32(TKernelPath::Sse2).blendRow32(info, src.data() + off, sse2.data() + off, n);
          GetRowKernels32(TKernelPath::Avx2).blendRow32(info, src.data() + off, avx2.data() + off, n);
          ASSERT_EQ(sse2, reference) << "SSE2 against the level-3 reference";
          ASSERT_EQ(avx2, sse2) << "AVX2 against SSE2";
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// A source colour, a third of the time all 0 or all 255.
std::uint32_t ColourAtOrBetweenEnds(TRandomRows& rnd) {
  return rnd.Next() % 3 == 0 ? (rnd.Next() % 2 ? 0xFFFFFFu : 0u) : rnd.Next() & 0xFFFFFFu;
}

// Source-over of src onto a copy of target at the opacity, through the AVX2
// path and through the level-3 reference.
::testing::AssertionResult Avx2SourceOverMatches(unsigned opacity, std::span<const std::uint32_t> src,
                                                 std::span<const std::uint32_t> target) {
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  info.opacity = static_cast<std::uint8_t>(opacity);
  std::vector<std::uint32_t> reference(target.begin(), target.end()), avx2 = reference;
  const int n = static_cast<int>(src.size());
  GetRowKernels32(TKernelPath::ScalarVector).blendRow32(info, src.data(), reference.data(), n);
  GetRowKernels32(TKernelPath::Avx2).blendRow32(info, src.data(), avx2.data(), n);
  if (avx2 == reference) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "AVX2 differs from the reference at opacity " << opacity;
}

// Source-over between partial alphas takes the eight-pixel division: every
// pair of source and target alpha 1 .. 254, at full and partial opacity,
// with colours at and between the channel ends, against the reference.
TEST(KernelPaths, Avx2SourceOverEveryPartialAlphaPair) {
  TRandomRows rnd(7016);
  constexpr int kRow = 254;
  std::array<std::uint32_t, kRow> src{};
  std::array<std::uint32_t, kRow> target{};
  int compared = 0;
  for (const unsigned opacity : {255u, 254u, 128u, 3u}) {
    for (unsigned sA = 1; sA <= 254; ++sA) {
      for (unsigned i = 0; i < kRow; ++i) {
        src[i] = ColourAtOrBetweenEnds(rnd) | sA << 24;
        target[i] = (rnd.Next() & 0xFFFFFFu) | (i + 1) << 24;
      }
      ASSERT_TRUE(Avx2SourceOverMatches(opacity, src, target)) << "source alpha " << sA;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 4 * 254);
}

// A block of eight pixels whose alphas are neither all opaque nor all clear in
// the target goes through the division for every lane, transparent and
// opaque ones included: every pair of source and target alpha 0 .. 255, each
// in a block mixed with other source alphas, at several opacities, against
// the reference.
TEST(KernelPaths, Avx2SourceOverEveryAlphaPairInMixedBlocks) {
  TRandomRows rnd(1216);
  constexpr int kRow = 256;  // target alpha i at pixel i
  std::array<std::uint32_t, kRow> src{};
  std::array<std::uint32_t, kRow> target{};
  int compared = 0;
  for (const unsigned opacity : {255u, 254u, 128u, 1u}) {
    for (unsigned sA = 0; sA <= 255; ++sA) {
      for (unsigned parity = 0; parity < 2; ++parity) {
        for (unsigned i = 0; i < kRow; ++i) {
          const unsigned a = i % 2 == parity ? sA : (i * 37 + sA) % 256;  // the other lanes vary
          src[i] = ColourAtOrBetweenEnds(rnd) | a << 24;
          target[i] = (rnd.Next() & 0xFFFFFFu) | i << 24;
        }
        ASSERT_TRUE(Avx2SourceOverMatches(opacity, src, target)) << "source alpha " << sA << " parity " << parity;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 4 * 256 * 2);
}

// Source-over onto opaque pixels is one multiply-add of byte pairs per
// channel: every pair of target and source channel values in each of B, G
// and R, under every source alpha 1 .. 254, against the reference.
TEST(KernelPaths, Avx2SourceOverOntoOpaqueEveryChannelPair) {
  constexpr int kRow = 256 * 256;  // pixel j: target channels j % 256, source channels j / 256
  std::vector<std::uint32_t> src(kRow), target(kRow);
  for (int j = 0; j < kRow; ++j) {
    target[j] = 0xFF000000u | static_cast<std::uint32_t>(j % 256) * 0x010101u;
    src[j] = static_cast<std::uint32_t>(j / 256) * 0x010101u;
  }
  int compared = 0;
  for (std::uint32_t sA = 1; sA <= 254; ++sA) {
    for (auto& px : src) px = (px & 0x00FFFFFFu) | sA << 24;
    ASSERT_TRUE(Avx2SourceOverMatches(255, src, target)) << "source alpha " << sA;
    ++compared;
  }
  EXPECT_EQ(compared, 254);
}

// The AVX2 source-over divides by the resulting alpha T with no correction
// step. Its quotient never falls as the numerator grows, so it is floor(n / T)
// for every n in 0 .. 255 T once it is right at n = k T - 1 and n = k T for
// each k 0 .. 255: checked here for every divisor the blend can form, and at
// k T + 1 besides.
TEST(KernelPaths, Avx2SourceOverQuotientExactForEveryDivisor) {
  if (!HasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
  constexpr std::uint32_t kMaxDivisor = 65279;  // T = 255 dA + P - p dA, at most 65025 + 254
  std::vector<std::uint32_t> numerators, divisors, quotients;
  std::uint64_t checked = 0;
  for (std::uint32_t t = 1; t <= kMaxDivisor; ++t) {
    numerators.clear();
    for (std::uint32_t k = 0; k <= 255; ++k) {
      if (k > 0) numerators.push_back(k * t - 1);
      numerators.push_back(k * t);
      if (k < 255) numerators.push_back(k * t + 1);
    }
    while (numerators.size() % 8 != 0) numerators.push_back(0);
    divisors.assign(numerators.size(), t);
    quotients.assign(numerators.size(), 0xFFFFFFFFu);
    internal::FloorQuotientsAvx2(numerators.data(), divisors.data(), quotients.data(),
                                 static_cast<int>(numerators.size()));
    for (std::size_t i = 0; i < numerators.size(); ++i) {
      if (quotients[i] != numerators[i] / t) {
        FAIL() << numerators[i] << " / " << t << " gave " << quotients[i];
      }
    }
    checked += numerators.size();
  }
  EXPECT_GT(checked, std::uint64_t{kMaxDivisor} * 766);
}

// The level switch: the entry points take the SSE2 path at level 3 and the
// scalar path below.
TEST(KernelPaths, ActivePathFollowsTheLevel) {
  const std::uint32_t previous = ForceCpuLevel(0);
  EXPECT_EQ(ActiveKernelPath(), TKernelPath::Scalar);
  ForceCpuLevel(2);
  EXPECT_EQ(ActiveKernelPath(), TKernelPath::Scalar) << "MMX and SSE without SSE2 stay scalar";
  ForceCpuLevel(3);
  EXPECT_EQ(ActiveKernelPath(), TKernelPath::Sse2);
  ForceCpuLevel(previous);
}

}  // namespace
}  // namespace tesk
