// Any bytes as a named block file: finding and unpacking blocks must never
// crash, read outside the file or allocate past what the caller expects.
#include "core/CPackerDecode.h"

#include "fuzz/support/ScratchFolder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kExpected = 1u << 20;
  tesk::CPackerDecode decoder;
  if (!decoder.Open(tesk::fuzz::Scratch().Write("blocks.vklbin", data, size))) return 0;
  for (const char* name : {"thumb", "layer0img", "layer1img", ""}) {
    tesk::TPackerHeader header;
    tesk::TByteBlock payload;
    if (!decoder.ReadBlock(name, header, payload, kExpected)) continue;
    if (header.unpacked > kExpected) std::abort();
    if (header.unpacked > 0 && !payload) std::abort();
  }
  return 0;
}
