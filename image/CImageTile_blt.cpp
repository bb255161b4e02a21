// CImageTile: the row-by-row blits between tiled images and the whole-image
// and 8-bit row-op fills.
#include "image/CImageTile.h"

#include "image/CBltTable.h"
#include "image/Clipping.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/internal/TileBlit.h"
#include "image/kernels/RowKernels.h"

namespace tesk {
namespace {

// Source and destination rows meet in their own row buffers: read the source
// span, read the destination span, run the kernel over columns sx and dx,
// write the destination segments back (all-zero segments of absent tiles stay
// absent). Source and destination must be different images. kernel(src row,
// sx, dst row, dx, count).
template <class TDst, class TSrc, class Kernel>
bool BlitRows(std::int8_t op, TDst& dst, int dx, int dy, const TSrc& src, int sx, int sy, int w, int h,
              bool tracked, Kernel kernel) {
  if (tracked) GetBltDirtyRect().Clear();
  if (src.GetRowBuffer().empty() || dst.GetRowBuffer().empty()) return false;
  TCopyRect r{sx, sy, w, h, dx, dy};
  if (!ClipCopyRect(src.GetSize(), dst.GetSize(), r)) return false;
  auto probeKernel = [&](const internal::RowWord<TSrc>* s, internal::RowWord<TDst>* d, int n) { kernel(s, 0, d, 0, n); };
  const bool skip = internal::SkipsEmptySourceRows<TDst, TSrc>(op, probeKernel);
  for (int i = 0; i < r.h; ++i) {
    if (skip && !src.HasTileInSpan(r.sx, r.sy + i, r.w)) continue;
    src.GetRow(src.GetRowBuffer(), r.sx, r.sy + i, r.w);
    dst.GetRow(dst.GetRowBuffer(), r.dx, r.dy + i, r.w);
    kernel(internal::RowOf(src), r.sx, internal::RowOf(dst), r.dx, r.w);
    dst.SetRow(dst.GetRowBuffer(), r.dx, r.dy + i, r.w);
    if (tracked) {
      GetBltDirtyRect().AddPoint(r.dx, r.dy + i);
      GetBltDirtyRect().AddPoint(r.dx + r.w + 1, r.dy + i);
    }
  }
  return true;
}

// 32-bit rows blend alike whatever the tile edge; the 8-bit rows' kernel
// depends on the tile kind, which the last argument names.
void RunKernel(const TBltInfo32& info, const std::uint32_t* s, int sx, std::uint32_t* d, int dx, int n,
               const void*) {
  BlendRow32(info, s, sx, d, dx, n);
}
void RunKernel(const TBltInfo& info, const std::uint8_t* s, int sx, std::uint8_t* d, int dx, int n,
               const CImageTile8*) {
  BlendRow8(info, s, sx, d, dx, n);
}
void RunKernel(const TBltInfo& info, const std::uint8_t* s, int sx, std::uint8_t* d, int dx, int n,
               const CImageTile1*) {
  BlendRow1(info, s, sx, d, dx, n);
}

// Blt and BltTracked. One row buffer cannot hold both rows of a blit of an
// image onto itself, so that source is read from a copy.
template <class T>
bool BltSameDepth(T& dst, const typename T::BltInfo& info, int dx, int dy, const T& src, int sx, int sy, int w,
                  int h, bool tracked) {
  if (&src == &dst) {
    T copy;
    if (!copy.Assign(src)) {
      if (tracked) GetBltDirtyRect().Clear();
      return false;
    }
    return BltSameDepth(dst, info, dx, dy, copy, sx, sy, w, h, tracked);
  }
  return BlitRows(info.op, dst, dx, dy, src, sx, sy, w, h, tracked, [&](auto s, int a, auto d, int b, int n) {
    RunKernel(info, s, a, d, b, n, &dst);
  });
}

// A whole-tile fill stays inside the image: the pixels of an edge tile past
// the image's end (from column cols, and every row from row rows) are
// cleared, so nothing shows there when the grid grows or a level reads them.
template <class TImage>
void ClearPastTheEnd(TImage& tile, int cols, int rows) {
  const int edge = tile.GetWidth();
  if (cols >= edge && rows >= tile.GetHeight()) return;
  for (int y = 0; y < tile.GetHeight(); ++y) {
    for (int x = y < rows ? cols : 0; x < edge; ++x) tile.SetPixelFast(x, y, {});
  }
}

}  // namespace

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::Blt(const BltInfo& info, int dx, int dy, const CImageTile& src,
                                                   int sx, int sy, int w, int h) {
  return BltSameDepth(*this, info, dx, dy, src, sx, sy, w, h, false);
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::BltTracked(const BltInfo& info, int dx, int dy,
                                                          const CImageTile& src, int sx, int sy, int w, int h) {
  return BltSameDepth(*this, info, dx, dy, src, sx, sy, w, h, true);
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::BltFromTile8(const TBltInfo32& info, int dx, int dy,
                                                            const Tile8Image& src, int sx, int sy, int w, int h)
  requires(TBpp::kBitsPerPixel == 32 && Edge == 128)
{
  return BlitRows(info.op, *this, dx, dy, src, sx, sy, w, h, true,
                  [&](const std::uint8_t* s, int a, std::uint32_t* d, int b, int n) {
                    BlendRow8To32(info, s, a, d, b, n);
                  });
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FillAll(Pixel value)
  requires(TBpp::kBitsPerPixel != 1)
{
  if (!tiles_) return false;
  for (int ty = 0; ty < tilesDown_; ++ty) {
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      TImage* t = GetOrCreateTile(tx, ty);
      if (!t) return false;
      t->Fill(value);
      ClearPastTheEnd(*t, width_ - tx * Edge, height_ - ty * Edge);
    }
  }
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FillAll(std::uint8_t bit)
  requires(TBpp::kBitsPerPixel == 1)
{
  if (!tiles_) return false;
  for (int ty = 0; ty < tilesDown_; ++ty) {
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      TImage* t = GetOrCreateTile(tx, ty);
      if (!t) return false;
      t->Fill((bit & 1u) != 0);
      ClearPastTheEnd(*t, width_ - tx * Edge, height_ - ty * Edge);
    }
  }
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::BitOpAll(std::uint8_t op, std::uint8_t value)
  requires(TBpp::kBitsPerPixel == 8)
{
  if (!tiles_) return false;
  for (int ty = 0; ty < tilesDown_; ++ty) {
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      TImage* t = GetOrCreateTile(tx, ty);
      if (!t) return false;
      t->MaskPixels(op, value);
      ClearPastTheEnd(*t, width_ - tx * Edge, height_ - ty * Edge);
    }
  }
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::ApplyRowOp(const TRowOp8& op, int x, int y, int w, int h)
  requires(TBpp::kBitsPerPixel == 8)
{
  if (!rowBuffer_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  const std::span<std::uint8_t> row = GetRowBuffer();
  for (int i = 0; i < h; ++i) {
    GetRow(row, x, y + i, w);
    FillRow8(op, row.data(), x, w);
    SetRow(row, x, y + i, w);
  }
  return true;
}

template bool CImageTile32::Blt(const TBltInfo32&, int, int, const CImageTile32&, int, int, int, int);
template bool CImageTile8::Blt(const TBltInfo&, int, int, const CImageTile8&, int, int, int, int);
template bool CImageTile1::Blt(const TBltInfo&, int, int, const CImageTile1&, int, int, int, int);
template bool CImageTile32::BltTracked(const TBltInfo32&, int, int, const CImageTile32&, int, int, int, int);
template bool CImageTile8::BltTracked(const TBltInfo&, int, int, const CImageTile8&, int, int, int, int);
template bool CImageTile1::BltTracked(const TBltInfo&, int, int, const CImageTile1&, int, int, int, int);
template bool CImageTile32::BltFromTile8(const TBltInfo32&, int, int, const CImageTile8&, int, int, int, int);
// The level grid's copies, which its whole-tile members call.
template bool CLevelTile32::Blt(const TBltInfo32&, int, int, const CLevelTile32&, int, int, int, int);
template bool CLevelTile32::BltTracked(const TBltInfo32&, int, int, const CLevelTile32&, int, int, int, int);
template bool CImageTile32::FillAll(std::uint32_t);
template bool CLevelTile32::FillAll(std::uint32_t);
template bool CImageTile8::FillAll(std::uint8_t);
template bool CImageTile8::BitOpAll(std::uint8_t, std::uint8_t);
template bool CImageTile1::FillAll(std::uint8_t);
template bool CImageTile8::ApplyRowOp(const TRowOp8&, int, int, int, int);

}  // namespace tesk
