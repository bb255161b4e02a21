// The face list of a scene object and its builders.
#include "scene3d/CMesh3D.h"

#include "scene3d/CVertices3D.h"

#include <utility>

namespace tesk {

// Keeps a scene object's faces as corner numbers into a separate vertex list, and generates those
// numbers for boxes, planes, roofs and stairways. Each builder empties the list and appends quads
// and triangles without normals. CalcNormals fills the normals in afterwards, so it has to run
// once both the faces and their vertices are in place.
std::int32_t CFace3D::Index(int k) const {
  switch (k) {
    case 0: return idx0;
    case 1: return idx1;
    case 2: return idx2;
    default: return idx3;
  }
}

bool CFace3D::IsValid(int vertexCount) const {
  if (num != 3 && num != 4) return false;
  for (int k = 0; k < num; ++k) {
    const std::int32_t i = Index(k);
    if (i < 0 || i >= vertexCount) return false;
  }
  return true;
}

CFace3D* CMesh3D::GetFace(int i) {
  return i >= 0 && i < GetCount() ? &faces_[static_cast<std::size_t>(i)] : nullptr;
}

const CFace3D* CMesh3D::GetFace(int i) const {
  return i >= 0 && i < GetCount() ? &faces_[static_cast<std::size_t>(i)] : nullptr;
}

CFace3D* CMesh3D::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
  CFace3D f;
  f.num = 3;
  f.idx0 = a;
  f.idx1 = b;
  f.idx2 = c;
  return Add(f);
}

CFace3D* CMesh3D::AddQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  CFace3D f;
  f.num = 4;
  f.idx0 = a;
  f.idx1 = b;
  f.idx2 = c;
  f.idx3 = d;
  return Add(f);
}

CFace3D* CMesh3D::Add(const CFace3D& face) {
  faces_.push_back(face);
  return &faces_.back();
}

void CMesh3D::Assign(const CMesh3D& other) {
  if (&other != this) faces_ = other.faces_;
}

void CMesh3D::CalcNormals(const CVertices3D& vertices) {
  for (CFace3D& f : faces_) {
    // Cleared first, so a face skipped below ends up with zero and not with an earlier normal.
    f.normal = {};
    const CVertex3D* v0 = vertices.GetVertex(f.idx0);
    const CVertex3D* v1 = vertices.GetVertex(f.idx1);
    const CVertex3D* v2 = vertices.GetVertex(f.idx2);
    if (v0 == nullptr || v1 == nullptr || v2 == nullptr) continue;
    f.normal = TriangleNormal(v0->Position(), v1->Position(), v2->Position());
    f.normal.Normalize(1.0);
  }
}

void CMesh3D::ReverseWinding() {
  for (CFace3D& f : faces_) {
    // A triangle 0 1 2 becomes 2 1 0 and a quad 0 1 2 3 becomes 0 3 2 1. Stored normals keep their
    // old direction until CalcNormals runs again.
    if (f.num == 3) std::swap(f.idx0, f.idx2);
    else if (f.num == 4) std::swap(f.idx1, f.idx3);
  }
}

void CMesh3D::MakeBox() {
  Clear();
  // Corner k + 4 lies below corner k. Neighbouring faces run along their shared edge in opposite
  // directions, which keeps the winding consistent.
  AddQuad(0, 1, 2, 3);  // top
  AddQuad(1, 5, 6, 2);
  AddQuad(3, 2, 6, 7);
  AddQuad(3, 7, 4, 0);
  AddQuad(1, 0, 4, 5);
  AddQuad(4, 7, 6, 5);  // bottom
}

void CMesh3D::MakePlane(int nx, int nz) {
  Clear();
  if (nx < 1 || nx > kMaxPlaneDivisions || nz < 1 || nz > kMaxPlaneDivisions) return;
  Reserve(nx * nz);
  for (int i = 0; i < nz; ++i) {
    for (int j = 0; j < nx; ++j) {
      // With nx = 2 a row has 3 vertices, so the first quad is 0 1 4 3 and the second 1 2 5 4.
      const int a = (nx + 1) * i + j;
      const int b = a + nx + 1;
      AddQuad(a, a + 1, b + 1, b);
    }
  }
}

void CMesh3D::MakeRoof() {
  Clear();
  AddQuad(0, 1, 3, 2);  // back slope
  AddQuad(2, 3, 5, 4);  // bottom
  AddQuad(1, 0, 4, 5);  // front slope
  AddTriangle(0, 2, 4);
  AddTriangle(1, 5, 3);
}

void CMesh3D::MakeStairway(int n) {
  Clear();
  if (n < 1 || n > kMaxStairSteps) return;
  Reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    // Steps share no vertices: step 1 uses 8 to 11 and 12 to 15.
    AddQuad(8 * i, 8 * i + 1, 8 * i + 2, 8 * i + 3);
    AddQuad(8 * i + 4, 8 * i + 5, 8 * i + 6, 8 * i + 7);
  }
}

}  // namespace tesk
