// The coverage composite in one pass per row: each tile row under the
// rectangle takes its backup pixels and then every coverage laid over it
// while it is in the cache, written in place in a present tile. An absent
// tile is built in a scratch row and made only when the row copies would
// have made it: when the restored or the painted segment is not all zero.
#include "brush/CoverageComposite.h"

#include "image/CBltTable.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/internal/TileBlit.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = CImageTile32::kEdge;

// The row kernel of a coverage paint at each depth.
void PaintRow(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int dx, int n) {
  BlendRow8To32(info, src, sx, dst, dx, n);
}
void PaintRow(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int n) {
  BlendRow8(info, src, sx, dst, dx, n);
}

// A paint clipped as its blit clips it; rows of the coverage without a tile
// are skipped when the blit would skip them (the op leaves the target alone
// on an empty source).
template <class TPaint>
struct TClippedPaint {
  const TPaint* paint = nullptr;
  TCopyRect r;
  bool skipsEmpty = false;

  bool OnRow(int y) const {
    if (y < r.dy || y >= r.dy + r.h) return false;
    return !skipsEmpty || paint->coverage->HasTileInSpan(r.sx, r.sy + (y - r.dy), r.w);
  }
};

template <class TPixel>
bool AnyNonZero(const TPixel* p, int n) {
  TPixel any = 0;
  for (int i = 0; i < n; ++i) any |= p[i];
  return any != 0;
}

// Target columns x0 .. x1 - 1 of a tile row (row[0] is target column
// origin) painted from coverage row cy, target column x reading coverage
// column x + delta, cut where the coverage's tiles end.
template <class TInfo, class TPixel>
void PaintPiece(const TInfo& info, const CImageTile8& coverage, int cy, int delta, TPixel* row, int origin, int x0,
                int x1) {
  static constexpr std::array<std::uint8_t, kEdge> kNoCoverage{};
  const int ty = cy / kEdge, tileRow = cy % kEdge;
  for (int x = x0; x < x1;) {
    const int c = x + delta;
    const int tx = c / kEdge;
    const int n = std::min(x1 - x, (tx + 1) * kEdge - c);
    const CImage8* tile = coverage.GetTile(tx, ty);
    const std::uint8_t* src = tile ? tile->GetPtr(0, tileRow) : kNoCoverage.data();
    PaintRow(info, src, c - tx * kEdge, row, x - origin, n);
    x += n;
  }
}

template <class TTiles, class TPaint>
void CompositeCoverage(TTiles& target, const TTiles* backup, const NRECT& rect, int coverageX, int coverageY,
                       std::span<const TPaint> paints) {
  using Pixel = typename TTiles::Pixel;
  const bool targetReady = !target.GetRowBuffer().empty();
  // A backup that is the target restores nothing.
  TCopyRect restore{rect.x, rect.y, rect.width, rect.height, rect.x, rect.y};
  const bool restoring = backup && backup != &target && targetReady && !backup->GetRowBuffer().empty() &&
                         ClipCopyRect(backup->GetSize(), target.GetSize(), restore);

  std::vector<TClippedPaint<TPaint>> clipped;
  clipped.reserve(paints.size());
  for (const TPaint& paint : paints) {
    auto probe = [&](const std::uint8_t* s, Pixel* d, int n) { PaintRow(paint.info, s, 0, d, 0, n); };
    TClippedPaint<TPaint> c{&paint, TCopyRect{coverageX, coverageY, rect.width, rect.height, rect.x, rect.y},
                            internal::SkipsEmptySourceRows<TTiles, CImageTile8>(paint.info.op, probe)};
    const bool ready = targetReady && !paint.coverage->GetRowBuffer().empty() &&
                       ClipCopyRect(paint.coverage->GetSize(), target.GetSize(), c.r);
    // The dirty rectangle holds the rows the last blit drew: every row adds
    // the same two columns, so its first and last rows give the bounds.
    if (&paint == &paints.back()) {
      NRECT& dirty = GetBltDirtyRect();
      dirty.Clear();
      int first = c.r.dy, last = c.r.dy + c.r.h - 1;
      while (ready && first <= last && !c.OnRow(first)) ++first;
      while (ready && last > first && !c.OnRow(last)) --last;
      for (const int y : {first, last}) {
        if (!ready || first > last) break;
        dirty.AddPoint(c.r.dx, y);
        dirty.AddPoint(c.r.dx + c.r.w + 1, y);
      }
    }
    if (ready) clipped.push_back(c);
  }

  int top = INT32_MAX, bottom = INT32_MIN;
  if (restoring) top = restore.dy, bottom = restore.dy + restore.h;
  for (const auto& c : clipped) {
    top = std::min(top, c.r.dy);
    bottom = std::max(bottom, c.r.dy + c.r.h);
  }
  std::array<Pixel, kEdge> scratch{};
  std::vector<const TClippedPaint<TPaint>*> onRow;
  onRow.reserve(clipped.size());
  for (int y = top; y < bottom; ++y) {
    const bool restoreRow = restoring && y >= restore.dy && y < restore.dy + restore.h;
    int left = restoreRow ? restore.dx : INT32_MAX;
    int right = restoreRow ? restore.dx + restore.w : INT32_MIN;
    onRow.clear();
    for (const auto& c : clipped) {
      if (!c.OnRow(y)) continue;
      onRow.push_back(&c);
      left = std::min(left, c.r.dx);
      right = std::max(right, c.r.dx + c.r.w);
    }
    if (left >= right) continue;
    const int ty = y / kEdge, tileRow = y % kEdge;
    for (int col = left / kEdge; col <= (right - 1) / kEdge; ++col) {
      const int origin = col * kEdge;
      auto* tile = target.GetTile(col, ty);
      Pixel* row = scratch.data();
      if (tile) {
        row = tile->GetPtr(0, tileRow);
      } else {
        scratch.fill(0);
      }
      bool restoredSomething = false;
      if (restoreRow) {
        const int x0 = std::max(restore.dx, origin), x1 = std::min(restore.dx + restore.w, origin + kEdge);
        if (x0 < x1) {
          const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(Pixel);
          if (const auto* saved = backup->GetTile(col, ty)) {
            std::memcpy(row + (x0 - origin), saved->GetPtr(0, tileRow) + (x0 - origin), bytes);
            restoredSomething = !tile && AnyNonZero(row + (x0 - origin), x1 - x0);
          } else if (tile) {
            std::memset(row + (x0 - origin), 0, bytes);
          }
        }
      }
      // Each blit's row write makes the tile when its segment is not all zero,
      // even if a later paint empties it again.
      bool makes = restoredSomething;
      for (const auto* c : onRow) {
        const int x0 = std::max(c->r.dx, origin), x1 = std::min(c->r.dx + c->r.w, origin + kEdge);
        if (x0 < x1) {
          PaintPiece(c->paint->info, *c->paint->coverage, c->r.sy + (y - c->r.dy), c->r.sx - c->r.dx, row, origin, x0,
                     x1);
        }
        makes = makes || (!tile && AnyNonZero(row, kEdge));
      }
      if (!tile && makes) {
        if (auto* made = target.GetOrCreateTile(col, ty)) {
          std::memcpy(made->GetPtr(0, tileRow), row, sizeof(Pixel) * kEdge);
        }
      }
    }
  }
}

}  // namespace

void CompositeCoverage32(CImageTile32& target, const CImageTile32* backup, const NRECT& rect, int coverageX,
                         int coverageY, std::span<const TCoveragePaint> paints) {
  CompositeCoverage(target, backup, rect, coverageX, coverageY, paints);
}

void CompositeCoverage8(CImageTile8& target, const CImageTile8* backup, const NRECT& rect, int coverageX,
                        int coverageY, std::span<const TCoveragePaint8> paints) {
  CompositeCoverage(target, backup, rect, coverageX, coverageY, paints);
}

}  // namespace tesk
