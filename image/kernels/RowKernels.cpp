// Entry points of the 32-bit same-depth row kernels: argument checks, then
// the implementation that CpuLevel selects (KernelDispatch.h).
#include "image/kernels/RowKernels.h"

#include "image/kernels/KernelDispatch.h"

namespace tesk {

void BlendRow32(const TBltInfo32& info, const std::uint32_t* src, int sx, std::uint32_t* dst, int dx, int count) {
  if (!src || !dst || count <= 0) return;
  ActiveRowKernels32().blendRow32(info, src + sx, dst + dx, count);
}

void StretchRow32(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int dx, int count,
                  std::int64_t pos, int srcWidth, std::int64_t step) {
  if (!src || !dst || count <= 0 || srcWidth <= 0) return;
  ActiveRowKernels32().stretchRow32(info, src, srcWidth, dst + dx, count, pos, step);
}

void FillRow32(const TFillInfo& info, std::uint32_t* row, int x, int count) {
  if (!row || count <= 0) return;
  ActiveRowKernels32().fillRow32(info, row + x, count);
}

}  // namespace tesk
