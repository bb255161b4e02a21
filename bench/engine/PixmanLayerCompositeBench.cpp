// The same sparse page composited by pixman: each layer's allocated 128-pixel
// tiles laid OVER an opaque white a8r8g8b8 page (premultiplied), the work
// our strip compositor does for normal-mode layers, and in its order: the
// page is made strip by strip (256 rows, two tile rows), each strip filled
// white and then every layer's tiles of that strip laid over it bottom to
// top, so both sides keep one strip in the caches. The strips are spread
// over the worker pool as ours are (one thread when the process has one
// core). Only speed compares.
#include "bench/engine/SparseLayers.h"
#include "core/ParallelRun.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tesk::bench;

constexpr int kTile = 128;
constexpr int kStripRows = 256;  // the strip of our compositor

struct TImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TImage = std::unique_ptr<pixman_image_t, TImageUnref>;

// One allocated tile of a layer: its premultiplied pixels and position.
struct TPixmanTile {
  std::vector<std::uint32_t> pixels;
  TImage image;
  int x = 0;
  int y = 0;
};

std::uint32_t Premultiply(std::uint32_t px) {
  const unsigned a = px >> 24;
  std::uint32_t out = a << 24;
  for (int i = 0; i < 3; ++i) out |= (((px >> (8 * i)) & 0xFFu) * a / 255) << (8 * i);
  return out;
}

// The layer's squares cut into 128-pixel tiles on the page grid, as the
// tiled image allocates them.
std::vector<std::unique_ptr<TPixmanTile>> LayerTiles(int layer) {
  const int across = (kPageWidth + kTile - 1) / kTile;
  const int down = (kPageHeight + kTile - 1) / kTile;
  std::vector<std::vector<std::uint32_t>> grid(static_cast<std::size_t>(across * down));
  for (const TSquare& s : LayerSquares(layer)) {
    for (int y = s.y; y < s.y + kSquareSide; ++y) {
      for (int x = s.x; x < s.x + kSquareSide; ++x) {
        auto& tile = grid[static_cast<std::size_t>((y / kTile) * across + x / kTile)];
        if (tile.empty()) tile.assign(kTile * kTile, 0);
        tile[static_cast<std::size_t>((y % kTile) * kTile + x % kTile)] = Premultiply(s.color);
      }
    }
  }
  std::vector<std::unique_ptr<TPixmanTile>> tiles;
  for (int i = 0; i < across * down; ++i) {
    if (grid[static_cast<std::size_t>(i)].empty()) continue;
    auto t = std::make_unique<TPixmanTile>();
    t->pixels = std::move(grid[static_cast<std::size_t>(i)]);
    t->x = (i % across) * kTile;
    t->y = (i / across) * kTile;
    t->image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile, t->pixels.data(), kTile * 4));
    tiles.push_back(std::move(t));
  }
  return tiles;
}

// Arg: layer count.
void BM_PixmanCompositeSparsePage(benchmark::State& state) {
  // Each layer's tiles grouped by strip (tiles never cross a strip: 256 is
  // two tile rows), so a strip visits only its own tiles, as ours does.
  const int strips = (kPageHeight + kStripRows - 1) / kStripRows;
  std::vector<std::vector<std::unique_ptr<TPixmanTile>>> layers;
  for (int l = 0; l < state.range(0); ++l) layers.push_back(LayerTiles(l));
  std::vector<std::vector<std::vector<const TPixmanTile*>>> byStrip(static_cast<std::size_t>(strips));
  for (auto& strip : byStrip) strip.resize(layers.size());
  for (std::size_t l = 0; l < layers.size(); ++l)
    for (const auto& tile : layers[l])
      byStrip[static_cast<std::size_t>(tile->y / kStripRows)][l].push_back(tile.get());
  std::vector<std::uint32_t> page(static_cast<std::size_t>(kPageWidth) * kPageHeight);
  const TImage target(pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageWidth, kPageHeight, page.data(), kPageWidth * 4));
  for (auto _ : state) {
    tesk::RunInParallel(strips, [&](int s, int) {
      const int top = s * kStripRows;
      const int rows = std::min(kStripRows, kPageHeight - top);
      pixman_fill(page.data(), kPageWidth, 32, 0, top, kPageWidth, rows, 0xFFFFFFFFu);
      for (const auto& layer : byStrip[static_cast<std::size_t>(s)])
        for (const TPixmanTile* tile : layer)
          pixman_image_composite32(PIXMAN_OP_OVER, tile->image.get(), nullptr, target.get(), 0, 0, 0, 0, tile->x,
                                   tile->y, kTile, kTile);
    });
    benchmark::DoNotOptimize(page.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPageWidth) * kPageHeight);
}
BENCHMARK(BM_PixmanCompositeSparsePage)->ArgName("layers")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
