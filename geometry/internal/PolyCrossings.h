// The crossings of one scanline with a band edge list, sorted by x, as the
// polygon row routines and the point-in-polygon test read them.
#pragma once

#include "geometry/CPolySides.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tesk::geometry_internal {

// No member initialisers: the 256-entry tables of four sub-rows are made for
// every painted row, and entries past the count are never read.
struct TPolyCrossing {
  double x;
  bool down;  // the crossing edge's winding direction
};

// Crossings live in a table of 256 on the stack; a scanline that crosses more
// edges (hatching, text, combs) continues in heap storage, so no row is ever
// dropped for having many crossings. Ordinary rows allocate nothing.
class CPolyCrossings {
public:
  static constexpr std::size_t kInline = 256;

  CPolyCrossings() = default;
  CPolyCrossings(const CPolyCrossings&) = delete;  // data_ may point into this object
  CPolyCrossings& operator=(const CPolyCrossings&) = delete;

  // Crossings of scanline y (the offset is added by IntersectScanline) over
  // every edge of the band, in edge order, then sorted stably by x.
  void Collect(const CPolySides& band, double y);

  std::size_t Count() const { return count_; }
  const TPolyCrossing& operator[](std::size_t i) const { return data_[i]; }

private:
  void Push(double x, bool down);
  void Sort();

  std::array<TPolyCrossing, kInline> inline_;
  std::vector<TPolyCrossing> heap_;
  TPolyCrossing* data_ = inline_.data();
  std::size_t count_ = 0;
};

}  // namespace tesk::geometry_internal
