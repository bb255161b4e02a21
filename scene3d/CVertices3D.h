// CVertex3D and CVertices3D: the vertices of one scene object, the vertex
// builders of the primitive kinds, and the axes the line renderer chooses its
// grid divisions by. Window-message thread only.
#pragma once

#include "scene3d/CVector3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesk {

inline constexpr std::uint32_t kVertexDefaultColor = 0xFF808080;
// The most cells a plane and the most steps a stairway are built with, so
// that a count from a file or an edit cannot make a builder allocate without
// limit.
inline constexpr int kMaxPlaneDivisions = 1024;
inline constexpr int kMaxStairSteps = 1024;

struct CVertex3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // The position scaled to length 1 when added with AddVertex; only carried.
  CVector3<double> direction;
  std::uint32_t color = 0xFF000000;  // ARGB; only carried
  std::array<std::uint32_t, 4> reserve{};

  CVector3<double> Position() const { return {x, y, z}; }
  bool operator==(const CVertex3D&) const = default;
};

// minX, maxX, minY, maxY, minZ, maxZ.
struct TBounds3D {
  double minX = 0.0;
  double maxX = 0.0;
  double minY = 0.0;
  double maxY = 0.0;
  double minZ = 0.0;
  double maxZ = 0.0;
  bool operator==(const TBounds3D&) const = default;
};

class CVertices3D {
public:
  // 0 x, 1 y, 2 z, -1 none; set by UpdateAxes.
  std::int32_t longAxis = -1;   // extent strictly larger than both others
  std::int32_t shortAxis = -1;  // extent strictly smaller than both others
  std::int32_t flatAxis = -1;   // the last axis of zero extent

  int GetCount() const { return static_cast<int>(vertices_.size()); }
  // Null outside 0 .. count - 1. Valid until the next addition or clearing.
  CVertex3D* GetVertex(int i);
  const CVertex3D* GetVertex(int i) const;

  CVertex3D* Add(const CVertex3D& vertex);
  // Colour 0xFF808080 and zero reserve words.
  CVertex3D* AddVertex(double x, double y, double z);
  CVertex3D* AddVertex(double x, double y, double z, std::uint32_t color, std::uint32_t r0, std::uint32_t r1,
                       std::uint32_t r2, std::uint32_t r3);
  void Clear();
  void Assign(const CVertices3D& other);
  void Reserve(int count) { vertices_.reserve(static_cast<std::size_t>(count)); }
  // Keeps the first count vertices (all of them when there are fewer): how a
  // reader that refuses a file takes back what it added.
  void Truncate(int count) {
    if (count >= 0 && count < GetCount()) vertices_.resize(static_cast<std::size_t>(count));
  }

  // The first vertex seeds the six values; with no vertices they stay as given.
  void GetBounds(double& minX, double& maxX, double& minY, double& maxY, double& minZ, double& maxZ) const;
  void GetBounds(TBounds3D& bounds) const;
  // Mirrors in place about the centre of the bounds, per axis.
  void Flip(bool flipX, bool flipY, bool flipZ);
  // A quarter turn about each axis that is set, in the order x, y, z; the
  // axes are not recomputed.
  void Rot90(bool aboutX, bool aboutY, bool aboutZ);
  void UpdateAxes();

  // The primitive vertex builders: each clears the list first and ends with
  // UpdateAxes. Boxes, roofs and stairways stand on y = 0, centred on x.
  void MakeBox(double w, double h, double d, std::uint32_t color);
  void MakeBoxFromCorners(double x0, double x1, double y0, double y1, double z0, double z1, std::uint32_t color);
  // (nx + 1) x (nz + 1) points, row by row along z; none unless both counts
  // are 1 .. kMaxPlaneDivisions.
  void MakePlane(double w, double d, int nx, int nz, std::uint32_t color);
  // ridge: the ridge's place as a fraction of the depth from the front eave.
  void MakeRoof(double w, double h, double d, double ridge, std::uint32_t color);
  // Eight vertices per step, climbing toward +z; none unless n is
  // 1 .. kMaxStairSteps.
  void MakeStairway(double w, double stepY, double stepZ, int n, std::uint32_t color);

private:
  std::vector<CVertex3D> vertices_;
};

}  // namespace tesk
