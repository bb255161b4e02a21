// Any bytes as a ".kwx" document, read whole into a document. The reader
// must never read outside the bytes, throw, leak, or make a document
// without a layer. The seeds are files of the test writer (legacy_samples).
#include "docfile/CKestrawindDecoder.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"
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
  const std::string path = tesk::fuzz::Scratch().Write("in.kwx", data, size);
  CFuzzSystem system;
  tesk::CMangaEngine document(nullptr, &system);
  if (tesk::DecodeKwxFile(document, path, nullptr, nullptr) && document.GetLayerCount() < 1) std::abort();
  return 0;
}
