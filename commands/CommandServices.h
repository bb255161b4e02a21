// What the edit commands need of the vector objects, which lie above them,
// and of the region fills and dialogs: the program installs the real
// operations at start-up (program/ProgramCommands.cpp) and a test installs the
// real ones or fakes. An empty entry is not called; the command then reports
// that nothing changed.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "geometry/CStrokePoint.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tesk {

class CDither;
class CMangaEngine;
class CMangaLayer;
class CMangaVectorBase;
struct TTextureFillParam;

// The geometry of a new vector object as the shape commands give it; which
// members count depends on the kind (kVectorKind…).
struct TVectorShape {
  std::int8_t kind = 0;
  double x = 0.0;  // rectangle, ellipse, rectangular frame
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  std::vector<CVector2<double>> points;  // polygon, polygonal frame, line
  std::vector<CStrokePoint> strokePoints;  // brush stroke
  bool round = false;       // polygon, line: a smooth curve through the points
  double roundRate = 1.0;
  double lineWidth = 1.0;   // frames, lines; the size of a brush stroke
  double minR = 0.0;        // brush stroke
  bool pressWidth = true;   // brush stroke
};

using TTextureFill32 = std::function<void(CImageTile32*, CImageTile8*, CImageTile1*, const NRECT&, CImageTile8*,
                                          CImageTile32*, float, float, TTextureFillParam&, CDither*)>;
using TTextureFill8 = std::function<void(CImageTile32*, CImageTile8*, CImageTile1*, const NRECT&, CImageTile8*,
                                         CImageTile8*, float, float, TTextureFillParam&, CDither*)>;
using TTextureFill1 = std::function<void(CImageTile32*, CImageTile8*, CImageTile1*, const NRECT&, CImageTile8*,
                                         CImageTile1*, float, float, TTextureFillParam&, CDither*)>;

struct TCommandServices {
  // The object becomes the shape (kind and geometry); its other properties stay.
  std::function<void(CMangaVectorBase& object, const TVectorShape& shape)> makeVectorShape;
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
  TTextureFill1 fillTexture1;
  // The layer offset written into a texture placement record (it maps the layer onto the mask).
  std::function<void(TTextureFillParam& placement, int layerOffsetX, int layerOffsetY)> setTextureLayerOffset;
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
  // The object becomes an image object holding a copy of the one image given, its corner at (x, y).
  std::function<bool(CMangaVectorBase& object, const CImage32*, const CImage8*, const CImage1*, int x, int y)>
      makeImageObject;
};

// The table in force, and its installer, which returns the one in force before.
const TCommandServices& CommandServices();
TCommandServices SetCommandServices(TCommandServices services);

}  // namespace tesk
