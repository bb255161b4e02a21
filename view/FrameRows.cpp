// The row pass of a frame from cached tiles.
#include "view/FrameRows.h"

#include "image/Clipping.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

// n pixels from src to dst with stores that bypass the caches (plain
// stores where the processor has none); the caller fences.
void StreamRow32(std::uint32_t* dst, const std::uint32_t* src, int n) {
  int x = 0;
#if defined(__SSE2__)
  // Word stores up to a 16-byte boundary, then whole vectors.
  for (; x < n && (reinterpret_cast<std::uintptr_t>(dst + x) & 15) != 0; ++x) {
    _mm_stream_si32(reinterpret_cast<int*>(dst + x), static_cast<int>(src[x]));
  }
  for (; x + 4 <= n; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)));
  }
  for (; x < n; ++x) _mm_stream_si32(reinterpret_cast<int*>(dst + x), static_cast<int>(src[x]));
#else
  if (n > x) std::memcpy(dst + x, src + x, static_cast<std::size_t>(n - x) * sizeof(std::uint32_t));
#endif
}

}  // namespace

void LayFrameRows(CImage32& target, const NRECT& work, const std::vector<TTilePlace>& places,
                  std::uint32_t outside, CGridPainter* grid, std::vector<std::uint32_t>& row) {
  const int w = target.GetWidth(), h = target.GetHeight();
  if (w <= 0 || h <= 0 || target.Pixels().empty()) return;
  if (grid && grid->IsEmpty()) grid = nullptr;
  row.resize(static_cast<std::size_t>(w));
  std::uint32_t* const r = row.data();
  NRECT inside = work;
  const bool any = ClipRectToBounds(target.GetSize(), inside);
  // Whether the places cover the work area (they do unless a tile could not be had).
  std::int64_t covered = 0;
  for (const TTilePlace& p : places) covered += std::int64_t{p.to.width} * p.to.height;
  const bool whole = any && covered == std::int64_t{inside.width} * inside.height;
  const int left = any ? inside.x : w, right = any ? static_cast<int>(inside.Right()) : w;
  const int top = any ? inside.y : h, bottom = any ? static_cast<int>(inside.Bottom()) : h;
  for (int y = 0; y < h; ++y) {
    if (y < top || y >= bottom) {
      std::fill(r, r + w, outside);
    } else {
      if (whole) {
        std::fill(r, r + left, outside);
        std::fill(r + right, r + w, outside);
      } else {
        std::fill(r, r + w, outside);
      }
      for (const TTilePlace& p : places) {
        if (y < p.to.y || y >= p.to.Bottom()) continue;
        std::memcpy(r + p.to.x, p.tile->GetPtr(p.dx, p.dy + (y - p.to.y)),
                    static_cast<std::size_t>(p.to.width) * sizeof(std::uint32_t));
      }
    }
    if (grid) grid->PaintRow(r, y);
    StreamRow32(target.GetPtr(0, y), r, w);
  }
#if defined(__SSE2__)
  // The streamed stores are ordered before whatever reads the frame next.
  _mm_sfence();
#endif
}

}  // namespace tesk
