// Corner runs and sub-sample scores of a disc, row by row.
#include "image/DiscCoverage.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// The largest m >= 0 with m^2 < q, or -1 when q <= 0.
std::int64_t RootBelow(std::int64_t q) {
  if (q <= 0) return -1;
  auto m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(q - 1)));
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

void CDiscCoverage::SetRow(int py) {
  const std::int64_t rr = rn_ * rn_;
  for (int j = 0; j < sampleRows_; ++j) {
    const std::int64_t b = grid_ * py + j * stepY_ - yn_;
    half_[static_cast<std::size_t>(j)] = RootBelow(rr - b * b);
  }
}

int CDiscCoverage::Score(int px) const {
  const std::int64_t a = grid_ * px - xn_;  // sample i lies at a + i from the centre
  std::int64_t inside = 0;
  for (int j = 0; j < sampleRows_; ++j) {
    const std::int64_t m = half_[static_cast<std::size_t>(j)];
    if (m < 0) continue;
    const std::int64_t lo = std::max<std::int64_t>(0, -m - a);
    const std::int64_t hi = std::min(grid_ - 1, m - a);
    if (lo <= hi) inside += multiples_[static_cast<std::size_t>(hi + 1)] - multiples_[static_cast<std::size_t>(lo)];
  }
  return score_[static_cast<std::size_t>(inside)];
}

}  // namespace tesk
