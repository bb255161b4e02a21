// The exact-value scanline fill, one algorithm over four references. Seeds
// are added at run ends only (the right-hand end of each matching run that
// touches the current run from above or below, and the pixels above and
// below the current run's two ends); a seed on a pixel already set is
// skipped, which is also what ends the fill.
#include "fill/ExactFill.h"

#include "engine/CMangaEngine.h"
#include "fill/FloodFill.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace tesk {
namespace {

// Each reference answers Width, Height and Read(x, y) as a 32-bit word;
// the fill reads only inside.
struct TCompositeRef {
  CMangaEngine& engine;
  int Width() const { return engine.GetWidth(); }
  int Height() const { return engine.GetHeight(); }
  std::uint32_t Read(int x, int y) const { return engine.GetCompositePixelCached(x, y); }
};

template <class TTiled>
struct TTiledRef {
  const TTiled& image;
  int Width() const { return image.GetWidth(); }
  int Height() const { return image.GetHeight(); }
  std::uint32_t Read(int x, int y) const { return static_cast<std::uint32_t>(image.GetPixel(x, y)); }
};

template <class TRef, class TMask, class TValue>
bool ExactFill(const TRef& ref, TMask& mask, int x, int y, TValue value, const NRECT* clip,
               ProgressCallback progress) {
  // A mask smaller than the reference bounds the region: a seed on a pixel
  // the mask cannot hold would never read as set, and the fill would not end.
  const int w = std::min(ref.Width(), mask.GetWidth());
  const int h = std::min(ref.Height(), mask.GetHeight());
  const auto read = [&](int px, int py) { return px < 0 || py < 0 || px >= w || py >= h ? 0u : ref.Read(px, py); };
  const std::uint32_t r = read(x, y);
  if (x < 0 || y < 0 || x >= w || y >= h || !value) return false;
  // The clip as half-open bounds in 64 bits, so that x + width cannot wrap.
  std::int64_t left = 0, right = w, top = 0, bottom = h;
  if (clip != nullptr) {
    left = clip->x;
    right = std::int64_t{clip->x} + clip->width;
    top = clip->y;
    bottom = std::int64_t{clip->y} + clip->height;
  }
  const auto matches = [&](int px, int py) { return read(px, py) == r; };
  std::vector<IPOINT> seeds;
  seeds.push_back(IPOINT{x, y});
  int phase = 0;
  for (std::size_t i = 0;;) {
    const IPOINT seed = seeds[i];
    const int sy = seed.y;
    // Only the start can lie outside the clip's columns; it then fills nothing.
    if (!mask.GetPixel(seed.x, sy) && sy >= top && sy < bottom && seed.x >= left && seed.x < right) {
      // Both runs add the seeds their pixels find; the seed pixel is visited twice.
      bool lost = false;
      const auto visit = [&](int px) {
        mask.SetPixel(px, sy, value);
        // A mask tile that could not be had keeps its pixels 0, and their
        // seeds would come back for ever: checked where a run enters a tile.
        if ((((px + 1) & 127) <= 1 || px == seed.x) && !mask.GetPixel(px, sy)) lost = true;
        for (const int ny : {sy - 1, sy + 1}) {
          if (matches(px, ny) && !matches(px + 1, ny)) seeds.push_back(IPOINT{px, ny});
        }
      };
      int xl = seed.x;
      int xr = seed.x;
      for (int px = seed.x; px >= 0 && px >= left && matches(px, sy); --px) {
        visit(px);
        xl = px;
      }
      for (int px = seed.x; px < w && px < right && matches(px, sy); ++px) {
        visit(px);
        xr = px;
      }
      if (lost) return false;
      for (const int ny : {sy - 1, sy + 1}) {
        if (ny < 0 || ny >= h) continue;
        if (matches(xl, ny)) seeds.push_back(IPOINT{xl, ny});
        if (matches(xr, ny)) seeds.push_back(IPOINT{xr, ny});
      }
    }
    ++i;
    if (i == seeds.size()) return true;
    if (progress != nullptr && i % 256 == 0) {
      phase = (phase + 1) % 100;
      ProgressInfo info;
      info.kind = 2;
      info.step = phase;
      if (!progress(info)) return false;
    }
  }
}

// The seed list grows with the region; running out of memory for it is a
// failed fill, not an exception out of the command.
template <class TRef, class TMask, class TValue>
bool Guarded(const TRef& ref, TMask& mask, int x, int y, TValue value, const NRECT* clip, ProgressCallback progress) {
  try {
    return ExactFill(ref, mask, x, y, value, clip, progress);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool FloodFillExactComposite1(CMangaEngine& engine, CImageTile1& mask, int x, int y, bool value, const NRECT* clip,
                              ProgressCallback progress) {
  return Guarded(TCompositeRef{engine}, mask, x, y, value, clip, progress);
}

bool FloodFillExact8(const CImageTile8& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                     const NRECT* clip, ProgressCallback progress) {
  return Guarded(TTiledRef<CImageTile8>{reference}, mask, x, y, value, clip, progress);
}

bool FloodFillExact1(const CImageTile1& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                     const NRECT* clip, ProgressCallback progress) {
  return Guarded(TTiledRef<CImageTile1>{reference}, mask, x, y, value, clip, progress);
}

bool FloodFillExact32(const CImageTile32& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                      const NRECT* clip, ProgressCallback progress) {
  return Guarded(TTiledRef<CImageTile32>{reference}, mask, x, y, value, clip, progress);
}

}  // namespace tesk
