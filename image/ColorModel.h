// Colour words to and from the HSV and HSL models: doubles for the colour
// window's picker and the texture fills, integers (tenths of a degree,
// thousandths) for the hue, saturation and value filter. A colour word reads
// 0xAARRGGBB and its alpha is ignored; the results write B, G, R into bytes
// 0, 1, 2 of a pixel and keep byte 3. A hue of -1 stands for a grey.
#pragma once

#include <cstdint>

namespace tesk {

// h 0 <= h < 360 (or -1), s and v 0 .. 1. True.
bool RgbToHsv(std::uint32_t color, double& h, double& s, double& v);
// False, the pixel untouched, when s is 0 and h is not -1. Channels are
// trunc(c x 255), kept within 0 .. 255 for arguments outside the model.
bool HsvToRgb(double h, double s, double v, std::uint32_t& pixel);
// h 0 .. 3599 (or -1), s 0 .. 1000, v 0 .. 255. True.
bool RgbToHsvInt(std::uint32_t color, std::int32_t& h, std::int32_t& s, std::int32_t& v);
// Arguments as RgbToHsvInt gives them; channels kept within 0 .. 255. True.
bool HsvToRgbInt(std::int32_t h, std::int32_t s, std::int32_t v, std::uint32_t& pixel);
// h as RgbToHsv, l and s 0 .. 1. True.
bool RgbToHsl(std::uint32_t color, double& h, double& l, double& s);
// One channel of the HSL to RGB conversion.
double HslHueValue(double m1, double m2, double hue);
// False, the pixel untouched, when s is 0 and h is not -1.
bool HslToRgb(double h, double l, double s, std::uint32_t& pixel);

}  // namespace tesk
