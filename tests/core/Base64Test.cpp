// Base64 against RFC 4648's vectors and the decoder's output-length rule.
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Encodes and decodes fixed text pairs, then a buffer with each byte value, then texts of odd
// length or with foreign characters. Each decode into a prefilled vector also checks the output
// contract: success replaces what the vector held, and a refusal leaves it as it was. Plain text
// goes through this helper because the encoder takes bytes.
std::vector<std::uint8_t> Bytes(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

TEST(Base64, Rfc4648Vectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } rows[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.plain);
    EXPECT_EQ(Base64Encode(Bytes(row.plain)), row.encoded);
    // No row decodes to a single 9, so an untouched vector can be told from a cleared or a filled
    // one.
    std::vector<std::uint8_t> out{9};
    if (std::string(row.encoded).empty()) {
      EXPECT_FALSE(Base64Decode(row.encoded, out)) << "fewer than 4 characters";
      EXPECT_EQ(out, std::vector<std::uint8_t>{9}) << "out touched";
      continue;
    }
    ASSERT_TRUE(Base64Decode(row.encoded, out));
    EXPECT_EQ(out, Bytes(row.plain));
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  const std::string text = Base64Encode(all);
  // 256 bytes make 86 groups of three, the last one padded, and 86 x 4 is 344.
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  // The values run down from 255, so the text starts with FF FE FD. Cut into six-bit groups these
  // are 63, 63, 59 and 61, which the alphabet maps to /, /, 7 and 9.
  EXPECT_EQ(text.substr(0, 4), "//79") << "the standard alphabet's + and /";
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(Base64Decode(text, back));
  EXPECT_EQ(back, all);
}

TEST(Base64, DecoderLengthRuleAndRefusals) {
  const struct {
    const char* text;
    bool ok;
    std::vector<std::uint8_t> bytes;
    const char* fault;
  } rows[] = {
      {"QQ==", true, {0x41}, "two pads: 3 - 2 bytes"},
      {"QUI=", true, {0x41, 0x42}, "one pad"},
      {"QUJD", true, {0x41, 0x42, 0x43}, "no pad"},
      {"QUJDQQ", true, {0x41, 0x42, 0x43}, "(6 / 4) x 3: the last bits fall past the end"},
      {"QUI", false, {}, "three characters"},
      {"QU!D", false, {}, "a character outside the alphabet"},
      {"QU D", false, {}, "white space"},
      {"QU\nJD", false, {}, "a line break"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    std::vector<std::uint8_t> out{7, 7};
    EXPECT_EQ(Base64Decode(row.text, out), row.ok);
    const std::vector<std::uint8_t> untouched{7, 7};
    EXPECT_EQ(out, row.ok ? row.bytes : untouched);
  }
}

}  // namespace
}  // namespace tesk
