// The sample maps of the plain copies, from the copies themselves.
#include "view/internal/SampleMap.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ScaledTileBlt.h"

#include <cstdint>

namespace tesk::view_internal {
namespace {

constexpr std::uint32_t kUnwritten = 0xFFFFFFFFu;

// Reads a copied line back into out: a place holding unwritten stays -1, any
// other names its source pixel, numbered from first in the copy's source.
void ReadAxis(CImage32& dst, bool vertical, int m, std::uint32_t unwritten, std::uint32_t first,
              std::vector<int>& out, bool& monotonic) {
  int last = -1;
  for (int i = 0; i < m; ++i) {
    const std::uint32_t v = vertical ? *dst.GetPtr(0, i) : *dst.GetPtr(i, 0);
    if (v == unwritten) continue;
    const int s = static_cast<int>(v - first);
    if (s < last) monotonic = false;
    last = s;
    out[static_cast<std::size_t>(i)] = s;
  }
}

// One axis: a line of n source pixels numbered 0 .. n - 1 copied onto a
// line of m unwritten pixels along that axis, the other axis one pixel.
void MapAxis(TSampleCopy copy, bool vertical, int n, int m, int at, int length, std::vector<int>& out,
             bool& monotonic) {
  out.assign(static_cast<std::size_t>(std::max(m, 0)), -1);
  CImage32 src(vertical ? 1 : n, vertical ? n : 1), dst(vertical ? 1 : m, vertical ? m : 1);
  if (src.Pixels().empty() || dst.Pixels().empty() || src.GetWidth() != (vertical ? 1 : n) ||
      dst.GetWidth() != (vertical ? 1 : m)) {
    monotonic = false;  // no memory: a map that nobody may use
    return;
  }
  for (int i = 0; i < n; ++i) {
    std::uint32_t* p = vertical ? src.GetPtr(0, i) : src.GetPtr(i, 0);
    *p = static_cast<std::uint32_t>(i);
  }
  dst.Fill(kUnwritten);
  const int x = vertical ? 0 : at, y = vertical ? at : 0;
  if (copy == TSampleCopy::kStretch) {
    dst.StretchFromRect(x, y, vertical ? 1 : length, vertical ? length : 1, src);
  } else {
    dst.BltCopy(x, y, src);
  }
  ReadAxis(dst, vertical, m, kUnwritten, 0, out, monotonic);
}

// One axis of the scaled draw: the source line numbered 1 .. n copied by the
// draw onto a frame line of m zeros, the other axis one pixel at scale 1
// (the draw clips and walks each axis on its own).
void MapScaledAxis(bool vertical, int n, int m, double at, double length, std::uint8_t sampleBias,
                   std::vector<int>& out, bool& monotonic) {
  out.assign(static_cast<std::size_t>(std::max(m, 0)), -1);
  CImageTile32 src;
  CImage32 dst(vertical ? 1 : m, vertical ? m : 1);
  if (n < 1 || m < 1 || !src.Resize(vertical ? 1 : n, vertical ? n : 1) || dst.Pixels().empty() ||
      dst.GetWidth() != (vertical ? 1 : m)) {
    monotonic = false;
    return;
  }
  for (int i = 0; i < n; ++i) {
    src.SetPixel(vertical ? 0 : i, vertical ? i : 0, static_cast<std::uint32_t>(i) + 1);
  }
  dst.Fill(0);
  TBltInfo32 copy;
  copy.op = kBltOpCopy;
  copy.sampleBias = sampleBias;
  if (vertical) {
    DrawImageScaled32(copy, dst, 0.0, at, 1.0, length, src, 0.0, 0.0, 1.0, static_cast<double>(n));
  } else {
    DrawImageScaled32(copy, dst, at, 0.0, length, 1.0, src, 0.0, 0.0, static_cast<double>(n), 1.0);
  }
  ReadAxis(dst, vertical, m, 0, 1, out, monotonic);
}

}  // namespace

void MapScaledDraw(TImageSize src, TImageSize frame, double dx, double dy, double dw, double dh,
                   std::uint8_t sampleBias, TSampleMap& map) {
  map.monotonic = true;
  MapScaledAxis(false, src.width, frame.width, dx, dw, sampleBias, map.columns, map.monotonic);
  MapScaledAxis(true, src.height, frame.height, dy, dh, sampleBias, map.rows, map.monotonic);
}

void MapNearestCopy(TSampleCopy copy, TImageSize src, TImageSize dst, int x, int y, int w, int h, TSampleMap& map) {
  map.monotonic = true;
  MapAxis(copy, false, src.width, dst.width, x, w, map.columns, map.monotonic);
  MapAxis(copy, true, src.height, dst.height, y, h, map.rows, map.monotonic);
}

}  // namespace tesk::view_internal
