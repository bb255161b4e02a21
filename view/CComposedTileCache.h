// CComposedTileCache: the centred view's composed canvas tiles of 256 x 256
// level pixels, kept while the hand tool scrolls so that a redraw composes
// only the tiles it has not seen. Owned by its view; window-message thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tesk {

class CComposedTileCache {
public:
  static constexpr int kTileSide = 256;
  static constexpr std::int64_t kTileBytes = std::int64_t{kTileSide} * kTileSide * 4;
  // The bound of the cache's memory: at most this many tiles (256 MiB) are
  // held, whatever number of entries the view asks for.
  static constexpr int kMaxEntries = 1024;

  // n entries (held to 0 .. kMaxEntries), every one free; the use clock
  // restarts. The same count keeps the array and frees the tiles.
  void Resize(int n);
  // Frees every tile.
  void Clear();

  // The tile whose canvas corner is (x, y) at the level: hit true and the
  // cached image, or on a miss a free entry (or the least recently used one)
  // given a 256 x 256 image for the caller to compose, keyed (x, y, level)
  // and covering the canvas square of side `span` for Invalidate. Null
  // without entries or when the image cannot be allocated.
  CImage32* Acquire(int x, int y, int level, int span, bool* hit);
  // Frees every tile whose canvas square shares a pixel with r.
  void Invalidate(const NRECT& r);

  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  int GetTileCount() const;
  std::int64_t GetMemoryUsage() const { return std::int64_t{GetTileCount()} * kTileBytes; }

private:
  struct TTileCacheEntry {
    std::int64_t stamp = 0;  // use clock at the last use; 0 when free
    int tileX = 0;           // canvas corner (the key, with the level)
    int tileY = 0;
    int level = 0;
    int span = 0;  // canvas pixels the tile covers on each side
    std::unique_ptr<CImage32> image;  // null for a free entry
  };

  std::vector<TTileCacheEntry> entries_;
  // 64 bits: a 32-bit clock would wrap after 2^31 uses in a long session.
  std::int64_t clock_ = 0;
};

}  // namespace tesk
