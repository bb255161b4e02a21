// The owned, zero-filled pixel buffer behind CImage1, CImage8 and CImage32.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace tesk::internal {

struct TFreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

template <class T>
using TPixelBuffer = std::unique_ptr<T[], TFreeDeleter>;

// rows x rowElements elements of elementSize bytes, zero-filled; null when the
// byte count overflows, the allocation hook refuses it or memory is short.
void* AllocateZeroed(std::size_t rows, std::size_t rowElements, std::size_t elementSize);

template <class T>
TPixelBuffer<T> AllocatePixels(std::size_t rows, std::size_t rowElements) {
  return TPixelBuffer<T>(static_cast<T*>(AllocateZeroed(rows, rowElements, sizeof(T))));
}

}  // namespace tesk::internal
