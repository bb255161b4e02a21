#include "filters/UniFlashDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/UniFlashGenerator.h"

#include <string>

namespace tesk {
namespace {

// Reset values in the order of ButtonResetClick's list: length, width,
// density, length, spacing, width and position jitter, the widest point,
// wave amplitude and phase.
constexpr int kResetValues[] = {50, 33, 25, 20, 20, 0, 0, 50, 10, 0};

}  // namespace

TFormFilterUni::TFormFilterUni(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "ウニフラッシュ", 422, 338);
  constexpr int x = 8;
  PlaceEffectLineBar(LabelLen, "長さ", TrackBarLen, 4, 100, LabelLenValue, x, 4);
  PlaceEffectLineBar(LabelWidth, "線の太さ", TrackBarWidth, 4, 100, LabelWidthValue, x, 30);
  PlaceEffectLineBar(LabelDensity, "密度", TrackBarDensity, 1, 100, LabelDensityValue, x, 56);
  PlaceEffectLineBar(LabelLenRandom, "長さの揺れ", TrackBarLenRandom, 0, 100, LabelLenRandomValue, x, 82);
  PlaceEffectLineBar(LabelDensityRandom, "間隔の揺れ", TrackBarDensityRandom, 0, 100, LabelDensityRandomValue, x,
                     108);
  PlaceEffectLineBar(LabelWidthRandom, "太さの揺れ", TrackBarWidthRandom, 0, 100, LabelWidthRandomValue, x, 134);
  PlaceEffectLineBar(LabelOffsetRandom, "位置の揺れ", TrackBarOffsetRandom, 0, 100, LabelOffsetRandomValue, x, 160);
  PlaceControls({{&CheckBoxOutside, x, 192, 90, 17, "外抜き(&O)"},
                 {&CheckBoxInside, x + 96, 192, 90, 17, "内抜き(&I)"},
                 {&TrackBarCenter, x + 192, 188, 150, 25},
                 {&LabelWaveNum, x, 222, 72, 13, "波の数"},
                 {&EditWaveNum, x + 76, 218, 56, 21},
                 {&UpDownWaveNum, x + 132, 218, 16, 21}});
  TrackBarCenter.SetRange(0, 100);
  AttachUpDown(UpDownWaveNum, EditWaveNum, 0, 1024, 0);
  PlaceEffectLineBar(LabelWavePower, "波の振幅", TrackBarWavePower, 0, 50, LabelWavePowerValue, x, 242);
  PlaceEffectLineBar(LabelWavePhase, "波の位相", TrackBarWavePhase, 0, 100, LabelWavePhaseValue, x, 268);
  PlaceControls({{&CheckBoxAADraw, x, 298, 160, 17, "アンチエイリアス(&A)"},
                 {&ButtonReset, 340, 4, 75, 25, "リセット(&R)"}});
  CheckBoxAADraw.SetChecked(true);
  MakeButtons(ButtonOK, ButtonCancel, 260, 292);
  resetting_ = true;
  ButtonResetClick();
  resetting_ = false;
  UpdateLabels();

  for (TTrackBar* bar : {&TrackBarLen, &TrackBarWidth, &TrackBarDensity, &TrackBarLenRandom, &TrackBarDensityRandom,
                         &TrackBarWidthRandom, &TrackBarOffsetRandom, &TrackBarCenter, &TrackBarWavePower,
                         &TrackBarWavePhase}) {
    bar->OnChange = [this] { TrackBarLenChange(); };
  }
  UpDownWaveNum.OnClick = [this](TUDBtnType) {
    if (!resetting_) run_.Changed();
  };
  EditWaveNum.OnKeyDown = [this](std::uint16_t&, TShiftState) {
    if (!resetting_) run_.Changed();
  };
  for (TCheckBox* box : {&CheckBoxOutside, &CheckBoxInside}) box->OnClick = [this] { CheckBoxOutsideClick(); };
  CheckBoxAADraw.OnClick = [this] {
    if (!resetting_) FullPreview();
  };
  ButtonReset.OnClick = [this] { ButtonResetClick(); };
  Timer.SetEnabled(false);
  Timer.SetInterval(100);
  Timer.OnTimer = [this] { TimerTimer(); };
  OnShow = [this] {
    Timer.SetEnabled(true);
    FullPreview();
    ButtonOK.SetFocus();
  };
  OnHide = [this] { Timer.SetEnabled(false); };
}

void TFormFilterUni::Prepare() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  run_.Begin();
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  CheckBoxAADraw.SetEnabled(layer == nullptr || layer->kind != kLayerKind1);
  InitialEffectLineCentre(*child->Engine, cx_, cy_);
}

void TFormFilterUni::ReadParams(UniFlashGenerator& g) const {
  g.length = TrackBarLen.GetPosition() * 0.01;
  g.width = TrackBarWidth.GetPosition() * 0.25;
  g.density = TrackBarDensity.GetPosition() * 0.01;
  g.lengthJitter = TrackBarLenRandom.GetPosition() * 0.01;
  g.spacingJitter = TrackBarDensityRandom.GetPosition() * 0.01;
  g.widthJitter = TrackBarWidthRandom.GetPosition() * 0.01;
  g.offsetJitter = TrackBarOffsetRandom.GetPosition() * 0.01;
  g.taperOuter = CheckBoxOutside.GetChecked();
  g.taperInner = CheckBoxInside.GetChecked();
  g.taperCentre = TrackBarCenter.GetPosition() * 0.01;
  g.waveCount = UpDownWaveNum.GetPosition();
  g.waveAmplitude = TrackBarWavePower.GetPosition() * 0.01;
  g.wavePhase = TrackBarWavePhase.GetPosition() * 0.01;
  g.antiAlias = CheckBoxAADraw.GetChecked();
}

double TFormFilterUni::Key() const {
  return EffectLineKey({double(TrackBarLen.GetPosition()), double(TrackBarWidth.GetPosition()),
                        double(TrackBarDensity.GetPosition()), double(TrackBarLenRandom.GetPosition()),
                        double(TrackBarDensityRandom.GetPosition()), double(TrackBarWidthRandom.GetPosition()),
                        double(TrackBarOffsetRandom.GetPosition()), double(TrackBarCenter.GetPosition()),
                        double(UpDownWaveNum.GetPosition()), double(TrackBarWavePower.GetPosition()),
                        double(TrackBarWavePhase.GetPosition()), double(CheckBoxOutside.GetChecked()),
                        double(CheckBoxInside.GetChecked()), double(CheckBoxAADraw.GetChecked())});
}

void TFormFilterUni::UpdatePreview(bool quick) {
  if (!GetVisible()) return;
  UpdateLabels();
  UniFlashGenerator g;
  ReadParams(g);
  run_.Preview(mainForm_, g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); }, quick);
}

void TFormFilterUni::FullPreview() {
  UpdatePreview(false);
  run_.Shown(Key());
}

void TFormFilterUni::ApplyFilter() {
  UniFlashGenerator g;
  ReadParams(g);
  run_.Apply(mainForm_, g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); },
             "Filter (Uni)");
}

void TFormFilterUni::UpdateLabels() {
  LabelLenValue.SetCaption(std::to_string(TrackBarLen.GetPosition()));
  TMDIChild* child = mainForm_.ActiveChild();
  const int dpi = child != nullptr && child->Engine ? child->Engine->GetDpi() : 600;
  LabelWidthValue.SetCaption(EffectLineWidthText(TrackBarWidth.GetPosition(), dpi));
  LabelDensityValue.SetCaption(std::to_string(TrackBarDensity.GetPosition()));
  LabelLenRandomValue.SetCaption(std::to_string(TrackBarLenRandom.GetPosition()));
  LabelDensityRandomValue.SetCaption(std::to_string(TrackBarDensityRandom.GetPosition()));
  LabelWidthRandomValue.SetCaption(std::to_string(TrackBarWidthRandom.GetPosition()));
  LabelOffsetRandomValue.SetCaption(std::to_string(TrackBarOffsetRandom.GetPosition()));
  LabelWavePowerValue.SetCaption(std::to_string(TrackBarWavePower.GetPosition()));
  LabelWavePhaseValue.SetCaption(std::to_string(TrackBarWavePhase.GetPosition()));
}

void TFormFilterUni::TrackBarLenChange() {
  if (resetting_) return;
  UpdatePreview(true);
  run_.Changed();
}

void TFormFilterUni::CheckBoxOutsideClick() {
  TrackBarCenter.SetEnabled(CheckBoxOutside.GetChecked() && CheckBoxInside.GetChecked());
  if (!resetting_) FullPreview();
}

void TFormFilterUni::TimerTimer() {
  EnableWaveControls(UpDownWaveNum.GetPosition() != 0, {&TrackBarWavePower, &TrackBarWavePhase, &LabelWavePower,
                                                         &LabelWavePowerValue, &LabelWavePhase, &LabelWavePhaseValue});
  if (run_.Due(GetVisible(), Key())) UpdatePreview(false);
}

void TFormFilterUni::ButtonResetClick() {
  const bool wasResetting = resetting_;
  resetting_ = true;
  TTrackBar* bars[] = {&TrackBarLen,          &TrackBarWidth,        &TrackBarDensity,   &TrackBarLenRandom,
                       &TrackBarDensityRandom, &TrackBarWidthRandom, &TrackBarOffsetRandom, &TrackBarCenter,
                       &TrackBarWavePower,    &TrackBarWavePhase};
  for (int i = 0; i < 10; ++i) bars[i]->SetPosition(kResetValues[i]);
  UpDownWaveNum.SetPosition(0);
  CheckBoxOutside.SetChecked(true);
  CheckBoxInside.SetChecked(true);
  resetting_ = wasResetting;
  if (resetting_) return;
  FullPreview();
}

void ExecuteFilterUni(TMainForm& mainForm, TFormFilterUni& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
