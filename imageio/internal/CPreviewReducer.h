// CPreviewReducer: a picture reduced by area averaging while its rows are
// decoded, so that a preview never holds the full image. Rows come as
// 0xAARRGGBB words, in any order; each source pixel counts towards the one
// reduced pixel whose cell holds it. Colours are averaged weighted by alpha.
// User-interface thread only.
#pragma once

#include "core/ByteAllocation.h"

#include <cstdint>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

class CPreviewReducer {
public:
  // The reduced size of a width x height picture within maxSide x maxSide,
  // aspect kept (at least 1), never larger than the picture.
  static void FitSize(int width, int height, int maxSide, int& outWidth, int& outHeight);

  // For rows of width pixels, height of them, reduced into at most maxSide
  // a side. False for sizes below 1 or when the cells cannot be had.
  bool Start(int width, int height, int maxSide);
  // Row y (0 at the top) of width pixels; rows outside the picture are passed over.
  void PutRow(int y, const std::uint32_t* row);
  // count rows from y on, every pixel colour: what run-length codes skip.
  void PutSolidRows(int y, int count, std::uint32_t colour);
  // The reduced picture; cells that no row reached come out transparent.
  bool Finish(CImage32& out) const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Rows handed over so far, solid ones included.
  std::uint64_t GetRowsPut() const { return rowsPut_; }

private:
  // Sums of one cell: alpha, colour x alpha, and the pixels counted.
  struct TCell {
    std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
  };
  void Add(TCell& cell, std::uint32_t pixel, std::uint64_t times) const;

  int width_ = 0;
  int height_ = 0;
  int outWidth_ = 0;
  int outHeight_ = 0;
  std::uint64_t rowsPut_ = 0;
  TBlock<std::uint16_t> column_;  // source x -> cell column
  TBlock<TCell> cells_;           // outHeight_ rows of outWidth_
};

}  // namespace tesk::imageio
