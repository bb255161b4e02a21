// The kinds that draw from the layer, a tip or patterns: blur, copy stamp,
// pattern stamp and bitmap tip, each drawing the seeded 2,000-point stroke
// the way the input controller does (one rendering call per new point) at
// widths 20 and 100 on an A4 600 dpi 32-bit layer that holds a picture. The
// layer is put back to its backup between strokes, outside the timing.
#include "bench/brush/PenStroke.h"
#include "brush/CBrushTip.h"
#include "core/CpuFeatures.h"
#include "image/BlitImageToTile.h"
#include "image/CImage32.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using namespace tesk;

// The page: a picture in the backup (stripes and squares, so blurs and
// copies move real pixels), the layer showing it, and the work images.
struct TKindPage {
  CImageTile32 layer, backup, colour, blur;
  CImageTile8 coverageA, coverageB;

  bool Resize() {
    constexpr int w = bench::kA4Width, h = bench::kA4Height;
    if (!(layer.Resize(w, h) && backup.Resize(w, h) && colour.Resize(w, h) && blur.Resize(w, h) &&
          coverageA.Resize(w, h) && coverageB.Resize(w, h))) {
      return false;
    }
    CImage32 tile(128, 128);
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) tile.SetPixel(x, y, ((x / 8 + y / 16) % 2) ? 0xFF2040A0u : 0xFFF0E0C0u);
    }
    for (int ty = 0; ty < h; ty += 128) {
      for (int tx = 0; tx < w; tx += 128) {
        BlitImageToTile32(TBltInfo32{}, backup, tx, ty, tile);
      }
    }
    return layer.Assign(backup);
  }
  void Restore() {
    layer.Assign(backup);
    coverageA.Clear();
  }
};

NRECT DrawKindStroke(CMangaBrush& renderer, CBrushInfo& brush, std::uint8_t kind, TKindPage& page,
                     const TStrokeDrawInfo& info) {
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  renderer.SetKind(kind);
  renderer.SetStartTime();
  renderer.lastEnd = 1 << 30;  // every stroke starts anew
  NRECT rect;
  for (const bench::TPenPoint& p : bench::PenStroke()) {
    TStrokePoint point;
    point.x = p.x;
    point.y = p.y;
    point.pressure = p.pressure;
    stroke.AddInputPoint(point, 1.0, true, false);
    renderer.SetTarget32(&stroke, &page.layer, &page.backup, &page.coverageA, &page.coverageB, &page.colour,
                         nullptr, &page.blur);
    renderer.DrawNewSegment(&stroke, &rect, &info, true);
  }
  const int n = stroke.GetPointCount();
  renderer.DrawStroke(&stroke, &rect, &info, n - 3, n);
  return rect;
}

void BM_BrushKindStroke(benchmark::State& state) {
  const auto kind = static_cast<std::uint8_t>(state.range(0));
  // One page for every run: making it costs more than a stroke.
  static const std::unique_ptr<TKindPage> page = [] {
    auto p = std::make_unique<TKindPage>();
    return p->Resize() ? std::move(p) : nullptr;
  }();
  if (!page) {
    state.SkipWithError("no memory for the page");
    return;
  }
  // A round tip with a soft rim, and a screentone-like pattern.
  static CBrushTip tip;
  static CImage32 pattern(16, 16);
  if (tip.tip.GetWidth() != 96) {
    tip.tip.Resize(96, 96);
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 96; ++x) {
        const double d = std::hypot(x - 47.5, y - 47.5) / 48.0;
        tip.tip.SetPixel(x, y, d >= 1.0 ? 0 : static_cast<std::uint8_t>(255.0 * (1.0 - d * d)));
      }
    }
    tip.levels.SetSource(&tip.tip);
    tip.levels.Resize();
    tip.levels.Build();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) pattern.SetPixel(x, y, std::hypot(x - 8, y - 8) < 5 ? 0xFF000000u : 0x00FFFFFFu);
    }
  }
  CBrushInfo brush;
  if (kind == kBrushBlur) brush.SetBlurPreset();
  if (kind == kBrushBitmap) brush.SetBitmapPreset();
  brush.SetBasics(static_cast<double>(state.range(1)), true, false, 0.0);
  brush.tip = &tip;
  brush.stampOffsetX = -150;
  brush.stampOffsetY = 90;
  TStrokeDrawInfo info;
  info.width = brush.WidthAtPressure(1.0);
  CMangaBrush renderer;
  renderer.SetStampPatterns(&pattern, nullptr, nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawKindStroke(renderer, brush, kind, *page, info));
    state.PauseTiming();
    page->Restore();
    state.ResumeTiming();
  }
  const double segments = bench::kPenStrokePoints;
  state.counters["s_per_segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BrushKindStroke)
    ->ArgNames({"kind", "width"})
    ->ArgsProduct({{kBrushBlur, kBrushCopyStamp, kBrushPatternStamp, kBrushBitmap}, {20, 100}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
