// Documents holding real vector objects: saved, opened and saved again, they
// keep every object and write the same bytes but for the save stamp; a
// damaged object fails the open and says why.
#include "core/FileUtil.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "imageio/CPngDecoder.h"
#include "imageio/ImageFileWriters.h"
#include "platform/TextConvert.h"
#include "engine/CMangaLayer.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::TTestDocument;

// Build makes the document the first two tests start from, and Described turns a packed file into
// text that can be compared between two saves.
class VectorObjectsDocumentTest : public testing_vector::InstalledVectorsTest {
protected:
  // A 32-bit layer under a vector layer of every shape kind and a page template.
  static void Build(CMangaEngine& document) {
    // The ASSERT macros need a function that returns void, and they leave only that function.
    // Described returns a string and so uses EXPECT instead.
    ASSERT_TRUE(document.Create(400, 300, kLayerKind32));
    int index = 0;
    CMangaLayer* layer = document.AddLayerVector(index);
    ASSERT_NE(layer, nullptr);
    // Inserting at the current object count appends, so the objects keep the order of the calls
    // below: the rectangle is object 0 and the page template object 7, the index the round-trip
    // test relies on.
    const auto add = [&]() -> CMangaVector& {
      return *static_cast<CMangaVector*>(InsertNewVector(&document, layer, layer->GetObjectCount()));
    };
    CMangaVector& rect = add();
    rect.MakeRect(10, 20, 30, 40);
    // A rotation with no exact binary value. It is compared with EXPECT_EQ after loading, so the
    // saved text must carry enough digits to give back the same double.
    rect.rot = 0.3;
    rect.fills.AddGradation(0, 0, 0xFF000000, 30, 0, 0xFFFFFFFF, 1, 0, 0);
    add().MakeEllipse(50, 60, 70, 80);
    add().MakeRectFrame(5, 5, 390, 290, 4);
    add().MakePolygon({{1, 1}, {50.5, 2}, {25, 40.25}}, true, 0.5);
    add().MakeFrame({{100, 100}, {200, 100}, {150, 200}}, 2);
    add().MakeLine({{0, 0}, {100, 100}}, false, 0.5, 3);
    add().MakeBrushStroke({{10, 10, 0.2}, {60, 30, 0.9}, {90, 10, 0.5}}, 8, 0.25, true);
    CMangaVector& page = add();
    // A flag that differs per template has to survive the save; the round-trip test looks for it
    // on object 7.
    page.prop.templateSize.open = true;
    page.MakeComicTemplate("\x94\x77\x8c\x69");  // Shift_JIS
    layer->RefreshAll();
  }
  // Unpacks a document and returns its description XML, parsed and printed again without the save
  // stamp. The path of the blocks is received but their content is not compared here.
  static std::string Described(const std::string& packed, const std::string& folder) {
    std::string description, blocks;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(UnpackDocumentFile(packed, folder, description, blocks));
    tinyxml2::XMLDocument xml;
    EXPECT_EQ(xml.LoadFile(description.c_str()), tinyxml2::XML_SUCCESS);
    // The save stamp changes with every save.
    tinyxml2::XMLElement* root = xml.FirstChildElement("Vorkel");
    if (root != nullptr) root->DeleteChild(root->FirstChildElement("UpdateTime"));
    tinyxml2::XMLPrinter printer;
    xml.Print(&printer);
    return printer.CStr();
  }
};

TEST_F(VectorObjectsDocumentTest, ADocumentOfObjectsComesBackAndSavesTheSame) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument saved;
  Build(saved.engine);
  ASSERT_TRUE(PackDocumentFile(saved.engine, folder / "a.vkp", nullptr));

  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "a.vkp", nullptr, info, nullptr)) << info.error;
  // Layer 1 is the vector layer that Build puts above the 32-bit layer 0.
  const CMangaLayer& before = *saved.engine.GetLayer(1);
  const CMangaLayer& after = *loaded.engine.GetLayer(1);
  ASSERT_EQ(after.GetObjectCount(), before.GetObjectCount());
  for (int i = 0; i < after.GetObjectCount(); ++i) {
    const auto& a = static_cast<const CMangaVector&>(*before.GetObjectAt(i));
    // Build made the saved objects as CMangaVector, so a static_cast does for them. The loaded
    // ones come from the reader: a dynamic_cast gives null for an object of another class, and the
    // test stops before using it.
    const auto* b = dynamic_cast<const CMangaVector*>(after.GetObjectAt(i));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->prop.kind, a.prop.kind) << i;
    EXPECT_EQ(b->prop.name, a.prop.name) << i;
    EXPECT_EQ(b->bounds, a.bounds) << i;
    EXPECT_EQ(b->points, a.points) << i;
    EXPECT_EQ(b->strokePoints, a.strokePoints) << i;
    EXPECT_EQ(b->rot, a.rot) << i;
    EXPECT_EQ(b->fills.entries.GetCount(), a.fills.entries.GetCount()) << i;
    // A loaded object must belong to the engine it was loaded into, not to the one that saved it.
    EXPECT_EQ(b->GetEngine(), &loaded.engine) << i;
  }
  EXPECT_TRUE(static_cast<const CMangaVector&>(*after.GetObjectAt(7)).prop.templateSize.open);

  // Saving the loaded document again catches what the field checks above do not look at: anything
  // lost or altered in the description by the load shows up as a difference in the text. Each file
  // is unpacked into its own folder, so neither overwrites the other.
  ASSERT_TRUE(PackDocumentFile(loaded.engine, folder / "b.vkp", nullptr));
  EXPECT_EQ(Described(folder / "b.vkp", folder / "b/"), Described(folder / "a.vkp", folder / "a/"));
}

// Uses the plain XML form of a document, whose text can be edited in place without unpacking.
TEST_F(VectorObjectsDocumentTest, ADamagedObjectFailsTheOpenAndSaysWhere) {
  CTempFolder folder;
  TTestDocument saved;
  Build(saved.engine);
  ASSERT_TRUE(SaveDocumentXml(saved.engine, folder / "d.vkl", nullptr));
  std::string text = testing::ReadBytes(folder / "d.vkl");
  // The closing quote is part of the search, so a coordinate such as 50.5 does not match.
  const std::size_t at = text.find(R"(x="50")");
  ASSERT_NE(at, std::string::npos);
  // The digit 0 becomes the letter O. Both texts are six characters long, so nothing else in the
  // file moves and the XML stays well formed: only the number is bad.
  text.replace(at, 6, R"(x="5O")");
  testing::WriteBytes(folder / "d.vkl", text);

  TTestDocument loaded;
  TDocumentLoadInfo info;
  EXPECT_FALSE(LoadDocumentXml(loaded.engine, folder / "d.vkl", nullptr, info, nullptr));
  EXPECT_EQ(info.error, R"("S" attribute "x" is not a number: "5O")");
}

// Follows one text from the composed picture through a packed document, a second engine and a PNG
// file, then compares the pixels at both ends.
TEST_F(VectorObjectsDocumentTest, ABalloonTextIsExportedWhereItWasShown) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument saved;
  ASSERT_TRUE(saved.engine.Create(400, 300, kLayerKind32));
  int index = 0;
  CMangaLayer* layer = saved.engine.AddLayerVector(index);
  ASSERT_NE(layer, nullptr);
  auto& text = *static_cast<CMangaVector*>(InsertNewVector(&saved.engine, layer, 0));
  text.MakeText("");
  text.text.SetFont("IPAGothic", 128);
  text.text.unit = kTextUnitPixel;
  text.text.charSize = 24.0;
  text.text.AddLine(platform::Utf8ToSjis("吹き出しのテキスト"));
  text.prop.aa = true;
  // The box starts at one pixel square, and RenderText has to grow it to fit the text.
  text.bounds.Set(50, 60, 1, 1);
  text.RenderText();
  layer->RefreshAll();
  // A copy of the box as rendered before saving, for the check of the ink at the end.
  const NRECT box = text.bounds;
  // Nine characters at 24 pixels come to about 216 pixels, so a box wider than 192 shows that the
  // whole line was laid out.
  ASSERT_GT(box.width, 24 * 8);

  // The reference picture, composed by the engine that made the text, before any file is involved.
  CImage32 shown(400, 300);
  ASSERT_TRUE(saved.engine.CompositeToPlainImage32(shown, TCompositeOption(), nullptr));
  ASSERT_TRUE(PackDocumentFile(saved.engine, folder / "b.vkp", nullptr));
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "b.vkp", nullptr, info, nullptr)) << info.error;
  CImage32 composed(400, 300);
  ASSERT_TRUE(loaded.engine.CompositeToPlainImage32(composed, TCompositeOption(), nullptr));
  ASSERT_TRUE(WritePngRgbImage(composed, folder / "b.png"));
  CPngDecoder png;
  CImage32 exported;
  ASSERT_TRUE(png.Open(folder / "b.png"));
  ASSERT_TRUE(png.ReadImage(&exported, nullptr));

  ASSERT_EQ(exported.GetWidth(), shown.GetWidth());
  ASSERT_EQ(exported.GetHeight(), shown.GetHeight());
  NRECT ink;
  for (int y = 0; y < shown.GetHeight(); ++y) {
    for (int x = 0; x < shown.GetWidth(); ++x) {
      // The mask drops the alpha byte, as the PNG is written as RGB and only the colours can be
      // compared.
      ASSERT_EQ(exported.GetPixel(x, y) & 0xFFFFFF, shown.GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
      // The text is the only thing on white paper, so the pixels that are not white give the
      // rectangle the text really covers.
      if ((shown.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink.AddPoint(x, y);
    }
  }
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(box.ContainsRect(ink)) << "the text is drawn inside its object's box";
  // Guards against a picture where only a few characters were drawn: such ink would still lie
  // inside the box.
  EXPECT_GT(ink.width, box.width / 2);
}

}  // namespace
}  // namespace tesk
