// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks): binary
// data inside XML attributes, such as the PNG bytes of an image object in an
// object exchange file. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// 4 characters per 3 bytes, the last group padded; "" for no bytes (and for
// data whose text would pass the byte buffer's 2 GiB limit).
std::string Base64Encode(std::span<const std::uint8_t> data);

// Output length (size / 4) x 3, less one for each "=" among the last three
// characters; each character adds its 6 bits at bit 6 x index, "=" adds none,
// bits past the end are dropped. False, out untouched, for fewer than 4
// characters or a character outside the alphabet and "=".
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace tesk
