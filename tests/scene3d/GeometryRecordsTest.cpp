// The vector and matrix kit, and the vertex and face lists of scene objects.
#include "scene3d/CMatrix4.h"
#include "scene3d/CMesh3D.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CVertices3D.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tesk {
namespace {

using namespace testing_scene3d;
using M = CMatrix4<double>;

// Points are row vectors multiplied from the left, so y' reads m[5] and m[9], and z' reads m[6]
// and m[10]. That is why the sine with the minus sign sits at m[6], in y's row. Swapping the two
// sines would turn objects the other way.
TEST(Matrix4Test, TurnsActOnRowVectorsAndTheLeftFactorActsFirst) {
  const double a = 0.3;
  const M x = M::RotationX(a);
  EXPECT_EQ(x.m[5], std::cos(a));
  EXPECT_EQ(x.m[6], -std::sin(a));
  EXPECT_EQ(x.m[9], std::sin(a));
  EXPECT_EQ(x.m[10], std::cos(a));
  // y' = y cos a + z sin a, z' = -y sin a + z cos a.
  ExpectNear(M::TransformPoint(x, {0, 2, 3}),
             {0, 2 * std::cos(a) + 3 * std::sin(a), -2 * std::sin(a) + 3 * std::cos(a)}, 1e-15);
  // x' = x cos a - z sin a, z' = x sin a + z cos a.
  ExpectNear(M::TransformPoint(M::RotationY(a), {2, 5, 3}),
             {2 * std::cos(a) - 3 * std::sin(a), 5, 2 * std::sin(a) + 3 * std::cos(a)}, 1e-15);
  // About the x and y axes the axis turn is the plain turn.
  EXPECT_EQ(M::RotationAxis(1, 0, 0, a).m, x.m);
  EXPECT_EQ(M::RotationAxis(0, 1, 0, a).m, M::RotationY(a).m);

  EXPECT_EQ(M::TransformPoint(M::GroundProjection(), {3, 7, 5}), CVector3<double>(3, 0, 5));
  // The left factor acts first: the origin moves to (1,0,0) and is then doubled to (2,0,0). With
  // the factors exchanged the scaling finds the origin and leaves it there, and the move ends at
  // (1,0,0).
  const M moveThenScale = M::Translation(1, 0, 0) * M::Scaling(2, 2, 2);
  EXPECT_EQ(M::TransformPoint(moveThenScale, {0, 0, 0}), CVector3<double>(2, 0, 0));
  EXPECT_EQ(M::TransformPoint(M::Scaling(2, 2, 2) * M::Translation(1, 0, 0), {0, 0, 0}), CVector3<double>(1, 0, 0));
  // A vector is a direction, so the translation part must not reach it; only TransformPoint adds
  // that part.
  EXPECT_EQ(M::TransformVector(M::Translation(4, 5, 6), {1, 2, 3}), CVector3<double>(1, 2, 3));
}

TEST(Matrix4Test, ObjectMatrixTurnsAboutTheObjectsOwnZFirst) {
  // The fixed seed repeats the same twenty poses on each run, so a reported case number can be
  // reproduced. The angles reach a little past half a turn either way.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(-3.2, 3.2);
  for (int i = 0; i < 20; ++i) {
    const double rx = angle(random), ry = angle(random), rz = angle(random);
    const CVector3<double> p(10, -20, 30);
    const M got = MakeObjectMatrix(p, rx, ry, rz);
    // Read left to right this is the order of the steps: z turn, x turn, y turn, then the move.
    // The move must come last, or the turns would swing the position around the origin.
    const M want = M::RotationAxis(0, 0, 1, rz) * M::RotationX(rx) * M::RotationY(ry) * M::Translation(p.x, p.y, p.z);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(got.m[k], want.m[k], 1e-12) << "element " << k << " of case " << i;
    const M scaled = MakeObjectMatrixScaled(p, rx, ry, rz, 2, 3, 4);
    // Scaling comes before the turns, along the object's own axes. So (1,1,1) under scales 2, 3, 4
    // must land where the unscaled matrix puts (2,3,4).
    ExpectNear(M::TransformPoint(scaled, {1, 1, 1}), M::TransformPoint(got, {2, 3, 4}), 1e-12);
  }
}

TEST(Vector3Test, LengthNormalizeCrossAndTurns) {
  EXPECT_EQ(CVector3<double>(3, 4, 0).Length(), 5.0);
  CVector3<double> zero;
  // A vector without length has no direction to stretch; it stays zero instead of turning into a
  // division by zero.
  zero.Normalize(1.0);
  EXPECT_EQ(zero, CVector3<double>());
  CVector3<double> v(0, 3, 4);
  // The argument is the wanted length: (0,3,4) is 5 long, so it is doubled to reach 10.
  v.Normalize(10.0);
  ExpectNear(v, {0, 6, 8}, 1e-12);
  EXPECT_EQ(CVector3<double>::Cross({1, 0, 0}, {0, 1, 0}), CVector3<double>(0, 0, 1));
  // The corners run counterclockwise when seen from +z, and the normal points towards that side.
  EXPECT_EQ(TriangleNormal<double>({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), CVector3<double>(0, 0, 1));
  CVector3<double> turned(0, 2, 3);
  turned.RotateX(0.4);
  ExpectNear(turned, M::TransformPoint(M::RotationX(0.4), {0, 2, 3}), 1e-15);
  // The second turn works on the vector already turned about x, so it must agree with the matrix
  // product that has RotationX on the left.
  turned.RotateY(-1.1);
  ExpectNear(turned, M::TransformPoint(M::RotationX(0.4) * M::RotationY(-1.1), {0, 2, 3}), 1e-15);
}

TEST(Vertices3DTest, AddBoundsFlipAndQuarterTurns) {
  CVertices3D v;
  EXPECT_EQ(v.GetVertex(-1), nullptr);
  EXPECT_EQ(v.GetVertex(0), nullptr);
  const CVertex3D* origin = v.AddVertex(0, 0, 0);
  EXPECT_EQ(origin->direction, CVector3<double>());
  const CVertex3D* a = v.AddVertex(3, 0, 4);
  // A new vertex's direction is its position brought to unit length: (3,0,4) is 5 long, giving
  // (0.6,0,0.8). The vertex at the origin keeps a zero direction.
  ExpectNear(a->direction, {0.6, 0, 0.8}, 1e-15);
  EXPECT_EQ(a->color, 0xFF808080u);
  EXPECT_EQ(v.GetVertex(v.GetCount()), nullptr);
  // A vertex made on its own starts opaque black, whereas one made by AddVertex gets the opaque
  // grey checked above.
  EXPECT_EQ(CVertex3D().color, 0xFF000000u);

  CVertices3D one;
  one.AddVertex(5, 6, 7);
  // The bounds start with values outside the vertex, which shows that GetBounds replaces them and
  // does not merely widen them.
  TBounds3D b{-1, -1, -1, -1, -1, -1};
  one.GetBounds(b);
  EXPECT_EQ(b, (TBounds3D{5, 5, 6, 6, 7, 7}));
  // Flip mirrors about the middle of the list's own bounds, so a single vertex is its own mirror
  // image on each axis.
  one.Flip(true, true, true);
  EXPECT_EQ(one.GetVertex(0)->Position(), CVector3<double>(5, 6, 7));
  TBounds3D untouched{1, 2, 3, 4, 5, 6};
  // An empty list writes nothing, so a caller has to give the bounds a value beforehand.
  CVertices3D().GetBounds(untouched);
  EXPECT_EQ(untouched, (TBounds3D{1, 2, 3, 4, 5, 6}));

  CVertices3D pair;
  pair.AddVertex(0, 1, 2);
  pair.AddVertex(10, 3, 4);
  // With x running from 0 to 10, the mirrored x is 0 + 10 - x: 0 and 10 change places while y and
  // z stay with their vertices.
  pair.Flip(true, false, false);
  EXPECT_EQ(pair.GetVertex(0)->Position(), CVector3<double>(10, 1, 2));
  EXPECT_EQ(pair.GetVertex(1)->Position(), CVector3<double>(0, 3, 4));

  CVertices3D turn;
  turn.AddVertex(0, 1, 0);
  turn.Rot90(true, false, false);
  EXPECT_EQ(turn.GetVertex(0)->x, 0.0);
  EXPECT_NEAR(turn.GetVertex(0)->y, 0.0, 1e-16);
  EXPECT_EQ(turn.GetVertex(0)->z, 1.0);
  CVertices3D xz;
  xz.AddVertex(1, 0, 0);
  // The y turn takes (1,0,0) to (0,0,1), and the z turn then leaves it alone because x and y are
  // zero.
  xz.Rot90(false, true, true);
  ExpectNear(xz.GetVertex(0)->Position(), {0, 0, 1}, 1e-15);  // (x, z) to (-z, x), then (x, y) to (-y, x)
}

// Axes are numbered 0, 1, 2 for x, y, z, and -1 means none. Longest and shortest need a strict win
// over both other extents, so a tie gives -1. The flat axis is one with zero extent, whether or
// not it is also the shortest.
TEST(Vertices3DTest, AxesFollowTheStrictExtents) {
  struct Row {
    const char* what;
    std::vector<CVector3<double>> points;
    int longAxis, shortAxis, flatAxis;
  };
  const Row rows[] = {
      {"empty", {}, -1, -1, -1},
      {"cube: no axis is longest or shortest", {{0, 0, 0}, {100, 100, 100}}, -1, -1, -1},
      {"flat rectangle 100 x 0 x 50", {{0, 0, 0}, {100, 0, 50}}, 0, 1, 1},
      {"a point: the last zero extent wins", {{1, 1, 1}}, -1, -1, 2},
      {"tall thin", {{0, 0, 0}, {10, 300, 20}}, 1, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CVertices3D v;
    for (const auto& p : row.points) v.AddVertex(p.x, p.y, p.z);
    v.UpdateAxes();
    EXPECT_EQ(v.longAxis, row.longAxis);
    EXPECT_EQ(v.shortAxis, row.shortAxis);
    EXPECT_EQ(v.flatAxis, row.flatAxis);
  }
}

TEST(Mesh3DTest, FacesWindingAndNormals) {
  CMesh3D mesh;
  EXPECT_EQ(mesh.GetFace(0), nullptr);
  mesh.AddTriangle(0, 1, 2);
  mesh.AddQuad(0, 1, 2, 3);
  EXPECT_EQ(mesh.GetFace(-1), nullptr);
  EXPECT_EQ(mesh.GetFace(2), nullptr);
  // A triangle exchanges its first and third corners. A quad keeps its first and exchanges the
  // second and fourth, so 0 1 2 3 becomes 0 3 2 1.
  mesh.ReverseWinding();
  const CFace3D* t = mesh.GetFace(0);
  EXPECT_EQ((std::vector<int>{t->num, t->idx0, t->idx1, t->idx2}), (std::vector<int>{3, 2, 1, 0}));
  const CFace3D* q = mesh.GetFace(1);
  EXPECT_EQ((std::vector<int>{q->num, q->idx0, q->idx1, q->idx2, q->idx3}), (std::vector<int>{4, 0, 3, 2, 1}));

  // The corners are ordered so that the first two edges, along +z and then +x, have a cross
  // product along +y.
  CVertices3D square;
  square.AddVertex(0, 0, 0);
  square.AddVertex(0, 0, 2);
  square.AddVertex(2, 0, 2);
  square.AddVertex(2, 0, 0);
  CMesh3D faces;
  faces.AddQuad(0, 1, 2, 3);
  faces.AddTriangle(0, 0, 1);     // degenerate
  faces.AddTriangle(0, 1, 4000);  // names a vertex that is not there
  // Faces without a usable normal keep a zero one. An index past the vertex list must be caught
  // before it is looked up.
  faces.CalcNormals(square);
  ExpectNear(faces.GetFace(0)->normal, {0, 1, 0}, 1e-15);
  EXPECT_EQ(faces.GetFace(1)->normal, CVector3<double>());
  EXPECT_EQ(faces.GetFace(2)->normal, CVector3<double>());
}

}  // namespace
}  // namespace tesk
