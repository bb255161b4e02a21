// Upkeep of derived pixels after an edit: the mipmap levels over a changed
// rectangle, and the halftone dots of an 8-bit layer's display image.
// Window-message thread only.
#pragma once

#include "image/CMipmapTile.h"

namespace tesk {

class CHalftoneData;

// Recomputes the first `levels` levels (at most 7) of the mipmap over the
// rectangle (x, y, w, h) of its source, level after level over the tiles the
// changed area reaches, so the levels equal a full rebuild. False when the
// mipmap has no source, the rectangle misses the source, or memory was short
// for a level tile (that tile then reads as empty).
bool UpdateMipmapRect(CMangaMipmap32& mipmap, int x, int y, int w, int h, int levels);
bool UpdateMipmapRect(CMangaMipmap8& mipmap, int x, int y, int w, int h, int levels);
bool UpdateMipmapRect(CMangaMipmap1& mipmap, int x, int y, int w, int h, int levels);

// Screens the tiles of `source` that the rectangle touches into `target`
// (same size): each 8-bit value becomes a dot where the screen has one at
// that pixel for that ink. A source tile that is absent, or a result with no
// dot, leaves the target without a tile there.
void RenderHalftoneRect(const CHalftoneData& screen, CImageTile1& target, const CImageTile8& source, int x, int y,
                        int w, int h);

}  // namespace tesk
