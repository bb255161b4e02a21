// Any bytes as config.xml: loading must never crash, and whatever the store
// then saves must load again cleanly and save to the same bytes.
#include "core/CConfigFile.h"

#include "fuzz/support/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& scratch = tesk::fuzz::Scratch();
  tesk::CConfigFile store;
  store.Load(scratch.Write("config.xml", data, size));
  const std::string saved = scratch.File("saved.xml");
  if (!store.Save(saved)) return 0;

  tesk::CConfigFile again;
  if (!again.Load(saved)) std::abort();  // what we write, we read back whole
  const std::string resaved = scratch.File("resaved.xml");
  if (!again.Save(resaved)) std::abort();
  if (ReadAll(saved) != ReadAll(resaved)) std::abort();
  return 0;
}
