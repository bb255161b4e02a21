// The vector object: a new object, the kind predicates, copies of every kind
// (through the engine's seam too), bounding frames, centres and handles.
#include "vector/CMangaVector.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "tests/vector/FakeScene3D.h"
#include "tests/vector/InstalledVectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace tesk {
namespace {

// Checks how a CMangaVector starts out, copies itself, measures its bounding frame and answers for
// its centre and handles, together with the text balloon it carries. Most tests fill the public
// fields by hand, call one operation and compare the outcome with fixed numbers. Copies are made
// with Assign, directly or through a layer's CopyFrom, and the engine passed in becomes the owner
// of the result. Copies of 3D objects depend on a factory that the fixture installs before each
// test and puts back afterwards. Tables of cases cover the kind predicates, the frames and the
// text sizes, so a new kind needs its row in each table that concerns it.
class VectorSeamTest : public testing_vector::InstalledVectorsTest {};

TEST_F(VectorSeamTest, ALayerCopyMakesObjectsThroughTheInstalledFactory) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Create(400, 300, kLayerKindVector));
  CMangaLayer& source = *engine.GetLayer(0);
  auto object = std::make_unique<CMangaVector>();
  object->prop.kind = kVectorKindImage;
  object->prop.name = "picture";
  object->bpp = 8;
  ASSERT_TRUE(object->image8.Resize(200, 100));
  object->image8.SetPixel(5, 5, 200);
  int index = 0;
  // The unique_ptr is moved into the layer, so from here on the object is reachable only through
  // source.GetObjectAt(0).
  ASSERT_NE(source.AppendObject(std::move(object), index), nullptr);

  CMangaEngine other(nullptr, nullptr);
  CMangaLayer copy;
  ASSERT_TRUE(copy.CopyFrom(source, &other));
  ASSERT_EQ(copy.GetObjectCount(), 1);
  // The cast gives null for an object that is not a CMangaVector, which tells a copy made by
  // another factory from the expected one.
  const auto* made = dynamic_cast<const CMangaVector*>(copy.GetObjectAt(0));
  ASSERT_NE(made, nullptr) << "the copy must be made by the vector folder's factory";
  EXPECT_NE(made, source.GetObjectAt(0));
  // The owner is the engine handed to CopyFrom, not the one that holds the source layer.
  EXPECT_EQ(made->GetEngine(), &other);
  EXPECT_EQ(made->prop.name, "picture");
  EXPECT_EQ(made->image8.GetPixel(5, 5), 200);
  EXPECT_TRUE(copy.IsObjectSelected(0));
  EXPECT_TRUE(copy.CanEdit());
}

TEST(VectorObjectTest, ANewObjectHasNoKindAndTheDefaultStyle) {
  const CMangaVector object;
  const TMangaVectorProp& p = object.prop;
  EXPECT_EQ(p.kind, 0);
  EXPECT_TRUE(p.visible);
  // The top byte is the alpha, so this is opaque black; the separate alpha field starts at its
  // full 255 as well.
  EXPECT_EQ(p.color, 0xFF000000u);
  EXPECT_EQ(p.alpha, 255);
  EXPECT_FALSE(p.aa);
  EXPECT_FALSE(p.oddEven);
  EXPECT_EQ(p.width, 1);
  EXPECT_FALSE(p.round);
  EXPECT_EQ(p.roundRate, 1.0);
  EXPECT_EQ(p.minR, 0.0);
  EXPECT_TRUE(p.pressWidth);
  EXPECT_EQ(p.dpi, 600);
  // Zoom and repeat are factors of an image's frame, so 1 is the value that leaves the size as it
  // is.
  EXPECT_EQ(p.zoomx, 1.0);
  EXPECT_EQ(p.zoomy, 1.0);
  EXPECT_EQ(p.repeatx, 1);
  EXPECT_EQ(p.repeaty, 1);
  EXPECT_EQ(p.templateSize.innerWidth, 18.0);
  EXPECT_EQ(p.templateSize.outerHeight, 31.0);
  EXPECT_TRUE(p.name.empty());
  EXPECT_TRUE(object.bounds.IsEmpty());
  EXPECT_EQ(object.GetEngine(), nullptr);
  EXPECT_EQ(object.bpp, 0);
  EXPECT_EQ(object.rot, 0.0);
  EXPECT_EQ(object.objects3D, nullptr);
  EXPECT_EQ(object.fills.entries.GetCount(), 0);
  EXPECT_EQ(object.text.charSize, 10.0);
}

TEST(VectorObjectTest, ResetAndTheSmallPresetSetEveryField) {
  TMangaVectorProp p;
  // These fields get values other than their defaults first, otherwise the checks after Reset
  // would pass on what the constructor had set.
  p.kind = 21;
  p.name = "x";
  p.width = 9;
  p.templateSize.openOffset = 4.0;
  p.Reset();
  EXPECT_EQ(p.kind, 0);
  EXPECT_TRUE(p.name.empty());
  EXPECT_EQ(p.width, 1);
  EXPECT_EQ(p.templateSize.openOffset, 0.0);

  TComicTemplateSize size;
  // The preset has to clear these two as well; set beforehand, they show whether it leaves
  // anything behind from an earlier template.
  size.open = true;
  size.openOffset = 2.5;
  size.ResetSmall();
  EXPECT_EQ(size.innerWidth, 15.0);
  EXPECT_EQ(size.innerHeight, 22.0);
  EXPECT_EQ(size.outerWidth, 18.2);
  EXPECT_EQ(size.outerHeight, 25.7);
  EXPECT_EQ(size.cutSize, 0.3);
  EXPECT_FALSE(size.open);
  EXPECT_EQ(size.openOffset, 0.0) << "a preset sets all seven fields";
}

// Every predicate over every signed kind byte: true exactly for its kinds.
TEST(VectorObjectTest, KindPredicatesAnswerOnlyForTheirKinds) {
  struct Case {
    const char* name;
    std::function<bool(const TMangaVectorProp&)> test;
    std::set<int> kinds;
  };
  // For the one predicate that holds for nearly everything the set is built by exclusion: all 256
  // values of a signed byte but 30.
  std::set<int> allButTemplate;
  for (int k = -128; k <= 127; ++k)
    if (k != 30) allButTemplate.insert(k);
  const std::vector<Case> cases = {
      {"IsBoxKind", &TMangaVectorProp::IsBoxKind, {1, 3, 6, 11, 12, 31}},
      {"IsShapeBox", &TMangaVectorProp::IsShapeBox, {1, 3, 6}},
      {"HasBoxHandles", &TMangaVectorProp::HasBoxHandles, {1, 3, 6, 31}},
      {"IsPolyKind", &TMangaVectorProp::IsPolyKind, {2, 5, 21}},
      {"IsBrushStroke", &TMangaVectorProp::IsBrushStroke, {20}},
      {"HasPointList", &TMangaVectorProp::HasPointList, {2, 5, 20, 21}},
      {"IsPointEditable", &TMangaVectorProp::IsPointEditable, {2, 5, 20, 21}},
      {"IsFillable", &TMangaVectorProp::IsFillable, {1, 2, 3, 5, 20, 21}},
      {"HasLineWidth", &TMangaVectorProp::HasLineWidth, {5, 6, 20, 21}},
      {"HasRoundOption", &TMangaVectorProp::HasRoundOption, {1, 2}},
      {"IsEditable", &TMangaVectorProp::IsEditable, allButTemplate},
  };
  for (const Case& c : cases) {
    // The counter is an int because a signed byte can never exceed 127, so a loop over the kind's
    // own type would not end.
    for (int k = -128; k <= 127; ++k) {
      TMangaVectorProp p;
      p.kind = static_cast<std::int8_t>(k);
      // Membership in the set is the expected answer. Kind 31, for example, must give true for
      // IsBoxKind and HasBoxHandles but false for IsShapeBox, and a negative kind gives true for
      // IsEditable alone.
      EXPECT_EQ(c.test(p), c.kinds.count(k) == 1) << c.name << " kind " << k;
    }
  }
}

class VectorCopyTest : public testing_vector::FakeScenesTest {
protected:
  // A scene object as the 3D maker leaves it, its list holding `objects`.
  static std::unique_ptr<CMangaVector> MakeScene(std::vector<int> objects) {
    auto object = std::make_unique<CMangaVector>();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns an object.
    EXPECT_TRUE(object->Make3D("scene"));
    // The unchecked downcast holds only while the fixture's factory is installed, since that
    // factory makes every list a CFakeList.
    static_cast<testing_vector::CFakeList&>(*object->objects3D).objects = std::move(objects);
    return object;
  }

  // Serves as the new owner in the copies; no document is created in it, so Assign has to work
  // without one.
  CMangaEngine engine{nullptr, nullptr};
};

TEST_F(VectorCopyTest, CommonMembersAreCopiedAndDrawingRecordsAreNot) {
  CMangaVector source;
  source.prop.kind = kVectorKindPolygon;
  source.prop.name = "poly";
  source.prop.round = true;
  source.rot = 0.5;
  source.rotationAccum = 0.25;
  source.points = {{1, 2}, {3, 4}, {5, 1}};
  source.bounds.Set(1, 2, 3, 4);
  ASSERT_NE(source.fills.AddGradation(0, 0, 0xFF000000, 10, 0, 0xFFFFFFFF, 0, 0, 0), nullptr);
  ASSERT_TRUE(source.thumb32.Resize(40, 30));
  source.handlePath = {{9, 9}};
  source.outline = {{8, 8}};
  CMangaVector copy;
  // The target's path differs from both the source's and an empty one, so the check below can tell
  // "left alone" from "copied" and from "cleared".
  copy.handlePath = {{7, 7}};
  ASSERT_TRUE(copy.Assign(source, &engine));
  EXPECT_EQ(copy.GetEngine(), &engine);
  EXPECT_EQ(copy.prop.name, "poly");
  EXPECT_TRUE(copy.prop.round);
  EXPECT_EQ(copy.rot, 0.5);
  EXPECT_EQ(copy.rotationAccum, 0.25);
  EXPECT_EQ(copy.points, source.points);
  EXPECT_EQ(copy.bounds, source.bounds);
  EXPECT_EQ(copy.fills.entries.GetCount(), 1);
  EXPECT_NE(copy.fills.entries.GetAt(0), source.fills.entries.GetAt(0)) << "entries are copies, not shared";
  EXPECT_EQ(copy.thumb32.GetWidth(), 40);
  EXPECT_EQ(copy.handlePath, (std::vector<CVector2<double>>{{7, 7}})) << "handle paths are rebuilt by drawing";
  EXPECT_TRUE(copy.outline.empty());
}

TEST_F(VectorCopyTest, AnImageCopiesItsPixelsAndItsEncodedFileOnlyWhenItHasOne) {
  CMangaVector source;
  source.prop.kind = kVectorKindImage;
  source.bpp = 32;
  ASSERT_TRUE(source.image32.Resize(300, 200));
  // Paints a 4 x 4 corner in one colour: (3,3) is its last pixel and (4,4) the first blank one.
  // Averaging pixels inside the corner gives the same colour again, so the mipmap can be checked
  // for an exact value.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.image32.SetPixel(x, y, 0xFF102030);
  CMangaVector copy;
  // The target holds a file of its own, which shows that a source without one does not clear it.
  copy.imageFile = {1, 2, 3};
  copy.imageFileExt = "png";
  ASSERT_TRUE(copy.Assign(source, &engine));
  EXPECT_EQ(copy.image32.GetPixel(3, 3), 0xFF102030u);
  EXPECT_EQ(copy.image32.GetPixel(4, 4), 0u);
  EXPECT_EQ(copy.mipmap32.GetLevel(1)->GetPixel(1, 1), 0xFF102030u) << "the copy's mipmap is rebuilt over its image";
  EXPECT_EQ(copy.imageFile, (std::vector<unsigned char>{1, 2, 3})) << "no file in the source: the target keeps its own";
  EXPECT_EQ(copy.imageFileExt, "png");

  // The zero bytes inside the data would cut the copy short if it were handled as a C string.
  source.imageFile = {9, 0, 9, 0, 255};
  source.imageFileExt = "jpg";
  ASSERT_TRUE(copy.Assign(source, &engine));
  EXPECT_EQ(copy.imageFile, source.imageFile);
  EXPECT_EQ(copy.imageFileExt, "jpg");
}

TEST_F(VectorCopyTest, ATextCopiesItsBalloonAndRenderedImage) {
  CMangaVector source;
  source.prop.kind = kVectorKindText;
  // The depth goes with the image that is filled: 1 for image1, which is read back from the copy
  // at the end.
  source.bpp = 1;
  source.text.SetFont("Mincho", 128);
  source.text.AddLine("one");
  source.text.AddLine("two");
  source.text.edgePixel = 3;
  ASSERT_TRUE(source.image1.Resize(64, 64));
  source.image1.SetPixel(10, 10, 1);
  CMangaVector copy;
  // This line must be gone after Assign, so the comparison of the lines fails if the source's are
  // appended instead of replacing it.
  copy.text.AddLine("old");
  ASSERT_TRUE(copy.Assign(source, &engine));
  EXPECT_EQ(copy.text.lines, source.text.lines);
  EXPECT_EQ(copy.text.faceName, "Mincho");
  EXPECT_EQ(copy.text.charSet, 128u);
  EXPECT_EQ(copy.text.edgePixel, 3);
  EXPECT_EQ(copy.GetTextFontName(), "Mincho");
  EXPECT_EQ(copy.image1.GetPixel(10, 10), 1);
}

TEST_F(VectorCopyTest, StrokePointsTravelOnlyWithBrushStrokes) {
  CMangaVector stroke;
  stroke.prop.kind = kVectorKindBrushStroke;
  stroke.strokePoints = {{1, 2, 0.5}, {3, 4, 1.0}};
  CMangaVector copy;
  ASSERT_TRUE(copy.Assign(stroke, &engine));
  EXPECT_EQ(copy.strokePoints, stroke.strokePoints);

  CMangaVector rect;
  rect.prop.kind = kVectorKindRectangle;
  // The rectangle carries points its kind has no use for. The copy still holds the stroke's points
  // from the first Assign and must neither take these nor drop its own.
  rect.strokePoints = {{7, 7, 7}};
  ASSERT_TRUE(copy.Assign(rect, &engine));
  EXPECT_EQ(copy.strokePoints, stroke.strokePoints) << "members the kind does not use keep what they held";
}

TEST_F(VectorCopyTest, ASceneCopyOwnsItsListAndOutlivesItsSource) {
  auto source = MakeScene({4, 5, 6});
  // Differs from the fake scene's default of 600, so finding 250 in the copy proves that the
  // scene's own Assign has run.
  static_cast<testing_vector::CFakeScene&>(*source->scene).cameraDistance = 250.0;
  CMangaVector copy;
  ASSERT_TRUE(copy.Assign(*source, &engine));
  // Kept for comparing addresses only. The list is destroyed with the source on the next line, so
  // the pointer must not be followed after that.
  const CObjects3DListBase* sourceList = source->objects3D.get();
  source.reset();
  ASSERT_NE(copy.objects3D, nullptr);
  EXPECT_NE(copy.objects3D.get(), sourceList);
  EXPECT_EQ(static_cast<testing_vector::CFakeList&>(*copy.objects3D).objects, (std::vector<int>{4, 5, 6}));
  ASSERT_NE(copy.scene, nullptr);
  EXPECT_EQ(static_cast<testing_vector::CFakeScene&>(*copy.scene).cameraDistance, 250.0);
  // The fake scene's Assign copies the camera distance but not the list pointer, so this value can
  // only come from a SetObjectList call on the new scene. A pointer to the source's list would
  // dangle by now.
  EXPECT_EQ(static_cast<testing_vector::CFakeScene&>(*copy.scene).list, copy.objects3D.get()) << "the scene renders the copy's list";
  EXPECT_NE(copy.GetSceneProjection(), nullptr);
}

TEST_F(VectorCopyTest, ASceneCannotBeCopiedWithoutTheSceneFactory) {
  auto source = MakeScene({1});
  // The scene has to be made before this call, as making it needs the factory. The call returns
  // the factory that was in place, which is put back at the end of the test.
  const TScene3DFactory installed = SetScene3DFactory({});
  CMangaVector copy;
  // EXPECT rather than ASSERT, so that a failure does not skip the line that restores the factory.
  EXPECT_FALSE(copy.Assign(*source, &engine));
  SetScene3DFactory(installed);
}

TEST_F(VectorCopyTest, CopyingOntoItselfOnlyChangesTheOwner) {
  CMangaVector self;
  self.prop.name = "me";
  // A copy that cleared its target before reading the source would lose the name here.
  EXPECT_TRUE(self.Assign(self, &engine));
  EXPECT_EQ(self.prop.name, "me");
  EXPECT_EQ(self.GetEngine(), &engine);
}

// Bounding frames of each kind in a 600 dpi document of 1000 x 800.
TEST(VectorFrameTest, BoundingFramesByKind) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Create(1000, 800, kLayerKindVector));
  struct Case {
    const char* what;
    std::function<void(CMangaVector&)> make;
    // Given as x, y, width and height.
    NRECT frame;
  };
  // Point coordinates are cut toward zero and both end pixels count: 0.5 to 10.9 becomes 0 to 10,
  // a width of 11, and -2.5 to 4 becomes -2 to 4, a width of 7. Growth is added on each side: the
  // round polygon's 11 x 21 grows by 11/8 = 1 and 21/8 = 2 to 13 x 25 at (-1,-2), and the 11 x 1
  // line of width 3 becomes 17 x 7. A frame is at least 1 x 1, even without points.
  const std::vector<Case> cases = {
      {"polygon", [](CMangaVector& v) { v.prop.kind = 2, v.points = {{0.5, 0.5}, {10.9, 20.2}}; }, {0, 0, 11, 21}},
      {"round polygon grows by an eighth",
       [](CMangaVector& v) { v.prop.kind = 2, v.prop.round = true, v.points = {{0.5, 0.5}, {10.9, 20.2}}; },
       {-1, -2, 13, 25}},
      {"line grows by its width",
       [](CMangaVector& v) { v.prop.kind = 21, v.prop.width = 3, v.points = {{0, 0}, {10, 0}}; }, {-3, -3, 17, 7}},
      {"polygonal frame does not grow",
       [](CMangaVector& v) { v.prop.kind = 5, v.prop.width = 9, v.points = {{-2.5, 1}, {4, 6}}; }, {-2, 1, 7, 6}},
      {"empty polygon", [](CMangaVector& v) { v.prop.kind = 2; }, {0, 0, 1, 1}},
      {"stroke grows by its width",
       [](CMangaVector& v) { v.prop.kind = 20, v.prop.width = 2, v.strokePoints = {{5, 5, 1}, {9, 7, 0}}; },
       {3, 3, 9, 7}},
      {"rectangle is its box", [](CMangaVector& v) { v.prop.kind = 1, v.bounds.Set(4, 5, 6, 7); }, {4, 5, 6, 7}},
      {"ellipse of zero height", [](CMangaVector& v) { v.prop.kind = 3, v.bounds.Set(4, 5, 6, 0); }, {4, 5, 6, 1}},
      {"image at 300 dpi, repeated twice across",
       [](CMangaVector& v) { v.prop.kind = 11, v.prop.dpi = 300, v.prop.repeatx = 2, v.bounds.Set(10, 20, 100, 50); },
       {10, 20, 400, 100}},
      {"image zoomed",
       [](CMangaVector& v) { v.prop.kind = 11, v.prop.zoomx = 0.5, v.prop.zoomy = 1.5, v.bounds.Set(0, 0, 101, 10); },
       {0, 0, 50, 15}},
      {"image without a resolution counts as the document's",
       [](CMangaVector& v) { v.prop.kind = 11, v.prop.dpi = 0, v.bounds.Set(0, 0, 30, 20); }, {0, 0, 30, 20}},
      {"image repeated beyond any size saturates",
       [](CMangaVector& v) { v.prop.kind = 11, v.prop.repeatx = 2000000000, v.bounds.Set(0, 0, 30000, 1); },
       {0, 0, 2147483647, 1}},
      {"comic template covers the document", [](CMangaVector& v) { v.prop.kind = 30; }, {0, 0, 1000, 800}},
      {"no kind", [](CMangaVector&) {}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    CMangaVector object;
    // The engine comes first because an image's frame depends on the document's resolution and the
    // template's on its size.
    object.SetEngine(&engine);
    c.make(object);
    // An image's side is its pixels times document dpi over image dpi, times zoom, times repeat:
    // 100 * 600/300 * 2 = 400. Fractions are dropped, so 101 * 0.5 gives 50, and a product too
    // large for an int stops at 2147483647.
    EXPECT_EQ(object.GetBoundingFrame(), c.frame) << c.what;
  }
}

TEST(VectorFrameTest, CentreAndHandles) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Create(1000, 800, kLayerKindVector));
  CMangaVector box;
  box.prop.kind = 1;
  box.bounds.Set(0, 0, 5, 5);
  double cx = 0, cy = 0;
  box.GetCenter(cx, cy);
  // Five pixels from 0 are pixels 0 to 4, whose middle is 2, not 2.5.
  EXPECT_EQ(cx, 2.0);
  EXPECT_EQ(cy, 2.0);
  CMangaVector line;
  line.prop.kind = 21;
  line.prop.width = 3;
  line.points = {{0, 0}, {10, 0}};
  line.GetCenter(cx, cy);
  // The line's width extends its frame equally on both sides, so the centre stays halfway between
  // the two points.
  EXPECT_EQ(cx, 5.0);
  EXPECT_EQ(cy, 0.0);

  box.bounds.Set(10, 20, 40, 60);
  box.rot = 1.0;
  // The order runs from the top left corner along the top, down the right side and back: even
  // indexes are corners, odd ones the middles of sides. The far corner is position plus size, 10 +
  // 40 = 50 and 20 + 60 = 80, with no pixel taken off.
  const std::vector<CVector2<double>> handles = {{10, 20}, {30, 20}, {50, 20}, {50, 50},
                                                 {50, 80}, {30, 80}, {10, 80}, {10, 50}};
  ASSERT_EQ(box.GetHandleCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box.GetHandlePoint(i), handles[i]) << "handle " << i << ", turn ignored";
  // An index outside 0 to 7 gives the origin, which is also a possible handle position, so a
  // caller has to check the index itself.
  EXPECT_EQ(box.GetHandlePoint(8), (CVector2<double>{0, 0}));
  EXPECT_EQ(box.GetHandlePoint(-1), (CVector2<double>{0, 0}));

  CMangaVector image;
  image.SetEngine(&engine);
  image.prop.kind = 11;
  image.prop.dpi = 300;
  image.prop.repeatx = 2;
  image.bounds.Set(7, 9, 100, 50);
  // Handle 4 is the bottom right corner. At 300 dpi in a 600 dpi document one copy of the picture
  // measures 200 x 100, and the second repeat, which doubles the bounding frame, is left out here.
  EXPECT_EQ(image.GetHandlePoint(4), (CVector2<double>{7 + 200, 9 + 100})) << "repeats do not move the handles";
}

TEST(TextBalloonTest, SizesInPixels) {
  struct Case {
    std::uint8_t unit;
    double value;
    int dpi;
    double pixels;
  };
  // Points convert as value / 72 * dpi, so -6 gives -50. The result is capped at 512: 100 points
  // would be about 833, and 61.44 points meet the cap exactly. A size already in pixels passes
  // through uncapped, as the 1000 shows.
  const Case cases[] = {
      {kTextUnitPixel, 1000.0, 600, 1000.0}, {kTextUnitPoint, 100.0, 600, 512.0},
      {kTextUnitPoint, -6.0, 600, -50.0},    {kTextUnitPoint, 10.0, 600, 10.0 * (1.0 / 72.0) * 600},
      {kTextUnitPoint, 61.44, 600, 512.0},
  };
  for (const Case& c : cases) {
    CTextBalloon balloon;
    balloon.unit = c.unit;
    EXPECT_DOUBLE_EQ(balloon.SizeToPixels(c.value, c.dpi), c.pixels) << c.value;
  }
}

TEST(TextBalloonTest, AssignReplacesLinesAndSetFontTakesItsOwnFace) {
  CTextBalloon source;
  source.SetFont("Gothic", 128);
  source.bold = 1;
  source.column = 1;
  source.align = 2;
  source.rotRad = 0.5;
  source.AddLine("a");
  CTextBalloon balloon;
  balloon.AddLine("x");
  balloon.AddLine("y");
  // Two lines are replaced by one, so leftovers would show in the count as well as in the text.
  balloon.Assign(source);
  EXPECT_EQ(balloon.lines, (std::vector<std::string>{"a"}));
  EXPECT_EQ(balloon.faceName, "Gothic");
  EXPECT_EQ(balloon.bold, 1);
  EXPECT_EQ(balloon.column, 1);
  EXPECT_EQ(balloon.align, 2);
  EXPECT_EQ(balloon.rotRad, 0.5);

  // The argument points into the very string that SetFont replaces. The new name must be taken
  // before the old one is released or overwritten; the second call, starting three characters in,
  // also catches an overlapping copy.
  balloon.SetFont(balloon.faceName.c_str(), 1);
  EXPECT_EQ(balloon.faceName, "Gothic");
  balloon.SetFont(balloon.faceName.c_str() + 3, 1);
  EXPECT_EQ(balloon.faceName, "hic");
  EXPECT_EQ(balloon.GetLine(0), "a");
  EXPECT_EQ(balloon.GetLine(1), "") << "past the last line";
  EXPECT_EQ(balloon.GetLine(-1), "");
}

}  // namespace
}  // namespace tesk
