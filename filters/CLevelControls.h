// CLevelControls: what the levels dialog does, without its widgets — the
// layer's histograms, the input slider (black point, mid-tone, white point)
// and the output slider (black, white), the gamma the mid-tone thumb gives,
// the answers to the form's mouse events and the painted part of the form.
// User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "engine/CMangaLayer.h"
#include "filters/FilterControls.h"
#include "image/ColorAdjust.h"
#include "image/NRECT.h"
#include "platform_qt/CMultiTrackBar.h"

#include <array>
#include <string>

namespace tesk {

class CLevelControls {
public:
  // Where the form paints, in its client coordinates.
  static constexpr NRECT kHistogramRect{44, 4, 256, 100};
  static constexpr NRECT kInputRect{44, 108, 256, 21};
  static constexpr NRECT kOutputRect{44, 136, 256, 21};
  enum THistogramMode { kDefault = 0, kRGB = 1 };

  CLevelControls();

  // The whole layer's counts, whatever the selection; all zero for a layer
  // that is neither 32-bit nor 8-bit (or none).
  void CountHistograms(const CMangaLayer* layer);
  // Input 0 / 128 / 255, output 0 / 255: the identity.
  void ResetValues();

  // From the input thumbs lo, mid and hi + 1: t = (mid - lo) / (hi - lo)
  // gives 2t below one half and 1 + 8 (t - 1/2) above, exactly 1 while the
  // mid thumb is within 1 of the centre.
  double GetGamma() const;
  // The thumbs truncated, with that gamma.
  TLevelParam GetParam() const;
  // The five thumbs' values truncated, as the edits show them (low, mid,
  // high, output low, output high).
  std::array<std::string, 5> ThumbTexts() const;
  // "ガンマ: 1.00" (Shift_JIS).
  std::string GammaText() const;

  // Both sliders see every event of the form (window coordinates). Moving
  // the black or the white point keeps the mid-tone midway between them.
  TDialogUpdate MouseDown(int x, int y);
  TDialogUpdate MouseMove(int x, int y);
  TDialogUpdate MouseUp();

  // The sliders and the histogram of the mode, each to the sink at its place.
  void Paint(const TPictureSink& sink);

  // The levels on both depths; a refused layer shows no progress window.
  TFilterKernels Kernels() const;

  CMultiTrackBar input;
  CMultiTrackBar output;
  // Combined, red, green, blue.
  std::array<TLayerHistogram, 4> histograms{};
  THistogramMode histogramMode = kDefault;

private:
  void KeepMidCentred();

  CImage32 histogramImage_;
};

}  // namespace tesk
