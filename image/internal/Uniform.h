// Whole-buffer uniformity tests of the plain images: blocks of 64 bytes are
// folded into one difference word, so the compiler can vectorise the compare
// and a mismatch ends the scan at the next block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk::internal {

// True when (p[i] & keep) == value for every i < n.
template <class T>
inline bool AllMasked(const T* p, std::size_t n, T keep, T value) {
  constexpr std::size_t kBlock = 64 / sizeof(T);
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    unsigned long long diff = 0;
    for (std::size_t k = 0; k < kBlock; ++k) diff |= static_cast<T>((p[i + k] & keep) ^ value);
    if (diff != 0) return false;
  }
  for (; i < n; ++i) {
    if (static_cast<T>(p[i] & keep) != value) return false;
  }
  return true;
}

template <class T>
inline bool AllEqual(const T* p, std::size_t n, T value) {
  return AllMasked<T>(p, n, static_cast<T>(~T{0}), value);
}

}  // namespace tesk::internal
