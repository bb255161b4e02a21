// Any bytes as a ".kw2" document: read whole into a document, and for the
// open dialog's preview. The reader must never read outside the bytes,
// throw, leak, or make a document without a layer; a preview it gives fits
// its budget. The seeds are files of the test writer (legacy_samples).
#include "docfile/CKWX2Decoder.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"
#include "image/CImage32.h"
#include "imageio/PreviewImage.h"
#include "vector/CMangaVector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CFuzzSystem final : public tesk::CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    tesk::fuzz::LimitAllocations();
    tesk::InstallVectorObjects();
    return true;
  }();
  (void)ready;
  const std::string path = tesk::fuzz::Scratch().Write("in.kw2", data, size);
  CFuzzSystem system;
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
