// The levels dialog's sliders, histograms and gamma, and its mouse rules.
#include "filters/CLevelControls.h"

#include "core/MathUtil.h"
#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "fill/CFiller.h"
#include "image/Histogram.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tesk {
namespace {

// Index of the mid-tone thumb; it depends on the order of the list the constructor gives to
// PlaceSlider for the input slider.
constexpr int kMidThumb = 1;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint8_t kGammaLabel = 210;

// The order of the thumbs list fixes the indices used everywhere else: 0 low, 1 mid, 2 high on the
// input slider, and 0 low, 1 high on the output slider.
void PlaceSlider(CMultiTrackBar& bar, const NRECT& rect, std::initializer_list<double> thumbs,
                 const CImage32& thumb) {
  bar.SetBounds(rect.x, rect.y, rect.width, rect.height);
  bar.SetRange(0.0, 255.0);
  for (const double value : thumbs) {
    bar.AddThumb(value);
    bar.AddThumbImage(thumb, kSliderThumbTop);
  }
}

// Fixed notation with two decimals, whatever the locale.
std::string TwoDecimals(double v) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns. A
  // failed conversion gives an empty text.
  return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

CLevelControls::CLevelControls() {
  const CImage32 thumb = MakeSliderThumb();
  PlaceSlider(input, kInputRect, {0.0, 128.0, 255.0}, thumb);
  PlaceSlider(output, kOutputRect, {0.0, 255.0}, thumb);
  // The output slider shows the tones it maps onto, black to white.
  CFiller ramp;
  ramp.AddGradation(0, 0, kBlack, kOutputRect.width, 0, kWhite, 0, 0, 0);
  ramp.FillImage(output.Background);
  histogramImage_.Resize(kHistogramRect.width, kHistogramRect.height);
}

void CLevelControls::CountHistograms(const CMangaLayer* layer) {
  histograms = layer != nullptr ? layer->CountHistograms() : std::array<TLayerHistogram, 4>{};
}

void CLevelControls::ResetValues() {
  // The thumbs are set one at a time and may be out of order on the way: from 10 / 20 / 30 the
  // second call leaves 0 / 128 / 30 until the third puts the white point at 255.
  input.SetValueUnordered(0, 0.0);
  input.SetValueUnordered(1, 128.0);
  input.SetValueUnordered(2, 255.0);
  output.SetValueUnordered(0, 0.0);
  output.SetValueUnordered(1, 255.0);
}

double CLevelControls::GetGamma() const {
  // Adding 1 to the high thumb makes the span 256 at rest, with its centre at 128, and keeps hi -
  // lo at 1 or more while the thumbs are in order, so the division below never meets zero.
  const double lo = input.GetValue(0), mid = input.GetValue(1), hi = input.GetValue(2) + 1.0;
  if (std::abs(std::trunc((lo + hi) * 0.5) - std::trunc(mid)) < 2) return 1.0;
  const double t = (mid - lo) / (hi - lo);
  // Both branches meet at 1 when t is one half. With lo 0 and hi 256, a mid thumb at 64 gives t =
  // 0.25 and gamma 0.5, while 192 gives t = 0.75 and gamma 3.
  return t < 0.5 ? 2.0 * t : 1.0 + 8.0 * (t - 0.5);
}

TLevelParam CLevelControls::GetParam() const {
  TLevelParam p;
  p.inLow = TruncateToInt32(input.GetValue(0));
  p.inMid = TruncateToInt32(input.GetValue(1));
  p.inHigh = TruncateToInt32(input.GetValue(2));
  p.outLow = TruncateToInt32(output.GetValue(0));
  p.outHigh = TruncateToInt32(output.GetValue(1));
  // The gamma comes from the thumbs' untruncated values, not from the whole numbers stored above.
  p.gamma = GetGamma();
  return p;
}

std::array<std::string, 5> CLevelControls::ThumbTexts() const {
  const TLevelParam p = GetParam();
  return {IntToString(p.inLow), IntToString(p.inMid), IntToString(p.inHigh), IntToString(p.outLow),
          IntToString(p.outHigh)};
}

std::string CLevelControls::GammaText() const { return GetUiMessage(kGammaLabel) + ": " + TwoDecimals(GetGamma()); }

// Called after the sliders have taken an event, so the mid thumb is centred on the new end
// positions. Dragging the mid thumb itself is left alone, or it could never leave the centre.
void CLevelControls::KeepMidCentred() {
  if (input.Dragging && input.DragIndex != kMidThumb) input.CenterThumb(kMidThumb);
}

TDialogUpdate CLevelControls::MouseDown(int x, int y) {
  input.MouseDown(x, y);
  output.MouseDown(x, y);
  KeepMidCentred();
  return {true, true, true};
}

TDialogUpdate CLevelControls::MouseMove(int x, int y) {
  input.MouseMove(x, y);
  output.MouseMove(x, y);
  KeepMidCentred();
  // Read after both sliders have moved; a move without a drag asks the form for nothing.
  const bool dragging = input.Dragging || output.Dragging;
  return {dragging, dragging, dragging};
}

TDialogUpdate CLevelControls::MouseUp() {
  input.MouseUp();
  output.MouseUp();
  KeepMidCentred();
  return {true, true, true};
}

void CLevelControls::Paint(const TPictureSink& sink) {
  PaintSlider(input, sink);
  PaintSlider(output, sink);
  const int low = TruncateToInt32(input.GetValue(0));
  // The upper end gets the same 1 added as in GetGamma, so the resting range is 0 to 256, the full
  // width of the histogram picture.
  const int high = TruncateToInt32(input.GetValue(2) + 1.0);
  if (histogramMode == kRGB) {
    DrawHistogramRGB(histograms[1], histograms[2], histograms[3], histogramImage_, 1.0, low, high);
  } else {
    DrawHistogram(histograms[0], histogramImage_, 1.0, kBlack, low, high);
  }
  sink(kHistogramRect.x, kHistogramRect.y, histogramImage_);
}

TFilterKernels CLevelControls::Kernels() const {
  TFilterKernels kernels;
  const TLevelParam p = GetParam();
  // The one set of levels goes into all three parameter slots of the 32-bit filter, and p is
  // captured by copy, so the kernels stay fixed while the thumbs move on.
  kernels.run32 = [p](const TFilterArea& area, CImageTile32& image) { FilterLevel32(area, image, p, p, p); };
  kernels.run8 = [p](const TFilterArea& area, CImageTile8& image) { FilterLevel8(area, image, p); };
  kernels.progressWhenRefused = false;
  return kernels;
}

}  // namespace tesk
