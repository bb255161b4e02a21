// Writes, with the program's own document writer, a page document of a
// project scenario: a 32-bit document of the given size whose stored
// thumbnail is one colour, so that a screenshot tells the pages apart, and
// with "fill" its layer too, so that exported pages tell them apart:
//   page_document_writer <file.vkp> <width> <height> <rrggbb> [fill]
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentWriter.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineTypes.h"
#include "image/CImage32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::uint32_t thumbnailColor = 0;

void FillThumbnail(tesk::CMangaEngine*, tesk::CImage32* destination) { destination->Fill(thumbnailColor); }

}  // namespace

int main(int argc, char** argv) {
  const bool fill = argc == 6 && std::string(argv[5]) == "fill";
  if (argc != 5 && !fill) {
    std::fprintf(stderr, "usage: page_document_writer <file.vkp> <width> <height> <rrggbb> [fill]\n");
    return 2;
  }
  thumbnailColor = 0xFF000000u | static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 16));
  tesk::SetDocumentThumbnailRenderer(FillThumbnail);
  tesk::CMangaEngine document(nullptr, nullptr);
  if (!document.Create(std::atoi(argv[2]), std::atoi(argv[3]), tesk::kLayerKind32)) return 1;
  if (fill) document.GetCurrentLayer()->pixels32.FillAll(thumbnailColor);
  if (!tesk::PackDocumentFile(document, argv[1], nullptr)) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
