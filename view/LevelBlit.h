// Drawing a tiled image at a display scale from the mipmap level that fits
// it: 1:1 when the level's scale is the display scale, scaled otherwise. The
// renderers of the canvas view and the document render share these.
// Window-message thread only (the blits track the global dirty rectangle).
#pragma once

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/ImageTypes.h"
#include "image/ScaledTileBlt.h"

namespace tesk {

class CMangaLayer;

// The records a layer is composed with: on its own or clipped (its blend mode,
// opacity and ink), and as a mask (erasing, where the mask is empty for type 1).
struct TLayerRecords {
  TBltInfo32 layer;
  TBltInfo32 mask;
};
TLayerRecords LayerRecords(const CMangaLayer& layer);

// The records of a clipping group: the base drawn source-over into the group
// image in its ink, and the finished group blended with the base's mode and
// opacity.
struct TGroupRecords {
  TGroupRecords();
  void Begin(const CMangaLayer& base);
  TBltInfo32 group;
  TBltInfo32 base;
};

// The level of a mipmap to draw at a display scale, its scale and the scale
// still to apply to it.
struct TLevelChoice {
  int level = -1;  // -1: none fits
  double levelScale = 1.0;
  double residual = 1.0;
  // Drawn through the scaled walk even at residual 1: a picture composed so
  // is what the scaled frames sample, pixel for pixel.
  bool stretched = false;
};
TLevelChoice ChooseLevel(double scale);

// The image of a level: level 0 is the source itself, the others come from
// the mipmap (a 1-bit source has 8-bit levels); null when absent. The 32-bit
// levels, of another tile grid, are reached through WithLevel32.
const CImageTile8* LevelImage8(const CImageTile8& source, const CMangaMipmap8& mipmap, int level);
const CImageTile8* LevelImage1(const CMangaMipmap1& mipmap, int level);

// Draws image, already at choice's level, with its top-left corner at (x, y)
// of the frame that dst is a part of (place; null when dst is the whole
// frame): at residual 1 a 1:1 blit at the position truncated, otherwise the
// whole image scaled by the residual from the exact position. Positions are
// taken in the frame, so a part of the frame composes exactly as the whole
// does. The global dirty rectangle holds what was touched (in dst); false
// when nothing was drawn.
bool DrawLevel32(const TBltInfo32& info, CImage32& dst, const CImageTile32& image, const TLevelChoice& choice,
                 double x, double y, const TTargetInFrame* place = nullptr);
bool DrawLevel32(const TBltInfo32& info, CImage32& dst, const CLevelTile32& image, const TLevelChoice& choice,
                 double x, double y, const TTargetInFrame* place = nullptr);
bool DrawLevel8(const TBltInfo32& info, CImage32& dst, const CImageTile8& image, const TLevelChoice& choice,
                double x, double y, const TTargetInFrame* place = nullptr);
bool DrawLevel1(const TBltInfo32& info, CImage32& dst, const CImageTile1& image, const TLevelChoice& choice,
                double x, double y, const TTargetInFrame* place = nullptr);

}  // namespace tesk
