// Glyphs over FreeType. Each font file is opened once and kept until exit;
// each font kept has its own size object on it, made current before use.
#include "platform/CGlyphFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace tesk::platform {
namespace {

using TFontKey = std::tuple<std::string, std::uint8_t, int, bool, bool, bool>;

// The height is clamped just as Make clamps it, so requests for 0, -5 and 1 share one kept font.
TFontKey KeyOf(const TGlyphFontRequest& r) {
  return {r.face, r.charSet, std::max(r.cellHeight, 1), r.bold, r.italic, r.antialias};
}

// A kept font and when it was last asked for.
struct TKeptFont {
  std::unique_ptr<CGlyphFont> font;
  std::uint64_t used = 0;
};

// The library, the open font files and the face matches, for the whole run.
class CFaceCache {
public:
  CFaceCache() {
    // Without a library Face gives null for any file, and opening a font then fails in the
    // ordinary way.
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  // Sizes go before their faces and faces before the library. FT_Done_Face also frees the sizes
  // still on a face, so a font handle must not outlive this cache.
  ~CFaceCache() {
    fonts_.clear();  // their sizes live on the faces
    for (auto& [key, face] : faces_)
      if (face) FT_Done_Face(face);
    if (library_) FT_Done_FreeType(library_);
  }
  CFaceCache(const CFaceCache&) = delete;
  CFaceCache& operator=(const CFaceCache&) = delete;

  FT_Face Face(const std::string& file, int index) {
    if (!library_) return nullptr;
    const auto key = std::make_pair(file, index);
    if (const auto it = faces_.find(key); it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    // Bitmap-only faces are turned away because the glyph code works on outlines scaled to the
    // requested cell.
    if (FT_New_Face(library_, file.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
      if (face) FT_Done_Face(face);
      face = nullptr;
    }
    // Failures are stored as null as well, so a file that cannot be opened is tried once per
    // index.
    faces_.emplace(key, face);
    return face;
  }

  bool Match(const TGlyphFontRequest& request, TFontMatch& match) {
    // Height and antialiasing are left out of the key: the match does not depend on them, so one
    // entry serves a face at many sizes.
    const auto key = std::make_tuple(request.face, request.charSet, request.bold, request.italic);
    if (const auto it = matches_.find(key); it != matches_.end()) {
      match = it->second;
      return !match.file.empty();
    }
    // A failed match is remembered as a default record, whose empty file name is what marks the
    // failure on later calls.
    if (!MatchFontFace(request.face, request.charSet, request.bold, request.italic, match)) match = TFontMatch();
    matches_.emplace(key, match);
    return !match.file.empty();
  }

  // The kept font of the request, or null.
  const CGlyphFont* Kept(const TFontKey& key) {
    const auto it = fonts_.find(key);
    if (it == fonts_.end()) return nullptr;
    it->second.used = ++clock_;
    return it->second.font.get();
  }
  void Keep(const TFontKey& key, std::unique_ptr<CGlyphFont> font) {
    // A limit of zero or less keeps nothing, and Open then makes the font anew on each call.
    if (limit_ <= 0) return;
    while (static_cast<int>(fonts_.size()) >= limit_) {
      const auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
        return a.second.used < b.second.used;
      });
      // Erasing drops the cache's handle alone. Handles given out earlier share the same state and
      // keep its size object alive.
      fonts_.erase(oldest);
    }
    fonts_[key] = TKeptFont{std::move(font), ++clock_};
  }
  void SetLimit(int fonts) {
    limit_ = fonts;
    // The max turns a negative limit into zero, which empties the cache.
    while (!fonts_.empty() && static_cast<int>(fonts_.size()) > std::max(limit_, 0)) {
      fonts_.erase(std::min_element(fonts_.begin(), fonts_.end(),
                                    [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
    }
  }

private:
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  std::map<TFontKey, TKeptFont> fonts_;
  std::uint64_t clock_ = 0;
  int limit_ = 64;
  std::map<std::tuple<std::string, std::uint8_t, bool, bool>, TFontMatch> matches_;
};

CFaceCache& Cache() {
  static CFaceCache cache;
  return cache;
}

// FreeType positions are in 64ths of a pixel, and adding 32 rounds to the nearest: 95 gives 1, 96
// (one and a half pixels) gives 2.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

// Shared by every handle on one font.
struct CGlyphFont::TState {
  FT_Face face = nullptr;  // owned by the cache
  FT_Size size = nullptr;  // owned
  std::unique_ptr<CGlyphFont> fallback;
  bool fallbackTried = false;  // also set on a fallback, which has none of its own

  TState() = default;
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  // Runs when the last handle sharing this state goes. The face stays open for other fonts on the
  // same file.
  ~TState() {
    if (size) FT_Done_Size(size);
  }
};

CGlyphFont::CGlyphFont() : state_(std::make_shared<TState>()) {}

// The unused int sets this apart from a copy constructor. The metrics are copied, while the
// FreeType size and the fallback stay shared through state_.
CGlyphFont::CGlyphFont(const CGlyphFont& shared, int)
    : state_(shared.state_),
      request_(shared.request_),
      match_(shared.match_),
      antialias_(shared.antialias_),
      cellHeight_(shared.cellHeight_),
      ascent_(shared.ascent_),
      underlineTop_(shared.underlineTop_),
      underlineThickness_(shared.underlineThickness_),
      strikeTop_(shared.strikeTop_),
      strikeThickness_(shared.strikeThickness_) {}

CGlyphFont::~CGlyphFont() = default;

void SetGlyphFontCacheLimit(int fonts) { Cache().SetLimit(fonts); }

std::unique_ptr<CGlyphFont> CGlyphFont::Open(const TGlyphFontRequest& request) {
  CFaceCache& cache = Cache();
  const TFontKey key = KeyOf(request);
  // The caller gets a handle of its own, so destroying it does not disturb the kept one, nor does
  // eviction disturb the caller's.
  if (const CGlyphFont* kept = cache.Kept(key)) return std::unique_ptr<CGlyphFont>(new CGlyphFont(*kept, 0));
  std::unique_ptr<CGlyphFont> font = Make(request);
  // A font that could not be made is not kept here, but Match and Face remember their own
  // failures, so asking again is cheap where one of those failed.
  if (font) cache.Keep(key, std::unique_ptr<CGlyphFont>(new CGlyphFont(*font, 0)));
  return font;
}

std::unique_ptr<CGlyphFont> CGlyphFont::Make(const TGlyphFontRequest& request) {
  CFaceCache& cache = Cache();
  std::unique_ptr<CGlyphFont> font(new CGlyphFont());
  if (!cache.Match(request, font->match_)) return nullptr;
  FT_Face face = cache.Face(font->match_.file, font->match_.index);
  if (!face || FT_New_Size(face, &font->state_->size) != 0) return nullptr;
  font->state_->face = face;
  // FT_Set_Char_Size changes the face's active size. Without this call it would rescale another
  // font that shares the face.
  FT_Activate_Size(font->state_->size);

  // The cell is the face's Windows ascent plus descent, the height its home
  // platform makes a font of; the em is scaled to fit it.
  const int cell = std::max(request.cellHeight, 1);
  double ascender = face->ascender;
  // FreeType gives the descender as a negative number below the baseline; the sign is turned to
  // make it a height.
  double descender = -face->descender;
  double strikePos = 0.0, strikeSize = 0.0;
  // A version of 0xFFFF is how FreeType marks a face without a usable OS/2 table. Such faces keep
  // the ascender and descender read above.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascender = os2->usWinAscent;
    descender = os2->usWinDescent;
    strikePos = os2->yStrikeoutPosition;
    strikeSize = os2->yStrikeoutSize;
  }
  if (ascender + descender <= 0.0) ascender = face->units_per_EM, descender = 0.0;
  // With 1000 units per em, ascent 900, descent 350 and a cell of 25, the scale is 25 / 1250 =
  // 0.02, the em 20 pixels and the ascent 18.
  const double scale = cell / (ascender + descender);  // pixels per font unit
  const double em = face->units_per_EM * scale;
  // At 72 dpi a point equals a pixel, so an em of 20 pixels is passed as 20 * 64 = 1280. The lower
  // bound of 1 keeps a tiny em from becoming zero.
  if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(1, std::lround(em * 64.0)), 72, 72) != 0) return nullptr;

  font->request_ = request;
  font->antialias_ = request.antialias;
  font->cellHeight_ = cell;
  font->ascent_ = static_cast<int>(std::lround(ascender * scale));
  font->underlineThickness_ = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  // underline_position is the middle of the line and negative below the baseline, so it is negated
  // and half the thickness taken off. At scale 0.02 a position of -100 and a thickness of 50 give
  // top 2, thickness 1.
  font->underlineTop_ = static_cast<int>(std::lround(-face->underline_position * scale)) -
                        font->underlineThickness_ / 2;
  font->underlineTop_ = std::max(font->underlineTop_, 1);
  if (strikeSize <= 0.0) strikePos = face->units_per_EM * 0.3, strikeSize = face->underline_thickness;
  font->strikeThickness_ = std::max(1, static_cast<int>(std::lround(strikeSize * scale)));
  font->strikeTop_ = -static_cast<int>(std::lround(strikePos * scale));
  return font;
}

// Leaves the glyph in the face's single slot, which fonts on the same face share, so the result
// has to be used before the next load on that face.
bool CGlyphFont::Load(char32_t c) {
  FT_Face face = state_->face;
  if (c == 0) return false;
  const FT_UInt glyph = FT_Get_Char_Index(face, c);
  if (glyph == 0) return false;
  // The active size may belong to another font opened on this face since the last call.
  FT_Activate_Size(state_->size);
  // Embedded bitmaps are refused because the format test and the synthetic styles below need an
  // outline.
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (antialias_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, glyph, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (match_.syntheticItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (match_.syntheticBold) FT_GlyphSlot_Embolden(face->glyph);
  return true;
}

CGlyphFont* CGlyphFont::Fallback() {
  TState& state = *state_;
  if (state.fallbackTried) return state.fallback.get();
  // Set before the attempt, so a fallback that cannot be opened is not sought again for each
  // missing character.
  state.fallbackTried = true;
  TGlyphFontRequest request = request_;
  request.face.clear();
  request.charSet = kCharsetShiftJis;
  state.fallback = Open(request);
  // The same file and index would lack the same characters, so such a fallback is of no use.
  if (state.fallback && state.fallback->match_.file == match_.file && state.fallback->match_.index == match_.index)
    state.fallback.reset();
  // Stops the search after one step: a fallback does not look for a further one.
  if (state.fallback) state.fallback->state_->fallbackTried = true;
  return state.fallback.get();
}

int CGlyphFont::Advance(char32_t c) {
  if (const int advance = OwnAdvance(c); advance > 0) return advance;
  // The fallback answers for characters this font lacks. One it has with no width, such as a
  // combining mark, keeps its advance of 0.
  CGlyphFont* fallback = c != 0 && FT_Get_Char_Index(state_->face, c) == 0 ? Fallback() : nullptr;
  return fallback ? fallback->OwnAdvance(c) : 0;
}

bool CGlyphFont::Render(char32_t c, TGlyphBitmap& bitmap) {
  if (OwnRender(c, bitmap)) return true;
  // The same test as in Advance, so a glyph's picture and its width come from the same font.
  CGlyphFont* fallback = c != 0 && FT_Get_Char_Index(state_->face, c) == 0 ? Fallback() : nullptr;
  return fallback != nullptr && fallback->OwnRender(c, bitmap);
}

int CGlyphFont::OwnAdvance(char32_t c) {
  // Read after Load has applied the synthetic styles, since emboldening can widen the advance.
  return Load(c) ? std::max(0, Round26(state_->face->glyph->advance.x)) : 0;
}

bool CGlyphFont::OwnRender(char32_t c, TGlyphBitmap& bitmap) {
  // Emptied in place: a caller that hands in the same bitmap glyph after
  // glyph keeps its storage.
  bitmap.left = bitmap.top = bitmap.width = bitmap.height = 0;
  bitmap.coverage.clear();
  if (!Load(c)) return false;
  FT_GlyphSlot slot = state_->face->glyph;
  if (FT_Render_Glyph(slot, antialias_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& b = slot->bitmap;
  bitmap.left = slot->bitmap_left;
  bitmap.top = slot->bitmap_top;
  bitmap.width = static_cast<int>(b.width);
  bitmap.height = static_cast<int>(b.rows);
  // Zeroed first, so a pixel mode not handled below yields a blank picture of the right size. A
  // space has no pixels and still counts as rendered.
  bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);
  if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
  for (int y = 0; y < bitmap.height; ++y) {
    // Rows lie pitch bytes apart, which may differ from the width through padding or, in mono
    // mode, through packing eight pixels to a byte.
    const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
    std::uint8_t* out = bitmap.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width);
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::copy_n(row, bitmap.width, out);
      continue;
    }
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20. Set
    // bits become 255, so mono and gray glyphs share one coverage scale.
    for (int x = 0; x < bitmap.width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  }
  return true;
}

}  // namespace tesk::platform
