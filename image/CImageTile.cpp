// CImageTile: grid, tile access, pixel and row access of the tiled images,
// instantiated for the 32-, 8- and 1-bit tiles.
#include "image/CImageTile.h"

#include "image/Clipping.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace tesk {
namespace {

// Start of row r of a square tile, kSegmentBytes long.
std::uint8_t* TileRow(CImage32& t, int r) {
  // Counts in 32-bit words: row 2 of a 128-pixel tile starts at word 256, byte 1024.
  return reinterpret_cast<std::uint8_t*>(t.Pixels().data() + static_cast<std::size_t>(r) * t.GetWidth());
}
std::uint8_t* TileRow(CImage8& t, int r) {
  return t.Pixels().data() + static_cast<std::size_t>(r) * t.GetWidth();
}
std::uint8_t* TileRow(CImage1& t, int r) { return t.GetRowPtr(r); }

bool TileIsEmpty(const CImage32& t) { return t.IsTransparent(); }
bool TileIsEmpty(const CImage8& t) { return t.IsClear(); }
bool TileIsEmpty(const CImage1& t) { return t.IsClear(); }

// Tests every byte, unlike TileIsEmpty at 32 bits: a segment with colour under zero alpha is not
// zero here, so SetRow still allocates a tile for it.
bool AllZero(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

}  // namespace

// Arrays and counts are dropped together, because the walks over tiles_ rely on the counts: with a
// 0 x 0 grid InGrid refuses every position and no null array is indexed.
template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::Reset() {
  tiles_.reset();
  rowBuffer_.reset();
  width_ = height_ = 0;
  tilesAcross_ = tilesDown_ = tileCount_ = 0;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::Resize(int w, int h) {
  // Emptied whatever the answer: a caller that ignores a refusal must not go
  // on with the old content under what it takes for a new image.
  Clear();
  if (w < 1 || h < 1 || w > kMaxTiledSide || h > kMaxTiledSide) return false;
  // Clear has already emptied the grid, so both allocations can stay. The row buffer is not zeroed
  // again and still holds whatever row was last in it.
  if (w == width_ && h == height_ && tiles_ && rowBuffer_) return true;
  // The old arrays go before the new ones are requested, so the two sets never take memory at
  // once; after a failure there is no old size to return to.
  Reset();
  // Rounds up: a width of 300 with 128-pixel tiles gives (300 + 127) / 128 = 3 columns, the last
  // one reaching past the image.
  const std::int64_t across = (std::int64_t{w} + Edge - 1) / Edge;
  const std::int64_t down = (std::int64_t{h} + Edge - 1) / Edge;
  // The side limit keeps this within int: at most 618 x 618 tiles of 128 pixels, or 2472 x 2472 =
  // 6,110,784 tiles of 32.
  const std::int64_t count = across * down;
  const auto bufferBytes = static_cast<std::size_t>(across) * static_cast<std::size_t>(kSegmentBytes);
  // Only the slots are allocated, each starting null, so an image costs one pointer per tile until
  // something is drawn.
  tiles_.reset(new (std::nothrow) std::unique_ptr<TImage>[static_cast<std::size_t>(count)]());
  rowBuffer_ = AllocateArray<std::uint32_t>(bufferBytes / 4, true);  // segments are whole words
  if (!tiles_ || !rowBuffer_) {
    Reset();
    return false;
  }
  // Stored only once both allocations have succeeded, so a non-zero size implies that the grid and
  // the row buffer exist.
  width_ = w;
  height_ = h;
  tilesAcross_ = static_cast<int>(across);
  tilesDown_ = static_cast<int>(down);
  tileCount_ = static_cast<int>(count);
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::Clear() {
  missedTile_ = false;  // nothing drawn is left to be missing
  if (!tiles_) return;
  for (int i = 0; i < tileCount_; ++i) tiles_[static_cast<std::size_t>(i)].reset();
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::Assign(const CImageTile& src) {
  // Without this test Resize would empty the source along with the target.
  if (&src == this) return true;
  if (!Resize(src.width_, src.height_)) return false;
  for (int ty = 0; ty < tilesDown_; ++ty) {
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      const TImage* s = src.GetTile(tx, ty);
      if (!s) continue;
      // A whole 32-bit or 8-bit tile is copied byte for byte, so a new one
      // is not cleared first (the 1-bit copy keeps the bits past a row's end).
      bool fresh = false;
      // The value of fresh is not needed: Resize has just emptied the grid, so each tile fetched
      // here is new.
      TImage* d = !std::is_same_v<TImage, CImage1> && s->GetWidth() == Edge && s->GetHeight() == Edge
                      ? GetOrCreateTileUncleared(tx, ty, fresh)
                      : GetOrCreateTile(tx, ty);
      if (!d || !d->Copy(*s)) {
        // Drops the half-made copy. Clear also resets missedTile_, so the false returned here is
        // the only sign of the shortage.
        Clear();
        return false;
      }
    }
  }
  return true;
}

// A new tile is built aside and moved into its slot only once its pixels exist. A shortage leaves
// the slot absent and is remembered in missedTile_; a position outside the grid returns null
// without setting that flag.
template <class TImage, int Edge, class TBpp, class TRowBpp>
TImage* CImageTile<TImage, Edge, TBpp, TRowBpp>::GetOrCreateTile(int tx, int ty) {
  if (!InGrid(tx, ty)) return nullptr;
  std::unique_ptr<TImage>& slot = tiles_[Index(tx, ty)];
  if (!slot) {
    std::unique_ptr<TImage> t(new (std::nothrow) TImage());
    if (!t || !t->Resize(Edge, Edge)) {  // Resize zero-fills
      missedTile_ = true;
      return nullptr;
    }
    slot = std::move(t);
  }
  return slot.get();
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
TImage* CImageTile<TImage, Edge, TBpp, TRowBpp>::GetOrCreateTileUncleared(int tx, int ty, bool& fresh) {
  fresh = false;
  if (!InGrid(tx, ty)) return nullptr;
  std::unique_ptr<TImage>& slot = tiles_[Index(tx, ty)];
  if (!slot) {
    std::unique_ptr<TImage> t(new (std::nothrow) TImage());
    if (!t || !t->ResizeUncleared(Edge, Edge)) {
      missedTile_ = true;
      return nullptr;
    }
    slot = std::move(t);
    // Set only after the tile is in place, so a null result always comes with fresh false. An
    // older tile also gives false and keeps its pixels.
    fresh = true;
  }
  return slot.get();
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
TImage* CImageTile<TImage, Edge, TBpp, TRowBpp>::GetTile(int tx, int ty) {
  return InGrid(tx, ty) ? tiles_[Index(tx, ty)].get() : nullptr;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
const TImage* CImageTile<TImage, Edge, TBpp, TRowBpp>::GetTile(int tx, int ty) const {
  return InGrid(tx, ty) ? tiles_[Index(tx, ty)].get() : nullptr;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FreeTile(int tx, int ty) {
  if (!InGrid(tx, ty) || !tiles_[Index(tx, ty)]) return false;
  tiles_[Index(tx, ty)].reset();
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
std::unique_ptr<TImage> CImageTile<TImage, Edge, TBpp, TRowBpp>::ReleaseTile(int tx, int ty) {
  if (!InGrid(tx, ty)) return nullptr;
  // Moving out leaves the slot null, which is how the grid marks an absent tile.
  return std::move(tiles_[Index(tx, ty)]);
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
std::unique_ptr<TImage> CImageTile<TImage, Edge, TBpp, TRowBpp>::AdoptTile(int tx, int ty,
                                                                           std::unique_ptr<TImage> tile) {
  // Returning the argument hands ownership back, so a refused tile is not deleted here. A null
  // argument also returns null, but leaves the slot as it was.
  if (!InGrid(tx, ty) || tile == nullptr || tile->GetWidth() != Edge || tile->GetHeight() != Edge) return tile;
  tiles_[Index(tx, ty)] = std::move(tile);
  return nullptr;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::HasAnyTile() const {
  for (int i = 0; i < tileCount_; ++i) {
    if (tiles_[static_cast<std::size_t>(i)]) return true;
  }
  return false;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
int CImageTile<TImage, Edge, TBpp, TRowBpp>::CountTiles() const {
  int n = 0;
  for (int i = 0; i < tileCount_; ++i) n += tiles_[static_cast<std::size_t>(i)] ? 1 : 0;
  return n;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
int CImageTile<TImage, Edge, TBpp, TRowBpp>::CountTilesAround(int tx, int ty, int level) const {
  int n = 0;
  // Clamping both ranges to the grid makes a check per slot needless: around (0, 0) at level 1
  // only rows and columns 0 and 1 are visited, four slots at most.
  for (int j = std::max(ty - level, 0); j <= std::min(ty + level, tilesDown_ - 1); ++j) {
    for (int i = std::max(tx - level, 0); i <= std::min(tx + level, tilesAcross_ - 1); ++i) {
      n += tiles_[static_cast<std::size_t>(j) * tilesAcross_ + i] ? 1 : 0;
    }
  }
  return n;
}

// Works from the grid without reading pixels, so an allocated tile counts even when it is all
// zero, and the result can reach past the right and bottom edges of the image.
template <class TImage, int Edge, class TBpp, class TRowBpp>
NRECT CImageTile<TImage, Edge, TBpp, TRowBpp>::GetTileBounds() const {
  NRECT r;
  for (int ty = 0; ty < tilesDown_; ++ty) {
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      if (!tiles_[Index(tx, ty)]) continue;
      r.AddPoint(tx * Edge, ty * Edge);
      r.AddPoint(tx * Edge + Edge, ty * Edge + Edge);
    }
  }
  return r;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
typename CImageTile<TImage, Edge, TBpp, TRowBpp>::Pixel
CImageTile<TImage, Edge, TBpp, TRowBpp>::GetPixel(int x, int y) const {
  // Tests the image size, not the grid, so the part of an edge tile that lies past the image reads
  // as 0.
  if (!Inside(x, y)) return Pixel{};
  const TImage* t = GetTile(x / Edge, y / Edge);
  // Edge is a power of two, so the mask gives the remainder: with 128-pixel tiles x = 300 is pixel
  // 44 of tile column 2.
  return t ? t->GetPixel(x & (Edge - 1), y & (Edge - 1)) : Pixel{};
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::SetPixel(int x, int y, Pixel value) {
  if (!Inside(x, y)) return;
  if (value == Pixel{} && !GetTile(x / Edge, y / Edge)) return;
  // SetPixelFast does no checks; the masks keep both coordinates within 0 .. Edge - 1.
  if (TImage* t = GetOrCreateTile(x / Edge, y / Edge)) t->SetPixelFast(x & (Edge - 1), y & (Edge - 1), value);
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
void CImageTile<TImage, Edge, TBpp, TRowBpp>::SetByte(int x, int y, std::uint8_t bits)
  requires(TBpp::kBitsPerPixel == 1)
{
  if (!Inside(x, y)) return;
  if (bits == 0 && !GetTile(x / Edge, y / Edge)) return;
  if constexpr (kIs1) {  // the constraint again, for compilers that instantiate it anyway
    if (TImage* t = GetOrCreateTile(x / Edge, y / Edge)) t->SetByte(x & (Edge - 1), y & (Edge - 1), bits);
  }
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::HasTileInRow(int y) const {
  // One unsigned compare refuses a negative y, a y past the last row and every y of an unsized
  // image.
  if (static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  const int ty = y / Edge;
  for (int tx = 0; tx < tilesAcross_; ++tx) {
    if (tiles_[Index(tx, ty)]) return true;
  }
  return false;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::SpanColumns(int x, int w, int& c0, int& c1) const {
  // (x + w) / Edge on purpose: a span ending on a tile edge reaches the next
  // column, and the row operations read and write that segment unchanged.
  const std::int64_t first = std::max<std::int64_t>(std::int64_t{x} / Edge, 0);
  // With 128-pixel tiles x = 100 and w = 156 end at 256, giving columns 0 to 2 although the last
  // pixel, 255, lies in column 1. In a grid two tiles wide the clamp drops column 2.
  const std::int64_t last = std::min<std::int64_t>((std::int64_t{x} + w) / Edge, tilesAcross_ - 1);
  // True for a span that starts past the last column and for an unsized image, whose last column
  // is -1; c0 and c1 then keep the caller's values.
  if (first > last) return false;
  c0 = static_cast<int>(first);
  c1 = static_cast<int>(last);
  return true;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::HasTileInSpan(int x, int y, int w) const {
  if (x == 0 && w == width_) return HasTileInRow(y);
  if (static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  int c0 = 0, c1 = 0;
  if (!SpanColumns(x, w, c0, c1)) return false;
  const int ty = y / Edge;
  for (int c = c0; c <= c1; ++c) {
    if (tiles_[Index(c, ty)]) return true;
  }
  return false;
}

// The buffer stands for a whole image row: segment c lies at c x kSegmentBytes whatever x is, and
// bytes outside the touched columns keep their old content. SetRow uses the same layout, so a
// caller can read a span, change it in place and write it back.
template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::GetRow(std::span<std::uint8_t> buffer, int x, int y,
                                                      int w) const {
  // Held in 64 bits because x + w may exceed the range of int.
  std::int64_t left = x, count = w;
  if (left < 0) {
    // Cuts off the part left of the image: x = -20 with w = 50 becomes left 0 and count 30.
    count += left;
    left = 0;
  }
  if (left + count >= width_) count = width_ - left;
  // A span wholly right of the image would otherwise still reach the last column.
  if (count < 1) return false;
  if (static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  // Even a short span needs a full row of buffer, since its segments sit at their place in the
  // row.
  if (buffer.size() < RowBufferBytes()) return false;
  int c0 = 0, c1 = 0;
  if (!SpanColumns(static_cast<int>(left), static_cast<int>(count), c0, c1)) return false;
  const int ty = y / Edge;
  const int r = y & (Edge - 1);
  bool found = false;
  for (int c = c0; c <= c1; ++c) {
    std::uint8_t* seg = buffer.data() + static_cast<std::size_t>(c) * kSegmentBytes;
    if (TImage* t = tiles_[Index(c, ty)].get()) {
      std::memcpy(seg, TileRow(*t, r), kSegmentBytes);
      found = true;
    } else {
      // The buffer is reused from row to row, so without this the bytes of an earlier row would
      // show where no tile exists.
      std::memset(seg, 0, kSegmentBytes);
    }
  }
  // False here means the segments were zeroed, while the earlier false returns leave the buffer
  // untouched.
  return found;
}

// Whole segments are written, not just the pixels of the span, so the buffer must also hold the
// current pixels around it, as GetRow loads them.
template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::SetRow(std::span<const std::uint8_t> buffer, int x,
                                                      int y, int w) {
  if (static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  if (buffer.size() < RowBufferBytes()) return false;
  int c0 = 0, c1 = 0;
  if (!SpanColumns(x, w, c0, c1)) return false;
  const int ty = y / Edge;
  const int r = y & (Edge - 1);
  bool wrote = false;
  for (int c = c0; c <= c1; ++c) {
    const std::uint8_t* seg = buffer.data() + static_cast<std::size_t>(c) * kSegmentBytes;
    // Zeros would change nothing on an absent tile, but an existing one must still receive them,
    // or erased pixels would stay.
    if (!tiles_[Index(c, ty)] && AllZero(seg, kSegmentBytes)) continue;
    // This has to be the zero-filling form: only one row of a new tile is written here.
    TImage* t = GetOrCreateTile(c, ty);
    // The other segments are still written; the loss shows in MissedTile, not in the result.
    if (!t) continue;
    std::memcpy(TileRow(*t, r), seg, kSegmentBytes);
    wrote = true;
  }
  return wrote;
}

template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FreeEmptyTiles() {
  return FreeEmptyTilesInRect(0, 0, width_, height_);
}

// The rectangle only selects tiles. Each is tested over all its pixels, so content outside the
// rectangle keeps its tile alive.
template <class TImage, int Edge, class TBpp, class TRowBpp>
bool CImageTile<TImage, Edge, TBpp, TRowBpp>::FreeEmptyTilesInRect(int x, int y, int w, int h) {
  if (!ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  bool freed = false;
  // The last row is y + h - 1, so unlike in SpanColumns a rectangle ending on a tile edge stops
  // there: y = 0 with h = 128 visits only tile row 0 of a 128-pixel grid.
  for (int ty = y / Edge; ty <= (y + h - 1) / Edge; ++ty) {
    for (int tx = x / Edge; tx <= (x + w - 1) / Edge; ++tx) {
      std::unique_ptr<TImage>& slot = tiles_[Index(tx, ty)];
      if (slot && TileIsEmpty(*slot)) {
        // At 32 bits any colour left under zero alpha goes with the tile, and its pixels read as 0
        // from then on.
        slot.reset();
        freed = true;
      }
    }
  }
  return freed;
}

// The members defined above are compiled for these combinations only; another one needs a line
// here and its extern template declaration in the header.
template class CImageTile<CImage32, 128, TBpp32, TBpp32>;
template class CImageTile<CImage8, 128, TBpp8, TBpp8>;
template class CImageTile<CImage1, 128, TBpp1, TBpp8>;
template class CImageTile<CImage32, 32, TBpp32, TBpp32>;

}  // namespace tesk
