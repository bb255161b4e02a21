// The centred renderer's whole quick frame above zoom 1, sampled at once:
// the two-step frame enlarges the composed rectangle into canvasBuffer,
// paints the grid there and scales that into the target by nearest samples;
// here every target pixel takes the composed pixel those samples end on, and
// the grid lines are carried to the target pixels that show them.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "view/internal/SampleMap.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tesk {
namespace {

using view_internal::kDeskGrey;
using view_internal::MapNearestCopy;
using view_internal::TSampleCopy;
using view_internal::TSampleMap;

// The written run [lo, hi) of a map, false unless every place in it is written.
bool WrittenRun(const std::vector<int>& map, int* lo, int* hi) {
  const auto first = std::find_if(map.begin(), map.end(), [](int v) { return v >= 0; });
  const auto last = std::find_if(map.rbegin(), map.rend(), [](int v) { return v >= 0; }).base();
  *lo = static_cast<int>(first - map.begin());
  *hi = std::max(*lo, static_cast<int>(last - map.begin()));
  return std::all_of(map.begin() + *lo, map.begin() + *hi, [](int v) { return v >= 0; });
}

// The places [first, last] of a written run of a growing map whose source
// lies in [a, b]; false when there are none.
bool PlacesOf(const std::vector<int>& map, int lo, int hi, int a, int b, int* first, int* last) {
  const auto begin = map.begin() + lo, end = map.begin() + hi;
  const auto from = std::lower_bound(begin, end, a);
  const auto to = std::upper_bound(from, end, b);
  if (from == to) return false;
  *first = static_cast<int>(from - map.begin());
  *last = static_cast<int>(to - map.begin()) - 1;
  return true;
}

}  // namespace

bool CMangaView::DrawSampledFrame(CImageView& target, int cw, int ch, const NRECT& placed, const NRECT& part,
                                  double residual, bool scrolling, int workW, int workH, int x0, int y0, int level,
                                  double levelScale) {
  const int tw = target.GetWidth(), th = target.GetHeight();
  if (workW < 1 || workH < 1 || tw < 1 || th < 1) return false;
  // The two copies as the two-step frame makes them.
  const int sw = residual == 1.0 ? cw : TruncateToInt32(cw * residual);
  const int sh = residual == 1.0 ? ch : TruncateToInt32(ch * residual);
  const int bx = TruncateToInt32(std::floor(tw * 0.5 - sw * 0.5));
  const int by = TruncateToInt32(std::floor(th * 0.5 - sh * 0.5));
  TSampleMap toTarget, toCanvas;
  MapNearestCopy(residual == 1.0 ? TSampleCopy::kCopy : TSampleCopy::kStretch, TImageSize{cw, ch}, TImageSize{tw, th},
                 bx, by, sw, sh, toTarget);
  MapNearestCopy(TSampleCopy::kStretch, TImageSize{workW, workH}, TImageSize{cw, ch}, placed.x, placed.y,
                 placed.width, placed.height, toCanvas);
  if (!toTarget.monotonic || !toCanvas.monotonic) return false;
  int xa = 0, xb = 0, ya = 0, yb = 0;
  if (!WrittenRun(toTarget.columns, &xa, &xb) || !WrittenRun(toTarget.rows, &ya, &yb)) return false;
  // Inside the part every canvas pixel comes from the rectangle (the rest is
  // desk grey): none keeps what the buffer held before.
  for (int c = part.x; c < part.Right(); ++c) {
    if (toCanvas.columns[static_cast<std::size_t>(c)] < 0) return false;
  }
  for (int r = part.y; r < part.Bottom(); ++r) {
    if (toCanvas.rows[static_cast<std::size_t>(r)] < 0) return false;
  }

  // The composed column each target column shows, -1 for the desk.
  sampledColumns_.resize(static_cast<std::size_t>(tw));
  for (int x = xa; x < xb; ++x) {
    sampledColumns_[static_cast<std::size_t>(x)] =
        toCanvas.columns[static_cast<std::size_t>(toTarget.columns[static_cast<std::size_t>(x)])];
  }
  const int* from = sampledColumns_.data();
  // The columns showing the rectangle, [ga, gb): the desk lies either side.
  int ga = xa, gb = xa;
  while (ga < xb && from[ga] < 0) ++ga;
  gb = ga;
  while (gb < xb && from[gb] >= 0) ++gb;
  for (int x = gb; x < xb; ++x) {
    if (from[x] >= 0) return false;  // not a single run: the maps do not shrink and grow so
  }
  if (!workImage_.Resize(workW, workH)) return false;
  ComposeFromTiles(workImage_, 0, 0, workW, workH, x0, y0, level, levelScale);

  // The target pixels, row after row; a row showing the same composed row
  // as the one above is a copy of it.
  int shown = -2;  // the composed row (-1: the desk) of the row above
  for (int y = ya; y < yb; ++y) {
    const int row = toCanvas.rows[static_cast<std::size_t>(toTarget.rows[static_cast<std::size_t>(y)])];
    std::uint32_t* d = target.GetPtr(0, y);
    if (row == shown) {
      std::memcpy(d + xa, target.GetPtr(xa, y - 1), static_cast<std::size_t>(xb - xa) * sizeof(std::uint32_t));
      continue;
    }
    shown = row;
    if (row < 0) {
      std::fill(d + xa, d + xb, kDeskGrey);
      continue;
    }
    const std::uint32_t* s = workImage_.GetPtr(0, row);
    std::fill(d + xa, d + ga, kDeskGrey);
    for (int x = ga; x < gb; ++x) d[x] = s[from[x]];
    std::fill(d + gb, d + xb, kDeskGrey);
  }

  // The grid as the canvas buffer would hold it, each line clipped to the
  // buffer as its painter clips it, then laid on the target pixels that
  // sample it, in the same order.
  std::vector<TGridLine>& lines = deferredCanvas_.lines;
  lines.clear();
  if (!part.IsEmpty()) CollectGridLines(cw, ch, part, scrolling, lines);
  sampledLines_.clear();
  for (const TGridLine& l : lines) {
    const int size = l.vertical ? cw : ch, across = l.vertical ? ch : cw;
    if (static_cast<std::uint32_t>(l.pos) >= static_cast<std::uint32_t>(size)) continue;
    const int a = std::max(std::min(l.from, l.to), 0), b = std::min(std::max(l.from, l.to), across - 1);
    if (a > b) continue;
    const std::vector<int>& along = l.vertical ? toTarget.columns : toTarget.rows;
    const std::vector<int>& span = l.vertical ? toTarget.rows : toTarget.columns;
    int p0 = 0, p1 = 0, q0 = 0, q1 = 0;
    if (!PlacesOf(along, l.vertical ? xa : ya, l.vertical ? xb : yb, l.pos, l.pos, &p0, &p1) ||
        !PlacesOf(span, l.vertical ? ya : xa, l.vertical ? yb : xb, a, b, &q0, &q1)) {
      continue;
    }
    for (int p = p0; p <= p1; ++p) sampledLines_.push_back(TGridLine{l.vertical, p, q0, q1, l.colour, l.opacity});
  }
  if (!sampledLines_.empty()) {
    gridPainter_.Prepare(sampledLines_, tw, th, 0, 0, tw, th);
    gridPainter_.Paint(target, 0, th);
  }
  DeferCanvasBuffer(cw, ch, true, placed);
  return true;
}

}  // namespace tesk
