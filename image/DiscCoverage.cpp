// Corner runs and sub-sample scores of a disc, row by row.
#include "image/DiscCoverage.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <emmintrin.h>

namespace tesk {
namespace {

// sqrtsd without the library's errno path, so that the calls of a row
// overlap; x is never negative here.
inline double SquareRoot(double x) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x))); }

// The largest m >= 0 with m^2 < q, or -1 when q <= 0.
inline std::int64_t RootBelow(std::int64_t q) {
  if (q <= 0) return -1;
  auto m = static_cast<std::int64_t>(SquareRoot(static_cast<double>(q - 1)));
  while (m > 0 && m * m > q - 1) --m;
  while ((m + 1) * (m + 1) <= q - 1) ++m;
  return m;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Integers t with |32 t - centre| <= m, as [first, last] (empty when m < 0).
void CornerRun(std::int64_t centre, std::int64_t m, std::int64_t& first, std::int64_t& last) {
  if (m < 0) {
    first = 1;
    last = 0;
    return;
  }
  first = CeilDiv(centre - m, 32);
  last = FloorDiv(centre + m, 32);
}

}  // namespace

void CDiscCoverage::Begin(double x, double y, double r, const TDabSampling& sampling) {
  r32_ = TruncateToInt32(32.0 * r);
  x32_ = TruncateToInt32(32.0 * x);
  y32_ = TruncateToInt32(32.0 * y);
  grid_ = std::clamp<std::int64_t>(sampling.grid, 1, kMaxGrid);
  const std::int64_t stepX = std::max<std::int64_t>(sampling.stepX, 1);
  stepY_ = std::max<std::int64_t>(sampling.stepY, 1);
  const auto n = static_cast<double>(grid_);
  rn_ = TruncateToInt32(n * r);
  xn_ = TruncateToInt32(n * x);
  yn_ = TruncateToInt32(n * y);

  multiples_[0] = 0;
  for (std::int64_t v = 0; v < grid_; ++v) {
    multiples_[static_cast<std::size_t>(v + 1)] = multiples_[static_cast<std::size_t>(v)] + (v % stepX == 0);
  }
  sampleRows_ = static_cast<int>((grid_ + stepY_ - 1) / stepY_);
  // A step past the grid samples column 0 alone, as a step of grid does.
  stepX_ = static_cast<std::int32_t>(std::min(stepX, grid_));
  stepMagic_ = 65536 / stepX_ + 1;
  // The rows past the last of a vector of four find nothing inside.
  std::fill(half_.begin() + sampleRows_, half_.end(), -1);
  // The halves hang on rn alone: a stroke's dabs of one radius share them.
  if (rn_ != halfRn_) {
    halfAt_.assign(static_cast<std::size_t>(std::max<std::int64_t>(rn_, 0)), kUnknownHalf);
    halfRn_ = rn_;
  }
  const std::int64_t samples = std::int64_t{multiples_[static_cast<std::size_t>(grid_)]} * sampleRows_;
  if (samples != samples_ || score_.empty()) {
    samples_ = samples;
    score_.resize(static_cast<std::size_t>(samples + 1));
    for (std::int64_t i = 0; i <= samples; ++i) {
      score_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 255 / samples);
    }
  }
}

bool CDiscCoverage::CornerRuns(int py, TCornerRuns& runs) const {
  const std::int64_t dyTop = 32 * std::int64_t{py} - y32_;
  const std::int64_t dyBottom = dyTop + 32;
  const std::int64_t rr = r32_ * r32_;
  std::int64_t topFirst, topLast, bottomFirst, bottomLast;
  CornerRun(x32_, RootBelow(rr - dyTop * dyTop), topFirst, topLast);
  CornerRun(x32_, RootBelow(rr - dyBottom * dyBottom), bottomFirst, bottomLast);
  // Both runs share the centre, so the wider holds the other.
  const bool topWider = topLast - topFirst >= bottomLast - bottomFirst;
  const std::int64_t outerFirst = topWider ? topFirst : bottomFirst;
  const std::int64_t outerLast = topWider ? topLast : bottomLast;
  runs = TCornerRuns{};
  if (outerFirst > outerLast) return false;
  // Pixel px has corners px and px + 1 on each corner row.
  runs.fullFirst = std::max(topFirst, bottomFirst);
  runs.fullLast = std::min(topLast, bottomLast) - 1;
  runs.edgeFirst = outerFirst - 1;
  runs.edgeLast = outerLast;
  return true;
}

namespace {

__m128i Min32(__m128i a, __m128i b) {
  const __m128i more = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(more, b), _mm_andnot_si128(more, a));
}
__m128i Max32(__m128i a, __m128i b) {
  const __m128i more = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, b));
}
std::int32_t Sum32(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}

}  // namespace

void CDiscCoverage::SetRow(int py) {
  const std::int64_t rr = rn_ * rn_;
  const std::int64_t b0 = grid_ * std::int64_t{py} - yn_;
  const std::int64_t bLast = b0 + (sampleRows_ - 1) * stepY_;
  if (rn_ <= kVectorRootLimit && std::abs(b0) <= kVectorRowLimit && std::abs(bLast) <= kVectorRowLimit) {
    // Four sample rows a vector, in floats: n = rn^2 - b^2 - 1, exact while
    // |b| < rn (every number an integer below 2^24) and negative, as it
    // should be, from |b| = rn on (the rounded b^2 is at least rn^2); m = trunc(sqrt(n))
    // (the rounded root truncates to the integer root for every n up to
    // 4001^2, as a pass over all of them shows), and -1 where n < 0. Lanes
    // past the last row keep -1.
    const __m128 rrm1 = _mm_set1_ps(static_cast<float>(rr - 1)), zero = _mm_setzero_ps();
    const __m128i minus = _mm_set1_epi32(-1), rows = _mm_set1_epi32(sampleRows_);
    const auto b0i = static_cast<std::int32_t>(b0), step = static_cast<std::int32_t>(stepY_);
    for (int j = 0; j < sampleRows_; j += 4) {
      const __m128i lanes = _mm_setr_epi32(j, j + 1, j + 2, j + 3);
      const __m128i bi = _mm_add_epi32(_mm_set1_epi32(b0i), _mm_setr_epi32(j * step, (j + 1) * step,
                                                                          (j + 2) * step, (j + 3) * step));
      const __m128 b = _mm_cvtepi32_ps(bi);
      const __m128 n = _mm_sub_ps(rrm1, _mm_mul_ps(b, b));
      const __m128 inside = _mm_cmpge_ps(n, zero);
      const __m128i m = _mm_cvttps_epi32(_mm_sqrt_ps(_mm_max_ps(n, zero)));
      const __m128i keep = _mm_and_si128(_mm_castps_si128(inside), _mm_cmplt_epi32(lanes, rows));
      const __m128i half = _mm_or_si128(_mm_and_si128(keep, m), _mm_andnot_si128(keep, minus));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(half_.data() + j), half);
    }
    return;
  }
  for (int j = 0; j < sampleRows_; ++j) {
    const std::int64_t b = std::abs(b0 + j * stepY_);
    std::int32_t m = -1;  // no sample row at rn or beyond holds a sample inside
    if (b < rn_) {
      std::int32_t& known = halfAt_[static_cast<std::size_t>(b)];
      if (known == kUnknownHalf) known = static_cast<std::int32_t>(RootBelow(rr - b * b));
      m = known;
    }
    half_[static_cast<std::size_t>(j)] = m;
  }
}

int CDiscCoverage::Score(int px) const {
  // Sample i lies at a + i from the centre. Every half is at most rn, so an
  // a past rn + 1 or before -(rn + grid) finds no sample inside on any row,
  // as the clamped a does; clamped, the sums fit 32 bits.
  const auto a = static_cast<std::int32_t>(std::clamp(grid_ * px - xn_, -(rn_ + grid_), rn_ + 1));
  const auto last = static_cast<std::int32_t>(grid_ - 1);
  // A sample row of half m holds the sampled columns of lo .. hi, lo =
  // max(0, -m - a), hi = min(grid - 1, m - a); a row without samples
  // inside (m = -1) gives hi < lo. Four sample rows a vector; the rows past
  // the last hold -1.
  const __m128i av = _mm_set1_epi32(a), lastv = _mm_set1_epi32(last), zero = _mm_setzero_si128();
  if (stepX_ == 1) {
    // Every column sampled: max(0, hi - lo + 1) of them.
    const __m128i one = _mm_set1_epi32(1);
    __m128i sum = zero;
    for (int j = 0; j < sampleRows_; j += 4) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(half_.data() + j));
      const __m128i lo = Max32(_mm_sub_epi32(_mm_sub_epi32(zero, m), av), zero);
      const __m128i hi = Min32(_mm_sub_epi32(m, av), lastv);
      sum = _mm_add_epi32(sum, Max32(_mm_add_epi32(_mm_sub_epi32(hi, lo), one), zero));
    }
    return score_[static_cast<std::size_t>(Sum32(sum))];
  }
  if (stepX_ <= 128) {
    // Every stepX-th column: with hi kept to -1 .. grid - 1 and lo to
    // 0 .. grid, max(0, floor((hi + s) / s) - floor((lo + s - 1) / s)). The
    // quotients of 0 .. 511 come from (v x stepMagic_) >> 16 in 16-bit
    // lanes, exact for s <= 128 (the error, below 511 / 65536, stays under 1 / s).
    const __m128i minus = _mm_set1_epi32(-1), gridv = _mm_set1_epi32(static_cast<std::int32_t>(grid_));
    const __m128i sv = _mm_set1_epi32(stepX_), s1v = _mm_set1_epi32(stepX_ - 1);
    const __m128i magic = _mm_set1_epi32(stepMagic_);
    __m128i sum = zero;
    for (int j = 0; j < sampleRows_; j += 4) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(half_.data() + j));
      const __m128i lo = Min32(Max32(_mm_sub_epi32(_mm_sub_epi32(zero, m), av), zero), gridv);
      const __m128i hi = Max32(Min32(_mm_sub_epi32(m, av), lastv), minus);
      const __m128i upTo = _mm_mulhi_epu16(_mm_add_epi32(hi, sv), magic);
      const __m128i below = _mm_mulhi_epu16(_mm_add_epi32(lo, s1v), magic);
      sum = _mm_add_epi32(sum, Max32(_mm_sub_epi32(upTo, below), zero));
    }
    return score_[static_cast<std::size_t>(Sum32(sum))];
  }
  std::int32_t inside = 0;
  for (int j = 0; j < sampleRows_; ++j) {
    const std::int32_t m = half_[static_cast<std::size_t>(j)];
    const std::int32_t lo = std::max(0, -m - a);
    const std::int32_t hi = std::min(last, m - a);
    if (lo <= hi) inside += multiples_[static_cast<std::size_t>(hi + 1)] - multiples_[static_cast<std::size_t>(lo)];
  }
  return score_[static_cast<std::size_t>(inside)];
}

}  // namespace tesk
