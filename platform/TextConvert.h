// Character-set conversion between the engine's Shift_JIS (code page 932) and
// the encodings of files and of the desktop.
//
// Two forms: the lossy one, for text that is shown or stored, never loses the
// whole text and writes "?" for each character that does not convert; the
// strict one, for paths, fails on the first such character instead.
// Any thread may call these; each thread keeps its own converters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk::platform {

enum class TCharset : std::uint8_t {
  Cp932,      // Shift_JIS as Windows defines it: 81 60 is U+FF5E, 5C is U+005C
  Utf8,
  Utf16LE,
  Utf16BE,
  EucJp,      // the code page 932 compatible form (NEC and IBM extensions kept)
  Iso2022Jp,  // JIS: escape sequences over the same character set as EucJp
};

// Converts the whole text; characters that do not convert become "?".
std::string ConvertText(std::string_view text, TCharset from, TCharset to);

// Converts the whole text, or gives nothing when any character does not convert.
std::optional<std::string> ConvertTextStrict(std::string_view text, TCharset from, TCharset to);

inline std::string SjisToUtf8(std::string_view sjis) {
  return ConvertText(sjis, TCharset::Cp932, TCharset::Utf8);
}
inline std::string Utf8ToSjis(std::string_view utf8) {
  return ConvertText(utf8, TCharset::Utf8, TCharset::Cp932);
}

// A code page 932 lead byte (0x81 to 0x9F, 0xE0 to 0xFC): it and the byte
// after it form one character. Fixed, whatever the process locale.
constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The Unicode character of one code page 932 character: a byte (code below
// 0x100) or a lead and a trail byte (lead x 256 + trail). 0 for a code that
// is no character.
char32_t Cp932CodeToUnicode(std::uint16_t code);

// Engine text made of outside bytes (a name field of a file): it ends at
// the first NUL, a lead byte left without its trail byte at the end is
// dropped, and a byte or pair that is no code page 932 character becomes
// one "?" (a lead byte followed by no possible trail byte becomes "?" alone,
// the byte after it read anew). So walks by character and the conversions
// for XML meet whole characters only.
std::string RepairCp932Text(std::string_view text);

// A path is UTF-8 on this system; it becomes engine text only to be shown or
// stored, and a path that does not convert must never turn into another path.
inline std::optional<std::string> PathToSjis(std::string_view path) {
  return ConvertTextStrict(path, TCharset::Utf8, TCharset::Cp932);
}
inline std::optional<std::string> SjisToPath(std::string_view sjis) {
  return ConvertTextStrict(sjis, TCharset::Cp932, TCharset::Utf8);
}

}  // namespace tesk::platform
