// Rasterising a 7000 x 10000 vector layer of 1024 mixed objects strip by
// strip, as the compositor does, and the same polygons filled by cairo.
// The reported time is per 256-row strip (manual time: a whole layer of 40
// strips per iteration, divided by 40).
//
// Ours: one 7000 x 256 CImage32 made before timing; per strip it is filled
// with 0 and every object's Draw runs with origin y = -strip top,
// compositing on, each object's own anti-aliasing. Draw builds the outline
// (BuildOutline) on every call, sets up a copy of the fill list and fills.
//
// Cairo: one 7000 x 256 ARGB32 image surface made before timing; per strip
// it is cleared and, for every object, the same BuildOutline runs (so both
// sides do the same outline work inside the timing), then the outline
// (`outline`, or the two rings of `outlineSet`) is filled as a polygon: the
// even-odd rule where our Draw fills even-odd (rectangles, ellipses,
// even-odd polygons, panel frames), winding otherwise; ANTIALIAS_FAST (4 x 4
// samples, the peer of our four sub-rows) where our Draw anti-aliases,
// ANTIALIAS_NONE where it does not (axis-parallel panels, unturned plain
// rectangles, which are filled as the whole-pixel box our Draw fills).
// Colour and opacity are the object's; a gradation becomes a cairo linear or
// radial gradient with the same ends and colours and PAD extend (made once
// per object before timing, moved to the strip by its matrix). Only the
// speed compares: cairo's coverage and premultiplied pixels differ from ours.
#include "bench/vector/VectorLayerScene.h"
#include "core/CpuFeatures.h"
#include "geometry/PointListBounds.h"
#include "image/CImage32.h"

#include <benchmark/benchmark.h>
#if defined(KW_BENCH_CAIRO)
#include <cairo.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr std::uint32_t kLayerSeed = 20240611;
constexpr int kStrips = (kLayerHeight + kStripRows - 1) / kStripRows;

const TVectorLayer& Layer() {
  static const TVectorLayer layer = MakeVectorLayer(kLayerSeed);
  return layer;
}

// Whole layers per iteration; the time each reports is that of one strip.
template <class TDrawStrip>
void TimeStrips(benchmark::State& state, TDrawStrip&& drawStrip) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kStrips; ++s) drawStrip(s * kStripRows);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() / kStrips);
  }
  state.counters["strips"] = kStrips;
}

// Painted pixels of strip `top`, to show that both sides draw alike.
template <class TDrawStrip, class TPixels>
double PaintedShare(TDrawStrip&& drawStrip, TPixels&& pixels, int top) {
  drawStrip(top);
  std::size_t painted = 0;
  const auto [data, count] = pixels();
  for (std::size_t i = 0; i < count; ++i) painted += data[i] != 0 ? 1 : 0;
  return static_cast<double>(painted) / static_cast<double>(count);
}

void BM_VectorLayerStrips(benchmark::State& state) {
  const TVectorLayer& layer = Layer();
  CImage32 strip(kLayerWidth, kStripRows);
  strip.Fill(0);
  const auto drawStrip = [&](int top) {
    strip.Fill(0);
    const TMangaRenderInfo info = StripRenderInfo(top);
    for (const auto& v : layer) v->Draw(strip, info);
    benchmark::DoNotOptimize(strip.Pixels().data());
  };
  TimeStrips(state, drawStrip);
  state.counters["painted"] = PaintedShare(
      drawStrip, [&] { return std::pair{strip.Pixels().data(), strip.Pixels().size()}; }, 5000);
}
BENCHMARK(BM_VectorLayerStrips)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.1);

#if defined(KW_BENCH_CAIRO)

struct TSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct TContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct TPatternFree {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};

// What cairo is told about one object, worked out before timing.
struct TCairoObject {
  CMangaVector* object = nullptr;
  cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
  cairo_antialias_t antialias = CAIRO_ANTIALIAS_NONE;
  bool wholePixelBox = false;  // an unturned plain rectangle
  std::unique_ptr<cairo_pattern_t, TPatternFree> gradient;
  double r = 0, g = 0, b = 0, a = 1;
};

double Channel(std::uint32_t c, int shift) { return ((c >> shift) & 255) / 255.0; }

void AddStop(cairo_pattern_t* p, double offset, std::uint32_t c, double opacity) {
  cairo_pattern_add_color_stop_rgba(p, offset, Channel(c, 16), Channel(c, 8), Channel(c, 0),
                                    Channel(c, 24) * opacity);
}

TCairoObject PlanCairoObject(CMangaVector& v) {
  TCairoObject plan;
  plan.object = &v;
  const TMangaVectorProp& p = v.prop;
  const double opacity = p.alpha / 255.0;
  plan.r = Channel(p.color, 16);
  plan.g = Channel(p.color, 8);
  plan.b = Channel(p.color, 0);
  plan.a = Channel(p.color, 24) * opacity;
  const bool evenOdd = p.kind == kVectorKindRectangle || p.kind == kVectorKindEllipse ||
                       (p.kind == kVectorKindPolygon && p.oddEven) || p.kind == kVectorKindRectFrame ||
                       p.kind == kVectorKindPolygonFrame;
  plan.rule = evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
  bool aa = p.aa;
  double x = 0, y = 0, w = 0, h = 0;
  if (p.kind == kVectorKindRectFrame || (p.kind == kVectorKindPolygonFrame && GetPolygonRect(v.points, x, y, w, h))) {
    aa = false;
  }
  plan.wholePixelBox = p.kind == kVectorKindRectangle && v.rot == 0.0 && v.fills.entries.GetCount() == 0 && !p.round;
  if (plan.wholePixelBox) aa = false;
  plan.antialias = aa ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_NONE;
  if (v.fills.entries.GetCount() > 0) {
    const TFillerGradation& gr = v.fills.entries.GetAt(0)->gradation;
    if (gr.type == kGradationCircle) {
      const double radius = std::hypot(gr.p1.x - gr.p0.x, gr.p1.y - gr.p0.y);
      plan.gradient.reset(cairo_pattern_create_radial(gr.p0.x, gr.p0.y, 0.0, gr.p0.x, gr.p0.y, radius));
    } else {
      plan.gradient.reset(cairo_pattern_create_linear(gr.p0.x, gr.p0.y, gr.p1.x, gr.p1.y));
    }
    AddStop(plan.gradient.get(), 0.0, gr.c0, opacity);
    AddStop(plan.gradient.get(), 1.0, gr.c1, opacity);
    cairo_pattern_set_extend(plan.gradient.get(), CAIRO_EXTEND_PAD);
  }
  return plan;
}

void AddRing(cairo_t* cr, const std::vector<CVector2<double>>& ring) {
  if (ring.size() < 3) return;
  cairo_move_to(cr, ring[0].x, ring[0].y);
  for (std::size_t i = 1; i < ring.size(); ++i) cairo_line_to(cr, ring[i].x, ring[i].y);
  cairo_close_path(cr);
}

void CairoDraw(cairo_t* cr, TCairoObject& plan, const CImage32& shape, const TMangaRenderInfo& info, int top) {
  CMangaVector& v = *plan.object;
  v.BuildOutline(shape, info);
  cairo_new_path(cr);
  if (plan.wholePixelBox) {
    // Our Draw's box: floor of the position, ceiling of the size.
    const double x = std::floor(v.bounds.x + info.originX);
    const double y = std::floor(v.bounds.y + info.originY);
    cairo_rectangle(cr, x, y, std::ceil(static_cast<double>(v.bounds.width)),
                    std::ceil(static_cast<double>(v.bounds.height)));
  } else if (v.prop.kind == kVectorKindRectFrame || v.prop.kind == kVectorKindPolygonFrame) {
    for (const auto& ring : v.outlineSet) AddRing(cr, ring);
  } else {
    AddRing(cr, v.outline);
  }
  cairo_set_fill_rule(cr, plan.rule);
  cairo_set_antialias(cr, plan.antialias);
  if (plan.gradient) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 0.0, top);  // pattern space is the layer's
    cairo_pattern_set_matrix(plan.gradient.get(), &m);
    cairo_set_source(cr, plan.gradient.get());
  } else {
    cairo_set_source_rgba(cr, plan.r, plan.g, plan.b, plan.a);
  }
  cairo_fill(cr);
}

void BM_CairoVectorLayerStrips(benchmark::State& state) {
  const TVectorLayer& layer = Layer();
  std::vector<TCairoObject> plans;
  for (const auto& v : layer) plans.push_back(PlanCairoObject(*v));
  std::unique_ptr<cairo_surface_t, TSurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kLayerWidth, kStripRows));
  std::unique_ptr<cairo_t, TContextFree> cr(cairo_create(surface.get()));
  // BuildOutline reads only the target's size.
  const CImage32 shape(kLayerWidth, kStripRows);
  const auto drawStrip = [&](int top) {
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    const TMangaRenderInfo info = StripRenderInfo(top);
    for (TCairoObject& plan : plans) CairoDraw(cr.get(), plan, shape, info, top);
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
  };
  TimeStrips(state, drawStrip);
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
  const int stride = cairo_image_surface_get_stride(surface.get());
  if (stride != kLayerWidth * 4) {
    state.SkipWithError("unexpected cairo stride");
    return;
  }
  state.counters["painted"] = PaintedShare(
      drawStrip,
      [&] {
        return std::pair{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get())),
                         static_cast<std::size_t>(kLayerWidth) * kStripRows};
      },
      5000);
}
BENCHMARK(BM_CairoVectorLayerStrips)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.1);

#endif

}  // namespace
