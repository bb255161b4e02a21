// CPolySides: the edge list of one polygon for scanline filling, and its
// crossing with a scanline. The fills of this folder, the brush primitives
// and the shape commands all scan through it.
#pragma once

#include "core/CVector2.h"
#include "geometry/TTextureQuad.h"

#include <cstddef>
#include <vector>

namespace tesk {

// A value on its user's stack. The edges point into the caller's point lists,
// which must neither move nor be destroyed while the list is in use. Calling
// order: AddEdge for every edge, Prepare, then IntersectScanline. Not shared
// between threads.
class CPolySides {
public:
  struct TPolySide {
    const CVector2<double>* p0 = nullptr;
    const CVector2<double>* p1 = nullptr;
    double dxdy = 0.0;    // x per unit of y; 0 for a horizontal edge
    bool xMajor = false;  // |dx| > |dy|
    bool down = false;    // p1.y > p0.y: +1 in the winding sum, otherwise -1
  };

  CPolySides() = default;
  ~CPolySides() { Clear(); }

  // Removes every edge and releases the storage.
  void Clear();
  // Appends an unprepared edge; true.
  bool AddEdge(const CVector2<double>* p0, const CVector2<double>* p1);
  // Fills dxdy, xMajor and down of every edge.
  void Prepare();
  // Appends to dest, unprepared, every edge whose y extent meets y .. y + h
  // (both bounds inclusive, so an edge that only touches the band is taken).
  void CollectEdgesInBand(CPolySides& dest, double y, double h) const;

  // Crossing of edge i with the scanline y + kScanlineOffset. Half-open in y:
  // an edge crosses when its upper end lies at or above the scanline and its
  // lower end strictly below, so a scanline through a vertex where the
  // outline passes on counts it once, and one through a peak or a valley
  // counts it twice or not at all. False for a horizontal edge or one the
  // scanline misses, x then unwritten. i must lie within the list.
  bool IntersectScanline(std::size_t i, double y, double& x) const {
    const TPolySide& side = sides_[i];
    const CVector2<double>& a = *side.p0;
    const CVector2<double>& b = *side.p1;
    if (a.y == b.y) return false;
    const double scan = y + kScanlineOffset;
    const CVector2<double>& top = a.y < b.y ? a : b;
    const CVector2<double>& bottom = a.y < b.y ? b : a;
    if (!(scan >= top.y && scan < bottom.y)) return false;
    x = (scan - top.y) * side.dxdy + top.x;
    return true;
  }

  std::size_t GetCount() const { return sides_.size(); }
  bool IsEmpty() const { return sides_.empty(); }
  const TPolySide& GetSide(std::size_t i) const { return sides_[i]; }

private:
  std::vector<TPolySide> sides_;  // in the order added
};

}  // namespace tesk
