/*
 * Adds random noise to the current layer, tried out first in a small panel. ExecuteFilterNoise
 * hands ExecuteFilter two steps: Prepare, which fixes the seed and centres the panel, and
 * ApplyFilter, which changes the layer. Panel and layer both take their kernels from
 * CurrentKernels, built afresh from the controls and the stored seed, so the same settings give
 * both the same noise parameters.
 */
#include "filters/NoiseDialog.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "image/CImageTile.h"
#include "image/Noise.h"

namespace tesk {
namespace {

constexpr int kPanel = 150;

}  // namespace

TFormFilterNoise::TFormFilterNoise(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "ノイズ", 330, 196);
  PlaceControls({{&PaintBox, 8, 8, kPanel, kPanel},
                 {&LabelStrength, 168, 8, 40, 13, "強度"},
                 {&TrackBar, 164, 24, 132, 25},
                 {&LabelValue, 298, 28, 30, 13, "32"},
                 {&ComboBox, 168, 60, 120, 21}});
  TrackBar.SetRange(1, 512);
  TrackBar.SetFrequency(16);
  TrackBar.SetPosition(32);
  ComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"RGB", "グレースケール"}) ComboBox.Items().Add(Sjis(item));
  ComboBox.SetItemIndex(0);
  MakeButtons(BitBtnOk, BitBtnCancel, 8, 164);
  // Set after SetPosition, so the label's first text, 32, is written by hand above and must match
  // the starting position.
  TrackBar.OnChange = [this] {
    LabelValue.SetCaption(IntToString(TrackBar.GetPosition()));
    DrawPanel(true);
  };
  ComboBox.OnChange = [this] { DrawPanel(true); };
  PaintBox.OnPaint = [this] { DrawPanel(true); };
  PaintBox.OnMouseMove = [this](TShiftState shift, int x, int y) {
    if (Panel.Move(shift, x, y)) DrawPanel(false);
  };
  PaintBox.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { DrawPanel(true); };
  OnShow = [this] {
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
}

void TFormFilterNoise::Prepare() {
  // Kept for the whole showing: a seed taken at each repaint would make the grain jump whenever
  // the panel is redrawn.
  seed_ = GetTickMs();
  const CMangaLayer* layer = mainForm_.ActiveLayer();
  // The list picks the mode, which only run32 reads; run8 and run1 ignore it.
  ComboBox.SetEnabled(layer != nullptr && layer->kind == kLayerKind32);
  const TMDIChild* child = mainForm_.ActiveChild();
  if (child != nullptr && child->Engine) Panel.Centre(*child->Engine);
}

// The lambdas capture by value, so the kernels stay valid after this call has returned.
TFilterKernels TFormFilterNoise::Kernels(double strength, int mode, std::uint32_t seed) {
  TFilterKernels kernels;
  // Transparent pixels never change: the allocated tiles hold all the rest.
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) {
    TFilterArea allocated = area;
    allocated.area.Intersect(area.area, image.AllocatedTilesBounds());
    Noise32(allocated, image, strength, mode, seed);
  };
  // Noise turns empty pixels into ink: the whole area.
  kernels.run8 = [=](const TFilterArea& area, CImageTile8& image) { Noise8(area, image, strength, seed); };
  kernels.run1 = [=](const TFilterArea& area, CImageTile1& image) { Noise1(area, image, strength, seed); };
  return kernels;
}

TFilterKernels TFormFilterNoise::CurrentKernels() const {
  return Kernels(TrackBar.GetPosition(), ComboBox.GetItemIndex(), seed_);
}

void TFormFilterNoise::DrawPanel(bool noise) {
  if (mainForm_.ActiveChild() == nullptr) return;
  const TFilterKernels kernels = CurrentKernels();
  // A null pointer draws the layer plain, as during a drag. Otherwise it points to a local, good
  // only for this call.
  Panel.Draw(mainForm_.ActiveLayer(), noise ? &kernels : nullptr);
}

void TFormFilterNoise::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Noise)", CurrentKernels()); }

void ExecuteFilterNoise(TMainForm& mainForm, TFormFilterNoise& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
