// Scanline crossing collection and sorting for the polygon fills.
#include "geometry/internal/PolyCrossings.h"

#include <algorithm>
#include <cstdint>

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

// Sorts the crossings of one scanline whose first `kept` are in the last
// scanline's order, by x, ties by edge index; true when anything moved.
inline bool SortCrossings(TScanCrossing* items, std::size_t n, std::size_t kept) {
  const auto before = [](const TScanCrossing& a, const TScanCrossing& b) {
    return a.x < b.x || (!(b.x < a.x) && a.edge < b.edge);
  };
  if (n - kept > 8) {
    std::sort(items, items + n, before);
    return true;
  }
  bool moved = false;
  for (std::size_t i = 1; i < n; ++i) {
    // Most crossings are in place: compare before copying the record.
    if (!before(items[i], items[i - 1])) continue;
    moved = true;
    const TScanCrossing item = items[i];
    std::size_t j = i;
    while (j > 0 && before(item, items[j - 1])) {
      items[j] = items[j - 1];
      --j;
    }
    items[j] = item;
  }
  return moved;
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

void CScanlineCrossings::SetEdges(const CPolySides& edges) {
  const std::size_t n = edges.GetCount();
  edges_.resize(n);
  byTop_.clear();
  order_.clear();
  started_ = false;
  for (std::size_t i = 0; i < n; ++i) {
    const CPolySides::TPolySide& side = edges.GetSide(i);
    const CVector2<double>& a = *side.p0;
    const CVector2<double>& b = *side.p1;
    // The slope as CPolySides::Prepare computes it, so every x is the same.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const CVector2<double>& top = a.y < b.y ? a : b;
    const CVector2<double>& bottom = a.y < b.y ? b : a;
    edges_[i] = TEdge{top.y, bottom.y, top.x, dy == 0.0 ? 0.0 : dx / dy, b.y > a.y};
    // A horizontal edge never crosses, nor one with a y that is not a number.
    if (a.y < b.y || a.y > b.y) byTop_.push_back(static_cast<std::uint32_t>(i));
  }
  std::sort(byTop_.begin(), byTop_.end(), [this](std::uint32_t i, std::uint32_t j) {
    return edges_[i].topY < edges_[j].topY || (edges_[i].topY == edges_[j].topY && i < j);
  });
}

void CScanlineCrossings::Collect(double y, CScanCrossingList& out) {
  const double scan = y + kScanlineOffset;
  if (!started_ || scan < last_) {
    order_.clear();
    next_ = 0;
  }
  started_ = true;
  last_ = scan;
  // The edges that begin at or above this scanline: byTop_[next_ .. newNext).
  std::size_t newNext = next_;
  while (newNext < byTop_.size() && edges_[byTop_[newNext]].topY <= scan) ++newNext;
  const std::size_t most = order_.size() + (newNext - next_);
  if (out.items_.size() < most) out.items_.resize(most);
  TScanCrossing* const items = out.items_.data();
  const TEdge* const edges = edges_.data();
  std::size_t n = 0;
  // The edges that crossed the last scanline, in its order: each began at
  // or above this one, so it crosses while this lies above its bottom. Each
  // is written and kept only if it crosses, without a branch on it.
  for (const std::uint32_t i : order_) {
    const TEdge& e = edges[i];
    TScanCrossing& c = items[n];
    c.x = ClampCrossing((scan - e.topY) * e.dxdy + e.topX);
    c.edge = i;
    c.down = e.down;
    n += scan < e.bottomY ? 1 : 0;
  }
  bool changed = n != order_.size();
  const std::size_t kept = n;
  for (; next_ < newNext; ++next_) {
    const std::uint32_t i = byTop_[next_];
    const TEdge& e = edges[i];
    if (scan < e.bottomY) items[n++] = TScanCrossing{ClampCrossing((scan - e.topY) * e.dxdy + e.topX), i, e.down};
  }
  out.count_ = n;
  changed = SortCrossings(items, n, kept) || changed || n > kept;
  if (!changed) return;
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = items[i].edge;
}


void CScanlineCrossings::CollectRows(double y, const std::array<double, 4>& offsets,
                                     std::array<CScanCrossingList, 4>& out) {
  constexpr std::size_t kRows = 4;
  std::array<double, kRows> scan{};
#pragma GCC unroll 4
  for (std::size_t s = 0; s < kRows; ++s) scan[s] = (y + offsets[s]) + kScanlineOffset;
  if (!started_ || scan[0] < last_) {
    order_.clear();
    next_ = 0;
  }
  started_ = true;
  last_ = scan[kRows - 1];
  std::size_t newNext = next_;
  while (newNext < byTop_.size() && edges_[byTop_[newNext]].topY <= scan[kRows - 1]) ++newNext;
  const std::size_t most = order_.size() + (newNext - next_);
  std::array<TScanCrossing*, kRows> items{};
#pragma GCC unroll 4
  for (std::size_t s = 0; s < kRows; ++s) {
    if (out[s].items_.size() < most) out[s].items_.resize(most);
    items[s] = out[s].items_.data();
  }
  const TEdge* const edges = edges_.data();
  std::array<std::size_t, kRows> n{};
  // An edge of the last order crosses the scanlines above its bottom, and
  // a new one those from its top to its bottom. Each is written every time
  // and kept where it crosses, without a branch on it.
  const auto put = [&](const TEdge& e, std::uint32_t i, bool isNew) {
#pragma GCC unroll 4
    for (std::size_t s = 0; s < kRows; ++s) {
      TScanCrossing& c = items[s][n[s]];
      c.x = ClampCrossing((scan[s] - e.topY) * e.dxdy + e.topX);
      c.edge = i;
      c.down = e.down;
      n[s] += (scan[s] < e.bottomY && (!isNew || e.topY <= scan[s])) ? 1 : 0;
    }
  };
  for (const std::uint32_t i : order_) put(edges[i], i, false);
  const std::array<std::size_t, kRows> kept = n;
  for (; next_ < newNext; ++next_) put(edges[byTop_[next_]], byTop_[next_], true);
  bool moved = false;
#pragma GCC unroll 4
  for (std::size_t s = 0; s < kRows; ++s) {
    out[s].count_ = n[s];
    moved = SortCrossings(items[s], n[s], kept[s]);
  }
  // The last scanline's order is kept for the next row.
  const std::size_t last = n[kRows - 1];
  if (!moved && last == order_.size() && kept[kRows - 1] == last) return;
  order_.resize(last);
  for (std::size_t i = 0; i < last; ++i) order_[i] = items[kRows - 1][i].edge;
}

}  // namespace tesk::geometry_internal
