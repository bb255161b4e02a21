// The pixel loops of the region fills and of mask growth and shrink: which
// pixels a tolerance fill may take, byte-wise max and min of mask rows, and
// the transpose of a mask tile. Entry points chosen once per call from
// CpuLevel (level 3 and above: SSE2); both paths give the same bits.
#pragma once

#include <cstdint>

namespace tesk {

enum class TRegionKernelPath : std::uint8_t { Scalar, Sse2 };

struct TRegionKernels {
  // Bit i (least significant first) of the result is set when pixel i of
  // the first count (1 .. 64) is fillable: for 32-bit words, the sum of the
  // absolute differences of the four bytes to c0 is below limit (1 .. 1021);
  // for bytes, the absolute difference is below limit (1 .. 256). Bits from
  // count up are 0.
  std::uint64_t (*fillable32)(const std::uint32_t* p, int count, std::uint32_t c0, int limit);
  std::uint64_t (*fillable8)(const std::uint8_t* p, int count, std::uint8_t c0, int limit);
  // d[i] = max (min) of a[i] and b[i] for count bytes, count a multiple of
  // 16; d may be a or b.
  void (*maxRow)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count);
  void (*minRow)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count);
  // d[i] = max (min) of a[i], b[i] and c[i] for count bytes, count a
  // multiple of 16; d does not overlap a, b or c. Returns the OR of the
  // bytes written, so a caller learns whether any is set.
  std::uint8_t (*max3Row)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                          int count);
  std::uint8_t (*min3Row)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                          int count);
  // dst(x, y) = src(y, x) for two 128 x 128 byte tiles of stride 128.
  void (*transposeTile)(const std::uint8_t* src, std::uint8_t* dst);
};

const TRegionKernels& GetRegionKernels(TRegionKernelPath path);
// The table that CpuLevel selects now.
const TRegionKernels& ActiveRegionKernels();

}  // namespace tesk
