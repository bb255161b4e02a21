// TWaterPaint: the paint a watercolour brush carries through a stroke: it
// starts as the foreground mixed with the canvas under the first dab, then
// at every dab picks up some of the colour around it and is refilled a
// little toward the foreground.
#pragma once

#include <cstdint>

namespace tesk {

// Meaningful only between the start of a watercolour stroke and its end.
// Channels are 0 .. 255; on 8-bit targets red holds the ink value and the
// red byte of colour the foreground's ink.
struct TWaterPaint {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  std::uint32_t colour = 0;  // the foreground the paint was started from

  // Paint = foreground moved toward the picked colour by picked alpha / 255 x w.
  void Start32(std::uint32_t picked, std::uint32_t foreground, double w);
  // Pickup of the alpha-weighted mean of four samples by P x their mean
  // alpha / 255, then refill toward the foreground by F.
  void Mix32(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4, double pickup, double refill);
  // Opaque, each channel truncated.
  std::uint32_t Color32() const;

  // Ink = 255 - luminance of the foreground, moved toward the picked value by w.
  void Start8(std::uint8_t picked, std::uint32_t foreground, double w);
  // Pickup of the plain mean of four values by P, then refill toward the ink by F.
  void Mix8(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4, double pickup, double refill);
  std::uint8_t Value8() const;
};

}  // namespace tesk
