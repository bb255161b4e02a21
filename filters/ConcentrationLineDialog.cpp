/*
 * Lets the user pick a centre on a small page thumbnail and turns it, with the bars, into
 * concentration lines. Prepare builds the thumbnail and its scale, takes a new seed and sets the
 * first centre, so it belongs before the dialog shows. DrawPaintBox then fixes where the thumbnail
 * sits in the box, and the mouse handler uses that origin and scale to turn a press back into
 * document pixels. Generate hands the filled generator to the base class for previews and OK
 * alike.
 */
#include "filters/ConcentrationLineDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/ConcentrationLineGenerator.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;
// The six common bars' reset values.
constexpr int kResetBars[6] = {50, 33, 25, 20, 20, 0};

}  // namespace

TFormFilterConcent::TFormFilterConcent(TMainForm& mainForm)
    : TFormEffectLineWaves(mainForm, "集中線", 621, 318, "Filter (Line)", 216, 4, 460, 264) {
  PaintBox.SetBounds(8, 4, kBoxWidth, kBoxHeight);
  PlaceWaves(216, 162);
  PlaceEffectLineBar(LabelAspect, "縦横比", TrackBarAspect, -100, 100, LabelAspectValue, 216, 238);
  PlaceControls({{&CheckBoxAADraw, 216, 268, 160, 17, "アンチエイリアス(&A)"},
                 {&ButtonReset, 540, 4, 75, 25, "リセット(&R)"}});
  backBuffer_.Resize(kBoxWidth, kBoxHeight);
  // ButtonResetClick puts back the flag it found, so setting it here keeps the reset from ending
  // in a full preview while the form is still being built.
  resetting_ = true;
  ButtonResetClick();
  resetting_ = false;
  UpdateLabels();

  Wire({&TrackBarWavePower, &TrackBarWavePhase, &TrackBarAspect}, [this] { DrawPaintBox(); });
  WireWaves();
  ButtonReset.OnClick = [this] { ButtonResetClick(); };
  PaintBox.OnPaint = [this] { PaintBox.Canvas().Draw(0, 0, backBuffer_); };
  // A press places the centre as a drag does.
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState shift, int px, int py) {
    PaintBoxMouseMove(shift | ssLeft, px, py);
  };
  PaintBox.OnMouseMove = [this](TShiftState shift, int px, int py) { PaintBoxMouseMove(shift, px, py); };
}

void TFormFilterConcent::Prepare() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  CMangaEngine& engine = *child->Engine;
  const int w = engine.GetWidth(), h = engine.GetHeight();
  NRECT fit;
  FitAspectRect(kBoxWidth, kBoxHeight, w, h, fit);
  // A fitted side of zero is raised to one, which also keeps thumbScale_ above zero.
  thumbnail_.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
  thumbScale_ = w > 0 ? static_cast<double>(thumbnail_.GetWidth()) / w : 1.0;
  RenderDocumentThumbnail(&engine, &thumbnail_);
  run_.Begin();
  const CMangaLayer* layer = engine.GetCurrentLayer();
  CheckBoxAADraw.SetEnabled(layer == nullptr || layer->kind != kLayerKind1);
  InitialEffectLineCentre(engine, cx_, cy_);
}

void TFormFilterConcent::ReadParams(ConcentrationLineGenerator& g) const {
  ReadCommon(g);
  ReadWaves(g);
  g.aspect = TrackBarAspect.GetPosition() * 0.01;
}

void TFormFilterConcent::Generate(const TUseGenerator& use) const {
  // g is local and the draw callable refers to it, so use has to finish with both before it
  // returns.
  ConcentrationLineGenerator g;
  ReadParams(g);
  use(g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); });
}

// The centre is part of the key, so a drag alone makes the settings count as changed.
double TFormFilterConcent::Key() const {
  return CommonKey({WaveKey(), double(TrackBarAspect.GetPosition()), cx_, cy_});
}

void TFormFilterConcent::DrawPaintBox() {
  backBuffer_.FillCheckerOffset(0xFFFFFFFFu, 0xFFE8E8E8u, 5, 0, 0);
  thumbX_ = backBuffer_.GetWidth() / 2 - thumbnail_.GetWidth() / 2;
  thumbY_ = backBuffer_.GetHeight() / 2 - thumbnail_.GetHeight() / 2;
  backBuffer_.BltCopy(thumbX_, thumbY_, thumbnail_);
  const int x = static_cast<int>(std::trunc(thumbX_ + cx_ * thumbScale_));
  const int y = static_cast<int>(std::trunc(thumbY_ + cy_ * thumbScale_));
  backBuffer_.FillRectBlend(x - 3, y - 3, 6, 6, 0xFFFF0000u, 255);
  backBuffer_.FillRectBlend(x - 2, y - 2, 4, 4, 0xFFFFFFFFu, 255);
  PaintBox.Invalidate();
}

void TFormFilterConcent::UpdateLabels() {
  TFormEffectLineWaves::UpdateLabels();
  LabelAspectValue.SetCaption(Label(TrackBarAspect));
}

void TFormFilterConcent::PaintBoxMouseMove(TShiftState shift, int x, int y) {
  if ((shift & ssLeft) == 0 || thumbScale_ <= 0.0) return;
  // Undoes DrawPaintBox's mapping: with thumbX_ 20 and thumbScale_ 0.1, a press at x 70 gives 500.
  // Nothing clamps the result, so the centre may lie off the page.
  cx_ = (x - thumbX_) / thumbScale_;
  cy_ = (y - thumbY_) / thumbScale_;
  DrawPaintBox();
  UpdatePreview(true);
  // The full preview follows once the drag has rested.
  run_.Changed();
}

// Leaves the centre, the seed and the anti-alias box alone. The earlier flag is restored rather
// than cleared so that a caller can hold the preview back.
void TFormFilterConcent::ButtonResetClick() {
  const bool wasResetting = resetting_;
  resetting_ = true;
  SetCommonBars(kResetBars);
  ResetWaves();
  TrackBarAspect.SetPosition(0);
  resetting_ = wasResetting;
  if (!resetting_) FullPreview();
}

void ExecuteFilterConcent(TMainForm& mainForm, TFormFilterConcent& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
