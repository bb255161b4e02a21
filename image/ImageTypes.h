// Records shared across the image folder: the size that the clipping
// functions take, the in/out records of a plain and of a scaled copy, and the
// blend ops with the parameter records that blits, fills and dabs carry.
#pragma once

#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>

namespace tesk {

// Width and height of the image that a caller reads from or draws into.
struct TImageSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A copy between two images: the rectangle at (sx, sy) in the source, w x h
// pixels, lands at (dx, dy) in the destination. ClipCopyRect cuts it in place.
struct TCopyRect {
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

// A scaled copy with fractional coordinates: the source rectangle (sx, sy,
// sw, sh) drawn into the destination rectangle (dx, dy, dw, dh).
// ClipScaledCopyRect cuts it in place and writes scaleX and scaleY, the source
// pixels per destination pixel.
struct TScaledCopyRect {
  double sx = 0.0;
  double sy = 0.0;
  double sw = 0.0;
  double sh = 0.0;
  double dx = 0.0;
  double dy = 0.0;
  double dw = 0.0;
  double dh = 0.0;
  double scaleX = 0.0;
  double scaleY = 0.0;
};

class CImage1;
class CImage8;
class CImage32;

// The tiled images (image/CImageTile.h), named here so that the plain images
// can declare their blits from them.
struct TBpp32;
struct TBpp8;
struct TBpp1;
template <class TImage, int Edge, class TBpp, class TRowBpp>
class CImageTile;
using CImageTile32 = CImageTile<CImage32, 128, TBpp32, TBpp32>;
using CImageTile8 = CImageTile<CImage8, 128, TBpp8, TBpp8>;
using CImageTile1 = CImageTile<CImage1, 128, TBpp1, TBpp8>;
// The reduced levels of the layer mipmaps: tiles of 32 pixels a side, so a
// level of a sparse layer holds little beyond what it draws.
using CLevelTile32 = CImageTile<CImage32, 32, TBpp32, TBpp32>;

// Blend ops: one signed byte, numbered once for every depth. Each row kernel
// says which ops it implements; any other op leaves the target as it is.
inline constexpr std::int8_t kBltOpCopy = 0;
inline constexpr std::int8_t kBltOpAnd = 1;
inline constexpr std::int8_t kBltOpOr = 2;
inline constexpr std::int8_t kBltOpXor = 3;              // XOR, invert
inline constexpr std::int8_t kBltOpLerp = 4;             // lerp by opacity
inline constexpr std::int8_t kBltOpKeyedLerp = 5;
inline constexpr std::int8_t kBltOpAdd = 6;
inline constexpr std::int8_t kBltOpSubtract = 7;         // subtract, erase
inline constexpr std::int8_t kBltOpMultiply = 8;
inline constexpr std::int8_t kBltOpAddWrap = 9;          // add without clamp
inline constexpr std::int8_t kBltOpSubtractInverse = 11; // subtract the inverted source
inline constexpr std::int8_t kBltOpPaint = 12;           // paint keeping the target alpha
inline constexpr std::int8_t kBltOpMultiplyAlpha = 13;
inline constexpr std::int8_t kBltOpAddAlpha = 14;
inline constexpr std::int8_t kBltOpPaintValue = 15;      // paint the info value by coverage
inline constexpr std::int8_t kBltOpPalette = 17;
inline constexpr std::int8_t kBltOpPaintInverse = 18;    // paint by inverted coverage
inline constexpr std::int8_t kBltOpInkFromColor = 19;
inline constexpr std::int8_t kBltOpAlphaToValue = 20;
inline constexpr std::int8_t kBltOpEraseAlpha = 21;
inline constexpr std::int8_t kBltOpEraseAlphaEmpty = 22; // erase where the source is empty
inline constexpr std::int8_t kBltOpExclusion = 23;       // exclusion with the inverted source
inline constexpr std::int8_t kBltOpMiddleGrey = 24;      // pull toward middle grey
inline constexpr std::int8_t kBltOpSourceOver = 25;

// Layer blend modes as ops: normal 12 (25 in the engine's second mapping),
// multiply 13, add 14, inverse 23.

// Blend parameters of every blit onto 32-bit pixels.
struct TBltInfo32 {
  std::int8_t op = kBltOpCopy;
  std::uint8_t opacity = 255;
  std::uint32_t keyColor = 0;    // op 5 skips source words equal to it
  std::uint32_t paintColor = 0;  // what 8-bit and 1-bit sources paint
  std::uint8_t sampleBias = 0;   // stretched blits start 512 (1/128 pixel) further
  std::uint8_t transparentTarget = 0;  // ops 13 and 23 compose onto transparency
  const std::array<std::uint32_t, 256>* palette = nullptr;  // op 17; null: op 17 does nothing
};

// Blend parameters of blits onto 1-bit and 8-bit pixels.
struct TBltInfo {
  std::int8_t op = kBltOpCopy;
  std::uint8_t opacity = 255;
  std::uint8_t keyValue = 0;    // op 5 of BlendRow8 skips source values equal to it
  std::uint8_t paintValue = 0;  // the value that op 15 paints
};

// Fill ops of TFillInfo, a numbering of their own.
inline constexpr std::int8_t kFillOpStore = 0;
inline constexpr std::int8_t kFillOpLerp = 1;  // B, G, R toward the colour, alpha kept
inline constexpr std::int8_t kFillOpOver = 3;  // source-over of colour alpha x opacity

// Parameters of FillRow32 and BlendSpanAA32.
struct TFillInfo {
  std::int8_t op = kFillOpStore;
  std::uint8_t opacity = 255;
  std::uint32_t color = 0;
};

// Parameters of FillRow8 and BlendSpanAA8. Modes: 0 store; 1, 2, 3 blend
// toward the value; 7 the same blend on pixels below the value only.
struct TRowOp8 {
  std::uint8_t mode = 0;
  std::uint8_t opacity = 255;
  std::uint8_t value = 0;
};

// Parameters of FillRow1 and FillSpan1. Modes: 0 and 3 set, 4 AND, 5 OR,
// 6 XOR; only bit 0 of value is read, and opacity by nothing.
struct TRowOp1 {
  std::uint8_t mode = 0;
  std::uint8_t opacity = 255;
  std::uint8_t value = 0;
};

// The colour with opacity of the single-pixel and line painters; 8-bit
// images use the lowest byte of the colour.
struct TPaintColor {
  std::uint32_t color = 0;
  std::uint8_t opacity = 255;
};

// Paint record of the transformed draws (geometry/TransformedBlit.h): the
// first two fields are a TPaintColor; the colour is not read by the draws.
struct TTransformPaint {
  std::uint32_t color = 0xFF000000u;
  std::uint8_t opacity = 255;      // of the 32-bit draw
  std::uint8_t interpolate = 0;    // 0 nearest, else bilinear
  TPaintColor AsPaintColor() const { return TPaintColor{color, opacity}; }
};

// Sub-sample lattice of the coverage estimate on a dab's edge: sample points
// (sx, sy) for sx, sy from 0 below grid, stepping by stepX and stepY.
struct TDabSampling {
  std::int32_t grid = 5;
  std::int32_t stepX = 1;
  std::int32_t stepY = 1;
};

// Parameters of the dab and disc rasterisers that draw into 32-bit images.
struct TBltParam32 {
  std::uint32_t color = 0;
  std::uint8_t opacity = 255;
  std::uint8_t antiAlias = 1;  // 0: coverage below 128 draws nothing, from 128 full strength
  TDabSampling sampling;
  std::uint8_t composeOver = 1;  // non-zero: source-over; 0: lerp B, G, R, keep alpha
  std::uint8_t softEdge = 0;     // strength follows a radial profile (distance table)
  double softExponent = 1.0;
  std::uint8_t dither = 0;  // full strength where the noise texture is not above the strength
  const CImage32* colorPattern = nullptr;
  const CImage8* grayPattern = nullptr;  // B = G = R = 255 - value
  const CImage1* bitPattern = nullptr;   // set bits black, clear bits white
};

// The twin of TBltParam32 for 8-bit images and masks.
struct TBltParam8 {
  std::uint8_t color = 0;
  std::uint8_t opacity = 255;
  std::uint8_t raiseOnly = 0;  // a pixel becomes max(itself, strength)
  std::uint8_t antiAlias = 1;
  TDabSampling sampling;
  std::uint8_t composeOver = 1;  // read by no operation
  std::uint8_t accumulate = 0;   // new = p + old - p x old / 255, p = value x strength / 255
  std::uint8_t softEdge = 0;
  double softExponent = 1.0;
  std::uint8_t dither = 0;
  const CImage32* colorPattern = nullptr;  // value = 255 - luminance, scaled by alpha
  const CImage8* grayPattern = nullptr;
  const CImage1* bitPattern = nullptr;  // set bits 255, clear bits 0
};

// What a filter processes, filled by the canvas window for its previews: the
// rectangle in the coordinates of the image filtered (a preview works on the
// mipmap level the view shows), the selection mask at that level (null when
// nothing is selected; not owned) and the layer offset scaled to that level.
struct TFilterArea {
  ProgressCallback progress = nullptr;  // through ReportProgressPercent; null: none
  NRECT area;
  const CImageTile8* mask = nullptr;  // read only
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
};

}  // namespace tesk
