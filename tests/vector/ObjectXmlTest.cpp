// The object vocabulary: exact texts of the value forms and attributes, the
// round trip of every shape kind and of fill lists, tolerant reading, and
// damage reported instead of thrown.
#include "vector/ObjectXml.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fill/CFiller.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlValues.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

using object_xml::FormatReal;
using object_xml::FormatXmlNumber;

// The element as tinyxml writes it, on one line.
std::string Text(const tinyxml2::XMLElement& element) {
  // Compact output leaves out line breaks and indentation, so an expected text can be written as
  // one literal.
  tinyxml2::XMLPrinter printer(nullptr, true);
  element.Accept(&printer);
  // The text lies in the printer's own buffer; returning a string copies it out before the printer
  // is destroyed.
  return printer.CStr();
}

// One object is written alone with no block writer, so whatever would need a block cannot be
// stored. The write must still report success, and the element lives only as long as the local
// document, which is why its text is returned.
std::string Written(const CMangaVector& object) {
  tinyxml2::XMLDocument xml;
  tinyxml2::XMLElement* s = xml.NewElement("S");
  xml.InsertEndChild(s);
  EXPECT_TRUE(WriteVectorObjectXml(object, *s, nullptr, ""));
  return Text(*s);
}

// Tests write from the first layer, filled through Add, and read into further layers of the same
// engine. Original and copy therefore exist side by side and can be compared object by object.
class ObjectXmlTest : public testing_vector::InstalledVectorsTest {
protected:
  void SetUp() override {
    // The vector factory has to be in force before the engine is used, because the casts in Add
    // and At rely on the objects being of the vector class.
    InstalledVectorsTest::SetUp();
    // A fatal failure here keeps the test body from running, so Layer never dereferences a missing
    // layer.
    ASSERT_TRUE(engine.Create(800, 600, kLayerKindVector));
  }
  CMangaLayer& Layer() { return *engine.GetLayer(0); }
  CMangaVector& Add() {
    // Inserting at the current count appends, so the objects' indices follow the order of the Add
    // calls.
    auto* object = static_cast<CMangaVector*>(InsertNewVector(&engine, &Layer(), Layer().GetObjectCount()));
    EXPECT_NE(object, nullptr);
    return *object;
  }
  // The cast is unchecked; it holds because the installed factory makes the objects of these
  // layers.
  const CMangaVector& At(const CMangaLayer& layer, int i) { return static_cast<const CMangaVector&>(*layer.GetObjectAt(i)); }
  // The objects of `xml` (the children of its root) read into a new layer of the document.
  CMangaLayer& Read(const std::string& xml, TObjectXmlError& error, bool expectOk = true) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    int index = 0;
    // Each call makes its own layer, so a layer returned by an earlier Read stays usable beside
    // the new one.
    CMangaLayer* layer = engine.AddLayerVector(index);
    // With expectOk false the read has to fail for the test to pass. The layer is returned either
    // way, so the caller can see what was kept before the damage.
    EXPECT_EQ(ReadVectorObjectsXml(*layer, *doc.RootElement(), nullptr, "", nullptr, error), expectOk) << error.what;
    return *layer;
  }
  // The document's first layer written and read back into a new layer.
  CMangaLayer& RoundTrip() {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("VL");
    doc.InsertEndChild(root);
    EXPECT_TRUE(WriteVectorObjectsXml(Layer(), *root, nullptr, ""));
    // Going through printed text, not the element tree, puts number formatting, escaping and
    // parsing into the round trip as well.
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    TObjectXmlError error;
    return Read(printer.CStr(), error);
  }

  CMangaEngine engine{nullptr, nullptr};
};

// FormatXmlNumber keeps at most three decimals and FormatReal six significant digits, both without
// trailing zeros. So 1234.5678 becomes 1234.568 in the first and 1234.57 in the second, while
// 7.00004 becomes 7 in the first and stays whole in the second.
TEST(ObjectXmlValues, NumbersRealsAndColours) {
  const struct {
    double value;
    const char* number;
    const char* real;
  } rows[] = {
      {12, "12", "12"},          {-3, "-3", "-3"},          {2.5, "2.5", "2.5"},
      {0.25, "0.25", "0.25"},    {0.125, "0.125", "0.125"}, {3.14159, "3.142", "3.14159"},
      {7.00004, "7", "7.00004"}, {1234.5678, "1234.568", "1234.57"}, {0.5235987755982988, "0.524", "0.523599"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(FormatXmlNumber(r.value), r.number) << r.value;
    EXPECT_EQ(FormatReal(r.value), r.real) << r.value;
  }
  // The alpha byte is not part of a stored colour: 0x80FF8000 is written as FF8000, and reading
  // those digits, in either case, gives 0xFFFF8000.
  EXPECT_EQ(object_xml::FormatColor(0x80FF8000), "FF8000");
  EXPECT_EQ(object_xml::ReadColor("ff8000"), 0xFFFF8000u);
  EXPECT_EQ(object_xml::ReadColor(""), 0xFF000000u);
}

// Whole elements are compared, so a changed attribute order fails as much as a changed value. The
// shared attributes stand before the type and the geometry.
TEST_F(ObjectXmlTest, CommonAttributesComeFirstInTheirOrder) {
  CMangaVector& rect = Add();
  rect.MakeRect(1, 2, 3, 4);
  // The 0x80 in the colour must not turn up in the "alpha" attribute, which comes from prop.alpha
  // and stays 255.
  rect.prop.color = 0x80FF8000;
  rect.SetName("r");
  EXPECT_EQ(Written(rect),
            R"(<S c="FF8000" aa="false" name="r" visible="true" alpha="255" type="rect" x="1" y="2" w="3" h="4"/>)");
  rect.prop.color = 0xFF000000;
  // Rounding adds its two attributes only when it is on; the first text, from the same rectangle,
  // has neither.
  rect.prop.round = true;
  rect.prop.roundRate = 0.3;
  rect.rot = 0.5;
  EXPECT_EQ(Written(rect), R"(<S rot="0.5" aa="false" name="r" visible="true" alpha="255" type="rect" x="1" y="2" )"
                           R"(w="3" h="4" round="true" roundRate="0.3"/>)")
      << "opaque black writes no colour; a turn is kept";
}

TEST_F(ObjectXmlTest, PointListsAndStrokes) {
  CMangaVector& stroke = Add();
  // Strokes carry no "type". The width goes to "r", each point gives three values (x, y,
  // pressure), and the opacity appears twice, as "alpha" and as "a".
  stroke.MakeBrushStroke({{10, 20, 0.5}, {11.25, 20, 1}}, 6, 0.0, true);
  stroke.prop.alpha = 128;
  EXPECT_EQ(Written(stroke), R"(<S aa="false" name="" visible="true" alpha="128" r="6" a="128" p="10,20,0.5,11.25,20,1"/>)");
  // The least radius is written only once it is set: the exact text above has no "m".
  stroke.prop.minR = 0.25;
  EXPECT_NE(Written(stroke).find(R"(m="0.25")"), std::string::npos);

  CMangaVector& poly = Add();
  // Polygon points are pairs without a pressure, and the rate of 1.0 is not written because
  // rounding is off.
  poly.MakePolygon({{0, 0}, {100.5, 3}}, false, 1.0);
  EXPECT_EQ(Written(poly),
            R"(<S aa="false" name="" visible="true" alpha="255" type="poly" oddEven="false" p="0,0,100.5,3"/>)");
  CMangaVector& empty = Add();
  // An empty point list still writes its "p" attribute, with nothing in it.
  empty.MakeLine({}, false, 0.5, 2);
  EXPECT_NE(Written(empty).find(R"(r="2" p="")"), std::string::npos);
}

// The layer gets a mix of kinds, with settings away from their defaults, and is then compared
// index by index with its copy. A new attribute of the vocabulary needs a value here and a check
// in the loop below.
TEST_F(ObjectXmlTest, EveryShapeKindComesBackInOrder) {
  CMangaVector& turned = Add();
  turned.MakeRect(10, 20, 30, 40);
  turned.rot = 0.25;
  CMangaVector& ellipse = Add();
  ellipse.MakeEllipse(5, 6, 7, 8);
  // Colour alpha and object opacity are separate: 0x40123456 comes back as 0xFF123456, while the
  // opacity of 77 set below survives.
  ellipse.prop.color = 0x40123456;
  ellipse.prop.aa = true;
  ellipse.prop.visible = false;
  ellipse.prop.alpha = 77;
  ellipse.SetName("\x83\x65\x83\x58\x83\x67");  // Shift_JIS
  Add().MakeRectFrame(1, 2, 300, 200, 5);
  CMangaVector& roundRect = Add();
  roundRect.MakeRect(0, 0, 50, 50);
  roundRect.prop.round = true;
  roundRect.prop.roundRate = 0.4;
  CMangaVector& poly = Add();
  poly.MakePolygon({{1, 2}, {30.5, 4}, {5, 60.25}}, true, 0.75);
  poly.prop.oddEven = true;
  Add().MakeFrame({{0, 0}, {100, 0}, {100, 50}}, 3);
  Add().MakeLine({{0, 0}, {9.5, 9}}, false, 0.5, 7);
  CMangaVector& stroke = Add();
  stroke.MakeBrushStroke({{1, 2, 0.25}, {3, 4, 1}}, 9, 0.3, true);
  // Both forms of the page are covered, and only the open one has an offset other than zero.
  for (const bool open : {false, true}) {
    CMangaVector& page = Add();
    page.prop.templateSize.ResetSmall();
    page.prop.templateSize.open = open;
    page.prop.templateSize.openOffset = open ? 0.5 : 0.0;
    page.MakeComicTemplate(open ? "spread" : "page");
  }
  CMangaVector& filled = Add();
  filled.MakeRect(0, 0, 10, 10);
  // The two entries use different numbers for type, wrap and fill, so a reader that ignored these
  // names or mixed them up would fail on one of them.
  filled.fills.AddGradation(10.5, 20, 0xFF000000, 110.25, 20, 0x80FFFFFF, 0, 1, 1);
  filled.fills.AddGradation(0, 0, 0xFFFF0000, 50, 0, 0xFF0000FF, 2, 2, 0);
  // One entry on and one off shows that the state itself is stored and not merely a default.
  filled.fills.entries.GetAt(1)->enabled = false;

  const CMangaLayer& back = RoundTrip();
  // The loop indexes both layers with one counter, so unequal counts have to end the test here.
  ASSERT_EQ(back.GetObjectCount(), Layer().GetObjectCount());
  for (int i = 0; i < back.GetObjectCount(); ++i) {
    SCOPED_TRACE(i);
    const CMangaVector& a = At(Layer(), i);
    const CMangaVector& b = At(back, i);
    // The expectation is a copy of the original with the one known loss applied, which leaves the
    // source object untouched.
    TMangaVectorProp want = a.prop;
    want.color |= 0xFF000000;  // colours come back opaque
    // Read as their makers leave them: strokes follow the pressure, lines and
    // unrounded polygons keep the makers' rates.
    EXPECT_EQ(b.prop.kind, want.kind);
    EXPECT_EQ(b.prop.name, want.name);
    EXPECT_EQ(b.prop.color, want.color);
    EXPECT_EQ(b.prop.alpha, want.alpha);
    EXPECT_EQ(b.prop.aa, want.aa);
    EXPECT_EQ(b.prop.visible, want.visible);
    EXPECT_EQ(b.prop.oddEven, want.oddEven);
    EXPECT_EQ(b.prop.width, want.width);
    EXPECT_EQ(b.prop.minR, want.minR);
    if (want.kind == kVectorKindRectangle || want.kind == kVectorKindPolygon) {
      EXPECT_EQ(b.prop.round, want.round);
      // The rate is written only for a rounded shape, so without rounding there is nothing to
      // compare.
      if (want.round) {
        EXPECT_EQ(b.prop.roundRate, want.roundRate);
      }
    }
    EXPECT_EQ(b.rot, a.rot);
    if (want.IsBoxKind()) {
      EXPECT_EQ(b.bounds, a.bounds);
    }
    if (want.IsPolyKind()) {
      EXPECT_EQ(b.points, a.points);
    }
    // Compared for all kinds, so a shape that has no stroke must not gain one by being read.
    EXPECT_EQ(b.strokePoints, a.strokePoints);
    const TComicTemplateSize& t = b.prop.templateSize;
    EXPECT_EQ(t.innerWidth, want.templateSize.innerWidth);
    EXPECT_EQ(t.outerHeight, want.templateSize.outerHeight);
    EXPECT_EQ(t.open, want.templateSize.open);
    EXPECT_EQ(t.openOffset, want.templateSize.openOffset);
    ASSERT_EQ(b.fills.entries.GetCount(), a.fills.entries.GetCount());
    for (int k = 0; k < a.fills.entries.GetCount(); ++k) {
      const CFillerInfo& fa = *a.fills.entries.GetAt(k);
      const CFillerInfo& fb = *b.fills.entries.GetAt(k);
      EXPECT_EQ(fb.enabled, fa.enabled);
      EXPECT_EQ(fb.gradation.p0, fa.gradation.p0);
      EXPECT_EQ(fb.gradation.p1, fa.gradation.p1);
      EXPECT_EQ(fb.gradation.c0, fa.gradation.c0 | 0xFF000000);
      EXPECT_EQ(fb.gradation.c1, fa.gradation.c1 | 0xFF000000);
      EXPECT_EQ(fb.gradation.type, fa.gradation.type);
      EXPECT_EQ(fb.gradation.wrap, fa.gradation.wrap);
      EXPECT_EQ(fb.gradation.fill, fa.gradation.fill);
    }
    // A read object has to belong to the document it was read into.
    EXPECT_EQ(b.GetEngine(), &engine);
  }
}

TEST_F(ObjectXmlTest, AGradationIsWrittenAsItsLayer) {
  CMangaVector& rect = Add();
  rect.MakeRect(0, 0, 1, 1);
  rect.fills.AddGradation(10.5, 20, 0xFF000000, 110.25, 20, 0x80FFFFFF, 0, 1, 1);
  // Without a block writer a texture leaves only its type, yet Written still expects success and
  // the gradation before it is complete.
  rect.fills.AddTexture(CImage32(2, 2), 255);
  const std::string text = Written(rect);
  EXPECT_NE(text.find(R"(<Fill><Layer type="grad" x0="10.5" y0="20" c0="000000" x1="110.25" y1="20" c1="FFFFFF" )"
                      R"(visible="true" grad="linear" wrap="repeat" fill="fore"/><Layer type="texture"/></Fill>)"),
            std::string::npos)
      << text;
}

TEST_F(ObjectXmlTest, FillListsAreReadTolerantly) {
  std::string layers;
  // 33 layers are one more than a list takes; the surplus one is dropped and the read still
  // succeeds.
  for (int i = 0; i < 33; ++i) layers += R"(<Layer type="grad" x1="10" visible="true"/>)";
  TObjectXmlError error;
  const CMangaLayer& many = Read("<VL><S><Fill>" + layers + "</Fill></S></VL>", error);
  EXPECT_EQ(At(many, 0).fills.entries.GetCount(), 32);

  const CMangaLayer& mixed =
      Read(R"(<VL><S><Fill><Layer type="grad" grad="Circle" wrap="mirror" x1="5"/><Layer type="texture"/>)"
           R"(<Layer/><Layer type="grad" grad="circle2" visible="true"/></Fill></S></VL>)",
           error);
  const CFiller& fills = At(mixed, 0).fills;
  // Four layers go in and two stay, so the entry at index 1 is the fourth element.
  ASSERT_EQ(fills.entries.GetCount(), 2) << "textures and layers without a type are skipped";
  EXPECT_EQ(fills.entries.GetAt(0)->gradation.type, kGradationLinear) << "names are compared exactly";
  EXPECT_EQ(fills.entries.GetAt(0)->gradation.wrap, kGradationMirror);
  EXPECT_FALSE(fills.entries.GetAt(0)->enabled) << "without \"visible\" an entry is off";
  EXPECT_EQ(fills.entries.GetAt(1)->gradation.type, kGradationCircleInverted);
  EXPECT_TRUE(fills.entries.GetAt(1)->enabled);
  EXPECT_EQ(fills.entries.GetAt(1)->gradation.c0, 0xFF000000u);
}

// Six elements each lack or misstate something, and none of them may be dropped or stop the read.
TEST_F(ObjectXmlTest, ElementsAreReadTolerantly) {
  TObjectXmlError error;
  const CMangaLayer& layer =
      Read(R"(<VL><S type="poly" p=",,1,2,,3,4,"/><S type="line" p="1,2,3"/><S/><S type="banana" c="FF0000" name="b"/>)"
           R"(<S type="rect" alpha="abc" x="5" w="3"/><S type="comic"/></VL>)",
           error);
  ASSERT_EQ(layer.GetObjectCount(), 6);
  // Empty fields are skipped and do not count as zeros: ",,1,2,,3,4," yields 1, 2, 3, 4 and so two
  // points.
  EXPECT_EQ(At(layer, 0).points, (std::vector<CVector2<double>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(At(layer, 1).points, (std::vector<CVector2<double>>{{1, 2}, {3, 0}})) << "a missing value reads 0";
  EXPECT_EQ(At(layer, 1).prop.roundRate, 0.5);
  const CMangaVector& bare = At(layer, 2);
  EXPECT_EQ(bare.prop.kind, kVectorKindBrushStroke) << "no type: a brush stroke";
  EXPECT_EQ(bare.prop.width, 0);
  EXPECT_TRUE(bare.strokePoints.empty());
  EXPECT_EQ(bare.prop.color, 0xFF000000u);
  EXPECT_EQ(bare.prop.alpha, 255);
  EXPECT_TRUE(bare.prop.visible);
  const CMangaVector& unknown = At(layer, 3);
  // An unknown type gives kind 0 but the shared attributes are still read. Written back, such an
  // object has neither a type nor geometry.
  EXPECT_EQ(unknown.prop.kind, 0);
  EXPECT_EQ(unknown.prop.color, 0xFFFF0000u);
  EXPECT_EQ(Written(unknown), R"(<S c="FF0000" aa="false" name="b" visible="true" alpha="255"/>)");
  // Opacity is more lenient than the coordinates: the same "abc" in "x" would end the read, as the
  // next test shows.
  EXPECT_EQ(At(layer, 4).prop.alpha, 255) << "an opacity that is not a number is ignored";
  // The absent "y" and "h" read as 0.
  EXPECT_EQ(At(layer, 4).bounds, NRECT(5, 0, 3, 0)) << "and the rest is read";
  EXPECT_EQ(At(layer, 5).prop.templateSize.innerWidth, 0.0);
  EXPECT_FALSE(At(layer, 5).prop.templateSize.open);
}

TEST_F(ObjectXmlTest, ANumberThatIsNotOneStopsTheReadAndIsReported) {
  TObjectXmlError error;
  const CMangaLayer& layer =
      Read(R"(<VL><S type="rect" x="1"/><S type="rect" x="abc" y="2"/><S type="rect" x="3"/></VL>)", error, false);
  // The first rectangle and the damaged one make two; the third is never reached.
  EXPECT_EQ(layer.GetObjectCount(), 2) << "the objects before stay, the damaged one as far as it was read";
  EXPECT_EQ(error.what, R"("S" attribute "x" is not a number: "abc")");

  // The same rule holds in a point list, a page size and a gradation. The whole text has to be a
  // number, so "1e" fails although it begins with a digit.
  for (const char* damaged : {R"(<VL><S p="1,x"/></VL>)", R"(<VL><S type="comic" cutSize="-"/></VL>)",
                              R"(<VL><S><Fill><Layer type="grad" x0="1e"/></Fill></S></VL>)"}) {
    // A fresh error for each case, so that a failure left by the one before cannot satisfy the
    // check.
    TObjectXmlError e;
    Read(damaged, e, false);
    EXPECT_TRUE(e.Failed()) << damaged;
  }
}

// Values are held to plus or minus 1073741824 (2 to the 30th) before use, and an oversized value
// is no read error.
TEST_F(ObjectXmlTest, HostileCoordinatesAreHeldInRange) {
  TObjectXmlError error;
  const CMangaLayer& layer =
      Read(R"(<VL><S type="frect" x="1e300" y="-1e300" w="-1e300" h="5" r="1e20"/><S type="line" p="1e308,-1e308" r="-5e9"/></VL>)",
           error);
  const CMangaVector& frame = At(layer, 0);
  // Here x is held to 1073741824 and w to -1073741824. Making the width positive moves the left
  // edge to their sum, which is 0.
  EXPECT_EQ(frame.bounds.x, 0) << "x + w of the normalised box";
  EXPECT_EQ(frame.bounds.width, 1073741824);
  EXPECT_EQ(frame.prop.width, 1073741824);
  EXPECT_EQ(At(layer, 1).points[0], (CVector2<double>{1073741824, -1073741824}));
  EXPECT_EQ(At(layer, 1).prop.width, -1073741824);
  CImage32 target(50, 50);
  target.Fill(0);
  // Nothing is checked in the picture; drawing with the extreme values only has to come to an end.
  // The cast is allowed because the layer itself is not const, only the reference.
  for (int i = 0; i < 2; ++i) const_cast<CMangaLayer&>(layer).GetObjectAt(i)->Draw(target, TMangaRenderInfo());
}

TEST_F(ObjectXmlTest, AFullLayerTakesNoMore) {
  std::string xml = "<VL>";
  // Numbering x by the element's index lets the last check tell which objects were kept.
  for (int i = 0; i < 1030; ++i) xml += R"(<S type="rect" x=")" + std::to_string(i) + R"("/>)";
  xml += "</VL>";
  TObjectXmlError error;
  const CMangaLayer& layer = Read(xml, error);
  // Six of the 1030 elements are left out without an error, and x 1023 on the last object shows
  // that the first 1024 stay.
  ASSERT_EQ(layer.GetObjectCount(), 1024);
  EXPECT_EQ(At(layer, 1023).bounds.x, 1023);
}

}  // namespace
}  // namespace tesk
