// Texture-mapped quad records and their scanline crossing.
#include "geometry/TTextureQuad.h"

#include <utility>

namespace tesk {

// Holds up to four corners and four edges in fixed tables and finds where an edge meets a
// scanline. Corners go in first, since the edges only point at them; each row is then crossed with
// the edges in turn, giving a target x and the source position there.
bool TTextureQuad::AddVertex(double x, double y, double u, double v) {
  if (count >= static_cast<int>(vertices.size())) return false;
  vertices[static_cast<std::size_t>(count++)] = TVertex{x, y, u, v};
  return true;
}

void TTextureQuad::GetVertexXY(double& x, double& y, int i) const {
  const TVertex& vertex = vertices[static_cast<std::size_t>(i)];
  x = vertex.x;
  y = vertex.y;
}

bool TTextureQuadEdges::Add(const TTextureQuad::TVertex* from, const TTextureQuad::TVertex* to) {
  if (count >= static_cast<int>(edges.size())) return false;
  edges[static_cast<std::size_t>(count++)] = TEdge{from, to};
  return true;
}

void TTextureQuadEdges::Get(const TTextureQuad::TVertex*& from, const TTextureQuad::TVertex*& to,
                            int i) const {
  const TEdge& edge = edges[static_cast<std::size_t>(i)];
  from = edge.from;
  to = edge.to;
}

bool TTextureQuadEdges::IntersectScanline(int i, double y, double& x, double& u, double& v) const {
  if (i < 0 || i >= count) return false;
  const TTextureQuad::TVertex& a = *edges[static_cast<std::size_t>(i)].from;
  const TTextureQuad::TVertex& b = *edges[static_cast<std::size_t>(i)].to;
  // A horizontal edge leaves here, which keeps the divisor of f below from being zero.
  if (a.y == b.y) return false;
  const double scan = y + kScanlineOffset;
  // Both ends count as hits, so a scanline exactly through a shared corner is reported by both
  // edges meeting there.
  const bool crosses = a.y < b.y ? (scan >= a.y && scan <= b.y) : (scan >= b.y && scan <= a.y);
  if (!crosses) return false;
  if (scan == a.y) {
    x = a.x, u = a.u, v = a.v;
    return true;
  }
  if (scan == b.y) {
    x = b.x, u = b.u, v = b.v;
    return true;
  }
  const TTextureQuad::TVertex* top = &a;
  const TTextureQuad::TVertex* bottom = &b;
  // Interpolating from the smaller y gives the same result whichever way the edge was added. From
  // (0, 0) to (10, 4), scan 1 gives f = 0.25 and x = 2.5.
  if (top->y > bottom->y) std::swap(top, bottom);
  const double f = (scan - top->y) / (bottom->y - top->y);
  x = top->x + (bottom->x - top->x) * f;
  u = top->u + (bottom->u - top->u) * f;
  v = top->v + (bottom->v - top->v) * f;
  return true;
}

}  // namespace tesk
