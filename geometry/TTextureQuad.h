// TTextureQuad and TTextureQuadEdges: a target quadrilateral whose corners carry
// the source position that lands there, and the edge list that free-transform
// scan loops cross with each target row.
#pragma once

#include <array>

namespace tesk {

// Added to every scanline before it is crossed with an edge, so that a row
// through a vertex at an integer or half-integer y does not hit it exactly.
inline constexpr double kScanlineOffset = 0.00123456789;

// A plain value on its user's stack; at most four corners.
struct TTextureQuad {
  struct TVertex {
    double x = 0.0;  // target position
    double y = 0.0;
    double u = 0.0;  // source position mapped to (x, y)
    double v = 0.0;
  };

  int count = 0;
  std::array<TVertex, 4> vertices{};

  void Clear() { count = 0; }
  // False, and the quad unchanged, when four corners are already present.
  bool AddVertex(double x, double y, double u, double v);
  // i must be below count.
  void GetVertexXY(double& x, double& y, int i) const;
};

// Edges point into a TTextureQuad, which must outlive the list.
struct TTextureQuadEdges {
  struct TEdge {
    const TTextureQuad::TVertex* from = nullptr;
    const TTextureQuad::TVertex* to = nullptr;
  };

  int count = 0;
  std::array<TEdge, 4> edges{};

  void Clear() { count = 0; }
  // Callers add at most four edges (one per corner); a fifth is refused with
  // false rather than written past the table.
  bool Add(const TTextureQuad::TVertex* from, const TTextureQuad::TVertex* to);
  void Get(const TTextureQuad::TVertex*& from, const TTextureQuad::TVertex*& to, int i) const;
  // Crossing of edge i with the scanline y + kScanlineOffset and the source
  // position there. False for a horizontal edge or one the scanline misses;
  // a scanline exactly through an end returns that end's own values.
  bool IntersectScanline(int i, double y, double& x, double& u, double& v) const;
};

}  // namespace tesk
