// Any text through the Base64 decoder, and any bytes through a round trip.
#include "core/Base64.h"

#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> decoded;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (tesk::Base64Decode(text, decoded) && decoded.size() > size / 4 * 3) std::abort();

  // No bytes encode to the empty text, which is too short to decode.
  if (size == 0) return 0;
  std::vector<std::uint8_t> back;
  const std::span<const std::uint8_t> bytes(data, size);
  if (!tesk::Base64Decode(tesk::Base64Encode(bytes), back)) std::abort();
  if (back != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) std::abort();
  return 0;
}
