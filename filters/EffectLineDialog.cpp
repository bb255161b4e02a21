/*
 * Gives the effect-line dialogs one preview cycle. A moved bar draws a quick preview at once and
 * notes the change in run_; the timer then passes run_ the current Key and draws the full preview
 * when it is due. Showing the dialog or clicking the anti-alias box goes straight to the full
 * preview and hands its Key to run_. Previews and OK both go through the derived Generate, so they
 * read the same controls. A derived constructor should place its controls and set their positions
 * before it calls Wire.
 */
#include "filters/EffectLineDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "geometry/EffectLineGenerator.h"

#include <cstddef>
#include <utility>

namespace tesk {

TFormEffectLine::TFormEffectLine(TMainForm& mainForm, const char* caption, int width, int height, std::string label,
                                 int x, int top, int okX, int okY)
    : mainForm_(mainForm), label_(std::move(label)) {
  MakeDialog(*this, caption, width, height);
  PlaceEffectLineBar(LabelLen, "長さ", TrackBarLen, 4, 100, LabelLenValue, x, top);
  PlaceEffectLineBar(LabelWidth, "線の太さ", TrackBarWidth, 4, 100, LabelWidthValue, x, top + 26);
  PlaceEffectLineBar(LabelDensity, "密度", TrackBarDensity, 1, 100, LabelDensityValue, x, top + 52);
  PlaceEffectLineBar(LabelLenRandom, "長さの揺れ", TrackBarLenRandom, 0, 100, LabelLenRandomValue, x, top + 78);
  PlaceEffectLineBar(LabelDensityRandom, "間隔の揺れ", TrackBarDensityRandom, 0, 100, LabelDensityRandomValue, x,
                     top + 104);
  PlaceEffectLineBar(LabelWidthRandom, "太さの揺れ", TrackBarWidthRandom, 0, 100, LabelWidthRandomValue, x,
                     top + 130);
  CheckBoxAADraw.SetChecked(true);
  MakeButtons(ButtonOK, ButtonCancel, okX, okY);
  Timer.SetEnabled(false);
  Timer.SetInterval(100);
}

void TFormEffectLine::Wire(std::initializer_list<TTrackBar*> ownBars, std::function<void()> shown) {
  for (TTrackBar* bar : {&TrackBarLen, &TrackBarWidth, &TrackBarDensity, &TrackBarLenRandom, &TrackBarDensityRandom,
                         &TrackBarWidthRandom}) {
    bar->OnChange = [this] { TrackBarLenChange(); };
  }
  for (TTrackBar* bar : ownBars) bar->OnChange = [this] { TrackBarLenChange(); };
  CheckBoxAADraw.OnClick = [this] {
    if (!resetting_) FullPreview();
  };
  Timer.OnTimer = [this] { TimerTimer(); };
  // The timer is started here and stopped in OnHide. shown comes before the full preview so that a
  // dialog can draw its own parts first; an empty function is skipped.
  OnShow = [this, shown = std::move(shown)] {
    Timer.SetEnabled(true);
    if (shown) shown();
    FullPreview();
    ButtonOK.SetFocus();
  };
  OnHide = [this] { Timer.SetEnabled(false); };
}

// The dialog's own values are hashed to one number first and then joined with the common hash,
// since two initializer lists can't be concatenated.
double TFormEffectLine::CommonKey(std::initializer_list<double> own) const {
  const double common = EffectLineKey(
      {double(TrackBarLen.GetPosition()), double(TrackBarWidth.GetPosition()), double(TrackBarDensity.GetPosition()),
       double(TrackBarLenRandom.GetPosition()), double(TrackBarDensityRandom.GetPosition()),
       double(TrackBarWidthRandom.GetPosition()), double(CheckBoxAADraw.GetChecked())});
  return EffectLineKey({common, EffectLineKey(own)});
}

// Bars hold whole numbers, so they are scaled here: a length of 50 becomes 0.5, and a width of 33
// becomes 8.25, half the 16.50 px its label shows.
void TFormEffectLine::ReadCommon(EffectLineGenerator& g) const {
  g.length = TrackBarLen.GetPosition() * 0.01;
  g.width = TrackBarWidth.GetPosition() * 0.25;
  g.density = TrackBarDensity.GetPosition() * 0.01;
  g.lengthJitter = TrackBarLenRandom.GetPosition() * 0.01;
  g.spacingJitter = TrackBarDensityRandom.GetPosition() * 0.01;
  g.widthJitter = TrackBarWidthRandom.GetPosition() * 0.01;
  g.antiAlias = CheckBoxAADraw.GetChecked();
}

// The visibility test comes first so that a bar set while the dialog is hidden touches neither
// labels nor canvas.
void TFormEffectLine::UpdatePreview(bool quick) {
  if (!GetVisible()) return;
  UpdateLabels();
  Generate([&](EffectLineGenerator& g, const TEffectLineDraw& draw) { run_.Preview(mainForm_, g, draw, quick); });
}

void TFormEffectLine::ApplyFilter() {
  Generate([&](EffectLineGenerator& g, const TEffectLineDraw& draw) { run_.Apply(mainForm_, g, draw, label_); });
}

void TFormEffectLine::UpdateLabels() {
  LabelLenValue.SetCaption(Label(TrackBarLen));
  LabelWidthValue.SetCaption(EffectLineWidthText(TrackBarWidth.GetPosition(), Dpi()));
  LabelDensityValue.SetCaption(Label(TrackBarDensity));
  LabelLenRandomValue.SetCaption(Label(TrackBarLenRandom));
  LabelDensityRandomValue.SetCaption(Label(TrackBarDensityRandom));
  LabelWidthRandomValue.SetCaption(Label(TrackBarWidthRandom));
}

void TFormEffectLine::TimerTimer() {
  if (run_.Due(GetVisible(), Key())) UpdatePreview(false);
}

// Changed comes after the drawing, so the quiet time counts from the end of the quick preview and
// not from its start.
void TFormEffectLine::TrackBarLenChange() {
  if (resetting_) return;
  UpdatePreview(true);
  run_.Changed();
}

// Shown is given the key of what has just been drawn, so that the timer can tell later settings
// from these.
void TFormEffectLine::FullPreview() {
  UpdatePreview(false);
  run_.Shown(Key());
}

// Callers set resetting_ first; otherwise a bar that reports its change would start a quick
// preview while the bars after it still hold old values.
void TFormEffectLine::SetCommonBars(const int (&positions)[6]) {
  TTrackBar* bars[] = {&TrackBarLen,       &TrackBarWidth,         &TrackBarDensity,
                       &TrackBarLenRandom, &TrackBarDensityRandom, &TrackBarWidthRandom};
  for (std::size_t i = 0; i < 6; ++i) bars[i]->SetPosition(positions[i]);
}

// Feeds the millimetre part of the width label; 600 is used when there is no active document or
// engine.
int TFormEffectLine::Dpi() const {
  TMDIChild* child = mainForm_.ActiveChild();
  return child != nullptr && child->Engine ? child->Engine->GetDpi() : 600;
}

void TFormEffectLineWaves::UpdateLabels() {
  TFormEffectLine::UpdateLabels();
  LabelWavePowerValue.SetCaption(Label(TrackBarWavePower));
  LabelWavePhaseValue.SetCaption(Label(TrackBarWavePhase));
}

// The count's own handlers enable nothing, so each tick brings the amplitude and phase rows in
// line with it, about one timer interval late at most.
void TFormEffectLineWaves::TimerTimer() {
  EnableWaveControls(UpDownWaveNum.GetPosition() != 0, {&TrackBarWavePower, &TrackBarWavePhase, &LabelWavePower,
                                                         &LabelWavePowerValue, &LabelWavePhase, &LabelWavePhaseValue});
  TFormEffectLine::TimerTimer();
}

void TFormEffectLineWaves::PlaceWaves(int x, int top) {
  PlaceControls({{&LabelWaveNum, x, top + 4, 72, 13, "波の数"},
                 {&EditWaveNum, x + 76, top, 56, 21},
                 {&UpDownWaveNum, x + 132, top, 16, 21}});
  AttachUpDown(UpDownWaveNum, EditWaveNum, 0, 1024, 0);
  PlaceEffectLineBar(LabelWavePower, "波の振幅", TrackBarWavePower, 0, 50, LabelWavePowerValue, x, top + 24);
  PlaceEffectLineBar(LabelWavePhase, "波の位相", TrackBarWavePhase, 0, 100, LabelWavePhaseValue, x, top + 50);
}

// Neither handler draws: a key press arrives before the edit's text changes, so the count is left
// for a later tick to read.
void TFormEffectLineWaves::WireWaves() {
  UpDownWaveNum.OnClick = [this](TUDBtnType) {
    if (!resetting_) run_.Changed();
  };
  EditWaveNum.OnKeyDown = [this](std::uint16_t&, TShiftState) {
    if (!resetting_) run_.Changed();
  };
}

void TFormEffectLineWaves::ReadWaves(EffectLineGenerator& g) const {
  g.waveCount = UpDownWaveNum.GetPosition();
  g.waveAmplitude = TrackBarWavePower.GetPosition() * 0.01;
  g.wavePhase = TrackBarWavePhase.GetPosition() * 0.01;
}

double TFormEffectLineWaves::WaveKey() const {
  return EffectLineKey({double(UpDownWaveNum.GetPosition()), double(TrackBarWavePower.GetPosition()),
                        double(TrackBarWavePhase.GetPosition())});
}

void TFormEffectLineWaves::ResetWaves() {
  UpDownWaveNum.SetPosition(0);
  TrackBarWavePower.SetPosition(10);
  TrackBarWavePhase.SetPosition(0);
}

}  // namespace tesk
