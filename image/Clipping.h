// The clipping that every blit, fill and line painter runs before it touches
// a pixel. They work on sizes and NRECT only, so plain and tiled images share
// them. Each returns false when nothing is left; the record may then already
// be changed, and the caller uses none of its fields.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"

namespace tesk {

// Cuts the copy to the part that lies inside both images; a cut on one side
// moves the other side's origin by the same amount, so pixels stay paired.
bool ClipCopyRect(TImageSize source, TImageSize destination, TCopyRect& rect);

// The same for a scaled copy with fractional coordinates. On success dw and
// dh are whole numbers, scaleX and scaleY the source pixels per destination
// pixel, and sx, sy are moved back by the fraction of dx, dy, so that the
// caller can start at the whole part of dx, dy. Non-finite input gives false.
bool ClipScaledCopyRect(TImageSize source, TImageSize destination, TScaledCopyRect& rect);

// Clips (x, y, w, h) to (0, 0, size.width, size.height).
bool ClipRectToBounds(TImageSize size, int& x, int& y, int& w, int& h);
inline bool ClipRectToBounds(TImageSize size, NRECT& rect) {
  return ClipRectToBounds(size, rect.x, rect.y, rect.width, rect.height);
}

// Whether (x, y, w, h) shares a pixel with an image of this size.
inline bool RectIntersectsImage(TImageSize size, int x, int y, int w, int h) {
  return ClipRectToBounds(size, x, y, w, h);
}

// Clips a segment along its major axis (mostly vertical when |dx| <= |dy|)
// and orders its end points along that axis, setting swapped when they were
// exchanged. The minor coordinate is not clipped: the painter clips pixels.
// False only when both end points lie beyond the same edge (an end point on
// an edge counts as inside).
bool ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const NRECT& r,
                       bool& swapped);

}  // namespace tesk
