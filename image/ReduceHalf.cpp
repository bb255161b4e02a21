// Half-size reduction of tiled images and the quadrant step that the
// level-wise and tile-wise mipmap builds share.
#include "image/ReduceHalf.h"

#include "image/CImageTile.h"
#include "image/internal/ReduceQuadrant.h"

#include <cstddef>
#include <cstring>

namespace tesk {
namespace internal {
namespace {

// Row r of a 128 x 128 tile.
std::uint32_t* Row(CImage32& t, int r) { return t.Pixels().data() + static_cast<std::size_t>(r) * 128; }
std::uint8_t* Row(CImage8& t, int r) { return t.Pixels().data() + static_cast<std::size_t>(r) * 128; }

// The quadrant's rows: cols x rows from make(x, y) (x, y even source
// positions), the rest of each row and the rows below them 0.
template <class TOut, class TDst, class TMake>
bool WriteQuadrantWith(TDst& dst, int qx, int qy, int cols, int rows, TMake make) {
  TOut any = 0;
  for (int r = 0; r < 64; ++r) {
    TOut* out = Row(dst, qy + r) + qx;
    int c = 0;
    if (r < rows) {
      for (; c < cols; ++c) {
        const TOut v = make(2 * c, 2 * r);
        out[c] = v;
        any |= v;
      }
    }
    std::memset(out + c, 0, static_cast<std::size_t>(64 - c) * sizeof(TOut));
  }
  return any != 0;
}

template <class TOut, class TDst, class TSource, class TReduce>
bool WriteQuadrantOf(TDst& dst, int qx, int qy, int cols, int rows, const TSource& src, TReduce reduce) {
  if (src.IsZero()) cols = rows = 0;
  if (src.tile == nullptr || src.uniform) {
    const TOut v = src.value;
    return WriteQuadrantWith<TOut>(dst, qx, qy, cols, rows, [v](int, int) { return v; });
  }
  const auto& tile = *src.tile;
  return WriteQuadrantWith<TOut>(dst, qx, qy, cols, rows,
                                 [&tile, reduce](int x, int y) { return reduce(tile, x, y); });
}

// Only whole 128 x 128 tiles are reduced; anything else counts as absent.
template <class TTile>
bool IsFullTile(const TTile* t) {
  return t != nullptr && t->GetWidth() == 128 && t->GetHeight() == 128;
}

// An 8-bit or 32-bit tile's quadrant value is its own pixel value.
template <class TTile, class TOut>
TReduceSource<TTile, TOut> ClassifySameDepth(const TTile* tile) {
  TReduceSource<TTile, TOut> s;
  if (!IsFullTile(tile)) return s;
  s.tile = tile;
  s.uniform = tile->IsUniform(s.value);
  return s;
}

}  // namespace

TReduceSource32 ClassifyTile(const CImage32* tile) { return ClassifySameDepth<CImage32, std::uint32_t>(tile); }
TReduceSource8 ClassifyTile(const CImage8* tile) { return ClassifySameDepth<CImage8, std::uint8_t>(tile); }

TReduceSource1 ClassifyTile(const CImage1* tile) {
  TReduceSource1 s;
  if (!IsFullTile(tile)) return s;
  s.tile = tile;
  bool bit = false;
  s.uniform = tile->IsUniform(bit);
  s.value = bit ? 255 : 0;
  return s;
}

bool WriteQuadrant(CImage32& dst, int qx, int qy, int cols, int rows, const TReduceSource32& src) {
  return WriteQuadrantOf<std::uint32_t>(dst, qx, qy, cols, rows, src,
                                        [](const CImage32& t, int x, int y) { return t.Average2x2(x, y); });
}

bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource8& src) {
  return WriteQuadrantOf<std::uint8_t>(dst, qx, qy, cols, rows, src,
                                       [](const CImage8& t, int x, int y) { return t.Average2x2(x, y); });
}

bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource1& src) {
  return WriteQuadrantOf<std::uint8_t>(dst, qx, qy, cols, rows, src, [](const CImage1& t, int x, int y) {
    return static_cast<std::uint8_t>(t.Get2x2Coverage(x, y));
  });
}

}  // namespace internal

namespace {

// The level-wise reduction of every depth. A destination tile collects the
// four source tiles of its quadrants; one that a quadrant had to create but
// that got only zeros is released again, so zero results allocate nothing.
template <class TDst, class TSrc>
void ReduceHalfTiles(TDst* dst, const TSrc* src) {
  if (dst == nullptr || src == nullptr) return;
  dst->Clear();
  const int dstW = dst->GetWidth();
  const int dstH = dst->GetHeight();
  for (int ty = 0; ty < src->GetTilesDown(); ++ty) {
    const int rows = internal::QuadrantSpan(dstH, 64 * ty);
    if (rows == 0) break;
    for (int tx = 0; tx < src->GetTilesAcross(); ++tx) {
      const int cols = internal::QuadrantSpan(dstW, 64 * tx);
      if (cols == 0) break;
      const auto source = internal::ClassifyTile(src->GetTile(tx, ty));
      if (source.IsZero()) continue;
      auto* tile = dst->GetTile(tx / 2, ty / 2);
      const bool created = tile == nullptr;
      if (created) tile = dst->GetOrCreateTile(tx / 2, ty / 2);
      if (tile == nullptr) continue;
      if (!internal::WriteQuadrant(*tile, (tx & 1) * 64, (ty & 1) * 64, cols, rows, source) && created) {
        dst->FreeTile(tx / 2, ty / 2);
      }
    }
  }
}

}  // namespace

void ReduceHalf32(CImageTile32* dst, const CImageTile32* src) { ReduceHalfTiles(dst, src); }
void ReduceHalf8(CImageTile8* dst, const CImageTile8* src) { ReduceHalfTiles(dst, src); }
void ReduceHalf1To8(CImageTile8* dst, const CImageTile1* src) { ReduceHalfTiles(dst, src); }

}  // namespace tesk
