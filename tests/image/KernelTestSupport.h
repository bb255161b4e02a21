// Shared by the kernel tests: forcing the CPU level for one scope, and the
// paths of the 32-bit row kernels that every golden row must pass.
#pragma once

#include "core/CpuFeatures.h"
#include "image/kernels/KernelDispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tesk::testing {

// Forces CpuLevel (level 0 takes the scalar paths, 3 the vector ones) and
// restores the previous level at the end of the scope.
class TLevelGuard {
public:
  explicit TLevelGuard(std::uint32_t level) : previous_(ForceCpuLevel(level)) {}
  ~TLevelGuard() { ForceCpuLevel(previous_); }
  TLevelGuard(const TLevelGuard&) = delete;
  TLevelGuard& operator=(const TLevelGuard&) = delete;

private:
  std::uint32_t previous_;
};

// The levels the public entry points are run at.
inline constexpr std::array<std::uint32_t, 2> kLevels = {0, 3};

// Fixture rows of the golden tables: source alphas and coverages 0, 1, 127,
// 128, 254, 255 against opaque, transparent and partly transparent targets.
inline constexpr std::array<std::uint32_t, 8> kSrc32 = {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010};
inline constexpr std::array<std::uint32_t, 8> kDst32 = {0xFF808080, 0x00102030, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF};
inline constexpr std::uint32_t kKey = 0x7F2080FFu;  // equals kSrc32[2]
inline constexpr std::array<std::uint8_t, 8> kCov = {0, 1, 127, 128, 254, 255, 255, 128};
inline constexpr std::array<std::uint8_t, 8> kMask = {255, 200, 255, 128, 0, 255, 1, 254};
inline constexpr std::array<std::uint8_t, 8> kBits = {0, 1, 1, 0, 1, 1, 0, 1};
inline constexpr std::array<std::uint8_t, 8> kSrc8 = {0, 1, 127, 128, 254, 255, 200, 100};
inline constexpr std::array<std::uint8_t, 8> kDst8 = {128, 0, 255, 200, 10, 128, 100, 255};

// The palette of the op-17 rows: entry i is opaque 0x010203 x i.
inline const std::array<std::uint32_t, 256>& GoldenPalette() {
  static const std::array<std::uint32_t, 256> palette = [] {
    std::array<std::uint32_t, 256> p{};
    for (std::uint32_t i = 0; i < 256; ++i) p[i] = 0xFF000000u | ((i * 0x010203u) & 0xFFFFFFu);
    return p;
  }();
  return palette;
}

// Which kernels a golden row holds for: the blend kernel, or the stretched
// one sampling the same source at step 1.0, or both (most ops give the same
// row through either, so one row serves both).
enum TGoldenKernels : std::uint8_t { kBlendOnly = 1, kStretchOnly = 2, kBlendAndStretch = 3 };

// Golden rows: the op and its record fields, the expected fixture row at
// level 0 and at level 3 (equal where the op does not depend on the level),
// the fault the row catches and the kernels it holds for.
struct TGolden32 {
  int op;
  int opacity;
  int flag;  // transparent target (BlendRow32); the stretched kernel has none
  std::array<std::uint32_t, 8> level0;
  std::array<std::uint32_t, 8> level3;
  const char* catches;
  TGoldenKernels kernels = kBlendAndStretch;
};

struct TGoldenFill {
  int op;
  int opacity;
  std::uint32_t color;
  std::array<std::uint32_t, 8> out;
};

struct TGoldenCover {
  int op;
  int opacity;
  std::uint32_t color;
  int flag;  // transparent target; the stretched kernels have none
  std::array<std::uint32_t, 8> level0;
  std::array<std::uint32_t, 8> level3;
  const char* catches;
  TGoldenKernels kernels = kBlendAndStretch;
};

// The rows of a table that hold for one kernel (kBlendOnly or kStretchOnly).
template <class TRow>
std::vector<TRow> RowsFor(const std::vector<TRow>& table, TGoldenKernels kernel) {
  std::vector<TRow> rows;
  for (const TRow& row : table) {
    if ((row.kernels & kernel) != 0) rows.push_back(row);
  }
  return rows;
}

struct TGolden8 {
  int op;
  int opacity;
  std::array<std::uint8_t, 8> out;
  const char* catches;
};

// A fixture row repeated so that the vector bodies, heads and tails all
// meet every fixture pixel.
inline constexpr int kRepeats = 5;

template <class T>
std::vector<T> Repeated(const std::array<T, 8>& row) {
  std::vector<T> out;
  for (int r = 0; r < kRepeats; ++r) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// Runs apply(target, offset, count) on the repeated target row from offsets
// 0 to 3 (count = the rest of the row) and checks every pixel: those before
// the offset unchanged, pixel j from the offset on equal to expected[j % 8].
template <class T, class Apply>
void ExpectRepeatedRow(const std::array<T, 8>& target, const std::array<T, 8>& expected, Apply apply) {
  for (int offset = 0; offset < 4; ++offset) {
    std::vector<T> row = Repeated(target);
    apply(row.data(), offset, static_cast<int>(row.size()) - offset);
    for (std::size_t j = 0; j < row.size(); ++j) {
      const T want = static_cast<int>(j) < offset ? target[j % 8] : expected[j % 8];
      ASSERT_EQ(row[j], want) << "offset " << offset << " pixel " << j;
    }
  }
}

}  // namespace tesk::testing
