// The non-throwing allocator and its test hook.
#include "core/ByteAllocation.h"

#include <malloc.h>

namespace tesk {
namespace {

// Wraps the C heap so that allocating and resizing both ask one global hook before the heap is
// touched.
TByteAllocationHook g_hook = nullptr;

}  // namespace

void* AllocateBlock(std::size_t count, std::size_t elementSize, bool zeroed) {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, elementSize, &bytes) || bytes == 0) return nullptr;
  if (g_hook != nullptr && !g_hook(bytes)) return nullptr;
  return zeroed ? std::calloc(count, elementSize) : std::malloc(bytes);
}

void* ResizeBlock(void* block, std::size_t bytes) {
  // Answered before realloc, which may free the block when given size 0; the caller must still own
  // it.
  if (bytes == 0) return nullptr;
  if (g_hook != nullptr && !g_hook(bytes)) return nullptr;
  return std::realloc(block, bytes);
}

// Setting these thresholds by hand also switches off glibc's own adjustment of them.
void KeepFreedBlocksForReuse() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

TByteAllocationHook SetByteAllocationHook(TByteAllocationHook hook) {
  TByteAllocationHook previous = g_hook;
  g_hook = hook;
  return previous;
}

}  // namespace tesk
