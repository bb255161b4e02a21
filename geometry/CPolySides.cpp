// The polygon edge list: building, preparing and band collection.
#include "geometry/CPolySides.h"

#include <cmath>
#include <cstddef>

namespace tesk {

void CPolySides::Clear() {
  sides_.clear();
  sides_.shrink_to_fit();
}

bool CPolySides::AddEdge(const CVector2<double>* p0, const CVector2<double>* p1) {
  sides_.push_back(TPolySide{p0, p1, 0.0, false, false});
  return true;
}

void CPolySides::Prepare() {
  for (TPolySide& side : sides_) {
    const double dx = side.p1->x - side.p0->x;
    const double dy = side.p1->y - side.p0->y;
    side.xMajor = std::fabs(dx) > std::fabs(dy);
    side.dxdy = dy == 0.0 ? 0.0 : dx / dy;
    side.down = side.p1->y > side.p0->y;
  }
}

void CPolySides::CollectEdgesInBand(CPolySides& dest, double y, double h) const {
  const double bottom = y + h;
  // By index over the count at entry, so that dest may be this list.
  const std::size_t count = sides_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TPolySide side = sides_[i];
    const double y0 = side.p0->y;
    const double y1 = side.p1->y;
    if ((y0 >= y && y1 <= bottom) || (y1 >= y && y0 <= bottom)) dest.AddEdge(side.p0, side.p1);
  }
}

}  // namespace tesk
