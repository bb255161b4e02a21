// The colour picker: the square and strip pictures, the drags and locating a
// colour on them.
#include "app/CColorPalette.h"

#include "image/ColorModel.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tesk {
namespace {

// Doubles as the opacity mask: OR-ing it into a colour sets the alpha byte and leaves red, green
// and blue as they are.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kIndicatorSide = 8;

std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// Sum of the squared differences of red, green and blue.
std::int64_t Distance(std::uint32_t a, std::uint32_t b) {
  std::int64_t d = 0;
  for (const int shift : {16, 8, 0}) {
    // Channel is unsigned, so the first operand is widened to a signed type before subtracting: 10
    // - 20 gives -10 instead of wrapping round.
    const std::int64_t e = static_cast<std::int64_t>(Channel(a, shift)) - Channel(b, shift);
    d += e * e;
  }
  return d;
}

// Row r into 0 .. size - 1, wrapping.
int WrapRow(int r, int size) { return ((r % size) + size) % size; }

}  // namespace

// Paints the left column from white to black and the right one from the hue to black, then fills
// each row by blending between its two ends. The edge columns must be finished before the second
// pass reads them.
void CColorPalette::BuildSquare(CImage32& square, std::uint32_t hueColor) {
  const int w = square.GetWidth();
  const int h = square.GetHeight();
  if (w <= 0 || h <= 0 || square.Pixels().empty()) return;
  square.Fill(kWhite);
  const TPaintColor black{kBlack, 255};
  for (int row = 0; row < h; ++row) {
    const auto darkness = static_cast<std::uint8_t>(row * 255 / h);
    if (row >= 1) square.BlendPixel(0, row, TPaintColor{kBlack, darkness});
    square.SetPixel(w - 1, row, hueColor | kBlack);
    if (row >= 1) square.BlendPixel(w - 1, row, TPaintColor{kBlack, darkness});
  }
  // The darkness above stops short of 255 (row 127 of 128 gives 253), so the bottom row is set to
  // true black here.
  for (int col = 0; col < w; ++col) square.SetPixel(col, h - 1, black.color);
  // Matters for a height of 1, where the top row is also the bottom row just blackened.
  square.SetPixel(0, 0, kWhite);
  for (int row = 0; row < h; ++row) {
    const std::uint32_t left = square.GetPixel(0, row);
    const std::uint32_t right = square.GetPixel(w - 1, row);
    for (int col = 1; col <= w - 2; ++col) {
      std::uint32_t pixel = left;
      BlendPixelColor(&pixel, &right, static_cast<std::uint8_t>(col * 255 / w));
      square.SetPixelFast(col, row, pixel);
    }
  }
}

void CColorPalette::Create(int size_, int stripWidth_, const NRECT& squareRect_, const NRECT& stripRect_) {
  // At least 1, because size divides the hue below and size - 1 is the upper bound of the clamps
  // in MouseMove.
  size = std::max(size_, 1);
  stripWidth = std::max(stripWidth_, 1);
  squareRect = squareRect_;
  stripRect = stripRect_;
  stripSource.Resize(stripWidth, size);
  stripView.Resize(stripWidth, size);
  squareSource.Resize(size, size);
  squareView.Resize(size, size);

  hueIndicator.Resize(kIndicatorSide, kIndicatorSide);
  hueIndicator.Fill(kIndicatorKey);
  CImage32::DrawRect(hueIndicator, 0, 0, 8, 8, TPaintColor{kWhite, 255});
  CImage32::DrawRect(hueIndicator, 1, 1, 6, 6, TPaintColor{kBlack, 255});
  dragSquare = false;
  dragStrip = false;

  for (int row = 0; row < size; ++row) {
    std::uint32_t pixel = kBlack;
    // With size 128, row 0 has hue 360, row 64 hue 180 and row 127 about 2.8.
    HsvToRgb(360.0 - 360.0 * row / size, 1.0, 1.0, pixel);
    for (int col = 0; col < stripWidth; ++col) stripSource.SetPixel(col, row, pixel);
  }
  Reset();
}

void CColorPalette::Reset() {
  hue = {0, 0};
  x = {0, 0};
  // For a size above 1, slot 0 lies on the black bottom row and slot 1 on the white top-left
  // corner, so the hue row affects neither colour.
  y = {size - 1, 0};
  slot = 0;
  Redraw(true);
}

// The square's hue is read from the strip's pixels, so a new picture also needs the square
// rebuilt.
void CColorPalette::SetStripPicture(const CImage32& picture) {
  stripSource.Copy(picture);
  stripView.Resize(stripSource.GetWidth(), stripSource.GetHeight());
  Redraw(true);
}

void CColorPalette::SetHueIndicator(const CImage32& picture) {
  hueIndicator.Copy(picture);
  Redraw(false);
}

void CColorPalette::MouseDown(int px, int py) {
  if (squareRect.Contains(px, py)) dragSquare = true;
  if (stripRect.Contains(px, py)) dragStrip = true;
  // Runs after the flags are set, so a press without any movement already picks a colour.
  MouseMove(px, py);
}

void CColorPalette::MouseMove(int px, int py) {
  // With the square at x 10 and size 128, a pointer at 200 gives 190, clamped to 127.
  const int dx = std::clamp(px - squareRect.x, 0, size - 1);
  const int dy = std::clamp(py - squareRect.y, 0, size - 1);
  if (dragSquare) {
    x[slot] = dx;
    y[slot] = dy;
    Redraw(false);
  }
  if (dragStrip) {
    // The strip shares the square's top edge.
    hue[slot] = dy;
    Redraw(true);
  }
}

void CColorPalette::MouseUp() {
  dragSquare = false;
  dragStrip = false;
}

// Reads the source, not the view, whose indicator rectangles would falsify the colour. The source
// holds the hue of the last rebuild, so after a change of slot Redraw(true) must come first.
std::uint32_t CColorPalette::GetColor() const { return squareSource.GetPixel(x[slot], y[slot]) | kBlack; }

// Searches by brute force: five candidate squares are built and every pixel compared, 81920
// comparisons at size 128. The alpha of rgb is ignored.
void CColorPalette::SetColor(std::uint32_t rgb) {
  double h = 0.0, s = 0.0, v = 0.0;
  RgbToHsv(rgb, h, s, v);
  // Inverts the strip's formula approximately: hue 120 at size 128 gives 127 - 42 = 85. Hue 0
  // gives 127, and the step +1 then wraps to row 0, the strip's other red end.
  const int centre = size - 1 - static_cast<int>(std::trunc(h / 360.0 * size));
  int bestRow = WrapRow(centre, size);
  int bestX = 0;
  int bestY = 0;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  CImage32 square(size, size);
  for (int step = -2; step <= 2; ++step) {
    const int row = WrapRow(centre + step, size);
    BuildSquare(square, stripSource.GetPixel(1, row));
    for (int sy = 0; sy < size; ++sy) {
      for (int sx = 0; sx < size; ++sx) {
        const std::int64_t d = Distance(square.GetPixel(sx, sy), rgb);
        // Strictly less, so the first of equal matches stays: on the bottom row, black from end to
        // end, that is the leftmost pixel.
        if (d < best) {
          best = d;
          bestRow = row;
          bestX = sx;
          bestY = sy;
        }
      }
    }
  }
  hue[slot] = bestRow;
  x[slot] = bestX;
  y[slot] = bestY;
  Redraw(true);
}

void CColorPalette::Redraw(bool rebuildSquare) {
  // Uses the active slot's hue row; a move inside the square leaves the source valid, so the
  // rebuild can be skipped.
  if (rebuildSquare || dragStrip) BuildSquare(squareSource, stripSource.GetPixel(0, hue[slot]));
  squareView.Copy(squareSource);
  CImage32::DrawRect(squareView, x[slot] - 4, y[slot] - 4, 8, 8, TPaintColor{kBlack, 255});
  CImage32::DrawRect(squareView, x[slot] - 3, y[slot] - 3, 6, 6, TPaintColor{kWhite, 255});
  stripView.Copy(stripSource);
  // The built indicator of 8 rows covers hue row 20 from 17 to 24.
  const int top = hue[slot] - 3;
  for (int iy = 0; iy < hueIndicator.GetHeight(); ++iy) {
    for (int ix = 0; ix < hueIndicator.GetWidth(); ++ix) {
      const std::uint32_t pixel = hueIndicator.GetPixel(ix, iy);
      if (pixel != kIndicatorKey) stripView.SetPixel(2 + ix, top + iy, pixel);
    }
  }
}

}  // namespace tesk
