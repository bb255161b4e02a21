// CMangaBrushBitmap: the tip of the bitmap brushes, as ink (0 none .. 255
// full) with its seven reduced levels. The brush window owns the one
// instance and links every brush to it; the tip is the one loaded last.
#pragma once

#include "brush/CBrushTip.h"
#include "image/CImage8.h"

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;

class CMangaBrushBitmap : public CBrushTip {
public:
  CMangaBrushBitmap();
  CMangaBrushBitmap(const CMangaBrushBitmap&) = delete;
  CMangaBrushBitmap& operator=(const CMangaBrushBitmap&) = delete;

  // The picture's ink becomes the tip: each pixel over opaque white, 255 -
  // its luminance. False, the tip unchanged, when memory is short.
  bool SetFromImage(const CImage32& picture);

  CImage8 spare;  // left empty
};

// The tips' picture reader (a file into a 32-bit image, the reader chosen by
// the lower-case extension with its dot; a picture whose header gives more
// than maxPixels pixels is refused before it is decoded): the image-file
// import unless a test installs its own; null reads nothing.
using TBrushPictureReader = bool (*)(CImage32& image, const std::string& path, const std::string& extension,
                                     int& resolution, std::int64_t maxPixels);
void SetBrushPictureReader(TBrushPictureReader reader);

// Reads a picture file (the reader chosen by its extension, in any case)
// into the tip. False, the tip unchanged, when it cannot be read or is
// larger than a tip may be.
bool LoadBrushTipFile(CMangaBrushBitmap& bitmap, const std::string& path);

}  // namespace tesk
