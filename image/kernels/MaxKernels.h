// The row kernels of the mask dilation: the byte-wise maximum of two rows or three.
// Bytes are amounts 0 .. 255 and the maximum has no rounding, so every path
// gives the same bytes: plain code, SSE2 on x86-64, widened to AVX2 where the
// processor has it. Any thread; no state.
#pragma once

#include "image/kernels/KernelDispatch.h"

#include <cstddef>
#include <cstdint>

namespace tesk {

struct TMaxKernels {
  // d[i] = max(a[i], b[i]) for i in [0, count), in rising order, so d may be
  // a, or b when b lies past d (a value is read before it is written).
  void (*maxRows8)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
  // d[i] = max(a[i], b[i], c[i]), alike: d may be a, with b and c past d.
  void (*max3Rows8)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    std::size_t count);
};

// Scalar and ScalarVector: the plain loop; Sse2: SSE2 (plain where SSE2 is
// absent); Avx2: AVX2 (Sse2 where the processor lacks it).
const TMaxKernels& GetMaxKernels(TKernelPath path);
// The widest the processor has.
const TMaxKernels& ActiveMaxKernels();

}  // namespace tesk
