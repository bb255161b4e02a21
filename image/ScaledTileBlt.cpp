// The scaled draws of tiled images: one row walk in 16.16 fixed point for the
// three source depths, each with its stretched row kernel.
#include "image/ScaledTileBlt.h"

#include "image/CBltTable.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/internal/TileBlit.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

constexpr std::int64_t kOne = 65536;

// The 16.16 step of a scale, held at the source side: from a step of a whole
// side on, every sample after the first lies past the end and reads the edge,
// so larger scales draw the same and the step stays below 2^33. With a target
// row below 2^29 pixels, positions stay below 2^62.
std::int64_t FixedStep(double scale, int side) {
  return static_cast<std::int64_t>(static_cast<double>(kOne) * std::min(scale, static_cast<double>(side)));
}

// The end (exclusive) of the source columns or rows that samples may read:
// the source rectangle's end, at most the image's side. It lies past the
// start even where start + extent rounds to start (a vanishing side at a
// large start).
int SampleEnd(double start, double extent, int side) {
  const double end = std::max(std::ceil(start + extent), std::floor(start) + 1.0);
  return static_cast<int>(std::clamp(end, 1.0, static_cast<double>(side)));
}

// Whether a pixel of the n at d has alpha 0.
bool AnyTransparent(const std::uint32_t* d, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0) return true;
  }
#endif
  for (; i < n; ++i) {
    if ((d[i] & 0xFF000000u) == 0) return true;
  }
  return false;
}

// The walk shared by the three depths. kernel(source row, target row, dx,
// count, pos, srcWidth, step) is the depth's stretched row kernel.
template <class TSrc, class Kernel>
bool DrawScaledRows(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place,
                    const TScaledCopyRect& rect, const TSrc& src, Kernel kernel) {
  NRECT& dirty = GetBltDirtyRect();
  dirty.Clear();
  if (!target.GetPtr(0, 0) || src.GetRowBuffer().empty()) return false;
  TScaledCopyRect r = rect;
  if (!ClipScaledCopyRect(src.GetSize(), place.frame, r)) return false;

  const std::int64_t bias = info.sampleBias != 0 ? 512 : 0;
  const std::int64_t stepX = FixedStep(r.scaleX, src.GetWidth());
  const std::int64_t stepY = FixedStep(r.scaleY, src.GetHeight());
  std::int64_t posX = static_cast<std::int64_t>(static_cast<double>(kOne) * r.sx) + bias;
  std::int64_t posY = static_cast<std::int64_t>(static_cast<double>(kOne) * r.sy) + bias;
  const int colEnd = SampleEnd(r.sx, r.sw, src.GetWidth());
  const int rowEnd = SampleEnd(r.sy, r.sh, src.GetHeight());
  // Held at the last row, the walk cannot overflow however tall the target.
  const std::int64_t posYLimit = static_cast<std::int64_t>(rowEnd) * kOne;

  // The walk over the frame, then the part of it inside the target: the
  // samples are those of the whole frame's walk.
  const int frameX0 = static_cast<int>(r.dx);
  const int frameY0 = static_cast<int>(r.dy);
  const int frameCount = std::min(static_cast<int>(r.dw), place.frame.width - frameX0);
  const int frameRows = std::min(static_cast<int>(r.dh), place.frame.height - frameY0);
  const int skipX = std::max(0, place.x - frameX0), skipY = std::max(0, place.y - frameY0);
  const int x0 = frameX0 + skipX - place.x;
  const int y0 = frameY0 + skipY - place.y;
  const int count = std::min(frameCount - skipX, target.GetWidth() - x0);
  const int rows = std::min(frameRows - skipY, target.GetHeight() - y0);
  if (count < 1 || rows < 1) return false;
  posX += static_cast<std::int64_t>(skipX) * stepX;
  posY = std::min(posY + static_cast<std::int64_t>(skipY) * stepY, std::max(posY, posYLimit));

  // The source columns the samples read: only these segments are fetched
  // into the row buffer and tested for tiles.
  const auto column = [colEnd](std::int64_t pos) {
    return static_cast<int>(std::min<std::int64_t>(pos >> 16, colEnd - 1));
  };
  const int c0 = column(posX);
  const int span = column(posX + static_cast<std::int64_t>(count - 1) * stepX) - c0 + 1;

  // Rows without tiles are skipped as the tiled blits skip them, except that
  // a pixel left transparent counts as left alone: the stretched source-over
  // writes a zero source into transparent pixels, which changes no visible
  // pixel, and skipping keeps sparse images cheap and their empty rows out
  // of the dirty rectangle.
  auto probe = [&](const internal::RowWord<TSrc>* s, std::uint32_t* d, int n) {
    std::array<std::uint32_t, 256> before{};
    n = std::min(n, static_cast<int>(before.size()));
    std::copy(d, d + n, before.begin());
    kernel(s, d, 0, n, 0, n, kOne);
    for (int i = 0; i < n; ++i) {
      const std::uint32_t b = before[static_cast<std::size_t>(i)];
      if ((d[i] >> 24) == 0 && (b >> 24) == 0) d[i] = b;
    }
  };
  const bool skip = internal::SkipsEmptySourceRows<CImageTile32, TSrc>(info.op, probe);
  // Rows with tiles are drawn segment by segment straight from the tiles: the
  // target pixels whose samples lie in a tile's columns take that tile's row;
  // those under an absent tile are left, unless one is transparent, which
  // the zero source may still change (the walk above counts that as left alone).
  const bool segments = skip && stepX > 0 && internal::TileSegmentPathEnabled();
  constexpr int kEdge = TSrc::kEdge;
  static constexpr internal::RowWord<TSrc> kZero[1] = {};
  const auto firstAt = [&](int col) {  // the first target pixel sampling col or right of it
    const std::int64_t need = static_cast<std::int64_t>(col) * kOne - posX;
    if (need <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>((need + stepX - 1) / stepX, count));
  };
  const auto drawSegments = [&](int row, std::uint32_t* d) {
    const int ty = row / kEdge;
    for (int tx = c0 / kEdge; tx <= (c0 + span - 1) / kEdge; ++tx) {
      const int a = tx * kEdge, b = std::min(a + kEdge, colEnd);
      const int i0 = a <= c0 ? 0 : firstAt(a), i1 = b >= colEnd ? count : firstAt(b);
      if (i0 >= i1) continue;
      if (const auto* tile = src.GetTile(tx, ty)) {
        kernel(tile->GetPtr(0, row - ty * kEdge), d, x0 + i0, i1 - i0, posX + i0 * stepX - a * kOne, b - a, stepX);
        continue;
      }
      if (AnyTransparent(d + x0 + i0, i1 - i0)) kernel(kZero, d, x0 + i0, i1 - i0, 0, 1, 0);
    }
  };
  // An enlarged source row serves several target rows: fetch it once.
  int fetched = -1;
  for (int k = 0; k < rows; ++k, posY = std::min(posY + stepY, posYLimit)) {
    const int row = static_cast<int>(std::min<std::int64_t>(posY >> 16, rowEnd - 1));
    if (skip && !src.HasTileInSpan(c0, row, span)) continue;
    const int y = y0 + k;
    if (segments) {
      drawSegments(row, target.GetPtr(0, y));
    } else {
      if (row != fetched) {
        src.GetRow(src.GetRowBuffer(), c0, row, span);
        fetched = row;
      }
      kernel(internal::RowOf(src), target.GetPtr(0, y), x0, count, posX, colEnd, stepX);
    }
    dirty.AddPoint(x0, y);
    dirty.AddPoint(x0 + count + 1, y);
  }
  return true;
}


TTargetInFrame Whole(const CImage32& target) { return TTargetInFrame{0, 0, target.GetSize()}; }

template <class TSrc>
bool DrawScaled32(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                  double dw, double dh, const TSrc& src, double sx, double sy, double sw, double sh) {
  return DrawScaledRows(info, target, place, TScaledCopyRect{sx, sy, sw, sh, dx, dy, dw, dh}, src,
                        [&info](const std::uint32_t* s, std::uint32_t* d, int x, int n, std::int64_t pos, int width,
                                std::int64_t step) { StretchRow32(info, s, d, x, n, pos, width, step); });
}

}  // namespace

bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                       const CImageTile32& src, double sx, double sy, double sw, double sh) {
  return DrawImageScaled32(info, target, Whole(target), dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled8(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                      const CImageTile8& src, double sx, double sy, double sw, double sh) {
  return DrawImageScaled8(info, target, Whole(target), dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled1(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                      const CImageTile1& src, double sx, double sy, double sw, double sh) {
  return DrawImageScaled1(info, target, Whole(target), dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                       double dw, double dh, const CImageTile32& src, double sx, double sy, double sw, double sh) {
  return DrawScaled32(info, target, place, dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                       const CLevelTile32& src, double sx, double sy, double sw, double sh) {
  return DrawScaled32(info, target, Whole(target), dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                       double dw, double dh, const CLevelTile32& src, double sx, double sy, double sw, double sh) {
  return DrawScaled32(info, target, place, dx, dy, dw, dh, src, sx, sy, sw, sh);
}

bool DrawImageScaled8(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                      double dw, double dh, const CImageTile8& src, double sx, double sy, double sw, double sh) {
  return DrawScaledRows(info, target, place, TScaledCopyRect{sx, sy, sw, sh, dx, dy, dw, dh}, src,
                        [&info](const std::uint8_t* s, std::uint32_t* d, int x, int n, std::int64_t pos, int width,
                                std::int64_t step) { StretchRow8To32(info, s, d, x, n, pos, width, step); });
}

bool DrawImageScaled1(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                      double dw, double dh, const CImageTile1& src, double sx, double sy, double sw, double sh) {
  return DrawScaledRows(info, target, place, TScaledCopyRect{sx, sy, sw, sh, dx, dy, dw, dh}, src,
                        [&info](const std::uint8_t* s, std::uint32_t* d, int x, int n, std::int64_t pos, int width,
                                std::int64_t step) { StretchRow1To32(info, s, d, x, n, pos, width, step); });
}

}  // namespace tesk
