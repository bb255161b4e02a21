// Any bytes as a ".kw2" document: read whole into a document, and for the
// open dialog's preview. The reader must never read outside the bytes,
// throw, leak, or make a document without a layer; a preview it gives fits
// its budget. The seeds are files of the test writer (legacy_samples).
#include "docfile/CKWX2Decoder.h"
#include "engine/CMangaEngine.h"
#include "fuzz/docfile/LegacyFuzz.h"
#include "fuzz/support/FuzzSystem.h"
#include "image/CImage32.h"
#include "imageio/PreviewImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tesk::fuzz::LegacyInput("in.kw2", data, size);
  tesk::fuzz::CFuzzSystem system;
  {
    tesk::CMangaEngine document(nullptr, &system);
    if (tesk::DecodeKw2File(document, path, nullptr, nullptr) && document.GetLayerCount() < 1) std::abort();
  }
  tesk::CImage32 preview;
  int width = 0;
  int height = 0;
  if (tesk::DecodeKw2Preview(preview, path, width, height) &&
      (preview.GetWidth() < 1 || std::uint64_t(preview.GetWidth()) * preview.GetHeight() * 4 > tesk::kPreviewBudgetBytes)) {
    std::abort();
  }
  return 0;
}
