// What the edit commands need of the application above them (its dithering
// settings, its copy record, the rotation dialog), and the few operations a
// test replaces to watch or refuse them (the composite flood fill, the 32-
// and 8-bit texture fills, the blur, the shape snap, the noise). The program
// installs what it has at start-up (program/ProgramCommands.cpp); an empty
// entry is not called, and the command then reports that nothing changed.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>

namespace tesk {

class CDither;
class CMangaEngine;
class CMangaLayer;
class CMangaVectorBase;
struct TTextureFillParam;

using TTextureFill32 = std::function<void(CImageTile32*, CImageTile8*, CImageTile1*, const NRECT&, CImageTile8*,
                                          CImageTile32*, float, float, TTextureFillParam&, CDither*)>;
using TTextureFill8 = std::function<void(CImageTile32*, CImageTile8*, CImageTile1*, const NRECT&, CImageTile8*,
                                         CImageTile8*, float, float, TTextureFillParam&, CDither*)>;

struct TCommandSeams {
  // The object's position snapped as the shape tools snap (box kinds by their corner, point lists point by point).
  std::function<void(CMangaVectorBase& object, CMangaEngine& engine)> snapVectorPosition;
  // The rotation dialog for the layer: false on Cancel, else the angle (radians) and the smoothing asked for.
  std::function<bool(platform::TWindowHandle owner, const CMangaLayer& layer, double& angle, bool& smooth)>
      askRotationAngle;
  // The application's dithering settings that the document's 1-bit fills follow; may answer null.
  std::function<CDither*(CMangaEngine& engine)> dither;
  // The texture fills of one texture depth: targets, rectangle, mask, texture, its size, placement, dither.
  TTextureFill32 fillTexture32;
  TTextureFill8 fillTexture8;
  // The region of the document composite joined to (x, y) within the
  // tolerance, written as value into an empty canvas-sized mask; withSelection
  // lets the composite read the selection. False: nothing found or cancelled.
  std::function<bool(CMangaEngine&, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                     bool withSelection, ProgressCallback)>
      floodFillComposite;
  // target becomes source blurred with the radius (pixels) over the whole image.
  std::function<bool(const CImageTile8& source, CImageTile8& target, double radius, ProgressCallback)>
      gaussianBlur8;
  // Multi-octave value noise (kind 0 cloud, 1 sand) between two colours or
  // grey values over area.area of the image, limited by area.mask; the seed
  // picks the pattern. False when cancelled.
  std::function<bool(CImageTile32& image, const TFilterArea& area, std::uint32_t fore, std::uint32_t back, int kind,
                     std::uint32_t seed)>
      drawNoise32;
  std::function<bool(CImageTile8& image, const TFilterArea& area, std::uint8_t fore, std::uint8_t back, int kind,
                     std::uint32_t seed)>
      drawNoise8;
  // The application's copy record: source document, origin (canvas) and, with withDpi, its resolution.
  std::function<void(const CMangaEngine& source, int originX, int originY, bool withDpi)> recordCopy;
  // Where a paste into target lands: the copy origin when target made the copy, else (0, 0).
  std::function<void(const CMangaEngine& target, int& x, int& y)> pasteOrigin;
};

// The table in force, and its installer, which returns the one in force before.
const TCommandSeams& CommandSeams();
TCommandSeams SetCommandSeams(TCommandSeams seams);

}  // namespace tesk
