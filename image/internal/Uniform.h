// Whole-buffer uniformity tests of the plain images: blocks of 64 bytes are
// folded into one difference (four SSE2 registers, else eight words), and a
// mismatch ends the scan at the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // Blocks asked for 2 KB ahead: the buffers of small images (a tile is 16
  // KB at 8 bits) are a few pages each, where the hardware's streams stop,
  // and the scan does so little per byte that it would wait on memory.
  constexpr std::size_t kAhead = 32 * kBlock;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i keepV = _mm_set1_epi64x(static_cast<long long>(keepWord));
  const __m128i valueV = _mm_set1_epi64x(static_cast<long long>(valueWord));
  for (; i + kBlock <= n; i += kBlock) {
    if (i + kAhead + kBlock <= n) __builtin_prefetch(p + i + kAhead);
    const auto* b = reinterpret_cast<const __m128i*>(p + i);
    __m128i diff = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      diff = _mm_or_si128(diff, _mm_xor_si128(_mm_and_si128(_mm_loadu_si128(b + k), keepV), valueV));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) != 0xFFFF) return false;
  }
#endif
  for (; i + kBlock <= n; i += kBlock) {
    if (i + kAhead + kBlock <= n) __builtin_prefetch(p + i + kAhead);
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
