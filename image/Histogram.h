// 256-bin tone histograms: counted from plain images and drawn as bars into
// small 32-bit images (the layer window and the tone dialogs), with the part
// of the range outside the chosen input levels greyed. Window-message thread.
#pragma once

#include <cstdint>
#include <span>

namespace tesk {

class CImage8;
class CImage32;

// One count per 8-bit value. The counters add to what the arrays hold:
// callers clear them first.
using THistogram = std::span<std::uint32_t, 256>;
using TConstHistogram = std::span<const std::uint32_t, 256>;

// Every pixel whose alpha is not 0 adds 1 at its R, at its G and at its B,
// all into the one array.
void CountHistogramRGB(THistogram hist, const CImage32& image);
// The same into one array per channel.
void CountHistogramChannels(THistogram red, THistogram green, THistogram blue, const CImage32& image);
// Both of the above in one pass: the counts of CountHistogramRGB(all) and
// CountHistogramChannels(red, green, blue), added a run of equal pixels at a
// time, so the flat areas of a layer cost a compare per pixel.
void CountHistogramsRGBAndChannels(THistogram all, THistogram red, THistogram green, THistogram blue,
                                   const CImage32& image);
// Every pixel adds 1 at its value, 0 included.
void CountHistogram8(THistogram hist, const CImage8& image);

// Bars of `color` on opaque white: column x shows bin trunc(x / W x 256),
// bar height trunc(count / max x H x scale) from the bottom (at least the
// bottom pixel once anything was counted), cut at the top edge. Columns of
// bins below `low` or above `high` are greyed (0xFFA0A0A0 at opacity 64),
// twice when both hold.
void DrawHistogram(TConstHistogram hist, CImage32& image, double scale, std::uint32_t color, int low, int high);
// Red, green and blue bars added at opacity 162 on dark grey (0xFF404040),
// scaled by the largest count of the three; overlaps add up. A bin of
// count 0 shows no bar. The same grey bands.
void DrawHistogramRGB(TConstHistogram red, TConstHistogram green, TConstHistogram blue, CImage32& image,
                      double scale, int low, int high);

}  // namespace tesk
