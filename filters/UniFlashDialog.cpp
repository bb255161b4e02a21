/*
 * Turns the dialog's bars and boxes into a UniFlashGenerator and draws it. Prepare begins a run
 * and finds the centre, so it must come before the drawing; Generate then fills a fresh generator
 * through ReadParams and hands it on with a callback that draws at that centre. While resetting_
 * is set, changes to the boxes start no preview.
 */
#include "filters/UniFlashDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/UniFlashGenerator.h"

namespace tesk {
namespace {

// The six common bars' reset values.
constexpr int kResetBars[6] = {50, 33, 25, 20, 20, 0};

}  // namespace

TFormFilterUni::TFormFilterUni(TMainForm& mainForm)
    : TFormEffectLineWaves(mainForm, "ウニフラッシュ", 422, 338, "Filter (Uni)", 8, 4, 260, 292) {
  PlaceEffectLineBar(LabelOffsetRandom, "位置の揺れ", TrackBarOffsetRandom, 0, 100, LabelOffsetRandomValue, 8, 160);
  PlaceControls({{&CheckBoxOutside, 8, 192, 90, 17, "外抜き(&O)"},
                 {&CheckBoxInside, 104, 192, 90, 17, "内抜き(&I)"},
                 {&TrackBarCenter, 200, 188, 150, 25},
                 {&CheckBoxAADraw, 8, 298, 160, 17, "アンチエイリアス(&A)"},
                 {&ButtonReset, 340, 4, 75, 25, "リセット(&R)"}});
  TrackBarCenter.SetRange(0, 100);
  PlaceWaves(8, 218);
  // The first reset only fills in the starting values; the flag keeps it from ending in a preview
  // while the form is still being built.
  resetting_ = true;
  ButtonResetClick();
  resetting_ = false;
  UpdateLabels();

  Wire({&TrackBarOffsetRandom, &TrackBarCenter, &TrackBarWavePower, &TrackBarWavePhase}, nullptr);
  WireWaves();
  for (TCheckBox* box : {&CheckBoxOutside, &CheckBoxInside}) box->OnClick = [this] { CheckBoxOutsideClick(); };
  ButtonReset.OnClick = [this] { ButtonResetClick(); };
}

void TFormFilterUni::Prepare() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  run_.Begin();
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  // Only a kLayerKind1 layer disables the box; with no current layer it stays enabled.
  CheckBoxAADraw.SetEnabled(layer == nullptr || layer->kind != kLayerKind1);
  InitialEffectLineCentre(*child->Engine, cx_, cy_);
}

void TFormFilterUni::ReadParams(UniFlashGenerator& g) const {
  ReadCommon(g);
  ReadWaves(g);
  // Bar positions 0 to 100 become fractions, so the centre bar's reset position 50 gives 0.5.
  g.offsetJitter = TrackBarOffsetRandom.GetPosition() * 0.01;
  g.taperOuter = CheckBoxOutside.GetChecked();
  g.taperInner = CheckBoxInside.GetChecked();
  g.taperCentre = TrackBarCenter.GetPosition() * 0.01;
}

void TFormFilterUni::Generate(const TUseGenerator& use) const {
  UniFlashGenerator g;
  ReadParams(g);
  // The callback refers to the local g, so use must call it before returning and not keep it.
  use(g, [&g, this](NRECT& area, double scale) { g.Draw(area, scale, cx_, cy_); });
}

double TFormFilterUni::Key() const {
  // Covers the same controls as ReadParams; a setting added there belongs here too.
  return CommonKey({WaveKey(), double(TrackBarOffsetRandom.GetPosition()), double(TrackBarCenter.GetPosition()),
                    double(CheckBoxOutside.GetChecked()), double(CheckBoxInside.GetChecked())});
}

void TFormFilterUni::UpdateLabels() {
  TFormEffectLineWaves::UpdateLabels();
  LabelOffsetRandomValue.SetCaption(Label(TrackBarOffsetRandom));
}

void TFormFilterUni::CheckBoxOutsideClick() {
  TrackBarCenter.SetEnabled(CheckBoxOutside.GetChecked() && CheckBoxInside.GetChecked());
  if (!resetting_) FullPreview();
}

void TFormFilterUni::ButtonResetClick() {
  // The former flag is restored, not cleared, so the constructor's own guard survives this call.
  // The flag silences the handlers while the controls change, and a single preview follows at the
  // end.
  const bool wasResetting = resetting_;
  resetting_ = true;
  SetCommonBars(kResetBars);
  TrackBarOffsetRandom.SetPosition(0);
  TrackBarCenter.SetPosition(50);
  ResetWaves();
  CheckBoxOutside.SetChecked(true);
  CheckBoxInside.SetChecked(true);
  resetting_ = wasResetting;
  if (!resetting_) FullPreview();
}

void ExecuteFilterUni(TMainForm& mainForm, TFormFilterUni& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
