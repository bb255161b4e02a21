// Object geometry: placing, moving and scaling each kind, turning about a
// point, snapping, and the document turns and mirrors of boxes, points,
// image pixels, fills and icons.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/TGridSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using TPt = CVector2<double>;

// One gradation entry, whose end points follow the object.
void AddGeoGradation(CMangaVector& v, TPt p0, TPt p1) {
  // ASSERT_NE can only stand in a function that returns void, so the helper hands nothing back. If
  // the entry is not made, only this helper ends; the calling test runs on.
  ASSERT_NE(v.fills.AddGradation(p0.x, p0.y, 0xFF000000, p1.x, p1.y, 0xFFFFFFFF, 0, 0, 0), nullptr);
}

// Reads entry 0 without checking that it exists, so the object must have been through
// AddGeoGradation first. GeoState depends on this too.
TPt GradationStart(const CMangaVector& v) { return v.fills.entries.GetAt(0)->gradation.p0; }
TPt GradationEnd(const CMangaVector& v) { return v.fills.entries.GetAt(0)->gradation.p1; }

// An object of the kind with a small geometry of whole numbers and one
// gradation from (10, 20) to (30, 40).
std::unique_ptr<CMangaVector> MakeGeoObject(std::int8_t kind) {
  // The first point of the polygon, frame, line and stroke, the corner of the boxes and the start
  // of the gradation are all (10, 20). One expected position can therefore serve every kind that
  // moves.
  auto v = std::make_unique<CMangaVector>();
  switch (kind) {
    case kVectorKindPolygon: v->MakePolygon({{10, 20}, {50, 25}, {30, 60}}, false, 1.0); break;
    case kVectorKindPolygonFrame: v->MakeFrame({{10, 20}, {110, 20}, {110, 70}, {10, 70}}, 4); break;
    case kVectorKindLine: v->MakeLine({{10, 20}, {90, 35}}, false, 1.0, 10); break;
    case kVectorKindBrushStroke: v->MakeBrushStroke({{10, 20, 0.25}, {40, 30, 0.75}}, 10, 0.0, true); break;
    case kVectorKindComicTemplate: v->MakeComicTemplate("page"); break;
    default:
      // The box kinds get their kind and box written straight into the fields. An image made this
      // way has a 100 x 50 box but is given no pixels here; tests that need pixels use
      // MakeGeoImage.
      v->prop.kind = kind;
      v->bounds.Set(10, 20, 100, 50);
      break;
  }
  AddGeoGradation(*v, {10, 20}, {30, 40});
  return v;
}

// A 10 x 6 image at 300 dpi (2 document pixels each at 600 dpi), marked at
// two corners, with the given depth, zoom and repeat.
std::unique_ptr<CMangaVector> MakeGeoImage(int depth, double zoomx, int repeatx, int repeaty) {
  // The marks at (1, 0) and (0, 5) sit unevenly on purpose: a mirror puts them at (8, 0) and (9,
  // 5), a half turn at (8, 5) and (9, 0). No turn maps the pair onto itself, so a missed or
  // doubled pixel turn shows even in a 1-bit image, where both marks have the same value.
  auto v = std::make_unique<CMangaVector>();
  CImage32 pixels(10, 6);
  pixels.Fill(0);
  pixels.SetPixel(1, 0, 0xFFFF0000);
  pixels.SetPixel(0, 5, 0xFF0000FF);
  bool made = false;
  if (depth == 32) {
    made = v->MakeImage32(pixels, kVectorKindImage);
  } else if (depth == 8) {
    CImage8 ink(10, 6);
    ink.Fill(0);
    ink.SetPixel(1, 0, 200);
    ink.SetPixel(0, 5, 90);
    made = v->MakeImage8(ink, kVectorKindImage);
  } else {
    CImage1 bits;
    // EXPECT rather than ASSERT, because this function returns a value and ASSERT needs a void
    // one.
    EXPECT_TRUE(bits.Resize(10, 6));
    bits.Fill(false);
    bits.SetPixel(1, 0, true);
    bits.SetPixel(0, 5, true);
    made = v->MakeImage1(bits, kVectorKindImage);
  }
  EXPECT_TRUE(made);
  // Only the corner is set. The box keeps the 10 x 6 size in image pixels, while the size shown in
  // the document follows from dpi, zoom and repeat.
  v->bounds.x = 30;
  v->bounds.y = 40;
  v->prop.dpi = 300;
  v->prop.zoomx = zoomx;
  v->prop.repeatx = repeatx;
  v->prop.repeaty = repeaty;
  AddGeoGradation(*v, {10, 20}, {30, 40});
  return v;
}

// Everything the geometry operations may change, for comparisons.
struct TGeoState {
  NRECT bounds;
  std::vector<TPt> points;
  std::vector<CStrokePoint> strokes;
  int width = 0;
  double zoomx = 0, zoomy = 0;
  int repeatx = 0, repeaty = 0;
  TPt fill0, fill1;
  // Stays empty when the object's depth is not 32, 8 or 1.
  std::vector<int> pixels;  // every pixel of the image of depth bpp, rows of its width
  // Kept beside the pixels because 10 x 6 and 6 x 10 images both give 60 values; the width tells a
  // turned image from an unturned one.
  int imageWidth = 0;
  std::vector<std::uint32_t> icon;
  int iconWidth = 0;
  // Compares member by member, doubles exactly and with no tolerance. A round trip passes only if
  // its arithmetic loses nothing, which is why the fixtures use whole numbers and simple
  // fractions.
  bool operator==(const TGeoState&) const = default;
};

// Takes copies, so the state stays as it was while the object is changed further. The object must
// hold a gradation entry.
TGeoState GeoState(const CMangaVector& v) {
  TGeoState s;
  s.bounds = v.bounds;
  s.points = v.points;
  s.strokes = v.strokePoints;
  s.width = v.prop.width;
  s.zoomx = v.prop.zoomx;
  s.zoomy = v.prop.zoomy;
  s.repeatx = v.prop.repeatx;
  s.repeaty = v.prop.repeaty;
  s.fill0 = GradationStart(v);
  s.fill1 = GradationEnd(v);
  // A generic lambda, since the three image classes have different pixel types; casting each to
  // int lets one vector hold any depth.
  const auto read = [&s](const auto& image) {
    s.imageWidth = image.GetWidth();
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) s.pixels.push_back(static_cast<int>(image.GetPixel(x, y)));
  };
  if (v.bpp == 32) read(v.image32);
  if (v.bpp == 8) read(v.image8);
  if (v.bpp == 1) read(v.image1);
  s.iconWidth = v.thumb32.GetWidth();
  for (int y = 0; y < v.thumb32.GetHeight(); ++y)
    for (int x = 0; x < v.thumb32.GetWidth(); ++x) s.icon.push_back(v.thumb32.GetPixel(x, y));
  return s;
}

// A 600 x 400, 600 dpi document with one vector layer, into which objects go.
class GeoDocument {
public:
  GeoDocument(int w = 600, int h = 400, int dpi = 600) : engine(nullptr, nullptr) {
    EXPECT_TRUE(engine.Create(w, h, kLayerKindVector));
    engine.SetDpi(dpi);
  }
  CMangaVector& Add(std::unique_ptr<CMangaVector> v) {
    // The engine is what gives an object the document size it turns within; without one, the turns
    // leave it unchanged.
    v->SetEngine(&engine);
    if (v->prop.kind != kVectorKindImage) {
      v->ResizeThumbnail();
      v->UpdateThumbnail();
    }
    int index = 0;
    // Ownership passes to the layer, and the caller gets a reference to the same object. It is
    // valid only while the GeoDocument lives and the layer keeps the object, so tests must not
    // hold it longer.
    CMangaVectorBase* added = engine.GetLayer(0)->AppendObject(std::move(v), index);
    EXPECT_NE(added, nullptr);
    return *static_cast<CMangaVector*>(added);
  }
  CMangaEngine engine;
};

// Moves by (7, -3), which takes (10, 20) to (17, 17) and the gradation's end from (30, 40) to (37,
// 37). Unlike SetPosition and RotateAbout, Offset carries the fills along.
TEST(VectorGeometryTest, OffsetMovesTheKindsGeometryAndItsFills) {
  struct Row {
    std::int8_t kind;
    NRECT bounds;
    TPt firstPoint;
  };
  // Kinds made of points expect an empty box, as their position lives in the points alone. The
  // template has neither box nor points to move, yet its fills still shift.
  const Row rows[] = {
      {kVectorKindRectangle, {17, 17, 100, 50}, {}},
      {kVectorKindImage, {17, 17, 100, 50}, {}},
      {kVectorKindText, {17, 17, 100, 50}, {}},
      {kVectorKindScene3D, {17, 17, 100, 50}, {}},
      {kVectorKindPolygon, {}, {17, 17}},
      {kVectorKindLine, {}, {17, 17}},
      {kVectorKindBrushStroke, {}, {17, 17}},
      {kVectorKindComicTemplate, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    auto v = MakeGeoObject(row.kind);
    v->Offset(7, -3);
    EXPECT_EQ(v->bounds, row.bounds);
    // Box kinds and the template have no points, so these guards let one loop check every row.
    if (!v->points.empty()) {
      EXPECT_EQ(v->points[0], row.firstPoint);
    }
    if (!v->strokePoints.empty()) {
      EXPECT_EQ(v->strokePoints[0].x, row.firstPoint.x);
      EXPECT_EQ(v->strokePoints[0].y, row.firstPoint.y);
      EXPECT_EQ(v->strokePoints[0].pressure, 0.25);
    }
    EXPECT_EQ(GradationStart(*v), TPt(17, 17));
    EXPECT_EQ(GradationEnd(*v), TPt(37, 37));
  }
}

TEST(VectorGeometryTest, OffsetOfAFarBoxSaturates) {
  auto v = MakeGeoObject(kVectorKindRectangle);
  v->bounds.x = 2147483600;
  v->bounds.y = -2147483600;
  v->Offset(100, -100);
  // 2147483600 + 100 would pass the largest 32-bit int by 53, so the sum stops at the limit
  // instead of wrapping round to a negative position.
  EXPECT_EQ(v->bounds.x, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // spelled as a negated int literal.
  EXPECT_EQ(v->bounds.y, -2147483647 - 1);
}

TEST(VectorGeometryTest, ScaleByKind) {
  struct Row {
    const char* what;
    std::int8_t kind;
    double sx, sy;
    bool keepOrigin;
    NRECT bounds;  // expected (box kinds)
    int width;     // expected line width
  };
  // Factors 2 and 1 have the arithmetic mean 1.5, so widths 10, 4 and 10 become 15, 6 and 15. A
  // geometric mean would give about 14 for the line, so these rows tell the two apart.
  const Row rows[] = {
      {"a rectangle's corner and size", kVectorKindRectangle, 0.5, 0.5, false, {5, 10, 50, 25}, 1},
      {"keepOrigin keeps the corner", kVectorKindEllipse, 2.0, 3.0, true, {10, 20, 200, 150}, 1},
      {"a panel box", kVectorKindRectFrame, 0.5, 2.0, false, {5, 40, 50, 100}, 1},
      {"a 3D viewport", kVectorKindScene3D, 2.0, 2.0, false, {20, 40, 200, 100}, 1},
      {"a text keeps its size", kVectorKindText, 2.0, 2.0, false, {20, 40, 100, 50}, 1},
      {"a template does not move", kVectorKindComicTemplate, 2.0, 2.0, false, {}, 1},
      {"a line's width follows the mean", kVectorKindLine, 2.0, 1.0, false, {}, 15},
      {"a frame's width follows the mean", kVectorKindPolygonFrame, 2.0, 1.0, false, {}, 6},
      {"a stroke's size follows the mean", kVectorKindBrushStroke, 2.0, 1.0, false, {}, 15},
      {"a polygon keeps its width", kVectorKindPolygon, 2.0, 1.0, false, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto v = MakeGeoObject(row.kind);
    // Starts the template from a cleared box, so the expected {} shows that scaling put nothing
    // into it.
    if (row.kind == kVectorKindComicTemplate) v->bounds.Clear();
    v->Scale(row.sx, row.sy, row.keepOrigin);
    EXPECT_EQ(v->bounds, row.bounds);
    EXPECT_EQ(v->prop.width, row.width);
    // The fills scale about the document's origin whatever keepOrigin says: in the ellipse row the
    // box corner stays at (10, 20) while the gradation starts at (20, 60).
    EXPECT_EQ(GradationStart(*v), TPt(10 * row.sx, 20 * row.sy));
    EXPECT_EQ(GradationEnd(*v), TPt(30 * row.sx, 40 * row.sy));
  }
}

TEST(VectorGeometryTest, ScaleExamples) {
  auto rect = MakeGeoObject(kVectorKindRectangle);
  // Odd sizes show the rounding: half of 101 is 50.5 and half of 51 is 25.5, and the fractions are
  // dropped to give 50 and 25.
  rect->bounds.Set(10, 10, 101, 51);
  rect->Scale(0.5, 0.5, false);
  EXPECT_EQ(rect->bounds, NRECT(5, 5, 50, 25));

  // An image scales through its zoom factors, not its box size, which counts source pixels. Only
  // the corner moves, from (30, 40) to (60, 20).
  auto image = MakeGeoImage(32, 1.0, 1, 1);
  image->Scale(2.0, 0.5, false);
  EXPECT_EQ(image->bounds, NRECT(60, 20, 10, 6)) << "the pixel size stays";
  EXPECT_EQ(image->prop.zoomx, 2.0);
  EXPECT_EQ(image->prop.zoomy, 0.5);

  auto empty = MakeGeoObject(kVectorKindPolygon);
  empty->points.clear();
  empty->Scale(3.0, 3.0, false);
  EXPECT_EQ(GradationStart(*empty), TPt(10, 20)) << "an empty polygon leaves its fills";

  auto stroke = MakeGeoObject(kVectorKindBrushStroke);
  // With keepOrigin the distances from the leftmost x and topmost y are scaled: 10 + (40 - 10) * 2
  // = 70 and 20 + (30 - 20) * 2 = 40. Pressure is no distance and stays.
  stroke->Scale(2.0, 2.0, true);
  EXPECT_EQ(stroke->strokePoints[1].x, 70.0);
  EXPECT_EQ(stroke->strokePoints[1].y, 40.0);
  EXPECT_EQ(stroke->strokePoints[1].pressure, 0.75);

  auto poly = MakeGeoObject(kVectorKindPolygon);
  poly->Scale(2.0, 2.0, true);
  EXPECT_EQ(poly->points, (std::vector<TPt>{{10, 20}, {90, 30}, {50, 100}})) << "leftmost x and topmost y stay";
  // Without keepOrigin each coordinate is simply multiplied, so (90, 30) becomes (45, 15) and the
  // polygon's corner moves as well.
  poly->Scale(0.5, 0.5, false);
  EXPECT_EQ(poly->points, (std::vector<TPt>{{5, 10}, {45, 15}, {25, 50}}));
}

TEST(VectorGeometryTest, SetPositionPlacesBoxKindsOnly) {
  for (const std::int8_t kind : {kVectorKindRectangle, kVectorKindImage, kVectorKindText, kVectorKindScene3D}) {
    auto v = MakeGeoObject(kind);
    v->SetPosition(-5, 7);
    EXPECT_EQ(v->bounds, NRECT(-5, 7, 100, 50)) << static_cast<int>(kind);
    EXPECT_EQ(GradationStart(*v), TPt(10, 20)) << "the fills stay";
  }
  auto poly = MakeGeoObject(kVectorKindPolygon);
  // Compares the whole state, so a point kind must come through with points, fills and box all
  // untouched.
  const TGeoState before = GeoState(*poly);
  poly->SetPosition(-5, 7);
  EXPECT_EQ(GeoState(*poly), before);
}

TEST(VectorGeometryTest, RotateAboutTurnsPointListsOnly) {
  for (const std::int8_t kind : {kVectorKindRectangle, kVectorKindImage, kVectorKindText, kVectorKindEllipse}) {
    auto v = MakeGeoObject(kind);
    // A starting angle other than 0 makes it visible if RotateAbout either adds to the object's
    // own angle or resets it.
    v->rot = 0.25;
    v->RotateAbout(1.0, 40, 30);
    EXPECT_EQ(v->bounds, NRECT(10, 20, 100, 50)) << static_cast<int>(kind);
    EXPECT_EQ(v->rot, 0.25);
  }
  auto line = MakeGeoObject(kVectorKindLine);
  // (10, 20) lies 10 below the centre (10, 10). A quarter turn takes the offset (0, 10) to (-10,
  // 0), giving (0, 10). The checks allow 1e-9 because the cosine of a rounded half pi is not
  // exactly 0.
  line->RotateAbout(kHalfPi, 10, 10);
  EXPECT_NEAR(line->points[0].x, 0.0, 1e-9);
  EXPECT_NEAR(line->points[0].y, 10.0, 1e-9);
  EXPECT_EQ(GradationStart(*line), TPt(10, 20)) << "the fills stay";
  auto stroke = MakeGeoObject(kVectorKindBrushStroke);
  stroke->RotateAbout(kHalfPi, 10, 10);
  EXPECT_NEAR(stroke->strokePoints[0].x, 0.0, 1e-9);
  EXPECT_NEAR(stroke->strokePoints[0].y, 10.0, 1e-9);
  EXPECT_EQ(stroke->strokePoints[0].pressure, 0.25);
  const std::vector<CStrokePoint> turned = stroke->strokePoints;
  stroke->RotateAbout(std::nan(""), 10, 10);
  EXPECT_EQ(stroke->strokePoints, turned) << "an angle that is not a number changes nothing";
}

TEST(VectorGeometryTest, SnapToGridSnapsBoxCornersAndPolyPointsOnly) {
  CMangaAlign align;
  align.SetShapeSnap(kShapeSnapGrid);
  TGridSetting grid;
  grid.SetPixel(10, 10);

  auto rect = MakeGeoObject(kVectorKindRectangle);
  // The corner (14, 26) goes to the nearest grid crossing (10, 30), and the size 33 x 44 is kept,
  // so the opposite corner may lie off the grid.
  rect->bounds.Set(14, 26, 33, 44);
  rect->SnapToGrid(&align, &grid, 600);
  EXPECT_EQ(rect->bounds, NRECT(10, 30, 33, 44));

  auto poly = MakeGeoObject(kVectorKindPolygon);
  poly->points = {{14.2, 26}, {15, 36}};
  poly->SnapToGrid(&align, &grid, 600);
  EXPECT_EQ(poly->points, (std::vector<TPt>{{10, 30}, {10, 40}})) << "half a step goes down";
  EXPECT_EQ(GradationStart(*poly), TPt(10, 20)) << "fills are not snapped";

  auto stroke = MakeGeoObject(kVectorKindBrushStroke);
  const TGeoState strokeBefore = GeoState(*stroke);
  stroke->SnapToGrid(&align, &grid, 600);
  EXPECT_EQ(GeoState(*stroke), strokeBefore);

  // Fractions are needed here: with a whole-number point, the null cases could not be told from
  // the rounding to (14, 27) that happens when the snap is off.
  poly->points = {{14.4, 26.6}};
  const TGeoState unsnapped = GeoState(*poly);
  poly->SnapToGrid(nullptr, &grid, 600);
  poly->SnapToGrid(&align, nullptr, 600);
  EXPECT_EQ(GeoState(*poly), unsnapped) << "nothing without the snap state or the grid";
  align.SetShapeSnap(kShapeSnapOff);
  poly->SnapToGrid(&align, &grid, 600);
  EXPECT_EQ(poly->points, (std::vector<TPt>{{14, 27}})) << "without a snap, whole pixels";
}

TEST(VectorGeometryTest, RotateRightInA600By400Document) {
  GeoDocument doc;
  CMangaVector& rect = doc.Add(MakeGeoObject(kVectorKindRectangle));
  CMangaVector& poly = doc.Add(MakeGeoObject(kVectorKindPolygon));
  CMangaVector& stroke = doc.Add(MakeGeoObject(kVectorKindBrushStroke));
  ASSERT_EQ(rect.thumb32.GetWidth(), 40);
  ASSERT_EQ(rect.thumb32.GetHeight(), 20);
  // Turning single objects leaves the document at 600 x 400, so each of the three turns within the
  // same height. A right turn takes (x, y) to (400 - y, x), hence (10, 20) to (380, 10).
  for (CMangaVector* v : {&rect, &poly, &stroke}) v->RotateRight();
  // The turned box is placed by its old lower edge: 400 - 20 - 50 = 330 is the new x, the old x
  // becomes y, and the sides change places.
  EXPECT_EQ(rect.bounds, NRECT(330, 10, 50, 100));
  EXPECT_EQ(rect.thumb32.GetWidth(), 20) << "the icon turns with the object";
  EXPECT_EQ(rect.thumb32.GetHeight(), 40);
  EXPECT_EQ(poly.points[0], TPt(380, 10));
  EXPECT_EQ(stroke.strokePoints[0].x, 380.0);
  EXPECT_EQ(stroke.strokePoints[0].y, 10.0);
  EXPECT_EQ(stroke.strokePoints[0].pressure, 0.25);
  EXPECT_EQ(GradationStart(rect), TPt(380, 10));
  EXPECT_EQ(GradationEnd(rect), TPt(360, 30));
}

TEST(VectorGeometryTest, MirrorWithinTheDocumentWidth) {
  GeoDocument doc;
  CMangaVector& rect = doc.Add(MakeGeoObject(kVectorKindRectangle));
  rect.Mirror();
  // The box's right edge becomes its left: 600 - 10 - 100 = 490. A point has no width to subtract,
  // so the gradation's start goes to 590.
  EXPECT_EQ(rect.bounds, NRECT(490, 20, 100, 50));
  EXPECT_EQ(GradationStart(rect), TPt(590, 20));

  GeoDocument wide(1000, 400, 600);
  auto made = std::make_unique<CMangaVector>();
  CImage32 pixels(100, 100);
  pixels.Fill(0);
  pixels.SetPixel(0, 3, 0xFFFF0000);
  ASSERT_TRUE(made->MakeImage32(pixels, kVectorKindImage));
  made->prop.dpi = 300;
  CMangaVector& image = wide.Add(std::move(made));
  image.Mirror();
  // 100 pixels at 300 dpi cover 200 pixels of a 600 dpi document, so x is 1000 - 0 - 200 = 800.
  // Using the box width of 100 would put it at 900.
  EXPECT_EQ(image.bounds, NRECT(800, 0, 100, 100)) << "its shown width is 200";
  EXPECT_EQ(image.image32.GetPixel(99, 3), 0xFFFF0000u) << "the pixels mirror too";
  EXPECT_EQ(image.image32.GetPixel(0, 3), 0u);
}

TEST(VectorGeometryTest, ImagePixelsTurnWithTheirMipmap) {
  GeoDocument doc;
  CMangaVector& image = doc.Add(MakeGeoImage(32, 1.0, 1, 1));
  image.RotateRight();
  EXPECT_EQ(image.image32.GetWidth(), 6);
  EXPECT_EQ(image.image32.GetHeight(), 10);
  // A right turn of the 6-high image takes pixel (x, y) to (5 - y, x): the red mark goes from (1,
  // 0) to (5, 1) and the blue one from (0, 5) to (0, 0).
  EXPECT_EQ(image.image32.GetPixel(5, 1), 0xFFFF0000u);
  EXPECT_EQ(image.image32.GetPixel(0, 0), 0xFF0000FFu);
  const CLevelTile32* level = image.mipmap32.GetLevel(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetWidth(), 4) << "the reduced levels are re-sized for the turned image";
  EXPECT_EQ(level->GetHeight(), 6);
  EXPECT_EQ(image.thumb32.GetWidth(), 24) << "the icon is redrawn from the turned pixels";
  EXPECT_EQ(image.thumb32.GetHeight(), 40);
}

// Quarter turns exchange the image's axes, so the factors that stretch and
// repeat along each axis change places: the image keeps the shape it had.
TEST(VectorGeometryTest, ImagesKeepTheirShownShapeUnderEveryTurn) {
  // The frame is worked out from the shown size. Zoom 2 shows 40 x 12, so a right turn gives x =
  // 400 - 40 - 12 = 348, y = 30 and a 12 x 40 frame; a left turn gives x = 40 and y = 600 - 30 -
  // 40 = 530. Were the factors not exchanged, zoom would stretch the wrong side.
  struct Row {
    const char* what;
    double zoomx;
    int repeatx;
    void (CMangaVector::*turn)();
    NRECT frame;  // expected bounding frame
  };
  // 10 x 6 pixels at 300 dpi at (30, 40): shown 20 x 12 before zoom and repeat.
  const Row rows[] = {
      {"zoom, right", 2.0, 1, &CMangaVector::RotateRight, {348, 30, 12, 40}},
      {"repeat, right", 1.0, 3, &CMangaVector::RotateRight, {348, 30, 12, 60}},
      {"zoom, left", 2.0, 1, &CMangaVector::RotateLeft, {40, 530, 12, 40}},
      {"zoom, half", 2.0, 1, &CMangaVector::Rotate180, {530, 348, 40, 12}},
      {"repeat, mirror", 1.0, 3, &CMangaVector::Mirror, {510, 40, 60, 12}},
      {"zoom, upside down", 2.0, 1, &CMangaVector::UpsideDown, {30, 348, 40, 12}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GeoDocument doc;
    CMangaVector& image = doc.Add(MakeGeoImage(32, row.zoomx, row.repeatx, 1));
    (image.*row.turn)();
    EXPECT_EQ(image.GetBoundingFrame(), row.frame);
  }
}

TEST(VectorGeometryTest, AnObjectWithoutADocumentIsNotTurned) {
  auto rect = MakeGeoObject(kVectorKindRectangle);
  auto image = MakeGeoImage(8, 2.0, 1, 1);
  // One box and one image, so that the image's pixels, zoom and icon are shown to stay put as well
  // as a plain box.
  for (CMangaVector* v : {rect.get(), image.get()}) {
    const TGeoState before = GeoState(*v);
    v->RotateRight();
    v->RotateLeft();
    v->Rotate180();
    v->Mirror();
    v->UpsideDown();
    EXPECT_EQ(GeoState(*v), before);
  }
}

// Turn sequences through the document, which exchanges its sides after a
// quarter turn, that end where they began. Every kind, with shown sizes of
// whole pixels, comes back whole: box, points, pixels, icon and fills.
class VectorGeometryRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(VectorGeometryRoundTrip, EveryKindComesBack) {
  const int mode = GetParam();
  // Four quarter turns make a full circle, while a half turn or a mirror undoes itself when done
  // twice.
  const int steps = (mode == kRotateRight || mode == kRotateLeft) ? 4 : 2;
  GeoDocument doc;
  std::vector<CMangaVector*> objects;
  for (const std::int8_t kind :
       {kVectorKindRectangle, kVectorKindPolygon, kVectorKindEllipse, kVectorKindPolygonFrame, kVectorKindRectFrame,
        kVectorKindText, kVectorKindBrushStroke, kVectorKindLine, kVectorKindComicTemplate, kVectorKindScene3D}) {
    objects.push_back(&doc.Add(MakeGeoObject(kind)));
  }
  // Shown sizes are 120 x 12, 30 x 24 and 40 x 24, all whole, so placing them against the
  // document's edges needs no rounding that could build up over the steps.
  objects.push_back(&doc.Add(MakeGeoImage(32, 2.0, 3, 1)));
  objects.push_back(&doc.Add(MakeGeoImage(8, 1.5, 1, 2)));
  objects.push_back(&doc.Add(MakeGeoImage(1, 1.0, 2, 2)));
  std::vector<TGeoState> before;
  for (const CMangaVector* v : objects) before.push_back(GeoState(*v));

  for (int i = 0; i < steps; ++i) {
    ASSERT_TRUE(doc.engine.RotateDocument(mode, nullptr));
    // Without this check a RotateDocument that did nothing would pass the round trip. The template
    // is excused from changing, but must still match at the end.
    if (i == 0) {
      for (std::size_t k = 0; k < objects.size(); ++k) {
        if (objects[k]->prop.kind != kVectorKindComicTemplate) {
          EXPECT_NE(GeoState(*objects[k]), before[k]) << "object " << k << " did not move";
        }
      }
    }
  }
  // Quarter turns exchange 600 and 400 each time, so an even number of them must bring the width
  // back.
  EXPECT_EQ(doc.engine.GetWidth(), 600);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    SCOPED_TRACE(static_cast<int>(objects[k]->prop.kind));
    EXPECT_EQ(GeoState(*objects[k]), before[k]);
  }
}

// Each mode runs as a test of its own with a fresh document, so a failure in one turn does not
// disturb the others.
INSTANTIATE_TEST_SUITE_P(Turns, VectorGeometryRoundTrip,
                         ::testing::Values(kRotateRight, kRotateLeft, kRotateMirror, kRotateUpsideDown, kRotateHalf));

}  // namespace
}  // namespace tesk
