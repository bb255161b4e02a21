// The fonts Open keeps: a request opened again draws as the first one did,
// requests that differ in height, weight, slant or anti-aliasing never share
// a font, and a handle keeps drawing after the cache has let its font go.
#include "platform/CGlyphFont.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk::platform {
namespace {

TGlyphFontRequest Base() {
  TGlyphFontRequest r;
  r.charSet = kCharsetShiftJis;
  r.cellHeight = 24;
  return r;
}

TGlyphBitmap Glyph(CGlyphFont& font, char32_t c) {
  TGlyphBitmap b;
  EXPECT_TRUE(font.Render(c, b));
  return b;
}

bool Same(const TGlyphBitmap& a, const TGlyphBitmap& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.coverage == b.coverage;
}

TEST(CGlyphFont, ARequestOpenedAgainDrawsAsTheFirstAndOthersStayApart) {
  const std::unique_ptr<CGlyphFont> first = CGlyphFont::Open(Base());
  ASSERT_NE(first, nullptr);
  const TGlyphBitmap w = Glyph(*first, U'W');
  const std::unique_ptr<CGlyphFont> again = CGlyphFont::Open(Base());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CellHeight(), 24);
  EXPECT_EQ(again->Advance(U'W'), first->Advance(U'W'));
  EXPECT_TRUE(Same(Glyph(*again, U'W'), w));

  struct Row {
    const char* what;
    void (*change)(TGlyphFontRequest&);
  };
  const Row rows[] = {
      {"height", [](TGlyphFontRequest& r) { r.cellHeight = 30; }},
      {"bold", [](TGlyphFontRequest& r) { r.bold = true; }},
      {"italic", [](TGlyphFontRequest& r) { r.italic = true; }},
      {"anti-aliased", [](TGlyphFontRequest& r) { r.antialias = true; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TGlyphFontRequest request = Base();
    row.change(request);
    const std::unique_ptr<CGlyphFont> other = CGlyphFont::Open(request);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(Same(Glyph(*other, U'W'), w));
    EXPECT_TRUE(Same(Glyph(*first, U'W'), w));  // the first font is untouched
  }
}

TEST(CGlyphFont, AHandleKeepsDrawingAfterTheCacheLetsItsFontGo) {
  std::unique_ptr<CGlyphFont> font = CGlyphFont::Open(Base());
  ASSERT_NE(font, nullptr);
  const TGlyphBitmap a = Glyph(*font, U'a');
  SetGlyphFontCacheLimit(1);
  TGlyphFontRequest other = Base();
  other.cellHeight = 11;
  EXPECT_NE(CGlyphFont::Open(other), nullptr);  // lets the first font go
  EXPECT_TRUE(Same(Glyph(*font, U'a'), a));
  SetGlyphFontCacheLimit(0);
  EXPECT_TRUE(Same(Glyph(*font, U'a'), a));
  const std::unique_ptr<CGlyphFont> uncached = CGlyphFont::Open(Base());
  ASSERT_NE(uncached, nullptr);
  EXPECT_TRUE(Same(Glyph(*uncached, U'a'), a));
  SetGlyphFontCacheLimit(64);
}

}  // namespace
}  // namespace tesk::platform
