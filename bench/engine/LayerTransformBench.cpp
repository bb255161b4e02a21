// Whole-layer pixel transforms on an A4 600 dpi page (4960 x 7016): the tiled
// mirrors, the free rotation (17 degrees, the bare tile rotation and the
// layer's whole turn with its re-base and refresh) and the depth
// conversions, on a fully inked page and, where it matters, on the sparse
// page of the compositing benchmarks. Items are pixels of the page.
#include "bench/engine/SparseLayers.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "engine/ImageFlip.h"
#include "engine/TileRotate.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr double kAngle = 17.0 * 3.141592653589793 / 180.0;
constexpr std::int64_t kPagePixels = static_cast<std::int64_t>(kPageWidth) * kPageHeight;

class CBenchSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// Every tile of the page inked with values that vary per pixel.
template <class TTiles, class Value>
void InkPage(TTiles& image, Value value) {
  image.Resize(kPageWidth, kPageHeight);
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      auto* tile = image.GetOrCreateTile(tx, ty);
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) tile->SetPixel(x, y, value(128 * tx + x, 128 * ty + y));
    }
  }
}

std::uint32_t Ink32(int x, int y) { return 0x80000000u | (static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFFu); }
std::uint8_t Ink8(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); }
bool Ink1(int x, int y) { return ((x * 7 + y * 13) % 5) < 2; }

// The sparse page: the six half-transparent squares of layer 0.
void SparsePage32(CImageTile32& image) {
  image.Resize(kPageWidth, kPageHeight);
  TFillInfo fill;
  for (const TSquare& s : LayerSquares(0)) {
    fill.color = s.color;
    image.FillRect(fill, s.x, s.y, kSquareSide, kSquareSide);
  }
}

// range(0): depth (0 1 bit, 1 8 bit, 2 32 bit); range(1): 1 horizontal, 0 vertical.
void BM_FlipTile(benchmark::State& state) {
  const bool horizontal = state.range(1) != 0;
  CImageTile32 i32;
  CImageTile8 i8;
  CImageTile1 i1;
  switch (state.range(0)) {
    case 0: InkPage(i1, Ink1); break;
    case 1: InkPage(i8, Ink8); break;
    default: InkPage(i32, Ink32); break;
  }
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: horizontal ? FlipHorizontalTile1(i1, nullptr) : FlipVerticalTile1(i1, nullptr); break;
      case 1: horizontal ? FlipHorizontalTile8(i8, nullptr) : FlipVerticalTile8(i8, nullptr); break;
      default: horizontal ? FlipHorizontalTile32(i32, nullptr) : FlipVerticalTile32(i32, nullptr); break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_FlipTile)
    ->ArgNames({"depth", "horizontal"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The turned box of the page plus 4, as the layer rotation sizes it.
void TurnedBox(int& w, int& h) {
  const double c = std::cos(kAngle), s = std::sin(kAngle);
  w = static_cast<int>(kPageWidth * c + kPageHeight * s + 4.0);
  h = static_cast<int>(kPageWidth * s + kPageHeight * c + 4.0);
}

// range(0): depth; range(1): 1 fully inked, 0 sparse (32 bit only). Smooth
// sampling (bilinear at 8 and 32 bits).
void BM_RotateTile(benchmark::State& state) {
  const bool dense = state.range(1) != 0;
  int w = 0, h = 0;
  TurnedBox(w, h);
  const TRotateScale unit;
  auto run = [&](auto& dst, const auto& src, auto rotate) {
    dst.Resize(w, h);
    for (auto _ : state) {
      dst.Clear();
      rotate(dst, src, kAngle, 1.0, true, &unit, 0, 0, w, h, src.GetWidth() / 2, src.GetHeight() / 2, nullptr);
    }
  };
  switch (state.range(0)) {
    case 0: {
      CImageTile1 src, dst;
      InkPage(src, Ink1);
      run(dst, src, &RotateTile1);
      break;
    }
    case 1: {
      CImageTile8 src, dst;
      InkPage(src, Ink8);
      run(dst, src, &RotateTile8);
      break;
    }
    default: {
      CImageTile32 src, dst;
      if (dense) InkPage(src, Ink32);
      else SparsePage32(src);
      run(dst, src, &RotateTile32);
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
  state.SetLabel(dense ? "inked" : "sparse");
}
BENCHMARK(BM_RotateTile)
    ->ArgNames({"depth", "inked"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);

// A document of one 32-bit layer the size of the page.
struct TPageDocument {
  CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine = std::make_unique<CMangaEngine>(nullptr, &system);
  CMangaLayer* layer = nullptr;
  explicit TPageDocument(std::int8_t kind) {
    engine->Create(kPageWidth, kPageHeight, kind);
    layer = engine->GetCurrentLayer();
  }
};

// CMangaLayer::Rotate of an inked 32-bit page: the turn, the re-base onto
// the canvas and the refresh of mipmaps and thumbnail. The page is put back
// untimed before each run.
void BM_LayerRotate(benchmark::State& state) {
  TPageDocument doc(kLayerKind32);
  CImageTile32 page;
  InkPage(page, Ink32);
  for (auto _ : state) {
    state.PauseTiming();
    doc.layer->pixels32.Assign(page);
    doc.layer->prop.ofsx = doc.layer->prop.ofsy = 0;
    state.ResumeTiming();
    doc.layer->Rotate(kAngle, true, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_LayerRotate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The depth conversions of the engine on an inked page, from `from` to `to`
// (kinds 0 1 bit, 1 8 bit, 2 32 bit), with their closing refresh; the page
// is put back untimed before each run.
void BM_ConvertDepth(benchmark::State& state) {
  const auto from = static_cast<std::int8_t>(state.range(0));
  const auto to = static_cast<std::int8_t>(state.range(1));
  TPageDocument doc(from);
  CImageTile32 page32;
  CImageTile8 page8;
  CImageTile1 page1;
  switch (from) {
    case kLayerKind1: InkPage(page1, Ink1); break;
    case kLayerKind8: InkPage(page8, Ink8); break;
    default: InkPage(page32, Ink32); break;
  }
  for (auto _ : state) {
    state.PauseTiming();
    CMangaLayer& layer = *doc.layer;
    layer.pixels32.Clear();
    layer.pixels8.Clear();
    layer.pixels1.Clear();
    layer.kind = from;
    switch (from) {
      case kLayerKind1: layer.pixels1.Assign(page1); break;
      case kLayerKind8: layer.pixels8.Assign(page8); break;
      default: layer.pixels32.Assign(page32); break;
    }
    state.ResumeTiming();
    switch (to) {
      case kLayerKind1: doc.engine->ConvertTo1Bit(nullptr); break;
      case kLayerKind8: doc.engine->ConvertTo8Bit(false, nullptr); break;
      default: doc.engine->ConvertTo32Bit(nullptr); break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_ConvertDepth)
    ->ArgNames({"from", "to"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// MakeOpaque (0) and ConvertToLine (1) of an inked 32-bit page.
void BM_OpaqueAndLine(benchmark::State& state) {
  TPageDocument doc(kLayerKind32);
  CImageTile32 page;
  InkPage(page, Ink32);
  for (auto _ : state) {
    state.PauseTiming();
    doc.layer->pixels32.Assign(page);
    state.ResumeTiming();
    if (state.range(0) == 0) doc.engine->MakeOpaque(nullptr);
    else doc.engine->ConvertToLine(0xFF000000u, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_OpaqueAndLine)->ArgName("line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ReduceDepth of an inked page that reduces: 8 bits of 0 and 255 to 1 bit
// (range 1), 32 bits of one colour in varying alpha to 8 bits (range 2).
void BM_ReduceDepth(benchmark::State& state) {
  const auto kind = static_cast<std::int8_t>(state.range(0));
  TPageDocument doc(kind);
  CImageTile32 page32;
  CImageTile8 page8;
  if (kind == kLayerKind8) {
    InkPage(page8, [](int x, int y) { return static_cast<std::uint8_t>(Ink1(x, y) ? 255 : 0); });
  } else {
    InkPage(page32, [](int x, int y) { return (static_cast<std::uint32_t>(1 + (x + y) % 255) << 24) | 0x00336699u; });
  }
  for (auto _ : state) {
    state.PauseTiming();
    CMangaLayer& layer = *doc.layer;
    layer.pixels32.Clear();
    layer.pixels8.Clear();
    layer.pixels1.Clear();
    layer.kind = kind;
    if (kind == kLayerKind8) layer.pixels8.Assign(page8);
    else layer.pixels32.Assign(page32);
    state.ResumeTiming();
    benchmark::DoNotOptimize(layer.ReduceDepth());
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_ReduceDepth)->ArgName("kind")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
