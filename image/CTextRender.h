// CTextRender: one line of engine text (Shift_JIS) measured, and drawn with a
// transparent background, character by character, into a 32-bit image, a
// 1-bit image or an 8-bit coverage, upright or turned for vertical text, in
// the installed fonts over fontconfig and FreeType. A face that is not
// installed is drawn by its stand-in (SubstituteFamily) or by fontconfig's
// choice. Kept on the stack for one painting; the settings hold between
// calls. User-interface thread only.
#pragma once

#include "platform/CGlyphFont.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tesk {

class CImage1;
class CImage32;
class CImage8;
struct NRECT;

// The columns of a row of an 8-bit target that glyphs may have inked since
// the target was cleared, [first, last]; empty when first > last.
struct TInkedSpan {
  int first = 0;
  int last = -1;
};

// Font kinds: the two stock fonts, or the font of the settings.
inline constexpr std::int8_t kTextFontGui = 0;
inline constexpr std::int8_t kTextFontSystem = 1;
inline constexpr std::int8_t kTextFontCustom = 2;

class CTextRender {
public:
  CTextRender();  // the settings of Reset
  ~CTextRender();
  CTextRender(const CTextRender&) = delete;
  CTextRender& operator=(const CTextRender&) = delete;

  // No clip, a font of the settings with face "MS UI Gothic" for character
  // set 128 (Japanese), 10 pixels high, no spacing, black text on white, no
  // bold, italic, underline or strike-out, without anti-aliasing, not turned.
  void Reset();
  void SetFontKind(std::int8_t kind);
  // The face as engine text; "" draws in the system font.
  void SetFont(const std::string& face, std::uint32_t charSet);
  // The cell height (ascent plus descent) in pixels, as the font height of
  // the program's original platform counts it; below 1 counts as 1.
  void SetHeight(int pixels);
  // Extra advance after every character, may be negative.
  void SetSpacing(int pixels) { spacing_ = pixels; }
  // Colour words 0xAARRGGBB. Only the glyphs are painted: the background
  // colour is kept for callers that fill behind the text themselves.
  void SetColor(std::uint32_t text, std::uint32_t background);
  void SetBold(bool bold);
  void SetItalic(bool italic);
  void SetUnderline(bool underline) { underline_ = underline; }
  void SetStrikeOut(bool strikeOut) { strikeOut_ = strikeOut; }
  void SetAntialias(bool antialias);
  // A character is drawn only when its whole cell lies inside clip (not
  // owned; null for none). It still advances the pen.
  void SetClipRect(const NRECT* clip) { clip_ = clip; }
  // Lines drawn turned clockwise, as vertical text stands: the pixel (x, y)
  // of a line lands on (target width - 1 - y, x), so each glyph goes straight
  // to its place in the column and the block is never turned afterwards.
  void SetTurned(bool turned) { turned_ = turned; }

  // Measures, and when draw is set paints, the NUL-terminated line with the
  // top-left of its first cell at (x, y). Each character's cell is its
  // advance by the cell height; the next starts after it and the spacing.
  // bounds (when not null) receive the union of the cells, a positive
  // spacing widening each, or (x, y, 1, cell height) for an empty line.
  // Glyphs are clipped to the image. Into a 32-bit image the glyphs are
  // painted in the text colour (anti-aliased ones blend it by coverage);
  // into a 1-bit one they set bits (anti-aliased ones from half coverage).
  void DrawText(CImage32& target, const char* text, int x, int y, NRECT* bounds, bool draw);
  void DrawText(CImage1& target, const char* text, int x, int y, NRECT* bounds, bool draw);
  // Into an 8-bit image the coverage builds up as black ink darkens white
  // paper: a glyph pixel of coverage c makes k into
  // 255 - ((255 - k)(255 - c) + 127) / 255, and 255 where c is 255.
  void DrawText(CImage8& target, const char* text, int x, int y, NRECT* bounds, bool draw);
  // Clears an 8-bit target for DrawText, which from then on keeps which
  // columns of each row it inked: beyond them the target is still 0 and a
  // glyph is stored there unread (the target of a page of text is too large
  // to stay cached). Until the next StartCoverage only DrawText may change
  // the target; another target is read wherever it is drawn. False when
  // the target has no pixels.
  bool StartCoverage(CImage8& target);
  // DrawText without painting, as every caller measures.
  void MeasureText(const char* text, int x, int y, NRECT* bounds);

  // The character that starts at p (not past a terminating NUL: a lead byte
  // before it is one byte): its cell at (x, y) into cell, drawn when draw is
  // set and the clip allows; returns its byte count, 1 or 2, or 0 at the end.
  int DrawChar(CImage32* target32, CImage1* target1, const char* p, int x, int y, NRECT* cell, bool draw);

  // The cell height of the current font.
  int GetCellHeight();
  // The installed family that draws the current font (UTF-8), "" when none.
  std::string GetDrawingFamily();

  std::uint32_t GetTextColor() const { return textColor_; }
  std::uint32_t GetBackColor() const { return backColor_; }

private:
  struct TTarget {
    CImage32* image32 = nullptr;
    CImage1* image1 = nullptr;
    CImage8* image8 = nullptr;
  };
  // The font of the current settings, opened again after a setter changed
  // them; null when no font can be found.
  platform::CGlyphFont* Face();
  // The advance of c in the current font, loaded once per font and
  // character: lines are measured before they are drawn.
  int Advance(platform::CGlyphFont& font, char32_t c);
  // The inked spans of target's rows: every column of each row unless target
  // is the one StartCoverage cleared.
  std::span<TInkedSpan> InkedSpans(const CImage8& target);
  int DrawCharTo(const TTarget& target, const char* p, int x, int y, NRECT* cell, bool draw);
  void DrawLine(const TTarget& target, const char* text, int x, int y, NRECT* bounds, bool draw);

  const NRECT* clip_ = nullptr;
  std::int8_t fontKind_ = kTextFontCustom;
  std::string faceName_;
  std::uint32_t charSet_ = 128;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikeOut_ = false;
  bool antialias_ = false;
  bool turned_ = false;
  std::uint32_t textColor_ = 0xFF000000u;
  std::uint32_t backColor_ = 0xFFFFFFFFu;
  int height_ = 10;
  int spacing_ = 0;
  std::unique_ptr<platform::CGlyphFont> face_;  // null until opened, and after a change
  std::unordered_map<char32_t, int> advances_;   // of face_
  platform::TGlyphBitmap glyph_;                 // the latest drawn, its storage kept for the next
  const CImage8* coverage_ = nullptr;            // the target of StartCoverage, not owned
  std::vector<TInkedSpan> inked_;                // per row of coverage_
};

}  // namespace tesk
