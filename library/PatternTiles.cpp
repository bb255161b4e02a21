// Tiled copies of the current pattern and repeated pattern drawing.
#include "library/PatternTiles.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/kernels/PixelKernels.h"

namespace tesk {
namespace {

// Builds the repeated copy of a pattern and draws a pattern over a picture by repetition. The
// BuildPatternTiles functions share BuildRepeated, which checks the size, fills a local image and
// swaps it in at the end, so a refusal leaves the caller's tiles alone. The DrawTiledPattern
// functions need no such copy: they read the source with wrapped coordinates.
template <class TImage, class TTiles>
bool BuildRepeated(const TImage& pattern, TTiles& tiles) {
  const int w = pattern.GetWidth();
  const int h = pattern.GetHeight();
  if (!IsPatternSizeAccepted(w, h)) return false;
  const int k = PatternRepeatCount(w, h);
  TTiles made;
  if (!made.Resize(w * k, h * k)) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto v = pattern.GetPixel(x, y);
      if (!v) continue;  // absent tiles already read as 0
      for (int ry = 0; ry < k; ++ry) {
        for (int rx = 0; rx < k; ++rx) made.SetPixel(x + rx * w, y + ry * h, v);
      }
    }
  }
  tiles.Swap(made);
  return true;
}

}  // namespace

// A 40 x 40 pattern gives 8 and a 320 x 320 copy; 200 x 40 gives 4, as one short side is enough to
// rule out 1.
int PatternRepeatCount(int w, int h) {
  if (w >= 128 && h >= 128) return 1;
  if (w < 32 && h < 32) return 16;
  if (w < 64 && h < 64) return 8;
  return 4;
}

bool IsPatternSizeAccepted(int w, int h) {
  if (w < 1 || h < 1) return false;
  const std::int64_t k = PatternRepeatCount(w, h);
  // Counted in 64 bits, as 100000 x 100000 would overflow an int. The limit itself passes: 8192 x
  // 8192 repeats once and is exactly 1 << 26.
  return static_cast<std::int64_t>(w) * k * h * k <= kMaxPatternTilePixels;
}

bool BuildPatternTiles1(const CImage1& pattern, CImageTile1& tiles) { return BuildRepeated(pattern, tiles); }
bool BuildPatternTiles8(const CImage8& pattern, CImageTile8& tiles) { return BuildRepeated(pattern, tiles); }
bool BuildPatternTiles32(const CImage32& pattern, CImageTile32& tiles) { return BuildRepeated(pattern, tiles); }

void DrawTiledPattern32(CImage32& target, const CImage32& source) {
  // Wrapping needs a width and height of at least 1, and a sized image may still hold no pixels.
  if (source.GetWidth() < 1 || source.GetHeight() < 1 || source.Pixels().empty()) return;
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) {
      std::uint32_t* d = target.GetPtr(x, y);
      const std::uint32_t s = source.GetPixelWrap(x, y);
      if (d) BlendPixelOver(d, &s, 255);
    }
  }
}

void DrawTiledPattern8(CImage32& target, const CImage8& source) {
  if (source.GetWidth() < 1 || source.GetHeight() < 1 || source.Pixels().empty()) return;
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) {
      const std::uint8_t v = source.GetPixelWrap(x, y);
      // The value is the share of black, so 0 would change nothing and is skipped.
      if (v) target.LerpPixel(x, y, TPaintColor{0, v});
    }
  }
}

void DrawTiledPattern1(CImage32& target, const CImage1& source) {
  if (source.GetWidth() < 1 || source.GetHeight() < 1 || source.Bits().empty()) return;
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) {
      // A set bit replaces the target pixel, alpha included; a clear bit leaves it as it was.
      if (source.GetPixelWrap(x, y)) target.SetPixel(x, y, 0xFF000000u);
    }
  }
}

}  // namespace tesk
