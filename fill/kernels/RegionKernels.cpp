// Plain loops of the region kernels and the choice of path.
#include "fill/kernels/RegionKernels.h"

#include "core/CpuFeatures.h"

#include <algorithm>
#include <cstdlib>

namespace tesk {

namespace internal {
// RegionKernels_sse2.cpp; the scalar table where SSE2 is not compiled in.
const TRegionKernels* Sse2RegionKernels();
}  // namespace internal

namespace {

int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// Adds up the four byte differences, alpha included, so v = 0x00102030 against c0 = 0x00112233
// gives 3 + 2 + 1 + 0 = 6: fillable at limit 7, not at 6.
std::uint64_t Fillable32(const std::uint32_t* p, int count, std::uint32_t c0, int limit) {
  std::uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = p[i];
    int s = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      s += AbsDiff(static_cast<int>(v >> shift & 0xFFu), static_cast<int>(c0 >> shift & 0xFFu));
    }
    // The one is widened to 64 bits before the shift, since an int could not reach the bits for
    // pixels 32 to 63.
    if (s < limit) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

std::uint64_t Fillable8(const std::uint8_t* p, int count, std::uint8_t c0, int limit) {
  std::uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    // Strictly below: limit 1 takes exact matches only, limit 256 takes every byte.
    if (AbsDiff(p[i], c0) < limit) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// Index i is read before it is written and not used again, which is what lets d be a or b.
void MaxRow(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count) {
  for (int i = 0; i < count; ++i) d[i] = std::max(a[i], b[i]);
}

void MinRow(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count) {
  for (int i = 0; i < count; ++i) d[i] = std::min(a[i], b[i]);
}

std::uint8_t Max3Row(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count) {
  std::uint8_t any = 0;
  for (int i = 0; i < count; ++i) {
    d[i] = std::max({a[i], b[i], c[i]});
    any |= d[i];
  }
  return any;
}

// A return of 0 means that no position is nonzero in all three rows at once.
std::uint8_t Min3Row(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count) {
  std::uint8_t any = 0;
  for (int i = 0; i < count; ++i) {
    d[i] = std::min({a[i], b[i], c[i]});
    any |= d[i];
  }
  return any;
}

// Byte (3, 2) goes from src[259] to dst[386]. The tiles must be distinct, as writing in place
// would destroy bytes not yet read.
void TransposeTile(const std::uint8_t* src, std::uint8_t* dst) {
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) dst[x * 128 + y] = src[y * 128 + x];
  }
}

// Positional: the order must follow the members of TRegionKernels. Max and min entries share a
// signature, so a swap would still compile.
constexpr TRegionKernels kScalar{Fillable32, Fillable8, MaxRow, MinRow, Max3Row, Min3Row, TransposeTile};

}  // namespace

namespace internal {
const TRegionKernels* ScalarRegionKernels() { return &kScalar; }
}  // namespace internal

// Does not look at CpuLevel; whoever asks for Sse2 directly must know that the processor has it.
const TRegionKernels& GetRegionKernels(TRegionKernelPath path) {
  return path == TRegionKernelPath::Sse2 ? *internal::Sse2RegionKernels() : kScalar;
}

const TRegionKernels& ActiveRegionKernels() {
  return GetRegionKernels(CpuLevel >= 3 ? TRegionKernelPath::Sse2 : TRegionKernelPath::Scalar);
}

}  // namespace tesk
