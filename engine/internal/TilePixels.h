// Whole-image walks of the engine (mirrors, depth conversions, depth
// reduction) straight over the rows of 128 x 128 tiles: row access, a writer
// that keeps the tile it writes into, and the two walk orders. They visit
// the pixels the per-pixel accessors would, in the same order, with the
// same writes and tile allocations. Window-message thread only.
#pragma once

#include "image/CImageTile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tesk::tile_internal {

inline constexpr int kTileEdge = 128;
inline constexpr int kBitRowBytes = kTileEdge / 8;

// Row r of a tile: 128 pixels at 32 and 8 bits; 16 bytes at 1 bit, pixel x
// being bit x & 7 of byte x / 8.
inline std::uint32_t* TileRow(CImage32& t, int r) { return t.Pixels().data() + std::size_t(r) * kTileEdge; }
inline const std::uint32_t* TileRow(const CImage32& t, int r) { return t.Pixels().data() + std::size_t(r) * kTileEdge; }
inline std::uint8_t* TileRow(CImage8& t, int r) { return t.Pixels().data() + std::size_t(r) * kTileEdge; }
inline const std::uint8_t* TileRow(const CImage8& t, int r) { return t.Pixels().data() + std::size_t(r) * kTileEdge; }
inline std::uint8_t* TileRow(CImage1& t, int r) { return t.Bits().data() + std::size_t(r) * kBitRowBytes; }
inline const std::uint8_t* TileRow(const CImage1& t, int r) { return t.Bits().data() + std::size_t(r) * kBitRowBytes; }

// Pixel i of a tile row of the image's depth.
template <class TTiles>
typename TTiles::Pixel RowPixel(const typename TTiles::Tile& tile, int r, int i) {
  const auto* row = TileRow(tile, r);
  if constexpr (TTiles::kIs1) return ((row[i >> 3] >> (i & 7)) & 1u) != 0;
  else return row[i];
}

// Writes into the tile of `image` at one grid position at a time (Start),
// as the image's own SetPixel and BlendPixel would: a 0 written where the
// tile is absent allocates nothing, anything else fetches or makes the tile.
// x and y are image positions inside the started tile.
template <class TTiles>
class CTileWriter {
public:
  using Pixel = typename TTiles::Pixel;
  explicit CTileWriter(TTiles& image) : image_(image) {}

  void Start(int tx, int ty) {
    tx_ = tx;
    ty_ = ty;
    tile_ = image_.GetTile(tx, ty);
  }
  void Set(int x, int y, Pixel value) {
    if (auto* t = Fetch(value != Pixel{})) t->SetPixelFast(x & (kTileEdge - 1), y & (kTileEdge - 1), value);
  }
  // CImageTile::BlendPixel: 32 bits source-over by alpha; 8 bits the value
  // above alpha 254, else (value x alpha + old x (255 - alpha)) / 255.
  void Blend(int x, int y, Pixel value, std::uint8_t alpha)
    requires(!TTiles::kIs1)
  {
    auto* t = Fetch(value != Pixel{});
    if (t != nullptr) TTiles::BlendTilePixel(*t, x & (kTileEdge - 1), y & (kTileEdge - 1), value, alpha);
  }

private:
  typename TTiles::Tile* Fetch(bool make) {
    if (tile_ == nullptr && make) tile_ = image_.GetOrCreateTile(tx_, ty_);
    return tile_;
  }

  TTiles& image_;
  int tx_ = 0;
  int ty_ = 0;
  typename TTiles::Tile* tile_ = nullptr;
};

// visit(x, y, value, writer) for every pixel inside the image of every
// present tile of src, rows from the top, left to right, with the writer
// started on dst's tile at the same grid position (dst has src's size, or
// is src itself); rowDone(y) after each image row.
template <class TSrc, class TDst, class TVisit, class TRowDone>
void ForEachPixelByRow(const TSrc& src, TDst& dst, TVisit visit, TRowDone rowDone) {
  CTileWriter<TDst> out(dst);
  const int width = src.GetWidth();
  for (int y = 0; y < src.GetHeight(); ++y) {
    const int ty = y / kTileEdge;
    const int r = y & (kTileEdge - 1);
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      const auto* tile = src.GetTile(tx, ty);
      if (tile == nullptr) continue;
      out.Start(tx, ty);
      const int x0 = tx * kTileEdge;
      const int n = std::min(kTileEdge, width - x0);
      for (int i = 0; i < n; ++i) visit(x0 + i, y, RowPixel<TSrc>(*tile, r, i), out);
    }
    rowDone(y);
  }
}

// The same in tile order (tile rows, tiles, pixel rows, pixels); visit
// returns false to stop the walk, which then returns false. tileDone(tx,
// ty) runs after each present tile.
template <class TSrc, class TDst, class TVisit, class TTileDone>
bool ForEachPixelByTile(const TSrc& src, TDst& dst, TVisit visit, TTileDone tileDone) {
  CTileWriter<TDst> out(dst);
  for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      const auto* tile = src.GetTile(tx, ty);
      if (tile == nullptr) continue;
      out.Start(tx, ty);
      const int x0 = tx * kTileEdge;
      const int y0 = ty * kTileEdge;
      const int n = std::min(kTileEdge, src.GetWidth() - x0);
      const int rows = std::min(kTileEdge, src.GetHeight() - y0);
      for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < n; ++i) {
          if (!visit(x0 + i, y0 + r, RowPixel<TSrc>(*tile, r, i), out)) return false;
        }
      }
      tileDone(tx, ty);
    }
  }
  return true;
}

}  // namespace tesk::tile_internal
