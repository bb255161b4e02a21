// One entry of an object's fill list: a gradation (a colour ramp along a
// line or around a centre) or a repeating texture, with the geometry
// operations that keep it on its object and the set-up that turns it into
// integer and fixed-point values for one target image.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "image/CImage32.h"
#include "image/CMipmap.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

inline constexpr std::uint8_t kFillerKindNone = 0;
inline constexpr std::uint8_t kFillerKindGradation = 1;
inline constexpr std::uint8_t kFillerKindTexture = 2;

// TFillerGradation::type ("linear", "circle", "circle2").
inline constexpr std::uint8_t kGradationLinear = 0;
inline constexpr std::uint8_t kGradationCircle = 1;
inline constexpr std::uint8_t kGradationCircleInverted = 2;
// TFillerGradation::wrap ("clamp", "repeat", "mirror").
inline constexpr std::uint8_t kGradationClamp = 0;
inline constexpr std::uint8_t kGradationRepeat = 1;
inline constexpr std::uint8_t kGradationMirror = 2;
// TFillerGradation::fill: 0 "forebg" (c0 to c1); kGradationFillFore (1,
// engine/CMangaVectorBase.h) "fore", c0 fading into what lies below.
inline constexpr std::uint8_t kGradationFillForeBg = 0;

// Fixed point of texture steps, texture positions and linear coefficients.
inline constexpr int kFillerFixedOne = 65536;

struct TFillerGradation {
  std::uint8_t type = kGradationLinear;  // other values evaluate as linear
  std::uint8_t wrap = kGradationClamp;   // other values evaluate as clamp
  std::uint8_t fill = kGradationFillForeBg;
  CVector2<double> p0;  // start (the centre of the radial types), document pixels
  CVector2<double> p1;  // end (on the radius of the radial types)
  std::uint32_t c0 = 0;  // ARGB
  std::uint32_t c1 = 0;

  // Set-up for one target, made by Setup.
  std::int64_t len2i = 0;  // squared ramp length in target pixels, truncated
  double len2 = 0.0;
  double len = 0.0;
  CVector2<double> q0;  // p0 and p1 in target pixels
  CVector2<double> q1;
  // Linear type: the ramp mapping in 16.16, a, b, c along the ramp (0 at q0,
  // 65536 at q1) then d, e, f across it. Held in 64 bits so that a short
  // ramp far from the target's origin does not wrap; a and b stay within
  // +-65536, every value within +-2^61, so a x + b y + c never overflows.
  std::int64_t coef[6] = {};

  void Offset(double dx, double dy);
  void Scale(double sx, double sy);
  // target = origin + scale x document for q0 and q1, then the ramp values.
  void Setup(int originX, int originY, double scale);
};

// Reduced levels of a texture.
inline constexpr int kTextureLevels = 8;

struct CFillerTextureInfo {
  CFillerTextureInfo() { mipmap.SetSource(&image); }
  CFillerTextureInfo(const CFillerTextureInfo&) = delete;
  CFillerTextureInfo& operator=(const CFillerTextureInfo&) = delete;

  CImage32 image;  // full size
  // Reduced copies of image: GetLevel(0) is image, GetLevel(k) is image
  // reduced by 2^k. Rebuilt whenever image changes.
  CMipmap<CImage32, kTextureLevels, TBpp32> mipmap;

  // Set-up for one target, made by SetTransform. Without a level (a scale
  // not above 0, an image without pixels, or no set-up since the image was
  // last replaced) the entry takes no part in evaluation.
  std::int32_t stepX = 0;  // texture pixels per target pixel, 16.16
  std::int32_t stepY = 0;
  CImage32* level = nullptr;  // image or one of the mipmap's levels; not owned
  std::int32_t levelWidth = 0;
  std::int32_t levelHeight = 0;
  bool filtered = false;  // bilinear instead of nearest

  std::uint8_t opacity = 255;
  CImage32 image2;  // carried and copied with the entry; evaluation does not read it

  // Only the scale matters: it chooses the level and the step.
  void SetTransform(int originX, int originY, double scale);
  // Forgets the set-up (no level).
  void ClearSetup();
};

struct CFillerInfo {
  CFillerInfo() = default;
  CFillerInfo(const CFillerInfo&) = delete;
  CFillerInfo& operator=(const CFillerInfo&) = delete;

  std::uint8_t kind = kFillerKindNone;
  bool enabled = true;  // takes part in evaluation
  TFillerGradation gradation;
  CFillerTextureInfo texture;

  // Copies kind and enabled; a gradation whole (set-up included); a texture's
  // opacity and images, with its levels rebuilt and its set-up cleared until
  // the next CFiller::SetTransform. False when memory for an image was short.
  bool Assign(const CFillerInfo& source);
  // Gradations only; texture entries neither scale nor turn.
  void Scale(double sx, double sy);
  // W and H: the document's width and height before the turn.
  void RotateRight(double W, double H);  // (x, y) -> (H - y, x)
  void RotateLeft(double W, double H);   // (x, y) -> (y, W - x)
  void Rotate180(double W, double H);    // (x, y) -> (W - x, H - y)
  void Mirror(double W);                 // (x, y) -> (W - x, y)
  void UpsideDown(double H);             // (x, y) -> (x, H - y)
};

// The bilinear sample of a repeating image at a 16.16 position: the top 8
// bits of the fractions weight the four texels (the weights add up to 255),
// each colour weighted by its texel's alpha, so a transparent texel adds
// nothing. Positions are 64-bit so that far pixels do not wrap. Transparent
// black for an image without pixels.
void SampleBilinearWrap32(const CImage32& image, std::int64_t u, std::int64_t v, std::uint32_t& out);

}  // namespace tesk
