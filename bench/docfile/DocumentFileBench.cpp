// Saving and opening a native document: the sparse A4 600 dpi page of 10
// 32-bit layers (six half-transparent squares each) packed into a .vkp with
// its thumbnail, and read back whole; beside them plain zlib deflating and
// inflating the same tiles' bytes one tile at a time at the same (default)
// level, which is the floor under both. Bytes are the raw bytes of the
// allocated tiles, so the MB/s of all four compare.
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
#include <string>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kDocumentLayers = 10;

// A folder of its own for the saved file, removed at exit.
const std::string& BenchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kw-bench-vkp-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(BenchFolder(), ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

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
  const std::string path = BenchFolder() + "save.vkp";
  for (auto _ : state) benchmark::DoNotOptimize(PackDocumentFile(*Document().engine, path, nullptr));
  SetDocumentThumbnailRenderer(previous);
  SetRates(state, TileBytes().size(), std::filesystem::file_size(path));
  state.SetLabel("thumbnail, tile payloads, container, fsync and rename");
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_DocumentOpen(benchmark::State& state) {
  const std::string path = BenchFolder() + "open.vkp";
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

void BM_ZlibInflateTiles(benchmark::State& state) {
  const auto tiles = TileBytes();
  std::vector<std::vector<std::uint8_t>> packed;
  std::uint64_t stored = 0;
  for (const auto& tile : tiles) {
    std::vector<std::uint8_t> out(compressBound(65536));
    uLongf n = static_cast<uLongf>(out.size());
    compress2(out.data(), &n, tile.data(), static_cast<uLong>(tile.size()), Z_DEFAULT_COMPRESSION);
    out.resize(n);
    stored += n;
    packed.push_back(std::move(out));
  }
  std::vector<std::uint8_t> raw(65536);
  for (auto _ : state) {
    for (const auto& p : packed) {
      uLongf n = static_cast<uLongf>(raw.size());
      uncompress(raw.data(), &n, p.data(), static_cast<uLong>(p.size()));
    }
    benchmark::DoNotOptimize(raw.data());
  }
  SetRates(state, tiles.size(), stored);
  state.SetLabel("zlib uncompress, one tile at a time");
}
BENCHMARK(BM_ZlibInflateTiles)->Unit(benchmark::kMillisecond);

}  // namespace
