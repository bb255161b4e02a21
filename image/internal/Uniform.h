// Whole-buffer uniformity tests of the plain images: blocks of 64 bytes are
// folded into one difference word, so the compiler can vectorise the compare
// and a mismatch ends the scan at the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tesk::internal {

// True when (p[i] & keep) == value for every i < n. The blocks are read as
// eight 64-bit words, each element's keep and value repeated across a word,
// so small pixels compare eight bytes at a time.
template <class T>
inline bool AllMasked(const T* p, std::size_t n, T keep, T value) {
  static_assert(std::is_unsigned_v<T> && 8 % sizeof(T) == 0);
  constexpr std::size_t kPerWord = 8 / sizeof(T);
  constexpr std::size_t kBlock = 8 * kPerWord;  // 64 bytes
  std::uint64_t keepWord = 0;
  std::uint64_t valueWord = 0;
  for (std::size_t k = 0; k < kPerWord; ++k) {
    keepWord |= static_cast<std::uint64_t>(keep) << (8 * sizeof(T) * k);
    valueWord |= static_cast<std::uint64_t>(static_cast<T>(value & keep)) << (8 * sizeof(T) * k);
  }
  // A value with bits outside keep matches nothing.
  if (static_cast<T>(value & keep) != value) return n == 0;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    // Eight blocks ahead: the buffers of small images are a few pages each,
    // where the hardware's streams stop, so the scan would wait on memory.
    if (i + 9 * kBlock <= n) __builtin_prefetch(p + i + 8 * kBlock);
    std::uint64_t diff = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      std::uint64_t word;
      std::memcpy(&word, p + i + k * kPerWord, sizeof(word));
      diff |= (word & keepWord) ^ valueWord;
    }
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
