/*
 * Shows a piece of a layer in a dialog's paint box and finds the point it starts from. Centre
 * turns that point into the offset of the layer's origin, Move shifts the offset while the left
 * button is held, and Draw paints at the offset. A filter runs on a temporary copy of the visible
 * piece, so the layer itself is not changed.
 */
#include "filters/LayerPanel.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

namespace tesk {
namespace {

constexpr std::uint32_t kInk = 0xFF000000u;

// The layer's pixels of one depth at the offset, filtered or not, onto the panel.
template <class TTiles, class F>
void DrawTiles(CImage32& panel, const TTiles& layer, int ox, int oy, const std::function<void(const TFilterArea&, TTiles&)>* run,
               F blit) {
  // A null pointer means no filter was asked for, an empty function that the filter has no kernel
  // for this depth; either way the layer is drawn as it is.
  if (run == nullptr || !*run) {
    blit(panel, ox, oy, layer);
    return;
  }
  TTiles part;
  if (!part.Resize(panel.GetWidth(), panel.GetHeight())) return;
  typename TTiles::BltInfo copy;
  // The copy has the panel's size and already includes the offset, so the filter's area starts at
  // (0, 0) and the result is drawn at (0, 0). Layer pixels outside the panel are not in it.
  part.Blt(copy, ox, oy, layer, 0, 0, layer.GetWidth(), layer.GetHeight());
  TFilterArea area;
  area.area = NRECT(0, 0, panel.GetWidth(), panel.GetHeight());
  (*run)(area, part);
  blit(panel, 0, 0, part);
}

}  // namespace

void FilterCentre(const CMangaEngine& engine, int& x, int& y) {
  x = y = 0;
  const CMangaLayer* layer = engine.GetCurrentLayer();
  if (layer == nullptr) return;
  const CMangaSelect* selection = engine.GetSelection();
  if (selection != nullptr && selection->mask.HasAnyTile()) {
    // The mask lies in canvas coordinates, hence the subtraction of the layer's offset: bounds at
    // x 100, 50 wide, on a layer offset by 20 give 100 + 25 - 20 = 105.
    const NRECT bounds = selection->mask.GetContentBounds();
    x = bounds.x + bounds.width / 2 - layer->prop.ofsx;
    y = bounds.y + bounds.height / 2 - layer->prop.ofsy;
    return;
  }
  GetFirstTileCentre(*layer, x, y);
}

CLayerPanel::CLayerPanel(TPaintBox& box) : box_(box) { box.Widget()->setCursor(Qt::PointingHandCursor); }

void CLayerPanel::Centre(const CMangaEngine& engine) {
  int x = 0, y = 0;
  FilterCentre(engine, x, y);
  // Puts the point in the middle of the box: for x = 105 in a box 150 wide the offset is 75 - 105
  // = -30, and layer pixel 105 lands on 75.
  offsetX = box_.GetWidth() / 2 - x;
  offsetY = box_.GetHeight() / 2 - y;
}

bool CLayerPanel::Move(TShiftState shift, int x, int y) {
  const bool drag = (shift & ssLeft) != 0;
  if (drag) {
    offsetX += x - lastX_;
    offsetY += y - lastY_;
  }
  // Kept without a button too, so that a drag's first step counts from the last position seen and
  // the picture does not jump.
  lastX_ = x;
  lastY_ = y;
  return drag;
}

// Without a layer, or with one of another kind than the three below, only the checkerboard and the
// frame are drawn. If the image cannot be resized, the box is left as it is.
void CLayerPanel::Draw(const CMangaLayer* layer, const TFilterKernels* filter) {
  if (!image.Resize(box_.GetWidth(), box_.GetHeight())) return;
  // Squares of 4 pixels, white where bit 2 of x and of y agree.
  image.FillChecker(0xFFFFFFFFu, 0xFFE8E8E8u, 8);
  if (layer != nullptr) {
    TBltInfo32 paint;
    paint.op = kBltOpPaint;
    paint.paintColor = kInk;
    switch (layer->kind) {
      case kLayerKind32:
        DrawTiles(image, layer->pixels32, offsetX, offsetY, filter ? &filter->run32 : nullptr,
                  [&](CImage32& to, int x, int y, const CImageTile32& from) { CImage32::BltFromTile32(paint, to, x, y, from); });
        break;
      case kLayerKind8:
        DrawTiles(image, layer->pixels8, offsetX, offsetY, filter ? &filter->run8 : nullptr,
                  [&](CImage32& to, int x, int y, const CImageTile8& from) { CImage32::BltFromTile8(paint, to, x, y, from); });
        break;
      case kLayerKind1:
        DrawTiles(image, layer->pixels1, offsetX, offsetY, filter ? &filter->run1 : nullptr,
                  [&](CImage32& to, int x, int y, const CImageTile1& from) {
                    CImage32::BltFromTile1Image(paint, to, x, y, from);
                  });
        break;
      default: break;
    }
  }
  CImage32::DrawRect(image, 0, 0, image.GetWidth(), image.GetHeight(), TPaintColor{kInk, 128});
  image.DrawToWindowAt(platform_qt::ToWindowHandle(box_.Client()), 0, 0);
}

}  // namespace tesk
