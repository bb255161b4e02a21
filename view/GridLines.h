// The grid's lines as a list, painted row by row: a column of a window-sized
// image walked line after line touches a new cache line per pixel, a row pass
// touches each once.
#pragma once

#include "image/CImage32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesk {

// One straight run as CImage32::BlendVLine (vertical) or BlendHLine paints
// it: at column or row pos, from `from` to `to` inclusive (either order).
struct TGridLine {
  bool vertical = false;
  int pos = 0;
  int from = 0;
  int to = 0;
  std::uint32_t colour = 0;
  std::uint8_t opacity = 0;
};

// Paints the lines, drawn for an image of sourceWidth x sourceHeight, into
// target with the source's pixel (x, y) at (x + offsetX, y + offsetY): each
// pixel of target ends as the line painters called in list order on the
// source would leave it.
void ApplyGridLines(CImage32& target, const std::vector<TGridLine>& lines, int sourceWidth, int sourceHeight,
                    int offsetX, int offsetY);

// ApplyGridLines in parts: prepared once for a frame, then painted a band of
// target rows at a time (while the band is still in the cache).
class CGridPainter {
public:
  void Prepare(const std::vector<TGridLine>& lines, int sourceWidth, int sourceHeight, int offsetX, int offsetY,
               int targetWidth, int targetHeight);
  // Rows rowBegin .. rowEnd - 1 of a target of the prepared size. Bands
  // may be painted side by side from RunInParallel's tasks, each passing
  // its slot (which picks the column memos it uses); one call per slot at
  // a time.
  void Paint(CImage32& target, int rowBegin, int rowEnd, int slot = 0);
  bool IsEmpty() const { return columns_.empty() && rows_.empty(); }
  // Whether painting leaves every target pixel as other's painting leaves
  // it, whatever the pixels were: the same runs, met in the same order at
  // each pixel. Both prepared for targets of one size.
  bool PaintsAlike(const CGridPainter& other) const;

private:
  // A run's last input and its blend: a line over paper or one colour
  // computes once. Only a cache: the blend is a function of the input.
  struct TMemo {
    std::uint32_t in = 0;
    std::uint32_t out = 0;
    bool valid = false;
    void Blend(std::uint32_t* d, const TPaintColor& paint) {
      if (!valid || *d != in) {
        in = *d;
        out = Paint(in, paint);
        valid = true;
      }
      *d = out;
    }
    static std::uint32_t Paint(std::uint32_t d, const TPaintColor& paint);
    // Blend over n pixels of a row, four compared at once.
    void BlendRun(std::uint32_t* d, int n, const TPaintColor& paint);
  };
  struct TRun {
    std::size_t order;  // place in the line list
    int pos;            // target column or row
    int a;              // target rows or columns, inclusive
    int b;
    TPaintColor paint;
  };
  // Target row y, its first pixel at row, with one memo per column run.
  void PaintRow(std::uint32_t* row, int y, std::vector<TMemo>& columnMemo);

  std::vector<TRun> columns_;
  std::vector<TRun> rows_;  // by row
  std::vector<std::size_t> rowStart_;  // rows_ index of each target row's first run
  // Per RunInParallel slot, one memo per column run, kept from row to row.
  std::vector<std::vector<TMemo>> columnMemo_;
};

}  // namespace tesk
