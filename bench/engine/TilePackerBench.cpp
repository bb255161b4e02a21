// CTilePacker on a fully inked A4 600 dpi 32-bit layer (4960 x 7016): pack
// and unpack in zlib (1) and LZ4 (2) mode, next to liblz4 called in process
// on the same tiles and the lz4 -1 and gzip -6 command-line tools on the same
// raw tile bytes. Bytes are raw tile bytes (65,536 per tile), so the MB/s of
// all rows compare. Run with --benchmark_enable_random_interleaving and
// repetitions so ours and the peer alternate.
#include "engine/CTilePacker.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;

// Noise of a few levels over gradients: every tile differs and compresses
// somewhat, like scanned ink, neither trivially nor not at all.
void Fill(CImageTile32& tiles) {
  tiles.Resize(kWidth, kHeight);
  std::uint32_t seed = 12345;
  for (int ty = 0; ty < tiles.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < tiles.GetTilesAcross(); ++tx) {
      auto* tile = tiles.GetOrCreateTile(tx, ty);
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          seed = seed * 1664525u + 1013904223u;
          const int gx = 128 * tx + x;
          const int gy = 128 * ty + y;
          const std::uint32_t noise = (seed >> 29) & 7u;
          const auto r = static_cast<std::uint32_t>((gx * 255 / kWidth + noise) & 0xFF);
          const auto g = static_cast<std::uint32_t>((gy * 255 / kHeight + noise) & 0xFF);
          const auto b = static_cast<std::uint32_t>(((gx + gy) / 64 + (seed >> 30)) & 0xFF);
          tile->SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
      }
    }
  }
}

const CImageTile32& Layer() {
  static CImageTile32 image;
  static const bool filled = (Fill(image), true);
  static_cast<void>(filled);
  return image;
}

std::int64_t RawBytes() { return std::int64_t{Layer().CountTiles()} * 65536; }

void SetRates(benchmark::State& state, std::size_t packed) {
  state.SetBytesProcessed(state.iterations() * RawBytes());
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(RawBytes());
}

// range(0): pack mode.
void BM_TilePackerPack(benchmark::State& state) {
  const CImageTile32& layer = Layer();
  CTilePacker32 packer(static_cast<int>(state.range(0)));
  for (auto _ : state) packer.Pack(layer, 0, 0, kWidth, kHeight);
  SetRates(state, packer.GetBytes().size());
  state.SetLabel(state.range(0) == kPackZlib ? "zlib" : "lz4");
}

// A new packer per pack, as each undo record has: its stream takes the block
// the previous packer released, as a record does when the history is trimmed.
// (The ratio is of the counted size: asking for the bytes would join the
// threads' runs, which an undo record never does.)
void BM_TilePackerPackFresh(benchmark::State& state) {
  const CImageTile32& layer = Layer();
  std::size_t packed = 0;
  for (auto _ : state) {
    CTilePacker32 packer(static_cast<int>(state.range(0)));
    packer.Pack(layer, 0, 0, kWidth, kHeight);
    packed = static_cast<std::size_t>(packer.GetSize());
  }
  SetRates(state, packed);
  state.SetLabel(state.range(0) == kPackZlib ? "zlib" : "lz4");
}

void BM_TilePackerUnpack(benchmark::State& state) {
  const CImageTile32& layer = Layer();
  CTilePacker32 packer(static_cast<int>(state.range(0)));
  packer.Pack(layer, 0, 0, kWidth, kHeight);
  CImageTile32 target;
  target.Resize(kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(packer.Unpack(target));
  SetRates(state, packer.GetBytes().size());
  state.SetLabel(state.range(0) == kPackZlib ? "zlib" : "lz4");
}

// Packing compresses on the cores the process may use: Time is the wall
// clock and CPU the whole process's time, all threads summed.
BENCHMARK(BM_TilePackerPack)->Arg(kPackZlib)->Arg(kPackLz4)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_TilePackerPackFresh)->Arg(kPackLz4)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_TilePackerUnpack)->Arg(kPackZlib)->Arg(kPackLz4)->Unit(benchmark::kMillisecond);

// The peer of LZ4 mode: LZ4_compress_default on every tile, read in place,
// into one destination allocated once (the least work an LZ4 packer can do),
// and LZ4_decompress_safe of those blocks straight into the tiles.
void BM_Lz4InProcessCompress(benchmark::State& state) {
  const CImageTile32& layer = Layer();
  const int bound = LZ4_compressBound(65536);
  std::vector<char> out(static_cast<std::size_t>(layer.CountTiles()) * static_cast<std::size_t>(bound));
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (int ty = 0; ty < layer.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < layer.GetTilesAcross(); ++tx) {
        const auto pixels = layer.GetTile(tx, ty)->Pixels();
        packed += static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()),
                                                                out.data() + packed,
                                                                static_cast<int>(pixels.size_bytes()), bound));
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetRates(state, packed);
  state.SetLabel("liblz4");
}

void BM_Lz4InProcessDecompress(benchmark::State& state) {
  const CImageTile32& layer = Layer();
  const int bound = LZ4_compressBound(65536);
  std::vector<char> out(static_cast<std::size_t>(layer.CountTiles()) * static_cast<std::size_t>(bound));
  std::vector<std::pair<std::size_t, int>> blocks;
  std::size_t packed = 0;
  for (int ty = 0; ty < layer.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < layer.GetTilesAcross(); ++tx) {
      const auto pixels = layer.GetTile(tx, ty)->Pixels();
      const int n = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), out.data() + packed,
                                         static_cast<int>(pixels.size_bytes()), bound);
      blocks.emplace_back(packed, n);
      packed += static_cast<std::size_t>(n);
    }
  }
  CImageTile32 target;
  target.Resize(kWidth, kHeight);
  for (auto _ : state) {
    std::size_t i = 0;
    for (int ty = 0; ty < target.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < target.GetTilesAcross(); ++tx, ++i) {
        const auto pixels = target.GetOrCreateTile(tx, ty)->Pixels();
        benchmark::DoNotOptimize(LZ4_decompress_safe(out.data() + blocks[i].first,
                                                     reinterpret_cast<char*>(pixels.data()), blocks[i].second,
                                                     static_cast<int>(pixels.size_bytes())));
      }
    }
  }
  SetRates(state, packed);
  state.SetLabel("liblz4");
}

BENCHMARK(BM_Lz4InProcessCompress)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4InProcessDecompress)->Unit(benchmark::kMillisecond);

// The raw tile bytes in a file of a fresh temporary folder (removed at exit).
const std::string& RawFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/kw-packbench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return std::string();
    const std::string file = std::string(folder) + "/layer.raw";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return std::string();
    const CImageTile32& layer = Layer();
    for (int ty = 0; ty < layer.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < layer.GetTilesAcross(); ++tx) {
        const auto pixels = layer.GetTile(tx, ty)->Pixels();
        std::fwrite(pixels.data(), 1, pixels.size_bytes(), out);
      }
    }
    std::fclose(out);
    static const std::string remove = "rm -rf '" + std::string(folder) + "'";
    std::atexit([] { static_cast<void>(std::system(remove.c_str())); });
    return file;
  }();
  return path;
}

bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Wall time of one shell command per iteration (process start included).
void TimeCommand(benchmark::State& state, const char* tool, const std::string& command) {
  if (!HaveTool(tool)) {
    state.SkipWithError((std::string(tool) + " is not installed").c_str());
    return;
  }
  if (RawFile().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the tool failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() * RawBytes());
}

void BM_CliLz4Compress(benchmark::State& state) {
  TimeCommand(state, "lz4", "lz4 -1 -q -c '" + RawFile() + "' > /dev/null");
}
void BM_CliLz4Decompress(benchmark::State& state) {
  const std::string packed = RawFile() + ".lz4";
  if (HaveTool("lz4") && !RawFile().empty()) {
    static_cast<void>(std::system(("lz4 -1 -q -f '" + RawFile() + "' '" + packed + "'").c_str()));
  }
  TimeCommand(state, "lz4", "lz4 -d -q -c '" + packed + "' > /dev/null");
}
void BM_CliGzipCompress(benchmark::State& state) {
  TimeCommand(state, "gzip", "gzip -6 -c '" + RawFile() + "' > /dev/null");
}
void BM_CliGzipDecompress(benchmark::State& state) {
  const std::string packed = RawFile() + ".gz";
  if (HaveTool("gzip") && !RawFile().empty()) {
    static_cast<void>(std::system(("gzip -6 -c '" + RawFile() + "' > '" + packed + "'").c_str()));
  }
  TimeCommand(state, "gzip", "gzip -d -c '" + packed + "' > /dev/null");
}

BENCHMARK(BM_CliLz4Compress)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliLz4Decompress)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliGzipCompress)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliGzipDecompress)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
