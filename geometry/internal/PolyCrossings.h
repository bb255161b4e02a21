// The crossings of one scanline with a band edge list, sorted by x, as the
// polygon row routines and the point-in-polygon test read them.
#pragma once

#include "geometry/CPolySides.h"

#include <array>
#include <cstddef>
#include <cstdint>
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

// A crossing of CScanlineCrossings: the edge's index in the list breaks ties.
struct TScanCrossing {
  double x;
  std::uint32_t edge;
  bool down;
};

// The sorted crossings of one scanline, reused from row to row: the storage
// only grows, so a row writes its crossings without sizing it anew.
class CScanCrossingList {
public:
  std::size_t Count() const { return count_; }
  const TScanCrossing& operator[](std::size_t i) const { return items_[i]; }

private:
  friend class CScanlineCrossings;
  std::vector<TScanCrossing> items_;
  std::size_t count_ = 0;
};

// The crossings CPolyCrossings::Collect gives, for a fill that walks its
// scanlines downwards: the edges kept once in a compact form and sorted by
// their tops, the edges crossing the last scanline kept in their order, so
// that a scanline visits only the edges that cross it and sorting it moves
// only the few crossings whose edges cross each other or start there. Ties
// go by edge index, the stable order of Collect. A scanline above the last
// one starts the walk again. A value on its user's stack; the edge list
// must outlive it.
class CScanlineCrossings {
public:
  // Takes the edges of the list; their order breaks ties.
  void SetEdges(const CPolySides& edges);
  // The crossings of scanline y (the offset added as IntersectScanline adds
  // it) over every edge of the list, sorted by x, ties in edge order: those
  // of CPolyCrossings::Collect over a band holding every edge that crosses.
  void Collect(double y, CScanCrossingList& out);
  // What Collect(y + offsets[s], out[s]) for s = 0 .. 3 in turn gives, with
  // each edge visited once for the four scanlines; the offsets ascend. A
  // scanline's crossings are the edges it meets sorted by x, ties by index,
  // an order without equal items, so however they are sorted they come out
  // the same.
  void CollectRows(double y, const std::array<double, 4>& offsets, std::array<CScanCrossingList, 4>& out);

private:
  struct TEdge {
    double topY;
    double bottomY;
    double topX;
    double dxdy;
    bool down;
  };
  std::vector<TEdge> edges_;          // one per edge of the list
  std::vector<std::uint32_t> byTop_;  // the edges that can cross, by top and index
  std::vector<std::uint32_t> order_;  // the edges crossing the last scanline, sorted
  std::size_t next_ = 0;              // the first of byTop_ below the last scanline
  double last_ = 0.0;                 // the last scanline; only valid with started_
  bool started_ = false;
};

}  // namespace tesk::geometry_internal
