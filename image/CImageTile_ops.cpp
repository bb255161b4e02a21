// CImageTile: tiled sources blitted onto plain images, the plain-to-tiled
// copy, the 32-bit and 1-bit rectangle fills, the single-pixel blends and the
// bounds of the non-zero content.
#include "image/CImageTile.h"

#include "image/CBltTable.h"
#include "image/Clipping.h"
#include "image/internal/TileBlit.h"
#include "image/internal/TileSpans.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk {
namespace internal {

namespace {
// Shared by the whole program. BlitRowsToPlain reads it once, before its row loop, so a change
// takes effect from the next blit and not halfway through one.
bool g_segmentPath = true;
}  // namespace

void SetTileSegmentPathEnabled(bool enabled) { g_segmentPath = enabled; }
bool TileSegmentPathEnabled() { return g_segmentPath; }

}  // namespace internal

namespace {

// A source row's room of this thread, of the source's row buffer's size:
// blits from one source onto plain images may run on several threads at
// once (a frame composed in pieces), so they do not share the source's own.
template <class TSrc>
internal::RowWord<TSrc>* ThreadRowOf(const TSrc& src, std::span<std::uint8_t>* bytes) {
  // Being static in a template, this gives each thread one buffer per source type. It holds 32-bit
  // words so that the same storage is aligned for 32-bit rows as well as for byte rows.
  thread_local std::vector<std::uint32_t> words;
  const std::size_t size = src.GetRowBuffer().size();
  // The buffer only grows, and the byte count is rounded up to whole words: 10 bytes need (10 + 3)
  // / 4 = 3 words. Growing may move the storage, so a returned pointer holds only until this
  // thread's next call for the same source type.
  if (words.size() * sizeof(std::uint32_t) < size) words.resize((size + 3) / 4);
  *bytes = {reinterpret_cast<std::uint8_t*>(words.data()), size};
  return reinterpret_cast<internal::RowWord<TSrc>*>(words.data());
}

// Tiled source rows onto a plain destination: read the source span into a
// row buffer and run the kernel straight into the destination row; where
// absent tiles may be skipped, run it on each present tile's segment of the
// span straight from the tile.
// TDepth is the tiled type of the destination's depth (for the skip probe);
// row(y) gives the destination's row y.
template <class TDepth, class TSrc, class Row, class Kernel>
bool BlitRowsToPlain(std::int8_t op, bool dstHasPixels, TImageSize dstSize, Row row, int dx, int dy, const TSrc& src,
                     int sx, int sy, int w, int h, Kernel kernel) {
  // Cleared before the early returns, so a refused blit leaves an empty dirty rectangle and not
  // the one from the previous blit.
  GetBltDirtyRect().Clear();
  if (!dstHasPixels || src.GetRowBuffer().empty()) return false;
  TCopyRect r{sx, sy, w, h, dx, dy};
  // Clipping can move both origins as well as shrink the size, so everything below works from r
  // and no longer from the raw arguments.
  if (!ClipCopyRect(src.GetSize(), dstSize, r)) return false;
  // Wraps the caller's kernel with both columns at 0, so the skip test tries the very kernel, with
  // its captured info, that the rows will run.
  auto probe = [&](const internal::RowWord<TSrc>* s, internal::RowWord<TDepth>* d, int n) { kernel(s, 0, d, 0, n); };
  const bool skip = internal::SkipsEmptySourceRows<TDepth, TSrc>(op, probe);
  // Segments leave out the pixels of absent tiles altogether. That is right only where zero source
  // pixels may be skipped; otherwise the kernel has to see the zeros, which the full-row read
  // supplies.
  const bool segments = skip && internal::TileSegmentPathEnabled();
  std::span<std::uint8_t> buffer;
  // Stays null on the segment path, which reads straight from the tiles and needs no row buffer.
  internal::RowWord<TSrc>* const words = segments ? nullptr : ThreadRowOf(src, &buffer);
  constexpr int kEdge = TSrc::kEdge;
  for (int i = 0; i < r.h; ++i) {
    const int y = r.sy + i;
    // A skipped row adds nothing to the dirty rectangle either.
    if (skip && !src.HasTileInSpan(r.sx, y, r.w)) continue;
    if (segments) {
      const int ty = y / kEdge;
      // The last tile is found from the last column inside the span, hence the - 1. With an edge
      // of 128, sx 100 and w 200 the last column is 299, so tiles 0 to 2 are visited; a span
      // ending exactly on a tile border does not touch the next tile.
      for (int tx = r.sx / kEdge; tx <= (r.sx + r.w - 1) / kEdge; ++tx) {
        const auto* tile = src.GetTile(tx, ty);
        if (!tile) continue;
        // Cuts the span to this tile, with b exclusive. In the same example the pieces are 100 to
        // 128, 128 to 256 and 256 to 300.
        const int a = std::max(r.sx, tx * kEdge), b = std::min(r.sx + r.w, (tx + 1) * kEdge);
        // Rows are passed from column 0 with the column beside them, because a 1-bit pixel has no
        // address of its own. For tile 1 of the example a is 128, so the source column is 0, the
        // destination column is dx + 28 and the count is 128.
        kernel(tile->GetPtr(0, y - ty * kEdge), a - tx * kEdge, row(r.dy + i), r.dx + (a - r.sx), b - a);
      }
    } else {
      // The row buffer is indexed by image column: the pixels land at r.sx and not at the start,
      // which is why the kernel gets r.sx as its source column.
      src.GetRow(buffer, r.sx, y, r.w);
      kernel(words, r.sx, row(r.dy + i), r.dx, r.w);
    }
    // Marks the whole clipped span of the row, even when only some of its tiles were present, so
    // the rectangle tells which rows were walked rather than which pixels changed.
    GetBltDirtyRect().AddPoint(r.dx, r.dy + i);
    GetBltDirtyRect().AddPoint(r.dx + r.w + 1, r.dy + i);
  }
  // True means that clipping left something to blit. If every row was skipped, the result is still
  // true and the dirty rectangle stays empty.
  return true;
}

}  // namespace

bool CImage32::BltRectFromTile8(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile8& src,
                                int sx, int sy, int w, int h) {
  return BlitRowsToPlain<CImageTile32>(
      info.op, dst.pixels_ != nullptr, dst.GetSize(), [&](int y) { return dst.At(0, y); }, dx, dy, src, sx, sy, w, h,
      [&](const std::uint8_t* s, int a, std::uint32_t* d, int b, int n) { BlendRow8To32(info, s, a, d, b, n); });
}

bool CImage32::BltFromTile8(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile8& src) {
  return BltRectFromTile8(info, dst, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
}

namespace {

// 32-bit tiles of either edge onto a plain 32-bit image through BlendRow32.
template <class TSrc, class Row>
bool BlitTiles32ToPlain(const TBltInfo32& info, bool dstHasPixels, TImageSize dstSize, Row row, int dx, int dy,
                        const TSrc& src, int sx, int sy, int w, int h) {
  // The tile edge comes from TSrc, so both tile sizes share this code. CImageTile32 is named only
  // for the destination's 32-bit word in the skip probe, whatever the source type is.
  return BlitRowsToPlain<CImageTile32>(
      info.op, dstHasPixels, dstSize, row, dx, dy, src, sx, sy, w, h,
      [&](const std::uint32_t* s, int a, std::uint32_t* d, int b, int n) { BlendRow32(info, s, a, d, b, n); });
}

}  // namespace

bool CImage32::BltRectFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src,
                                 int sx, int sy, int w, int h) {
  return BlitTiles32ToPlain(
      info, dst.pixels_ != nullptr, dst.GetSize(), [&](int y) { return dst.At(0, y); }, dx, dy, src, sx, sy, w, h);
}

bool CImage32::BltFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src) {
  return BltRectFromTile32(info, dst, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool CImage32::BltRectFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CLevelTile32& src,
                                 int sx, int sy, int w, int h) {
  return BlitTiles32ToPlain(
      info, dst.pixels_ != nullptr, dst.GetSize(), [&](int y) { return dst.At(0, y); }, dx, dy, src, sx, sy, w, h);
}

bool CImage32::BltFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CLevelTile32& src) {
  return BltRectFromTile32(info, dst, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool CImage32::BltFromTile1(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile1& src, int sx,
                            int sy, int w, int h) {
  return BlitRowsToPlain<CImageTile32>(
      info.op, dst.pixels_ != nullptr, dst.GetSize(), [&](int y) { return dst.At(0, y); }, dx, dy, src, sx, sy, w, h,
      [&](const std::uint8_t* s, int a, std::uint32_t* d, int b, int n) { BlendRow1To32(info, s, a, d, b, n); });
}

bool CImage32::BltFromTile1Image(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile1& src) {
  return BltFromTile1(info, dst, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool CImage32::BltFromTile1Default(CImage32& dst, int dx, int dy, const CImageTile1& src) {
  return BltFromTile1Image(TBltInfo32{}, dst, dx, dy, src);
}

bool CImage1::BltRectFromTile1(const TBltInfo& info, CImage1& dst, int dx, int dy, const CImageTile1& src, int sx,
                               int sy, int w, int h) {
  return BlitRowsToPlain<CImageTile1>(
      info.op, dst.bits_ != nullptr, dst.GetSize(), [&](int y) { return dst.Row(y); }, dx, dy, src, sx, sy, w, h,
      [&](const std::uint8_t* s, int a, std::uint8_t* d, int b, int n) { BlendRow1(info, s, a, d, b, n); });
}

bool CImage1::BltFromTile1(CImage1& dst, int dx, int dy, const CImageTile1& src) {
  return BltRectFromTile1(TBltInfo{}, dst, dx, dy, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlendTilesToImageRect32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src, int sx,
                             int sy, int w, int h) {
  return CImage32::BltRectFromTile32(info, dst, dx, dy, src, sx, sy, w, h);
}

bool BlendTilesToImage32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src) {
  return CImage32::BltFromTile32(info, dst, dx, dy, src);
}

// Has no access to a pixel member, so a null pointer for pixel (0, 0) stands for a destination
// without pixels.
bool BlendTilesToImage8(const TBltInfo& info, CImage8& dst, int dx, int dy, const CImageTile8& src) {
  return BlitRowsToPlain<CImageTile8>(
      info.op, dst.GetPtr(0, 0) != nullptr, dst.GetSize(), [&](int y) { return dst.GetPtr(0, y); }, dx, dy, src, 0, 0,
      src.GetWidth(), src.GetHeight(),
      [&](const std::uint8_t* s, int a, std::uint8_t* d, int b, int n) { BlendRow8(info, s, a, d, b, n); });
}

void CopyImageToTiles32(CImageTile32& tiles, const CImage32& image) {
  // Old tiles must go first: the loop below ORs onto what each row reads, so anything left over
  // would mix into the copy.
  tiles.Clear();
  if (!tiles.Resize(image.GetWidth(), image.GetHeight())) return;  // a refused size leaves it empty
  TBltInfo32 orInfo;
  orInfo.op = kBltOpOr;  // OR onto the zero row copies every word
  const int w = image.GetWidth();
  for (int y = 0; y < image.GetHeight(); ++y) {
    // Reloading the row is what zeroes the shared buffer, which still holds the previous row.
    // Without it, 0xF0 in one row and 0x0F below it would give 0xFF in the second.
    tiles.GetRow(tiles.GetRowBuffer(), 0, y, w);
    BlendRow32(orInfo, image.GetPtr(0, y), 0, tiles.GetRowWords(), 0, w);
    // Segments that are all zero create no tile, so blank areas of the image stay absent in the
    // tiled copy.
    tiles.SetRow(tiles.GetRowBuffer(), 0, y, w);
  }
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FillRect(const TFillInfo& info, int x, int y, int w, int h)
  requires(TBpp::kBitsPerPixel == 32)
{
  // Clips x, y, w and h in place, so the loop sees only columns and rows inside the image. Returns
  // false when there is no row buffer or nothing is left to fill.
  if (!rowBuffer_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  for (int i = 0; i < h; ++i) {
    // Each row is read, changed and written back through the image's own row buffer, so two such
    // calls on one image must not overlap in time.
    GetRow(GetRowBuffer(), x, y + i, w);
    FillRow32(info, GetRowWords(), x, w);
    SetRow(GetRowBuffer(), x, y + i, w);
  }
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::ApplyRowOp(const TRowOp1& op, int x, int y, int w, int h)
  requires(TBpp::kBitsPerPixel == 1)
{
  // Works like FillRect, but x reaches FillRow1 as a pixel column, which for packed bits is not a
  // byte offset.
  if (!rowBuffer_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  for (int i = 0; i < h; ++i) {
    GetRow(GetRowBuffer(), x, y + i, w);
    FillRow1(op, GetRowBuffer().data(), x, w);
    SetRow(GetRowBuffer(), x, y + i, w);
  }
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::BlendPixel(int x, int y, Pixel value, std::uint8_t alpha)
  requires(TBpp::kBitsPerPixel != 1)
{
  // Must come before the divisions: C++ rounds towards zero, so x = -1 would give tile 0 instead
  // of being rejected.
  if (!Inside(x, y)) return;
  // An absent tile already reads as 0, so painting 0 there returns before a tile is allocated for
  // it.
  if (value == 0 && !GetTile(x / Edge, y / Edge)) return;
  TImage* t = GetOrCreateTile(x / Edge, y / Edge);
  // The mask gives the column within the tile and relies on Edge being a power of two: with 128, x
  // = 300 lies in tile 2 at column 300 & 127 = 44. If no tile could be created, the pixel is
  // dropped without notice.
  if (t) BlendTilePixel(*t, x & (Edge - 1), y & (Edge - 1), value, alpha);
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::BlendPixelKeepAlpha(int x, int y, std::uint32_t colour,
                                                                  std::uint8_t alpha)
  requires(TBpp::kBitsPerPixel == 32)
{
  if (!Inside(x, y)) return;
  // Tests the whole colour word, whatever the alpha argument is; a non-zero colour goes on to
  // create the tile if it is absent.
  if (colour == 0 && !GetTile(x / Edge, y / Edge)) return;
  if constexpr (kIs32) {  // the constraint again, for compilers that instantiate it anyway
    if (TImage* t = GetOrCreateTile(x / Edge, y / Edge)) {
      t->BlendPixelKeepAlpha(x & (Edge - 1), y & (Edge - 1), TPaintColor{colour, alpha});
    }
  }
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::BlendPixelProtected(int x, int y, Pixel value, std::uint8_t alpha)
  requires(TBpp::kBitsPerPixel != 1)
{
  if (!Inside(x, y)) return;
  // Uses GetTile and not GetOrCreateTile, so paint lands only where a tile already exists and this
  // method never allocates. A value of 0 therefore needs no test of its own.
  TImage* t = GetTile(x / Edge, y / Edge);
  if (t == nullptr) return;
  if constexpr (kIs32) {
    t->BlendPixelOpaque(x & (Edge - 1), y & (Edge - 1), TPaintColor{value, alpha});
  } else {
    BlendTilePixel(*t, x & (Edge - 1), y & (Edge - 1), value, alpha);
  }
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::BlendPixel(int x, int y, std::uint8_t value, std::uint8_t alpha)
  requires(TBpp::kBitsPerPixel == 1)
{
  if (!Inside(x, y)) return;
  if (value == 0 && !GetTile(x / Edge, y / Edge)) return;
  if constexpr (kIs1) {  // the constraint again, for compilers that instantiate it anyway
    if (TImage* t = GetOrCreateTile(x / Edge, y / Edge)) {
      // Any non-zero value counts as a set bit here, whereas FillAll looks at the lowest bit
      // alone: 2 means set here but clear there.
      t->SetPixelAlpha(x & (Edge - 1), y & (Edge - 1), value != 0, alpha);
    }
  }
}

// Starts from the bounds of the present tiles and narrows them one side at a time: top, bottom,
// then left and right. The cost is one GetPixel call per pixel tested, highest when the tiles are
// mostly blank.
template <class TImage, int Edge, class TBpp, class TRowBpp>
NRECT CImageTile<TImage, Edge, TBpp, TRowBpp>::GetContentBounds() const {
  NRECT b = GetTileBounds();
  if (b.IsEmpty()) return b;
  // The tile bounds reach one pixel past the tiles; pixels past the image read 0.
  const int x0 = b.x;
  const int y0 = b.y;
  // Compared in 64 bits and narrowed only after the cut to the image size, so the result fits an
  // int. x1 and y1 are exclusive.
  const int x1 = static_cast<int>(std::min<std::int64_t>(b.Right(), width_));
  const int y1 = static_cast<int>(std::min<std::int64_t>(b.Bottom(), height_));
  // Compares the whole pixel with zero, so a 32-bit pixel with zero alpha but some colour still
  // counts as content.
  auto ink = [&](int x, int y) { return GetPixel(x, y) != Pixel{}; };
  int top = -1;
  for (int y = y0; y < y1 && top < 0; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (ink(x, y)) {
        top = y;
        break;
      }
    }
  }
  // Tiles can be present and yet hold only zeros; the result is then the empty rectangle.
  if (top < 0) return NRECT();
  // Row top is known to hold content, so it serves as the answer if the upward scan finds nothing
  // below it.
  int bottom = top;
  for (int y = y1 - 1; y > top; --y) {
    bool found = false;
    for (int x = x0; x < x1 && !found; ++x) found = ink(x, y);
    if (found) {
      bottom = y;
      break;
    }
  }
  // The start value is only a fallback: row top has content, so some column is bound to match.
  // Rows outside top to bottom are blank and need no look.
  int left = x1 - 1;
  for (int x = x0; x < x1; ++x) {
    bool found = false;
    for (int y = top; y <= bottom && !found; ++y) found = ink(x, y);
    if (found) {
      left = x;
      break;
    }
  }
  int right = left;
  for (int x = x1 - 1; x > left; --x) {
    bool found = false;
    for (int y = top; y <= bottom && !found; ++y) found = ink(x, y);
    if (found) {
      right = x;
      break;
    }
  }
  // All four edges are inclusive, hence the + 1: left 3 and right 7 make a width of 5.
  return NRECT(left, top, right - left + 1, bottom - top + 1);
}

NRECT ContentBoundsTile32(const CImageTile32& image) { return image.GetContentBounds(); }
NRECT ContentBoundsTile1(const CImageTile1& image) { return image.GetContentBounds(); }

// True as soon as one pixel's alpha is below 0xFF, so partly transparent pixels count too. An
// image with no tile positions gives false.
bool HasTransparentPixel(const CImageTile32& image) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const CImage32* tile = image.GetTile(tx, ty);
      // Pixels of an absent tile read as 0, which means zero alpha.
      if (tile == nullptr) return true;
      // Edge tiles are tested only up to the image's end: at width 300, tile 2 has 300 - 256 = 44
      // columns. The fills clear what lies beyond, and those zeros would otherwise be taken for
      // transparent pixels.
      const int w = std::min(128, width - tx * 128);
      const int h = std::min(128, height - ty * 128);
      for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = tile->GetPtr(0, y);
        if (row == nullptr) return true;
        for (int x = 0; x < w; ++x) {
          if ((row[x] >> 24) != 0xFF) return true;
        }
      }
    }
  }
  return false;
}

void CopyLevelRect(CImageTile32& dst, const CLevelTile32& src, int x, int y, int w, int h) {
  // The second clip works on what the first one left, so the rectangle fits both images. With x
  // 70, w 50, a source 100 wide and a destination 80 wide, w becomes 30 and then 10. The position
  // is the same in both images.
  if (!ClipRectToBounds(src.GetSize(), x, y, w, h) || !ClipRectToBounds(dst.GetSize(), x, y, w, h)) return;
  // This row starts at column x and holds just w pixels, unlike the images' row buffers, which are
  // indexed by image column. Using it leaves both of those untouched.
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  for (int r = y; r < y + h; ++r) {
    internal::ReadTileSpan(src, x, r, w, row.data());
    internal::WriteTileSpan(dst, x, r, w, row.data());
  }
}

// The member templates are defined in this source file, so other files can link only to the
// versions instantiated here. Using one of them for a further tile type needs its own line.
template bool CImageTile32::FillRect(const TFillInfo&, int, int, int, int);
template bool CImageTile1::ApplyRowOp(const TRowOp1&, int, int, int, int);
template void CImageTile32::BlendPixel(int, int, std::uint32_t, std::uint8_t);
template void CImageTile8::BlendPixel(int, int, std::uint8_t, std::uint8_t);
template void CImageTile1::BlendPixel(int, int, std::uint8_t, std::uint8_t);
template void CImageTile32::BlendPixelKeepAlpha(int, int, std::uint32_t, std::uint8_t);
template void CImageTile32::BlendPixelProtected(int, int, std::uint32_t, std::uint8_t);
template void CImageTile8::BlendPixelProtected(int, int, std::uint8_t, std::uint8_t);
template NRECT CImageTile32::GetContentBounds() const;
template NRECT CImageTile8::GetContentBounds() const;
template NRECT CImageTile1::GetContentBounds() const;

}  // namespace tesk
