/*
 * Blurs the current layer about a centre and shows the result on a small thumbnail first.
 * PrepareThumbnail has to run before the panel is used: it sets the centre, the thumbnails, their
 * offset in the panel and the scale, which DrawPanel and PlaceCentre then share. The centre is
 * kept in layer pixels; DrawPanel scales it and the strength down to the thumbnail, and
 * PlaceCentre takes a panel position back up. ApplyFilter passes the unscaled strength and centre
 * to the same blur routines.
 */
#include "filters/RadialDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "filters/LayerPanel.h"
#include "image/BlitImageToTile.h"
#include "image/CImageTile.h"
#include "image/DirectionalBlur.h"
#include "image/NRECT.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

namespace tesk {
namespace {

constexpr int kPanel = 150;

// The thumbnail of one depth blurred into a tiled copy, drawn at (x, y).
template <class TTiles, class TImage, class FBlit, class FBlur>
void DrawBlurred(CImage32& panel, const TImage& thumbnail, int x, int y, FBlit blit, FBlur blur) {
  // The blur changes the tiles in place, so each draw works on a fresh copy and the thumbnail
  // stays sharp for the next one. If Resize fails, the panel goes without the picture.
  TTiles tiles;
  if (!tiles.Resize(thumbnail.GetWidth(), thumbnail.GetHeight())) return;
  blit(tiles, thumbnail);
  TFilterArea area;
  // The panel's size, not the thumbnail's: the thumbnail is fitted into the panel, so this covers
  // it.
  area.area = NRECT(0, 0, panel.GetWidth(), panel.GetHeight());
  blur(area, tiles);
  TBltInfo32 paint;
  paint.op = kBltOpPaint;
  paint.paintColor = 0xFF000000u;
  if constexpr (TTiles::kIs32) {
    CImage32::BltFromTile32(paint, panel, x, y, tiles);
  } else {
    CImage32::BltFromTile8(paint, panel, x, y, tiles);
  }
}

}  // namespace

TFormFilterRadial::TFormFilterRadial(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "放射状ぼかし", 330, 196);
  PlaceControls({{&PaintBox, 8, 8, kPanel, kPanel},
                 {&LabelStrength, 168, 12, 40, 13, "強さ"},
                 {&TrackBarStrength, 164, 28, 132, 25},
                 {&LabelStrengthValue, 298, 32, 30, 13, "25"}});
  TrackBarStrength.SetRange(1, 256);
  TrackBarStrength.SetFrequency(10);
  TrackBarStrength.SetPosition(25);
  Panel.Resize(kPanel, kPanel);
  PaintBox.Widget()->setCursor(Qt::PointingHandCursor);
  MakeButtons(BitBtnOk, BitBtnCancel, 8, 164);
  TrackBarStrength.OnChange = [this] {
    LabelStrengthValue.SetCaption(IntToString(TrackBarStrength.GetPosition()));
    DrawPanel();
  };
  PaintBox.OnPaint = [this] { DrawPanel(); };
  PaintBox.OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
    if (button == TMouseButton::mbLeft) PlaceCentre(x, y);
  };
  PaintBox.OnMouseMove = [this](TShiftState shift, int x, int y) {
    if ((shift & ssLeft) != 0) PlaceCentre(x, y);
  };
  OnShow = [this] { BitBtnOk.SetFocus(); };
}

void TFormFilterRadial::PrepareThumbnail() {
  const TMDIChild* child = mainForm_.ActiveChild();
  const CMangaLayer* layer = mainForm_.ActiveLayer();
  if (layer == nullptr) return;
  const CMangaEngine& engine = *child->Engine;
  const CMangaSelect* selection = engine.GetSelection();
  if (selection != nullptr && selection->mask.HasAnyTile()) {
    FilterCentre(engine, centreX, centreY);
  } else {
    centreX = engine.GetWidth() / 2;
    centreY = engine.GetHeight() / 2;
  }
  // At least 1, because w is the divisor of the scale below.
  const int w = std::max(layer->GetWidth(), 1), h = std::max(layer->GetHeight(), 1);
  NRECT fit;
  FitAspectRect(kPanel, kPanel, w, h, fit);
  // A very long layer can shrink to less than a pixel: 3000 by 10 fitted into 150 is only 0.5
  // high.
  Thumbnail32.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
  Thumbnail8.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
  Thumbnail32.Fill(0);
  Thumbnail8.Fill(0);
  layer->DrawThumbnail(Thumbnail32, Thumbnail8);
  // Centres the thumbnail: one 100 wide starts at 75 - 50 = 25.
  thumbnailX = kPanel / 2 - Thumbnail32.GetWidth() / 2;
  thumbnailY = kPanel / 2 - Thumbnail32.GetHeight() / 2;
  scale = static_cast<double>(Thumbnail32.GetWidth()) / w;
}

void TFormFilterRadial::PlaceCentre(int x, int y) {
  // The inverse of DrawPanel's mapping: at scale 0.25 with no offset, x = 40 becomes 160 in the
  // layer. Nothing is clamped, so a drag beyond the thumbnail puts the centre outside the layer.
  centreX = static_cast<int>((1.0 / scale) * (x - thumbnailX));
  centreY = static_cast<int>((1.0 / scale) * (y - thumbnailY));
  DrawPanel();
}

void TFormFilterRadial::DrawPanel() {
  const CMangaLayer* layer = mainForm_.ActiveLayer();
  if (layer == nullptr) return;
  Panel.FillChecker(0xFFFFFFFFu, 0xFFE8E8E8u, 8);
  // A layer 600 wide shown 150 wide has scale 0.25, so strength 25 becomes 6.25 and a centre at
  // 300 becomes 75; the blur keeps its proportion to the picture.
  const double strength = TrackBarStrength.GetPosition() * scale;
  const int cx = static_cast<int>(centreX * scale), cy = static_cast<int>(centreY * scale);
  // Other kinds of layer get just the checkerboard and the centre mark.
  if (layer->kind == kLayerKind32) {
    DrawBlurred<CImageTile32>(
        Panel, Thumbnail32, thumbnailX, thumbnailY,
        [](CImageTile32& to, const CImage32& from) { BlitImageToTile32(TBltInfo32(), to, 0, 0, from); },
        [&](const TFilterArea& area, CImageTile32& tiles) { RadialBlur32(area, tiles, strength, cx, cy); });
  } else if (layer->kind == kLayerKind8) {
    DrawBlurred<CImageTile8>(
        Panel, Thumbnail8, thumbnailX, thumbnailY,
        [](CImageTile8& to, const CImage8& from) { BlitImageToTile8(TBltInfo(), to, 0, 0, from); },
        [&](const TFilterArea& area, CImageTile8& tiles) { RadialBlur8(area, tiles, strength, cx, cy); });
  }
  // The centre mark: black, white, black rings.
  for (const auto& [radius, colour] : {std::pair{8.5, 0xFF000000u}, {7.0, 0xFFFFFFFFu}, {4.0, 0xFF000000u}}) {
    // The largest disc comes first, as each covers the middle of the one before: what stays is a
    // black ring from 7 to 8.5, a white one from 4 to 7 and a black dot of radius 4.
    TBltParam32 disc;
    disc.color = colour;
    DrawAntialiasedDisc(Panel, thumbnailX + cx, thumbnailY + cy, radius, disc);
  }
  Panel.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
}

// run1 stays unset: there is no blur for 1-bit layers here.
TFilterKernels TFormFilterRadial::Kernels(double strength, int cx, int cy) {
  TFilterKernels kernels;
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) { RadialBlur32(area, image, strength, cx, cy); };
  kernels.run8 = [=](const TFilterArea& area, CImageTile8& image) { RadialBlur8(area, image, strength, cx, cy); };
  return kernels;
}

void TFormFilterRadial::ApplyFilter() {
  ApplyLayerFilter(mainForm_, "Filter (RadialBlur)", Kernels(TrackBarStrength.GetPosition(), centreX, centreY));
}

void ExecuteFilterRadial(TMainForm& mainForm, TFormFilterRadial& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.PrepareThumbnail(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
