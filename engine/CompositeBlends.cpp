// The cross-depth whole-image blends, the masked and tracked blends of the
// edit steps, the blend by layer mode and the freeing of emptied tiles in a rectangle.
#include "engine/CompositeBlends.h"

#include "image/CBltTable.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>

namespace tesk {
namespace {

// Ops of BlendRow32To8 that write the target even from a transparent source
// (0 and 19 store ink x alpha, 20 stores the alpha): their rows are never skipped.
constexpr bool Row32To8WritesEmptySource(std::int8_t op) {
  return op == kBltOpCopy || op == kBltOpInkFromColor || op == kBltOpAlphaToValue;
}

// Tiled source rows blended into tiled target rows through both images'
// row buffers (indexed by image column). A mask, of the source's size, is
// read at the source's columns and its rows without tiles are skipped.
template <class TDst, class TSrc, class Kernel>
bool BlendTileRows(bool skipEmpty, TDst& dst, int x, int y, const TSrc& src, int sx, int sy, int w, int h,
                   const CImageTile8* mask, Kernel kernel) {
  // Cleared ahead of every early return, so a caller that reads the rectangle after a false result
  // does not find the one left by an earlier blend.
  GetBltDirtyRect().Clear();
  // The mask has no position of its own: it is read at the source's rows and columns, which only
  // works when both images have the same extent.
  if (mask != nullptr && (mask->GetWidth() != src.GetWidth() || mask->GetHeight() != src.GetHeight())) {
    return false;
  }
  if (dst.GetRowBuffer().empty() || src.GetRowBuffer().empty()) return false;
  if (mask != nullptr && mask->GetRowBuffer().empty()) return false;
  // Clipping adjusts this one record for both images at once, so the loop uses only r; the raw
  // parameters may still reach outside either image.
  TCopyRect r{sx, sy, w, h, x, y};
  if (!ClipCopyRect(src.GetSize(), dst.GetSize(), r)) return false;
  for (int i = 0; i < r.h; ++i) {
    // A skipped row is neither read nor written and adds nothing to the dirty rectangle. The test
    // covers the clipped span only, so tiles elsewhere in the row do not count.
    if (skipEmpty && !src.HasTileInSpan(r.sx, r.sy + i, r.w)) continue;
    if (mask != nullptr) {
      if (!mask->HasTileInSpan(r.sx, r.sy + i, r.w)) continue;
      // The kernel call below does not receive the mask. The masked callers' lambdas capture it
      // and read this row buffer themselves, so the row has to be loaded before the kernel runs.
      mask->GetRow(mask->GetRowBuffer(), r.sx, r.sy + i, r.w);
    }
    src.GetRow(src.GetRowBuffer(), r.sx, r.sy + i, r.w);
    // The kernel blends in place, and SetRow stores the whole span afterwards. Without loading the
    // old row first, pixels the kernel leaves alone would be overwritten with whatever the buffer
    // held from an earlier row.
    dst.GetRow(dst.GetRowBuffer(), r.dx, r.dy + i, r.w);
    kernel(src, r.sx, dst, r.dx, r.w);
    dst.SetRow(dst.GetRowBuffer(), r.dx, r.dy + i, r.w);
    // The rectangle grows point by point, so the two ends of each drawn row are enough to make it
    // span all of them.
    GetBltDirtyRect().AddPoint(r.dx, r.dy + i);
    GetBltDirtyRect().AddPoint(r.dx + r.w + 1, r.dy + i);
  }
  return true;
}

}  // namespace

void BlendPixelByMode(int mode, std::uint32_t* pixel, std::uint32_t color, std::uint8_t amount) {
  switch (mode) {
    case 0: BlendPixelColor(pixel, &color, amount); break;
    case 1: BlendPixelMultiply(pixel, &color, amount); break;
    case 2: BlendPixelAdd(pixel, &color, amount); break;
    default: break;
  }
}

bool BlendTile8ToImage32Rect(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h) {
  // A plain CImage32 target goes to that class's own blit; BlendTileRows needs the row buffers of
  // two tiled images.
  return CImage32::BltRectFromTile8(info, dst, x, y, src, sx, sy, w, h);
}

bool BlendTile8ToImage32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile8& src) {
  return BlendTile8ToImage32Rect(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlendTile1ToImage32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile1& src) {
  return CImage32::BltFromTile1Image(info, dst, x, y, src);
}

bool BlendTile1ToTile32Rect(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile1& src, int sx,
                            int sy, int w, int h) {
  // Every op BltOpSkipsEmptySource lets skip leaves a 32-bit row alone under clear bits.
  return BlendTileRows(BltOpSkipsEmptySource(info.op), dst, x, y, src, sx, sy, w, h, nullptr,
                       [&](const CImageTile1& s, int a, CImageTile32& d, int b, int n) {
                         // Both rows are passed from column 0 together with the start columns a
                         // and b, because the row buffers are indexed by image column. The 32-bit
                         // row is taken as words so that b counts pixels, not bytes.
                         BlendRow1To32(info, s.GetRowBuffer().data(), a, d.GetRowWords(), b, n);
                       });
}

bool BlendTile1ToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile1& src) {
  return BlendTile1ToTile32Rect(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlendTile32ToTile8Rect(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile32& src, int sx,
                            int sy, int w, int h) {
  // Both tests are needed. With kBltOpCopy over a target value of 200, a transparent source pixel
  // stores ink x 0 = 0; skipping that row as empty would leave the 200 standing.
  const bool skip = BltOpSkipsEmptySource(info.op) && !Row32To8WritesEmptySource(info.op);
  return BlendTileRows(skip, dst, x, y, src, sx, sy, w, h, nullptr,
                       [&](const CImageTile32& s, int a, CImageTile8& d, int b, int n) {
                         BlendRow32To8(info, s.GetRowWords(), a, d.GetRowBuffer().data(), b, n);
                       });
}

bool BlendTile32ToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile32& src) {
  return BlendTile32ToTile8Rect(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool BlendTile8ToTile32Masked(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile8& src,
                              int sx, int sy, int w, int h, const CImageTile8& mask) {
  return BlendTileRows(BltOpSkipsEmptySource(info.op), dst, x, y, src, sx, sy, w, h, &mask,
                       [&](const CImageTile8& s, int a, CImageTile32& d, int b, int n) {
                         // The column a serves the source and the mask alike, while b belongs to
                         // the target; this is what the size check in BlendTileRows protects.
                         BlendRow8To32Masked(info, s.GetRowBuffer().data(), a, d.GetRowWords(), b, n,
                                             mask.GetRowBuffer().data());
                       });
}

bool BlendTile8ToTile8Masked(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h, const CImageTile8& mask) {
  return BlendTileRows(BltOpSkipsEmptySource(info.op), dst, x, y, src, sx, sy, w, h, &mask,
                       [&](const CImageTile8& s, int a, CImageTile8& d, int b, int n) {
                         BlendRow8Masked(info, s.GetRowBuffer().data(), a, d.GetRowBuffer().data(), b, n,
                                         mask.GetRowBuffer().data());
                       });
}

bool BlendTile8ToTile1Masked(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h, const CImageTile8& mask) {
  return BlendTileRows(BltOpSkipsEmptySource(info.op), dst, x, y, src, sx, sy, w, h, &mask,
                       [&](const CImageTile8& s, int a, CImageTile1& d, int b, int n) {
                         // A bit cannot take a partial weight, so the mask acts as a second
                         // threshold: coverage 200 under mask 100 changes nothing, coverage 128
                         // under mask 128 does.
                         BlendRow8To1Masked(info, s.GetRowBuffer().data(), a, d.GetRowBuffer().data(), b, n,
                                            mask.GetRowBuffer().data());
                       });
}

bool BlendTileRows1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImageTile8& src, int sx, int sy,
                    int w, int h) {
  // The null mask turns off the size check and the skipping by mask tiles; rows then drop out only
  // when the source has no tile there and the op allows it.
  return BlendTileRows(BltOpSkipsEmptySource(info.op), dst, x, y, src, sx, sy, w, h, nullptr,
                       [&](const CImageTile8& s, int a, CImageTile1& d, int b, int n) {
                         BlendRow8To1(info, s.GetRowBuffer().data(), a, d.GetRowBuffer().data(), b, n);
                       });
}


}  // namespace tesk
