// Conversion between code page 932 and the other charsets, lossy and strict.
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tesk::platform {
namespace {

using namespace std::string_literals;

constexpr auto Cp932 = TCharset::Cp932;
constexpr auto Utf8 = TCharset::Utf8;
constexpr auto Utf16LE = TCharset::Utf16LE;
constexpr auto Utf16BE = TCharset::Utf16BE;
constexpr auto EucJp = TCharset::EucJp;
constexpr auto Jis = TCharset::Iso2022Jp;

// The product name in code page 932.
const std::string kProductSjis = "\x83\x50\x83\x58\x83\x67\x83\x89\x83\x45\x83\x42\x83\x93\x83\x68ZEL";

// One text given to both converters. The strict result is an optional, so a failure differs from a
// converted empty text: the "empty text" row expects "" and not nullopt.
struct TCase {
  const char* fault;  // what a wrong result would mean
  TCharset from;
  TCharset to;
  std::string input;
  std::string lossy;
  std::optional<std::string> strict;  // nullopt: the strict form must fail
};

// Where the strict form fails, the lossy one puts "?" for the bad part and goes on: in C3 28 only
// C3 is replaced and "(" stays, while the surrogate ED A0 80 gives one "?" per byte. In the "JIS
// shifts" row one ESC $ B covers both katakana, and ESC ( B returns to ASCII before the final B.
TEST(TextConvert, TableOfCases) {
  // A hex escape runs on over any hex digits that follow, so a literal such as "\x83\x43" "B" has
  // to stay split. The s suffix keeps embedded NULs, which a plain literal would end at.
  const std::vector<TCase> cases = {
      {"wave dash taken from SHIFT_JIS, not CP932", Cp932, Utf8, "\x81\x60", "\uFF5E", "\uFF5E"},
      {"wave dash back", Utf8, Cp932, "\uFF5E", "\x81\x60", "\x81\x60"},
      {"full-width reverse solidus", Cp932, Utf8, "\x81\x5F", "\uFF3C", "\uFF3C"},
      {"NEC circled digit lost", Cp932, Utf8, "\x87\x40", "\u2460", "\u2460"},
      {"circled digit back", Utf8, Cp932, "\u2460", "\x87\x40", "\x87\x40"},
      {"5C read as yen", Cp932, Utf8, "C:\\a", "C:\\a", "C:\\a"},
      {"5C as the second byte of a kanji", Cp932, Utf8, "\x95\x5C\x83\x5C", "表ソ", "表ソ"},
      {"product name", Cp932, Utf8, kProductSjis, "ケストラウィンドZEL", "ケストラウィンドZEL"},
      {"product name back", Utf8, Cp932, "ケストラウィンドZEL", kProductSjis, kProductSjis},
      {"lone lead byte at the end", Cp932, Utf8, "A\x82", "A?", std::nullopt},
      {"lead byte before a byte that cannot trail", Cp932, Utf8, "\x82 B", "? B", std::nullopt},
      {"character without a CP932 form", Utf8, Cp932, "A한B", "A?B", std::nullopt},
      {"astral character without a CP932 form", Utf8, Cp932, "x😀y", "x?y", std::nullopt},
      {"broken UTF-8", Utf8, Cp932, "\xC3(", "?(", std::nullopt},
      {"UTF-8 surrogate", Utf8, Cp932, "\xED\xA0\x80", "???", std::nullopt},
      {"NUL inside a text", Cp932, Utf8, "\x83\x41\0z"s, "ア\0z"s, "ア\0z"s},
      {"empty text", Cp932, Utf8, "", "", ""},
      {"UTF-16LE", Utf8, Utf16LE, "Aア😀", "A\0\xA2\x30\x3D\xD8\x00\xDE"s, "A\0\xA2\x30\x3D\xD8\x00\xDE"s},
      {"UTF-16BE", Utf8, Utf16BE, "Aア", "\0A\x30\xA2"s, "\0A\x30\xA2"s},
      {"unpaired UTF-16 surrogate", Utf16LE, Utf8, "\x00\xD8" "A\0"s, "?A", std::nullopt},
      {"odd UTF-16 byte", Utf16BE, Utf8, "\0A\0"s, "A?", std::nullopt},
      {"unmappable in UTF-16 output", Utf8, Utf16BE, "\xFF", "\0?"s, std::nullopt},
      {"EUC-JP without the CP932 extensions", Cp932, EucJp, kProductSjis + "\x81\x60\x87\x40",
       "\xA5\xB1\xA5\xB9\xA5\xC8\xA5\xE9\xA5\xA6\xA5\xA3\xA5\xF3\xA5\xC9ZEL\xA1\xC1\xAD\xA1",
       "\xA5\xB1\xA5\xB9\xA5\xC8\xA5\xE9\xA5\xA6\xA5\xA3\xA5\xF3\xA5\xC9ZEL\xA1\xC1\xAD\xA1"},
      {"JIS shifts", Cp932, Jis, "A\x83\x41\x83\x43" "B",
       "A\x1B$B%\"%$\x1B(BB", "A\x1B$B%\"%$\x1B(BB"},
      {"JIS half-width katakana and IBM extension", Cp932, Jis, "\xB1\xFA\x40",
       "\x1B(I1\x1B$(Dss\x1B(B", "\x1B(I1\x1B$(Dss\x1B(B"},
      {"JIS from other writers: ESC ( J, ESC $ @, SO/SI", Jis, Cp932,
       "\x1B$@%\"\x1B(Jx\x0E\x31\x0Fy", "\x83\x41x\xB1y", "\x83\x41x\xB1y"},
      {"JIS unknown escape", Jis, Utf8, "\x1B(Zab", "?(Zab", std::nullopt},
      {"JIS half a character", Jis, Utf8, "\x1B$B%", "?", std::nullopt},
      {"JIS 8-bit byte", Jis, Utf8, "a\xB1", "a?", std::nullopt},
      {"escape in a text written as JIS", Utf8, Jis, "a\x1B" "b", "a?b", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(ConvertText(c.input, c.from, c.to), c.lossy);
    EXPECT_EQ(ConvertTextStrict(c.input, c.from, c.to), c.strict);
  }
}

TEST(TextConvert, PathsConvertStrictly) {
  // U+8868 is 95 5C in code page 932, so its second byte equals a backslash; it must travel as
  // half of a character and not as a separator.
  EXPECT_EQ(PathToSjis("/home/u/\u8868/a.vkp"), "/home/u/\x95\x5C/a.vkp");
  EXPECT_EQ(SjisToPath("/home/u/\x95\x5C/a.vkp"), "/home/u/\u8868/a.vkp");
  // A replaced character would name another file.
  EXPECT_EQ(PathToSjis("/tmp/\uD55C.png"), std::nullopt);
  // 82 opens a two-byte character, but the "." (2E) after it lies below the trail bytes, which
  // start at 40, so the strict form fails.
  EXPECT_EQ(SjisToPath("/tmp/\x82.png"), std::nullopt);
}

// Every character of code page 932 must survive the trip to Unicode and on to
// each other charset and back: a converter that lacks the NEC or IBM rows, or
// a JIS shift that drops a plane, fails here.
TEST(TextConvert, EveryCp932CharacterRoundTrips) {
  std::vector<std::string> characters;
  for (int b = 0xA1; b <= 0xDF; ++b) characters.emplace_back(1, static_cast<char>(b));
  // 60 lead bytes (81 to 9F and E0 to FC) times 188 trail bytes (40 to FC without 7F) make 11,280
  // candidates; with the 63 single bytes above, 11,343.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  int decoded = 0;
  for (const std::string& sjis : characters) {
    const auto unicode = ConvertTextStrict(sjis, Cp932, Utf8);
    // Unassigned pairs are passed over, 1,676 of the 11,343 candidates. The count at the end keeps
    // a converter that rejects too much from passing unnoticed.
    if (!unicode) continue;
    ++decoded;
    for (TCharset other : {Cp932, Utf16LE, Utf16BE, EucJp, Jis}) {
      const auto there = ConvertTextStrict(*unicode, Utf8, other);
      ASSERT_TRUE(there) << "U+" << *unicode << " has no form in charset " << int(other);
      // The Unicode texts are compared and not the code page 932 bytes, because some characters
      // have two codes there (the NEC-selected and IBM rows overlap) and only one can come back.
      ASSERT_EQ(ConvertTextStrict(*there, other, Utf8), unicode) << "charset " << int(other);
    }
  }
  // 63 half-width katakana, 7,724 double-byte characters (JIS X 0208, NEC
  // row 13, NEC-selected and IBM extensions) and 1,880 user-defined ones.
  EXPECT_EQ(decoded, 9667);
}

// Outside bytes made into engine text: whatever comes in, the result is
// whole code page 932 characters, each of which converts to UTF-8 strictly.
TEST(TextConvert, RepairedTextHoldsWholeCharactersOnly) {
  struct TRepair {
    const char* fault;
    std::string input;
    std::string repaired;
  };
  // A lone lead byte at the end or before the first NUL is dropped, where ConvertText would turn
  // it into "?". Elsewhere a bad part becomes "?": the pair 85 40 gives a single one, but in 82 20
  // only the lead byte is replaced and the space stays. 81 81 81 reads as one pair and a lone lead
  // byte, so two bytes remain.
  const TRepair cases[] = {
      {"valid text changed", "ab\x82\xa0\xb1" + kProductSjis, "ab\x82\xa0\xb1" + kProductSjis},
      {"read past the first NUL", "ab\0cd"s, "ab"},
      {"a lone lead byte kept at the end", "ab\x82", "ab"},
      {"a lead byte kept before the NUL", "ab\x82\0\xa0"s, "ab"},
      {"a lead byte with no possible trail byte kept", "\x82\x20z", "? z"},
      {"a pair that is no character kept", "\x85\x40z", "?z"},
      {"a byte that is no character kept", "a\x80\xa0\xfd\xff", "a????"},
      {"a trail byte taken as a lead byte", "\x81\x81\x81", "\x81\x81"},
      {"the empty text", "", ""},
  };
  for (const TRepair& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string repaired = RepairCp932Text(c.input);
    EXPECT_EQ(repaired, c.repaired);
    // Checked apart from the table, so a row whose expected text is itself broken cannot pass.
    EXPECT_TRUE(ConvertTextStrict(repaired, Cp932, Utf8).has_value());
  }
}

}  // namespace
}  // namespace tesk::platform
