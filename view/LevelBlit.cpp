// Level choice and level drawing for the renderers.
#include "view/LevelBlit.h"

#include "engine/CMangaLayer.h"
#include "image/MipmapLevel.h"
#include "image/ScaledTileBlt.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Turns layer properties into blit records and draws tiled images from a chosen mipmap level. A
// caller gets a choice from ChooseLevel, fetches the image of that level, and passes both to the
// DrawLevel function for its pixel type. Those functions share one template, which picks between a
// 1:1 blit and a scaled draw. Image and choice must belong together, because the residual is
// relative to the level's own size.
TLayerRecords LayerRecords(const CMangaLayer& layer) {
  TLayerRecords r;
  r.layer.op = layer.GetBlendOp();
  r.layer.opacity = layer.prop.alpha;
  r.layer.paintColor = layer.prop.color;
  r.layer.sampleBias = 1;
  r.mask.op = layer.prop.maskingType == 1 ? kBltOpEraseAlphaEmpty : kBltOpEraseAlpha;
  r.mask.opacity = layer.prop.alpha;
  return r;
}

TGroupRecords::TGroupRecords() {
  group.sampleBias = 1;
  base.op = kBltOpSourceOver;
  base.sampleBias = 1;
}

// Call this for each new group: it overwrites only what depends on the base layer, so the
// constructor's settings carry over when the object is reused.
void TGroupRecords::Begin(const CMangaLayer& layer) {
  group.op = layer.GetBlendOp();
  // The opacity goes to the finished group alone; setting it on base as well would apply it twice.
  group.opacity = layer.prop.alpha;
  base.paintColor = layer.prop.color;
}

TLevelChoice ChooseLevel(double scale) {
  TLevelChoice choice;
  // The level is negative when none fits, which DrawLevel checks before it uses the choice.
  choice.level = SelectMipmapLevel(scale, choice.levelScale, choice.residual);
  return choice;
}

const CImageTile8* LevelImage8(const CImageTile8& source, const CMangaMipmap8& mipmap, int level) {
  return level == 0 ? &source : mipmap.GetLevel(level);
}

const CImageTile8* LevelImage1(const CMangaMipmap1& mipmap, int level) {
  // Level 0 gives null because it is the 1-bit source itself, which has to be drawn through
  // DrawLevel1.
  return level >= 1 ? mipmap.GetLevel(level) : nullptr;
}

namespace {

// Naming the exact signature lets the casts below pick one overload of a scaled draw.
template <class TTile>
using TScaledDraw = bool (*)(const TBltInfo32&, CImage32&, const TTargetInFrame&, double, double, double, double,
                             const TTile&, double, double, double, double);
using TScaled32 = TScaledDraw<CImageTile32>;
using TScaledLevel32 = TScaledDraw<CLevelTile32>;
using TScaled8 = TScaledDraw<CImageTile8>;
using TScaled1 = TScaledDraw<CImageTile1>;

// Truncation of a position that may lie far outside every image.
int TruncPosition(double v) { return static_cast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9)); }

// One body for every pixel type; the two painters come in as parameters and are expected to report
// whether they drew.
template <class TTile, class TOneToOne, class TScaled>
bool DrawLevel(const TBltInfo32& info, CImage32& dst, const TTile& image, const TLevelChoice& choice, double x,
               double y, const TTargetInFrame* place, TOneToOne oneToOne, TScaled scaled) {
  if (choice.level < 0) return false;
  const TTargetInFrame whole{0, 0, dst.GetSize()};
  const TTargetInFrame& p = place ? *place : whole;
  const int w = image.GetWidth(), h = image.GetHeight();
  if (choice.residual == 1.0 && !choice.stretched) {
    // Truncation comes before the part's corner is subtracted, so all parts agree on the pixel: x
    // = 10.5 with p.x = 20 gives 10 - 20 = -10, where truncating -9.5 would give -9.
    return oneToOne(info, dst, TruncPosition(x) - p.x, TruncPosition(y) - p.y, image, 0, 0, w, h);
  }
  // The position stays fractional and only the size is multiplied: a level 300 wide at residual
  // 0.75 covers 225 frame pixels.
  return scaled(info, dst, p, x, y, w * choice.residual, h * choice.residual, image, 0.0, 0.0,
                static_cast<double>(w), static_cast<double>(h));
}

}  // namespace

bool DrawLevel32(const TBltInfo32& info, CImage32& dst, const CImageTile32& image, const TLevelChoice& choice,
                 double x, double y, const TTargetInFrame* place) {
  using TOneToOne = bool (*)(const TBltInfo32&, CImage32&, int, int, const CImageTile32&, int, int, int, int);
  // BltRectFromTile32 is overloaded on the tile type, so its address needs the cast to be
  // unambiguous.
  return DrawLevel(info, dst, image, choice, x, y, place, static_cast<TOneToOne>(&CImage32::BltRectFromTile32),
                   static_cast<TScaled32>(&DrawImageScaled32));
}

bool DrawLevel32(const TBltInfo32& info, CImage32& dst, const CLevelTile32& image, const TLevelChoice& choice,
                 double x, double y, const TTargetInFrame* place) {
  using TOneToOne = bool (*)(const TBltInfo32&, CImage32&, int, int, const CLevelTile32&, int, int, int, int);
  return DrawLevel(info, dst, image, choice, x, y, place, static_cast<TOneToOne>(&CImage32::BltRectFromTile32),
                   static_cast<TScaledLevel32>(&DrawImageScaled32));
}

bool DrawLevel8(const TBltInfo32& info, CImage32& dst, const CImageTile8& image, const TLevelChoice& choice,
                double x, double y, const TTargetInFrame* place) {
  return DrawLevel(info, dst, image, choice, x, y, place, &CImage32::BltRectFromTile8,
                   static_cast<TScaled8>(&DrawImageScaled8));
}

bool DrawLevel1(const TBltInfo32& info, CImage32& dst, const CImageTile1& image, const TLevelChoice& choice,
                double x, double y, const TTargetInFrame* place) {
  return DrawLevel(info, dst, image, choice, x, y, place, &CImage32::BltFromTile1,
                   static_cast<TScaled1>(&DrawImageScaled1));
}

}  // namespace tesk
