// Half-size reduction of tiled images: the step that rebuilds one tile of a
// level from the level above, which the level-wise and tile-wise mipmap
// builds share.
#include "image/ReduceHalf.h"

#include "image/CImageTile.h"
#include "image/internal/ReduceQuadrant.h"
#include "image/kernels/ReduceKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace tesk {
namespace internal {
namespace {

bool g_spareTileReuse = true;

// The side of the source square whose value may fill its part of a tile.
constexpr int kSquare = 128;

template <class TTile>
bool IsFullTile(const TTile* t, int edge) {
  return t != nullptr && t->GetWidth() == edge && t->GetHeight() == edge;
}

// Whether row y of a tile holds anything from column `from` on, and clearing
// it there. The edge tiles are scanned so: an OR over the row's bytes eight at
// a time, in place of a test per pixel.
bool AnyNonZero(const std::uint8_t* p, const std::uint8_t* last) {
  std::uint64_t any = 0;
  for (; last - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    any |= word;
  }
  for (; p < last; ++p) any |= *p;
  return any != 0;
}
template <class TTile>
bool AnyFrom(const TTile& t, int y, int from) {
  const auto* row = t.GetPtr(0, y);
  return AnyNonZero(reinterpret_cast<const std::uint8_t*>(row + from),
                    reinterpret_cast<const std::uint8_t*>(row + t.GetWidth()));
}
// 1 bit: pixel x is bit x & 7 of byte x / 8, least significant first.
bool AnyFrom(const CImage1& t, int y, int from) {
  const std::uint8_t* row = t.GetPtr(0, y);
  const int bytes = t.GetWidth() / 8;
  const int first = from / 8;
  if (first < bytes && (row[first] & static_cast<std::uint8_t>(0xFFu << (from & 7))) != 0) return true;
  return AnyNonZero(row + std::min(first + 1, bytes), row + bytes);
}
template <class TTile>
void ClearFrom(TTile& t, int y, int from) {
  auto* row = t.GetPtr(0, y);
  std::fill(row + from, row + t.GetWidth(), 0);
}
void ClearFrom(CImage1& t, int y, int from) {
  std::uint8_t* row = t.GetPtr(0, y);
  const int bytes = t.GetWidth() / 8;
  const int first = from / 8;
  if (first >= bytes) return;
  row[first] &= static_cast<std::uint8_t>(~(0xFFu << (from & 7)));
  std::fill(row + first + 1, row + bytes, std::uint8_t{0});
}

// Tile (tx, ty) of src as the reductions read it: the pixels past the image's
// end are 0 whatever an edit left there, so an edge tile holding anything
// there is read from a copy in scratch with them cleared (made on first need;
// the tile itself when memory for it is short). Null for an absent tile.
template <class TTiled>
const typename TTiled::Tile* InsideImage(const TTiled& src, int tx, int ty,
                                         std::unique_ptr<typename TTiled::Tile>& scratch) {
  using TTile = typename TTiled::Tile;
  constexpr int kEdge = TTiled::kEdge;
  const TTile* tile = src.GetTile(tx, ty);
  if (!IsFullTile(tile, kEdge)) return nullptr;
  const int cols = std::min(kEdge, src.GetWidth() - kEdge * tx);
  const int rows = std::min(kEdge, src.GetHeight() - kEdge * ty);
  if (cols == kEdge && rows == kEdge) return tile;  // an inner tile: all of it lies inside
  // Row y lies past the end from this column on.
  const auto from = [cols, rows](int y) { return y < rows ? cols : 0; };
  bool clean = true;
  for (int y = 0; y < kEdge && clean; ++y) clean = !AnyFrom(*tile, y, from(y));
  if (clean) return tile;
  if (scratch == nullptr) scratch.reset(new (std::nothrow) TTile());
  if (scratch == nullptr || !scratch->Copy(*tile)) return tile;
  for (int y = 0; y < kEdge; ++y) ClearFrom(*scratch, y, from(y));
  return scratch.get();
}

// The value of a tile that holds one throughout.
bool UniformValue(const CImage32& t, std::uint32_t& v) { return t.IsUniform(v); }
bool UniformValue(const CImage8& t, std::uint8_t& v) { return t.IsUniform(v); }
bool UniformValue(const CImage1& t, std::uint8_t& v) {
  bool bit = false;
  if (!t.IsUniform(bit)) return false;
  v = bit ? 255 : 0;
  return true;
}

// Whether the square (X, Y) of src (kSquare pixels a side) lies inside src,
// every tile of it present and of one and the same value v.
template <class TSrc, class TOut>
bool UniformSquare(const TSrc& src, int X, int Y, TOut& v) {
  constexpr int kEdge = TSrc::kEdge, kPer = kSquare / kEdge;
  if (kSquare * (X + 1) > src.GetWidth() || kSquare * (Y + 1) > src.GetHeight()) return false;
  for (int j = 0; j < kPer; ++j) {
    for (int i = 0; i < kPer; ++i) {
      const auto* tile = src.GetTile(kPer * X + i, kPer * Y + j);
      TOut value = 0;
      if (!IsFullTile(tile, kEdge) || !UniformValue(*tile, value)) return false;
      if (i + j > 0 && value != v) return false;
      v = value;
    }
  }
  return true;
}

// out[0 .. count - 1] from the 2 x 2 blocks of rows y and y + 1 of a source
// tile from column x on; true when an output is not 0.
bool ReduceRow(const CImage32& t, int x, int y, std::uint32_t* out, int count) {
  return ActiveReduceKernels().rowPairs32(t.GetPtr(x, y), t.GetPtr(x, y + 1), out, count);
}
bool ReduceRow(const CImage8& t, int x, int y, std::uint8_t* out, int count) {
  // A tile is a few pages of its own, where the hardware's streams stop: ask
  // for the rows of eight outputs ahead (four were too few when other work
  // shares the memory).
  if (y + 17 < t.GetHeight()) {
    __builtin_prefetch(t.GetPtr(x, y + 16));
    __builtin_prefetch(t.GetPtr(x, y + 16) + 64);
    __builtin_prefetch(t.GetPtr(x, y + 17));
    __builtin_prefetch(t.GetPtr(x, y + 17) + 64);
  }
  return ActiveReduceKernels().rowPairs8(t.GetPtr(x, y), t.GetPtr(x, y + 1), out, count);
}
bool ReduceRow(const CImage1& t, int x, int y, std::uint8_t* out, int count) {
  std::uint8_t any = 0;
  for (int c = 0; c < count; ++c) {
    out[c] = static_cast<std::uint8_t>(t.Get2x2Coverage(x + 2 * c, y));
    any |= out[c];
  }
  return any != 0;
}

// The piece of side p at (qx, qy) of dst tile `tile`, made from the source
// pixels at (sx, sy) .. (sx + 2p - 1, sy + 2p - 1), of which the top-left
// cols x rows outputs lie inside the level (the rest are 0). True when an
// output is not 0.
template <class TDstTile, class TSrc>
bool WritePiece(TDstTile& tile, int qx, int qy, int p, int cols, int rows, const TSrc& src, int sx, int sy) {
  using TOut = std::remove_cvref_t<decltype(*tile.GetPtr(0, 0))>;
  constexpr int kEdge = TSrc::kEdge;
  TOut v = 0;
  if (UniformSquare(src, sx / kSquare, sy / kSquare, v)) {
    // Each row is a copy of one made first (a row of zeros below the rows), a
    // few wide stores: a fill of 32-bit values compiles to a store per pixel,
    // which made these fills a tenth of opening a sparse document.
    static constexpr TOut kZeros[64] = {};
    if (v == 0) cols = rows = 0;
    TOut row[64];
    std::fill(row, row + cols, v);
    std::fill(row + cols, row + p, TOut{0});
    for (int r = 0; r < p; ++r) std::memcpy(tile.GetPtr(qx, qy + r), r < rows ? row : kZeros, static_cast<std::size_t>(p) * sizeof(TOut));
    return cols > 0 && rows > 0;
  }
  // The source tiles under the piece: one, or 2 x 2 of a smaller edge.
  const int across = std::max(1, 2 * p / kEdge), seg = std::min(kEdge, 2 * p) / 2;
  std::unique_ptr<typename TSrc::Tile> scratch[2][2];
  const typename TSrc::Tile* under[2][2] = {};
  for (int j = 0; j < across; ++j) {
    for (int i = 0; i < across; ++i) under[j][i] = InsideImage(src, sx / kEdge + i, sy / kEdge + j, scratch[j][i]);
  }
  bool any = false;
  for (int r = 0; r < p; ++r) {
    TOut* out = tile.GetPtr(qx, qy + r);
    const int y = sy + 2 * r;
    const auto* const* row = under[(y - sy) / kEdge];
    int c = 0;
    for (int i = 0; r < rows && i < across && c < cols; ++i, c = std::min(cols, c + seg)) {
      const int n = std::min(seg, cols - c);
      if (row[i] == nullptr) std::fill(out + c, out + c + n, TOut{0});
      else any = ReduceRow(*row[i], sx % kEdge, y % kEdge, out + c, n) || any;
    }
    std::fill(out + c, out + p, TOut{0});
  }
  return any;
}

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
  // The pieces write every pixel of the tile, so a new one is not cleared
  // first.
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

// Whether any source tile lies under the source pixels (sx, sy) .. (sx + n -
// 1, sy + n - 1).
template <class TSrc>
bool AnySourceTile(const TSrc& src, int sx, int sy, int n) {
  constexpr int kEdge = TSrc::kEdge;
  for (int ty = sy / kEdge; ty <= (sy + n - 1) / kEdge; ++ty) {
    for (int tx = sx / kEdge; tx <= (sx + n - 1) / kEdge; ++tx) {
      if (src.GetTile(tx, ty) != nullptr) return true;
    }
  }
  return false;
}

template <class TDst, class TSrc>
bool RebuildHalfTileOf(TDst& dst, const TSrc& src, int tx, int ty, TSpareTiles<typename TDst::Tile>* spare) {
  if (tx < 0 || ty < 0 || tx >= dst.GetTilesAcross() || ty >= dst.GetTilesDown()) return false;
  constexpr int kEdge = TDst::kEdge, kPiece = std::min(kEdge, kSquare / 2);
  static_assert(kPiece <= TSrc::kEdge, "a piece reads at most 2 x 2 source tiles");
  if (!AnySourceTile(src, 2 * kEdge * tx, 2 * kEdge * ty, 2 * kEdge)) {
    DropTile(dst, tx, ty, spare);
    return true;
  }
  auto* tile = TileToWrite(dst, tx, ty, spare);
  if (tile == nullptr) return false;
  bool any = false;
  for (int qy = 0; qy < kEdge; qy += kPiece) {
    for (int qx = 0; qx < kEdge; qx += kPiece) {
      const int x = kEdge * tx + qx, y = kEdge * ty + qy;
      const int cols = std::clamp(dst.GetWidth() - x, 0, kPiece);
      const int rows = std::clamp(dst.GetHeight() - y, 0, kPiece);
      any = WritePiece(*tile, qx, qy, kPiece, cols, rows, src, 2 * x, 2 * y) || any;
    }
  }
  if (!any) DropTile(dst, tx, ty, spare);
  return true;
}

}  // namespace

bool RebuildHalfTile(CImageTile32& dst, const CImageTile32& src, int tx, int ty, TSpareTiles<CImage32>* spare) {
  return RebuildHalfTileOf(dst, src, tx, ty, spare);
}
bool RebuildHalfTile(CImageTile8& dst, const CImageTile8& src, int tx, int ty, TSpareTiles<CImage8>* spare) {
  return RebuildHalfTileOf(dst, src, tx, ty, spare);
}
bool RebuildHalfTile(CImageTile8& dst, const CImageTile1& src, int tx, int ty, TSpareTiles<CImage8>* spare) {
  return RebuildHalfTileOf(dst, src, tx, ty, spare);
}
bool RebuildHalfTile(CLevelTile32& dst, const CImageTile32& src, int tx, int ty, TSpareTiles<CImage32>* spare) {
  return RebuildHalfTileOf(dst, src, tx, ty, spare);
}
bool RebuildHalfTile(CLevelTile32& dst, const CLevelTile32& src, int tx, int ty, TSpareTiles<CImage32>* spare) {
  return RebuildHalfTileOf(dst, src, tx, ty, spare);
}

void SetSpareTileReuseEnabled(bool enabled) { g_spareTileReuse = enabled; }
bool IsSpareTileReuseEnabled() { return g_spareTileReuse; }

}  // namespace internal

void ReduceHalf32(CLevelTile32* dst, const CImageTile32* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}
void ReduceHalf32(CLevelTile32* dst, const CLevelTile32* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}
void ReduceHalf8(CImageTile8* dst, const CImageTile8* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}
void ReduceHalf1To8(CImageTile8* dst, const CImageTile1* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}

bool ReduceHalfUnderTile(CLevelTile32& dst, const CImageTile32& src, int tx, int ty) {
  constexpr int kPer = CImageTile32::kEdge / (2 * CLevelTile32::kEdge);
  bool ok = true;
  for (int j = 0; j < kPer; ++j) {
    for (int i = 0; i < kPer; ++i) {
      const int dx = kPer * tx + i, dy = kPer * ty + j;
      if (dx < dst.GetTilesAcross() && dy < dst.GetTilesDown()) ok = internal::RebuildHalfTile(dst, src, dx, dy) && ok;
    }
  }
  return ok;
}

}  // namespace tesk
