// Any bytes in any charset: no conversion may crash, and what the lossy form
// writes as UTF-8 must itself be valid UTF-8 that the strict form agrees with.
#include "platform/TextConvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using tesk::platform::ConvertText;
using tesk::platform::ConvertTextStrict;
using tesk::platform::TCharset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr int kCharsets = 6;
  const auto from = static_cast<TCharset>(data[0] % kCharsets);
  const auto to = static_cast<TCharset>((data[0] / kCharsets) % kCharsets);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string lossy = ConvertText(text, from, to);
  const auto strict = ConvertTextStrict(text, from, to);
  if (strict && *strict != lossy) std::abort();

  const std::string utf8 = ConvertText(text, from, TCharset::Utf8);
  if (!ConvertTextStrict(utf8, TCharset::Utf8, TCharset::Utf8)) std::abort();
  return 0;
}
