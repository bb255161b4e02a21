// The owned pixel buffer behind CImage1, CImage8 and CImage32.
#pragma once

#include "core/ByteAllocation.h"

#include <cstddef>

namespace tesk::internal {

template <class T>
using TPixelBuffer = TBlock<T>;

// rows x rowElements pixels, zero-filled unless the caller writes them all
// next; null when the count overflows, the allocation hook refuses it or
// memory is short.
template <class T>
TPixelBuffer<T> AllocatePixels(std::size_t rows, std::size_t rowElements, bool zeroed = true) {
  std::size_t count = 0;
  if (__builtin_mul_overflow(rows, rowElements, &count)) return nullptr;
  return AllocateArray<T>(count, zeroed);
}

}  // namespace tesk::internal
