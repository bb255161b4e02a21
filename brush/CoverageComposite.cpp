// The coverage composite in one pass per row: each tile row under the
// rectangle takes its backup pixels and then every coverage laid over it
// while it is in the cache, written in place in a present tile. An absent
// tile is built in a scratch row and made only when the row copies would
// have made it: when the restored or the painted segment is not all zero.
#include "brush/CoverageComposite.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/CBltTable.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/kernels/CrossRowKernels.h"

namespace tesk {
namespace {

constexpr int kEdge = CImageTile32::kEdge;

// A paint clipped as its blit clips it; rows of the coverage without a tile
// are skipped when the op leaves the target alone there.
struct TClippedPaint {
  const TCoveragePaint* paint = nullptr;
  TCopyRect r;
  bool skipsEmpty = false;

  bool OnRow(int y) const {
    if (y < r.dy || y >= r.dy + r.h) return false;
    return !skipsEmpty || paint->coverage->HasTileInSpan(r.sx, r.sy + (y - r.dy), r.w);
  }
};

bool AnyNonZero(const std::uint32_t* p, int n) {
  std::uint32_t any = 0;
  for (int i = 0; i < n; ++i) any |= p[i];
  return any != 0;
}

// Target columns x0 .. x1 - 1 of a tile row (row[0] is target column
// origin) painted from coverage row cy, target column x reading coverage
// column x + delta, cut where the coverage's tiles end.
void PaintPiece(const TBltInfo32& info, const CImageTile8& coverage, int cy, int delta, std::uint32_t* row, int origin,
                int x0, int x1) {
  static constexpr std::array<std::uint8_t, kEdge> kNoCoverage{};
  const int ty = cy / kEdge, tileRow = cy % kEdge;
  for (int x = x0; x < x1;) {
    const int c = x + delta;
    const int tx = c / kEdge;
    const int n = std::min(x1 - x, (tx + 1) * kEdge - c);
    const CImage8* tile = coverage.GetTile(tx, ty);
    const std::uint8_t* src = tile ? tile->GetPtr(0, tileRow) : kNoCoverage.data();
    BlendRow8To32(info, src, c - tx * kEdge, row, x - origin, n);
    x += n;
  }
}

}  // namespace

void CompositeCoverage32(CImageTile32& target, const CImageTile32* backup, const NRECT& rect, int coverageX,
                         int coverageY, std::span<const TCoveragePaint> paints) {
  const bool targetReady = !target.GetRowBuffer().empty();
  // A backup that is the target restores nothing.
  TCopyRect restore{rect.x, rect.y, rect.width, rect.height, rect.x, rect.y};
  const bool restoring = backup && backup != &target && targetReady && !backup->GetRowBuffer().empty() &&
                         ClipCopyRect(backup->GetSize(), target.GetSize(), restore);

  std::vector<TClippedPaint> clipped;
  clipped.reserve(paints.size());
  for (const TCoveragePaint& paint : paints) {
    TClippedPaint c{&paint, TCopyRect{coverageX, coverageY, rect.width, rect.height, rect.x, rect.y},
                    BltOpSkipsEmptySource(paint.info.op)};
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
  for (const TClippedPaint& c : clipped) {
    top = std::min(top, c.r.dy);
    bottom = std::max(bottom, c.r.dy + c.r.h);
  }
  std::array<std::uint32_t, kEdge> scratch{};
  std::vector<const TClippedPaint*> onRow;
  onRow.reserve(clipped.size());
  for (int y = top; y < bottom; ++y) {
    const bool restoreRow = restoring && y >= restore.dy && y < restore.dy + restore.h;
    int left = restoreRow ? restore.dx : INT32_MAX;
    int right = restoreRow ? restore.dx + restore.w : INT32_MIN;
    onRow.clear();
    for (const TClippedPaint& c : clipped) {
      if (!c.OnRow(y)) continue;
      onRow.push_back(&c);
      left = std::min(left, c.r.dx);
      right = std::max(right, c.r.dx + c.r.w);
    }
    if (left >= right) continue;
    const int ty = y / kEdge, tileRow = y % kEdge;
    for (int col = left / kEdge; col <= (right - 1) / kEdge; ++col) {
      const int origin = col * kEdge;
      CImage32* tile = target.GetTile(col, ty);
      std::uint32_t* row = scratch.data();
      if (tile) {
        row = tile->GetPtr(0, tileRow);
      } else {
        scratch.fill(0);
      }
      bool restoredSomething = false;
      if (restoreRow) {
        const int x0 = std::max(restore.dx, origin), x1 = std::min(restore.dx + restore.w, origin + kEdge);
        if (x0 < x1) {
          const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
          if (const CImage32* saved = backup->GetTile(col, ty)) {
            std::memcpy(row + (x0 - origin), saved->GetPtr(0, tileRow) + (x0 - origin), bytes);
            restoredSomething = !tile && AnyNonZero(row + (x0 - origin), x1 - x0);
          } else if (tile) {
            std::memset(row + (x0 - origin), 0, bytes);
          }
        }
      }
      for (const TClippedPaint* c : onRow) {
        const int x0 = std::max(c->r.dx, origin), x1 = std::min(c->r.dx + c->r.w, origin + kEdge);
        if (x0 < x1) {
          PaintPiece(c->paint->info, *c->paint->coverage, c->r.sy + (y - c->r.dy), c->r.sx - c->r.dx, row, origin, x0,
                     x1);
        }
      }
      if (!tile && (restoredSomething || AnyNonZero(row, kEdge))) {
        if (CImage32* made = target.GetOrCreateTile(col, ty)) {
          std::memcpy(made->GetPtr(0, tileRow), row, sizeof(std::uint32_t) * kEdge);
        }
      }
    }
  }
}

}  // namespace tesk
