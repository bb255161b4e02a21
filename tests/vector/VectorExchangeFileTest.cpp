// The object exchange file: a layer of every kind there and back, the file's
// frame, imports that fail leaving the layer as it was, and exports that
// fail leaving the old file and saying so.
#include "vector/VectorExchangeFile.h"

#include "platform/TextConvert.h"
#include "tests/vector/ObjectFileFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tesk {
namespace {

using namespace testing_vector;

// One object of each kind the vocabulary stores, with values its number
// forms hold exactly.
void FillEveryKind(CObjectDocument& document) {
  auto add = [&](const char* name) -> CMangaVector& {
    CMangaVector& v = document.Add();
    v.SetName(name);
    return v;
  };
  CMangaVector& rect = add("rect");
  rect.prop.color = 0x80FF8000u;  // comes back opaque
  rect.prop.alpha = 128;
  rect.prop.aa = true;
  rect.MakeRect(10, 20, 30, 40);
  add("ellipse").MakeEllipse(-5, 6, 70, 8);
  CMangaVector& frect = add("frect");
  frect.prop.visible = false;
  frect.MakeRectFrame(1, 2, 300, 200, 7);
  CMangaVector& round = add("round rect");
  round.MakeRect(0, 0, 50, 50);
  round.prop.round = true;
  round.prop.roundRate = 0.3;
  CMangaVector& poly = add("poly");
  poly.MakePolygon({{0, 0}, {100.5, 3}, {50.25, 80.125}}, false, 1.0);
  poly.prop.round = true;
  poly.prop.roundRate = 0.75;
  poly.prop.oddEven = true;
  add("frame").MakeFrame({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 5);
  add("line").MakeLine({{1, 1}, {9.5, 2}, {30, 40}}, false, 0.5, 3);
  CMangaVector& stroke = add("stroke");
  stroke.prop.alpha = 200;
  stroke.MakeBrushStroke({{10, 20, 0.5}, {11.25, 20, 1}, {15, 22, 0.125}}, 9, 0.25, true);
  add("page").MakeComicTemplate("page");
  CMangaVector& spread = add("spread");
  spread.MakeComicTemplate("spread");
  spread.prop.templateSize.ResetSmall();
  spread.prop.templateSize.open = true;
  spread.prop.templateSize.openOffset = 1.5;

  CMangaVector& image32 = add("image32");
  ASSERT_TRUE(image32.MakeImage32(Picture32(7, 5), kVectorKindImage));
  image32.SetPosition(40, -12);
  image32.prop.dpi = 300;
  image32.prop.zoomx = 1.5;
  image32.prop.zoomy = 0.25;
  image32.prop.repeatx = 3;
  image32.prop.repeaty = 2;
  CMangaVector& image8 = add("image8");
  ASSERT_TRUE(image8.MakeImage8(Picture8(9, 4), kVectorKindImage));
  image8.SetPosition(5, 6);
  CMangaVector& image1 = add("image1");
  ASSERT_TRUE(image1.MakeImage1(Picture1(11, 3), kVectorKindImage));
}

// What an object of the layer comes back as: colours opaque, and the 8- and
// 1-bit images as 32-bit images of black whose alpha is the ink.
std::string ExpectedBack(const CMangaVector& v) {
  CMangaVector copy;
  EXPECT_TRUE(copy.Assign(v, nullptr));
  copy.prop.color |= 0xFF000000u;
  if (copy.prop.kind == kVectorKindImage) copy.bpp = 32;
  return FieldsOf(copy);
}

std::vector<std::uint32_t> ExpectedPixels(const CMangaVector& v) {
  std::vector<std::uint32_t> pixels = PixelsOf(v);
  if (v.bpp == 8)
    for (std::uint32_t& p : pixels) p <<= 24;
  if (v.bpp == 1)
    for (std::uint32_t& p : pixels) p = p != 0 ? 0xFF000000u : 0;
  return pixels;
}

class VectorExchangeFileTest : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return folder_ / name; }
  static bool Import(CMangaLayer& layer, const std::string& path, TObjectXmlError& error) {
    CVectorObjectsImport import;
    if (!import.Read(layer, path, nullptr, error)) return false;
    import.ReplaceObjects(layer);
    return true;
  }

  testing::CTempFolder folder_;
};

TEST_F(VectorExchangeFileTest, EveryKindComesBackInOrderWithItsFields) {
  CObjectDocument document;
  FillEveryKind(document);
  ASSERT_EQ(document.Layer().GetObjectCount(), 13);
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("all.qvl")));

  CObjectDocument other;
  other.Add().MakeRect(1, 1, 1, 1);  // replaced by the import
  TObjectXmlError error;
  ASSERT_TRUE(Import(other.Layer(), Path("all.qvl"), error)) << error.what;
  ASSERT_EQ(other.Layer().GetObjectCount(), 13);
  for (int i = 0; i < 13; ++i) {
    const CMangaVector& want = document.Object(i);
    const CMangaVector& got = other.Object(i);
    SCOPED_TRACE(want.prop.name);
    EXPECT_EQ(FieldsOf(got), ExpectedBack(want));
    EXPECT_EQ(PixelsOf(got), ExpectedPixels(want));
    EXPECT_EQ(got.GetEngine(), &other.engine);
  }
}

// A text object carries its lines, face and style through the file and is
// drawn again from them into the same pixels.
TEST_F(VectorExchangeFileTest, ATextComesBackWithItsLinesFaceAndStyle) {
  CObjectDocument document;
  CMangaVector& text = document.Add();
  text.MakeText("serif");
  CTextBalloon& b = text.text;
  b.SetFont("IPAMincho", 128);
  b.unit = kTextUnitPixel;
  b.charSize = 28.0;
  b.bold = true;
  b.charMargin = 2.0;
  b.AddLine("Hello!");
  b.AddLine(platform::Utf8ToSjis("台詞"));
  text.prop.aa = true;
  text.prop.color = 0xFF204060u;
  text.bounds.Set(30, 40, 1, 1);
  text.RenderText();
  ASSERT_EQ(text.bpp, 32);
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("text.qvl")));

  CObjectDocument other;
  TObjectXmlError error;
  ASSERT_TRUE(Import(other.Layer(), Path("text.qvl"), error)) << error.what;
  ASSERT_EQ(other.Layer().GetObjectCount(), 1);
  const CMangaVector& back = other.Object(0);
  EXPECT_EQ(back.prop.kind, kVectorKindText);
  EXPECT_EQ(back.prop.name, "serif");
  EXPECT_EQ(back.text.lines, b.lines);
  EXPECT_EQ(back.text.faceName, "IPAMincho");
  EXPECT_DOUBLE_EQ(back.text.charSize, 28.0);
  EXPECT_DOUBLE_EQ(back.text.charMargin, 2.0);
  EXPECT_TRUE(back.text.bold);
  EXPECT_EQ(back.prop.color, 0xFF204060u);
  EXPECT_EQ(back.GetX(), 30);
  EXPECT_EQ(back.GetY(), 40);
  EXPECT_EQ(FieldsOf(back), FieldsOf(text));
  EXPECT_EQ(PixelsOf(back), PixelsOf(text)) << "drawn again from its settings";
}

TEST_F(VectorExchangeFileTest, TheFileIsVlWithTheDocumentSizeAndOneSPerObject) {
  CObjectDocument document;
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("empty.qvl")));
  EXPECT_EQ(testing::ReadBytes(Path("empty.qvl")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VL w=\"600\" h=\"400\"/>\n");

  document.Add().MakeRect(1, 2, 3, 4);
  document.Add().MakeEllipse(5, 6, 7, 8);
  ASSERT_TRUE(ExportVectorObjectsFile(32760, 1, document.Layer(), Path("two.qvl")));
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.LoadFile(Path("two.qvl").c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = doc.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Name(), "VL");
  EXPECT_STREQ(root->Attribute("w"), "32760");
  EXPECT_STREQ(root->Attribute("h"), "1");
  EXPECT_EQ(XmlCountChildren(root, "S"), 2);
  EXPECT_STREQ(XmlGetChild(root, "S", 1)->Attribute("type"), "ellipse");

  // An empty file empties the layer; "w" and "h" are not read, whatever they hold.
  std::string text = testing::ReadBytes(Path("empty.qvl"));
  text.replace(text.find("600"), 3, "-5");
  text.replace(text.find("400"), 3, "99999999999");
  testing::WriteBytes(Path("odd.qvl"), text);
  TObjectXmlError error;
  ASSERT_TRUE(Import(document.Layer(), Path("odd.qvl"), error)) << error.what;
  EXPECT_EQ(document.Layer().GetObjectCount(), 0);
}

// A failed import says why and leaves the layer's objects as they were; the
// appending form reads nothing from a file that is no object file either.
TEST_F(VectorExchangeFileTest, AFailedImportLeavesTheLayerAsItWasAndSaysWhy) {
  CObjectDocument source;
  source.Add().MakeRect(1, 2, 3, 4);
  source.Add().MakeEllipse(5, 6, 7, 8);
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, source.Layer(), Path("good.qvl")));
  std::string damaged = testing::ReadBytes(Path("good.qvl"));
  damaged.replace(damaged.find("x=\"5\""), 5, "x=\"five\"");  // the second object's
  testing::WriteBytes(Path("damaged.qvl"), damaged);
  testing::WriteBytes(Path("notxml.qvl"), "<VL><S type=\"rect\"");
  testing::WriteBytes(Path("other.qvl"), "<?xml version=\"1.0\"?><LV><S type=\"rect\"/></LV>");
  testing::WriteBytes(Path("empty.qvl"), "");
  std::string crowded = "<VL w=\"1\" h=\"1\"><S type=\"rect\"";
  for (int i = 0; i < 40000; ++i) crowded += " a" + std::to_string(i) + "=\"\"";  // seconds of parsing before
  testing::WriteBytes(Path("crowded.qvl"), crowded + "/></VL>");
  testing::WriteBytes(Path("huge.qvl"), "");
  std::filesystem::resize_file(Path("huge.qvl"), kMaxObjectFileBytes + 1);  // sparse: read whole before
  struct TCase {
    const char* file;
    const char* why;  // part of the reason given
  };
  const TCase cases[] = {
      {"missing.qvl", "cannot be read"}, {"empty.qvl", "cannot be read"}, {"notxml.qvl", "not XML"},
      {"other.qvl", "\"VL\""},           {"damaged.qvl", "\"x\""},
      {"crowded.qvl", "more than 256 attributes"}, {"huge.qvl", "larger than 64 MiB"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    CObjectDocument document;
    CMangaVector& kept = document.Add();
    kept.MakeRect(9, 9, 9, 9);
    TObjectXmlError error;
    CVectorObjectsImport import;
    EXPECT_FALSE(import.Read(document.Layer(), Path(c.file), nullptr, error));
    EXPECT_NE(error.what.find(c.why), std::string::npos) << error.what;
    import.ReplaceObjects(document.Layer());  // refused: nothing was read
    ASSERT_EQ(document.Layer().GetObjectCount(), 1);
    EXPECT_EQ(document.Layer().GetObjectAt(0), &kept);
    EXPECT_EQ(kept.bounds, NRECT(9, 9, 9, 9));

    if (std::string(c.file) == "damaged.qvl") continue;  // the appending form keeps what it read
    TObjectXmlError appendError;
    EXPECT_FALSE(ImportVectorObjectsFile(document.Layer(), Path(c.file), nullptr, appendError));
    EXPECT_EQ(document.Layer().GetObjectCount(), 1);
  }
}

TEST_F(VectorExchangeFileTest, TheAppendingFormsAddToWhatTheLayerHolds) {
  CObjectDocument source;
  source.Add().MakeRect(1, 2, 3, 4);
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, source.Layer(), Path("one.qvl")));
  CObjectDocument document;
  document.Add().MakeEllipse(0, 0, 5, 5);
  TObjectXmlError error;
  ASSERT_TRUE(ImportVectorObjectsFile(document.Layer(), Path("one.qvl"), nullptr, error)) << error.what;
  ASSERT_EQ(document.Layer().GetObjectCount(), 2);
  EXPECT_EQ(document.Object(0).prop.kind, kVectorKindEllipse);
  EXPECT_EQ(document.Object(1).bounds, NRECT(1, 2, 3, 4));
}

// An export that cannot give every image whole, or cannot be written,
// reports failure and leaves the file that was there.
TEST_F(VectorExchangeFileTest, AFailedExportSaysSoAndKeepsTheOldFile) {
  CObjectDocument document;
  ASSERT_TRUE(document.Add().MakeImage32(Picture32(3, 3), kVectorKindImage));
  testing::WriteBytes(Path("old.qvl"), "old content");
  {
    CInstalledCodec none{TImageFileCodec{}};
    EXPECT_FALSE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("old.qvl")));
  }
  EXPECT_EQ(testing::ReadBytes(Path("old.qvl")), "old content");
  {
    // A picture whose text would pass the cap the import holds to.
    const auto bulky = [](const CImage32&, std::vector<std::uint8_t>& bytes) {
      bytes.assign(kMaxObjectFileBytes / 4 * 3 + 1024, 'x');
      return true;
    };
    CInstalledCodec big{TImageFileCodec{bulky, nullptr}};
    EXPECT_FALSE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("old.qvl")))
        << "a file the import refuses was written";
  }
  EXPECT_EQ(testing::ReadBytes(Path("old.qvl")), "old content");
  EXPECT_FALSE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("missing/x.qvl")));
  std::filesystem::create_directory(Path("folder.qvl"));
  EXPECT_FALSE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("folder.qvl")));
  ASSERT_TRUE(ExportVectorObjectsFile(600, 400, document.Layer(), Path("old.qvl")));
  EXPECT_NE(testing::ReadBytes(Path("old.qvl")).find("<VL"), std::string::npos);
  EXPECT_EQ(testing::NamesIn(folder_.Path()).size(), 2u) << "no temporary is left";
}

}  // namespace
}  // namespace tesk
