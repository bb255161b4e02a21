// The installed font families as fontconfig knows them, one record per family,
// with the character set (Japanese or Latin) under which it was asked for.
// Call from the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::platform {

// Character sets of a font request, numbered as the font records store them.
inline constexpr std::uint8_t kCharsetAnsi = 0;
inline constexpr std::uint8_t kCharsetShiftJis = 128;

// Pitch of a family, numbered as the font records store them.
inline constexpr std::uint8_t kPitchVariable = 2;
inline constexpr std::uint8_t kPitchFixed = 1;

struct TFontFamily {
  std::string family;  // the family name fontconfig and Qt use (UTF-8)
  std::uint8_t charSet = kCharsetAnsi;  // the set the family was listed for
  std::uint8_t pitch = kPitchVariable;  // fixed also for half/full-width CJK fonts
  std::int32_t weight = 400;  // 1..1000, of the family's regular face (400 normal, 700 bold)
  bool italic = false;        // the family has no upright face
};

// Fills families with every family of scalable (outline) fonts that covers the
// character set: kCharsetShiftJis asks for Japanese, any other value for Latin
// text. Families come sorted by name, each once, with charSet as asked.
// False, with families empty, when fontconfig cannot be asked.
bool EnumerateFontFamilies(std::uint8_t charSet, std::vector<TFontFamily>& families);

}  // namespace tesk::platform
