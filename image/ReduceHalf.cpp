// Half-size reduction of tiled images and the quadrant step that the
// level-wise and tile-wise mipmap builds share.
#include "image/ReduceHalf.h"

#include "image/CImageTile.h"
#include "image/internal/ReduceQuadrant.h"
#include "image/kernels/ReduceKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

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

// The quadrant's rows holding one value: v over cols x rows, the rest 0.
// Each row is a copy of one made first (a row of zeros below the rows), a
// few wide stores: a fill of 32-bit values compiles to a store per pixel and
// a clear of one row to a string store, which made these fills a tenth of
// opening a sparse document.
template <class TOut, class TDst>
bool FillQuadrant(TDst& dst, int qx, int qy, int cols, int rows, TOut v) {
  static constexpr TOut kZeros[64] = {};
  const bool filled = v != 0 && cols > 0 && rows > 0;
  if (!filled) rows = 0;
  TOut row[64];
  std::fill(row, row + cols, v);
  std::fill(row + cols, row + 64, TOut{0});
  for (int r = 0; r < 64; ++r) std::memcpy(Row(dst, qy + r) + qx, r < rows ? row : kZeros, sizeof row);
  return filled;
}

template <class TOut, class TDst, class TSource, class TReduce>
bool WriteQuadrantOf(TDst& dst, int qx, int qy, int cols, int rows, const TSource& src, TReduce reduce) {
  if (src.IsZero()) cols = rows = 0;
  if (src.tile == nullptr || src.uniform) return FillQuadrant<TOut>(dst, qx, qy, cols, rows, src.value);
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

// Whether row y holds anything from column `from` on, and clearing it there.
// The edge tiles of every level are scanned so: an OR over the row's bytes
// eight at a time, in place of a test per pixel.
template <class T>
bool AnyNonZero(const T* begin, const T* end) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(begin);
  const auto* last = reinterpret_cast<const std::uint8_t*>(end);
  std::uint64_t any = 0;
  for (; last - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    any |= word;
  }
  for (; p < last; ++p) any |= *p;
  return any != 0;
}
bool AnyFrom(const CImage32& t, int y, int from) {
  const std::uint32_t* row = t.GetPtr(0, y);
  return AnyNonZero(row + from, row + 128);
}
bool AnyFrom(const CImage8& t, int y, int from) {
  const std::uint8_t* row = t.GetPtr(0, y);
  return AnyNonZero(row + from, row + 128);
}
// 1 bit: pixel x is bit x & 7 of byte x / 8, least significant first.
bool AnyFrom(const CImage1& t, int y, int from) {
  const std::uint8_t* row = t.GetPtr(0, y);
  const int first = from / 8;
  if (first < 16 && (row[first] & static_cast<std::uint8_t>(0xFFu << (from & 7))) != 0) return true;
  return AnyNonZero(row + std::min(first + 1, 16), row + 16);
}
void ClearFrom(CImage32& t, int y, int from) {
  std::uint32_t* row = t.GetPtr(0, y);
  std::fill(row + from, row + 128, 0u);
}
void ClearFrom(CImage8& t, int y, int from) {
  std::uint8_t* row = t.GetPtr(0, y);
  std::fill(row + from, row + 128, std::uint8_t{0});
}
void ClearFrom(CImage1& t, int y, int from) {
  std::uint8_t* row = t.GetPtr(0, y);
  const int first = from / 8;
  if (first >= 16) return;
  row[first] &= static_cast<std::uint8_t>(~(0xFFu << (from & 7)));
  std::fill(row + first + 1, row + 16, std::uint8_t{0});
}

template <class TTiled>
const typename TTiled::Tile* InsideImageOf(const TTiled& src, int tx, int ty,
                                           std::unique_ptr<typename TTiled::Tile>& scratch) {
  using TTile = typename TTiled::Tile;
  const TTile* tile = src.GetTile(tx, ty);
  if (!IsFullTile(tile)) return tile;
  const int cols = std::min(128, src.GetWidth() - 128 * tx);
  const int rows = std::min(128, src.GetHeight() - 128 * ty);
  if (cols == 128 && rows == 128) return tile;  // an inner tile: all of it lies inside
  // Row y lies past the end from this column on.
  const auto from = [cols, rows](int y) { return y < rows ? cols : 0; };
  bool clean = true;
  for (int y = 0; y < 128 && clean; ++y) clean = !AnyFrom(*tile, y, from(y));
  if (clean) return tile;
  if (scratch == nullptr) scratch.reset(new (std::nothrow) TTile());
  if (scratch == nullptr || !scratch->Copy(*tile)) return tile;
  for (int y = 0; y < 128; ++y) ClearFrom(*scratch, y, from(y));
  return scratch.get();
}

}  // namespace

const CImage32* InsideImage(const CImageTile32& src, int tx, int ty, std::unique_ptr<CImage32>& scratch) {
  return InsideImageOf(src, tx, ty, scratch);
}
const CImage8* InsideImage(const CImageTile8& src, int tx, int ty, std::unique_ptr<CImage8>& scratch) {
  return InsideImageOf(src, tx, ty, scratch);
}
const CImage1* InsideImage(const CImageTile1& src, int tx, int ty, std::unique_ptr<CImage1>& scratch) {
  return InsideImageOf(src, tx, ty, scratch);
}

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

// The alpha-weighted means of CImage32::Average2x2 a row of blocks at a time.
bool WriteQuadrant(CImage32& dst, int qx, int qy, int cols, int rows, const TReduceSource32& src) {
  if (src.IsZero() || src.uniform) return FillQuadrant<std::uint32_t>(dst, qx, qy, cols, rows, src.value);
  const CImage32& tile = *src.tile;
  const auto rowPairs = ActiveReduceKernels().rowPairs32;
  bool any = false;
  for (int r = 0; r < 64; ++r) {
    std::uint32_t* out = Row(dst, qy + r) + qx;
    int c = 0;
    if (r < rows) {
      any = rowPairs(tile.GetPtr(0, 2 * r), tile.GetPtr(0, 2 * r + 1), out, cols) || any;
      c = cols;
    }
    std::memset(out + c, 0, static_cast<std::size_t>(64 - c) * sizeof(std::uint32_t));
  }
  return any;
}

// The floor means of CImage8::Average2x2 a row of blocks at a time.
bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource8& src) {
  if (src.IsZero() || src.uniform) return FillQuadrant<std::uint8_t>(dst, qx, qy, cols, rows, src.value);
  const CImage8& tile = *src.tile;
  const auto rowPairs = ActiveReduceKernels().rowPairs8;
  bool any = false;
  const std::uint8_t* pixels = tile.Pixels().data();
  for (int r = 0; r < 64; ++r) {
    std::uint8_t* out = Row(dst, qy + r) + qx;
    int c = 0;
    if (r < rows) {
      // A tile is a few pages of its own, where the hardware's streams stop:
      // ask for the rows of eight outputs ahead (2 KB; four were too few
      // when other work shares the memory).
      if (r + 8 < rows) {
        __builtin_prefetch(pixels + static_cast<std::size_t>(2 * r + 16) * 128);
        __builtin_prefetch(pixels + static_cast<std::size_t>(2 * r + 16) * 128 + 64);
        __builtin_prefetch(pixels + static_cast<std::size_t>(2 * r + 17) * 128);
        __builtin_prefetch(pixels + static_cast<std::size_t>(2 * r + 17) * 128 + 64);
      }
      any = rowPairs(tile.GetPtr(0, 2 * r), tile.GetPtr(0, 2 * r + 1), out, cols) || any;
      c = cols;
    }
    std::memset(out + c, 0, static_cast<std::size_t>(64 - c));
  }
  return any;
}

bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource1& src) {
  return WriteQuadrantOf<std::uint8_t>(dst, qx, qy, cols, rows, src, [](const CImage1& t, int x, int y) {
    return static_cast<std::uint8_t>(t.Get2x2Coverage(x, y));
  });
}

namespace {

bool g_spareTileReuse = true;

// A tile to write whole at (tx, ty): the one there, else a spare one, else a
// new one.
template <class TDst>
typename TDst::Tile* TileToWrite(TDst& dst, int tx, int ty, TSpareTiles<typename TDst::Tile>* spare) {
  if (auto* tile = dst.GetTile(tx, ty)) return tile;
  while (spare != nullptr && !spare->empty()) {
    std::unique_ptr<typename TDst::Tile> tile = std::move(spare->back());
    spare->pop_back();
    if (dst.AdoptTile(tx, ty, std::move(tile)) == nullptr) return dst.GetTile(tx, ty);
  }
  // The four quadrants write every pixel of the tile, so a new one is not
  // cleared first.
  bool fresh = false;
  return dst.GetOrCreateTileUncleared(tx, ty, fresh);
}

template <class TDst>
void DropTile(TDst& dst, int tx, int ty, TSpareTiles<typename TDst::Tile>* spare) {
  if (spare == nullptr) {
    dst.FreeTile(tx, ty);
  } else if (auto tile = dst.ReleaseTile(tx, ty)) {
    spare->push_back(std::move(tile));
  }
}

template <class TDst, class TSrc>
bool RebuildQuadrantTileOf(TDst& dst, const TSrc& src, int tx, int ty, TSpareTiles<typename TDst::Tile>* spare) {
  if (tx < 0 || ty < 0 || tx >= dst.GetTilesAcross() || ty >= dst.GetTilesDown()) return false;
  using Source = decltype(ClassifyTile(src.GetTile(0, 0)));
  Source quadrant[4];
  std::unique_ptr<typename TSrc::Tile> scratch[4];  // cleaned edge tiles, each read by its quadrant
  bool allZero = true;
  for (int i = 0; i < 4; ++i) {
    quadrant[i] = ClassifyTile(InsideImage(src, 2 * tx + (i & 1), 2 * ty + (i >> 1), scratch[i]));
    allZero = allZero && quadrant[i].IsZero();
  }
  if (allZero) {
    DropTile(dst, tx, ty, spare);
    return true;
  }
  auto* tile = TileToWrite(dst, tx, ty, spare);
  if (tile == nullptr) return false;
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int qx = (i & 1) * 64;
    const int qy = (i >> 1) * 64;
    const int cols = QuadrantSpan(dst.GetWidth(), 128 * tx + qx);
    const int rows = QuadrantSpan(dst.GetHeight(), 128 * ty + qy);
    any = WriteQuadrant(*tile, qx, qy, cols, rows, quadrant[i]) || any;
  }
  if (!any) DropTile(dst, tx, ty, spare);
  return true;
}

// Destination tile by destination tile: each is written whole from its four
// source tiles or deleted, so what the destination held before is gone,
// zero results allocate nothing, and the tiles it already had are reused.
template <class TDst, class TSrc>
void ReduceHalfTiles(TDst& dst, const TSrc& src, TSpareTiles<typename TDst::Tile>* spare) {
  for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) RebuildQuadrantTileOf(dst, src, tx, ty, spare);
  }
}

}  // namespace

bool RebuildQuadrantTile(CImageTile32& dst, const CImageTile32& src, int tx, int ty, TSpareTiles<CImage32>* spare) {
  return RebuildQuadrantTileOf(dst, src, tx, ty, spare);
}
bool RebuildQuadrantTile(CImageTile8& dst, const CImageTile8& src, int tx, int ty, TSpareTiles<CImage8>* spare) {
  return RebuildQuadrantTileOf(dst, src, tx, ty, spare);
}
bool RebuildQuadrantTile(CImageTile8& dst, const CImageTile1& src, int tx, int ty, TSpareTiles<CImage8>* spare) {
  return RebuildQuadrantTileOf(dst, src, tx, ty, spare);
}

void ReduceHalfLevel(CImageTile32& dst, const CImageTile32& src, TSpareTiles<CImage32>* spare) {
  ReduceHalfTiles(dst, src, spare);
}
void ReduceHalfLevel(CImageTile8& dst, const CImageTile8& src, TSpareTiles<CImage8>* spare) {
  ReduceHalfTiles(dst, src, spare);
}
void ReduceHalfLevel(CImageTile8& dst, const CImageTile1& src, TSpareTiles<CImage8>* spare) {
  ReduceHalfTiles(dst, src, spare);
}

void SetSpareTileReuseEnabled(bool enabled) { g_spareTileReuse = enabled; }
bool IsSpareTileReuseEnabled() { return g_spareTileReuse; }

}  // namespace internal

void ReduceHalf32(CImageTile32* dst, const CImageTile32* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}

CReduceHalfByTiles32::CReduceHalfByTiles32(CImageTile32& dst, const CImageTile32& src)
    : dst_(dst), src_(src),
      written_(static_cast<std::size_t>(dst.GetTilesAcross()) * static_cast<std::size_t>(dst.GetTilesDown()), 0) {}

bool CReduceHalfByTiles32::Add(int tx, int ty) {
  const int dx = tx / 2, dy = ty / 2;
  if (tx < 0 || ty < 0 || dx >= dst_.GetTilesAcross() || dy >= dst_.GetTilesDown()) return true;
  std::unique_ptr<CImage32> scratch;
  const internal::TReduceSource32 source = internal::ClassifyTile(internal::InsideImage(src_, tx, ty, scratch));
  if (source.IsZero() && dst_.GetTile(dx, dy) == nullptr) return true;  // Finish leaves such a tile absent
  bool fresh = false;
  CImage32* tile = dst_.GetOrCreateTileUncleared(dx, dy, fresh);
  if (tile == nullptr) return false;
  const int i = (tx & 1) | (ty & 1) << 1;
  const int qx = (i & 1) * 64, qy = (i >> 1) * 64;
  const int cols = internal::QuadrantSpan(dst_.GetWidth(), 128 * dx + qx);
  const int rows = internal::QuadrantSpan(dst_.GetHeight(), 128 * dy + qy);
  std::uint8_t& written = written_[static_cast<std::size_t>(dy) * dst_.GetTilesAcross() + dx];
  if (internal::WriteQuadrant(*tile, qx, qy, cols, rows, source)) written |= 0x10;
  written |= static_cast<std::uint8_t>(1u << i);
  return true;
}

void CReduceHalfByTiles32::Finish() {
  const internal::TReduceSource32 absent;
  for (int dy = 0; dy < dst_.GetTilesDown(); ++dy) {
    for (int dx = 0; dx < dst_.GetTilesAcross(); ++dx) {
      CImage32* tile = dst_.GetTile(dx, dy);
      if (tile == nullptr) continue;
      const std::uint8_t written = written_[static_cast<std::size_t>(dy) * dst_.GetTilesAcross() + dx];
      if ((written & 0x10) == 0) {
        dst_.FreeTile(dx, dy);
        continue;
      }
      for (int i = 0; i < 4; ++i) {
        if ((written & (1u << i)) == 0) internal::WriteQuadrant(*tile, (i & 1) * 64, (i >> 1) * 64, 0, 0, absent);
      }
    }
  }
}

void ReduceHalf8(CImageTile8* dst, const CImageTile8* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}
void ReduceHalf1To8(CImageTile8* dst, const CImageTile1* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}

}  // namespace tesk
