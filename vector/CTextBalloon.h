// CTextBalloon: everything needed to rasterise one piece of text: font face
// and character set, style flags, sizes with their unit, spacing, alignment,
// the vertical setting, colours, the edge, the rotation and the lines. A text
// object embeds one; the page-number printer and the importers build their
// own. Plain value; window-message thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

inline constexpr std::uint8_t kTextUnitPoint = 0;
inline constexpr std::uint8_t kTextUnitPixel = 1;
// The largest character, in pixels, that a text is drawn with.
inline constexpr double kMaxTextPixels = 512.0;

class CTextBalloon {
public:
  CTextBalloon() = default;

  // Copies the face (also when it is this balloon's own face text) and sets
  // the character set with it.
  void SetFont(const char* face, std::uint32_t characterSet);
  void AddLine(std::string line) { lines.push_back(std::move(line)); }
  // A copy of line i; the empty text for an index outside the lines.
  std::string GetLine(int i) const;
  // Every setting and line of other; this balloon's lines are replaced.
  void Assign(const CTextBalloon& other);
  // One of the three sizes in pixels at dpi: points are value / 72 x dpi,
  // capped at kMaxTextPixels (no lower bound: negative margins stay);
  // pixels stay as they are.
  double SizeToPixels(double value, std::int32_t dpi) const;

  std::string faceName;            // Shift_JIS; empty keeps the surface's own font
  std::uint32_t charSet = 0;       // character set of the face, set with it
  std::uint8_t bold = 0;
  std::uint8_t italic = 0;         // also widens the laid-out block
  std::uint8_t strike = 0;
  std::uint8_t under = 0;
  std::uint8_t column = 0;         // vertical: lines become columns read right to left
  std::uint8_t unit = kTextUnitPoint;  // of the three sizes below
  double charSize = 10.0;
  double charMargin = 0.0;         // added after every character; may be negative
  double lineMargin = 0.0;         // added after every line; may be negative
  std::uint8_t align = 0;          // 0 start, 1 centre, 2 end of each line
  std::uint32_t textColor = 0xFF000000;  // ARGB; a text object draws in its own colour
  std::uint32_t backColor = 0xFFFFFFFF;  // kept, never drawn
  std::uint32_t edgeColor = 0xFFFFFFFF;
  std::int32_t edgePixel = 0;      // edge width in pixels whatever the unit; 0 no edge
  double rotRad = 0.0;             // clockwise on screen
  std::vector<std::string> lines;  // each drawn as one line, breaks inside not interpreted
};

// The face of the balloon.
inline std::string GetTextFontName(const CTextBalloon& balloon) { return balloon.faceName; }

}  // namespace tesk
