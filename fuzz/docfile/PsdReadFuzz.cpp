// Any bytes as a ".psd" file through every PSD reader: the layered document
// (as colour and as ink), the merged picture, the pattern images, the
// thumbnail and the open dialog's preview. None may read outside the bytes
// or allocate past the limit; a document read has 1 to 256 layers, a
// preview fits its budget. The seeds are files of the tests' PSD writer.
#include "docfile/PsdReader.h"
#include "engine/CMangaEngine.h"
#include "fuzz/docfile/LegacyFuzz.h"
#include "fuzz/support/FuzzSystem.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/PreviewImage.h"
#include "imageio/PsdDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tesk::fuzz::LegacyInput("in.psd", data, size);
  tesk::fuzz::CFuzzSystem system;
  for (const bool ignoreColour : {false, true}) {
    tesk::CMangaEngine document(nullptr, &system);
    if (tesk::ReadPsdLayered(path, document, true, ignoreColour, nullptr) &&
        (document.GetLayerCount() < 1 || document.GetLayerCount() > 256)) {
      std::abort();
    }
  }
  tesk::CImage32 image;
  tesk::CImage8 grey;
  tesk::CImage1 mono;
  int width = 0;
  int height = 0;
  tesk::ReadPsdMerged(path, image);
  tesk::ReadPsdAsPattern(path, &grey, &mono);
  tesk::ReadPsdThumbnail(path, image, width, height,
                         [](tesk::CImage32& out, const std::uint8_t*, int size) { return size > 0 && out.Resize(1, 1); });
  tesk::TPreviewSize previewSize;
  if (tesk::ReadPreviewImage(image, path, ".psd", 150, previewSize) &&
      std::uint64_t(image.GetWidth()) * image.GetHeight() * 4 > tesk::kPreviewBudgetBytes) {
    std::abort();
  }
  return 0;
}
