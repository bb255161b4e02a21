// Pixels read back from a screen or a window, as the image classes take them.
#pragma once

#include "image/NRECT.h"

#include <QImage>
#include <QPixmap>

#include <span>

namespace tesk {
class CImage32;
}

namespace tesk::platform_qt::internal {

// The grab as 0xFFRRGGBB words at one pixel per virtual-desktop pixel: a
// high-density screen grabs more pixels than its logical size. Null in, null out.
QImage ToLogicalRgb32(const QPixmap& grabbed);

// One screen's pixels and the place they come from on the virtual desktop.
struct TScreenGrab {
  NRECT from;    // virtual-desktop rectangle that was grabbed
  QImage image;  // its pixels (any format and density); null when the grab failed
};

// Puts the grabs into image, which covers area of the virtual desktop: each
// grab at its place, clipped to the area; what no grab covers stays opaque
// black, and every pixel is opaque. False, with the image untouched, when a
// grab that meets the area failed, none does, or the area does not fit an image.
bool ComposeGrabs(CImage32& image, const NRECT& area, std::span<const TScreenGrab> grabs);

}  // namespace tesk::platform_qt::internal
