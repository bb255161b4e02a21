// The tip's resampler and the plain-to-tiled blits of the bitmap-tip brush.
#include "brush/BrushImageBlits.h"

#include "image/CBltTable.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/ImageRotate.h"
#include "image/ImageSample.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

namespace tesk {
namespace {

// Called once per blended row with the clipped position and width, so the dirty rectangle grows
// only by rows that were really processed. A row 10 wide at x = 5 adds the columns 5 and 16.
void TrackRow(int x, int y, int w) {
  GetBltDirtyRect().AddPoint(x, y);
  GetBltDirtyRect().AddPoint(x + w + 1, y);
}

// Plain rows into a tiled image through its whole-width row buffer:
// kernel(source row at column 0, sx, buffer, x, w).
template <class TTiled, class TKernel>
bool BlitPlainRows(TTiled* dst, int x, int y, const CImage8* src, int sx, int sy, int w, int h, TKernel&& kernel) {
  // Emptied before the checks, so a call refused below leaves no rectangle behind from an earlier
  // blit.
  GetBltDirtyRect().Clear();
  if (!dst || !src || dst->GetRowBuffer().empty()) return false;
  TCopyRect r{sx, sy, w, h, x, y};
  // Clips r in place against both images; from here on only r may be used, since the plain
  // arguments can still reach outside.
  if (!ClipCopyRect(src->GetSize(), dst->GetSize(), r)) return false;
  const auto buffer = dst->GetRowBuffer();
  for (int i = 0; i < r.h; ++i) {
    const std::uint8_t* s = src->GetPtr(0, r.sy + i);
    if (!s) continue;
    // The old target row has to be loaded first: the kernel blends into what the buffer holds, and
    // SetRow then stores the result over the same span.
    dst->GetRow(buffer, r.dx, r.dy + i, r.w);
    kernel(s, r.sx, r.dx, r.w);
    TrackRow(r.dx, r.dy + i, r.w);
    dst->SetRow(buffer, r.dx, r.dy + i, r.w);
  }
  return true;
}

}  // namespace

void DrawRotatedImage8Rect(CImage8* dst, const CImage8* src, double angle, double scale, bool bilinear,
                           const CVector2<double>* axisScale, int rx, int ry, int rw, int rh, int cx, int cy) {
  // The sampler reads src while rows of dst are being written, which is why the two must be
  // different images.
  if (!dst || !src || scale == 0.0) return;
  const TRotateScale axes{axisScale ? axisScale->x : 1.0, axisScale ? axisScale->y : 1.0};
  CRotateScan scan;
  if (!scan.Begin(dst->GetWidth(), dst->GetHeight(), angle, static_cast<float>(scale), &axes, rx, ry, rw, rh, cx,
                  cy)) {
    return;
  }
  for (int y = scan.Y(); y < scan.Y() + scan.Height(); ++y) {
    // Source positions are 16.16 fixed point held in 64 bits, so a long row can run far outside
    // the source without overflowing.
    std::int64_t fx = 0, fy = 0;
    scan.RowStart(y, fx, fy);
    std::uint8_t* row = dst->GetPtr(scan.X(), y);
    if (!row) continue;
    for (int i = 0; i < scan.Width(); ++i, fx = StepFixed(fx, scan.StepX()), fy = StepFixed(fy, scan.StepY())) {
      // Guards the narrowing to 32 bits below: a far-off position would otherwise wrap round and
      // could land on a real source pixel.
      const bool near = FitsFixed32(fx) && FitsFixed32(fy);
      if (bilinear) {
        // Stays 0 when the position is too far off to sample, so the bilinear path writes every
        // pixel of the scanned area, unlike the nearest path.
        std::uint8_t out = 0;
        if (near) SampleBilinear8(*src, static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), out);
        row[i] = out;
      } else if (near) {
        // The shift rounds down: 98304 (1.5) gives column 1, and -1 gives column -1, not 0, so a
        // position just left of the source is not taken for its first column.
        const std::uint8_t* p = src->GetPtr(static_cast<int>(fx >> 16), static_cast<int>(fy >> 16));
        if (p) row[i] = *p;
      }
    }
  }
}

void DrawRotatedImage8(CImage8* dst, const CImage8* src, double angle, double scale, bool bilinear,
                       const CVector2<double>* axisScale, int cx, int cy) {
  // Needed here because the size of dst is read for the call; a null src is left to the callee's
  // own check.
  if (!dst) return;
  DrawRotatedImage8Rect(dst, src, angle, scale, bilinear, axisScale, 0, 0, dst->GetWidth(), dst->GetHeight(), cx,
                        cy);
}

bool BlitImage8ToTile32Rect(const TBltInfo32* info, CImageTile32* dst, int x, int y, const CImage8* src, int sx,
                            int sy, int w, int h) {
  if (!info) return false;
  // The helper passes the source row, both start columns and the count, but not its buffer; the
  // kernel fetches that from dst, and it has to be the row just loaded.
  return BlitPlainRows(dst, x, y, src, sx, sy, w, h, [&](const std::uint8_t* s, int a, int b, int n) {
    BlendRow8To32(*info, s, a, dst->GetRowWords(), b, n);
  });
}

bool BlitImage8ToTile32(const TBltInfo32* info, CImageTile32* dst, int x, int y, const CImage8* src) {
  return src && BlitImage8ToTile32Rect(info, dst, x, y, src, 0, 0, src->GetWidth(), src->GetHeight());
}

bool BlitImage8ToTile1Rect(const TBltInfo* info, CImageTile1* dst, int x, int y, const CImage8* src, int sx,
                           int sy, int w, int h) {
  if (!info) return false;
  return BlitPlainRows(dst, x, y, src, sx, sy, w, h, [&](const std::uint8_t* s, int a, int b, int n) {
    BlendRow8To1(*info, s, a, dst->GetRowBuffer().data(), b, n);
  });
}

bool BlitImage8ToTile1(const TBltInfo* info, CImageTile1* dst, int x, int y, const CImage8* src) {
  return src && BlitImage8ToTile1Rect(info, dst, x, y, src, 0, 0, src->GetWidth(), src->GetHeight());
}

bool BlitTile8ToImage8Rect(const TBltInfo* info, CImage8* dst, int x, int y, const CImageTile8* src, int sx,
                           int sy, int w, int h) {
  GetBltDirtyRect().Clear();
  if (!info || !dst || !src || src->GetRowBuffer().empty()) return false;
  TCopyRect r{sx, sy, w, h, x, y};
  if (!ClipCopyRect(src->GetSize(), dst->GetSize(), r)) return false;
  // Asked once, as the op is the same for every row.
  const bool skipEmpty = BltOpSkipsEmptySource(info->op);
  const auto buffer = src->GetRowBuffer();
  for (int i = 0; i < r.h; ++i) {
    std::uint8_t* d = dst->GetPtr(0, r.dy + i);
    if (!d) continue;
    // GetRow must stay the first operand: it fills the buffer, and with skipEmpty tested first an
    // op that does not skip would blend the previous row's pixels. A skipped row is not added to
    // the dirty rectangle either.
    if (!src->GetRow(buffer, r.sx, r.sy + i, r.w) && skipEmpty) continue;
    BlendRow8(*info, buffer.data(), r.sx, d, r.dx, r.w);
    TrackRow(r.dx, r.dy + i, r.w);
  }
  return true;
}

bool BlitTile8ToImage8(const TBltInfo* info, CImage8* dst, int x, int y, const CImageTile8* src) {
  return src && BlitTile8ToImage8Rect(info, dst, x, y, src, 0, 0, src->GetWidth(), src->GetHeight());
}

}  // namespace tesk
