// Any bytes as a ".kwx" document, read whole into a document. The reader
// must never read outside the bytes, throw, leak, or make a document
// without a layer. The seeds are files of the test writer (legacy_samples).
#include "docfile/CKestrawindDecoder.h"
#include "engine/CMangaEngine.h"
#include "fuzz/docfile/LegacyFuzz.h"
#include "fuzz/support/FuzzSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tesk::fuzz::LegacyInput("in.kwx", data, size);
  tesk::fuzz::CFuzzSystem system;
  tesk::CMangaEngine document(nullptr, &system);
  if (tesk::DecodeKwxFile(document, path, nullptr, nullptr) && document.GetLayerCount() < 1) std::abort();
  return 0;
}
