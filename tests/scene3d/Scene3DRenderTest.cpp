// The line renderer: where the camera puts points and the horizon, bold
// lines, near-plane clipping, the order far to near, culling, grid
// divisions, faded colours and shadows on the ground.
#include "core/MathUtil.h"
#include "image/kernels/PixelKernels.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tesk {
namespace {

using namespace testing_scene3d;

// Opaque red, alpha in the top byte. It has the same value as kShadeKey, but kRed is looked for in
// the line image and kShadeKey in the shade image, so the two don't get confused.
constexpr std::uint32_t kRed = 0xFFFF0000;

TEST(Scene3DRender, SeededPointsProjectWhereTheCameraFormulasPutThem) {
  std::mt19937 random(20261218);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int checked = 0;
  for (int camera = 0; camera < 40; ++camera) {
    TCameraFormulas c;
    c.ax = 100 * unit(random);
    c.ay = 100 * unit(random);
    c.az = 100 * unit(random);
    // Distances run from 300 to 1300, the pitch stays within 1.2 radians, short of straight up or
    // down, and the angle below runs from 20 to 150 degrees.
    c.distance = 800 + 500 * unit(random);
    c.rx = 1.2 * unit(random);
    c.ry = kPi * unit(random);
    c.rz = kPi * unit(random);
    c.angle = 85 + 65 * unit(random);
    CScene3D scene;
    c.ApplyTo(scene);
    // The corner may be negative and the sides vary separately, so an offset left out or a wrong
    // diagonal shows up as a shifted or scaled point.
    const NRECT rect(static_cast<int>(50 * unit(random)), static_cast<int>(50 * unit(random)),
                     300 + static_cast<int>(200 * unit(random)), 200 + static_cast<int>(150 * unit(random)));
    scene.SetViewport(rect);
    const CMatrix4<double> view = scene.GetViewMatrix();
    for (int i = 0; i < 20; ++i) {
      const CVector3<double> p(150 * unit(random), 150 * unit(random), 150 * unit(random));
      const CVector3<double> camera3 = c.ToCamera(p);
      // Points behind the eye are kept: both sides divide by the signed depth, so their mirrored
      // positions must agree too.
      if (std::fabs(camera3.z) < 1.0) continue;  // beside the eye the picture has no scale
      SCOPED_TRACE(testing::Message() << "camera " << camera << " point " << i);
      // The matrix is checked first. Project then gets the formulas' camera point, not the
      // matrix's result, so a failure tells which of the two steps is wrong.
      ExpectNear(CMatrix4<double>::TransformPoint(view, p), camera3, 1e-9);
      const CVector2<double> want = c.ToPixels(camera3, rect);
      const CVector2<double> got = scene.Project(camera3);
      // The tolerance grows with the coordinate, because a point at shallow depth lands far
      // outside the picture, where an absolute 1e-9 would be finer than a double resolves.
      EXPECT_NEAR(got.x, want.x, 1e-9 * (1 + std::fabs(want.x)));
      EXPECT_NEAR(got.y, want.y, 1e-9 * (1 + std::fabs(want.y)));
      ++checked;
    }
  }
  // Of 40 * 20 = 800 points, those skipped near the eye must leave more than 600, or the test
  // would pass without testing much.
  EXPECT_GT(checked, 600);
}

TEST(Scene3DRender, ABoxIsDrawnThroughItsProjectedCorners) {
  TRenderedScene t;
  TCameraFormulas c;
  c.rx = -0.5;
  c.ry = 0.6;
  c.rz = 0.2;
  c.distance = 500;
  c.ApplyTo(t.scene);
  CObject3D& box = t.AddBox(120, 80, 100);
  box.px = 20;
  box.pz = -30;
  t.Render();
  for (const CVector3<double> corner : {CVector3<double>(-60, 0, -50), CVector3<double>(60, 0, -50),
                                        CVector3<double>(-60, 80, 50), CVector3<double>(60, 80, 50)}) {
    // The box is moved but not turned, so adding its position to a local corner gives the scene
    // point. Its base lies at y = 0, not its middle.
    const CVector2<double> p = c.Pixel(corner + CVector3<double>(20, 0, -30), t.rect);
    EXPECT_TRUE(t.InkedNear(p)) << "no line through the corner at " << p.x << ", " << p.y;
  }
  const CVector2<double> centre = c.Pixel({20, 40, -30}, t.rect);
  EXPECT_FALSE(t.Inked(centre)) << "the box's middle is empty";
}

TEST(Scene3DRender, AnInvisibleBoxLeavesOnlyTheHorizonOnItsRow) {
  TRenderedScene t;
  TCameraFormulas c;
  c.rx = -0.1;
  c.ApplyTo(t.scene);
  // The hidden box is also the current object, so the ink count at the end covers anything drawn
  // specially for that one as well.
  t.AddBox(100, 100, 100).visible = false;
  t.Render();
  // The far ground point ahead and to the right, in the unturned picture.
  const double y = c.Pixel({999999999.9, 0, 999999999.9}, t.rect).y;
  // With a pitch of -0.1 the horizon lies tan(0.1) * 800, about 80 pixels, above the middle: y is
  // 159.7 and the row 160.
  const int row = static_cast<int>(std::floor(y + 0.5));
  // Both rows of the bold horizon must lie inside the picture before their pixels are read.
  ASSERT_GT(row, 0);
  ASSERT_LT(row + 1, t.rect.height);
  // Black at opacity 96 over the paper.
  std::uint32_t horizon = kPaper;
  const std::uint32_t black = 0xFF000000;
  // Blending with the pixel kernel itself gives the expected colour with its own rounding, instead
  // of a constant worked out by hand.
  BlendPixelOverOpaque(&horizon, &black, 96);
  for (int x = 0; x < t.rect.width; ++x) {
    ASSERT_TRUE(t.Inked(x, row) && t.Inked(x, row + 1)) << x;
    ASSERT_EQ(t.lines.GetPixel(x, row), horizon) << x;
  }
  int inked = 0;
  for (int yy = 0; yy < t.rect.height; ++yy)
    for (int x = 0; x < t.rect.width; ++x) inked += t.Inked(x, yy) ? 1 : 0;
  // Two full rows make 2 * 640 = 1280 pixels. As both rows were found inked above, an equal total
  // leaves no ink anywhere else.
  EXPECT_EQ(inked, 2 * t.rect.width);
}

TEST(Scene3DRender, ABoldLineIsDoubledAcrossItsMainDirection) {
  struct TRow {
    CVector2<double> to;
    std::vector<std::array<int, 2>> inked;
    std::vector<std::array<int, 2>> blank;
  };
  // The blank pixels lie just beyond the doubled one and, at the far end, just before the line,
  // which fixes both the width of two and the side of the doubling.
  const TRow rows[] = {
      {{10, 2}, {{0, 0}, {0, 1}, {10, 2}, {10, 3}}, {{0, 2}, {10, 4}, {10, 1}}},  // wider: one pixel lower
      {{2, 10}, {{0, 0}, {1, 0}, {2, 10}, {3, 10}}, {{2, 0}, {4, 10}, {1, 10}}},  // taller: one pixel right
  };
  for (const TRow& r : rows) {
    CImage32 image(12, 12);
    image.Fill(kPaper);
    // Opacity 255 leaves the line's colour unmixed, so the pixels can be compared exactly.
    DrawBoldLine(image, {0, 0}, r.to, 0xFF000000, 255);
    for (const auto& p : r.inked) EXPECT_EQ(image.GetPixel(p[0], p[1]), 0xFF000000u) << p[0] << "," << p[1];
    for (const auto& p : r.blank) EXPECT_EQ(image.GetPixel(p[0], p[1]), kPaper) << p[0] << "," << p[1];
  }
}

TEST(Scene3DRender, SegmentsAreCutAtTheNearPlane) {
  // DrawLine3D takes camera-space points, so the scene needs a viewport here but no objects and no
  // placed eye.
  CScene3D scene;
  scene.SetViewport(NRECT(0, 0, 640, 480));
  CImage32 image(640, 480);
  image.Fill(kPaper);
  scene.DrawLine3D(image, {-10, 0, 1}, {10, 0, 1.5}, 0xFF000000, 1);
  int inked = 0;
  for (int x = 0; x < 640; ++x) inked += image.GetPixel(x, 240) != kPaper ? 1 : 0;
  EXPECT_EQ(inked, 0) << "wholly nearer than nearZ";
  // From (-0.1, 0, 1), which unclipped would start at x 240, to
  // (9.8, 0, 100): cut to (0, 0, 2) at the centre, so the line runs
  // 320 .. 398.
  scene.DrawLine3D(image, {-0.1, 0, 1}, {9.8, 0, 100}, 0xFF000000, 1);
  // Along the segment x grows by 0.1 per unit of depth, so it reaches 0 at depth 2. The far end
  // lies at 320 + 9.8 / 100 * 800 = 398.4.
  EXPECT_EQ(image.GetPixel(319, 240), kPaper);
  EXPECT_NE(image.GetPixel(320, 240), kPaper);
  EXPECT_NE(image.GetPixel(398, 240), kPaper);
  EXPECT_EQ(image.GetPixel(399, 240), kPaper);
}

TEST(Scene3DRender, ObjectsAreDrawnFarToNearWithTheStageFirst) {
  TRenderedScene t;
  t.scene.rx = 0.0;  // looking along +z from z = -600
  t.scene.UpdateEye();
  const double z[] = {100, 300, -200, 300, 0};
  for (const double depth : z) t.AddBox(10, 10, 10).pz = depth;
  t.list.GetAt(4)->SetPlane(100, 100, 1, 1);
  // By depth alone this object would come fourth, just before the box at -200, and it is last in
  // the list, so its first place comes from being the stage.
  t.list.GetAt(4)->stage = true;
  EXPECT_EQ(t.scene.DrawingOrder(), (std::vector<int>{4, 1, 3, 0, 2})) << "equal depths keep the list order";
  TRenderedScene empty;
  empty.scene.SetObjectList(nullptr);
  EXPECT_TRUE(empty.scene.DrawingOrder().empty());
}

// Lines crossing a row or a column of the picture: runs of ink.
int Runs(const TRenderedScene& t, int x0, int y0, int dx, int dy, int steps, std::vector<std::uint32_t>* colours = nullptr) {
  // A run begins where blank turns to ink, so a line two pixels wide counts once and gives the
  // colour of its first pixel. Starting on ink also counts as a run, so scans should begin on
  // blank paper.
  int runs = 0;
  bool inside = false;
  for (int i = 0; i < steps; ++i) {
    const int x = x0 + dx * i, y = y0 + dy * i;
    const bool ink = t.Inked(x, y);
    if (ink && !inside) {
      ++runs;
      if (colours != nullptr) colours->push_back(t.lines.GetPixel(x, y));
    }
    inside = ink;
  }
  return runs;
}

TEST(Scene3DRender, GridDivisionsFollowTheLongerEdgeAndSquareFacesTheShape) {
  struct TRow {
    const char* why;
    bool plane;
    CVector3<double> size;  // a plane's x and z in x and z
    int divlong, divshort;
    double cameraRy, cameraRx;
    int across, along;  // grid lines crossing the row, the column through the face's centre
  };
  // A count of n leaves n - 1 lines inside the face: divlong 3 over the width of 200 gives 2
  // across, while divshort 1 over the height gives none.
  const TRow rows[] = {
      {"front face twice as wide as high: divlong along the width", false, {200, 100, 100}, 3, 1, 0, 0, 2, 0},
      {"divshort along the height", false, {200, 100, 100}, 1, 3, 0, 0, 0, 2},
      {"square side face of a box 100 x 200 x 200 looks along its short axis: divlong both ways", false,
       {100, 200, 200}, 4, 1, kHalfPi, 0, 3, 3},
      {"square face of a flat plane: divshort both ways", true, {200, 0, 200}, 4, 2, 0, -kHalfPi, 1, 1},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    TCameraFormulas c;
    c.ry = r.cameraRy;
    c.rx = r.cameraRx;
    c.ApplyTo(t.scene);
    // Without culling, the grid and edges of the faces behind would show through and add runs to
    // both scans.
    t.scene.culling = true;
    CObject3D& o = t.Add();
    if (r.plane) o.SetPlane(r.size.x, r.size.z, 1, 1);
    else o.SetBox(r.size.x, r.size.y, r.size.z);
    o.divlong = r.divlong;
    o.divshort = r.divshort;
    // The face the camera looks at: the front (z = -d/2), the side at x = +w/2,
    // or the plane from above.
    const double hx = r.size.x / 2, hz = r.size.z / 2, h = r.size.y;
    const CVector3<double> mid = r.plane ? CVector3<double>(0, 0, 0)
                                 : r.cameraRy != 0 ? CVector3<double>(hx, h / 2, 0) : CVector3<double>(0, h / 2, -hz);
    // The scans reach 5 units past the face on either side, so they start on blank paper and cross
    // both outlines. For the level cameras the horizon falls on the box's bottom edge, both at the
    // eye's height, and so adds no run of its own.
    const CVector3<double> across = r.plane || r.cameraRy == 0 ? CVector3<double>(hx + 5, 0, 0)
                                                                 : CVector3<double>(0, 0, hz + 5);
    const CVector3<double> along = r.plane ? CVector3<double>(0, 0, hz + 5) : CVector3<double>(0, h / 2 + 5, 0);
    t.Render();
    const CVector2<double> m = c.Pixel(mid, t.rect);
    const CVector2<double> a0 = c.Pixel(mid - across, t.rect), a1 = c.Pixel(mid + across, t.rect);
    const CVector2<double> b0 = c.Pixel(mid - along, t.rect), b1 = c.Pixel(mid + along, t.rect);
    const int mx = static_cast<int>(m.x), my = static_cast<int>(m.y);
    const int x0 = static_cast<int>(std::min(a0.x, a1.x)), x1 = static_cast<int>(std::max(a0.x, a1.x));
    // Rows grow downwards, so b0, the lower scene point of a box face, has the larger y. Ordering
    // the ends keeps the step count positive.
    const int y0 = static_cast<int>(std::min(b0.y, b1.y)), y1 = static_cast<int>(std::max(b0.y, b1.y));
    // Two runs of each are the face's own outline.
    // Both scans run a few pixels off the centre, where a grid line may lie.
    EXPECT_EQ(Runs(t, x0, my + 3, 1, 0, x1 - x0 + 1), r.across + 2);
    EXPECT_EQ(Runs(t, mx + 3, y0, 0, 1, y1 - y0 + 1), r.along + 2);
  }
}

TEST(Scene3DRender, EveryTenthGridLineIsDarker) {
  TRenderedScene t;
  TCameraFormulas c;
  c.rx = 0;
  c.ApplyTo(t.scene);
  t.scene.culling = true;
  CObject3D& o = t.AddBox(200, 100, 100);
  // 30 divisions give 29 inner lines, which with the two outlines make 31 runs. The face is 200 /
  // 550 * 800, about 291 pixels wide, so lines stand nearly 10 pixels apart and don't merge.
  o.divlong = 30;
  t.Render();
  const CVector2<double> left = c.Pixel({-105, 50, -50}, t.rect), right = c.Pixel({105, 50, -50}, t.rect);
  std::vector<std::uint32_t> colours;
  // The count must hold before the loop indexes the colours. Entries 0 and 30 are the outlines, so
  // entry i is grid line i.
  ASSERT_EQ(Runs(t, static_cast<int>(left.x), static_cast<int>(left.y), 1, 0,
                 static_cast<int>(right.x - left.x), &colours),
            31);
  for (int i = 1; i <= 29; ++i) {
    SCOPED_TRACE(i);
    // Red mixed with black at weight 32: 255 x 223 >> 8.
    EXPECT_EQ(colours[static_cast<std::size_t>(i)], i % 10 == 0 ? 0xFFDE0000u : kRed);
  }
}

TEST(Scene3DRender, CullingHidesBackFacesOfSolidsButNeverPlanes) {
  struct TRow {
    const char* why;
    bool plane;
    bool culling;
    double cameraRx;
    CVector3<double> edgeMiddle;
    bool drawn;
  };
  // The first two rows differ in culling alone. The far bottom edge belongs to the back and bottom
  // faces, both turned away from an eye above the box, whereas the far top edge is kept by the
  // visible top face.
  const TRow rows[] = {
      {"the far bottom edge of a box seen from above is hidden", false, true, -0.5, {0, 0, 50}, false},
      {"and drawn without culling", false, false, -0.5, {0, 0, 50}, true},
      {"the far top edge belongs to the top face, which is drawn", false, true, -0.5, {0, 100, 50}, true},
      {"a plane seen from below is drawn", true, true, 0.5, {0, 0, 50}, true},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    TCameraFormulas c;
    c.rx = r.cameraRx;
    c.ApplyTo(t.scene);
    t.scene.culling = r.culling;
    CObject3D& o = t.Add();
    if (r.plane) o.SetPlane(100, 100, 1, 1);
    else o.SetBox(100, 100, 100);
    t.Render();
    EXPECT_EQ(t.InkedNear(c.Pixel(r.edgeMiddle, t.rect)), r.drawn);
  }
}

TEST(Scene3DRender, MeshesAreThinWithoutGridAndCamerasDrawNothing) {
  TRenderedScene t;
  TCameraFormulas c;
  c.rx = 0;
  c.ApplyTo(t.scene);
  CObject3D& camera = t.Add();
  camera.SetCamera(TCamera3D());
  // Division counts on the camera and below on the mesh would give grid lines on a box, so their
  // absence comes from the kind of object.
  camera.divlong = 5;
  CObject3D& mesh = t.Add();
  CVertices3D v;
  for (const auto& p : {CVector3<double>(-100, 100, 0), CVector3<double>(100, 100, 0), CVector3<double>(100, -100, 0),
                        CVector3<double>(-100, -100, 0)})
    v.AddVertex(p.x, p.y, p.z);
  CMesh3D f;
  f.AddQuad(0, 1, 2, 3);
  mesh.SetMesh(v, f, 200, 200, 1);
  mesh.divlong = mesh.divshort = 4;
  t.list.Select(0);  // the camera: no box around a mesh that is not current
  t.Render();
  const CVector2<double> top = c.Pixel({0, 100, 0}, t.rect);
  // The edge lies at 240 - 100 / 600 * 800 = 106.7, which rounds to row 107. Truncating would read
  // the blank row above it.
  const int x = static_cast<int>(top.x), y = static_cast<int>(std::floor(top.y + 0.5));
  EXPECT_TRUE(t.Inked(x, y));
  EXPECT_FALSE(t.Inked(x, y + 1)) << "one pixel wide";
  // Above the horizon, which the level camera draws through the middle.
  const CVector2<double> middle = c.Pixel({0, 50, 0}, t.rect);
  const CVector2<double> leftEdge = c.Pixel({-105, 50, 0}, t.rect);
  // The scan covers columns 180 to 460 and the mesh 186.7 to 453.3, so the two runs are its left
  // and right edges.
  EXPECT_EQ(Runs(t, static_cast<int>(leftEdge.x), static_cast<int>(middle.y), 1, 0,
                 2 * static_cast<int>(middle.x - leftEdge.x)),
            2)
      << "no grid lines across a mesh";
}

TEST(Scene3DRender, ShadowsFallStraightDownOntoTheGround) {
  TRenderedScene t;
  TCameraFormulas c;
  c.ApplyTo(t.scene);  // the default camera, 30 degrees down
  // The fixture turns shadows off, so this test has to ask for them.
  t.scene.shadowing = true;
  CObject3D& box = t.AddBox(60, 60, 60);
  // Raised to y = 150, the box and its footprint on the ground fall on separate parts of the
  // picture and can be sampled apart.
  box.py = 150;
  t.Render();
  // The camera's target is the origin, so this is the picture's centre, (320, 240).
  EXPECT_EQ(t.shade.GetPixel(static_cast<int>(c.Pixel({0, 0, 0}, t.rect).x), static_cast<int>(c.Pixel({0, 0, 0}, t.rect).y)),
            0xFF000000u)
      << "the footprint on y = 0";
  const CVector2<double> above = c.Pixel({0, 165, 0}, t.rect);
  EXPECT_EQ(t.shade.GetPixel(static_cast<int>(above.x), static_cast<int>(above.y)), kShadeKey)
      << "nothing where the box itself floats";
  EXPECT_TRUE(t.Inked(c.Pixel({0, 150, -30}, t.rect))) << "the box's own lines stay in the line image";
}

TEST(Scene3DRender, FadedObjectsAndShadowsAndWhatCastsNone) {
  struct TRow {
    const char* why;
    bool fade;
    bool current;
    bool stage;
    std::uint32_t line, shadow;
  };
  const TRow rows[] = {
      {"the current object keeps its colour", true, true, false, kRed, 0xFF000000},
      {"other objects fade towards white", true, false, false, 0xFFFFC4C4, 0xFF808080},
      {"no fading without fadeOthers", false, false, false, kRed, 0xFF000000},
      {"the stage casts no shadow", false, true, true, kRed, kShadeKey},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    TCameraFormulas c;
    c.ApplyTo(t.scene);
    t.scene.shadowing = true;
    t.scene.fadeOthers = r.fade;
    CObject3D& o = t.Add();
    o.color = kRed;
    o.SetPlane(200, 200, 1, 1);
    o.stage = r.stage;
    o.py = 40;
    if (!r.current) {
      // Adding an object makes it current, which is what turns the plane into one of the others.
      t.Add().SetCamera(TCamera3D());  // the current one, drawn nowhere
    }
    t.Render();
    const CVector2<double> edge = c.Pixel({0, 40, -100}, t.rect);
    // The edge's row is rounded as a line walk rounds it, to hit the line itself. The ground point
    // below can be truncated, since it lies well inside the 200 x 200 footprint.
    EXPECT_EQ(t.lines.GetPixel(static_cast<int>(edge.x), static_cast<int>(std::floor(edge.y + 0.5))), r.line);
    const CVector2<double> ground = c.Pixel({0, 0, 0}, t.rect);
    EXPECT_EQ(t.shade.GetPixel(static_cast<int>(ground.x), static_cast<int>(ground.y)), r.shadow);
  }
}

}  // namespace
}  // namespace tesk
