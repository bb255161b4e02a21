// What a render does for the current object: the vanishing points and
// parallel directions of its quads for the perspective snap, the size
// markers on its edges, and the box around a mesh.
#include "core/MathUtil.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tesk {
namespace {

using namespace testing_scene3d;

bool Near(const CVector2<double>& a, const CVector2<double>& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= 1e-6 * (1.0 + std::hypot(b.x, b.y));
}

TEST(Scene3DGuides, SeededBoxesGiveTheVanishingPointsOfTheirEdgeDirections) {
  std::mt19937 random(129);
  // No edge near parallel to the picture, whose vanishing point would lie
  // so far out that its edges differ by less than the tenth of a degree
  // that counts as parallel.
  std::uniform_real_distribution<double> turn(0.4, kHalfPi - 0.4);
  int seen = 0;
  for (int i = 0; i < 30; ++i) {
    TRenderedScene t;
    TCameraFormulas c;
    c.rx = 0.0;  // level: vertical edges stay vertical on screen
    c.ay = 200;  // halfway up: the top and the bottom are seen well open
    c.ry = (i % 2 == 0 ? 1 : -1) * 0.2 * (i % 5);
    c.ApplyTo(t.scene);
    CObject3D& box = t.AddBox(100 + i, 400, 120 - i);
    // Turned against the camera so that no edge lies parallel to the picture.
    box.ry = c.ry + turn(random) + (i % 4) * kHalfPi;
    t.Render();
    SCOPED_TRACE(testing::Message() << "box " << i << " turned " << box.ry);
    // The box's own x and z axes in the scene, then their vanishing points.
    const CVector3<double> xAxis(std::cos(box.ry), 0, std::sin(box.ry));
    const CVector3<double> zAxis(-std::sin(box.ry), 0, std::cos(box.ry));
    const CVector2<double> vx = c.ToPixels(c.Turned(xAxis), t.rect);
    const CVector2<double> vz = c.ToPixels(c.Turned(zAxis), t.rect);
    // Four sides give one point each (horizontal edges) and one direction
    // (vertical edges); the top and the bottom two points each.
    ASSERT_EQ(t.scene.vanishingPoints.size(), 8u);
    ASSERT_EQ(t.scene.parallelAngles.size(), 4u);
    for (const CVector2<double>& p : t.scene.vanishingPoints)
      EXPECT_TRUE(Near(p, vx) || Near(p, vz)) << p.x << ", " << p.y << " is neither " << vx.x << " nor " << vz.x;
    for (const double a : t.scene.parallelAngles) EXPECT_NEAR(std::fabs(a), kHalfPi, 1e-9);
    EXPECT_EQ(t.projection.vertices, t.scene.vanishingPoints) << "the snap reads what the render found";
    EXPECT_EQ(t.projection.directions, t.scene.parallelAngles);
    ++seen;
  }
  EXPECT_EQ(seen, 30);
}

TEST(Scene3DGuides, EdgesThatStayParallelOnScreenGiveTheirDirection) {
  struct TRow {
    const char* why;
    std::vector<CVector3<double>> quad;  // scene points, seen by a level camera from z = -600
    int points, angles;
  };
  const TRow rows[] = {
      {"a square facing the camera: both pairs parallel", {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, 0, 2},
      // Its first pair runs left, one edge a hair up and one a hair down:
      // directions near -pi and +pi, parallel once compared modulo pi.
      {"edges pointing left, either side of pi",
       {{100, -50, 0}, {-100, -49.99, 0}, {-100, 49.99, 0}, {100, 50, 0}}, 0, 2},
      {"a trapezoid: one pair meets", {{-50, -50, 0}, {50, -50, 0}, {40, 50, 0}, {-40, 50, 0}}, 1, 1},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    t.scene.rx = 0.0;
    t.scene.UpdateEye();
    CObject3D& o = t.Add();
    o.kind = kObject3DPlane;
    for (const CVector3<double>& p : r.quad) o.vertices.AddVertex(p.x, p.y, p.z);
    o.mesh.AddQuad(0, 1, 2, 3);
    t.Render();
    EXPECT_EQ(static_cast<int>(t.scene.vanishingPoints.size()), r.points);
    EXPECT_EQ(static_cast<int>(t.scene.parallelAngles.size()), r.angles);
  }
}

TEST(Scene3DGuides, OnlyTheCurrentObjectInFrontOfTheEyeGivesGuides) {
  struct TRow {
    const char* why;
    double planeSide;
    bool current;
    bool capture;
  };
  const TRow rows[] = {
      // The default eye stands 520 units before the origin: a plane of side
      // 2000 reaches behind it and would project mirrored.
      {"a face reaching behind the eye", 2000, true, true},
      {"an object that is not current", 300, false, true},
      {"capture off keeps what the lists held", 300, true, false},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    t.AddBox(100, 100, 100);
    t.Add().SetPlane(r.planeSide, r.planeSide, 1, 1);
    if (!r.current) t.list.Select(0);
    t.scene.captureGuides = r.capture;
    t.scene.vanishingPoints = {{1, 2}};
    t.scene.parallelAngles = {0.5};
    t.Render();
    const std::vector<CVector2<double>> points = r.capture ? std::vector<CVector2<double>>{} : std::vector<CVector2<double>>{{1, 2}};
    const std::vector<double> angles = r.capture ? std::vector<double>{} : std::vector<double>{0.5};
    if (!r.current) {
      EXPECT_FALSE(t.scene.vanishingPoints.empty()) << "the current box gives its own";
    } else {
      EXPECT_EQ(t.scene.vanishingPoints, points);
      EXPECT_EQ(t.scene.parallelAngles, angles);
    }
    EXPECT_EQ(t.projection.vertices, t.scene.vanishingPoints);
  }
}

TEST(Scene3DGuides, TheCurrentObjectShowsMarkersOnItsSizeEdges) {
  // Solid 3 x 3 marker images on the blue key colour's border.
  const std::uint32_t colours[3] = {0xFF112233, 0xFF445566, 0xFF778899};
  std::array<CImage32, 3> images;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(images[i].Resize(5, 5));
    images[i].Fill(0xFF0000FF);
    images[i].FillRect(1, 1, 3, 3, colours[i]);
  }
  struct TRow {
    const char* why;
    bool plane;
    bool current;
    // The midpoints of the edges along x, y and z: for a box the top edge
    // at the back, the right back vertical edge and the top right edge; for
    // a plane its front and right edges.
    std::array<CVector3<double>, 3> mids;
    std::array<bool, 3> shown;
  };
  const TRow rows[] = {
      {"a box: width, height and depth", false, true, {{{0, 100, 60}, {100, 50, 60}, {100, 100, 0}}}, {true, true, true}},
      {"a plane: width and depth", true, true, {{{0, 0, -50}, {100, 0, 0}, {100, 0, 0}}}, {true, false, true}},
      {"an object that is not current: none", false, false, {{{0, 100, 60}, {100, 50, 60}, {100, 100, 0}}},
       {false, false, false}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    TRenderedScene t;
    TCameraFormulas c;
    c.ApplyTo(t.scene);
    for (int i = 0; i < 3; ++i) t.scene.markerImages[static_cast<std::size_t>(i)] = &images[static_cast<std::size_t>(i)];
    CObject3D& o = t.Add();
    if (r.plane) o.SetPlane(200, 100, 1, 1);
    else o.SetBox(200, 100, 120);
    if (!r.current) t.Add().SetCamera(TCamera3D());
    t.Render();
    for (int i = 0; i < 3; ++i) {
      const CVector2<double> q = c.Pixel(r.mids[static_cast<std::size_t>(i)], t.rect);
      const std::uint32_t at = t.lines.GetPixel(TruncateToInt32(q.x) + 2, TruncateToInt32(q.y) + 2);
      EXPECT_EQ(at == colours[i], r.shown[static_cast<std::size_t>(i)]) << "marker " << i;
    }
  }
}

TEST(Scene3DGuides, AMarkerNearerThanTheNearPlaneIsNotDrawn) {
  CScene3D scene;
  scene.SetViewport(NRECT(0, 0, 64, 48));
  CImage32 marker(3, 3);
  marker.Fill(0xFF123456);
  scene.markerImages[0] = &marker;
  CImage32 image(64, 48);
  image.Fill(kPaper);
  scene.DrawEdgeMarker(image, {-1, 0, 1}, {1, 0, 3}, 0);  // midpoint at the near plane
  EXPECT_EQ(image.GetPixel(33, 25), kPaper);
  scene.DrawEdgeMarker(image, {-1, 0, 1}, {1, 0, 3.1}, 0);
  EXPECT_EQ(image.GetPixel(33, 25), 0xFF123456u);
}

TEST(Scene3DGuides, ACurrentMeshGetsABoldBoxAroundItsScaledBounds) {
  TRenderedScene t;
  TCameraFormulas c;
  c.rx = 0;
  c.ay = 50;
  c.ApplyTo(t.scene);
  CVertices3D v;
  for (const auto& p : {CVector3<double>(-50, 0, 0), CVector3<double>(50, 0, 0), CVector3<double>(0, 100, 0),
                        CVector3<double>(0, 0, 40)})
    v.AddVertex(p.x, p.y, p.z);
  CMesh3D f;
  f.AddTriangle(0, 1, 2);
  f.AddTriangle(0, 3, 1);
  CObject3D& mesh = t.Add();
  mesh.SetMesh(v, f, 200, 100, 40);  // twice as wide as read
  ASSERT_EQ(mesh.meshScale, CVector3<double>(2, 1, 1));
  t.Render();
  // The box's front vertical edges stand at x = -100 and +100 (looked at
  // above the horizon, which runs at the eye's height 50).
  for (const double x : {-100.0, 100.0}) {
    const CVector2<double> p = c.Pixel({x, 75, 0}, t.rect);
    EXPECT_TRUE(t.InkedNear(p)) << x;
  }
  EXPECT_FALSE(t.InkedNear(c.Pixel({-120, 75, 0}, t.rect))) << "no wider";
  EXPECT_FALSE(t.scene.vanishingPoints.empty() && t.scene.parallelAngles.empty()) << "the box gives guides";
}

}  // namespace
}  // namespace tesk
