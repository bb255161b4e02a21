// CGlyphFont: one installed font at one cell height and style over FreeType:
// the metrics the text renderer lays lines out with and the coverage of each
// glyph. Faces are found by MatchFontFace. The fonts opened are kept by their
// request (face, character set, height, weight, slant, anti-aliasing), so
// opening one again is a lookup: every CGlyphFont of one request shares its
// size and fallback. User-interface thread only.
#pragma once

#include "platform/FontEnumerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk::platform {

struct TGlyphFontRequest {
  std::string face;  // UTF-8; "" for fontconfig's choice of the character set
  std::uint8_t charSet = kCharsetShiftJis;
  int cellHeight = 10;  // ascent plus descent in pixels, at least 1
  bool bold = false;
  bool italic = false;
  bool antialias = false;  // grey coverage; otherwise every pixel is 0 or 255
};

// The coverage of one glyph: width x height bytes, top row first; its
// top-left lies left pixels right of the pen and top pixels above the baseline.
struct TGlyphBitmap {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

class CGlyphFont {
public:
  // Null when no scalable font can be found or opened.
  static std::unique_ptr<CGlyphFont> Open(const TGlyphFontRequest& request);
  ~CGlyphFont();
  CGlyphFont(const CGlyphFont&) = delete;
  CGlyphFont& operator=(const CGlyphFont&) = delete;

  int CellHeight() const { return cellHeight_; }
  int Ascent() const { return ascent_; }
  // The advance of a character in whole pixels; 0 when neither this font
  // nor its fallback has a glyph for it. A character this font lacks is
  // drawn by the installed Japanese family (fontconfig's choice for
  // Japanese) at the same cell height and style, on the same baseline.
  int Advance(char32_t c);
  // False (bitmap empty) when neither font has a glyph for it.
  bool Render(char32_t c, TGlyphBitmap& bitmap);
  // Lines drawn under and through the text: the top row below the baseline
  // (positive downward) and the thickness, at least 1.
  int UnderlineTop() const { return underlineTop_; }
  int UnderlineThickness() const { return underlineThickness_; }
  int StrikeTop() const { return strikeTop_; }
  int StrikeThickness() const { return strikeThickness_; }
  const TFontMatch& Match() const { return match_; }

private:
  struct TState;
  CGlyphFont();
  CGlyphFont(const CGlyphFont& shared, int);  // another handle on shared's font
  // The font of the request made anew, not kept.
  static std::unique_ptr<CGlyphFont> Make(const TGlyphFontRequest& request);
  // Loads the glyph of c into the face's slot at this font's size and style.
  bool Load(char32_t c);
  int OwnAdvance(char32_t c);
  bool OwnRender(char32_t c, TGlyphBitmap& bitmap);
  // The font for glyphs this one lacks, opened on first need; null when
  // there is none or it is this font's own file.
  CGlyphFont* Fallback();

  std::shared_ptr<TState> state_;
  TGlyphFontRequest request_;
  TFontMatch match_;
  bool antialias_ = false;
  int cellHeight_ = 1;
  int ascent_ = 1;
  int underlineTop_ = 1;
  int underlineThickness_ = 1;
  int strikeTop_ = -1;
  int strikeThickness_ = 1;
};

// How many fonts Open keeps (64 at start; 0 keeps none, so each Open makes
// its font anew). Fonts beyond it are let go, the oldest first; handles that
// are open keep theirs.
void SetGlyphFontCacheLimit(int fonts);

}  // namespace tesk::platform
