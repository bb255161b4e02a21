// CTextRender: cells and bounds of a line, glyphs in the text colour only
// (no background, no anti-aliasing), bold, heights, clipping and Shift_JIS
// text. Glyph shapes depend on the installed fonts, so text is checked by
// where and in which colour it inks, not pixel by pixel.
#include "image/CTextRender.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform/FontEnumerator.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Any pixel that differs from this value counts as ink, so a text colour equal to it would make
// the glyphs invisible to the checks.
constexpr std::uint32_t kPaper = 0xFF123456u;

// With no ink at all, onlyColour stays true and the box stays at its default, so a test that
// expects glyphs must check count as well.
struct TInk {
  int count = 0;
  NRECT box;        // of the changed pixels
  bool onlyColour = true;  // every changed pixel is the text colour
};

// Compares every pixel with the colour the image was filled with beforehand. The whole image must
// hold that one value before drawing, or leftovers count as ink.
TInk InkOf(const CImage32& image, std::uint32_t before, std::uint32_t colour) {
  TInk ink;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint32_t v = image.GetPixel(x, y);
      if (v == before) continue;
      ++ink.count;
      // The first Union starts from a default box, which must not count as a point at the origin.
      // Otherwise the box would stretch to the corner and the filled-square check, count against
      // width times height, could not hold.
      ink.box.Union(NRECT(x, y, 1, 1));
      ink.onlyColour = ink.onlyColour && v == colour;
    }
  }
  return ink;
}

TEST(CTextRender, GlyphsInkOnlyTheTextColourInsideTheirCells) {
  // The second paper has zero alpha as well as zero colour, so a blended edge would show over
  // transparent pixels too.
  for (const std::uint32_t paper : {kPaper, 0x00000000u}) {
    SCOPED_TRACE(::testing::Message() << std::hex << paper << " under the text");
    CImage32 image(80, 24);
    image.Fill(paper);
    CTextRender text;
    text.SetHeight(12);
    // The second colour is opaque white, unlike either paper and the red text. If it were painted
    // behind the glyphs, those pixels would count as ink and turn onlyColour false.
    text.SetColor(0xFFFF0000u, 0xFFFFFFFFu);
    NRECT bounds;
    text.DrawText(image, "1234", 5, 3, &bounds, true);
    EXPECT_EQ(bounds.x, 5);
    EXPECT_EQ(bounds.y, 3);
    // A loose lower bound, more than 3 pixels for each of the four digits, because the real widths
    // depend on the font.
    EXPECT_GT(bounds.width, 4 * 3);
    const TInk ink = InkOf(image, paper, 0xFFFF0000u);
    ASSERT_GT(ink.count, 0);
    EXPECT_TRUE(ink.onlyColour) << "no background and no blended edge pixels";
    EXPECT_TRUE(bounds.ContainsRect(ink.box)) << "the glyphs lie within their cells";
  }
}

TEST(CTextRender, MeasuringPaintsNothingAndGivesTheDrawnBounds) {
  CImage32 image(80, 24);
  image.Fill(kPaper);
  CTextRender text;
  text.SetHeight(12);
  NRECT measured, drawn;
  // The last argument decides whether anything is painted. The bounds are filled in either way,
  // and both calls must agree exactly.
  text.DrawText(image, "907", 2, 4, &measured, false);
  EXPECT_TRUE(image.IsAll(kPaper));
  text.DrawText(image, "907", 2, 4, &drawn, true);
  EXPECT_EQ(measured, drawn);
  EXPECT_FALSE(image.IsAll(kPaper));
}

TEST(CTextRender, CellsFollowEachOtherAndAnEmptyLineKeepsTheHeight) {
  CImage32 image(80, 24);
  CTextRender text;
  text.SetHeight(12);
  NRECT one, zero, both, empty;
  text.DrawText(image, "1", 0, 0, &one, false);
  text.DrawText(image, "0", 0, 0, &zero, false);
  text.DrawText(image, "10", 7, 2, &both, false);
  EXPECT_EQ(both, NRECT(7, 2, one.width + zero.width, one.height));
  image.Fill(kPaper);
  text.DrawText(image, "", 9, 5, &empty, true);
  // An empty line still answers a box one pixel wide and a full line high, placed at the given
  // position, although painting was asked for and nothing is inked.
  EXPECT_EQ(empty, NRECT(9, 5, 1, one.height));
  EXPECT_TRUE(image.IsAll(kPaper));
}

TEST(CTextRender, TheHeightIsTheCellHeight) {
  CImage32 image(60, 60);
  int last = 0;
  for (const int height : {10, 12, 20, 40}) {
    SCOPED_TRACE(height);
    CTextRender text;
    text.SetHeight(height);
    NRECT bounds;
    text.DrawText(image, "8", 0, 0, &bounds, false);
    EXPECT_LE(std::abs(bounds.height - height), 1);
    // The tolerance of 1 alone would let heights 10 and 12 both answer 11. Demanding strict growth
    // rules that out.
    EXPECT_GT(bounds.height, last);
    last = bounds.height;
  }
}

TEST(CTextRender, BoldInksMore) {
  int inks[2] = {};
  for (const bool bold : {false, true}) {
    CImage32 image(40, 24);
    image.Fill(kPaper);
    CTextRender text;
    text.SetHeight(12);
    text.SetBold(bold);
    text.DrawText(image, "0", 4, 2, nullptr, true);
    // The bool serves as the index: plain text goes to inks[0], bold to inks[1].
    inks[bold] = InkOf(image, kPaper, text.GetTextColor()).count;
  }
  EXPECT_GT(inks[0], 0);
  EXPECT_GT(inks[1], inks[0]);
}

TEST(CTextRender, GlyphsAreClippedToTheImage) {
  const struct {
    int w, h, x, y;
    const char* what;
  } cases[] = {
      {30, 10, -4, -6, "past the top-left corner"},
      {30, 10, 24, 5, "past the right and bottom edges"},
      {1, 1, 0, 0, "a single pixel"},
      {30, 10, 100000, -100000, "far outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image(c.w, c.h);
    image.Fill(kPaper);
    CTextRender text;
    text.SetHeight(20);
    NRECT bounds;
    text.DrawText(image, "8888", c.x, c.y, &bounds, true);
    // The bounds describe the unclipped line, so x stays -4 or 100000 even where little or nothing
    // is visible. The ink count is not checked, since the far outside case may paint nothing, and
    // onlyColour then holds trivially.
    EXPECT_EQ(bounds.x, c.x);
    EXPECT_TRUE(InkOf(image, kPaper, text.GetTextColor()).onlyColour);
  }
}

TEST(CTextRender, ShiftJisTextIsDrawnAsItsCharacters) {
  const std::string sjis = platform::Utf8ToSjis("あ1");
  // The kana takes two bytes in Shift_JIS and the digit one. The substr(0, 2) below relies on this
  // to cut out exactly the kana.
  ASSERT_EQ(sjis.size(), 3u);
  CImage32 image(60, 24);
  image.Fill(kPaper);
  CTextRender text;
  text.SetHeight(16);
  NRECT line, kana, digit;
  text.DrawText(image, sjis.c_str(), 0, 0, &line, true);
  text.DrawText(image, sjis.substr(0, 2).c_str(), 0, 0, &kana, false);
  text.DrawText(image, "1", 0, 0, &digit, false);
  EXPECT_EQ(line.width, kana.width + digit.width) << "two cells, not one per byte";
  EXPECT_GT(kana.width, digit.width) << "a full-width character";
  EXPECT_GT(InkOf(image, kPaper, text.GetTextColor()).count, 0);
}

TEST(CTextRender, FacesDocumentsNameAreDrawnByInstalledStandIns) {
  // The pinned face of these tests, and the stand-ins of the faces documents name.
  const struct {
    const char* face;
    const char* family;
  } rows[] = {{"IPAGothic", "IPAGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},
              {"MS UI Gothic", "IPAPGothic"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.face);
    CTextRender text;
    // SetFont takes the face name in Shift_JIS, like the drawn text, while MatchFontFace below
    // gets the same name in UTF-8.
    text.SetFont(platform::Utf8ToSjis(row.face), 128);
    EXPECT_EQ(text.GetDrawingFamily(), row.family);
    platform::TFontMatch match;
    ASSERT_TRUE(platform::MatchFontFace(row.face, 128, false, false, match));
    // Only the first row names its own family, so it must report no substitution, and the other
    // three must report one.
    EXPECT_EQ(match.substituted, std::string(row.face) != row.family);
  }
}

// A TrueType font of one glyph, a filled square on U+3042 (あ), and nothing
// for Latin letters: the face a document may name whose glyphs do not cover
// its text. Written once per run and made known to the font lookups.
class CSquareFont {
public:
  static constexpr const char* kFamily = "KwSquareOnly";
  // The static local builds and registers the font on the first call only. Later calls return the
  // same object, which lives until the program ends.
  static const CSquareFont& Get() {
    static const CSquareFont font;
    return font;
  }
  bool added = false;

private:
  // The folder_ member is already constructed when this body runs, although it is declared last,
  // so the path can be used here. A failed registration leaves added false, which the test asserts
  // before using the face.
  CSquareFont() {
    const std::string path = folder_ / "square.ttf";
    testing::WriteBytes(path, Build());
    added = platform::AddFontFile(path);
  }
  // TrueType stores numbers with the high byte first, so 0x3042 becomes the bytes 30 42. Negative
  // values are written as their low 16 bits in two's complement.
  static void U16(std::string& out, int v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
  }
  static void U32(std::string& out, std::uint32_t v) {
    U16(out, static_cast<int>(v >> 16));
    U16(out, static_cast<int>(v & 0xFFFF));
  }
  // Widens each byte to one 16-bit unit, which is right for ASCII only. A multi-byte character
  // would become several wrong units.
  static std::string Utf16(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) U16(out, c);
    return out;
  }
  // Builds the tables one after another in t, then puts a directory in front of them. The tables
  // are added in ascending order of their tags, which the directory requires, so a new table must
  // go in at its sorted place.
  static std::string Build() {
    std::vector<std::pair<std::string, std::string>> tables;
    std::string t;
    // cmap: one format 4 subtable, U+3042 to glyph 1.
    U16(t, 0), U16(t, 1), U16(t, 3), U16(t, 1), U32(t, 12);
    // The subtable length of 32 is 14 bytes of header, 10 for the end codes, padding and start
    // codes, and 8 for the deltas and range offsets. The first 4 is twice the segment count of
    // two.
    U16(t, 4), U16(t, 32), U16(t, 0), U16(t, 4), U16(t, 4), U16(t, 1), U16(t, 0);
    U16(t, 0x3042), U16(t, 0xFFFF), U16(t, 0), U16(t, 0x3042), U16(t, 0xFFFF);
    // The delta is added modulo 65536: 0xCFBF + 0x3042 = 0x10001, which leaves glyph 1. The
    // closing segment maps 0xFFFF + 1 to glyph 0, the missing glyph.
    U16(t, (1 - 0x3042) & 0xFFFF), U16(t, 1), U16(t, 0), U16(t, 0);
    tables.emplace_back("cmap", t);
    // glyf: glyph 0 empty, glyph 1 the square (100, 0) .. (600, 700).
    t.clear();
    U16(t, 1), U16(t, 100), U16(t, 0), U16(t, 600), U16(t, 700), U16(t, 3), U16(t, 0);
    // Four flags with only the on-curve bit set, so each coordinate follows as a signed 16-bit
    // step from the previous point. The steps below visit (100, 0), (100, 700), (600, 700) and
    // (600, 0).
    t += std::string(4, '\x01');
    for (const int dx : {100, 0, 500, 0}) U16(t, dx & 0xFFFF);
    for (const int dy : {0, 700, 0, -700}) U16(t, dy & 0xFFFF);
    // Kept before t is reused, because loca needs the length of the glyph data: 14 + 4 + 16 = 34
    // bytes.
    const int glyphBytes = static_cast<int>(t.size());
    tables.emplace_back("glyf", t);
    t.clear();
    U32(t, 0x00010000), U32(t, 0x00010000), U32(t, 0), U32(t, 0x5F0F3CF5), U16(t, 0x000B), U16(t, 1000);
    t += std::string(16, '\0');
    U16(t, 0), U16(t, 0), U16(t, 600), U16(t, 700), U16(t, 0), U16(t, 8), U16(t, 2), U16(t, 0), U16(t, 0);
    tables.emplace_back("head", t);
    t.clear();
    // Ascender 800 and descender -200 add up to the 1000 units per em set in head. The closing 2
    // on the next line is the number of advance and bearing pairs in hmtx and must change with
    // them.
    U32(t, 0x00010000), U16(t, 800), U16(t, -200 & 0xFFFF), U16(t, 0), U16(t, 700), U16(t, 0), U16(t, 0);
    U16(t, 600), U16(t, 1), U16(t, 0), U16(t, 0), U32(t, 0), U32(t, 0), U16(t, 0), U16(t, 2);
    tables.emplace_back("hhea", t);
    t.clear();
    U16(t, 500), U16(t, 0), U16(t, 700), U16(t, 100);
    tables.emplace_back("hmtx", t);
    t.clear();
    // Short offsets are stored halved, so the entries are 0, 0 and 17. Glyph 0 runs from 0 to 0
    // and is empty, and glyph 1 covers bytes 0 to 34. The glyph data must keep an even length for
    // this.
    U16(t, 0), U16(t, 0), U16(t, glyphBytes / 2);
    tables.emplace_back("loca", t);
    t.clear();
    U32(t, 0x00010000), U16(t, 2), U16(t, 4), U16(t, 1);
    for (int i = 0; i < 3; ++i) U16(t, 0);
    U16(t, 2);
    for (int i = 0; i < 9; ++i) U16(t, 0);
    tables.emplace_back("maxp", t);
    t.clear();
    const std::vector<std::pair<int, std::string>> names = {
        {1, Utf16(kFamily)}, {2, Utf16("Regular")}, {4, Utf16(kFamily)}, {6, Utf16(kFamily)}};
    // The last value is where the strings begin: 6 bytes of header and four records of 12 give 54.
    U16(t, 0), U16(t, static_cast<int>(names.size())), U16(t, 6 + 12 * static_cast<int>(names.size()));
    std::string strings;
    for (const auto& [id, text] : names) {
      U16(t, 3), U16(t, 1), U16(t, 0x0409), U16(t, id), U16(t, static_cast<int>(text.size()));
      // The offset is taken before the text is appended. The 12-letter family name fills 24 bytes,
      // so "Regular" starts at 24 and the next name at 38.
      U16(t, static_cast<int>(strings.size()));
      strings += text;
    }
    tables.emplace_back("name", t + strings);
    t.clear();
    U32(t, 0x00030000), U32(t, 0), U16(t, -100 & 0xFFFF), U16(t, 50);
    for (int i = 0; i < 5; ++i) U32(t, 0);
    tables.emplace_back("post", t);

    std::string font;
    // The 128 and 3 are the search values for a table count from 8 to 15: the largest power of two
    // not above it, 8, times 16, and its logarithm. With nine tables the remainder on the next
    // line is 16.
    U32(font, 0x00010000), U16(font, static_cast<int>(tables.size())), U16(font, 128), U16(font, 3);
    U16(font, static_cast<int>(tables.size()) * 16 - 128);
    std::string body;
    // The first table starts after the 12-byte header and nine directory entries of 16 bytes, at
    // 156.
    const std::size_t start = 12 + 16 * tables.size();
    for (auto& [tag, data] : tables) {
      std::uint32_t sum = 0;
      // Tables start on 4-byte boundaries and the checksum is summed over whole words. The 34
      // bytes of glyf get 2 zeros, and the outer remainder keeps an aligned table from gaining 4.
      std::string padded = data + std::string((4 - data.size() % 4) % 4, '\0');
      for (std::size_t i = 0; i < padded.size(); i += 4)
        sum += static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 2])) << 8 |
               static_cast<unsigned char>(padded[i + 3]);
      font += tag;
      // The offset must be read before body grows by this table. The length written next is that
      // of the unpadded data.
      U32(font, sum), U32(font, static_cast<std::uint32_t>(start + body.size()));
      U32(font, static_cast<std::uint32_t>(data.size()));
      body += padded;
    }
    return font + body;
  }

  testing::CTempFolder folder_;
};

// Letters the chosen face lacks are drawn by the installed Japanese family,
// in their own cells; what the face has, it draws itself.
TEST(CTextRender, GlyphsTheFaceLacksComeFromTheJapaneseFamily) {
  ASSERT_TRUE(CSquareFont::Get().added);
  struct TCase {
    const char* face;
    const char* utf8;
    const char* what;
  };
  const TCase cases[] = {
      {CSquareFont::kFamily, "Hello!", "Latin letters in a face without them"},
      {"DejaVu Sans", "台詞", "kanji in a Latin face"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool antialias : {false, true}) {
      CImage32 image(200, 40);
      image.Fill(kPaper);
      CTextRender text;
      text.SetFont(c.face, 0);
      text.SetHeight(24);
      text.SetAntialias(antialias);
      // Proves that the face itself was not replaced, so the letters below test the fallback for
      // single glyphs and not a substituted font.
      ASSERT_EQ(text.GetDrawingFamily(), c.face) << "the face itself is installed";
      const std::string sjis = platform::Utf8ToSjis(c.utf8);
      NRECT bounds;
      text.DrawText(image, sjis.c_str(), 4, 4, &bounds, true);
      // Only the amount and place of the ink are checked here, as antialiased edges may have
      // blended colours.
      const TInk ink = InkOf(image, kPaper, text.GetTextColor());
      EXPECT_GT(ink.count, 40) << "the letters are drawn";
      EXPECT_TRUE(bounds.ContainsRect(ink.box)) << "inside their cells";
      CImage1 mono;
      ASSERT_TRUE(mono.Resize(200, 40));
      text.DrawText(mono, sjis.c_str(), 4, 4, nullptr, true);
      EXPECT_FALSE(mono.IsClear()) << "also into a 1-bit image";
    }
  }

  // The face's own square: every pixel of its box inked.
  CImage32 image(60, 40);
  image.Fill(kPaper);
  CTextRender text;
  text.SetFont(CSquareFont::kFamily, 128);
  text.SetHeight(30);
  text.DrawText(image, platform::Utf8ToSjis("あ").c_str(), 2, 2, nullptr, true);
  // A filled square inks its whole bounding box, so count equals width times height. A real kana
  // shape leaves gaps and would fall short.
  const TInk square = InkOf(image, kPaper, text.GetTextColor());
  ASSERT_GT(square.count, 0);
  EXPECT_EQ(square.count, square.box.width * square.box.height) << "drawn by the face, not the stand-in";
}

TEST(CTextRender, SpacingClipAndCharacterBytes) {
  const std::string kana = platform::Utf8ToSjis("ああ");
  CImage32 image(200, 40);
  CTextRender text;
  text.SetFont("IPAGothic", 128);
  text.SetHeight(30);
  NRECT one, plain;
  text.DrawText(image, kana.substr(0, 2).c_str(), 0, 0, &one, false);
  text.DrawText(image, kana.c_str(), 0, 0, &plain, false);
  ASSERT_EQ(plain.width, 2 * one.width);
  for (const int spacing : {-5, 3}) {
    SCOPED_TRACE(spacing);
    text.SetSpacing(spacing);
    NRECT spaced;
    text.DrawText(image, kana.c_str(), 0, 0, &spaced, false);
    // A negative spacing overlaps the cells but each keeps the glyph's width;
    // a positive one widens every cell.
    EXPECT_EQ(spaced.width, spacing < 0 ? 2 * one.width + spacing : 2 * (one.width + spacing));
  }
  // The renderer keeps its spacing between calls, so it is reset before the clipped bounds are
  // compared with the plain ones.
  text.SetSpacing(0);

  // A clip that holds only the first cell: the second is skipped but advances.
  image.Fill(kPaper);
  const NRECT clip(0, 0, one.width, one.height);
  text.SetClipRect(&clip);
  NRECT clipped;
  text.DrawText(image, kana.c_str(), 0, 0, &clipped, true);
  EXPECT_EQ(clipped, plain);
  const TInk ink = InkOf(image, kPaper, text.GetTextColor());
  ASSERT_GT(ink.count, 0);
  EXPECT_LT(ink.box.Right(), one.width + 1);
  text.SetClipRect(nullptr);

  NRECT cell;
  const char katakana[] = "\xB1";
  // DrawChar answers how many bytes the character took: 1 for half-width katakana, 2 for the kana
  // below.
  EXPECT_EQ(text.DrawChar(&image, nullptr, katakana, 0, 0, &cell, false), 1) << "half-width katakana";
  EXPECT_LT(cell.width, 30 / 3 * 2) << "measured by its own width, not the fallback";
  EXPECT_GT(cell.width, 0);
  EXPECT_EQ(text.DrawChar(&image, nullptr, kana.c_str(), 0, 0, &cell, false), 2);
  // A lead byte just before the end, in a buffer of exactly its size.
  const auto lone = std::make_unique<char[]>(2);
  // 0x82 opens a two-byte character, but the terminator follows. Only one byte may be consumed,
  // since taking two would step past the terminator and out of the buffer.
  lone[0] = static_cast<char>(0x82);
  lone[1] = '\0';
  EXPECT_EQ(text.DrawChar(&image, nullptr, lone.get(), 0, 0, &cell, true), 1);
  EXPECT_EQ(cell.width, 30 / 3 * 2) << "no glyph: two thirds of the cell height";
  NRECT line;
  text.DrawText(image, lone.get(), 0, 0, &line, true);
  // The whole line takes the same path: one fallback cell of 30 / 3 * 2 = 20 pixels, then the
  // terminator ends it.
  EXPECT_EQ(line, NRECT(0, 0, 20, 30));
}

TEST(CTextRender, AnOneBitSurfaceGetsTheSameCells) {
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(80, 30));
  CImage32 image(80, 30);
  CTextRender text;
  text.SetFont("IPAGothic", 128);
  text.SetHeight(24);
  NRECT a, b;
  text.DrawText(bits, "AB", 1, 2, &a, true);
  text.DrawText(image, "AB", 1, 2, &b, false);
  EXPECT_EQ(a, b);
  // Equal bounds would also hold if nothing had been painted, so the set pixels are counted as
  // well.
  int set = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) set += bits.GetPixel(x, y);
  EXPECT_GT(set, 0);
}

}  // namespace
}  // namespace tesk
