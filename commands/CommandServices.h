// What the edit commands need of the region fills and the vector objects,
// which lie above them: the program installs the real operations at start-up
// (app/ProgramCommands.cpp) and a test installs the real ones or fakes. An
// empty entry is not called; the command then reports that nothing changed.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "geometry/TStrokePoint.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tesk {

class CDither;
class CMangaEngine;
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
  std::vector<TStrokePoint> strokePoints;  // brush stroke: x, y and the width rate in pressure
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
  // The application's dithering settings that the document's 1-bit fills follow; may answer null.
  std::function<CDither*(CMangaEngine& engine)> dither;
  // The texture fills of one texture depth: targets, rectangle, mask, texture, its size, placement, dither.
  TTextureFill32 fillTexture32;
  TTextureFill8 fillTexture8;
  TTextureFill1 fillTexture1;
  // The layer offset written into a texture placement record (it maps the layer onto the mask).
  std::function<void(TTextureFillParam& placement, int layerOffsetX, int layerOffsetY)> setTextureLayerOffset;
};

// The table in force, and its installer, which returns the one in force before.
const TCommandServices& CommandServices();
TCommandServices SetCommandServices(TCommandServices services);

}  // namespace tesk
