// The window of CentredRendererBench.cpp composed by pixman from the same
// layers: desk grey, the white page, then every square of the 100 layers that
// reaches the window laid OVER it (premultiplied a8r8g8b8), scaled by the
// zoom with nearest sampling. Only speed compares.
//
// Beside it, the peer of the warm redraw at zoom 1: the window made again
// from 256-pixel tiles of the composed page that a cache holds (pixman SRC,
// each tile at its place on the canvas grid), then the centimetre grid with
// its millimetre lines laid OVER it as one-pixel solid rectangles, in bands
// of 32 rows spread over the same pool as ours.
#include "bench/view/CentredBench.h"
#include "core/ParallelRun.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tesk::bench;

struct TImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TImage = std::unique_ptr<pixman_image_t, TImageUnref>;

std::uint32_t Premultiply(std::uint32_t px) {
  const unsigned a = px >> 24;
  std::uint32_t out = a << 24;
  for (int i = 0; i < 3; ++i) out |= (((px >> (8 * i)) & 0xFFu) * a / 255) << (8 * i);
  return out;
}

// One square that reaches the window: its pixels, image and window rectangle.
struct TPlacedSquare {
  std::vector<std::uint32_t> pixels;
  TImage image;
  int x = 0;
  int y = 0;
  int side = 0;
};

void BM_PixmanCentredView(benchmark::State& state) {
  const double z = static_cast<double>(state.range(0)) / 100.0;
  std::vector<std::unique_ptr<TPlacedSquare>> squares;
  pixman_transform scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(1.0 / z), pixman_double_to_fixed(1.0 / z));
  for (int l = 0; l < kViewLayers; ++l) {
    for (const TSquare& s : LayerSquares(l)) {
      auto p = std::make_unique<TPlacedSquare>();
      p->x = static_cast<int>(std::floor(PageToWindowX(s.x, z)));
      p->y = static_cast<int>(std::floor(PageToWindowY(s.y, z, 0.0)));
      p->side = static_cast<int>(std::ceil(kSquareSide * z));
      if (p->x >= kFrameWidth || p->y >= kFrameHeight || p->x + p->side <= 0 || p->y + p->side <= 0) continue;
      p->pixels.assign(static_cast<std::size_t>(kSquareSide) * kSquareSide, Premultiply(s.color));
      p->image.reset(
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSquareSide, kSquareSide, p->pixels.data(), kSquareSide * 4));
      pixman_image_set_transform(p->image.get(), &scale);
      pixman_image_set_filter(p->image.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
      squares.push_back(std::move(p));
    }
  }
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  const TImage target(
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight, window.data(), kFrameWidth * 4));
  const int px0 = std::max(0, static_cast<int>(std::floor(PageToWindowX(0, z))));
  const int py0 = std::max(0, static_cast<int>(std::floor(PageToWindowY(0, z, 0.0))));
  const int px1 = std::min(kFrameWidth, static_cast<int>(std::ceil(PageToWindowX(kPageWidth, z))));
  const int py1 = std::min(kFrameHeight, static_cast<int>(std::ceil(PageToWindowY(kPageHeight, z, 0.0))));
  for (auto _ : state) {
    pixman_fill(window.data(), kFrameWidth, 32, 0, 0, kFrameWidth, kFrameHeight, 0xFF707070u);
    pixman_fill(window.data(), kFrameWidth, 32, px0, py0, px1 - px0, py1 - py0, 0xFFFFFFFFu);
    for (const auto& s : squares) {
      pixman_image_composite32(PIXMAN_OP_OVER, s->image.get(), nullptr, target.get(), 0, 0, 0, 0, s->x, s->y,
                               s->side, s->side);
    }
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["squares"] = static_cast<double>(squares.size());
  state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_PixmanCentredView)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The page in the window at zoom 1, as BM_PixmanCentredView composes it.
std::vector<std::uint32_t> ComposedWindow() {
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0xFFFFFFFFu);
  for (int l = 0; l < kViewLayers; ++l) {
    for (const TSquare& s : LayerSquares(l)) {
      const std::uint32_t c = Premultiply(s.color);
      const unsigned a = c >> 24;
      const int x0 = static_cast<int>(PageToWindowX(s.x, 1.0)), y0 = static_cast<int>(PageToWindowY(s.y, 1.0, 0.0));
      for (int y = std::max(y0, 0); y < std::min(y0 + kSquareSide, kFrameHeight); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x0 + kSquareSide, kFrameWidth); ++x) {
          std::uint32_t& d = window[static_cast<std::size_t>(y) * kFrameWidth + x];
          std::uint32_t out = 0;
          for (int i = 0; i < 32; i += 8) {
            out |= (((c >> i) & 0xFFu) + ((d >> i) & 0xFFu) * (255 - a) / 255) << i;
          }
          d = out;
        }
      }
    }
  }
  return window;
}

// One grid line as a window rectangle and its premultiplied colour.
struct TGridRect {
  pixman_rectangle16_t rect;
  pixman_color_t colour;
};

// The default grid at 600 dpi and zoom 1: millimetre lines (every fifth
// stronger) then the centimetre lines, columns then rows, as ours draws them.
std::vector<TGridRect> GridRects() {
  const double mm = 600.0 / 25.4;
  const double fx = PageToWindowX(0, 1.0), fy = PageToWindowY(0, 1.0, 0.0);
  std::vector<TGridRect> rects;
  const auto line = [&](bool vertical, double origin, double step, int count, auto opacity) {
    for (int i = 1; i <= count; ++i) {
      const int p = static_cast<int>(std::floor(i * step + origin));
      if (p < 0 || p >= (vertical ? kFrameWidth : kFrameHeight)) continue;
      const auto a = static_cast<std::uint16_t>(opacity(i) * 257);
      const pixman_color_t red{0, 0, a, a};  // 0xFF0000FF at the line's opacity
      const pixman_rectangle16_t r =
          vertical ? pixman_rectangle16_t{static_cast<std::int16_t>(p), 0, 1, kFrameHeight}
                   : pixman_rectangle16_t{0, static_cast<std::int16_t>(p), kFrameWidth, 1};
      rects.push_back(TGridRect{r, red});
    }
  };
  const int nx = static_cast<int>(kPageWidth / (10 * mm)), ny = static_cast<int>(kPageHeight / (10 * mm));
  const auto millimetre = [](int i) { return i % 5 == 0 && i % 10 != 0 ? 0x30 : 0x20; };
  const auto centimetre = [](int) { return 0x40; };
  line(true, fx, mm, nx * 10 + 10, millimetre);
  line(false, fy, mm, ny * 10 + 10, millimetre);
  line(true, fx, 10 * mm, nx, centimetre);
  line(false, fy, 10 * mm, ny, centimetre);
  return rects;
}

void BM_PixmanCentredWarmRedraw(benchmark::State& state) {
  constexpr int kTile = 256, kBand = 32;
  const std::vector<std::uint32_t> page = ComposedWindow();
  // The cached tiles lie on the canvas grid of 256 pixels.
  const int gx = -(static_cast<int>(-PageToWindowX(0, 1.0)) % kTile);
  const int gy = -(static_cast<int>(-PageToWindowY(0, 1.0, 0.0)) % kTile);
  std::vector<std::unique_ptr<TPlacedSquare>> tiles;
  for (int y = gy; y < kFrameHeight; y += kTile) {
    for (int x = gx; x < kFrameWidth; x += kTile) {
      auto t = std::make_unique<TPlacedSquare>();
      t->x = x;
      t->y = y;
      t->side = kTile;
      t->pixels.assign(static_cast<std::size_t>(kTile) * kTile, 0xFFFFFFFFu);
      for (int j = std::max(0, -y); j < kTile && y + j < kFrameHeight; ++j) {
        for (int i = std::max(0, -x); i < kTile && x + i < kFrameWidth; ++i) {
          t->pixels[static_cast<std::size_t>(j) * kTile + i] = page[static_cast<std::size_t>(y + j) * kFrameWidth + x + i];
        }
      }
      t->image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile, t->pixels.data(), kTile * 4));
      tiles.push_back(std::move(t));
    }
  }
  std::vector<TGridRect> grid = GridRects();
  std::vector<TImage> solids;
  for (const TGridRect& g : grid) solids.emplace_back(pixman_image_create_solid_fill(&g.colour));
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  const TImage target(
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight, window.data(), kFrameWidth * 4));
  const int bands = (kFrameHeight + kBand - 1) / kBand;
  for (auto _ : state) {
    tesk::RunInParallel(bands, [&](int k, int) {
      const int top = k * kBand, bottom = std::min(top + kBand, kFrameHeight);
      for (const auto& t : tiles) {
        const int y0 = std::max(top, t->y), y1 = std::min(bottom, t->y + kTile);
        const int x0 = std::max(0, t->x), x1 = std::min(kFrameWidth, t->x + kTile);
        if (y0 >= y1 || x0 >= x1) continue;
        pixman_image_composite32(PIXMAN_OP_SRC, t->image.get(), nullptr, target.get(), x0 - t->x, y0 - t->y, 0, 0,
                                 x0, y0, x1 - x0, y1 - y0);
      }
      for (std::size_t g = 0; g < grid.size(); ++g) {
        const pixman_rectangle16_t& r = grid[g].rect;
        const int y0 = std::max<int>(top, r.y), y1 = std::min<int>(bottom, r.y + r.height);
        if (y0 >= y1) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, solids[g].get(), nullptr, target.get(), 0, 0, 0, 0, r.x, y0,
                                 r.width, y1 - y0);
      }
    });
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["grid lines"] = static_cast<double>(grid.size());
  state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_PixmanCentredWarmRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
