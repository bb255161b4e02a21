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
#include <initializer_list>
#include <string>

namespace tesk {
namespace {

constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;

// Reset values in the order of ButtonResetClick's list: length, width,
// density, length, width and spacing jitter, wave amplitude and phase, aspect.
constexpr int kResetValues[] = {50, 33, 25, 20, 0, 20, 10, 0, 0};

}  // namespace

TFormFilterConcent::TFormFilterConcent(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "集中線", 621, 318);
  PaintBox.SetBounds(8, 4, kBoxWidth, kBoxHeight);
  constexpr int x = 216;
  PlaceEffectLineBar(LabelLen, "長さ", TrackBarLen, 4, 100, LabelLenValue, x, 4);
  PlaceEffectLineBar(LabelWidth, "線の太さ", TrackBarWidth, 4, 100, LabelWidthValue, x, 30);
  PlaceEffectLineBar(LabelDensity, "密度", TrackBarDensity, 1, 100, LabelDensityValue, x, 56);
  PlaceEffectLineBar(LabelLenRandom, "長さの揺れ", TrackBarLenRandom, 0, 100, LabelLenRandomValue, x, 82);
  PlaceEffectLineBar(LabelWidthRandom, "太さの揺れ", TrackBarWidthRandom, 0, 100, LabelWidthRandomValue, x, 108);
  PlaceEffectLineBar(LabelDensityRandom, "間隔の揺れ", TrackBarDensityRandom, 0, 100, LabelDensityRandomValue, x,
                     134);
  PlaceControls({{&LabelWaveNum, x, 166, 72, 13, "波の数"}, {&EditWaveNum, x + 76, 162, 56, 21},
                 {&UpDownWaveNum, x + 132, 162, 16, 21}});
  AttachUpDown(UpDownWaveNum, EditWaveNum, 0, 1024, 0);
  PlaceEffectLineBar(LabelWavePower, "波の振幅", TrackBarWavePower, 0, 50, LabelWavePowerValue, x, 186);
  PlaceEffectLineBar(LabelWavePhase, "波の位相", TrackBarWavePhase, 0, 100, LabelWavePhaseValue, x, 212);
  PlaceEffectLineBar(LabelAspect, "縦横比", TrackBarAspect, -100, 100, LabelAspectValue, x, 238);
  PlaceControls({{&CheckBoxAADraw, x, 268, 160, 17, "アンチエイリアス(&A)"},
                 {&ButtonReset, 540, 4, 75, 25, "リセット(&R)"}});
  CheckBoxAADraw.SetChecked(true);
  MakeButtons(ButtonOK, ButtonCancel, 460, 264);
  backBuffer_.Resize(kBoxWidth, kBoxHeight);
  resetting_ = true;
  ButtonResetClick();
  resetting_ = false;
  UpdateLabels();

  for (TTrackBar* bar : {&TrackBarLen, &TrackBarWidth, &TrackBarDensity, &TrackBarLenRandom, &TrackBarWidthRandom,
                         &TrackBarDensityRandom, &TrackBarWavePower, &TrackBarWavePhase, &TrackBarAspect}) {
    bar->OnChange = [this] { TrackBarLenChange(); };
  }
  UpDownWaveNum.OnClick = [this](TUDBtnType) {
    if (!resetting_) run_.Changed();
  };
  EditWaveNum.OnKeyDown = [this](std::uint16_t&, TShiftState) {
    if (!resetting_) run_.Changed();
  };
  CheckBoxAADraw.OnClick = [this] {
    if (!resetting_) FullPreview();
  };
  ButtonReset.OnClick = [this] { ButtonResetClick(); };
  PaintBox.OnPaint = [this] { PaintBox.Canvas().Draw(0, 0, backBuffer_); };
  // A press places the centre as a drag does.
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState shift, int px, int py) {
    PaintBoxMouseMove(shift | ssLeft, px, py);
  };
  PaintBox.OnMouseMove = [this](TShiftState shift, int px, int py) { PaintBoxMouseMove(shift, px, py); };
  Timer.SetEnabled(false);
  Timer.SetInterval(100);
  Timer.OnTimer = [this] { TimerTimer(); };
  OnShow = [this] {
    Timer.SetEnabled(true);
    DrawPaintBox();
    FullPreview();
    ButtonOK.SetFocus();
  };
  OnHide = [this] { Timer.SetEnabled(false); };
}

void TFormFilterConcent::Prepare() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  CMangaEngine& engine = *child->Engine;
  const int w = engine.GetWidth(), h = engine.GetHeight();
  NRECT fit;
  FitAspectRect(kBoxWidth, kBoxHeight, w, h, fit);
  thumbnail_.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
  thumbScale_ = w > 0 ? static_cast<double>(thumbnail_.GetWidth()) / w : 1.0;
  RenderDocumentThumbnail(&engine, &thumbnail_);
  run_.Begin();
  const CMangaLayer* layer = engine.GetCurrentLayer();
  CheckBoxAADraw.SetEnabled(layer == nullptr || layer->kind != kLayerKind1);
  InitialEffectLineCentre(engine, cx_, cy_);
}

void TFormFilterConcent::ReadParams(ConcentrationLineGenerator& g) const {
  g.length = TrackBarLen.GetPosition() * 0.01;
  g.width = TrackBarWidth.GetPosition() * 0.25;
  g.density = TrackBarDensity.GetPosition() * 0.01;
  g.lengthJitter = TrackBarLenRandom.GetPosition() * 0.01;
  g.widthJitter = TrackBarWidthRandom.GetPosition() * 0.01;
  g.spacingJitter = TrackBarDensityRandom.GetPosition() * 0.01;
  g.waveCount = UpDownWaveNum.GetPosition();
  g.waveAmplitude = TrackBarWavePower.GetPosition() * 0.01;
  g.wavePhase = TrackBarWavePhase.GetPosition() * 0.01;
  g.aspect = TrackBarAspect.GetPosition() * 0.01;
  g.antiAlias = CheckBoxAADraw.GetChecked();
}

double TFormFilterConcent::Key() const {
  return EffectLineKey({double(TrackBarLen.GetPosition()), double(TrackBarWidth.GetPosition()),
                        double(TrackBarDensity.GetPosition()), double(TrackBarLenRandom.GetPosition()),
                        double(TrackBarWidthRandom.GetPosition()), double(TrackBarDensityRandom.GetPosition()),
                        double(UpDownWaveNum.GetPosition()), double(TrackBarWavePower.GetPosition()),
                        double(TrackBarWavePhase.GetPosition()), double(TrackBarAspect.GetPosition()), cx_, cy_,
                        double(CheckBoxAADraw.GetChecked())});
}

void TFormFilterConcent::UpdatePreview(bool quick) {
  if (!GetVisible()) return;
  UpdateLabels();
  ConcentrationLineGenerator g;
  ReadParams(g);
  run_.Preview(mainForm_, g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); }, quick);
}

void TFormFilterConcent::FullPreview() {
  UpdatePreview(false);
  run_.Shown(Key());
}

void TFormFilterConcent::ApplyFilter() {
  ConcentrationLineGenerator g;
  ReadParams(g);
  run_.Apply(mainForm_, g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); },
             "Filter (Line)");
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
  LabelLenValue.SetCaption(std::to_string(TrackBarLen.GetPosition()));
  TMDIChild* child = mainForm_.ActiveChild();
  const int dpi = child != nullptr && child->Engine ? child->Engine->GetDpi() : 600;
  LabelWidthValue.SetCaption(EffectLineWidthText(TrackBarWidth.GetPosition(), dpi));
  LabelDensityValue.SetCaption(std::to_string(TrackBarDensity.GetPosition()));
  LabelLenRandomValue.SetCaption(std::to_string(TrackBarLenRandom.GetPosition()));
  LabelWidthRandomValue.SetCaption(std::to_string(TrackBarWidthRandom.GetPosition()));
  LabelDensityRandomValue.SetCaption(std::to_string(TrackBarDensityRandom.GetPosition()));
  LabelWavePowerValue.SetCaption(std::to_string(TrackBarWavePower.GetPosition()));
  LabelWavePhaseValue.SetCaption(std::to_string(TrackBarWavePhase.GetPosition()));
  LabelAspectValue.SetCaption(std::to_string(TrackBarAspect.GetPosition()));
}

void TFormFilterConcent::TrackBarLenChange() {
  if (resetting_) return;
  UpdatePreview(true);
  run_.Changed();
}

void TFormFilterConcent::PaintBoxMouseMove(TShiftState shift, int x, int y) {
  if ((shift & ssLeft) == 0 || thumbScale_ <= 0.0) return;
  cx_ = (x - thumbX_) / thumbScale_;
  cy_ = (y - thumbY_) / thumbScale_;
  DrawPaintBox();
  UpdatePreview(true);
  // The full preview follows once the drag has rested.
  run_.Changed();
}

void TFormFilterConcent::TimerTimer() {
  EnableWaveControls(UpDownWaveNum.GetPosition() != 0, {&TrackBarWavePower, &TrackBarWavePhase, &LabelWavePower,
                                                         &LabelWavePowerValue, &LabelWavePhase, &LabelWavePhaseValue});
  if (run_.Due(GetVisible(), Key())) UpdatePreview(false);
}

void TFormFilterConcent::ButtonResetClick() {
  const bool wasResetting = resetting_;
  resetting_ = true;
  TTrackBar* bars[] = {&TrackBarLen,         &TrackBarWidth,       &TrackBarDensity,
                       &TrackBarLenRandom,   &TrackBarWidthRandom, &TrackBarDensityRandom,
                       &TrackBarWavePower,   &TrackBarWavePhase,   &TrackBarAspect};
  for (int i = 0; i < 9; ++i) bars[i]->SetPosition(kResetValues[i]);
  UpDownWaveNum.SetPosition(0);
  resetting_ = wasResetting;
  if (resetting_) return;
  FullPreview();
}

void ExecuteFilterConcent(TMainForm& mainForm, TFormFilterConcent& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
