// CShape2: several closed outlines of one shape (the two rings of a frame
// band, the sub-paths of a flattened path), and the frame-band builder.
#pragma once

#include "core/CVector2.h"

#include <span>
#include <vector>

namespace tesk {

// Owned by the code that declares it; user-interface thread. The outlines
// are filled together under the even-odd rule.
class CShape2 {
public:
  // The rings in order; each is read as closed.
  std::vector<std::vector<CVector2<double>>> outlines;

  CShape2() = default;
  ~CShape2() = default;

  // Replaces the outlines by the two rings of a band `width` wide lying
  // inside the closed polygon `source` (a panel border): outline 0 the
  // polygon with every edge moved inwards by width, mitred; outline 1 the
  // polygon itself. The side is chosen by the sign of the polygon's area, so
  // concave panels keep their band inside too; a zero area takes the side to
  // the right of the direction of travel. A mitre point of outline 0 farther
  // than 4 x width from its vertex is kept at a sharp convex corner (the true
  // inset corner) but bevelled into two points at a sharp reflex corner, and
  // next to a repeated vertex follows the other edge; otherwise each vertex
  // gives one point of outline 0. A width beyond the polygon's half-size
  // turns outline 0 inside out; a negative width puts the band outside. An
  // empty source gives two empty outlines and false; a source or width that
  // is not finite is refused: no outlines, false. `source` may be one of
  // this shape's own outlines.
  bool MakeFrame(std::span<const CVector2<double>> source, double width);
};

}  // namespace tesk
