// The offsets of the noise kernels, rand() % S - S / 2 with S = trunc
// strength, at least 1, of draws 0 .. 32767, many at once. The remainder is
// taken in floats: every value involved is below 2^24, so exact, and the
// quotient's estimate is within one of the truth, which one correction
// mends; with SSE2 eight at a time, the same numbers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk::internal {

class CNoiseOffsets {
public:
  // Past 2^17 every offset lies below -255: any larger S gives the same
  // pixels as 2^17, which keeps the floats exact.
  static constexpr double kLargestStrength = 131072.0;

  explicit CNoiseOffsets(double strength)
      : s_(static_cast<int>(std::isnan(strength) ? 1.0 : std::clamp(std::trunc(strength), 1.0, kLargestStrength))),
        half_(s_ / 2), sf_(static_cast<float>(s_)), inverse_(1.0f / sf_) {}

  int S() const { return s_; }
  void Of(const std::uint16_t* draws, std::int32_t* out, int n) const {
    int i = 0;
#if defined(__SSE2__)
    const __m128 sf = _mm_set1_ps(sf_), inverse = _mm_set1_ps(inverse_);
    const __m128i half = _mm_set1_epi32(half_), zero = _mm_setzero_si128();
    const auto four = [&](__m128i draws4, std::int32_t* to) {
      const __m128 r = _mm_cvtepi32_ps(draws4);
      const __m128 q = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(r, inverse)));
      __m128 rem = _mm_sub_ps(r, _mm_mul_ps(q, sf));
      rem = _mm_add_ps(rem, _mm_and_ps(_mm_cmplt_ps(rem, _mm_setzero_ps()), sf));
      rem = _mm_sub_ps(rem, _mm_and_ps(_mm_cmpge_ps(rem, sf), sf));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_sub_epi32(_mm_cvttps_epi32(rem), half));
    };
    for (; i + 8 <= n; i += 8) {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + i));
      four(_mm_unpacklo_epi16(eight, zero), out + i);
      four(_mm_unpackhi_epi16(eight, zero), out + i + 4);
    }
#endif
    for (; i < n; ++i) out[i] = One(draws[i]);
  }

private:
  std::int32_t One(std::uint16_t draw) const {
    const float r = draw;
    const float q = static_cast<float>(static_cast<std::int32_t>(r * inverse_));
    float rem = r - q * sf_;
    rem += rem < 0.0f ? sf_ : 0.0f;
    rem -= rem >= sf_ ? sf_ : 0.0f;
    return static_cast<std::int32_t>(rem) - half_;
  }

  int s_, half_;
  float sf_, inverse_;
};

}  // namespace tesk::internal
