// The settings record of a text.
#include "vector/CTextBalloon.h"

#include "core/MathUtil.h"

namespace tesk {

void CTextBalloon::SetFont(const char* face, std::uint32_t characterSet) {
  // assign() copes with a face that points into faceName itself.
  faceName.assign(face != nullptr ? face : "");
  charSet = characterSet;
}

std::string CTextBalloon::GetLine(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return std::string();
  return lines[static_cast<std::size_t>(i)];
}

void CTextBalloon::Assign(const CTextBalloon& other) {
  if (&other == this) return;
  SetFont(other.faceName.c_str(), other.charSet);
  bold = other.bold;
  italic = other.italic;
  strike = other.strike;
  under = other.under;
  column = other.column;
  unit = other.unit;
  charSize = other.charSize;
  charMargin = other.charMargin;
  lineMargin = other.lineMargin;
  textColor = other.textColor;
  backColor = other.backColor;
  edgeColor = other.edgeColor;
  edgePixel = other.edgePixel;
  rotRad = other.rotRad;
  align = other.align;
  lines = other.lines;
}

double CTextBalloon::SizeToPixels(double value, std::int32_t dpi) const {
  if (unit != kTextUnitPoint) return value;
  // The factor 1/72 is taken first, as the stored documents were measured.
  const double pixels = InchToPixel(value * (1.0 / 72.0), dpi);
  return pixels > kMaxTextPixels ? kMaxTextPixels : pixels;
}

}  // namespace tesk
