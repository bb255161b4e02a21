// CMangaLayer::UpdateRect after a 256 x 256 edit on a fully inked A4 600 dpi
// layer (4960 x 7016) of each depth: the 7 mipmap levels over the widened
// rectangle and the thumbnail part that shows it (and, at 8 bits, the
// halftone dots with their levels). Items are pixels of the edit.
#include "engine/CMangaLayer.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;
constexpr int kEdit = 256;
constexpr int kEditX = 1000;  // not on a tile edge: the update widens to 3 x 3 tiles
constexpr int kEditY = 3000;

// Varied ink in every tile, so no reduction takes the uniform shortcut.
template <class TTiles, class Value>
void Ink(TTiles& image, Value value) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      auto* tile = image.GetOrCreateTile(tx, ty);
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) tile->SetPixel(x, y, value(128 * tx + x, 128 * ty + y));
    }
  }
}

// range(0): layer kind (0 1 bit, 1 8 bit with a 60 lpi screen, 2 32 bit).
void BM_LayerUpdateRect(benchmark::State& state) {
  CMangaLayer layer;
  layer.kind = static_cast<std::int8_t>(state.range(0));
  switch (layer.kind) {
    case kLayerKind1:
      layer.pixels1.Resize(kWidth, kHeight);
      Ink(layer.pixels1, [](int x, int y) { return ((x * 7 + y * 13) % 5) < 2; });
      break;
    case kLayerKind8:
      layer.pixels8.Resize(kWidth, kHeight);
      Ink(layer.pixels8, [](int x, int y) { return static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 255); });
      layer.SetHalftone(1, 60, true);
      break;
    default:
      layer.pixels32.Resize(kWidth, kHeight);
      layer.mipmap32.Resize();
      Ink(layer.pixels32, [](int x, int y) {
        return static_cast<std::uint32_t>(0x80000000u | ((x * 7 + y * 13) & 0xFFFFFFu));
      });
      break;
  }
  layer.ResizeThumbnail();
  layer.RefreshAll();
  for (auto _ : state) layer.UpdateRect(kEditX, kEditY, kEdit, kEdit);
  state.SetItemsProcessed(state.iterations() * kEdit * kEdit);
  state.SetLabel(layer.kind == kLayerKind1 ? "1 bit" : layer.kind == kLayerKind8 ? "8 bit + halftone" : "32 bit");
}
BENCHMARK(BM_LayerUpdateRect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
