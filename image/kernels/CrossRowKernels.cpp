// Entry points of the cross-depth row kernels onto 32-bit pixels: argument
// checks, then the implementation that CpuLevel selects (KernelDispatch.h).
#include "image/kernels/CrossRowKernels.h"

#include "image/kernels/KernelDispatch.h"

namespace tesk {

void BlendRow8To32(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int dx,
                   int count) {
  if (!src || !dst || count <= 0) return;
  // The byte offset sx is added here, so the implementation reads coverage i for target pixel i
  // from index 0 on both rows.
  ActiveRowKernels32().blendRow8To32(info, src + sx, dst + dx, count);
}

void StretchRow8To32(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int dx, int count,
                     std::int64_t pos, int srcWidth, std::int64_t step) {
  // Sampled columns are kept inside 0 .. srcWidth - 1, so an empty source has no column to read
  // and must be refused here.
  if (!src || !dst || count <= 0 || srcWidth <= 0) return;
  // src stays at the row start because pos counts columns from there; only the target is advanced.
  ActiveRowKernels32().stretchRow8To32(info, src, srcWidth, dst + dx, count, pos, step);
}

void BlendRow8To32Masked(const TBltInfo32& info, const std::uint8_t* src, int x, std::uint32_t* dst, int dx,
                         int count, const std::uint8_t* mask) {
  if (!src || !dst || !mask || count <= 0) return;
  ActiveRowKernels32().blendRow8To32Masked(info, src + x, mask + x, dst + dx, count);
}

void BlendRow1To32(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int dx,
                   int count) {
  if (!src || !dst || count <= 0) return;
  // sx is a bit index and cannot be added to the byte pointer: sx = 11 means bit 3 of byte 1. It
  // travels on to the implementation as a number.
  ActiveRowKernels32().blendRow1To32(info, src, sx, dst + dx, count);
}

void StretchRow1To32(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int dx, int count,
                     std::int64_t pos, int srcWidth, std::int64_t step) {
  if (!src || !dst || count <= 0 || srcWidth <= 0) return;
  ActiveRowKernels32().stretchRow1To32(info, src, srcWidth, dst + dx, count, pos, step);
}

}  // namespace tesk
