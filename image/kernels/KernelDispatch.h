// The choice between the implementations of the 32-bit row kernels. The entry
// points of RowKernels.h and CrossRowKernels.h look the path up from CpuLevel
// at every call (one load per row): level 3 and above take the vector
// rounding with SSE2 loops, widened to AVX2 where the processor has it (the
// same numbers), below 3 the scalar rounding. ForceCpuLevel
// (core/CpuFeatures.h) is the hook that lets one test suite run both; the
// tables below also let tests and benchmarks call a path directly.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

enum class TKernelPath : std::uint8_t {
  Scalar,        // CpuLevel below 3: the scalar rounding, in plain code
  ScalarVector,  // the vector rounding in plain code: the reference of the SSE2 loops
  Sse2,          // the vector rounding with SSE2 loops (ScalarVector without SSE2)
  Avx2,          // Sse2 with the layer blends of blendRow32 eight pixels wide (Sse2 without AVX2)
};

// Rows arrive offset to their first pixel and with count > 0; the stretched
// kernels take the 16.16 position and step widened to 64 bits.
struct TRowKernels32 {
  void (*blendRow32)(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int count);
  void (*stretchRow32)(const TBltInfo32& info, const std::uint32_t* src, int srcWidth, std::uint32_t* dst,
                       int count, std::int64_t pos, std::int64_t step);
  void (*fillRow32)(const TFillInfo& info, std::uint32_t* row, int count);
  void (*blendRow8To32)(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int count);
  void (*stretchRow8To32)(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                          int count, std::int64_t pos, std::int64_t step);
  void (*blendRow8To32Masked)(const TBltInfo32& info, const std::uint8_t* src, const std::uint8_t* mask,
                              std::uint32_t* dst, int count);
  // sx: the bit of the source row under the first target pixel.
  void (*blendRow1To32)(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int count);
  void (*stretchRow1To32)(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                          int count, std::int64_t pos, std::int64_t step);
};

const TRowKernels32& GetRowKernels32(TKernelPath path);
// The rounding that CpuLevel selects now (Scalar or Sse2), and the table in
// force for it: at level 3 the Avx2 one, which is the Sse2 one where the
// processor lacks AVX2.
TKernelPath ActiveKernelPath();
const TRowKernels32& ActiveRowKernels32();
// Whether the processor and the system support AVX2 and FMA, which the AVX2
// loops use (probed once).
bool HasAvx2();

// The table of a path for kernels of one rounding: Scalar and ScalarVector
// take the plain loops, Sse2 the SSE2 ones, Avx2 the AVX2 ones where the
// processor has them (else the SSE2 ones).
template <class TTable>
const TTable& TableOfPath(TKernelPath path, const TTable& plain, const TTable& sse2, const TTable& avx2) {
  switch (path) {
    case TKernelPath::Scalar:
    case TKernelPath::ScalarVector: return plain;
    case TKernelPath::Sse2: break;
    case TKernelPath::Avx2: return HasAvx2() ? avx2 : sse2;
  }
  return sse2;
}

}  // namespace tesk
