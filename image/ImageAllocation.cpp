// The image buffer allocator: byte counts in size_t with overflow checks,
// calloc for zero-filled pages without a separate clearing pass.
#include "image/ImageAllocation.h"

#include "image/internal/PixelBuffer.h"

namespace tesk {
namespace {

TImageAllocationHook g_hook = nullptr;

}  // namespace

TImageAllocationHook SetImageAllocationHook(TImageAllocationHook hook) {
  TImageAllocationHook previous = g_hook;
  g_hook = hook;
  return previous;
}

namespace internal {

void* AllocateZeroed(std::size_t rows, std::size_t rowElements, std::size_t elementSize) {
  std::size_t elements = 0;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(rows, rowElements, &elements) ||
      __builtin_mul_overflow(elements, elementSize, &bytes) || bytes == 0) {
    return nullptr;
  }
  if (g_hook != nullptr && !g_hook(bytes)) return nullptr;
  return std::calloc(elements, elementSize);
}

}  // namespace internal
}  // namespace tesk
