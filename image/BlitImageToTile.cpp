// Plain-to-tiled blits through the destination's row buffer.
#include "image/BlitImageToTile.h"

#include "image/CBltTable.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/kernels/RowKernels.h"

namespace tesk {
namespace {

// row(sy) is the source row at column 0 (null when absent); kernel(source
// row, sx, buffer, x, w) blends one row into the buffer.
template <class TTiled, class TPlain, class Row, class Kernel>
bool BlitRows(TTiled& dst, int x, int y, const TPlain& src, int sx, int sy, int w, int h, Row row, Kernel kernel) {
  // Cleared before the checks, so a call that returns false leaves an empty rectangle and not the
  // one of an earlier blit.
  GetBltDirtyRect().Clear();
  TCopyRect r{sx, sy, w, h, x, y};
  // ClipCopyRect adjusts r in place; from here on only r is valid, not the raw arguments.
  if (dst.GetRowBuffer().empty() || !ClipCopyRect(src.GetSize(), dst.GetSize(), r)) return false;
  const auto buffer = dst.GetRowBuffer();
  for (int i = 0; i < r.h; ++i) {
    const int dy = r.dy + i;
    const auto* s = row(r.sy + i);
    // An absent source row leaves its destination row unwritten and out of the dirty rectangle.
    if (!s) continue;
    // The kernel blends over what the buffer holds, so the current destination pixels must be
    // loaded first and stored back after it. The buffer is indexed by destination column, hence
    // r.dx as the kernel's position.
    dst.GetRow(buffer, r.dx, dy, r.w);
    kernel(s, r.sx, r.dx, r.w);
    GetBltDirtyRect().AddPoint(r.dx, dy);
    GetBltDirtyRect().AddPoint(r.dx + r.w + 1, dy);
    dst.SetRow(buffer, r.dx, dy, r.w);
  }
  // True means that the clipped rectangle was not empty, even if every source row was absent.
  return true;
}

}  // namespace

bool BlitImageRectToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImage32& src, int sx,
                           int sy, int w, int h) {
  // The kernel writes through GetRowWords while BlitRows loads and stores GetRowBuffer, so both
  // must view the same storage.
  return BlitRows(
      dst, x, y, src, sx, sy, w, h, [&src](int r) { return src.GetPtr(0, r); },
      [&](const std::uint32_t* s, int a, int b, int n) { BlendRow32(info, s, a, dst.GetRowWords(), b, n); });
}

bool BlitImageRectToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImage8& src, int sx, int sy,
                          int w, int h) {
  // Rows are fetched at column 0 because the kernel applies the source offset itself; adding sx
  // here would count it twice.
  return BlitRows(
      dst, x, y, src, sx, sy, w, h, [&src](int r) { return src.GetPtr(0, r); },
      [&](const std::uint8_t* s, int a, int b, int n) { BlendRow8(info, s, a, dst.GetRowBuffer().data(), b, n); });
}

bool BlitImageRectToTile1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImage1& src, int sx, int sy,
                          int w, int h) {
  return BlitRows(
      dst, x, y, src, sx, sy, w, h, [&src](int r) { return src.GetPtr(0, r); },
      [&](const std::uint8_t* s, int a, int b, int n) { BlendRow1(info, s, a, dst.GetRowBuffer().data(), b, n); });
}

bool BlitImageToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImage32& src) {
  // The full source size can be passed as it is, since BlitRows clips it to the destination.
  return BlitImageRectToTile32(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlitImageToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImage8& src) {
  return BlitImageRectToTile8(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlitImageToTile1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImage1& src) {
  return BlitImageRectToTile1(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

}  // namespace tesk
