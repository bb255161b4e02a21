// The composed-tile cache: a linear walk for the lookup, the least recently
// used entry recycled when none is free.
#include "view/CComposedTileCache.h"

#include <algorithm>

namespace tesk {

// Holds a fixed array of entries, in which one with an image is in use and one without is free.
// Acquire stamps each entry it hands out from a rising clock, so the smallest stamp marks the
// least recently used. Resize has to grant entries before Acquire can return a tile.
void CComposedTileCache::Resize(int n) {
  clock_ = 0;
  n = std::clamp(n, 0, kMaxEntries);
  if (n == GetEntryCount()) {
    Clear();
    return;
  }
  std::vector<TTileCacheEntry>(static_cast<std::size_t>(n)).swap(entries_);
}

void CComposedTileCache::Clear() {
  for (TTileCacheEntry& e : entries_) {
    e.image.reset();
    e.stamp = 0;
  }
  clock_ = 0;
}

int CComposedTileCache::GetTileCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const TTileCacheEntry& e) {
    return e.image != nullptr;
  }));
}

CImage32* CComposedTileCache::Acquire(int x, int y, int level, int span, bool* hit) {
  *hit = false;
  for (TTileCacheEntry& e : entries_) {
    // The span is not compared: a hit keeps the one stored at the miss, which Invalidate goes on
    // using.
    if (e.image && e.tileX == x && e.tileY == y && e.level == level) {
      *hit = true;
      e.stamp = ++clock_;
      return e.image.get();
    }
  }
  TTileCacheEntry* chosen = nullptr;
  TTileCacheEntry* oldest = nullptr;
  for (TTileCacheEntry& e : entries_) {
    if (!e.image) {
      chosen = &e;
      break;
    }
    if (!oldest || e.stamp < oldest->stamp) oldest = &e;
  }
  if (!chosen) chosen = oldest;
  if (!chosen) return nullptr;
  // An evicted tile's pixels are composed over anew.
  if (!chosen->image) chosen->image = std::make_unique<CImage32>(0, 0);
  // On failure the entry becomes free, so a recycled one cannot be found again under its old key.
  if (!chosen->image->Resize(kTileSide, kTileSide)) {
    chosen->image.reset();
    chosen->stamp = 0;
    return nullptr;
  }
  chosen->tileX = x;
  chosen->tileY = y;
  chosen->level = level;
  chosen->span = span;
  chosen->stamp = ++clock_;
  return chosen->image.get();
}

void CComposedTileCache::Invalidate(const NRECT& r) {
  if (r.IsEmpty()) return;
  for (TTileCacheEntry& e : entries_) {
    if (!e.image) continue;
    NRECT common;
    // A tile at (512, 0) with span 512 covers x 512 to 1023, so a change starting at x = 1024
    // leaves it cached.
    common.Intersect(r, NRECT(e.tileX, e.tileY, e.span, e.span));
    if (common.IsEmpty()) continue;
    e.image.reset();
    e.stamp = 0;
  }
}

}  // namespace tesk
