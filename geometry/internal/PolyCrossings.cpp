// Scanline crossing collection and sorting for the polygon fills.
#include "geometry/internal/PolyCrossings.h"

#include <algorithm>

namespace tesk::geometry_internal {

namespace {

// Crossings are kept within +-2^28, far beyond any image side, so that span
// arithmetic in 32 bits cannot overflow; a crossing of a nearly horizontal
// edge of huge slope may otherwise be infinite or not a number.
constexpr double kCrossingLimit = 268435456.0;

double ClampCrossing(double x) {
  if (!(x > -kCrossingLimit)) return -kCrossingLimit;  // also not-a-number
  return x < kCrossingLimit ? x : kCrossingLimit;
}

}  // namespace

void CPolyCrossings::Collect(const CPolySides& band, double y) {
  count_ = 0;
  data_ = inline_.data();
  heap_.clear();
  const std::size_t n = band.GetCount();
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0.0;
    if (band.IntersectScanline(i, y, x)) Push(ClampCrossing(x), band.GetSide(i).down);
  }
  Sort();
}

void CPolyCrossings::Push(double x, bool down) {
  if (data_ == inline_.data() && count_ == kInline) {
    heap_.assign(inline_.begin(), inline_.end());
    data_ = nullptr;
  }
  if (data_ == inline_.data()) {
    data_[count_++] = TPolyCrossing{x, down};
    return;
  }
  heap_.push_back(TPolyCrossing{x, down});
  data_ = heap_.data();
  ++count_;
}

// The order of a bubble sort that swaps neighbours only when the second x is
// strictly less: stable, equal crossings keep their edge order (which the
// non-zero winding of a zero-width pair depends on). Insertion sort for the
// few crossings of ordinary rows, a stable merge sort for many.
void CPolyCrossings::Sort() {
  const auto less = [](const TPolyCrossing& a, const TPolyCrossing& b) { return a.x < b.x; };
  if (count_ > 32) {
    std::stable_sort(data_, data_ + count_, less);
    return;
  }
  for (std::size_t i = 1; i < count_; ++i) {
    const TPolyCrossing item = data_[i];
    std::size_t j = i;
    while (j > 0 && item.x < data_[j - 1].x) {
      data_[j] = data_[j - 1];
      --j;
    }
    data_[j] = item;
  }
}

}  // namespace tesk::geometry_internal
