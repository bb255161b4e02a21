// CopyTilesShifted over the tile grid: whole tiles are copied, never pixels.
#include "image/CopyTilesShifted.h"

#include "image/CImageTile.h"

namespace tesk {
namespace {

// One template serves all three pixel depths: it empties the target, then walks the source grid,
// so source and target must be different images.
template <class TTiles>
bool CopyShifted(TTiles& target, int ox, int oy, const TTiles& source) {
  target.Clear();
  // With 128-pixel tiles an offset of 300 moves 2 tiles and one of -100 moves none; the remainder
  // is dropped.
  const int dx = ox / TTiles::kEdge;
  const int dy = oy / TTiles::kEdge;
  bool ok = true;
  for (int ty = 0; ty < source.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < source.GetTilesAcross(); ++tx) {
      const typename TTiles::Tile* from = source.GetTile(tx, ty);
      const long long x = static_cast<long long>(tx) + dx;
      const long long y = static_cast<long long>(ty) + dy;
      // Tested ahead of GetOrCreateTile, so an absent or off-grid tile creates nothing in the
      // target.
      if (!from || x < 0 || y < 0 || x >= target.GetTilesAcross() || y >= target.GetTilesDown()) continue;
      typename TTiles::Tile* to = target.GetOrCreateTile(static_cast<int>(x), static_cast<int>(y));
      // A failure is remembered while the walk goes on, so false can come with the other tiles
      // copied.
      if (!to || !to->Copy(*from)) ok = false;
    }
  }
  return ok;
}

}  // namespace

bool CopyTilesShifted32(CImageTile32& target, int ox, int oy, const CImageTile32& source) {
  return CopyShifted(target, ox, oy, source);
}
bool CopyTilesShifted8(CImageTile8& target, int ox, int oy, const CImageTile8& source) {
  return CopyShifted(target, ox, oy, source);
}
bool CopyTilesShifted1(CImageTile1& target, int ox, int oy, const CImageTile1& source) {
  return CopyShifted(target, ox, oy, source);
}

}  // namespace tesk
