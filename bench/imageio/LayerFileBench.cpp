// A single layer of an A4 page at 600 dpi (4960 x 7016) written as BMP, TIFF
// and PNG, and read back into tiles by the open command's readers: an 8-bit
// line-art layer (ink on about a third of the tiles) and a dense 32-bit
// layer. Files go to a private folder on the temporary disk; items are pixels.
#include "bench/BenchFolder.h"
#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/RowsToTiles.h"
#include "imageio/TiffFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace tesk;

constexpr int kLayerWidth = 4960;
constexpr int kLayerHeight = 7016;
// Widening the first factor makes the product 64-bit, the type SetItemsProcessed takes: 4960 x
// 7016 = 34,799,360 pixels for one pass.
constexpr std::int64_t kLayerPixels = std::int64_t{kLayerWidth} * kLayerHeight;

// Diagonal ink strokes in one tile column of three.
const CImageTile8& LineArt() {
  // Drawn on the first call and shared by the benchmarks that follow. They fetch the layer before
  // their timed loop, so drawing it is not measured.
  static CImageTile8 layer;
  static const bool made = [] {
    // Without its tiles there is nothing to measure, so a failed allocation ends the whole run.
    if (!layer.Resize(kLayerWidth, kLayerHeight)) std::abort();
    for (int y = 0; y < kLayerHeight; ++y) {
      for (int x = 0; x < kLayerWidth; ++x) {
        // Tile columns 0, 3, 6 and so on get strokes 3 pixels wide with gaps of 20. The value runs
        // from 128 to 255, so an inked pixel is never zero: x = 391, y = 0 lies in column 3, 391 %
        // 23 = 0, and it gets 128 + 7 = 135.
        if ((x / 128) % 3 == 0 && (x + y) % 23 < 3) layer.SetPixel(x, y, static_cast<std::uint8_t>(128 + (x & 127)));
      }
    }
    return true;
  }();
  (void)made;
  return layer;
}

const CImageTile32& Colour() {
  static CImageTile32 layer;
  static const bool made = [] {
    if (!layer.Resize(kLayerWidth, kLayerHeight)) std::abort();
    for (int y = 0; y < kLayerHeight; ++y) {
      for (int x = 0; x < kLayerWidth; ++x) {
        // One column in 256 is half transparent, so the alpha channel is not constant over the
        // page.
        const auto a = static_cast<std::uint32_t>(x % 256 == 0 ? 128 : 255);
        // Red rises with x and green with y, from 0 to 254, over a fixed blue of 0xC0. The middle
        // pixel (2480, 3508) gets 127 in both, as the division rounds down.
        layer.SetPixel(x, y, a << 24 | static_cast<std::uint32_t>(x * 255 / kLayerWidth) << 16 |
                                 static_cast<std::uint32_t>(y * 255 / kLayerHeight) << 8 | 0xC0u);
      }
    }
    return true;
  }();
  (void)made;
  return layer;
}

// The writer is a template argument, so it must be a function of exactly this signature; the small
// adapters below provide that.
template <bool (*Write)(const CImageTile8&, const std::string&)>
void BM_WriteLineArt(benchmark::State& state) {
  const CImageTile8& layer = LineArt();
  for (auto _ : state) {
    // Making the path is inside the timed loop and counts towards the result.
    if (!Write(layer, bench::BenchFile("line"))) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kLayerPixels);
}

template <bool (*Write)(const CImageTile32&, const std::string&)>
void BM_WriteColour(benchmark::State& state) {
  const CImageTile32& layer = Colour();
  for (auto _ : state) {
    if (!Write(layer, bench::BenchFile("colour"))) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kLayerPixels);
}

// These adapters bring the writers to one signature and fix the remaining arguments. The PNG
// writers take no resolution.
bool Bmp8(const CImageTile8& l, const std::string& p) { return WriteBmp8(l, p, 600, nullptr); }
bool Tiff8(const CImageTile8& l, const std::string& p) { return WriteTiff8(l, p, 600, nullptr); }
bool Png8(const CImageTile8& l, const std::string& p) { return WritePngGray8(l, p, nullptr); }
bool Bmp32(const CImageTile32& l, const std::string& p) { return WriteBmp32(l, p, 600, nullptr); }
bool Tiff32(const CImageTile32& l, const std::string& p) { return WriteTiff32(l, p, 600, nullptr); }
bool Png32(const CImageTile32& l, const std::string& p) { return WritePngRgba(l, p, nullptr); }

void BM_ReadTiffLineArt(benchmark::State& state) {
  const std::string path = bench::BenchFile("line.tif");
  // The file is written once before the loop, so only reading is timed.
  if (!WriteTiff8(LineArt(), path, 600, nullptr)) state.SkipWithError("write failed");
  // Kept across iterations, so from the second pass on the reader is given a layer that already
  // holds the page.
  CImageTile8 layer;
  for (auto _ : state) {
    int resolution = 0;
    int depth = 0;
    // Of the three leading targets only the 8-bit layer is supplied.
    if (!ReadTiff(nullptr, &layer, nullptr, resolution, depth, path, nullptr)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * kLayerPixels);
}

void BM_PngToTilesLineArt(benchmark::State& state) {
  const std::string path = bench::BenchFile("line.png");
  if (!WritePngGray8(LineArt(), path, nullptr)) state.SkipWithError("write failed");
  CImageTile8 layer;
  for (auto _ : state) {
    // A new decoder for every pass, so its set-up and teardown are timed with the decoding. The
    // tiles are filled only if Open succeeds.
    CPngDecoder decoder;
    if (!decoder.Open(path) || !PngToTiles8(decoder, &layer, nullptr)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * kLayerPixels);
}

void BM_BmpToTilesColour(benchmark::State& state) {
  const std::string path = bench::BenchFile("colour.bmp");
  if (!WriteBmp32(Colour(), path, 600, nullptr)) state.SkipWithError("write failed");
  CImageTile32 layer;
  for (auto _ : state) {
    int resolution = 0;
    if (!BmpToTiles32(&layer, path, resolution, nullptr)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * kLayerPixels);
}

}  // namespace

// Name replaces the template spelling in the report. A fixed count of 3 stops the library from
// choosing its own number of passes; the rate then rests on 3 x 34,799,360 = 104,398,080 pixels.
BENCHMARK(BM_WriteLineArt<Bmp8>)->Name("BM_WriteBmp8_LineArt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLineArt<Tiff8>)->Name("BM_WriteTiff8_LineArt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLineArt<Png8>)->Name("BM_WritePngGray8_LineArt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteColour<Bmp32>)->Name("BM_WriteBmp32_Colour")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteColour<Tiff32>)->Name("BM_WriteTiff32_Colour")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteColour<Png32>)->Name("BM_WritePngRgba_Colour")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTiffLineArt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngToTilesLineArt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BmpToTilesColour)->Unit(benchmark::kMillisecond)->Iterations(3);
