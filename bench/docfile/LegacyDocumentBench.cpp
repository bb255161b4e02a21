// The older generations' layers on an A4 600 dpi page (4960 x 7016) of line
// art (panel frames and hatching over about half of the tiles): a ".kw2"
// layer's tile-block stream of each depth inflated and placed into the
// layer's tiles, and a ".kwx" 1-bit layer's one zlib stream of rows
// inflated into tiles; beside each, zlib's own uncompress of the same
// streams into a plain buffer, which is the ceiling. Bytes are the bytes
// the streams inflate to, so the MB/s of a reader and of its ceiling compare.
#include "docfile/CKWX2Decoder.h"
#include "docfile/CKestrawindDecoder.h"
#include "bench/engine/SparseLayers.h"
#include "image/CImageTile.h"
#include "tests/docfile/LegacyFixtures.h"
#include "tests/imageio/PatternFixtures.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

using namespace tesk;
using testing::TBytes;

constexpr int kWidth = bench::kPageWidth;
constexpr int kHeight = bench::kPageHeight;

// Ink of the line art at (x, y), 0 for paper: six panels with frames 8
// pixels wide, the upper left, the middle right and the lower left hatched
// with soft lines 3 pixels wide every 24.
std::uint8_t Ink(int x, int y) {
  const int col = x * 2 / kWidth;
  const int row = y * 3 / kHeight;
  const int left = col * kWidth / 2 + 120, right = (col + 1) * kWidth / 2 - 120;
  const int top = row * kHeight / 3 + 120, bottom = (row + 1) * kHeight / 3 - 120;
  if (x < left || x >= right || y < top || y >= bottom) return 0;
  if (x < left + 8 || x >= right - 8 || y < top + 8 || y >= bottom - 8) return 255;
  if ((col + row) % 2 != 0) return 0;
  const int d = (x + y) % 24;
  return d == 0 ? 255 : d < 3 ? 128 : 0;
}

template <class TTiles>
struct TDepth;
template <>
struct TDepth<CImageTile1> {
  static constexpr std::size_t kBlockBytes = 2048;
  static void Put(CImageTile1& i, int x, int y, std::uint8_t v) { i.SetPixel(x, y, v > 127); }
  static bool Read(std::span<const std::uint8_t> s, CImageTile1& t) { return CKWX2Decoder::ReadBlocks1(s, t); }
};
template <>
struct TDepth<CImageTile8> {
  static constexpr std::size_t kBlockBytes = 16384;
  static void Put(CImageTile8& i, int x, int y, std::uint8_t v) { i.SetPixel(x, y, v); }
  static bool Read(std::span<const std::uint8_t> s, CImageTile8& t) { return CKWX2Decoder::ReadBlocks8(s, t); }
};
template <>
struct TDepth<CImageTile32> {
  static constexpr std::size_t kBlockBytes = 65536;
  static void Put(CImageTile32& i, int x, int y, std::uint8_t v) {
    i.SetPixel(x, y, std::uint32_t{v} << 24 | 0x203060u);
  }
  static bool Read(std::span<const std::uint8_t> s, CImageTile32& t) { return CKWX2Decoder::ReadBlocks32(s, t); }
};

template <class TTiles>
void DrawPage(TTiles& page) {
  page.Resize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (const std::uint8_t v = Ink(x, y)) TDepth<TTiles>::Put(page, x, y, v);
    }
  }
}

// The page's ".kw2" stream, and where each block's zlib data lie in it.
struct TBlockStream {
  TBytes bytes;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // offset, length
};

template <class TTiles>
const TBlockStream& Kw2Stream() {
  static const TBlockStream stream = [] {
    TTiles page;
    DrawPage(page);
    TBlockStream s{testing::Kw2BlocksOf(page), {}};
    const auto word = [&s](std::size_t at) {
      return std::uint32_t{s.bytes[at]} | std::uint32_t{s.bytes[at + 1]} << 8 |
             std::uint32_t{s.bytes[at + 2]} << 16 | std::uint32_t{s.bytes[at + 3]} << 24;
    };
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < word(8); ++i) {
      const std::size_t length = word(at + 12);
      s.blocks.emplace_back(at + 20, length);
      at += 20 + length;
    }
    return s;
  }();
  return stream;
}

template <class TTiles>
void SetKw2Rates(benchmark::State& state) {
  const TBlockStream& s = Kw2Stream<TTiles>();
  const auto inflated = static_cast<std::int64_t>(s.blocks.size() * TDepth<TTiles>::kBlockBytes);
  state.SetBytesProcessed(state.iterations() * inflated);
  state.counters["blocks"] = static_cast<double>(s.blocks.size());
  state.counters["ratio"] = static_cast<double>(s.bytes.size()) / static_cast<double>(inflated);
}

template <class TTiles>
void BM_Kw2BlocksIntoTiles(benchmark::State& state) {
  const TBlockStream& s = Kw2Stream<TTiles>();
  TTiles target;
  for (auto _ : state) {
    target.Resize(kWidth, kHeight);  // empties it: every tile is made anew, as on opening
    benchmark::DoNotOptimize(TDepth<TTiles>::Read(s.bytes, target));
  }
  SetKw2Rates<TTiles>(state);
}
BENCHMARK_TEMPLATE(BM_Kw2BlocksIntoTiles, CImageTile1)->Name("BM_Kw2BlocksIntoTiles/1bit")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kw2BlocksIntoTiles, CImageTile8)->Name("BM_Kw2BlocksIntoTiles/8bit")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kw2BlocksIntoTiles, CImageTile32)->Name("BM_Kw2BlocksIntoTiles/32bit")->Unit(benchmark::kMillisecond);

template <class TTiles>
void BM_Kw2BlocksZlibUncompress(benchmark::State& state) {
  const TBlockStream& s = Kw2Stream<TTiles>();
  std::vector<std::uint8_t> block(TDepth<TTiles>::kBlockBytes);
  for (auto _ : state) {
    for (const auto& [offset, length] : s.blocks) {
      uLongf size = static_cast<uLongf>(block.size());
      benchmark::DoNotOptimize(uncompress(block.data(), &size, s.bytes.data() + offset, static_cast<uLong>(length)));
    }
    benchmark::ClobberMemory();
  }
  SetKw2Rates<TTiles>(state);
}
BENCHMARK_TEMPLATE(BM_Kw2BlocksZlibUncompress, CImageTile1)
    ->Name("BM_Kw2BlocksZlibUncompress/1bit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kw2BlocksZlibUncompress, CImageTile8)
    ->Name("BM_Kw2BlocksZlibUncompress/8bit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kw2BlocksZlibUncompress, CImageTile32)
    ->Name("BM_Kw2BlocksZlibUncompress/32bit")
    ->Unit(benchmark::kMillisecond);

// The page's ".kwx" 1-bit layer: its rows and their one zlib stream.
struct TRowStream {
  std::size_t inflated = 0;
  TBytes stored;
};
const TRowStream& KwxStream() {
  static const TRowStream stream = [] {
    CImageTile1 page;
    DrawPage(page);
    const TBytes rows = testing::KwxRowsOf(page);
    return TRowStream{rows.size(), testing::Deflate(rows)};
  }();
  return stream;
}

void SetKwxRates(benchmark::State& state) {
  const TRowStream& s = KwxStream();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.inflated));
  state.counters["ratio"] = static_cast<double>(s.stored.size()) / static_cast<double>(s.inflated);
}

void BM_KwxRowsIntoTiles(benchmark::State& state) {
  const TRowStream& s = KwxStream();
  CImageTile1 target;
  for (auto _ : state) {
    target.Resize(kWidth, kHeight);
    benchmark::DoNotOptimize(
        CKestrawindDecoder::InflateToTile1(s.stored, static_cast<std::uint32_t>(s.inflated), target));
  }
  SetKwxRates(state);
}
BENCHMARK(BM_KwxRowsIntoTiles)->Name("BM_KwxRowsIntoTiles/1bit")->Unit(benchmark::kMillisecond);

void BM_KwxRowsZlibUncompress(benchmark::State& state) {
  const TRowStream& s = KwxStream();
  std::vector<std::uint8_t> rows(s.inflated);
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(rows.size());
    benchmark::DoNotOptimize(uncompress(rows.data(), &size, s.stored.data(), static_cast<uLong>(s.stored.size())));
    benchmark::ClobberMemory();
  }
  SetKwxRates(state);
}
BENCHMARK(BM_KwxRowsZlibUncompress)->Name("BM_KwxRowsZlibUncompress/1bit")->Unit(benchmark::kMillisecond);

}  // namespace
