// Base64 by 6-bit groups, most significant bit first, over a CStringMerge.
#include "core/Base64.h"

#include "core/CStringMerge.h"

#include <array>

namespace tesk {
namespace {

// Converts bytes to Base64 text and back by counting bit positions instead of handling groups of
// three bytes. The encoder looks up each 6-bit group in the alphabet; the decoder uses a reverse
// table built from that alphabet at compile time and sets output bits one by one. Neither hands
// out a partial result.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// One past the largest 6-bit value, so padding cannot be mistaken for a digit.
constexpr int kPad = 64;
constexpr int kInvalid = -1;

constexpr std::array<int, 256> MakeValues() {
  std::array<int, 256> values{};
  values.fill(kInvalid);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  values['='] = kPad;
  return values;
}
constexpr std::array<int, 256> kValues = MakeValues();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> data) {
  CStringMerge text;
  // Rounded up to whole 24-bit groups: 1 byte gives 24 bits, so four characters, the last two of
  // them "=".
  const std::size_t bits = (data.size() * 8 + 23) / 24 * 24;
  for (std::size_t p = 0; p < bits; p += 6) {
    const std::size_t byte = p / 8;
    if (byte >= data.size()) {
      text.AppendString("=");
      continue;
    }
    // The two bytes that the group may cover, the missing second one as 0.
    const unsigned pair = static_cast<unsigned>(data[byte]) << 8 |
                          (byte + 1 < data.size() ? data[byte + 1] : 0u);
    // At p = 6 the shift is 4, which takes the low 2 bits of the first byte and the high 4 of the
    // second.
    const unsigned group = (pair >> (10 - p % 8)) & 63u;
    text.AppendString(std::string_view(&kAlphabet[group], 1));
  }
  // A buffer that could not grow to the whole text gives none of it.
  if (text.GetSize() != bits / 6) return {};
  return std::string(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
}

bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out) {
  const std::size_t len = text.size();
  if (len < 4) return false;
  for (const char ch : text) {
    if (kValues[static_cast<unsigned char>(ch)] == kInvalid) return false;
  }
  std::size_t size = len / 4 * 3;
  // Cannot drop below zero, as the shortest text starts at 3. Eight characters ending in "==" give
  // 6 - 2 = 4 bytes.
  for (std::size_t i = len - 3; i < len; ++i) size -= text[i] == '=' ? 1 : 0;
  std::vector<std::uint8_t> bytes(size, 0);
  for (std::size_t i = 0; i < len; ++i) {
    const int value = kValues[static_cast<unsigned char>(text[i])];
    if (value == kPad) continue;
    for (int k = 0; k < 6; ++k) {
      const std::size_t bit = 6 * i + static_cast<std::size_t>(k);
      if (bit / 8 >= size) break;
      if ((value >> (5 - k)) & 1) bytes[bit / 8] |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    }
  }
  out = std::move(bytes);
  return true;
}

}  // namespace tesk
