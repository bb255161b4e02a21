// Exporting a 16-page project whose pages are A4 600 dpi documents (4961 x
// 7016: a 1-bit layer of panel frames and an 8-bit layer of a grey tone in
// two panels) as grey PSD files and as grey web PNG files of at most
// 512 x 512, on one core and on the pool; a PSD page's thumbnail is
// rendered as the program renders it (its JPEG encoder is left out, so the
// files carry none). Both sides run the same export in
// this process on the same pages into a folder of their own, at the same
// SIMD level; the one-core side holds a COneCoreScope, so its pages and
// their composites and resampling run one after another on the calling
// thread, while the other side spreads them over ParallelSlots() threads
// (run under `taskset -c 9-12`: four). Before timing, the files of the two
// sides are compared byte for byte; a difference fails the benchmark. The
// pages are one document under 16 names (hard links), read from the page
// cache by both sides.
#include "bench/BenchFolder.h"
#include "bench/engine/SparseDocument.h"
#include "core/ParallelRun.h"
#include "docfile/DocumentContainer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "project/CMangaViewProject.h"
#include "project/ProjectExport.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kPages = 16;
constexpr int kWidth = 4961, kHeight = 7016;  // A4 at 600 dpi

CBenchSystem& System() {
  static CBenchSystem system;
  return system;
}

// Panel frames of 12-pixel lines on the 1-bit layer, a grey tone inside two
// of the panels on the 8-bit one.
void DrawPage(CMangaEngine& page) {
  if (!page.Create(kWidth, kHeight, kLayerKind1)) std::abort();
  page.SetDpi(600);
  CImageTile1& ink = page.GetCurrentLayer()->pixels1;
  const auto frame = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (x - x0 < 12 || x1 - x < 12 || y - y0 < 12 || y1 - y < 12) ink.SetPixel(x, y, 1);
      }
    }
  };
  for (int row = 0; row < 3; ++row) {
    const int y0 = 500 + row * 2100;
    frame(400, y0, 2400, y0 + 2000);
    frame(2500, y0, 4560, y0 + 2000);
  }
  int index = 0;
  CMangaLayer* tone = page.AddLayer8(index);
  for (int y = 520; y < 2480; ++y) {
    for (int x = 420; x < 2380; ++x) tone->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(64 + (x + y) % 96));
  }
  for (int y = 4720; y < 6680; ++y) {
    for (int x = 2520; x < 4540; ++x) tone->pixels8.SetPixel(x, y, 96);
  }
}

const CMangaViewProject& Book() {
  static const CMangaViewProject project = [] {
    const std::filesystem::path folder = BenchFile("export-book");
    std::filesystem::create_directory(folder);
    CMangaEngine page(nullptr, &System());
    DrawPage(page);
    CMangaViewProject made;
    made.SetPageCount(kPages);
    made.nombre = false;
    made.projectPath = (folder / "book.vkps").string();
    for (int i = 0; i < kPages; ++i) {
      const std::string name = PageFileNumber(i + 1) + ".vkp";
      if (i == 0 && !PackDocumentFile(page, (folder / name).string(), nullptr)) std::abort();
      if (i > 0) std::filesystem::create_hard_link(folder / "0001.vkp", folder / name);
      made.pages[static_cast<std::size_t>(i)].filename = name;
    }
    return made;
  }();
  return project;
}

TPageExportOptions Options(TPageFileKind kind, const std::string& folder) {
  TPageExportOptions options;
  options.kind = kind;
  options.folder = BenchFile(folder) + "/";
  std::filesystem::create_directories(options.folder);
  options.cut = false;
  return options;
}

TPageExportResult Export(const TPageExportOptions& options, bool oneCore) {
  TPageExportSeams seams;
  seams.system = &System();
  seams.thumbnail = [](CMangaEngine& document, CImage32& thumbnail) { RenderDocumentThumbnail(&document, &thumbnail); };
  if (!oneCore) return ExportProjectPages(Book(), options, seams);
  const COneCoreScope scope;
  return ExportProjectPages(Book(), options, seams);
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the pool's files equal the one core's, checked once per kind.
bool SameFiles(TPageFileKind kind) {
  const TPageExportOptions pool = Options(kind, "same-pool"), alone = Options(kind, "same-alone");
  if (Export(pool, false).written != kPages || Export(alone, true).written != kPages) return false;
  for (int i = 1; i <= kPages; ++i) {
    const std::string name = kind == TPageFileKind::kPsd ? PageFileNamePsd(i) : PageFileNamePng(i);
    if (Bytes(pool.folder + name) != Bytes(alone.folder + name)) return false;
  }
  return true;
}

void RunExport(benchmark::State& state, TPageFileKind kind) {
  const bool oneCore = state.range(0) == 1;
  static const bool psdSame = SameFiles(TPageFileKind::kPsd);
  static const bool pngSame = SameFiles(TPageFileKind::kPng);
  if (!(kind == TPageFileKind::kPsd ? psdSame : pngSame)) {
    state.SkipWithError("the pool's files differ from the one core's");
    return;
  }
  const TPageExportOptions options = Options(kind, oneCore ? "alone" : "pool");
  for (auto _ : state) {
    if (Export(options, oneCore).written != kPages) state.SkipWithError("a page was not written");
  }
  state.counters["threads"] = oneCore ? 1 : ParallelSlots();
  state.counters["pages_per_s"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
}

// Arg 1: one core; arg 0: the pool.
void BM_ProjectExportPsd16(benchmark::State& state) { RunExport(state, TPageFileKind::kPsd); }
BENCHMARK(BM_ProjectExportPsd16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectExportWeb16(benchmark::State& state) { RunExport(state, TPageFileKind::kPng); }
BENCHMARK(BM_ProjectExportWeb16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
