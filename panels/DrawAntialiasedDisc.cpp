// The anti-aliased disc: a corner test in 1/32 pixel, then sub-sampling of
// the edge pixels only.
#include "panels/DrawAntialiasedDisc.h"

#include "brush/RoundDab.h"
#include "image/CBltTable.h"
#include "image/CDither.h"
#include "image/CImage32.h"
#include "image/Clipping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// Draws a filled disc in one pass over its clipped bounding box. Each pixel first gets a cheap
// test of its four corners in 1/32 pixel units. Pixels wholly inside keep their opacity, while
// edge pixels count how many points of a finer grid fall inside. The soft edge and dither options
// change the opacity before that coverage scales it. The visible mark is two such discs, the
// larger drawn first so that the smaller lies on top.
constexpr double kMaxRadius = 500.0;
// No disc centred this far out can reach an image; keeps the fixed-point
// products well inside 64 bits.
constexpr double kMaxCentre = 1e9;
// Up to this radius the corner test is skipped, because a tiny disc can sit inside a pixel without
// reaching any corner: radius 0.4 centred at (0.5, 0.5).
constexpr double kSmallRadius = 3.0;
// A sampling grid above this is no better and would only cost.
constexpr std::int64_t kMaxGrid = 256;

// Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
std::int64_t Trunc(double v) { return static_cast<std::int64_t>(v); }

// A point exactly on the circle counts as outside.
bool Inside(std::int64_t dx, std::int64_t dy, std::int64_t r2) { return dx * dx + dy * dy < r2; }

}  // namespace

bool DrawAntialiasedDisc(CImage32& image, double cx, double cy, double r, const TBltParam32& params) {
  if (!(r > 0.0 && r <= kMaxRadius)) return false;  // not-a-number fails too
  // The bound also keeps the int casts below in range.
  if (!(std::fabs(cx) < kMaxCentre && std::fabs(cy) < kMaxCentre)) return false;

  int bx = static_cast<int>(Trunc(cx - r));
  int by = static_cast<int>(Trunc(cy - r));
  // The spare two pixels make up for the truncated origin: centre 10.5 with radius 5 gives pixels
  // 5 to 16, and the disc ends at 15.5.
  int bw = static_cast<int>(Trunc(2.0 * r + 2.0));
  int bh = bw;
  if (!ClipRectToBounds(image.GetSize(), bx, by, bw, bh)) return false;

  const bool small = r <= kSmallRadius;
  const std::int64_t cx32 = Trunc(32.0 * cx), cy32 = Trunc(32.0 * cy), r32 = Trunc(32.0 * r);
  const std::int64_t r32sq = r32 * r32;
  const std::int64_t n = std::clamp<std::int64_t>(params.sampling.grid, 1, kMaxGrid);
  // A step of at least 1 keeps the divisions below valid and the sampling loops moving.
  const std::int64_t stepX = std::max<std::int64_t>(params.sampling.stepX, 1);
  const std::int64_t stepY = std::max<std::int64_t>(params.sampling.stepY, 1);
  const std::int64_t cxn = Trunc(static_cast<double>(n) * cx), cyn = Trunc(static_cast<double>(n) * cy);
  const std::int64_t rn = Trunc(static_cast<double>(n) * r);
  const std::int64_t rnsq = rn * rn;
  // Rounded up to match the loops: grid 8 with step 3 visits 0, 3 and 6, so 3 per axis.
  const std::int64_t samples = ((n + stepX - 1) / stepX) * ((n + stepY - 1) / stepY);

  std::vector<std::int32_t> falloff;
  if (params.softEdge) falloff = BuildDabFalloff(r, params.opacity, params.softExponent);
  const CBltTable& tables = GetBltTable();
  const std::int64_t centreX = Trunc(cx), centreY = Trunc(cy);

  for (int y = by; y < by + bh; ++y) {
    const std::int64_t dy = 32 * std::int64_t{y} - cy32;
    for (int x = bx; x < bx + bw; ++x) {
      const std::int64_t dx = 32 * std::int64_t{x} - cx32;
      int corners = 0;
      if (small) {
        corners = 1;
      } else {
        corners = Inside(dx, dy, r32sq) + Inside(dx + 32, dy, r32sq) + Inside(dx, dy + 32, r32sq) +
                  Inside(dx + 32, dy + 32, r32sq);
      }
      if (corners == 0) continue;

      int alpha = params.opacity;
      if (params.softEdge) {
        const auto ex = static_cast<int>(std::min<std::int64_t>(std::llabs(x - centreX), 511));
        const auto ey = static_cast<int>(std::min<std::int64_t>(std::llabs(y - centreY), 511));
        const std::size_t index = tables.Distance(ex, ey) >> 14;
        alpha = index < falloff.size() ? falloff[index] : 0;
        if (alpha <= 0) continue;
      }
      if (params.dither) {
        // Opacity becomes density here: a pixel whose noise does not exceed alpha is drawn in
        // full, the others are dropped.
        if (GetNoiseTexel(x, y) > alpha) continue;
        alpha = 255;
      }
      if (corners < 4) {
        std::int64_t inside = 0;
        for (std::int64_t j = 0; j < n; j += stepY) {
          const std::int64_t sy = n * y + j - cyn;
          for (std::int64_t i = 0; i < n; i += stepX) inside += Inside(n * x + i - cxn, sy, rnsq);
        }
        // With 16 samples, 10 inside give 159, and 8 inside give 127, which the hard-edged mode
        // skips.
        int coverage = static_cast<int>(inside * 255 / samples);
        if (!params.antiAlias) {
          if (coverage < 128) continue;
          coverage = 255;
        }
        alpha = coverage * alpha / 255;
      }
      const TPaintColor paint{params.color, static_cast<std::uint8_t>(alpha)};
      if (params.composeOver) {
        image.BlendPixel(x, y, paint);
      } else {
        image.BlendPixelVisible(x, y, paint);
      }
    }
  }
  return true;
}

void DrawVisibleMark(CImage32& image, double cx, double cy, std::uint8_t strength) {
  TBltParam32 outer;
  outer.color = 0xFF000000u;
  // Strength 128 gives 32 here and 48 for the inner disc.
  outer.opacity = static_cast<std::uint8_t>(64 * strength / 255);
  DrawAntialiasedDisc(image, cx, cy, 5.0, outer);
  TBltParam32 inner;
  inner.color = 0xFFFFFFFFu;
  inner.opacity = static_cast<std::uint8_t>(96 * strength / 255);
  DrawAntialiasedDisc(image, cx, cy, 2.5, inner);
}

}  // namespace tesk
