// Counting and drawing the tone histograms.
#include "image/Histogram.h"

#include "core/MathUtil.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tesk {

namespace {

// Counts pixel values into histogram bins and draws histograms as bar charts. The counting
// functions only add to the bins, so counts build up over several images unless the caller clears
// them first. Both drawing functions fill the image, map each column to one of 256 bins, scale its
// bars to the highest count and blend grey over the columns outside low .. high last.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kDarkGrey = 0xFF404040u;
constexpr TPaintColor kGreyBand{0xFFA0A0A0u, 64};
constexpr std::uint8_t kBarOpacity = 162;

// As a double, it makes the count / max in BarRows a fractional division.
double MaxCount(TConstHistogram hist) { return *std::max_element(hist.begin(), hist.end()); }

// The bin that column x of a W-wide image shows.
std::size_t BinOfColumn(int x, int w) {
  // At w = 100, column 10 gives 25.6 and shows bin 25; an image wider than 256 repeats bins, a
  // narrower one skips some.
  return static_cast<std::size_t>(std::clamp(TruncateToInt32(static_cast<double>(x) / w * 256.0), 0, 255));
}

// A bar's height in rows, kept within 0 .. H + 1 so that any scale stays in range.
int BarRows(std::uint32_t count, double max, int h, double scale) {
  // With count 50, max 200, h 100 and scale 1 the bar is 25 rows; scale 2 makes it 50.
  return std::clamp(TruncateToInt32(count / max * h * scale), -1, h + 1);
}

// Bins low and high themselves stay clear. With low above high, a bin between them passes both
// tests and is blended twice.
void GreyBands(CImage32& image, int x, std::size_t bin, int low, int high) {
  const int b = static_cast<int>(bin);
  if (b < low) image.BlendVLine(x, 0, image.GetHeight(), kGreyBand);
  if (b > high) image.BlendVLine(x, 0, image.GetHeight(), kGreyBand);
}

// Each visible pixel of the image as its bytes B, G, R.
template <class F>
void EachVisiblePixel(const CImage32& image, F f) {
  for (const std::uint32_t p : image.Pixels()) {
    if ((p >> 24) != 0) f(p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu);
  }
}

}  // namespace

// Each visible pixel adds three counts, so a grey one raises a single bin by 3. Alpha is only
// tested for 0 and does not weigh the count.
void CountHistogramRGB(THistogram hist, const CImage32& image) {
  EachVisiblePixel(image, [&](std::uint32_t b, std::uint32_t g, std::uint32_t r) {
    ++hist[r];
    ++hist[g];
    ++hist[b];
  });
}

void CountHistogramChannels(THistogram red, THistogram green, THistogram blue, const CImage32& image) {
  EachVisiblePixel(image, [&](std::uint32_t b, std::uint32_t g, std::uint32_t r) {
    ++red[r];
    ++green[g];
    ++blue[b];
  });
}

// Gives the totals of the two functions above in one pass, adding each run of equal pixels once
// with its length.
void CountHistogramsRGBAndChannels(THistogram all, THistogram red, THistogram green, THistogram blue,
                                   const CImage32& image) {
  const auto add = [&](std::uint32_t p, std::uint32_t n) {
    if ((p >> 24) == 0) return;
    const std::uint32_t b = p & 0xFFu, g = (p >> 8) & 0xFFu, r = (p >> 16) & 0xFFu;
    all[r] += n;
    all[g] += n;
    all[b] += n;
    red[r] += n;
    green[g] += n;
    blue[b] += n;
  };
  const std::span<const std::uint32_t> pixels = image.Pixels();
  const std::size_t count = pixels.size();
  if (count == 0) return;
  constexpr std::size_t kBlock = 8;
  std::uint32_t run = pixels[0];
  // Starts at 0 because the loop counts pixel 0 itself.
  std::uint32_t length = 0;
  std::size_t i = 0;
  while (i < count) {
    // Whole blocks equal to the run value extend it; the OR of differences
    // is one vector compare per block.
    for (; i + kBlock <= count; i += kBlock) {
      std::uint32_t diff = 0;
      for (std::size_t k = 0; k < kBlock; ++k) diff |= pixels[i + k] ^ run;
      if (diff != 0) break;
      length += kBlock;
    }
    // Reached for a block that differs somewhere and for a tail shorter than 8. Ten equal pixels
    // and then others: the first block gives length 8, this loop adds 2 and closes the run at 10.
    const std::size_t end = std::min(i + kBlock, count);
    for (; i < end; ++i) {
      if (pixels[i] == run) {
        ++length;
        continue;
      }
      add(run, length);
      run = pixels[i];
      length = 1;
    }
  }
  // A run is added only when a different pixel follows, so the last one is still open here.
  add(run, length);
}

void CountHistogram8(THistogram hist, const CImage8& image) {
  for (const std::uint8_t v : image.Pixels()) ++hist[v];
}

void DrawHistogram(TConstHistogram hist, CImage32& image, double scale, std::uint32_t color, int low, int high) {
  const double max = MaxCount(hist);
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  image.Fill(kWhite);
  for (int x = 0; x < w; ++x) {
    const std::size_t bin = BinOfColumn(x, w);
    // With all bins 0 the division in BarRows would be 0 / 0.
    if (max != 0.0) {
      const int bar = BarRows(hist[bin], max, h, scale);
      image.BlendVLine(x, h - 1, h - 1 - bar, TPaintColor{color, 255});
    }
    GreyBands(image, x, bin, low, high);
  }
}

void DrawHistogramRGB(TConstHistogram red, TConstHistogram green, TConstHistogram blue, CImage32& image,
                      double scale, int low, int high) {
  // One maximum for all three channels keeps their bar heights comparable.
  const double max = std::max({MaxCount(red), MaxCount(green), MaxCount(blue)});
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  image.Fill(kDarkGrey);
  const TConstHistogram channels[3] = {red, green, blue};
  const std::uint32_t colors[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int x = 0; x < w; ++x) {
    const std::size_t bin = BinOfColumn(x, w);
    if (max != 0.0) {
      for (int c = 0; c < 3; ++c) {
        const int bar = BarRows(channels[c][bin], max, h, scale);
        for (int row = 1; row <= bar; ++row) image.AddPixel(x, h - row, TPaintColor{colors[c], kBarOpacity});
      }
    }
    GreyBands(image, x, bin, low, high);
  }
}

}  // namespace tesk
