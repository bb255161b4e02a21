// Text objects: the layout of lines and columns, the 32-bit and 1-bit
// rasterisers and the choice between them, the limits a balloon is drawn
// within, and the text portion of the object vocabulary. Glyph shapes
// depend on the font, so the tests pin one installed face and check sizes,
// places of ink and relations between rasters, not glyph pixels.
#include "core/CPackerDecode.h"
#include "core/CPackerEncode.h"
#include "core/XmlAccess.h"
#include "engine/CMangaEngine.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "image/ImageRotate.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/ObjectXml.h"
#include "vector/TextRaster.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <numbers>
#include <string>

namespace tesk {
namespace {

// A face installed with the system's Japanese fonts, of equal-width kana.
constexpr const char* kFace = "IPAGothic";

// Balloons and the text renderer take Shift_JIS, while the literals here are UTF-8.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The size is in pixels, so expected heights do not depend on the resolution: two lines of 40 are
// 80 high. Tests of the point unit override the unit and the size afterwards.
CTextBalloon Balloon(std::initializer_list<const char*> lines, double pixels = 40.0) {
  CTextBalloon b;
  b.SetFont(kFace, 128);
  b.unit = kTextUnitPixel;
  b.charSize = pixels;
  for (const char* line : lines) b.AddLine(Sjis(line));
  return b;
}

// The ink of rows [y0, y1) of a 1-bit raster.
NRECT InkOf(const CImage1& image, int y0, int y1) {
  // Starts empty and grows with each set pixel; a band without ink gives an empty box. The
  // coordinates stay those of the whole raster, so boxes of different bands can be compared by x.
  NRECT ink;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y)) ink.AddPoint(x, y);
  return ink;
}

// Any pixel with some alpha counts as ink, whatever its colour, so edges and faint anti-aliased
// borders belong to the box.
NRECT InkOf32(const CImage32& image) {
  NRECT ink;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y) >> 24) ink.AddPoint(x, y);
  return ink;
}

// Widths depend on the font, so they are measured with the same face and height as the balloon and
// not written down as numbers.
int AdvanceOf(const char* utf8, int pixels) {
  CTextRender r;
  r.SetFont(kFace, 128);
  r.SetHeight(pixels);
  NRECT m;
  r.MeasureText(Sjis(utf8).c_str(), 0, 0, &m);
  return m.width;
}

TEST(TextLayout, LinesAreAlignedInTheirBlock) {
  const int w = AdvanceOf("あ", 40);
  // With a width of zero, the expected shifts below would all be equal and would tell nothing.
  ASSERT_GT(w, 0);
  struct {
    std::uint8_t align;
    int startShift;  // of the short line's ink against the long one's
  } rows[] = {{0, 0}, {1, w}, {2, 2 * w}};
  // The lines hold two and four equal characters, so the short one leaves 2w free: none of it goes
  // in front for alignment 0, half (w) for 1 and all of it (2w) for 2.
  for (const auto& row : rows) {
    SCOPED_TRACE(int{row.align});
    CTextBalloon b = Balloon({"ああ", "ああああ"});
    b.align = row.align;
    CImage1 out;
    RenderTextBalloon1(b, out, 600);
    EXPECT_EQ(out.GetWidth(), 4 * w);
    // Two lines of 40 pixels, which is also why the bands below split at row 40.
    EXPECT_EQ(out.GetHeight(), 80);
    const NRECT first = InkOf(out, 0, 40), second = InkOf(out, 40, 80);
    // Both lines begin with the same character, so the blank space in front of its ink cancels out
    // and the difference is the pure shift.
    EXPECT_EQ(first.x - second.x, row.startShift);
    if (row.align == 2) {
      EXPECT_EQ(first.Right(), second.Right()) << "both lines end at the same x";
    }
  }
}

TEST(TextLayout, BlockSizesFollowItalicMarginsAndEdges) {
  const int w = AdvanceOf("あ", 40);
  {
    SCOPED_TRACE("italic widens the block by half the height, once");
    CTextBalloon b = Balloon({"ああ", "ああああ"});
    // Half the height of 40 gives the extra 20. Two lines share it; it is not added for each.
    b.italic = 1;
    b.align = 1;
    CImage1 out;
    RenderTextBalloon1(b, out, 600);
    EXPECT_EQ(out.GetWidth(), 4 * w + 20);
  }
  {
    SCOPED_TRACE("a negative line margin keeps the sum of the line heights");
    CTextBalloon b = Balloon({"あ", "あ"});
    b.unit = kTextUnitPoint;
    // 9.6 points are 9.6 * 600 / 72 = 80 pixels, so two lines are 160 high, and the margin of -3
    // points takes nothing off the block.
    b.charSize = 9.6;  // 80 pixels at 600 dpi
    b.lineMargin = -3.0;
    CImage1 out;
    RenderTextBalloon1(b, out, 600);
    EXPECT_EQ(out.GetHeight(), 160);
  }
  {
    SCOPED_TRACE("a positive one ends the block with a gap");
    CTextBalloon b = Balloon({"あ", "あ"});
    // The margin follows every line, the last one included: 2 * (40 + 5) = 90.
    b.lineMargin = 5;
    CImage1 out;
    RenderTextBalloon1(b, out, 600);
    EXPECT_EQ(out.GetHeight(), 90);
  }
  // An empty balloon still has its edge on both sides, 2 * 3 = 6 pixels, and never gets smaller
  // than one pixel, which is the case of edge 0.
  for (const int edge : {0, 3}) {
    SCOPED_TRACE("no lines");
    CTextBalloon b = Balloon({});
    b.edgePixel = edge;
    CImage32 out;
    RenderTextBalloon32(b, out, 600, true);
    EXPECT_EQ(out.GetWidth(), std::max(1, 2 * edge));
    EXPECT_EQ(out.GetHeight(), std::max(1, 2 * edge));
    EXPECT_TRUE(InkOf32(out).IsEmpty());
  }
  {
    SCOPED_TRACE("100 pt at 600 dpi is drawn 512 high, not 833");
    CTextBalloon b = Balloon({"あ"});
    b.unit = kTextUnitPoint;
    // 100 * 600 / 72 is about 833 pixels; the character height is held to 512.
    b.charSize = 100.0;
    CImage1 out;
    RenderTextBalloon1(b, out, 600);
    EXPECT_EQ(out.GetHeight(), 512);
  }
}

// Sizes, margins and edges may hold any value, for example when read from a file, and have to be
// limited before a raster is made from them.
TEST(TextLayout, SizesFromAnywhereAreHeldToTheLimits) {
  CTextBalloon big = Balloon({"あ"}, 1000000.0);
  big.charMargin = -1e9;
  big.lineMargin = 1e300;
  CImage1 out;
  RenderTextBalloon1(big, out, 600);
  // One line at the largest height of 512 plus one margin at its limit, since the margin also
  // follows the last line.
  EXPECT_EQ(out.GetHeight(), 512 + kMaxTextMarginPixels);

  CTextBalloon edged = Balloon({"あ"}, 20.0);
  // The edge counts on both sides, so the height is the 20 of the line plus twice the edge limit.
  edged.edgePixel = 1 << 30;
  CImage32 out32;
  RenderTextBalloon32(edged, out32, 600, false);
  EXPECT_EQ(out32.GetHeight(), 20 + 2 * kMaxTextEdgePixels);

  CTextBalloon many = Balloon({}, 512.0);
  // 40 lines of 512 pixels would be 20480 high. Each size is allowed by itself; it is their sum
  // that passes the limit.
  for (int i = 0; i < 40; ++i) many.AddLine("a");
  // The raster still holds the first picture of this test, so a refusal has to replace it with a
  // single blank pixel and not leave the old one.
  RenderTextBalloon1(many, out, 600);
  EXPECT_EQ(out.GetWidth() * out.GetHeight(), 1) << "a raster past the side limit is refused";
  EXPECT_FALSE(out.GetPixel(0, 0));
}

// Columns are defined through the line layout: the same balloon is rendered as lines, turned to
// the right and then compared with the column pixel by pixel. This pins the column's layout
// without naming a single glyph pixel.
TEST(TextRaster, AColumnIsTheLineRasterTurnedClockwise) {
  for (const bool antialias : {false, true}) {
    SCOPED_TRACE(antialias);
    CTextBalloon b = Balloon({"縦書き", "あい"}, 30.0);
    b.edgePixel = 2;
    b.textColor = 0xFF102030;
    CImage32 lines, column;
    RenderTextBalloon32(b, lines, 600, antialias);
    // Only this flag changes between the two renders, so a difference can only come from the
    // column path.
    b.column = 1;
    RenderTextBalloon32(b, column, 600, antialias);
    RotateRightImage32(lines, nullptr);
    // The sizes are asserted first because the comparison below reads as many pixels from the
    // second raster as the first one has.
    ASSERT_EQ(column.GetWidth(), lines.GetWidth());
    ASSERT_EQ(column.GetHeight(), lines.GetHeight());
    EXPECT_TRUE(std::equal(column.Pixels().begin(), column.Pixels().end(), lines.Pixels().begin()));
  }
  // The 1-bit rasteriser is checked by itself, without an edge, since the 32-bit result says
  // nothing about it.
  CTextBalloon b = Balloon({"縦書き", "あい"}, 30.0);
  CImage1 lines, column;
  RenderTextBalloon1(b, lines, 600);
  b.column = 1;
  RenderTextBalloon1(b, column, 600);
  RotateRightImage1(lines, nullptr);
  ASSERT_EQ(column.GetWidth(), lines.GetHeight() == 0 ? 0 : lines.GetWidth());
  ASSERT_EQ(column.GetHeight(), lines.GetHeight());
  EXPECT_GT(column.GetHeight(), column.GetWidth()) << "three characters down, two columns across";
  for (int y = 0; y < column.GetHeight(); ++y)
    for (int x = 0; x < column.GetWidth(); ++x) ASSERT_EQ(column.GetPixel(x, y), lines.GetPixel(x, y)) << x << "," << y;
  // The first line is the right column.
  EXPECT_GT(InkOf(column, 0, column.GetHeight()).Right(), column.GetWidth() - 5);
}

TEST(TextRaster, RotationTurnsClockwiseIntoItsBoundingBox) {
  // The wide spaces add length but no ink, which marks the start of the line and so makes the
  // direction of the turn visible.
  CTextBalloon b = Balloon({"あ　　　　"}, 20.0);  // ink at the start only
  CImage32 flat;
  RenderTextBalloon32(b, flat, 600, true);
  b.rotRad = std::numbers::pi / 2;
  CImage32 turned;
  RenderTextBalloon32(b, turned, 600, true);
  // A quarter turn swaps width and height. One pixel is allowed because the bounding box is
  // computed from an angle that is not exact in floating point.
  EXPECT_NEAR(turned.GetWidth(), flat.GetHeight(), 1);
  EXPECT_NEAR(turned.GetHeight(), flat.GetWidth(), 1);
  const NRECT ink = InkOf32(turned);
  ASSERT_FALSE(ink.IsEmpty());
  // A turn the other way would put the ink in the lower half.
  EXPECT_LT(ink.Bottom(), turned.GetHeight() / 2) << "the start of the line turns to the top";
}

// Text and edge have different opaque colours and the glyphs are hard, so a pixel can only be
// text, edge or empty. A mixed colour would mean that blending took place.
TEST(TextRaster, EdgesLieUnderTheGlyphs) {
  CTextBalloon b = Balloon({"あ"}, 30.0);
  b.textColor = 0xFF0000FF;
  b.edgeColor = 0xFFFF0000;
  b.edgePixel = 2;
  CImage32 out;
  RenderTextBalloon32(b, out, 600, false);
  int text = 0, edge = 0, other = 0;
  for (const std::uint32_t v : out.Pixels()) {
    if (v == 0xFF0000FF) ++text;
    else if (v == 0xFFFF0000) ++edge;
    else if (v != 0) ++other;
  }
  // Text pixels in their pure colour show that the edge was not painted over the glyphs.
  EXPECT_GT(text, 0);
  EXPECT_GT(edge, 0);
  EXPECT_EQ(other, 0) << "hard glyphs blend nothing";
}

// Like the fixture of the shapes, but Add and At take the layer as an argument, because the
// reading tests derived from it work on several layers.
class TextObjectTest : public testing_vector::InstalledVectorsTest {
protected:
  void SetUp() override {
    InstalledVectorsTest::SetUp();
    ASSERT_TRUE(engine.Create(800, 600, kLayerKindVector));
  }
  CMangaVector& Add(CMangaLayer& layer) {
    auto* object = static_cast<CMangaVector*>(InsertNewVector(&engine, &layer, layer.GetObjectCount()));
    EXPECT_NE(object, nullptr);
    return *object;
  }
  CMangaVector& At(CMangaLayer& layer, int i) { return static_cast<CMangaVector&>(*layer.GetObjectAt(i)); }
  CMangaEngine engine{nullptr, nullptr};
};

TEST_F(TextObjectTest, RenderingChoosesTheDepthAndKeepsTheTopLeft) {
  // One bit is enough only without anti-aliasing, edge and rotation together; each of the other
  // rows switches on a single one of them and gets 32.
  struct {
    bool aa;
    int edge;
    double rot;
    int bpp;
  } rows[] = {{false, 0, 0.0, 1}, {false, 2, 0.0, 32}, {false, 0, 0.3, 32}, {true, 0, 0.0, 32}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.aa << " " << row.edge << " " << row.rot);
    CMangaVector& text = Add(*engine.GetLayer(0));
    text.MakeText("t");
    text.text.Assign(Balloon({"吹き出し"}, 24.0));
    // Set after Assign, which takes over the whole balloon and would overwrite them.
    text.text.edgePixel = row.edge;
    text.text.rotRad = row.rot;
    text.prop.aa = row.aa;
    // A size of 1 by 1 stands in until RenderText replaces it with that of the raster; the
    // position has to stay.
    text.bounds.Set(30, 40, 1, 1);
    text.RenderText();
    EXPECT_EQ(text.bpp, row.bpp);
    EXPECT_EQ(text.prop.kind, kVectorKindText);
    EXPECT_EQ(text.GetX(), 30);
    EXPECT_EQ(text.GetY(), 40);
    // Four characters of 24 pixels must come out wider than three of them, 72. The bound is loose
    // so that it also holds for the turned row.
    EXPECT_GT(text.bounds.width, 24 * 3);
    // Only the row with an edge gets here: hard glyphs are stored at 32 bits there, but without
    // partly transparent pixels.
    if (row.bpp == 32 && !row.aa && row.rot == 0.0) {
      for (int y = 0; y < text.image32.GetHeight(); ++y)
        for (int x = 0; x < text.image32.GetWidth(); ++x) {
          const std::uint32_t a = text.image32.GetPixel(x, y) >> 24;
          ASSERT_TRUE(a == 0 || a == 255) << "hard glyphs";
        }
    }
  }
}

// A text object renders into a raster kept from the render before: one of
// the same size must still come out as a render into a new image would.
TEST_F(TextObjectTest, ARenderOfTheSizeOfTheLastKeepsNothingOfIt) {
  struct {
    const char* what;
    bool aa;
    int edge;
    double rot;
  } rows[] = {{"anti-aliased: the colour pass writes every pixel", true, 0, 0.0},
              {"hard glyphs with an edge", false, 2, 0.0},
              {"turned by an angle", true, 0, 0.3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The objects belong to the layer, so the pointers stay usable after the inner loop.
    CMangaVector* rendered[2] = {};
    // Two characters each, so both rasters have one size while their ink differs.
    const char* lines[2] = {"縦書", "あい"};
    for (int k = 0; k < 2; ++k) {
      CMangaVector& text = Add(*engine.GetLayer(0));
      text.MakeText("t");
      text.text.Assign(Balloon({lines[k]}, 24.0));
      text.text.column = 1;
      text.text.edgePixel = row.edge;
      text.text.rotRad = row.rot;
      text.prop.aa = row.aa;
      // Different colours make a pixel left over from the first render show up in the comparison.
      text.prop.color = k == 0 ? 0xFF102030u : 0xFFC08040u;
      text.RenderText();
      rendered[k] = &text;
    }
    const CMangaVector& second = *rendered[1];
    ASSERT_EQ(second.bpp, 32);
    // If the sizes differed the raster could not be taken over as it is, and the row would test
    // nothing.
    ASSERT_EQ(second.bounds.width, rendered[0]->bounds.width) << "both of one size";
    ASSERT_EQ(second.bounds.height, rendered[0]->bounds.height);
    CImage32 fresh;
    // This call gets no colour besides the balloon's own, so the pictures agree only if RenderText
    // has put the object's colour into its text.
    RenderTextBalloon32(second.text, fresh, engine.GetDpi(), row.aa);
    ASSERT_EQ(fresh.GetWidth(), second.image32.GetWidth());
    ASSERT_EQ(fresh.GetHeight(), second.image32.GetHeight());
    // Counted over the whole picture, so a mismatch gives one failure with its extent and not one
    // for each pixel.
    int differing = 0;
    for (int y = 0; y < fresh.GetHeight(); ++y)
      for (int x = 0; x < fresh.GetWidth(); ++x) differing += fresh.GetPixel(x, y) != second.image32.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// The layer written as the native document writes it, then read back.
class TextXmlTest : public TextObjectTest {
protected:
  // Elements go into the fixture's document and pixels into a packed file beside it. Call this, or
  // ReadText, before Read, which works on the root they leave behind.
  tinyxml2::XMLElement* Write(CMangaLayer& layer) {
    root_ = doc_.NewElement("L");
    doc_.InsertEndChild(root_);
    CPackerEncode out;
    EXPECT_TRUE(out.Open(folder_ / "blocks"));
    EXPECT_TRUE(WriteVectorObjectsXml(layer, *root_, &out, "layer0vector"));
    // The packed file has to be finished before it is opened for reading in the next step.
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(blocks_.Open(folder_ / "blocks"));
    return root_;
  }
  // Without blocks the reader gets no pixels and has to render each text from its settings. The
  // prefix must be the one Write used, or the blocks would not be found.
  CMangaLayer& Read(bool withBlocks = true) {
    int index = 0;
    CMangaLayer* layer = engine.AddLayerVector(index);
    TObjectXmlError error;
    EXPECT_TRUE(ReadVectorObjectsXml(*layer, *root_, withBlocks ? &blocks_ : nullptr, "layer0vector", nullptr, error))
        << error.what;
    return *layer;
  }
  CMangaLayer& ReadText(const std::string& xml, bool withBlocks = false) {
    // Parsing clears the document, so a root from an earlier Write is gone and has to be taken
    // anew.
    EXPECT_EQ(doc_.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    root_ = doc_.RootElement();
    return Read(withBlocks);
  }
  tinyxml2::XMLDocument doc_;
  tinyxml2::XMLElement* root_ = nullptr;
  testing::CTempFolder folder_;
  // Declared after the folder and therefore destroyed before it, so the file is let go while its
  // folder still exists.
  CPackerDecode blocks_;
};

// First the stored attributes are checked, then the object that is read back, so a value written
// and read wrongly in the same way is still noticed for the attributes named here.
TEST_F(TextXmlTest, ATextComesBackWholeWithItsStoredPixels) {
  CMangaVector& text = Add(*engine.GetLayer(0));
  text.MakeText(Sjis("台詞"));
  CTextBalloon b = Balloon({"吹き出しの", "テキスト"}, 24.0);
  // All five switches are 1, so the sum of 5 checked further down can only come out if each of
  // them was stored.
  b.bold = b.italic = b.under = b.strike = b.column = 1;
  b.align = 2;
  b.charMargin = 1.5;
  b.lineMargin = -2.0;
  b.edgePixel = 2;
  // The alpha of 0x80 is there to be lost: the stored text holds the colour alone, and reading
  // makes it opaque.
  b.edgeColor = 0x80123456;
  b.rotRad = 0.25;
  text.text.Assign(b);
  text.prop.aa = true;
  text.prop.color = 0xFF204060;
  text.bounds.Set(100, 50, 1, 1);
  text.RenderText();

  tinyxml2::XMLElement* s = XmlGetChild(Write(*engine.GetLayer(0)), "S", 0);
  EXPECT_STREQ(s->Attribute("type"), "text");
  EXPECT_STREQ(s->Attribute("font"), kFace);
  EXPECT_STREQ(s->Attribute("unit"), "pixel");
  // For a column the end alignment is written as "bottom"; the next test reads "right" to the same
  // value of 2.
  EXPECT_STREQ(s->Attribute("align"), "bottom");
  EXPECT_STREQ(s->Attribute("edgeColor"), "123456") << "the edge alpha is not stored";
  // The block's name is the prefix given to Write followed by the object's index.
  EXPECT_STREQ(s->Attribute("bin"), "layer0vector0");

  CMangaVector& back = At(Read(), 0);
  EXPECT_EQ(back.prop.kind, kVectorKindText);
  EXPECT_EQ(back.prop.name, Sjis("台詞")) << "a renamed text keeps its name";
  const CTextBalloon& t = back.text;
  EXPECT_EQ(t.faceName, kFace);
  EXPECT_EQ(t.lines, b.lines);
  EXPECT_EQ(t.unit, kTextUnitPixel);
  EXPECT_DOUBLE_EQ(t.charSize, 24.0);
  EXPECT_DOUBLE_EQ(t.charMargin, 1.5);
  EXPECT_DOUBLE_EQ(t.lineMargin, -2.0);
  EXPECT_EQ(t.bold + t.italic + t.under + t.strike + t.column, 5);
  EXPECT_EQ(t.align, 2);
  EXPECT_EQ(t.edgePixel, 2);
  EXPECT_EQ(t.edgeColor, 0xFF123456u) << "read back opaque";
  // The angle passes through decimal text, hence the tolerance.
  EXPECT_NEAR(t.rotRad, 0.25, 1e-5);
  EXPECT_EQ(back.GetX(), 100);
  EXPECT_EQ(back.GetY(), 50);
  ASSERT_EQ(back.bpp, 32);
  ASSERT_EQ(back.bounds.width, text.bounds.width);
  ASSERT_EQ(back.bounds.height, text.bounds.height);
  for (int y = 0; y < text.bounds.height; ++y)
    for (int x = 0; x < text.bounds.width; ++x)
      ASSERT_EQ(back.image32.GetPixel(x, y), text.image32.GetPixel(x, y)) << x << "," << y;
}

// Three hand-written elements show what absent, unknown and damaged settings lead to. The read
// counts as successful each time, unlike a bad coordinate of a shape, which is reported.
TEST_F(TextXmlTest, SettingsReadAsStoredAndDamageIsQuiet) {
  CMangaLayer& layer = ReadText(
      R"(<L><S type="text" font="IPAGothic" unit="pt" align="right" ofsx="7" ofsy="8"><Line text="A"/><Line text="B"/></S>)"
      R"(<S type="text" name="kept" unit="bogus" align="top" cs="12" ofsx="1" ofsy="2"/>)"
      R"(<S type="text" name="n" cs="abc" cm="3" ofsx="9" edgePixel="4" rotRad="1"><Line text="C"/></S></L>)");
  const CMangaVector& first = At(layer, 0);
  EXPECT_EQ(first.text.align, 2) << "right reads as the end";
  // Absent is not the same as damaged: a missing size reads 0, while the unreadable one of the
  // third element leaves 10.
  EXPECT_DOUBLE_EQ(first.text.charSize, 0.0) << "an absent size is 0, not the default";
  EXPECT_EQ(first.text.lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(first.prop.name, "A") << "a text without a name is named after its first line";
  EXPECT_EQ(first.text.edgePixel, 0);
  EXPECT_EQ(first.text.edgeColor, 0xFFFFFFFFu);
  EXPECT_EQ(first.GetX(), 7);
  EXPECT_EQ(first.bpp, 1) << "without blocks the text is rendered from its settings";

  const CMangaVector& second = At(layer, 1);
  EXPECT_EQ(second.text.unit, kTextUnitPoint) << "an unknown unit leaves it";
  EXPECT_EQ(second.text.align, 0) << "top leaves the alignment";
  EXPECT_EQ(second.prop.name, "kept");
  EXPECT_TRUE(second.text.lines.empty());

  // The unreadable "cs" ends the settings there: the margin of 3, the position of 9 and the edge
  // of 4 are valid but come later and are not taken.
  const CMangaVector& third = At(layer, 2);
  EXPECT_EQ(third.text.faceName, "") << "an absent face";
  EXPECT_DOUBLE_EQ(third.text.charSize, 10.0) << "the size that is no number keeps the earlier value";
  EXPECT_DOUBLE_EQ(third.text.charMargin, 0.0) << "and so does everything after it";
  EXPECT_EQ(third.text.edgePixel, 0);
  EXPECT_EQ(third.GetX(), 0);
  EXPECT_EQ(third.text.lines, (std::vector<std::string>{"C"})) << "the lines are still read";
}

TEST_F(TextXmlTest, AMissingBlockRendersAgainAndAnUnknownDepthMakesNoImage) {
  CMangaVector& text = Add(*engine.GetLayer(0));
  text.MakeText("t");
  text.text.Assign(Balloon({"あい"}, 24.0));
  // Each object gets its own position, so the checks below can tell which one was read.
  text.bounds.Set(5, 6, 1, 1);
  text.RenderText();
  CMangaVector& other = Add(*engine.GetLayer(0));
  other.MakeText("u");
  other.text.Assign(Balloon({"う"}, 24.0));
  other.bounds.Set(15, 16, 1, 1);
  other.RenderText();
  tinyxml2::XMLElement* root = Write(*engine.GetLayer(0));
  // A third element, whose block was never written; the second names a
  // depth no image has, over a block that is there.
  root->InsertEndChild(XmlGetChild(root, "S", 0)->DeepClone(&doc_));
  // The second element's block exists, but its stated depth fits no image, so the pixels cannot be
  // used.
  XmlGetChild(root, "S", 1)->SetAttribute("bpp", "4");
  // The three elements take the three ways: stored pixels, an unusable depth and a render from the
  // settings.
  CMangaLayer& layer = Read();
  EXPECT_EQ(At(layer, 0).bpp, 1) << "stored pixels are taken over";
  EXPECT_EQ(At(layer, 0).bounds, text.bounds);
  const CMangaVector& rendered = At(layer, 2);
  EXPECT_EQ(rendered.bpp, 1);
  // The position comes from the element and the size from the new raster; both match the source
  // because the third element is a copy of the first.
  EXPECT_EQ(rendered.bounds, text.bounds) << "rendered again from its settings";
  const CMangaVector& none = At(layer, 1);
  EXPECT_EQ(none.bounds.width, 0) << "no image was made";
  EXPECT_EQ(none.GetX(), 15) << "the position is still set";
  EXPECT_EQ(none.GetY(), 16);
}

}  // namespace
}  // namespace tesk
