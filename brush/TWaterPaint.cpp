// Starting, mixing and reading the watercolour paint.
#include "brush/TWaterPaint.h"

#include "brush/CBrushInfo.h"
#include "core/MathUtil.h"

#include <algorithm>
#include <array>

namespace tesk {
namespace {

// Keeps the paint as doubles from dab to dab, so pickups and refills too small to move a byte
// still add up; bytes are made only when the paint is read. A start call must come first, since it
// sets both the channels and the colour that each later mix refills toward. The 32-bit and 8-bit
// calls share the red field with different meanings, so one stroke has to stay with one set.
unsigned Channel(std::uint32_t c, int i) { return (c >> (8 * i)) & 0xFFu; }  // 0 blue, 1 green, 2 red
unsigned Alpha(std::uint32_t c) { return c >> 24; }

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::clamp(TruncateToInt32(v), 0, 255)); }

}  // namespace

void TWaterPaint::Start32(std::uint32_t picked, std::uint32_t foreground, double w) {
  colour = foreground;
  // At picked alpha 255 and w 0.25 a channel goes a quarter of the way: foreground 200, picked 100
  // gives 175.
  const double k = Alpha(picked) / 255.0 * w;
  double* channels[3] = {&blue, &green, &red};
  for (int i = 0; i < 3; ++i) {
    const double fore = Channel(foreground, i);
    *channels[i] = fore + k * (static_cast<double>(Channel(picked, i)) - fore);
  }
}

void TWaterPaint::Mix32(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4, double pickup,
                        double refill) {
  const std::array<std::uint32_t, 4> samples = {c1, c2, c3, c4};
  unsigned alphaSum = 0;
  for (const std::uint32_t c : samples) alphaSum += Alpha(c);
  const double mean = alphaSum * 0.25;
  const double k = mean / 255.0;
  double* channels[3] = {&blue, &green, &red};
  for (int i = 0; i < 3; ++i) {
    double sample = 0.0;
    // Four transparent samples would divide 0 by 0; k is 0 as well, so only the refill acts.
    if (mean != 0.0) {
      unsigned weighted = 0;
      for (const std::uint32_t c : samples) weighted += Channel(c, i) * Alpha(c);
      sample = static_cast<double>(weighted) / alphaSum;
    }
    double& paint = *channels[i];
    // Pickup comes first and the refill works on its result: paint 100, sample 200, pickup 0.5, k
    // 1 gives 150, then colour 50 with refill 0.1 gives 140.
    paint = paint + (sample - paint) * pickup * k;
    paint = paint + (static_cast<double>(Channel(colour, i)) - paint) * refill;
  }
}

std::uint32_t TWaterPaint::Color32() const {
  return 0xFF000000u | std::uint32_t{ToByte(red)} << 16 | std::uint32_t{ToByte(green)} << 8 | ToByte(blue);
}

void TWaterPaint::Start8(std::uint8_t picked, std::uint32_t foreground, double w) {
  const auto ink = static_cast<unsigned>(255 - GetColourLuminance(foreground));
  colour = ink << 16;  // the red byte
  red = ink + (static_cast<double>(picked) - ink) * w;
}

void TWaterPaint::Mix8(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4, double pickup,
                       double refill) {
  const double ink = Channel(colour, 2);
  red = red + (0.25 * (v1 + v2 + v3 + v4) - red) * pickup;
  red = red + (ink - red) * refill;
}

std::uint8_t TWaterPaint::Value8() const { return ToByte(red); }

}  // namespace tesk
