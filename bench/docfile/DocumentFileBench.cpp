// Saving and opening a native document: the sparse A4 600 dpi page of 10
// 32-bit layers (six half-transparent squares each) packed into a .vkp with
// its thumbnail, and read back whole; beside them plain zlib deflating and
// inflating the same tiles' bytes one tile at a time at the same (default)
// level, which is the floor under both. Opening makes a block for every tile
// it inflates, so its peer does too; the inflation into one reused buffer is
// kept beside it. Bytes are the raw bytes of the allocated tiles, so the MB/s
// of all rows compare.
#include "bench/BenchFolder.h"
#include "bench/engine/SparseDocument.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kDocumentLayers = 10;

struct TBenchDocument {
  CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine = SparseDocument(system, kDocumentLayers, true);
};

TBenchDocument& Document() {
  static TBenchDocument document;
  return document;
}

// The raw bytes of every allocated tile, layer by layer.
std::vector<std::vector<std::uint8_t>> TileBytes() {
  std::vector<std::vector<std::uint8_t>> tiles;
  const CMangaEngine& engine = *Document().engine;
  for (int l = 0; l < engine.GetLayerCount(); ++l) {
    const CImageTile32& image = engine.GetLayer(l)->pixels32;
    for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
        if (const CImage32* tile = image.GetTile(tx, ty)) {
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(tile->Pixels().data());
          tiles.emplace_back(bytes, bytes + tile->Pixels().size_bytes());
        }
      }
    }
  }
  return tiles;
}

void SetRates(benchmark::State& state, std::size_t tiles, std::uint64_t stored) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tiles) * 65536);
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["stored_MB"] = static_cast<double>(stored) / 1e6;
}

void BM_DocumentSave(benchmark::State& state) {
  const TDocumentThumbnailRenderer previous = SetDocumentThumbnailRenderer(&RenderDocumentThumbnail);
  const std::string path = BenchFile("save.vkp");
  for (auto _ : state) benchmark::DoNotOptimize(PackDocumentFile(*Document().engine, path, nullptr));
  SetDocumentThumbnailRenderer(previous);
  SetRates(state, TileBytes().size(), std::filesystem::file_size(path));
  state.SetLabel("thumbnail, tile payloads, container, fsync and rename");
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_DocumentOpen(benchmark::State& state) {
  const std::string path = BenchFile("open.vkp");
  if (!PackDocumentFile(*Document().engine, path, nullptr)) std::abort();
  for (auto _ : state) {
    CMangaEngine engine(nullptr, &Document().system);
    TDocumentLoadInfo info;
    benchmark::DoNotOptimize(LoadPackedDocument(engine, path, nullptr, info, nullptr));
  }
  SetRates(state, TileBytes().size(), std::filesystem::file_size(path));
  state.SetLabel("unpack, tile payloads, mipmaps, thumbnails, histograms");
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflateTiles(benchmark::State& state) {
  const auto tiles = TileBytes();
  std::vector<std::uint8_t> out(compressBound(65536));
  std::uint64_t stored = 0;
  for (auto _ : state) {
    stored = 0;
    for (const auto& tile : tiles) {
      uLongf n = static_cast<uLongf>(out.size());
      compress2(out.data(), &n, tile.data(), static_cast<uLong>(tile.size()), Z_DEFAULT_COMPRESSION);
      stored += n;
    }
    benchmark::DoNotOptimize(stored);
  }
  SetRates(state, tiles.size(), stored);
  state.SetLabel("zlib compress2, one tile at a time");
}
BENCHMARK(BM_ZlibDeflateTiles)->Unit(benchmark::kMillisecond);

// The tiles' bytes deflated one tile at a time, as the document stores them.
std::vector<std::vector<std::uint8_t>> PackedTiles(std::uint64_t& stored) {
  std::vector<std::vector<std::uint8_t>> packed;
  stored = 0;
  for (const auto& tile : TileBytes()) {
    std::vector<std::uint8_t> out(compressBound(65536));
    uLongf n = static_cast<uLongf>(out.size());
    compress2(out.data(), &n, tile.data(), static_cast<uLong>(tile.size()), Z_DEFAULT_COMPRESSION);
    out.resize(n);
    stored += n;
    packed.push_back(std::move(out));
  }
  return packed;
}

struct TFree {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

// The peer of BM_DocumentOpen's payloads: each tile inflated into a block of
// its own made for it (malloc, not cleared) and held to the end of the
// iteration, as an opened document holds its tiles, then all freed.
void BM_ZlibInflateTiles(benchmark::State& state) {
  std::uint64_t stored = 0;
  const auto packed = PackedTiles(stored);
  for (auto _ : state) {
    std::vector<std::unique_ptr<std::uint8_t, TFree>> tiles;
    tiles.reserve(packed.size());
    for (const auto& p : packed) {
      tiles.emplace_back(static_cast<std::uint8_t*>(std::malloc(65536)));
      uLongf n = 65536;
      uncompress(tiles.back().get(), &n, p.data(), static_cast<uLong>(p.size()));
    }
    benchmark::DoNotOptimize(tiles.data());
  }
  SetRates(state, packed.size(), stored);
  state.SetLabel("zlib uncompress into a new block per tile, held to the end");
}
BENCHMARK(BM_ZlibInflateTiles)->Unit(benchmark::kMillisecond);

// The same inflation into one 64 KB buffer used again for every tile, which
// stays in cache and is never fresh memory: the floor of the inflation alone.
void BM_ZlibInflateTilesOneBuffer(benchmark::State& state) {
  std::uint64_t stored = 0;
  const auto packed = PackedTiles(stored);
  std::vector<std::uint8_t> raw(65536);
  for (auto _ : state) {
    for (const auto& p : packed) {
      uLongf n = static_cast<uLongf>(raw.size());
      uncompress(raw.data(), &n, p.data(), static_cast<uLong>(p.size()));
    }
    benchmark::DoNotOptimize(raw.data());
  }
  SetRates(state, packed.size(), stored);
  state.SetLabel("zlib uncompress into one buffer, one tile at a time");
}
BENCHMARK(BM_ZlibInflateTilesOneBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
