// Makers, list icons, and the drawing of the objects that carry pixels:
// images and texts through their mipmap levels and in repeated cells, 3D
// scenes as an opaque box in the view.
#include "vector/CMangaVector.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "image/CImage1.h"
#include "tests/vector/FakeScene3D.h"
#include "tests/vector/VectorFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using namespace testing_vector;

// The frame's origin is its right bottom corner with negative sizes: 110 - 100 gives left 10, 20 -
// 10 gives top 10, and the sizes become 100 and 10.
TEST(VectorMakeTest, BoxesAreTruncatedAndPanelBoxesNormalised) {
  CMangaVector frame;
  frame.MakeRectFrame(110.0, 20.0, -100.0, -10.0, 3.9);
  EXPECT_EQ(frame.prop.kind, kVectorKindRectFrame);
  EXPECT_EQ(frame.bounds, NRECT(10, 10, 100, 10));
  EXPECT_EQ(frame.prop.width, 3);
  CMangaVector rect;
  // -1.9 must become -1: truncation goes towards zero, where rounding down would give -2.
  rect.MakeRect(1.9, -1.9, 10.5, 5.5);
  EXPECT_EQ(rect.bounds, NRECT(1, -1, 10, 5));
  rect.MakeEllipse(0, 0, -4, 3);
  EXPECT_EQ(rect.prop.kind, kVectorKindEllipse);
  EXPECT_EQ(rect.bounds, NRECT(0, 0, -4, 3)) << "only panels are normalised";

  CMangaVector line;
  line.prop.color = kRed;
  line.MakeLine({{0, 0}, {5, 5}}, true, 0.5, 2.7);
  EXPECT_EQ(line.prop.kind, kVectorKindLine);
  EXPECT_EQ(line.prop.width, 2);
  EXPECT_EQ(line.prop.roundRate, 0.5);
  EXPECT_EQ(line.prop.color, kRed) << "style fields stay";
  // The same object goes from line to brush stroke without being cleared, so the two points from
  // MakeLine are still there to be counted below.
  line.MakeBrushStroke({{1, 2, 0.5}}, 7.9, 0.3, false);
  EXPECT_EQ(line.prop.kind, kVectorKindBrushStroke);
  EXPECT_EQ(line.prop.width, 7);
  EXPECT_FALSE(line.prop.pressWidth);
  EXPECT_EQ(line.points.size(), 2u) << "a maker leaves the members its kind does not use";

  CMangaVector page;
  // The bounds are set before the maker runs, to show that making a template does not move or
  // resize the object.
  page.bounds.Set(3, 4, 5, 6);
  page.MakeComicTemplate("page");
  EXPECT_EQ(page.bounds, NRECT(3, 4, 5, 6));
  EXPECT_EQ(page.prop.name, "page");
}

TEST(VectorMakeTest, ImagesGetTheirBoxMipmapAndIcon) {
  CImage32 picture = Blank(300, 200, kRed);
  CMangaVector image;
  ASSERT_TRUE(image.MakeImage32(picture, kVectorKindImage));
  EXPECT_EQ(image.bounds, NRECT(0, 0, 300, 200));
  EXPECT_EQ(image.bpp, 32);
  EXPECT_EQ(image.mipmap32.GetLevel(1)->GetWidth(), 150);
  EXPECT_EQ(image.mipmap32.GetLevel(1)->GetHeight(), 100);
  EXPECT_EQ(image.mipmap32.GetLevel(1)->GetPixel(10, 10), kRed);
  // The longer side of the icon is 40 and the other follows the proportions, truncated: 200 * 40 /
  // 300 = 26.67 gives 26.
  EXPECT_EQ(image.thumb32.GetWidth(), 40);
  EXPECT_EQ(image.thumb32.GetHeight(), 26);
  EXPECT_EQ(image.thumb32.GetPixel(20, 13), kRed);
  EXPECT_EQ(image.GetThumbnailDepth(), 32);

  CImage1 bits;
  ASSERT_TRUE(bits.Resize(200, 300));
  bits.SetPixel(0, 0, 1);
  // Reusing the object that held a 32-bit picture shows that the reported icon depth follows the
  // latest maker.
  ASSERT_TRUE(image.MakeImage1(bits, kVectorKindImage));
  EXPECT_EQ(image.thumb8.GetWidth(), 26);
  EXPECT_EQ(image.thumb8.GetHeight(), 40);
  EXPECT_EQ(image.GetThumbnailDepth(), 8);
}

class SceneMakeTest : public FakeScenesTest {};

TEST_F(SceneMakeTest, MakingASceneReplacesItsList) {
  CMangaVector scene;
  ASSERT_TRUE(scene.Make3D("room"));
  // Two entries are put in so that the empty list after the second Make3D proves a fresh list
  // rather than a reused one.
  static_cast<CFakeList&>(*scene.objects3D).objects = {1, 2};
  // Only the address is kept for comparison. The second Make3D replaces this list, so the pointer
  // must not be dereferenced after it.
  const CObjects3DListBase* first = scene.objects3D.get();
  ASSERT_TRUE(scene.Make3D("again"));
  EXPECT_NE(scene.objects3D.get(), first);
  EXPECT_TRUE(static_cast<CFakeList&>(*scene.objects3D).objects.empty());
  // The renderer has to point at the new list; one still holding the old address would draw
  // objects the scene no longer owns.
  EXPECT_EQ(static_cast<CFakeScene&>(*scene.scene).list, scene.objects3D.get());
  EXPECT_EQ(scene.bounds, NRECT(0, 0, 640, 480));
}

TEST(VectorMakeTest, WithoutTheSceneSubsystemNoSceneIsMade) {
  // The factory is shared by all tests in the process, so the installed one is kept and put back
  // at the end. The checks in between are EXPECT_ rather than ASSERT_, because a failing ASSERT_
  // would return before the restoring call.
  const TScene3DFactory installed = SetScene3DFactory({});
  CMangaVector object;
  object.MakeRect(1, 2, 3, 4);
  // A failed Make3D must leave the object as it was, so the kind and bounds from MakeRect are
  // checked afterwards.
  EXPECT_FALSE(object.Make3D("room"));
  EXPECT_EQ(object.prop.kind, kVectorKindRectangle);
  EXPECT_EQ(object.bounds, NRECT(1, 2, 3, 4));
  EXPECT_EQ(object.objects3D, nullptr);
  SetScene3DFactory(installed);
}

TEST(VectorIconTest, TemplatesShowTheirPagesAndShapesFitTheBox) {
  CMangaVector page;
  page.MakeComicTemplate("page");
  EXPECT_EQ(page.thumb32.GetWidth(), 28);
  EXPECT_EQ(page.thumb32.GetHeight(), 40);
  // Only the lowest byte, the blue channel, is compared, and against a range, so the exact shade
  // of the frame is left open.
  const std::uint32_t frame = page.thumb32.GetPixel(14, 4) & 0xFF;
  EXPECT_TRUE(frame > 0xA0 && frame < 0xD0) << "a grey frame, not " << frame;
  EXPECT_EQ(page.thumb32.GetPixel(14, 20), kWhite);
  page.prop.templateSize.open = true;
  // The open flag is written straight into the properties, so the icon is rebuilt explicitly
  // before its new size is read.
  page.RebuildImageCaches();
  EXPECT_EQ(page.thumb32.GetWidth(), 40);
  EXPECT_EQ(page.thumb32.GetHeight(), 28);
  EXPECT_NE(page.thumb32.GetPixel(20, 14), kWhite) << "the fold between the pages";

  CMangaVector rect;
  rect.prop.color = kRed;
  // An 80 x 40 shape is halved to fit an icon 40 wide, giving 40 x 20. An eighth of that is 5
  // pixels across and 2.5 down, so pixel (1, 1) lies in the margin.
  rect.MakeRect(100, 100, 80, 40);
  rect.ResizeThumbnail();
  rect.UpdateThumbnail();
  EXPECT_EQ(rect.thumb32.GetWidth(), 40);
  EXPECT_EQ(rect.thumb32.GetHeight(), 20);
  EXPECT_EQ(rect.thumb32.GetPixel(20, 10), kRed);
  EXPECT_EQ(rect.thumb32.GetPixel(1, 1), 0u) << "a margin of an eighth around the shape";
}

// A 64 x 64 checkerboard of single black and white pixels at 300 dpi in a
// 600 dpi document: full-size pixels are black or white, every reduced level
// is grey.
class ImageDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(engine.Create(2000, 2000, kLayerKindVector));
    CImage32 checker(64, 64);
    // Any 2 x 2 block holds two white and two black pixels, so averaging it gives mid grey. That
    // is how the tests tell a reduced level from the full image.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) checker.SetPixel(x, y, (x + y) % 2 ? 0xFF000000 : kWhite);
    ASSERT_TRUE(image.MakeImage32(checker, kVectorKindImage));
    image.SetEngine(&engine);
    // At half the document's resolution each image pixel covers two document pixels, so the shown
    // scale is twice the view scale: 0.25 in the view shows the image at 0.5.
    image.prop.dpi = 300;
  }
  CImage32 DrawAt(double scale, int size = 200) {
    CImage32 target = Blank(size, size);
    TMangaRenderInfo info;
    info.scaleX = info.scaleY = scale;
    image.Draw(target, info);
    return target;
  }
  static bool Grey(std::uint32_t p) {
    const std::uint32_t g = p & 0xFF;
    return (p >> 24) == 0xFF && g > 0x40 && g < 0xC0;
  }

  // The engine is declared before the image that is given its address. Members are destroyed in
  // reverse order, so the engine outlives the image.
  CMangaEngine engine{nullptr, nullptr};
  CMangaVector image;
};

TEST_F(ImageDrawTest, TheScaleChoosesTheLevelAndTheSize) {
  struct Case {
    double viewScale;
    NRECT painted;
    bool fromLevel;  // grey: drawn from a reduced level
  };
  // Level 1 has half the size, so it serves shown scales up to 0.5. At 0.6 it would have to be
  // enlarged, and the full image is reduced instead: 64 * 0.6 = 38.4, covering 39 pixels.
  const Case cases[] = {
      {0.5, {0, 0, 64, 64}, false},  // shown at 1.0: the full image, pixel for pixel
      {0.25, {0, 0, 32, 32}, true},  // 0.5: level 1 as it is
      {0.2, {0, 0, 26, 26}, true},   // 0.4: level 1 reduced by 0.8
      {0.3, {0, 0, 39, 39}, false},  // 0.6: the full image reduced
  };
  for (const Case& c : cases) {
    const CImage32 target = DrawAt(c.viewScale);
    const NRECT painted = PaintedBounds(target);
    EXPECT_NEAR(painted.width, c.painted.width, 1) << c.viewScale;
    EXPECT_NEAR(painted.height, c.painted.height, 1) << c.viewScale;
    EXPECT_EQ(Grey(target.GetPixel(3, 3)), c.fromLevel) << c.viewScale;
  }
  const CImage32 exact = DrawAt(0.5);
  EXPECT_EQ(exact.GetPixel(0, 0), kWhite);
  EXPECT_EQ(exact.GetPixel(1, 0), 0xFF000000u);
}

TEST_F(ImageDrawTest, RepeatsZoomAndTheOutlineOfTheFirstCell) {
  // At the document's own resolution one image pixel is one document pixel, so three cells across
  // are 3 * 64 = 192 and two down are 128.
  image.prop.dpi = 600;
  image.prop.repeatx = 3;
  image.prop.repeaty = 2;
  CImage32 target = DrawAt(1.0, 300);
  EXPECT_EQ(PaintedBounds(target), NRECT(0, 0, 192, 128)) << "six copies in two rows of three";
  ASSERT_EQ(image.outline.size(), 9u);
  EXPECT_EQ(image.outline[4], (CVector2<double>{64, 64})) << "the box of the first cell";

  image.prop.repeatx = 0;
  image.prop.repeaty = -3;
  EXPECT_EQ(PaintedBounds(DrawAt(1.0, 300)), NRECT(0, 0, 64, 64)) << "no repeat draws one copy";

  image.prop.zoomy = 2.0;
  // The last scale makes the copy 0.26 pixels wide and 0.51 high. The proportion has to hold
  // within one pixel even there.
  for (const double scale : {1.0, 0.5, 0.3, 0.004}) {
    const NRECT painted = PaintedBounds(DrawAt(scale, 300));
    EXPECT_NEAR(painted.height, 2 * painted.width, 1) << "zoomy doubles the height at " << scale;
  }
}

TEST_F(ImageDrawTest, RepeatedCellsKeepTheirPitchOnReducedLevels) {
  CImage32 odd = Blank(101, 10, kRed);
  ASSERT_TRUE(image.MakeImage32(odd, kVectorKindImage));
  image.prop.dpi = 600;
  image.prop.repeatx = 4;
  const CImage32 target = DrawAt(0.5, 400);
  // Cells follow each other at the shown width, 50.5 pixels.
  EXPECT_EQ(target.GetPixel(TruncateToInt32(50.5 * 3), 2), kRed);
  // The fourth cell starts at 151.5, so this is pixel 200. With the pitch cut to 50 whole pixels
  // the row would end at 200 and leave it blank.
  EXPECT_EQ(target.GetPixel(TruncateToInt32(50.5 * 3) + 49, 2), kRed);
  // Four cells end at 202, so pixel 203 stays empty. A pitch rounded up to 51 would reach 204 and
  // paint it.
  EXPECT_EQ(target.GetPixel(TruncateToInt32(50.5 * 4) + 1, 2), 0u);
}

TEST_F(ImageDrawTest, HugeRepeatCountsDrawOnlyWhatShows) {
  image.prop.dpi = 600;
  // Two billion cells of 64 pixels span 128 billion, far beyond a 32-bit integer, and visiting
  // each cell would never finish in practice.
  image.prop.repeatx = 2000000000;
  image.prop.repeaty = 2000000000;
  // Exactly a thousand cells lie left of the target, so the first visible one starts at x = 0 and
  // four columns cover the 200 pixels.
  image.bounds.x = -64 * 1000;
  const CImage32 target = DrawAt(1.0, 200);
  EXPECT_EQ(PaintedBounds(target), NRECT(0, 0, 200, 200));
}

TEST_F(ImageDrawTest, CellsNarrowerThanAPixelAreDrawnOncePerPixel) {
  // A million copies of one translucent pixel, a quarter of a pixel each:
  // every target pixel takes one copy, as a single copy draws it, not the
  // sixteen that start in it (which took seconds and blended it opaque).
  ASSERT_TRUE(image.MakeImage32(Blank(1, 1, kRed), kVectorKindImage));
  image.prop.dpi = 600;
  image.prop.alpha = 128;
  // The reference is taken before the repeats are set. It must not be empty, or the comparisons
  // below would also pass on a blank target.
  const std::uint32_t single = DrawAt(0.25, 250).GetPixel(0, 0);
  ASSERT_NE(single, 0u);
  image.prop.repeatx = 1000;
  image.prop.repeaty = 1000;
  const CImage32 target = DrawAt(0.25, 250);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 10}, std::pair{249, 3}, std::pair{249, 249}}) {
    EXPECT_EQ(target.GetPixel(x, y), single) << x << ", " << y;
  }
  EXPECT_EQ(PaintedBounds(target), NRECT(0, 0, 250, 250));
  // 6 * 0.25 = 1.5, and the 250 pixels of cells then end at 251.5. They touch pixels 1 to 251,
  // which makes the painted width 251.
  image.bounds.x = 6;  // starts a pixel and a half in at this scale
  EXPECT_EQ(PaintedBounds(DrawAt(0.25, 300)), NRECT(1, 0, 251, 250));
}

TEST_F(ImageDrawTest, CoverageImagesPaintTheObjectsColourAtItsAlpha) {
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(20, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) bits.SetPixel(x, y, 1);
  ASSERT_TRUE(image.MakeImage1(bits, kVectorKindImage));
  image.prop.dpi = 600;
  image.prop.color = 0xFF0000FF;
  const CImage32 full = DrawAt(1.0);
  EXPECT_EQ(full.GetPixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(PaintedBounds(full), NRECT(0, 0, 20, 20));
  EXPECT_EQ(PaintedBounds(DrawAt(0.25)), NRECT(0, 0, 5, 5)) << "from a coverage level";
  image.prop.alpha = 128;
  CImage32 over = Blank(40, 40, kWhite);
  TMangaRenderInfo info;
  image.Draw(over, info);
  const std::uint32_t p = over.GetPixel(5, 5);
  // White has red 255 and the object's blue has none, so alpha 128 leaves 255 * 127 / 255 = 127.
  // The blue channel is full in both and stays 255.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 127, 2) << "half the colour over white";
  EXPECT_EQ(p & 0xFF, 0xFFu);
}

class SceneDrawTest : public testing_vector::FakeScenesTest {
protected:
  void SetUp() override {
    FakeScenesTest::SetUp();
    ASSERT_TRUE(engine.Create(400, 300, kLayerKindVector));
    ASSERT_TRUE(scene.Make3D("room"));
    scene.SetEngine(&engine);
    // The bounds are set after Make3D because making a scene resets them to 640 x 480. The box now
    // reaches from x = -50 to 150 and is cut by the left edge.
    scene.bounds.Set(-50, 20, 200, 100);
  }
  CFakeScene& Renderer() { return static_cast<CFakeScene&>(*scene.scene); }

  // The engine gets the address of snap and the scene that of the engine, so this order of
  // declaration keeps each alive until its user is destroyed.
  CMangaAlign snap;
  CMangaEngine engine{&snap, nullptr};
  CMangaVector scene;
};

TEST_F(SceneDrawTest, ASceneCutAtTheLeftIsShiftedInItsViewport) {
  snap.brushSnap = kBrushSnapPerspective;
  // With alpha 0 only the white paper remains, so its edges can be checked without lines or faces
  // in the way.
  scene.prop.alpha = 0;
  CImage32 target = Blank(400, 300, 0xFF808080);
  TMangaRenderInfo info;
  info.collectHandles = 1;
  scene.Draw(target, info);
  const TSceneProjection& placed = *scene.GetSceneProjection();
  EXPECT_EQ(placed.placedRect, NRECT(0, 20, 150, 100));
  EXPECT_EQ(placed.clipShift, (CVector2<double>{-50, 0}));
  EXPECT_EQ(placed.anchor, (CVector2<double>{-50, 20}));
  // The viewport keeps the full 200 x 100 and starts at -50, although only 150 pixels are placed.
  // Shrinking it to the visible part would rescale the scene instead of cutting it.
  EXPECT_EQ(Renderer().lastViewport, NRECT(-50, 0, 200, 100));
  EXPECT_TRUE(Renderer().handles);
  EXPECT_TRUE(Renderer().perspective);
  EXPECT_EQ(target.GetPixel(10, 20), kWhite) << "alpha 0 still lays the white box";
  EXPECT_EQ(target.GetPixel(10, 19), 0xFF808080u);
  EXPECT_EQ(target.GetPixel(151, 50), 0xFF808080u);

  scene.prop.alpha = 255;
  scene.Draw(target, info);
  EXPECT_EQ(target.GetPixel(10, 20), testing_vector::kSceneLineColor) << "the lines at full strength";
  EXPECT_NE(target.GetPixel(10, 60), kWhite) << "faces tint the paper";
  EXPECT_EQ(target.GetPixel(120, 60), kWhite) << "no face there";
}

TEST_F(SceneDrawTest, DocumentsNeverShowScenes) {
  CImage32 target = Blank(400, 300, 0xFF808080);
  TMangaRenderInfo info;
  info.compositing = 1;
  scene.Draw(target, info);
  // The grey background must survive in every pixel, so neither the scene nor its white paper may
  // reach a composited document.
  EXPECT_EQ(CountPixels(target, [](std::uint32_t p) { return p != 0xFF808080; }), 0);
  EXPECT_EQ(Renderer().renders, 0);

  scene.bounds.Set(500, 20, 100, 100);  // off the target: nothing, and nothing recorded
  // Compositing is switched off again so that the position beyond the 400-pixel target is the only
  // reason left for not rendering.
  info.compositing = 0;
  scene.Draw(target, info);
  EXPECT_EQ(Renderer().renders, 0);
  EXPECT_EQ(scene.GetSceneProjection()->anchor, (CVector2<double>{500, 20}));
}

}  // namespace
}  // namespace tesk
