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
  bool standIn = false;       // listed under a face this system lacks; family draws it
};

// Fills families with every family of scalable (outline) fonts that covers the
// character set: kCharsetShiftJis asks for Japanese, any other value for Latin
// text. Families come sorted by name, each once, with charSet as asked.
// False, with families empty, when fontconfig cannot be asked.
bool EnumerateFontFamilies(std::uint8_t charSet, std::vector<TFontFamily>& families);

// The installed font file that draws a face, and how it was found.
struct TFontMatch {
  std::string file;            // path of the font file
  int index = 0;               // face index inside the file
  std::string family;          // the installed family (UTF-8)
  bool substituted = false;    // the face asked for is not installed: family stands in for it
  bool syntheticBold = false;  // bold was asked and the face is not: embolden the outlines
  bool syntheticItalic = false;  // italic was asked and the face is upright: slant it
};

// The installed family that stands in for a face documents name and this
// system lacks ("ＭＳ ゴシック", "MS UI Gothic", ...), or "" when the face has
// no stand-in or none of its stand-ins is installed. UTF-8.
std::string SubstituteFamily(const std::string& face);
// The faces SubstituteFamily knows, UTF-8.
extern const std::vector<const char*> kStandInFaces;

// Makes a font file known to this program's face lookups, as if it were
// installed (a font that comes with a test, say). False when fontconfig
// cannot read it.
bool AddFontFile(const std::string& path);

// The font file for a face (UTF-8) in a style: the face itself when it is
// installed, else its stand-in, else fontconfig's choice for the character
// set's language (Japanese for kCharsetShiftJis). False when no scalable
// font can be found at all.
bool MatchFontFace(const std::string& face, std::uint8_t charSet, bool bold, bool italic, TFontMatch& match);

}  // namespace tesk::platform
