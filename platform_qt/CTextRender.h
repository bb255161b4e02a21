// CTextRender: one line of engine text (Shift_JIS) measured, and drawn with a
// transparent background into a 32-bit image, character by character in the
// desktop's fonts. A face that is not installed is matched by fontconfig.
// Kept on the stack for one painting; the settings hold between calls.
// User-interface thread only, and only while a QGuiApplication exists:
// without one nothing is drawn and the bounds stay empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QFont;

namespace tesk {

class CImage32;
struct NRECT;

class CTextRender {
public:
  // Face "MS UI Gothic" for character set 128 (Japanese), 10 pixels high,
  // black text on white, not bold, without anti-aliasing.
  CTextRender();
  ~CTextRender();
  CTextRender(const CTextRender&) = delete;
  CTextRender& operator=(const CTextRender&) = delete;

  // The cell height (ascent plus descent) in pixels, as the font height of
  // the program's original platform counts it; below 1 counts as 1.
  void SetHeight(int pixels);
  // Colour words 0xAARRGGBB. Only the glyphs are painted: the background
  // colour is kept for callers that fill behind the text themselves.
  void SetColor(std::uint32_t text, std::uint32_t background);
  void SetBold(bool bold);

  // Measures, and when draw is set paints, the NUL-terminated line with the
  // top-left of its first cell at (x, y). Each character takes a cell of its
  // advance by the cell height, the next starting where it ends; bounds (when
  // not null) receive the union of the cells, or (x, y, 1, cell height) for
  // an empty line. Glyphs are clipped to the image.
  void DrawText(CImage32& target, const char* text, int x, int y, NRECT* bounds, bool draw);

  std::uint32_t GetTextColor() const { return textColor_; }
  std::uint32_t GetBackColor() const { return backColor_; }

private:
  // The font of the current settings, made again after a setter changed them.
  const QFont& Font();

  std::string faceName_ = "MS UI Gothic";
  std::uint32_t charSet_ = 128;
  bool bold_ = false;
  std::uint32_t textColor_ = 0xFF000000u;
  std::uint32_t backColor_ = 0xFFFFFFFFu;
  int height_ = 10;
  std::unique_ptr<QFont> font_;  // null until made, and after a change
};

}  // namespace tesk
