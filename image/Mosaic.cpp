// The mosaic, one row of cells at a time: the source rows of the cells
// added into the blur's lanes (in planes) per column, tile row by tile row,
// the columns summed per cell and the cells resolved by the lane kernels
// (64 bits for cells too large for them), then the area's rows of the cells
// written. Every pixel is read twice and written once.
#include "image/Mosaic.h"

#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/internal/TileSpans.h"
#include "image/internal/LanePixels.h"
#include "image/kernels/BlurKernels.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace tesk {
namespace {

// A cell too large for the lanes' resolving: a 255 x 255 cell of opaque
// white sums 255^4 in a colour.
struct TMosaic32 : internal::TLanePixels32 {
  static Pixel Value(const std::int64_t* sums, std::int64_t n) {
    const std::int64_t sa = sums[3];
    if (sa == 0) return 0;
    return static_cast<Pixel>(sa / n) << 24 | static_cast<Pixel>(sums[2] / sa) << 16 |
           static_cast<Pixel>(sums[1] / sa) << 8 | static_cast<Pixel>(sums[0] / sa);
  }
};

struct TMosaic8 : internal::TLanePixels8 {
  static Pixel Value(const std::int64_t* sums, std::int64_t n) { return static_cast<Pixel>(sums[0] / n); }
};

template <class T>
class CMosaic {
public:
  using Pixel = typename T::Pixel;

  CMosaic(const TFilterArea& area, const typename T::Tiles& src, typename T::Tiles& dst, int cw, int ch, int mode)
      : area_(area), src_(src), dst_(dst), cw_(cw), ch_(ch), wholeCells_(area.mask != nullptr && mode == 1),
        kernels_(ActiveBlurKernels()), inLanes_(std::int64_t{cw} * ch * 255 <= kMaxResolveAlpha) {}

  void Run() {
    const NRECT& a = area_.area;
    const std::int64_t ax = a.x, ay = a.y;
    wx0_ = static_cast<int>(std::max<std::int64_t>(ax, 0));
    wx1_ = static_cast<int>(std::min<std::int64_t>(ax + a.width, src_.GetWidth()));
    wy0_ = static_cast<int>(std::max<std::int64_t>(ay, 0));
    wy1_ = static_cast<int>(std::min<std::int64_t>(ay + a.height, src_.GetHeight()));
    if (wx0_ >= wx1_ || wy0_ >= wy1_) return;
    // The cells met by the written pixels: the area's cells that can change.
    cx0_ = wx0_ / cw_ * cw_;
    cells_ = (wx1_ - 1 - cx0_) / cw_ + 1;
    columns_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{cells_} * cw_, src_.GetWidth() - cx0_));
    values_.resize(static_cast<std::size_t>(columns_));
    line_.resize(static_cast<std::size_t>(columns_));
    columnSums_.resize(static_cast<std::size_t>(columns_) * T::kLanes);
    cellSums_.resize(static_cast<std::size_t>(cells_) * T::kLanes);
    counts_.resize(static_cast<std::size_t>(cells_));
    cellValues_.resize(static_cast<std::size_t>(cells_));
    masks_.resize(area_.mask != nullptr ? static_cast<std::size_t>(cells_) * cw_ : 0);
    coverage_.resize(wholeCells_ ? static_cast<std::size_t>(cells_) * cw_ : 0);
    cellOn_.resize(static_cast<std::size_t>(cells_));
    // Progress over all the cell rows the area meets, from its first one.
    const std::int64_t ys = ay / ch_ * ch_, ye = ay + a.height + ch_;
    for (int cy = wy0_ / ch_ * ch_; cy < wy1_; cy += ch_) {
      CellRow(cy);
      if (area_.progress) ReportProgressPercent(area_.progress, double(cy - ys) * 100.0 / double(ye - ys));
    }
  }

private:
  void CellRow(int cy) {
    const int rows = std::min(ch_, src_.GetHeight() - cy);
    std::fill(columnSums_.begin(), columnSums_.end(), 0);
    // Straight from the tiles, the cell row's rows of each at once; absent
    // ones add nothing.
    constexpr int kEdge = T::Tiles::kEdge;
    for (int y = cy; y < cy + rows;) {
      const int span = std::min(cy + rows, (y / kEdge + 1) * kEdge) - y;
      for (int at = cx0_; at < cx0_ + columns_;) {
        const int tx = at / kEdge, end = std::min(cx0_ + columns_, (tx + 1) * kEdge);
        if (const auto* tile = src_.GetTile(tx, y / kEdge)) {
          T::AddToPlanes(kernels_, tile->Pixels().data() + (y % kEdge) * kEdge + at % kEdge, kEdge, span,
                         columnSums_.data() + (at - cx0_), columns_, end - at);
        }
        at = end;
      }
      y += span;
    }
    constexpr int L = T::kLanes;
    if (inLanes_) {
      // The cells' sums fit the lanes as their columns' do; the last cell
      // may be cut by the image's side.
      const int whole = columns_ / cw_;
      T::SumCells(kernels_, columnSums_.data(), columns_, cw_, cellSums_.data(), cells_, whole);
      std::fill_n(counts_.data(), whole, cw_ * rows);
      if (whole < cells_) {
        const int width = columns_ - whole * cw_;
        T::SumCells(kernels_, columnSums_.data() + static_cast<std::size_t>(whole) * cw_, columns_, width,
                    cellSums_.data() + whole, cells_, 1);
        counts_[static_cast<std::size_t>(whole)] = width * rows;
      }
      T::ResolvePlanes(kernels_, cellSums_.data(), cells_, counts_.data(), 1, cellValues_.data(), cells_);
    } else {
      for (int c = 0; c < cells_; ++c) {
        const int from = c * cw_, to = std::min(from + cw_, columns_);
        std::int64_t cell[L] = {};
        for (int l = 0; l < L; ++l) {
          const std::int32_t* plane = columnSums_.data() + static_cast<std::size_t>(l) * columns_;
          for (int i = from; i < to; ++i) cell[l] += plane[i];
        }
        cellValues_[c] = T::Value(cell, std::int64_t{to - from} * rows);
      }
    }
    Pixel* value = values_.data();
    for (int c = 0; c < cells_; ++c) {
      const int width = std::min(cw_, columns_ - c * cw_);
      for (int k = 0; k < width; ++k) *value++ = cellValues_[c];
    }
    if (wholeCells_) Coverage(cy);
    for (int y = std::max(cy, wy0_); y < std::min(cy + ch_, wy1_); ++y) WriteRow(y);
  }

  // Whole-cell mode: which cells the selection covers, by the mean of the
  // mask over all their positions (also those past the image).
  void Coverage(int cy) {
    std::fill(coverage_.begin(), coverage_.end(), 0u);
    for (int y = cy; y < cy + ch_; ++y) {
      ReadMask(y);
      for (std::size_t i = 0; i < masks_.size(); ++i) coverage_[i] += masks_[i];
    }
    const std::uint64_t positions = std::uint64_t(cw_) * std::uint64_t(ch_);
    for (int c = 0; c < cells_; ++c) {
      std::uint64_t sum = 0;
      for (int i = c * cw_; i < (c + 1) * cw_; ++i) sum += coverage_[i];
      cellOn_[c] = sum / positions != 0;
    }
  }

  void ReadMask(int y) {
    internal::ReadTileSpan(*area_.mask, std::int64_t{cx0_} + area_.offsetX, std::int64_t{y} + area_.offsetY,
                           static_cast<int>(masks_.size()), masks_.data());
  }

  void WriteRow(int y) {
    const int from = wx0_ - cx0_, n = wx1_ - wx0_;
    if (area_.mask == nullptr) {
      internal::WriteTileSpan(dst_, wx0_, y, n, values_.data() + from);
      return;
    }
    internal::ReadTileSpan(src_, cx0_, y, columns_, line_.data());
    if (!wholeCells_) ReadMask(y);
    for (int i = from; i < from + n; ++i) {
      const std::uint32_t m = wholeCells_ ? (cellOn_[i / cw_] ? 255u : 0u) : masks_[i];
      if (m != 0) line_[i] = m == 255 ? values_[i] : T::Blend(values_[i], line_[i], m);
    }
    internal::WriteTileSpan(dst_, wx0_, y, n, line_.data() + from);
  }

  const TFilterArea& area_;
  const typename T::Tiles& src_;
  typename T::Tiles& dst_;
  const int cw_, ch_;
  const bool wholeCells_;
  int wx0_ = 0, wx1_ = 0, wy0_ = 0, wy1_ = 0, cx0_ = 0, cells_ = 0, columns_ = 0;
  const TBlurKernels& kernels_;
  // Cells small enough for the lanes' resolving (the sums fit it).
  const bool inLanes_;
  std::vector<Pixel> values_, line_, cellValues_;
  std::vector<std::int32_t> columnSums_, cellSums_, counts_;
  std::vector<std::uint8_t> masks_, cellOn_;
  std::vector<std::uint32_t> coverage_;
};

template <class T>
bool Mosaic(const TFilterArea& area, const typename T::Tiles& src, typename T::Tiles& dst, int cw, int ch, int mode) {
  if (cw < 1 || ch < 1) return true;
  try {
    CMosaic<T>(area, src, dst, cw, ch, mode).Run();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

bool Mosaic32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, int cellWidth, int cellHeight,
              int maskMode) {
  return Mosaic<TMosaic32>(area, src, dst, cellWidth, cellHeight, maskMode);
}

bool Mosaic8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, int cellWidth, int cellHeight,
             int maskMode) {
  return Mosaic<TMosaic8>(area, src, dst, cellWidth, cellHeight, maskMode);
}

}  // namespace tesk
