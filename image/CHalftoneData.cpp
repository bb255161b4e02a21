// The halftone screen: cell bitmaps of every ink level (grown pixel by pixel
// for small cells, chosen from drawn discs for cells of 16 pixels and more),
// the run tables that blend between distinct dot sizes, and the dot test.
#include "image/CHalftoneData.h"

#include "core/MathUtil.h"
#include "image/Clipping.h"
#include "image/DiscCoverage.h"
#include "image/internal/Bayer.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace tesk {

namespace {

constexpr int kLevels = 256;
constexpr int kHalf = 128;
constexpr int kDiscCandidates = 1024;
constexpr double kSqrt2 = 1.4142135623730951;

// Set pixels of a cell (the spare bits of each row are not counted).
int CountSetPixels(const CImage1& image) {
  const int w = image.GetWidth();
  const int whole = w >> 3;
  const unsigned spareMask = (1u << (w & 7)) - 1u;
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::uint8_t* row = image.GetPtr(0, y);
    if (!row) continue;
    int i = 0;
    for (; i + 8 <= whole; i += 8) {  // a word at a time: a large screen counts its candidates 1,024 times
      std::uint64_t word;
      std::memcpy(&word, row + i, sizeof word);
      count += std::popcount(word);
    }
    for (; i < whole; ++i) count += std::popcount(static_cast<unsigned>(row[i]));
    if (spareMask != 0) count += std::popcount(row[whole] & spareMask);
  }
  return count;
}

// target = every pixel of source inverted; spare bits clear.
bool CopyInverted(CImage1& target, const CImage1& source) {
  if (!target.Resize(source.GetWidth(), source.GetHeight())) return false;
  target.Fill(false);
  const int w = source.GetWidth();
  const int whole = w >> 3;
  const auto lastMask = static_cast<std::uint8_t>((1u << (w & 7)) - 1u);
  for (int y = 0; y < source.GetHeight(); ++y) {
    const std::uint8_t* from = source.GetPtr(0, y);
    std::uint8_t* to = target.GetRowPtr(y);
    if (!from || !to) continue;
    for (int i = 0; i < whole; ++i) to[i] = static_cast<std::uint8_t>(~from[i]);
    if (lastMask != 0) to[whole] = static_cast<std::uint8_t>(~from[whole] & lastMask);
  }
  return true;
}

}  // namespace

CHalftoneData::CHalftoneData() : bayer_(internal::MakeBayerMatrix<8>()) {}

CHalftoneData::~CHalftoneData() { Free(); }

void CHalftoneData::Free() {
  builtCells_.reset();
  cells_.reset();
}

bool CHalftoneData::Allocate() {
  builtCells_.reset(new (std::nothrow) CImage1[kLevels]);
  cells_.reset(new (std::nothrow) CImage1[kLevels]);
  return builtCells_ && cells_;
}

double CHalftoneData::ClampLines(double lines) {
  if (std::isnan(lines)) return kDefaultLines;
  return lines < kMinLines ? kMinLines : lines > kMaxLines ? kMaxLines : lines;
}

int CHalftoneData::CellSizeFor(double lines, int dpi) {
  // The centres of the even cells, where the dots grow, lie size x sqrt 2
  // apart along the diagonals: one screen line.
  const int size = TruncateToInt32(RoundHalfAway(dpi / ClampLines(lines) / kSqrt2));
  return size < 2 ? 2 : size > kMaxCellSize ? kMaxCellSize : size;
}

void CHalftoneData::Setup(int /*type*/, double lines, int dpi) {
  Free();
  cellWidth_ = 1;
  cellHeight_ = 1;
  if (!Allocate() || !BuildCells(CellSizeFor(lines, dpi))) {
    Free();
    return;
  }
  cellWidth_ = cells_[0].GetWidth();
  cellHeight_ = cells_[0].GetHeight();
}

const CImage1* CHalftoneData::GetCell(int level) const {
  if (!cells_ || level < 0 || level >= kLevels) return nullptr;
  return &cells_[level];
}

bool CHalftoneData::BuildCells(int size) {
  if (size < 2) size = 2;
  const bool fromDiscs = size * size >= kLevels;
  if (!(fromDiscs ? BuildCellsFromDiscs(size) : BuildCellsFromGrowth(size))) return false;
  for (int level = 0; level < kLevels; ++level) {
    CImage1& cell = cells_[level];
    if (!cell.Resize(size, size)) return false;
    if (level < kHalf || !fromDiscs) {
      if (!cell.Copy(builtCells_[level])) return false;
    } else if (!CopyInverted(cell, builtCells_[kLevels - 1 - level])) {
      return false;
    }
  }
  ComputeLevelTables();
  return true;
}

bool CHalftoneData::BuildCellsFromDiscs(int size) {
  const double n = static_cast<double>(size) * size;
  TBltParam8 param;
  param.color = 1;
  param.sampling.grid = 20;
  const double cx = size * 0.5 + 0.25;
  const double cy = size * 0.5 + 1.0 / 6.0;
  auto radius = [size](int k) { return kSqrt2 * (k / 1023.0 * 0.5) * 1.1 * size; };

  // The coverage of every candidate disc; the largest radius is 1.1 times
  // the half diagonal, so the last candidates cover the whole cell.
  CImage1 candidate;
  if (!candidate.Resize(size, size)) return false;
  std::vector<double> coverage(kDiscCandidates);
  for (int k = 0; k < kDiscCandidates; ++k) {
    candidate.Fill(false);
    DrawDisc(candidate, cx, cy, radius(k), param);
    coverage[static_cast<std::size_t>(k)] = CountSetPixels(candidate) / n;
  }
  // Level j takes the candidate nearest to coverage j / 127; of equal
  // distances the lowest k. The chosen discs are drawn again into the cells.
  for (int j = 0; j < kHalf; ++j) {
    const double target = j * (1.0 / 127.0);
    double best = 9999999.0;
    int bestK = 0;
    for (int k = 0; k < kDiscCandidates; ++k) {
      const double diff = std::fabs(target - coverage[static_cast<std::size_t>(k)]);
      if (diff < best) {
        best = diff;
        bestK = k;
      }
    }
    CImage1& cell = builtCells_[j];
    if (!cell.Resize(size, size)) return false;
    cell.Fill(false);
    DrawDisc(cell, cx, cy, radius(bestK), param);
  }
  return true;
}

bool CHalftoneData::BuildCellsFromGrowth(int size) {
  const int n = size * size;
  std::unique_ptr<CImage1[]> images(new (std::nothrow) CImage1[static_cast<std::size_t>(n)]);
  if (!images) return false;
  // Level j shows dot image trunc(j n / 128): the centre dots for 0 .. 127,
  // the corner patterns for 128 .. 255.
  auto take = [&](int first) {
    for (int j = 0; j < kHalf; ++j) {
      if (!builtCells_[first + j].Copy(images[static_cast<std::size_t>(j * n / kHalf)])) return false;
    }
    return true;
  };
  return GrowDotNearestFirst(size, images.get(), n) && take(0) && GrowDotFarthestFirst(size, images.get(), n) &&
         take(kHalf);
}

namespace {

// Image k = image k - 1 plus the clear pixel that `better` prefers by its
// squared distance from the cell centre; the first in scan order wins ties.
template <class Better>
bool GrowDot(int size, CImage1* images, int n, Better better) {
  const double c = size * 0.5;
  if (!images[0].Resize(size, size)) return false;
  images[0].Fill(false);
  for (int k = 1; k < n; ++k) {
    CImage1& image = images[k];
    if (!image.Copy(images[k - 1])) return false;
    int bestX = -1, bestY = -1;
    double best = 0.0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (image.GetPixel(x, y)) continue;
        const double dx = x + 0.5 - c, dy = y + 0.5 - c;
        const double d = dx * dx + dy * dy;
        if (bestX < 0 || better(d, best)) {
          best = d;
          bestX = x;
          bestY = y;
        }
      }
    }
    image.SetPixel(bestX, bestY, true);
  }
  return true;
}

}  // namespace

bool CHalftoneData::GrowDotNearestFirst(int size, CImage1* images, int n) {
  return GrowDot(size, images, n, [](double d, double best) { return d < best; });
}

bool CHalftoneData::GrowDotFarthestFirst(int size, CImage1* images, int n) {
  return GrowDot(size, images, n, [](double d, double best) { return d > best; });
}

void CHalftoneData::ComputeLevelTables() {
  std::array<int, kLevels> count{};
  for (int level = 0; level < kLevels; ++level) count[level] = CountSetPixels(cells_[level]);

  // runStart: the first level of the run of equal dot counts.
  int r = 0;
  for (int level = 0; level < kLevels; ++level) {
    if (count[level] != count[r]) r = level;
    runStart_[level] = r;
  }
  // runNext: the first level after the run, capped at 255.
  runNext_.fill(kLevels - 1);
  int s = 0;
  while (s < kLevels - 1) {
    int j = s;
    while (j < kLevels && count[j] == count[s]) ++j;
    for (int level = s; level < j; ++level) runNext_[level] = j < kLevels - 1 ? j : kLevels - 1;
    s = j;
  }
  // blendStep: the position inside the run scaled to 0 .. 63, or -1.
  for (int level = 0; level < kLevels; ++level) {
    const int span = runNext_[level] - runStart_[level];
    blendStep_[level] = span > 1 ? (level - runStart_[level]) * 64 / span : -1;
  }
}

bool CHalftoneData::IsDot(int x, int y, int v) const {
  if (v <= 0) return false;
  if (v >= 255) return true;
  if (!cells_) return false;
  const int cx = x / cellWidth_;
  const int cy = y / cellHeight_;
  const bool odd = (cx + cy) % 2 != 0;
  if (odd && v < kHalf) return false;
  if (!odd && v >= kHalf) return true;
  const int px = x % cellWidth_;
  const int py = y % cellHeight_;
  const int w = blendStep_[v];
  if (w < 1) return cells_[v].GetPixel(px, py);
  // The cell's threshold: the Bayer entry of its place on the 45-degree lattice.
  const int t = (cx + cy) / 2;
  const int u = cx + t;
  const int s = cy - u;
  const int threshold = bayer_[static_cast<std::size_t>((s & 7) * 8 + (u & 7))];
  const int next = runNext_[v];
  if (next == kHalf || next == kLevels - 1) {
    // The next pattern of the runs that end at half ink and at full ink is solid.
    return w >= threshold || cells_[runStart_[v]].GetPixel(px, py);
  }
  return cells_[w >= threshold ? next : runStart_[v]].GetPixel(px, py);
}

namespace {

// Pixels x0 .. x1 of a row set to v, whole bytes at a time.
void FillBits(CImage1& image, int y, int x0, int x1, bool v) {
  std::uint8_t* row = image.GetRowPtr(y);
  for (; x0 <= x1 && (x0 & 7) != 0; ++x0) image.SetPixelFast(x0, y, v);
  for (; x0 + 7 <= x1; x0 += 8) row[x0 >> 3] = v ? 0xFF : 0x00;
  for (; x0 <= x1; ++x0) image.SetPixelFast(x0, y, v);
}

}  // namespace

bool CHalftoneData::DrawDisc(CImage1& image, double cx, double cy, double r, const TBltParam8& p) {
  if (!(r > 0.0 && r <= 500.0) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
  int bx = TruncateToInt32(cx - r);
  int by = TruncateToInt32(cy - r);
  int bw = TruncateToInt32(2.0 * r + 2.0);
  int bh = bw;
  if (!ClipRectToBounds(image.GetSize(), bx, by, bw, bh)) return false;

  // A pixel of a disc above radius 3 is ink when its four corners are
  // inside, blank when none is, and sampled otherwise; every pixel of a
  // smaller disc is sampled. Ink takes a share of 128/255.
  thread_local CDiscCoverage coverage;
  coverage.Begin(cx, cy, r, p.sampling);
  const bool small = r <= 3.0;
  const bool value = p.color != 0;
  const std::int64_t left = bx, right = std::int64_t{bx} + bw - 1;
  for (int py = by; py < by + bh; ++py) {
    CDiscCoverage::TCornerRuns runs;
    if (small) {
      runs.edgeFirst = left;
      runs.edgeLast = right;
    } else if (!coverage.CornerRuns(py, runs)) {
      continue;
    }
    coverage.SetRow(py);
    const std::int64_t edgeFirst = std::max(left, runs.edgeFirst), edgeLast = std::min(right, runs.edgeLast);
    const std::int64_t fillFirst = std::max(runs.fullFirst, edgeFirst), fillLast = std::min(runs.fullLast, edgeLast);
    for (std::int64_t px = edgeFirst; px <= edgeLast; ++px) {
      if (px >= fillFirst && px <= fillLast) {
        FillBits(image, py, static_cast<int>(fillFirst), static_cast<int>(fillLast), value);
        px = fillLast;
      } else if (coverage.Score(static_cast<int>(px)) >= 128) {
        image.SetPixelFast(static_cast<int>(px), py, value);
      }
    }
  }
  return true;
}

}  // namespace tesk
