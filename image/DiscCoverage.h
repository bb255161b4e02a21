// CDiscCoverage: which pixels a disc covers and how much of each, shared by
// the round dabs of the brushes and the disc rasteriser of the halftone cells.
#pragma once

#include "image/ImageTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesk {

// Integer tests throughout: a point (dx, dy) from the centre is inside a
// radius R when dx^2 + dy^2 < R^2. A pixel is classified by its four corners
// in 1/32 pixel (all inside: full; none: outside; else an edge pixel), and
// an edge pixel is scored by the sub-samples (px n + i - trunc(n x),
// py n + j - trunc(n y)) against trunc(n r), for i = 0, stepX, 2 stepX, ...
// and j = 0, stepY, ... below n. Along a row the inside points form one run,
// so runs are solved with an integer square root and a pixel's score costs
// one step per sample row, with no division. 64-bit throughout: a centre far
// off the image must not overflow the offsets.
//
// One disc at a time: Begin, then per row SetRow before Score. Keep an
// object alive across discs to reuse its score table.
class CDiscCoverage {
public:
  // Columns of one pixel row: [fullFirst, fullLast] have all four corners
  // inside, [edgeFirst, edgeLast] at least one (it holds the full run; either
  // may be empty, first > last).
  struct TCornerRuns {
    std::int64_t fullFirst = 1, fullLast = 0;
    std::int64_t edgeFirst = 1, edgeLast = 0;
  };

  // A grid below 1 counts as 1 and above 256 as 256, steps below 1 as 1.
  // The caller keeps x, y finite and r within the dab range.
  void Begin(double x, double y, double r, const TDabSampling& sampling);

  // False when no corner of row py is inside (the runs are then empty).
  bool CornerRuns(int py, TCornerRuns& runs) const;

  // The sub-sample rows of pixel row py.
  void SetRow(int py);
  // inside x 255 / samples (truncated) of pixel px in the row set last.
  int Score(int px) const;
  std::int64_t Samples() const { return samples_; }

private:
  static constexpr int kMaxGrid = 256;
  // SetRow's vector roots: rn^2 below 2^24, the sample rows' offsets far
  // inside 32 bits.
  static constexpr std::int64_t kVectorRootLimit = 4000;
  static constexpr std::int64_t kVectorRowLimit = std::int64_t{1} << 20;

  std::int64_t r32_ = 0, x32_ = 0, y32_ = 0;
  std::int64_t grid_ = 1, stepY_ = 1;
  std::int64_t rn_ = 0, xn_ = 0, yn_ = 0;
  std::int64_t samples_ = 1;
  int sampleRows_ = 0;
  std::int32_t stepX_ = 1;      // at most the grid
  std::int32_t stepMagic_ = 0;  // 65536 / stepX + 1: quotients by stepX as a 16-bit high product
  // Largest |offset| inside on each sample row of the current pixel row
  // (at most rn); -1: none. Three more rows, -1 always, round the rows up
  // to vectors of four.
  std::array<std::int32_t, kMaxGrid + 3> half_{};
  // multiples_[v + 1]: how many sampled columns lie in 0 .. v (v >= -1).
  std::array<std::int32_t, kMaxGrid + 1> multiples_{};
  // halfAt_[|b|]: the half of the sample row b from the centre, for |b| < rn,
  // found once for every disc of that rn (the rows above and below the
  // centre share them too).
  static constexpr std::int32_t kUnknownHalf = -2;
  std::int64_t halfRn_ = -1;
  std::vector<std::int32_t> halfAt_;
  // score_[inside] = inside x 255 / samples, rebuilt when the count changes.
  std::vector<std::uint8_t> score_;
};

}  // namespace tesk
