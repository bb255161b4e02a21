// Opening a 64-page project whose pages are A4 600 dpi documents (the sparse
// page of ten 32-bit layers and an 8-bit layer of noise over the whole
// page, which does not compress: about 35 MB of pixel blocks each, with its
// thumbnail): the project file read and every page document probed for its
// size, thumbnail, resolution and guide frame. Its peer reads, for every
// page, the container's head and its description and parses the
// description, which is the least a probe must do; the difference over 64
// is what a page costs on top of that. The pages are one document under 64
// names (hard links), so both sides read the same bytes from the page cache.
#include "bench/BenchFolder.h"
#include "bench/engine/SparseDocument.h"
#include "core/CFileSeek.h"
#include "core/XmlAccess.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentWriter.h"
#include "project/CMangaViewProject.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kPages = 64;

std::string PageName(int i) {
  std::string name = std::to_string(i + 1);
  return std::string(4 - name.size(), '0') + name + ".vkp";
}

// An 8-bit layer of noise on top: the blocks a probe must not inflate.
void AddNoiseLayer(CMangaEngine& page) {
  int index = 0;
  CMangaLayer* layer = page.AddLayerWithFlag(index);
  layer->owner = &page;
  layer->kind = kLayerKind8;
  layer->pixels8.Resize(kPageWidth, kPageHeight);
  std::uint32_t seed = 0x9E3779B9u;
  for (int ty = 0; ty < layer->pixels8.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < layer->pixels8.GetTilesAcross(); ++tx) {
      for (std::uint8_t& p : layer->pixels8.GetOrCreateTile(tx, ty)->Pixels()) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        p = static_cast<std::uint8_t>(seed);
      }
    }
  }
}

// The project file and its pages, written once.
const std::string& ProjectFile() {
  static const std::string path = [] {
    const std::filesystem::path folder = BenchFile("project");
    std::filesystem::create_directory(folder);
    CBenchSystem system;
    const std::unique_ptr<CMangaEngine> page = SparseDocument(system, 10);
    AddNoiseLayer(*page);
    const TDocumentThumbnailRenderer previous = SetDocumentThumbnailRenderer(&RenderDocumentThumbnail);
    if (!PackDocumentFile(*page, (folder / PageName(0)).string(), nullptr)) std::abort();
    SetDocumentThumbnailRenderer(previous);
    CMangaViewProject project;
    project.SetPageCount(kPages);
    for (int i = 0; i < kPages; ++i) {
      if (i > 0) std::filesystem::create_hard_link(folder / PageName(0), folder / PageName(i));
      project.pages[static_cast<std::size_t>(i)].filename = PageName(i);
    }
    project.projectPath = (folder / "book.vkps").string();
    if (!project.SaveXml()) std::abort();
    return project.projectPath;
  }();
  return path;
}

void BM_ProjectOpen64Pages(benchmark::State& state) {
  const std::string& path = ProjectFile();
  CMangaViewProject project;
  for (auto _ : state) {
    bool missing = false;
    if (!project.LoadXml(path, &missing) || missing) std::abort();
    benchmark::DoNotOptimize(project.pages.back().docDpi);
  }
  state.counters["pages"] = kPages;
  state.counters["MB_per_page"] =
      static_cast<double>(std::filesystem::file_size(project.GetPagePath(0))) / 1e6;
}
BENCHMARK(BM_ProjectOpen64Pages)->Unit(benchmark::kMillisecond);

// Each page's head and description read and parsed, nothing else.
void BM_ProjectPageDescriptions64(benchmark::State& state) {
  const std::string folder = std::filesystem::path(ProjectFile()).parent_path().string() + "/";
  std::string description;
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      CFileSeek file;
      std::array<std::uint8_t, kContainerHeadSize> head{};
      if (!file.OpenRead(folder + PageName(i)) || !file.Read(head.data(), kContainerHeadSize)) std::abort();
      const std::uint32_t size = head[12] | head[13] << 8 | head[14] << 16 | static_cast<std::uint32_t>(head[15]) << 24;
      description.resize(size);
      if (!file.Read(description.data(), static_cast<std::int32_t>(size))) std::abort();
      tinyxml2::XMLDocument xml;
      if (!XmlParse(xml, description.data(), description.size())) std::abort();
      benchmark::DoNotOptimize(xml.RootElement());
    }
  }
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_ProjectPageDescriptions64)->Unit(benchmark::kMillisecond);

}  // namespace
