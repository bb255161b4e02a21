// What the edit commands need of the region fills and the vector objects,
// which lie above them: the program installs the real operations at start-up
// (app/ProgramCommands.cpp) and a test installs the real ones or fakes. An
// empty entry is not called; the command then reports that nothing changed.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>

namespace tesk {

class CMangaEngine;

struct TCommandServices {
  // The region of the document composite joined to (x, y) within the
  // tolerance, written as value into an empty canvas-sized mask; withSelection
  // lets the composite read the selection. False: nothing found or cancelled.
  std::function<bool(CMangaEngine&, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                     bool withSelection, ProgressCallback)>
      floodFillComposite;
  // The same on a 32-bit image with a colour tolerance.
  std::function<bool(const CImageTile32&, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                     ProgressCallback)>
      floodFill32;
  // The region of exactly the start pixel's value on an 8-, 1- or 32-bit image.
  std::function<bool(const CImageTile8&, CImageTile8& mask, int x, int y, std::uint8_t value, ProgressCallback)>
      floodFillExact8;
  std::function<bool(const CImageTile1&, CImageTile8& mask, int x, int y, std::uint8_t value, ProgressCallback)>
      floodFillExact1;
  std::function<bool(const CImageTile32&, CImageTile8& mask, int x, int y, std::uint8_t value, ProgressCallback)>
      floodFillExact32;
  // The mask grown or shrunk in place by n pixels; false when cancelled
  // (the mask then as it was).
  std::function<bool(CImageTile8& mask, int n, ProgressCallback)> growMask8;
  std::function<bool(CImageTile8& mask, int n, ProgressCallback)> shrinkMask8;
  // Stair-step edges of the mask inside area softened into ramps.
  std::function<bool(CImageTile8& mask, const NRECT& area)> antialiasMask8;
  // target becomes source blurred with the radius (pixels) over the whole image.
  std::function<bool(const CImageTile8& source, CImageTile8& target, double radius, ProgressCallback)>
      gaussianBlur8;
};

// The table in force, and its installer, which returns the one in force before.
const TCommandServices& CommandServices();
TCommandServices SetCommandServices(TCommandServices services);

}  // namespace tesk
