// The document grid over the layers: pixel or centimetre steps (with
// millimetre lines once a centimetre is wide on screen), and from zoom 6 a
// line after every canvas pixel.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "core/ParallelRun.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "image/kernels/PixelKernels.h"
#include "view/internal/ViewShared.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

constexpr std::uint32_t kUnitColour = 0xFF0000FFu;
constexpr std::uint32_t kPixelColour = 0xFF000000u;
constexpr std::uint32_t kCompanionColour = 0xFFFFFFFFu;
constexpr std::uint8_t kThin = 0x20;
constexpr std::uint8_t kMillimetreFifth = 0x30;
constexpr std::uint8_t kCentimetre = 0x40;
constexpr double kPixelLevelZoom = 6.0;
using view_internal::kScrollMargin;

// One set of lines across the canvas: line i (from 1) at trunc(floor(i *
// step * fraction + origin)) in the image, running from trunc(from) to trunc(to) the
// other way. Lines are kept only where the position lies in the redrawn
// range and in the image (its far edge included).
struct TGridLines {
  std::vector<TGridLine>& lines;
  bool vertical;
  int clipLow;
  std::int64_t clipHigh;  // exclusive
  int imageEdge;
  double step;
  double fraction;  // 0.1 for millimetres of a centimetre step, else 1
  double origin;
  double from;
  double to;

  // opacity(i) gives the line's opacity, companion whether a white line follows it.
  template <class TOpacity>
  void Draw(std::int64_t count, std::uint32_t colour, bool companion, TOpacity&& opacity) const {
    const int a = TruncateToInt32(from), b = TruncateToInt32(to);
    for (std::int64_t i = 1; i <= count; ++i) {
      const int p = TruncateToInt32(std::floor(static_cast<double>(i) * step * fraction + origin));
      if (p > imageEdge) break;  // the steps only grow
      if (p < clipLow || p >= clipHigh || p < 0) continue;
      const std::uint8_t o = opacity(i);
      lines.push_back(TGridLine{vertical, p, a, b, colour, o});
      if (companion) lines.push_back(TGridLine{vertical, p + 1, a, b, kCompanionColour, o});
    }
  }
};

// The painter of the straight runs (as the image's own line painters):
// Normal onto opaque pixels, Over elsewhere.
std::uint32_t GridPixel(std::uint32_t d, const TPaintColor& paint) {
  if ((d >> 24) > 254) {
    BlendPixelNormal(&d, &paint.color, paint.opacity);
  } else {
    BlendPixelOver(&d, &paint.color, paint.opacity);
  }
  return d;
}

}  // namespace

void CGridPainter::Prepare(const std::vector<TGridLine>& lines, int sourceWidth, int sourceHeight, int offsetX,
                           int offsetY, int targetWidth, int targetHeight) {
  columns_.clear();
  rows_.clear();
  rowStart_.assign(static_cast<std::size_t>(std::max(targetHeight, 0)) + 1, 0);
  const int tw = targetWidth, th = targetHeight;
  if (tw <= 0 || th <= 0) return;
  // Each line clipped to the source image first, as its own painter would,
  // then placed and clipped to the target.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TGridLine& l = lines[k];
    const int size = l.vertical ? sourceWidth : sourceHeight;
    const int across = l.vertical ? sourceHeight : sourceWidth;
    if (static_cast<std::uint32_t>(l.pos) >= static_cast<std::uint32_t>(size)) continue;
    const int a = std::max(std::min(l.from, l.to), 0), b = std::min(std::max(l.from, l.to), across - 1);
    if (a > b) continue;
    const std::int64_t pos = std::int64_t{l.pos} + (l.vertical ? offsetX : offsetY);
    const std::int64_t shift = l.vertical ? offsetY : offsetX;
    const std::int64_t limit = l.vertical ? th : tw;
    if (pos < 0 || pos >= (l.vertical ? tw : th)) continue;
    const std::int64_t ta = std::max<std::int64_t>(a + shift, 0), tb = std::min<std::int64_t>(b + shift, limit - 1);
    if (ta > tb) continue;
    const TRun run{k, static_cast<int>(pos), static_cast<int>(ta), static_cast<int>(tb),
                   TPaintColor{l.colour, l.opacity}};
    (l.vertical ? columns_ : rows_).push_back(run);
  }
  // The row runs by row (stable: list order kept within a row).
  std::stable_sort(rows_.begin(), rows_.end(), [](const TRun& x, const TRun& y) { return x.pos < y.pos; });
  for (const TRun& r : rows_) ++rowStart_[static_cast<std::size_t>(r.pos) + 1];
  for (std::size_t y = 1; y < rowStart_.size(); ++y) rowStart_[y] += rowStart_[y - 1];
  columnMemo_.assign(static_cast<std::size_t>(ParallelSlots()), std::vector<TMemo>(columns_.size()));
}

bool CGridPainter::PaintsAlike(const CGridPainter& other) const {
  const auto same = [](const std::vector<TRun>& x, const std::vector<TRun>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const TRun& p, const TRun& q) {
      return p.pos == q.pos && p.a == q.a && p.b == q.b && p.paint.color == q.paint.color &&
             p.paint.opacity == q.paint.opacity;
    });
  };
  if (!same(columns_, other.columns_) || !same(rows_, other.rows_)) return false;
  // A row run is painted after the column runs listed before it, at the
  // pixels it crosses them: the same count before each keeps every order.
  const auto before = [](const std::vector<TRun>& columns, std::size_t order) {
    return std::partition_point(columns.begin(), columns.end(), [&](const TRun& c) { return c.order < order; }) -
           columns.begin();
  };
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    if (before(columns_, rows_[k].order) != before(other.columns_, other.rows_[k].order)) return false;
  }
  return true;
}

std::uint32_t CGridPainter::TMemo::Paint(std::uint32_t d, const TPaintColor& paint) { return GridPixel(d, paint); }

void CGridPainter::TMemo::BlendRun(std::uint32_t* d, int n, const TPaintColor& paint) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels equal to the remembered input take its blend at once.
  for (; x + 4 <= n; x += 4) {
    if (valid) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_set1_epi32(static_cast<int>(in)))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_set1_epi32(static_cast<int>(out)));
        continue;
      }
    }
    for (int k = 0; k < 4; ++k) Blend(d + x + k, paint);
  }
#endif
  for (; x < n; ++x) Blend(d + x, paint);
}

void CGridPainter::Paint(CImage32& target, int rowBegin, int rowEnd, int slot) {
  if (IsEmpty() || target.Pixels().empty()) return;
  if (static_cast<std::size_t>(slot) >= columnMemo_.size()) return;
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min({rowEnd, static_cast<int>(rowStart_.size()) - 1, target.GetHeight()});
  std::vector<TMemo>& memo = columnMemo_[static_cast<std::size_t>(slot)];
  for (int y = rowBegin; y < rowEnd; ++y) PaintRow(target.GetPtr(0, y), y, memo);
}

void CGridPainter::PaintRow(std::uint32_t* row, int y, std::vector<TMemo>& columnMemo) {
  if (y < 0 || y + 1 >= static_cast<int>(rowStart_.size())) return;
  // Every pixel gets its lines in the order they were drawn.
  std::size_t h = rowStart_[static_cast<std::size_t>(y)];
  const std::size_t hEnd = rowStart_[static_cast<std::size_t>(y) + 1];
  const auto rowRun = [&](const TRun& r) {
    TMemo memo;
    memo.BlendRun(row + r.a, r.b - r.a + 1, r.paint);
  };
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const TRun& v = columns_[c];
    while (h < hEnd && rows_[h].order < v.order) rowRun(rows_[h++]);
    if (y >= v.a && y <= v.b) columnMemo[c].Blend(row + v.pos, v.paint);
  }
  while (h < hEnd) rowRun(rows_[h++]);
}

void ApplyGridLines(CImage32& target, const std::vector<TGridLine>& lines, int sourceWidth, int sourceHeight,
                    int offsetX, int offsetY) {
  if (lines.empty()) return;
  CGridPainter painter;
  painter.Prepare(lines, sourceWidth, sourceHeight, offsetX, offsetY, target.GetWidth(), target.GetHeight());
  painter.Paint(target, 0, target.GetHeight());
}

void CMangaView::DrawGrid(CImage32& image, const NRECT& clip, bool scrolling) {
  gridLines_.clear();
  CollectGridLines(image.GetWidth(), image.GetHeight(), clip, scrolling, gridLines_);
  ApplyGridLines(image, gridLines_, image.GetWidth(), image.GetHeight(), 0, 0);
}

void CMangaView::CollectGridLines(int imageWidth, int imageHeight, const NRECT& clip, bool scrolling,
                                  std::vector<TGridLine>& lines) {

  if (!engine_) return;
  const CMangaSystemBase* system = engine_->GetSystem();
  const TGridSetting& grid = system ? system->GetGridSetting() : DefaultGridSetting();
  const TViewSettings& settings = Settings();
  const CMangaAlign* snap = engine_->GetSnap();
  if (settings.skipGrid && snap && snap->GetBrushSnap() != kBrushSnapOff) return;
  const double zoom = info_->zoom;
  const bool pixelLevel = zoom >= kPixelLevelZoom && grid.zoomGrid;
  if (!grid.show && !pixelLevel) return;

  // Scale and image position of canvas point (0, 0).
  double k = 0.0, fx = 0.0, fy = 0.0;
  if (IsCentredMode()) {
    k = canvasScale;
    fx = canvasBufferOriginX;
    fy = canvasBufferOriginY;
  } else {
    k = zoom;
    double px = std::trunc(info_->originX), py = std::trunc(info_->originY);
    if (scrolling && settings.scrollMargin) {
      px += kScrollMargin;
      py += kScrollMargin;
    }
    info_->ClippedZoomedSize(px, py, 0.0, 0.0, &fx, &fy);
  }
  const int w = engine_->GetWidth(), h = engine_->GetHeight();
  const TGridLines columns{lines, true, clip.x, clip.Right(), imageWidth, 0.0, 1.0, fx, fy, 0.0};
  const TGridLines rows{lines, false, clip.y, clip.Bottom(), imageHeight, 0.0, 1.0, fy, fx, 0.0};

  if (grid.unit == TGridSetting::kUnitPixel || pixelLevel) {
    const int sx = pixelLevel ? 1 : grid.pixelX, sy = pixelLevel ? 1 : grid.pixelY;
    if (sx < 1 || sy < 1) return;
    const std::int64_t emphasis = grid.zoomEmphasis;
    const auto opacity = [&](std::int64_t i) {
      int a = kThin;
      if (pixelLevel) {
        if (emphasis >= 1 && i % emphasis == 0) a += 0x20;
        if (emphasis >= 1 && i % (emphasis * emphasis) == 0) a += 0x30;
      } else if (i % 10 == 0) {
        a += 0x20;
      }
      return static_cast<std::uint8_t>(a);
    };
    const std::uint32_t colour = pixelLevel ? kPixelColour : kUnitColour;
    TGridLines c = columns, r = rows;
    c.step = sx * k;
    c.to = std::trunc(h * k) + fy;
    r.step = sy * k;
    r.to = std::trunc(w * k) + fx;
    c.Draw(w / sx, colour, pixelLevel, opacity);
    r.Draw(h / sy, colour, pixelLevel, opacity);
    return;
  }
  if (grid.unit != TGridSetting::kUnitCm) return;
  const int dpi = engine_->GetDpi();
  if (dpi <= 0 || !(grid.cmX > 0.0) || !(grid.cmY > 0.0)) return;
  const double qx = CmToPixel(grid.cmX, dpi), qy = CmToPixel(grid.cmY, dpi);
  const std::int64_t nx = TruncateToInt32(PixelToCm(w, dpi) / grid.cmX);
  const std::int64_t ny = TruncateToInt32(PixelToCm(h, dpi) / grid.cmY);
  TGridLines c = columns, r = rows;
  c.to = h * k + fy;
  r.to = w * k + fx;
  if (qx * zoom > 100.0 && grid.cmX == 1.0 && grid.cmY == 1.0) {
    // Every fifth millimetre stronger; they run one centimetre past the last whole one.
    const auto millimetre = [](std::int64_t i) { return i % 5 == 0 && i % 10 != 0 ? kMillimetreFifth : kThin; };
    c.step = k * qx;
    r.step = k * qy;
    c.fraction = r.fraction = 0.1;
    c.Draw(nx * 10 + 10, kUnitColour, false, millimetre);
    r.Draw(ny * 10 + 10, kUnitColour, false, millimetre);
    c.fraction = r.fraction = 1.0;
  }
  const auto centimetre = [](std::int64_t) { return kCentimetre; };
  c.step = k * qx;
  r.step = k * qy;
  c.Draw(nx, kUnitColour, false, centimetre);
  r.Draw(ny, kUnitColour, false, centimetre);
}

}  // namespace tesk
