// The vertex list of a scene object and its builders.
#include "scene3d/CVertices3D.h"

#include "core/MathUtil.h"

#include <cmath>

namespace tesk {

CVertex3D* CVertices3D::GetVertex(int i) {
  return i >= 0 && i < GetCount() ? &vertices_[static_cast<std::size_t>(i)] : nullptr;
}

const CVertex3D* CVertices3D::GetVertex(int i) const {
  return i >= 0 && i < GetCount() ? &vertices_[static_cast<std::size_t>(i)] : nullptr;
}

CVertex3D* CVertices3D::Add(const CVertex3D& vertex) {
  vertices_.push_back(vertex);
  // The pointer leads into the vector's own storage, so a later addition that outgrows the
  // capacity leaves it dangling.
  return &vertices_.back();
}

CVertex3D* CVertices3D::AddVertex(double x, double y, double z) {
  return AddVertex(x, y, z, kVertexDefaultColor, 0, 0, 0, 0);
}

CVertex3D* CVertices3D::AddVertex(double x, double y, double z, std::uint32_t color, std::uint32_t r0,
                                  std::uint32_t r1, std::uint32_t r2, std::uint32_t r3) {
  CVertex3D v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.direction = {x, y, z};
  // Normalize leaves a zero vector alone, so a vertex at the origin keeps direction (0, 0, 0); (3,
  // 0, 4) gives (0.6, 0, 0.8).
  v.direction.Normalize(1.0);
  v.color = color;
  v.reserve = {r0, r1, r2, r3};
  return Add(v);
}

void CVertices3D::Clear() {
  vertices_.clear();
  longAxis = shortAxis = flatAxis = -1;
}

// Copies only the vertices and derives the axes again from their bounds, so stale axes in other
// are not taken over. Assigning a list to itself just refreshes its axes.
void CVertices3D::Assign(const CVertices3D& other) {
  if (&other != this) vertices_ = other.vertices_;
  UpdateAxes();
}

void CVertices3D::GetBounds(double& minX, double& maxX, double& minY, double& maxY, double& minZ,
                            double& maxZ) const {
  if (vertices_.empty()) return;
  const CVertex3D& first = vertices_.front();
  minX = maxX = first.x;
  minY = maxY = first.y;
  minZ = maxZ = first.z;
  for (const CVertex3D& v : vertices_) {
    if (v.x < minX) minX = v.x;
    if (v.x > maxX) maxX = v.x;
    if (v.y < minY) minY = v.y;
    if (v.y > maxY) maxY = v.y;
    if (v.z < minZ) minZ = v.z;
    if (v.z > maxZ) maxZ = v.z;
  }
}

void CVertices3D::GetBounds(TBounds3D& b) const { GetBounds(b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ); }

void CVertices3D::Flip(bool flipX, bool flipY, bool flipZ) {
  TBounds3D b;
  // The bounds are taken once, before any vertex moves, so that all are mirrored about the same
  // centre. With x from 2 to 6, a vertex at 3 goes to 6 - (3 - 2) = 5; the extents stay the same.
  GetBounds(b);
  for (CVertex3D& v : vertices_) {
    if (flipX) v.x = b.maxX - (v.x - b.minX);
    if (flipY) v.y = b.maxY - (v.y - b.minY);
    if (flipZ) v.z = b.maxZ - (v.z - b.minZ);
  }
}

// Turns about the origin, not the centre of the bounds, so an off-centre object also changes
// place. About x, +y goes to +z; about y, +x goes to +z; about z, +x goes to +y.
void CVertices3D::Rot90(bool aboutX, bool aboutY, bool aboutZ) {
  const double theta = kHalfPi;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  for (CVertex3D& v : vertices_) {
    if (aboutX) {
      // Both results are computed before either is stored, because each needs the old y and z.
      const double y = v.y * c - v.z * s;
      const double z = v.y * s + v.z * c;
      v.y = y;
      v.z = z;
    }
    if (aboutY) {
      const double x = v.x * c - v.z * s;
      const double z = v.x * s + v.z * c;
      v.x = x;
      v.z = z;
    }
    if (aboutZ) {
      const double x = v.x * c - v.y * s;
      const double y = v.x * s + v.y * c;
      v.x = x;
      v.y = y;
    }
  }
}

void CVertices3D::UpdateAxes() {
  longAxis = shortAxis = flatAxis = -1;
  if (vertices_.empty()) return;
  TBounds3D b;
  GetBounds(b);
  const double ex = std::fabs(b.maxX - b.minX);
  const double ey = std::fabs(b.maxY - b.minY);
  const double ez = std::fabs(b.maxZ - b.minZ);
  // The comparisons are strict, so a tie leaves -1: extents 2, 5, 2 give longAxis 1 and no
  // shortAxis.
  if (ex > ey && ex > ez) longAxis = 0;
  else if (ey > ex && ey > ez) longAxis = 1;
  else if (ez > ex && ez > ey) longAxis = 2;
  if (ex < ey && ex < ez) shortAxis = 0;
  else if (ey < ex && ey < ez) shortAxis = 1;
  else if (ez < ex && ez < ey) shortAxis = 2;
  // Only an extent of exactly zero counts. A 10 x 4 plane on y = 0 gets longAxis 0, and both
  // shortAxis and flatAxis 1.
  if (ex == 0) flatAxis = 0;
  if (ey == 0) flatAxis = 1;
  if (ez == 0) flatAxis = 2;
}

void CVertices3D::MakeBox(double w, double h, double d, std::uint32_t color) {
  const double hx = 0.5 * w;
  const double hz = 0.5 * d;
  MakeBoxFromCorners(-hx, hx, 0.0, h, -hz, hz, color);
}

void CVertices3D::MakeBoxFromCorners(double x0, double x1, double y0, double y1, double z0, double z1,
                                     std::uint32_t color) {
  Clear();
  // The top ring comes first, then the bottom ring in the same order, so corner i + 4 lies
  // straight below corner i. Faces refer to corners by index, so this order must stay.
  const double corners[8][3] = {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0},
                                {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}};
  for (const auto& p : corners) AddVertex(p[0], p[1], p[2], color, 0, 0, 0, 0);
  UpdateAxes();
}

void CVertices3D::MakePlane(double w, double d, int nx, int nz, std::uint32_t color) {
  Clear();
  // Checked before the divisions and the Reserve, which keeps out a zero divisor and bounds the
  // list at 1025 x 1025 points.
  if (nx >= 1 && nx <= kMaxPlaneDivisions && nz >= 1 && nz <= kMaxPlaneDivisions) {
    const double dx = w / nx;
    const double dz = d / nz;
    Reserve((nx + 1) * (nz + 1));
    // Row i, column j lands at index i * (nx + 1) + j. With w = 10 and nx = 2, x runs -5, 0, 5.
    for (int i = 0; i <= nz; ++i)
      for (int j = 0; j <= nx; ++j) AddVertex(j * dx - 0.5 * w, 0.0, i * dz - 0.5 * d, color, 0, 0, 0, 0);
  }
  UpdateAxes();
}

void CVertices3D::MakeRoof(double w, double h, double d, double ridge, std::uint32_t color) {
  Clear();
  const double hx = 0.5 * w;
  // The front eave is at +z: with d = 4, ridge 0.25 puts the ridge at z = 1, and 0.5 puts it at
  // the centre.
  const double zr = (0.5 - ridge) * d;
  const double points[6][3] = {{-hx, h, zr},         {hx, h, zr},         {-hx, 0.0, -0.5 * d},
                               {hx, 0.0, -0.5 * d}, {-hx, 0.0, 0.5 * d}, {hx, 0.0, 0.5 * d}};
  for (const auto& p : points) AddVertex(p[0], p[1], p[2], color, 0, 0, 0, 0);
  UpdateAxes();
}

void CVertices3D::MakeStairway(double w, double stepY, double stepZ, int n, std::uint32_t color) {
  Clear();
  if (n >= 1 && n <= kMaxStairSteps) {
    const double hx = 0.5 * w;
    Reserve(8 * n);
    for (int i = 0; i < n; ++i) {
      const double ya = i * stepY;
      const double yb = (i + 1) * stepY;
      const double za = i * stepZ;
      const double zb = (i + 1) * stepZ;
      // The first four points are the upright riser at za, the last four the tread at height yb.
      // Steps share no vertices, so step i owns indices 8i to 8i + 7. With stepY 20 and stepZ 30,
      // step 1 rises from 20 to 40 at z = 30 and its tread reaches z = 60.
      const double points[8][3] = {{-hx, yb, za}, {hx, yb, za}, {hx, ya, za}, {-hx, ya, za},
                                   {-hx, yb, zb}, {hx, yb, zb}, {hx, yb, za}, {-hx, yb, za}};
      for (const auto& p : points) AddVertex(p[0], p[1], p[2], color, 0, 0, 0, 0);
    }
  }
  UpdateAxes();
}

}  // namespace tesk
