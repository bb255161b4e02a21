// Any bytes as a .vkp container: split in memory (built back, the head and
// parts must come out as they went in), then opened whole, for its thumbnail
// and for its comic frame. The readers must never read outside the bytes,
// throw, leak, or leave a temporary file; the seeds are containers the
// document writer made (document_read_seeds writes those of vector layers
// with an object of every kind).
#include "core/MessageBox.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/QuickReaders.h"
#include "engine/CMangaEngine.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/FuzzSystem.h"
#include "fuzz/support/ScratchFolder.h"
#include "image/CImage32.h"
#include "scene3d/CScene3D.h"
#include "vector/CMangaVector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void CheckSplit(std::span<const std::uint8_t> bytes) {
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  if (!tesk::SplitContainer(bytes, description, blocks)) return;
  std::vector<std::uint8_t> again;
  if (!tesk::BuildContainer(description, blocks, again)) std::abort();
  if (again.size() > bytes.size() || std::memcmp(again.data(), bytes.data(), again.size()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    tesk::fuzz::LimitAllocations();
    tesk::InstallVectorObjects();
    tesk::InstallScene3D();
    return true;
  }();
  (void)ready;
  CheckSplit({data, size});
  const std::string path = tesk::fuzz::Scratch().Write("in.vkp", data, size);

  tesk::fuzz::CFuzzSystem system;
  {
    tesk::CMangaEngine document(nullptr, &system);
    tesk::TDocumentLoadInfo info;
    if (tesk::LoadPackedDocument(document, path, nullptr, info, nullptr) && document.GetLayerCount() < 1) {
      std::abort();  // a document read whole always has a layer
    }
  }
  tesk::CImage32 thumbnail;
  int width = 0;
  int height = 0;
  if (tesk::LoadPackedDocumentThumbnail(thumbnail, path, width, height) &&
      (thumbnail.GetWidth() < 1 || thumbnail.GetWidth() > 256 || thumbnail.GetHeight() > 256)) {
    std::abort();
  }
  tesk::TComicFrameInfo frame;
  tesk::LoadPackedDocumentComicFrame(path, frame);
  return 0;
}
