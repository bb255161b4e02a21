// CColorPalette: the colour picker the colour window and the property
// dialogs draw into their windows: a saturation/value square of one hue
// beside a hue strip, with two colour slots each remembering where its
// colour lies. The owner passes its client coordinates, paints the two
// views where the rectangles say and keeps the colours themselves.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"

#include <array>
#include <cstdint>

namespace tesk {

class CColorPalette {
public:
  // Pure blue marks the pixels of the hue indicator that are not drawn.
  static constexpr std::uint32_t kIndicatorKey = 0xFF0000FFu;

  // The square of hue colour C at the square's size: x from no saturation
  // (left) to the pure hue (right), y from full value (top) to black.
  static void BuildSquare(CImage32& square, std::uint32_t hueColor);

  // Stores the sizes and rectangles, sizes the images, builds the hue
  // indicator and the strip (row r: hue 360 - 360 r / size), then Reset.
  void Create(int size, int stripWidth, const NRECT& squareRect, const NRECT& stripRect);
  // Slot 0 black, slot 1 white, both on hue row 0; slot 0 active.
  void Reset();
  // The owner's pictures in place of the built strip and indicator.
  void SetStripPicture(const CImage32& picture);
  void SetHueIndicator(const CImage32& picture);

  // Client coordinates of the owner. A press starts a drag in the square or
  // the strip; a move follows it, clamped to their edges.
  void MouseDown(int px, int py);
  void MouseMove(int px, int py);
  void MouseUp();
  bool IsDragging() const { return dragSquare || dragStrip; }

  // The active slot's colour, opaque.
  std::uint32_t GetColor() const;
  // Finds the place of the colour nearest to rgb on the hue rows about its
  // own hue and moves the active slot there.
  void SetColor(std::uint32_t rgb);

  // The views with their indicators, rebuilding the square first when asked
  // (and always while the strip is dragged).
  void Redraw(bool rebuildSquare);

  int size = 128;
  int stripWidth = 16;
  int slot = 0;
  CImage32 hueIndicator;
  CImage32 stripSource;
  CImage32 stripView;
  CImage32 squareSource;
  CImage32 squareView;
  NRECT stripRect;
  NRECT squareRect;
  std::array<int, 2> hue{0, 0};
  std::array<int, 2> x{0, 0};
  std::array<int, 2> y{0, 0};
  bool dragSquare = false;
  bool dragStrip = false;
};

}  // namespace tesk
