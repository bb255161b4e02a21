// Texture fills: a rectangle of a 32-, 8- or 1-bit tiled layer covered with a
// repeating 32-, 8- or 1-bit texture, optionally limited by an 8-bit mask,
// under a zoom, a rotation, an offset, an opacity and (colour textures) a
// hue shift. The "Fill (Texture)" command and the pattern paste call them.
// UI thread only; a call keeps no state.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CDither;

// Made by the caller; the defaults draw the texture as it is.
struct TTextureFillParam {
  std::int32_t opacity = 255;  // 0 .. 255 (low eight bits used)
  double hueShift = 0.0;       // degrees added to the hue of colour texels
  double offsetScale = 1.0;    // factor of offsetX and offsetY
  std::int32_t maskOffsetX = 0;  // added to a target position to address the mask
  std::int32_t maskOffsetY = 0;
  std::int32_t offsetX = 0;  // texture position, in pixels of the texture passed
  std::int32_t offsetY = 0;
  double zoom = 1.0;   // target pixels per texture pixel; not above 0 or not finite: 1
  double angle = 0.0;  // radians; the texture turns about the target's origin
  bool filtered = false;   // bilinear sampling
  bool keepAlpha = false;  // 32-bit targets: each pixel keeps its alpha
  bool binarise = false;   // 8-bit targets: value and coverage become 0 or 255 at 128
  ProgressCallback progress = nullptr;  // per row; it cannot stop the fill
};

// Exactly one target is meant to be given: the first of target32, target8,
// target1 that is not null is filled, the others are not looked at. rect is
// in target pixels (writes outside the target are ignored); mask may be null
// (every pixel fully covered). textureWidth and textureHeight are the size
// that the texture passed stands for (a reduced level of a pattern is
// smaller than its nominal size); not above 0 or not finite: the texture's
// own size. dither decides the dots of a 1-bit target; without one a
// coverage of 128 or more is a dot.
void FillTexture32(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                   CImageTile8* mask, CImageTile32* texture, float textureWidth, float textureHeight,
                   TTextureFillParam& param, CDither* dither);
void FillTexture8(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                  CImageTile8* mask, CImageTile8* texture, float textureWidth, float textureHeight,
                  TTextureFillParam& param, CDither* dither);
// Clears param.filtered when target1 is given.
void FillTexture1(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                  CImageTile8* mask, CImageTile1* texture, float textureWidth, float textureHeight,
                  TTextureFillParam& param, CDither* dither);

// A hue shift on a texture of 65536 pixels or more, which is converted pixel
// by pixel of the target instead of once: the caller shows the wait cursor.
bool IsSlowTextureFill(const CImageTile32& texture, const TTextureFillParam& param);
// out becomes the texture with every pixel's hue shifted; false, out
// untouched, for a texture of 65536 pixels or more or a hue shift of 0.
bool MakeHueShiftedTexture(CImageTile32& out, const CImageTile32& texture, const TTextureFillParam& param);

// Bilinear samples of a repeating tiled texture at a 16.16 position, with
// the weights, tap order and wrapping of SampleBilinearWrap32
// (fill/CFillerInfo.h); 0 for a texture without pixels. 32 bits: colours
// weighted by alpha; 8 bits: (sum of weight x value) / 255; 1 bit: the sum
// of the weights of the set texels, a coverage 0 .. 255.
std::uint32_t SampleTileBilinearWrap32(const CImageTile32& texture, std::int64_t u, std::int64_t v);
std::uint8_t SampleTileBilinearWrap8(const CImageTile8& texture, std::int64_t u, std::int64_t v);
std::uint8_t SampleTileBilinearWrap1(const CImageTile1& texture, std::int64_t u, std::int64_t v);

}  // namespace tesk
