// The small panel of the filter dialogs that shows the current layer around
// a point, moved by dragging with the left button: the layer drawn over a
// checkerboard, as it is or through the dialog's filter (run on a copy of
// the panel's part), inside a half-dark frame. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TControl.h"
#include "platform_qt/TPaintBox.h"

namespace tesk {

class CMangaEngine;
class CMangaLayer;

class CLayerPanel {
public:
  // The panel fills box, at the box's size, with a hand cursor.
  explicit CLayerPanel(TPaintBox& box);

  // The point shown at the panel's centre: the centre of the layer's first
  // tile, or with a selection the centre of its selected pixels' bounds,
  // in layer pixels.
  void Centre(const CMangaEngine& engine);
  // The mouse over the panel: with the left button held the shown part
  // follows it (true: the offset moved); the position is always kept.
  bool Move(TShiftState shift, int x, int y);
  // The layer at the offset, through the kernels of its depth on a copy of
  // the panel's part when filter is given, onto the box.
  void Draw(const CMangaLayer* layer, const TFilterKernels* filter);

  // Where the layer's origin lies in the panel.
  int offsetX = 10, offsetY = 10;
  CImageView image;

private:
  TPaintBox& box_;
  int lastX_ = 0, lastY_ = 0;
};

// The centre of the current layer's content for a panel or a filter:
// its first tile's centre, or the selection's bounds' centre less the layer
// offset; (0, 0) without either.
void FilterCentre(const CMangaEngine& engine, int& x, int& y);

}  // namespace tesk
