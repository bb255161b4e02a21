// The colour adjustment kernels: levels, posterize, channel gains, tone
// curves, hue/saturation/value, colour balance, the two greyscale
// conversions and the 8-bit ink homogenising, each changing the pixels of a
// tiled image inside a TFilterArea, and the 256-entry tables they look up.
//
// Every kernel walks the tiles that the area's rectangle selects
// (RectToTileRange) and changes whole tiles: at full strength without a
// mask; with a mask, each pixel by its mask value m (0 leaves it), the mask
// read tile by tile where the offset is (0, 0), else at (x + offsetX,
// y + offsetY). A 32-bit pixel at strength m becomes BlendPixelNormal of the
// new colour onto the old with amount m (the greyscale kernels lerp by
// m / 255), alpha kept; an 8-bit one the new value at 255, else
// (new m + old (255 - m)) / 255. 32-bit kernels visit only present tiles and
// never allocate; 8-bit kernels also fill absent tiles of the range inside
// the image when the table gives 0 another value, and free the image's
// all-zero tiles at the end. Progress is reported once per processed tile
// through ReportProgressPercent; the kernels do not stop on its answer.
// Window-message thread only (the tiled images' rule).
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// Levels settings of one channel; inMid is the dialog's, the table does not read it.
struct TLevelParam {
  std::int32_t inLow = 0, inMid = 128, inHigh = 255, outLow = 0, outHigh = 255;
  double gamma = 1.0;
};

// Colour balance pushes 0 .. 255 (0: none) toward six opaque colours, and
// the blend of each push: 1 add, 2 subtract, any other normal.
struct TColorBalanceParam {
  std::int32_t red = 0, yellow = 0, green = 0, cyan = 0, blue = 0, magenta = 0, mode = 0;
};

// Table builders: entry i is the new value of a channel value i. Results
// outside 0 .. 255 (arguments beyond the dialogs' ranges) are held to it.
// Levels: i held within inLow .. inHigh, scaled to 0 .. 1, raised to
// 1 / gamma, mapped onto outLow .. outHigh, truncated. Equal ends give a
// step at inLow: outLow below it, outHigh from it on.
void MakeLevelTable(std::uint8_t table[256], const TLevelParam& p);
// trunc(min(255, trunc(i / (255 / steps)) x 255 / (steps - 1))); steps are
// held within 2 .. 256.
void MakePosterTable(std::uint8_t table[256], int steps);
// min(255, i x percent / 100); a negative percent gives 0.
void MakeChannelTable(std::uint8_t table[256], int percent);
// The curve's values (0 .. 255) truncated.
void MakeCurveTable(std::uint8_t table[256], const double curve[256]);

// B, G, R replaced through their tables, alpha kept; 8 bits: v by table[v].
void ApplyLut32(const TFilterArea& area, CImageTile32& image, const std::uint8_t tableR[256],
                const std::uint8_t tableG[256], const std::uint8_t tableB[256]);
void ApplyLut8(const TFilterArea& area, CImageTile8& image, const std::uint8_t table[256]);

void FilterLevel32(const TFilterArea& area, CImageTile32& image, const TLevelParam& red, const TLevelParam& green,
                   const TLevelParam& blue);
void FilterLevel8(const TFilterArea& area, CImageTile8& image, const TLevelParam& param);
void FilterPoster32(const TFilterArea& area, CImageTile32& image, int steps);
void FilterPoster8(const TFilterArea& area, CImageTile8& image, int steps);
// Gains in percent, 0 .. 300.
void FilterChannel32(const TFilterArea& area, CImageTile32& image, int red, int green, int blue);
void FilterToneCurve32(const TFilterArea& area, CImageTile32& image, const double red[256], const double green[256],
                       const double blue[256]);
void FilterToneCurve8(const TFilterArea& area, CImageTile8& image, const double curve[256]);
// Hue shift in degrees (0 .. 360), saturation and value factors (0.01 ..
// 2.0), in integers per pixel: tenths of a degree and thousandths
// (RgbToHsvInt, HsvToRgbInt); S and V held at 1000 and 255.
void FilterHSV32(const TFilterArea& area, CImageTile32& image, double hue, double saturation, double value);
// Pixels with alpha above 0 and lightness 2 .. 253 pushed toward each
// colour by (w v) >> 9, w = 128 - |L - 128|; the add and subtract modes use
// the plain formulas (s a / 255) at every CPU level.
void FilterColorBalance32(const TFilterArea& area, CImageTile32& image, TColorBalanceParam param);
// B, G, R of pixels with alpha above 0 set to GetGray, or to the mean of the three.
void FilterMonoLuminance32(const TFilterArea& area, CImageTile32& image);
void FilterMonoAverage32(const TFilterArea& area, CImageTile32& image);
// Every non-zero value becomes ink; zeros stay.
void HomogenizeInk8(const TFilterArea& area, CImageTile8& image, std::uint8_t ink);

}  // namespace tesk
