// Mipmap levels over a changed rectangle and the halftone display image.
#include "engine/MipmapUpkeep.h"

#include "image/CHalftoneData.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace tesk {
namespace {

// Divides pixel coordinates into tile indices for both the 1-bit target and the 8-bit source, so
// it must equal the tile edge of both.
constexpr int kTile = 128;  // of the halftone images

// Shared body of the three overloads. Levels must go in ascending order, since the area to rebuild
// at level k is derived from the bounds left by level k - 1.
template <class TMipmap>
bool UpdateLevels(TMipmap& mipmap, int x, int y, int w, int h, int levels) {
  const auto* source = mipmap.GetSource();
  if (source == nullptr) return false;
  // Half-open bounds in 64 bits: x + w cannot wrap.
  std::int64_t x0 = std::max<std::int64_t>(x, 0);
  std::int64_t y0 = std::max<std::int64_t>(y, 0);
  std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, source->GetWidth());
  std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, source->GetHeight());
  if (x1 <= x0 || y1 <= y0) return false;
  bool ok = true;
  // A count of zero or less rebuilds nothing and still returns true when the rectangle meets the
  // source.
  levels = std::clamp(levels, 0, TMipmap::kLevels);
  for (int k = 1; k <= levels; ++k) {
    // The level pixels made from the changed area of the level above:
    // even-aligned outward, then halved.
    x0 /= 2;
    y0 /= 2;
    // The end rounds up so that a half-covered pixel counts: source columns 5 to 9, held as [5,
    // 10), become [2, 5) at level 1, [1, 3) at level 2 and [0, 2) at level 3.
    x1 = (x1 + 1) / 2;
    y1 = (y1 + 1) / 2;
    const auto* level = mipmap.GetLevel(k);
    constexpr int kEdge = std::remove_cvref_t<decltype(*level)>::kEdge;
    x1 = std::min<std::int64_t>(x1, level->GetWidth());
    y1 = std::min<std::int64_t>(y1, level->GetHeight());
    if (x1 <= x0 || y1 <= y0) break;
    for (auto ty = y0 / kEdge; ty <= (y1 - 1) / kEdge; ++ty) {
      for (auto tx = x0 / kEdge; tx <= (x1 - 1) / kEdge; ++tx) {
        // The call stands before && ok so that one failed tile does not stop the remaining tiles
        // from being rebuilt.
        ok = mipmap.RebuildTile(k, static_cast<int>(tx), static_cast<int>(ty)) && ok;
      }
    }
  }
  return ok;
}

}  // namespace

bool UpdateMipmapRect(CMangaMipmap32& mipmap, int x, int y, int w, int h, int levels) {
  return UpdateLevels(mipmap, x, y, w, h, levels);
}
bool UpdateMipmapRect(CMangaMipmap8& mipmap, int x, int y, int w, int h, int levels) {
  return UpdateLevels(mipmap, x, y, w, h, levels);
}
bool UpdateMipmapRect(CMangaMipmap1& mipmap, int x, int y, int w, int h, int levels) {
  return UpdateLevels(mipmap, x, y, w, h, levels);
}

void RenderHalftoneRect(const CHalftoneData& screen, CImageTile1& target, const CImageTile8& source, int x, int y,
                        int w, int h) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, target.GetWidth());
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, target.GetHeight());
  if (x1 <= x0 || y1 <= y0) return;
  // Whole tiles are screened again even if the rectangle touches one pixel: x = 130 with w = 1
  // redoes columns 128 to 255.
  for (int ty = static_cast<int>(y0 / kTile); ty <= static_cast<int>((y1 - 1) / kTile); ++ty) {
    for (int tx = static_cast<int>(x0 / kTile); tx <= static_cast<int>((x1 - 1) / kTile); ++tx) {
      const CImage8* ink = source.GetTile(tx, ty);
      if (ink == nullptr) {
        target.FreeTile(tx, ty);
        continue;
      }
      CImage1* dots = target.GetOrCreateTile(tx, ty);
      if (dots == nullptr) continue;  // memory short: the tile stays absent
      // Pixels past the image's end stay clear.
      const int cols = std::min(kTile, target.GetWidth() - kTile * tx);
      const int rows = std::min(kTile, target.GetHeight() - kTile * ty);
      // An existing tile may hold dots from before the edit, and the loop below only sets bits.
      dots->Fill(false);
      bool any = false;
      for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < cols; ++i) {
          // The screen gets image coordinates, not tile ones, so its pattern runs on across tile
          // borders.
          if (screen.IsDot(kTile * tx + i, kTile * ty + r, ink->GetPixel(i, r))) {
            dots->SetPixelFast(i, r, true);
            any = true;
          }
        }
      }
      if (!any) target.FreeTile(tx, ty);
    }
  }
}

}  // namespace tesk
