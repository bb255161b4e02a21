// "ノイズ": random variation of the current layer: the colour of the
// visible pixels of a 32-bit layer (each channel its own, or one value for
// all three), every pixel of an 8-bit layer, random bit flips of a 1-bit
// one. The effect shows only in the dialog's panel, which can be dragged;
// the canvas stays as it is until OK, which changes the layer as one undo
// step. Each showing draws a new seed, used by the panel and by OK alike;
// strength and colour mode carry over. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "filters/LayerPanel.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TTrackBar.h"

#include <cstdint>

namespace tesk {

class TMainForm;

class TFormFilterNoise : public TForm {
public:
  explicit TFormFilterNoise(TMainForm& mainForm);
  // A new seed from the clock, the colour list on for a 32-bit layer only,
  // the panel centred on the layer's content.
  void Prepare();
  void ApplyFilter();
  std::uint32_t GetSeed() const { return seed_; }
  // Noise of strength in the colour mode (32 bits) from seed; a 32-bit
  // layer is worked on within its allocated tiles only.
  static TFilterKernels Kernels(double strength, int mode, std::uint32_t seed);
  // The panel with or without the noise onto the form.
  void DrawPanel(bool noise);

  TLabel LabelStrength{this};
  TTrackBar TrackBar{this};
  TLabel LabelValue{this};
  TComboBox ComboBox{this};
  TPaintBox PaintBox{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  CLayerPanel Panel{PaintBox};

private:
  TFilterKernels CurrentKernels() const;

  TMainForm& mainForm_;
  std::uint32_t seed_ = 0;
};

void ExecuteFilterNoise(TMainForm& mainForm, TFormFilterNoise& dialog);

}  // namespace tesk
