// Saving an A4 600 dpi page of 20 mixed layers as a layered PSD: ten 32-bit
// layers of half-transparent squares, six 8-bit and two 1-bit layers of ink
// squares and two vector layers of rectangles (rasterised while writing),
// PackBits on and off. Beside the whole save, the compositing it does (the
// merged image, each 128-row strip composited once), so that the encoding
// (gathering the channels from the tiles, PackBits, writing) is the
// difference; and the native .vkp save of the same document in the same run.
#include "bench/BenchFolder.h"
#include "bench/engine/SparseDocument.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentWriter.h"
#include "docfile/PsdWriter.h"
#include "image/CImage32.h"
#include "imageio/JpegFile.h"
#include "vector/CMangaVector.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kStripRows = 128;  // the strip the writer composites the merged image in

// The squares of layer l drawn as full ink on an 8-bit or 1-bit layer.
template <class TTile>
void InkSquares(TTile& image, int l, typename TTile::Pixel ink) {
  for (const TSquare& s : LayerSquares(l)) {
    for (int y = s.y; y < s.y + kSquareSide; ++y) {
      for (int x = s.x; x < s.x + kSquareSide; ++x) image.SetPixel(x, y, ink);
    }
  }
}

std::unique_ptr<CMangaEngine> MixedDocument(CBenchSystem& system) {
  InstallVectorObjects();
  std::unique_ptr<CMangaEngine> engine = SparseDocument(system, 10);
  for (int l = 10; l < 20; ++l) {
    int index = engine->GetLayerCount();
    if (l < 16) {
      InkSquares(engine->AddLayer8(index)->pixels8, l, std::uint8_t{255});
    } else if (l < 18) {
      InkSquares(engine->AddLayer1(index)->pixels1, l, std::uint8_t{1});
    } else {
      CMangaLayer* layer = engine->AddLayerVector(index);
      int at = 0;
      for (const TSquare& s : LayerSquares(l)) {
        auto* rect = static_cast<CMangaVector*>(InsertNewVector(engine.get(), layer, at++));
        rect->MakeRect(s.x, s.y, kSquareSide, kSquareSide / 2);
      }
      layer->RefreshAll();
    }
  }
  return engine;
}

struct TBenchDocument {
  CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine = MixedDocument(system);
  CImage32 thumbnail;
  TBenchDocument() {
    if (!thumbnail.Resize(79, 112)) std::abort();
    RenderDocumentThumbnail(engine.get(), &thumbnail);
  }
};

TBenchDocument& Document() {
  static TBenchDocument document;
  return document;
}

bool EncodeThumbnail(const CImage32& image, std::uint8_t** data, std::uint32_t* length) {
  return EncodeJpegToMemory(&image, 90, data, length);
}

void Rates(benchmark::State& state, const std::string& path) {
  const CMangaEngine& engine = *Document().engine;
  state.counters["Mpx"] = static_cast<double>(engine.GetWidth()) * engine.GetHeight() / 1e6;
  state.counters["layers"] = engine.GetLayerCount();
  state.counters["stored_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// Arg: PackBits (1) or raw (0).
void BM_PsdSaveLayered(benchmark::State& state) {
  TBenchDocument& document = Document();
  TPsdSaveOption options;
  options.compress = state.range(0) != 0;
  const std::string path = BenchFile("layers.psd");
  for (auto _ : state) {
    if (!WritePsdFile(path, *document.engine, options, &document.thumbnail, &EncodeThumbnail, nullptr)) std::abort();
  }
  Rates(state, path);
  state.SetLabel(options.compress ? "PackBits: composite, gather, pack, write, rename"
                                  : "raw: composite, gather, write, rename");
}
BENCHMARK(BM_PsdSaveLayered)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The save's compositing alone: the merged image's strips, each once.
void BM_PsdMergedComposite(benchmark::State& state) {
  CMangaEngine& engine = *Document().engine;
  CImage32 strip;
  if (!strip.Resize(engine.GetWidth(), kStripRows)) std::abort();
  TCompositeOption composite;
  composite.background = 0;
  for (auto _ : state) {
    for (int top = 0; top < engine.GetHeight(); top += kStripRows) {
      engine.CompositeStrip(strip, composite, top / kStripRows, 0);
    }
    benchmark::DoNotOptimize(strip.GetPtr(0, 0));
  }
  engine.ClearCompositeCache();
  state.SetLabel("128-row strips composited once");
}
BENCHMARK(BM_PsdMergedComposite)->Unit(benchmark::kMillisecond);

// The native save of the same document, for scale.
void BM_PsdDocumentAsVkp(benchmark::State& state) {
  const TDocumentThumbnailRenderer previous = SetDocumentThumbnailRenderer(&RenderDocumentThumbnail);
  const std::string path = BenchFile("layers.vkp");
  for (auto _ : state) {
    if (!PackDocumentFile(*Document().engine, path, nullptr)) std::abort();
  }
  SetDocumentThumbnailRenderer(previous);
  Rates(state, path);
  state.SetLabel("native container of the same 20 layers");
}
BENCHMARK(BM_PsdDocumentAsVkp)->Unit(benchmark::kMillisecond);

}  // namespace
