// Area averaging of decoded rows into a preview.
#include "imageio/internal/CPreviewReducer.h"

#include "image/CImage32.h"

#include <algorithm>

namespace tesk::imageio {
namespace {

// The cell of source coordinate v of a side of `side` reduced to `out`.
int CellOf(std::int64_t v, std::int64_t side, std::int64_t out) { return static_cast<int>(v * out / side); }

}  // namespace

// Scales the longer side to maxSide and rounds the other: 4000 x 3000 at 256 gives 256 x 192.
// Smaller images keep their size, and a very thin one keeps at least one pixel: 1000 x 1 at 100
// gives 100 x 1. Sides below 1 give 0 x 0, which Start refuses.
void CPreviewReducer::FitSize(int width, int height, int maxSide, int& outWidth, int& outHeight) {
  outWidth = outHeight = 0;
  if (width < 1 || height < 1 || maxSide < 1) return;
  if (width <= maxSide && height <= maxSide) {
    outWidth = width;
    outHeight = height;
  } else if (width >= height) {
    outWidth = maxSide;
    outHeight = static_cast<int>(std::max<std::int64_t>(1, (std::int64_t{height} * maxSide + width / 2) / width));
  } else {
    outHeight = maxSide;
    outWidth = static_cast<int>(std::max<std::int64_t>(1, (std::int64_t{width} * maxSide + height / 2) / height));
  }
}

// Must succeed before rows are put, as it sizes the cells they are summed into.
bool CPreviewReducer::Start(int width, int height, int maxSide) {
  FitSize(width, height, maxSide, outWidth_, outHeight_);
  if (outWidth_ < 1 || outHeight_ < 1) return false;
  width_ = width;
  height_ = height;
  rowsPut_ = 0;
  column_ = AllocateArray<std::uint16_t>(static_cast<std::size_t>(width), false);
  // The sums have to begin at zero, since Add only accumulates.
  cells_ = AllocateArray<TCell>(static_cast<std::size_t>(outWidth_) * static_cast<std::size_t>(outHeight_), true);
  if (!column_ || !cells_) return false;
  // Worked out once per column rather than per pixel: at 1000 reduced to 256, column 999 falls in
  // cell 255.
  for (int x = 0; x < width; ++x) column_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(CellOf(x, width, outWidth_));
  return true;
}

// Colours are weighted by alpha, so a transparent pixel lowers the cell's alpha through n without
// tinting its colour.
void CPreviewReducer::Add(TCell& cell, std::uint32_t pixel, std::uint64_t times) const {
  const std::uint64_t a = pixel >> 24;
  cell.a += a * times;
  cell.r += ((pixel >> 16) & 0xFF) * a * times;
  cell.g += ((pixel >> 8) & 0xFF) * a * times;
  cell.b += (pixel & 0xFF) * a * times;
  cell.n += times;
}

// Rows may come in any order because they are only summed, but a row put twice counts twice.
void CPreviewReducer::PutRow(int y, const std::uint32_t* row) {
  if (!cells_ || !row || y < 0 || y >= height_) return;
  ++rowsPut_;
  TCell* line = cells_.get() + static_cast<std::size_t>(CellOf(y, height_, outHeight_)) * outWidth_;
  for (int x = 0; x < width_; ++x) Add(line[column_[static_cast<std::size_t>(x)]], row[x], 1);
}

// Adds the same sums as a PutRow for each row would, with one Add per touched cell and cell row.
void CPreviewReducer::PutSolidRows(int y, int count, std::uint32_t colour) {
  if (!cells_) return;
  const std::int64_t first = std::max(y, 0);
  // Computed in 64 bits so that y + count cannot overflow; y = -2 with count 5 leaves rows 0 to 2.
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{y} + std::max(count, 0), height_);
  for (std::int64_t row = first; row < end;) {
    // The rows of this cell row, at once.
    const int cellRow = CellOf(row, height_, outHeight_);
    std::int64_t next = row + 1;
    while (next < end && CellOf(next, height_, outHeight_) == cellRow) ++next;
    const std::uint64_t rows = static_cast<std::uint64_t>(next - row);
    TCell* line = cells_.get() + static_cast<std::size_t>(cellRow) * outWidth_;
    int x = 0;
    for (int cell = 0; cell < outWidth_; ++cell) {
      std::uint64_t columns = 0;
      // column_ never decreases, so x crosses the row once while the cells advance.
      for (; x < width_ && column_[static_cast<std::size_t>(x)] == cell; ++x) ++columns;
      if (columns != 0) Add(line[cell], colour, columns * rows);
    }
    rowsPut_ += rows;
    row = next;
  }
}

bool CPreviewReducer::Finish(CImage32& out) const {
  if (!cells_ || !out.Resize(outWidth_, outHeight_)) return false;
  for (int y = 0; y < outHeight_; ++y) {
    std::uint32_t* target = out.GetPtr(0, y);
    const TCell* line = cells_.get() + static_cast<std::size_t>(y) * outWidth_;
    for (int x = 0; x < outWidth_; ++x) {
      const TCell& c = line[x];
      // No colour is known here, and c.a is the divisor of the means below.
      if (c.n == 0 || c.a == 0) {
        target[x] = 0;
        continue;
      }
      const auto mean = [&](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + c.a / 2) / c.a); };
      const auto alpha = static_cast<std::uint32_t>((c.a + c.n / 2) / c.n);
      // One opaque red and one transparent pixel give a = 255, n = 2, r = 65025: alpha 128 and red
      // still 255.
      target[x] = (alpha << 24) | (mean(c.r) << 16) | (mean(c.g) << 8) | mean(c.b);
    }
  }
  return true;
}

}  // namespace tesk::imageio
