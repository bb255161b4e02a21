// CImageTile: an image of up to kMaxTiledSide pixels a side held as a grid of
// square plain-image tiles that exist only where something was drawn: 128 x
// 128 for layers and masks, 32 x 32 for the mipmap levels (a sparse level
// would hold mostly empty margins in tiles as large as level 0's).
#pragma once

#include "core/ByteAllocation.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageStretch.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

namespace tesk {

// Pixel-depth traits of the tiles: the stored pixel type and its bits.
struct TBpp32 {
  using Pixel = std::uint32_t;
  static constexpr int kBitsPerPixel = 32;
};
struct TBpp8 {
  using Pixel = std::uint8_t;
  static constexpr int kBitsPerPixel = 8;
};
struct TBpp1 {
  using Pixel = bool;
  static constexpr int kBitsPerPixel = 1;
};

// The largest side a tiled image accepts. Canvases stop at 32,760, but a
// layer's grid may reach past the canvas by what a free turn of a
// full-canvas layer needs (its turned box plus 4: ceil(32,760 x sqrt 2) + 4
// = 46,334) and a move by a canvas side, in whole tiles: 79,104. Whoever
// steps through such an image in 16.16 fixed point holds positions in 64
// bits: past 32,767 pixels they do not fit 32.
inline constexpr int kMaxTiledSide = (46334 + 32760 + 127) / 128 * 128;

// An absent tile reads as Edge x Edge pixels of 0 (the word 0 at 32 bits:
// transparent black). A write of 0 never allocates a tile; FreeEmptyTiles
// returns the tiles an edit emptied. The row buffer is the working row of
// every row-by-row operation on the image: one such operation at a time.
// Used on the window-message thread only.
template <class TImage, int Edge, class TBpp, class TRowBpp>
class CImageTile {
public:
  static_assert(Edge == 128 || Edge == 32, "tiles are 128 or 32 pixels a side");
  using Tile = TImage;
  using Pixel = typename TBpp::Pixel;
  static constexpr int kEdge = Edge;
  // Bytes of one tile row: 512, 128 or 16 at 128 pixels a side.
  static constexpr int kSegmentBytes = Edge * TBpp::kBitsPerPixel / 8;
  static constexpr bool kIs32 = TBpp::kBitsPerPixel == 32;
  static constexpr bool kIs8 = TBpp::kBitsPerPixel == 8;
  static constexpr bool kIs1 = TBpp::kBitsPerPixel == 1;
  // Blend parameters of a blit onto this depth.
  using BltInfo = std::conditional_t<kIs32, TBltInfo32, TBltInfo>;

  CImageTile() = default;
  ~CImageTile() = default;
  CImageTile(const CImageTile&) = delete;
  CImageTile& operator=(const CImageTile&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetTilesAcross() const { return tilesAcross_; }
  int GetTilesDown() const { return tilesDown_; }
  int GetTileCount() const { return tileCount_; }
  TImageSize GetSize() const { return TImageSize{width_, height_}; }

  // Empties the image, then sizes it w x h with an empty grid and a
  // zero-filled row buffer (kept when the size is unchanged). A side outside
  // 1 .. kMaxTiledSide is refused: false, and the image stays at its old size, empty.
  // False also when memory for the grid or the row buffer is short: the
  // image is then 0 x 0.
  bool Resize(int w, int h);
  // Deletes every tile; size, grid and row buffer stay.
  void Clear();
  // Resizes to the source and copies its present tiles; absent ones stay
  // absent. False when the source is unsized or memory is short.
  bool Assign(const CImageTile& src);
  bool Copy(const CImageTile& src) { return Assign(src); }
  // Exchanges size, tiles and row buffer with other, copying no pixel.
  void Swap(CImageTile& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(rowBuffer_, other.rowBuffer_);
    std::swap(tiles_, other.tiles_);
    std::swap(tilesAcross_, other.tilesAcross_);
    std::swap(tilesDown_, other.tilesDown_);
    std::swap(tileCount_, other.tileCount_);
    std::swap(missedTile_, other.missedTile_);
  }

  // The tile at (tx, ty), created zero-filled when absent. Null outside the
  // grid (compared unsigned) or when memory for the tile is short.
  TImage* GetOrCreateTile(int tx, int ty);
  // Whether a tile that a write needed could not be made since the image was
  // last sized, cleared or assigned: the writes that go on past such a tile
  // (pixels, rows, blits, fills) lose its pixels, and a caller that must
  // keep every pixel (an export, a copy) fails on this.
  bool MissedTile() const { return missedTile_; }
  // The same, but a tile made here is not cleared: for a caller that writes
  // every byte of it next. fresh tells whether it was made here.
  TImage* GetOrCreateTileUncleared(int tx, int ty, bool& fresh);
  TImage* GetTileAlloc(int tx, int ty) { return GetOrCreateTile(tx, ty); }
  // The tile at (tx, ty) or null when absent or outside the grid.
  TImage* GetTile(int tx, int ty);
  const TImage* GetTile(int tx, int ty) const;
  // Deletes the tile at (tx, ty); false when absent or outside the grid.
  bool FreeTile(int tx, int ty);
  // Hands the tile at (tx, ty) to the caller, leaving the position absent;
  // null when absent or outside the grid. With AdoptTile, a rebuild keeps
  // its blocks instead of freeing and allocating them again.
  std::unique_ptr<TImage> ReleaseTile(int tx, int ty);
  // Makes tile (an Edge x Edge one, pixels as they are) the tile at (tx, ty),
  // deleting one there; the tile is returned when outside the grid or of
  // another size, null once adopted.
  std::unique_ptr<TImage> AdoptTile(int tx, int ty, std::unique_ptr<TImage> tile);

  bool HasAnyTile() const;
  int CountTiles() const;
  // The tiles present in the square (tx + i, ty + j), -level <= i, j <=
  // level; positions off the grid count none.
  int CountTilesAround(int tx, int ty, int level) const;
  // The union of the points (Edge tx, Edge ty) and (Edge tx + Edge, Edge ty +
  // Edge) of every present tile, so one 128-pixel tile at (0, 0) gives (0, 0,
  // 129, 129); the empty rectangle without tiles.
  NRECT GetTileBounds() const;
  NRECT AllocatedTilesBounds() const { return GetTileBounds(); }

  // Positions outside the image are ignored; a 0 on an absent tile
  // allocates nothing.
  Pixel GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Pixel value);
  // 1-bit only: the byte of the tile row holding pixel (x, y), bit i being
  // pixel (x & ~7) + i; a 0 byte on an absent tile allocates nothing.
  void SetByte(int x, int y, std::uint8_t bits)
    requires(TBpp::kBitsPerPixel == 1);

  // The working row: tiles across x Edge pixels, zero-filled when made.
  // It is working storage, so a const image hands it out too (a blit reads
  // its source through the source's own buffer).
  std::span<std::uint8_t> GetRowBuffer() const {
    return {reinterpret_cast<std::uint8_t*>(rowBuffer_.get()), rowBuffer_ ? RowBufferBytes() : 0};
  }
  // The same buffer as 32-bit words (the 32-bit row kernels' view).
  std::uint32_t* GetRowWords() const { return rowBuffer_.get(); }
  bool HasTileInRow(int y) const;
  // Whether the columns x .. x + w - 1 of row y touch a present tile; the
  // tile columns looked at are x / Edge .. (x + w) / Edge.
  bool HasTileInSpan(int x, int y, int w) const;
  // Copies the whole segments of row y under the span into the buffer, zeros
  // for absent tiles; true when a tile was present. False (nothing copied)
  // when the span misses the image or the buffer is shorter than a row.
  bool GetRow(std::span<std::uint8_t> buffer, int x, int y, int w) const;
  // Writes the segments under the span back, allocating a tile only for a
  // segment that is not all zero; true when a segment was written. Rows
  // outside the image are never written.
  bool SetRow(std::span<const std::uint8_t> buffer, int x, int y, int w);

  // --- Blits and fills (CImageTile_blt.cpp; the layers' 128-pixel grids) ---
  // The rectangle (sx, sy, w, h) of src blended onto (dx, dy), clipped with
  // ClipCopyRect, row by row through the depth's row kernel. Source rows
  // without tiles are skipped when the op leaves the target alone there;
  // all-zero results never allocate tiles. src may be this image (it is
  // then read from a copy). False when nothing is left or memory is short.
  bool Blt(const BltInfo& info, int dx, int dy, const CImageTile& src, int sx, int sy, int w, int h);
  bool BltImage(const BltInfo& info, int dx, int dy, const CImageTile& src)
    requires(Edge == 128)
  {
    return Blt(info, dx, dy, src, 0, 0, src.width_, src.height_);
  }
  // Blt that first clears the program-wide blit dirty rectangle and then adds
  // (dx, dy + i) and (dx + w + 1, dy + i) for every row it draws.
  bool BltTracked(const BltInfo& info, int dx, int dy, const CImageTile& src, int sx, int sy, int w, int h);
  bool BltTracked(const BltInfo& info, int dx, int dy, const CImageTile& src)
    requires(Edge == 128)
  {
    return BltTracked(info, dx, dy, src, 0, 0, src.width_, src.height_);
  }
  // 8-bit source values painted as coverage of the info's colour
  // (BlendRow8To32); tracked like BltTracked.
  using Tile8Image = CImageTile<CImage8, Edge, TBpp8, TBpp8>;
  bool BltFromTile8(const TBltInfo32& info, int dx, int dy, const Tile8Image& src, int sx, int sy, int w,
                    int h)
    requires(TBpp::kBitsPerPixel == 32 && Edge == 128);
  bool BltFromTile8(const TBltInfo32& info, int dx, int dy, const Tile8Image& src)
    requires(TBpp::kBitsPerPixel == 32 && Edge == 128)
  {
    if constexpr (kIs32 && Edge == 128) return BltFromTile8(info, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
    else return false;
  }
  // Allocates every tile of the grid, even for 0, and fills it (1-bit: with
  // bit 0 of the value). False only when the image is unsized or memory is short.
  bool FillAll(Pixel value) requires(TBpp::kBitsPerPixel != 1);
  bool FillAll(std::uint8_t bit) requires(TBpp::kBitsPerPixel == 1);
  // Allocates every tile of the grid, then every pixel v becomes: op 0
  // v AND value, 1 v OR value, 2 v XOR value, 3 NOT v (others leave it).
  // Pixels past the image's size stay 0. False as FillAll.
  bool BitOpAll(std::uint8_t op, std::uint8_t value) requires(TBpp::kBitsPerPixel == 8);
  // FillRow8 over the rectangle clipped to the image; false when nothing is left.
  bool ApplyRowOp(const TRowOp8& op, int x, int y, int w, int h) requires(TBpp::kBitsPerPixel == 8);

  // --- Row fills, pixel blends, content bounds (CImageTile_ops.cpp) ---
  // FillRow32 or FillRow1 over the rectangle clipped to the image; false when
  // nothing is left. An all-zero result allocates no tile.
  bool FillRect(const TFillInfo& info, int x, int y, int w, int h) requires(TBpp::kBitsPerPixel == 32);
  bool ApplyRowOp(const TRowOp1& op, int x, int y, int w, int h) requires(TBpp::kBitsPerPixel == 1);
  // Outside the image nothing; a 0 value on an absent tile allocates nothing,
  // any other value fetches or creates the tile even when it then stays
  // unchanged. 8 bits: the value when alpha > 254, else (value x alpha + old
  // x (255 - alpha)) / 255. 32 bits: CImage32::BlendPixel (source-over by the
  // opacity). 1 bit: with alpha >= 128 the pixel is set for a non-zero value
  // and cleared for 0; below 128 it is left.
  void BlendPixel(int x, int y, Pixel value, std::uint8_t alpha) requires(TBpp::kBitsPerPixel != 1);
  // The same blend into pixel (px, py) of one tile, for walks that hold it.
  static void BlendTilePixel(TImage& tile, int px, int py, Pixel value, std::uint8_t alpha)
    requires(TBpp::kBitsPerPixel != 1)
  {
    if constexpr (kIs32) {
      tile.BlendPixel(px, py, TPaintColor{value, alpha});
    } else if (alpha > 254) {
      tile.SetPixelFast(px, py, value);
    } else if constexpr (kIs8) {
      const int old = tile.GetPixel(px, py);
      tile.SetPixelFast(px, py, static_cast<std::uint8_t>((value * alpha + old * (255 - alpha)) / 255));
    }
  }
  void BlendPixel(int x, int y, std::uint8_t value, std::uint8_t alpha) requires(TBpp::kBitsPerPixel == 1);
  // 32 bits: B, G, R moved toward the colour by alpha (CImage32::
  // BlendPixelKeepAlpha), the pixel's alpha kept; nothing outside the image,
  // nor for colour 0 on an absent tile.
  void BlendPixelKeepAlpha(int x, int y, std::uint32_t colour, std::uint8_t alpha)
    requires(TBpp::kBitsPerPixel == 32);
  // Paint that keeps transparency: nothing outside the image or on an absent
  // tile (never creates one). 32 bits: the colour lerped in as onto an opaque
  // pixel (CImage32::BlendPixelOpaque), the pixel's alpha kept; 8 bits: as
  // BlendPixel.
  void BlendPixelProtected(int x, int y, Pixel value, std::uint8_t alpha) requires(TBpp::kBitsPerPixel != 1);
  // The smallest rectangle holding every non-zero pixel (32 bits: non-zero
  // word, so a transparent pixel with colour counts); empty when none.
  NRECT GetContentBounds() const;

  // Deletes every tile whose pixels are all 0 (at 32 bits: all alpha 0,
  // whatever the colour bytes); true when one was freed. The rectangle form
  // looks only at the tiles that meet the rectangle (clipped to the image).
  bool FreeEmptyTiles();
  bool FreeEmptyTilesInRect(int x, int y, int w, int h);

  // --- Scaled copies (image/ImageStretch.h) ---
  // This image becomes src scaled to this image's size; the rectangle form
  // computes only the pixels of (x, y, w, h).
  bool Stretch(const CImageTile& src, std::uint8_t mode, ProgressCallback progress)
    requires(TBpp::kBitsPerPixel != 1 && Edge == 128)
  {
    // Guarded as BltTracked is, for compilers that instantiate it anyway.
    if constexpr (!kIs1 && Edge == 128) return StretchRect(src, 0, 0, width_, height_, mode, progress);
    else return false;
  }
  bool StretchRect(const CImageTile& src, int x, int y, int w, int h, std::uint8_t mode, ProgressCallback progress)
    requires(TBpp::kBitsPerPixel != 1 && Edge == 128)
  {
    if constexpr (Edge != 128) return false;
    else if constexpr (kIs32) return StretchTile32(*this, src, x, y, w, h, mode, progress);
    else if constexpr (kIs8) return StretchTile8(*this, src, x, y, w, h, mode, progress);
    else return false;
  }

private:
  std::size_t RowBufferBytes() const {
    return static_cast<std::size_t>(tilesAcross_) * static_cast<std::size_t>(kSegmentBytes);
  }
  std::size_t Index(int tx, int ty) const {
    return static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesAcross_) +
           static_cast<std::size_t>(tx);
  }
  bool InGrid(int tx, int ty) const {
    return static_cast<std::uint32_t>(tx) < static_cast<std::uint32_t>(tilesAcross_) &&
           static_cast<std::uint32_t>(ty) < static_cast<std::uint32_t>(tilesDown_);
  }
  bool Inside(int x, int y) const {
    return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(width_) &&
           static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height_);
  }
  // Clamped tile columns of a span; false when none is left.
  bool SpanColumns(int x, int w, int& c0, int& c1) const;
  void Reset();

  int width_ = 0;
  int height_ = 0;
  TBlock<std::uint32_t> rowBuffer_;  // words: the 32-bit kernels read it as pixels
  std::unique_ptr<std::unique_ptr<TImage>[]> tiles_;
  int tilesAcross_ = 0;
  int tilesDown_ = 0;
  int tileCount_ = 0;
  bool missedTile_ = false;
};

// CImageTile32, CImageTile8 and CImageTile1 are named in image/ImageTypes.h.

// The plain image copied into tiles: resized, cleared, then row by row so
// that only tiles holding a non-zero pixel exist.
void CopyImageToTiles32(CImageTile32& tiles, const CImage32& image);
// Second entry points of CImage32::BltRectFromTile32 and BltFromTile32.
bool BlendTilesToImageRect32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src, int sx,
                             int sy, int w, int h);
bool BlendTilesToImage32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src);
// The whole 8-bit tiled image combined into the plain one at (dx, dy), row
// by row through BlendRow8 of the record's op (0: copied), clipped to it;
// false when nothing of it lands there.
bool BlendTilesToImage8(const TBltInfo& info, CImage8& dst, int dx, int dy, const CImageTile8& src);
NRECT ContentBoundsTile32(const CImageTile32& image);
NRECT ContentBoundsTile1(const CImageTile1& image);
// True when any pixel's alpha is not 255; an absent tile counts as transparent.
bool HasTransparentPixel(const CImageTile32& image);
// The rectangle (x, y, w, h) of a mipmap level, clipped to both images,
// copied to the same place of dst, tiles of 128 pixels: what a copy blit
// between images of one grid does (all-zero parts allocate no tile).
void CopyLevelRect(CImageTile32& dst, const CLevelTile32& src, int x, int y, int w, int h);

extern template class CImageTile<CImage32, 128, TBpp32, TBpp32>;
extern template class CImageTile<CImage8, 128, TBpp8, TBpp8>;
extern template class CImageTile<CImage1, 128, TBpp1, TBpp8>;
extern template class CImageTile<CImage32, 32, TBpp32, TBpp32>;

}  // namespace tesk
