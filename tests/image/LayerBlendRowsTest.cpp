// The layer blends of BlendRow32, op 12 (paint) and op 25 (source-over),
// whose SSE2 and AVX2 loops take shortcuts by blocks of source and target
// pixels and divide in their own way: every path against the level-3
// reference in plain code on seeded rows of every length and start, at every
// opacity and onto targets of every alpha; every pair of source and target
// alpha, in blocks that are uniform and in blocks that are mixed; every pair
// of channel values under every weight; and the division of the SSE2
// source-over over every divisor it meets.
#include "image/kernels/KernelDispatch.h"

#include "image/internal/RowKernelImpl.h"
#include "image/kernels/RowKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tesk {
namespace {

constexpr std::array<int, 2> kLayerOps = {12, 25};

// The paths that must give the reference's numbers for ops 12 and 25: the
// scalar path too, since neither op depends on the CPU level. The vector
// paths alone where the scalar one would only repeat the reference's pixel
// functions over many rows.
constexpr std::array<TKernelPath, 3> kAllPaths = {TKernelPath::Scalar, TKernelPath::Sse2, TKernelPath::Avx2};
constexpr std::array<TKernelPath, 2> kVectorPaths = {TKernelPath::Sse2, TKernelPath::Avx2};

const char* PathName(TKernelPath path) {
  switch (path) {
    case TKernelPath::Scalar: return "scalar";
    case TKernelPath::ScalarVector: return "reference";
    case TKernelPath::Sse2: return "SSE2";
    case TKernelPath::Avx2: return "AVX2";
  }
  return "?";
}

// Runs of 1 to 24 pixels of one kind (clear, opaque, partial, or the alphas
// next to the ends), so that whole four- and eight-pixel blocks of one kind
// and blocks mixing kinds both occur; a fifth of the colours at 0 or 255.
class TLayerRows {
public:
  explicit TLayerRows(std::uint32_t seed) : rng_(seed) {}

  enum TKind : std::uint8_t { kRuns, kOpaque, kClear, kEveryAlpha };

  std::vector<std::uint32_t> Row(int n, TKind kind) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
    int left = 0;
    unsigned runKind = 0;
    for (int j = 0; j < n; ++j) {
      if (left-- <= 0) {
        left = static_cast<int>(rng_() % 24);
        runKind = rng_() % 4;
      }
      unsigned a = 0;
      switch (kind) {
        case kRuns: a = runKind == 0 ? 0 : runKind == 1 ? 255 : runKind == 2 ? 1 + rng_() % 254 : Edge(); break;
        case kOpaque: a = 255; break;
        case kClear: a = 0; break;
        case kEveryAlpha: a = static_cast<unsigned>(j * 37 + offset_) & 0xFFu; break;
      }
      row[static_cast<std::size_t>(j)] = Colour() | a << 24;
    }
    ++offset_;
    return row;
  }
  std::uint32_t Colour() {
    std::uint32_t c = rng_() & 0x00FFFFFFu;
    if (rng_() % 5 == 0) c = rng_() % 2 ? 0x00FFFFFFu : 0u;
    return c;
  }
  std::uint32_t Next() { return rng_(); }

private:
  unsigned Edge() {
    static constexpr std::array<unsigned, 6> kEdges = {1, 2, 127, 128, 253, 254};
    return kEdges[rng_() % kEdges.size()];
  }

  std::mt19937 rng_;
  unsigned offset_ = 0;
};

TBltInfo32 LayerInfo(int op, unsigned opacity) {
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(op);
  info.opacity = static_cast<std::uint8_t>(opacity);
  return info;
}

// The op over n pixels from src[sx] onto dst[dx] through each checked path
// against the reference, on copies of the whole target row, so that a path
// that writes outside the n pixels differs too.
::testing::AssertionResult PathsMatchReference(const TBltInfo32& info, std::span<const std::uint32_t> src, int sx,
                                               std::span<const std::uint32_t> dst, int dx, int n,
                                               std::span<const TKernelPath> paths = kAllPaths) {
  std::vector<std::uint32_t> reference(dst.begin(), dst.end());
  GetRowKernels32(TKernelPath::ScalarVector).blendRow32(info, src.data() + sx, reference.data() + dx, n);
  for (const TKernelPath path : paths) {
    std::vector<std::uint32_t> out(dst.begin(), dst.end());
    GetRowKernels32(path).blendRow32(info, src.data() + sx, out.data() + dx, n);
    for (std::size_t j = 0; j < out.size(); ++j) {
      if (out[j] != reference[j]) {
        return ::testing::AssertionFailure() << PathName(path) << " pixel " << j << ": " << std::hex << out[j]
                                             << " for " << reference[j] << " (source " << src[j - dx + sx]
                                             << ", target " << dst[j] << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Rows of every length 0 .. 67 (heads, eight-pixel bodies, the block of four
// and tails of every size) at every opacity, source and target starting at
// different offsets within a 32-byte line, onto targets with runs, opaque,
// clear, or stepping through every alpha.
TEST(LayerBlendRows, EveryLengthStartAndOpacityMatchesTheReference) {
  TLayerRows rows(20250611);
  constexpr int kGuard = 8;
  int compared = 0;
  for (const int op : kLayerOps) {
    for (unsigned opacity = 0; opacity <= 255; ++opacity) {
      for (int n = 0; n <= 67; ++n) {
        const int sx = static_cast<int>(opacity + static_cast<unsigned>(n)) % 8;
        const int dx = static_cast<int>(opacity * 3 + static_cast<unsigned>(n) * 5) % 8;
        const auto kind = static_cast<TLayerRows::TKind>((opacity + static_cast<unsigned>(n)) % 4);
        const std::vector<std::uint32_t> src = rows.Row(n + 2 * kGuard, TLayerRows::kRuns);
        const std::vector<std::uint32_t> dst = rows.Row(n + 2 * kGuard, kind);
        SCOPED_TRACE(::testing::Message() << "op " << op << " opacity " << opacity << " n " << n << " source at "
                                          << sx << " target at " << dx << " target kind " << kind);
        ASSERT_TRUE(PathsMatchReference(LayerInfo(op, opacity), src, sx, dst, dx, n));
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 2 * 256 * 68);
}

// Every pair of source and target alpha, each in three kinds of block: one
// side's alpha fixed over the row and the other's stepping 0 .. 255 (the
// shortcuts of a clear or opaque source or target), and both sides mixed,
// the fixed alpha and the stepping one on the even pixels and others
// between (the division of source-over, with lanes where T = 0 among them).
TEST(LayerBlendRows, EveryAlphaPairMatchesTheReference) {
  TLayerRows rows(1216);
  constexpr unsigned kRow = 512;
  std::vector<std::uint32_t> src(kRow), dst(kRow);
  int compared = 0;
  for (const int op : kLayerOps) {
    for (const unsigned opacity : {255u, 254u, 129u, 128u, 2u, 1u}) {
      for (unsigned fixed = 0; fixed <= 255; ++fixed) {
        for (const int arrangement : {0, 1, 2}) {
          for (unsigned j = 0; j < kRow; ++j) {
            const unsigned step = j % 256;
            unsigned sA = fixed, dA = step;  // 0: the source fixed
            if (arrangement == 1) sA = step, dA = fixed;
            if (arrangement == 2) {
              sA = j % 2 == 0 ? fixed : (fixed + 128 + j) & 0xFFu;
              dA = j % 2 == 0 ? j / 2 : (j * 53) & 0xFFu;
            }
            src[j] = rows.Colour() | sA << 24;
            dst[j] = rows.Colour() | dA << 24;
          }
          SCOPED_TRACE(::testing::Message() << "op " << op << " opacity " << opacity << " alpha " << fixed
                                            << " arrangement " << arrangement);
          ASSERT_TRUE(PathsMatchReference(LayerInfo(op, opacity), src, 0, dst, 0, static_cast<int>(kRow)));
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 2 * 6 * 256 * 3);
}

// Every pair of target and source channel values in each of B, G and R under
// every weight e = sA (opacity 255): op 12 onto targets of varied alpha (its
// weights at the ends 0 and 255 included), op 25 onto opaque targets (its
// lerp). The last pixel of every eight has its source alpha moved by 128, so
// that no block is all clear or all opaque and each weight goes through the
// blend itself.
TEST(LayerBlendRows, EveryChannelPairUnderEveryWeightMatchesTheReference) {
  constexpr std::uint32_t kPairs = 256 * 256;  // pair p: target channels p % 256, source channels p / 256
  constexpr std::uint32_t kRow = kPairs / 7 * 8 + 8;
  std::vector<std::uint32_t> src(kRow), dst(kRow);
  int compared = 0;
  for (const int op : kLayerOps) {
    for (std::uint32_t sA = 0; sA <= 255; ++sA) {
      std::uint32_t pair = 0;
      for (std::uint32_t j = 0; j < kRow; ++j) {
        const bool filler = j % 8 == 7 || pair >= kPairs;
        const std::uint32_t a = filler ? (sA + 128) & 0xFFu : sA;
        const std::uint32_t p = filler ? j : pair++;
        src[j] = (p / 256 % 256) * 0x010101u | a << 24;
        const std::uint32_t dA = op == 25 ? 255u : (j * 7) & 0xFFu;
        dst[j] = (p % 256) * 0x010101u | dA << 24;
      }
      ASSERT_EQ(pair, kPairs);
      SCOPED_TRACE(::testing::Message() << "op " << op << " source alpha " << sA);
      ASSERT_TRUE(PathsMatchReference(LayerInfo(op, 255), src, 0, dst, 0, static_cast<int>(kRow), kVectorPaths));
      ++compared;
    }
  }
  EXPECT_EQ(compared, 2 * 256);
}

// The SSE2 source-over divides each channel's numerator n (at most 255 T,
// kept 0, 8 or 16 bits up) by the resulting alpha T with one correctly
// rounded division and a truncation. The quotient never falls as n grows,
// so it is floor(n / T) for every n once it is right at n = k T - 1 and
// n = k T for each k: checked here for every divisor the blend forms, at
// k T + 1 besides, in each channel's place.
TEST(LayerBlendRows, Sse2SourceOverQuotientExactForEveryDivisor) {
  constexpr std::uint32_t kMaxDivisor = 65279;  // T = P + (255 - p) dA, at most 65025 + 254
  constexpr int kCount = 768;                   // k T - 1, k T, k T + 1 for k = 0 .. 255, within 0 .. 255 T
  std::vector<std::uint32_t> numerators(kCount), divisors(kCount), quotients(kCount), expected(kCount);
  std::uint64_t checked = 0;
  for (const int shift : {0, 8, 16}) {
    for (std::uint32_t t = 1; t <= kMaxDivisor; ++t) {
      int count = 0;
      const auto add = [&](std::uint32_t n, std::uint32_t q) {
        numerators[count] = n;
        expected[count++] = q;
      };
      for (std::uint32_t k = 0; k <= 255; ++k) {
        if (k > 0) add(k * t - 1, k - 1);
        add(k * t, k);
        if (k < 255) add(k * t + 1, t == 1 ? k + 1 : k);
      }
      while (count % 4 != 0) add(0, 0);
      std::fill(divisors.begin(), divisors.begin() + count, t);
      internal::FloorQuotientsSse2(numerators.data(), divisors.data(), quotients.data(), count, shift);
      for (int i = 0; i < count; ++i) {
        if (quotients[i] != expected[i]) {
          FAIL() << numerators[i] << " / " << t << " shifted " << shift << " gave " << quotients[i];
        }
      }
      checked += static_cast<std::uint64_t>(count);
    }
  }
  EXPECT_GT(checked, 3 * std::uint64_t{kMaxDivisor} * 766);
}

}  // namespace
}  // namespace tesk
