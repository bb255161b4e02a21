// The entry point of BlendPixelRow32 and the choice of its loop by CpuLevel.
#include "image/kernels/BlendPixelKernels.h"

#include "core/CpuFeatures.h"
#include "image/internal/RowKernelImpl.h"

namespace tesk {

TBlendPixelRow32 GetBlendPixelRow32(TKernelPath path) {
  switch (path) {
    case TKernelPath::Scalar:
    case TKernelPath::ScalarVector: return &internal::BlendPixelRow32Scalar;
    case TKernelPath::Sse2:
    case TKernelPath::Avx2: break;
  }
  return &internal::BlendPixelRow32Sse2;
}

void BlendPixelRow32(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint8_t opacity) {
  if (!src || !dst || count <= 0) return;
  if (CpuLevel >= 3) {
    internal::BlendPixelRow32Sse2(src, dst, count, opacity);
  } else {
    internal::BlendPixelRow32Scalar(src, dst, count, opacity);
  }
}

}  // namespace tesk
