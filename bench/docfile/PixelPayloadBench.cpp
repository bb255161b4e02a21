// The payloads of an A4 600 dpi 8-bit line-art layer (4960 x 7016, strokes
// over part of the tiles): the tile form (each tile deflated on its own,
// stored as it is) and the row form, alone and with the whole-block deflate
// and inflate that its block mode 1 adds. Bytes are the raw bytes of the
// allocated tiles (16,384 each), so the MB/s of all rows compare.
#include "bench/engine/SparseLayers.h"
#include "core/CBitStream.h"
#include "core/Compression.h"
#include "docfile/PixelPayload.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace tesk;

constexpr int kWidth = bench::kPageWidth;
constexpr int kHeight = bench::kPageHeight;

// Seeded straight strokes, 4 pixels wide with a soft edge: ink on about half
// of the tiles, the rest of the page paper.
void Draw(CImageTile8& layer) {
  layer.Resize(kWidth, kHeight);
  std::uint32_t seed = 2024;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int stroke = 0; stroke < 60; ++stroke) {
    const int x0 = next(kWidth), y0 = next(kHeight / 2) + (stroke % 2) * kHeight / 4;
    const int length = 400 + next(1600);
    const double angle = next(628) / 100.0;
    for (int i = 0; i < length; ++i) {
      const int x = x0 + static_cast<int>(i * std::cos(angle));
      const int y = y0 + static_cast<int>(i * std::sin(angle));
      for (int d = -2; d <= 2; ++d) layer.SetPixel(x + d, y, std::abs(d) == 2 ? 96 : 255);
    }
  }
}

const CImageTile8& Layer() {
  static CImageTile8 layer;
  static const bool drawn = (Draw(layer), true);
  static_cast<void>(drawn);
  return layer;
}

std::vector<std::uint8_t> Bytes(const CBitStream& stream) {
  return {stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()};
}

void SetRates(benchmark::State& state, std::size_t stored) {
  const std::int64_t raw = std::int64_t{Layer().CountTiles()} * 16384;
  state.SetBytesProcessed(state.iterations() * raw);
  state.counters["tiles"] = Layer().CountTiles();
  state.counters["ratio"] = static_cast<double>(stored) / static_cast<double>(raw);
}

std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out(payload.size() + 65536);  // the block writer's scratch size
  std::size_t n = 0;
  ZlibCompress(payload, out, n);
  out.resize(n);
  return out;
}

void BM_TilePayloadWrite8(benchmark::State& state) {
  const CImageTile8& layer = Layer();
  std::size_t stored = 0;
  for (auto _ : state) {
    CBitStream stream(1 << 20);
    benchmark::DoNotOptimize(WriteTilePayload8(layer, stream));
    stored = static_cast<std::size_t>(stream.GetSize());
  }
  SetRates(state, stored);
}
BENCHMARK(BM_TilePayloadWrite8)->Unit(benchmark::kMillisecond);

void BM_TilePayloadRead8(benchmark::State& state) {
  CBitStream stream(1 << 20);
  WriteTilePayload8(Layer(), stream);
  const std::vector<std::uint8_t> payload = Bytes(stream);
  CImageTile8 target;
  for (auto _ : state) {
    target.Resize(kWidth, kHeight);  // empties it: every tile is made anew, as on opening
    benchmark::DoNotOptimize(ReadTilePayload8(target, payload));
  }
  SetRates(state, payload.size());
}
BENCHMARK(BM_TilePayloadRead8)->Unit(benchmark::kMillisecond);

// range(0): 1 adds the block's whole-payload deflate.
void BM_RowPayloadWrite8(benchmark::State& state) {
  const CImageTile8& layer = Layer();
  const bool deflate = state.range(0) != 0;
  std::size_t stored = 0;
  for (auto _ : state) {
    CBitStream stream(1 << 20);
    WriteRowPayload8(layer, stream);
    if (deflate) {
      stored = Deflated(Bytes(stream)).size();
    } else {
      stored = static_cast<std::size_t>(stream.GetSize());
    }
    benchmark::DoNotOptimize(stored);
  }
  SetRates(state, stored);
  state.SetLabel(deflate ? "payload + block deflate" : "payload only");
}
BENCHMARK(BM_RowPayloadWrite8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): 1 adds the block's whole-payload inflate.
void BM_RowPayloadRead8(benchmark::State& state) {
  CBitStream stream(1 << 20);
  WriteRowPayload8(Layer(), stream);
  const std::vector<std::uint8_t> payload = Bytes(stream);
  const std::vector<std::uint8_t> packed = Deflated(payload);
  const bool inflate = state.range(0) != 0;
  std::vector<std::uint8_t> unpacked(payload.size());
  CImageTile8 target;
  for (auto _ : state) {
    target.Resize(kWidth, kHeight);
    if (inflate) {
      std::size_t n = 0;
      ZlibDecompress(packed, unpacked, n);
      benchmark::DoNotOptimize(ReadRowPayload8(target, unpacked));
    } else {
      benchmark::DoNotOptimize(ReadRowPayload8(target, payload));
    }
  }
  SetRates(state, inflate ? packed.size() : payload.size());
  state.SetLabel(inflate ? "block inflate + payload" : "payload only");
}
BENCHMARK(BM_RowPayloadRead8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
