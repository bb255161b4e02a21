// CMultiTrackBar: a slider of one or more thumbs on one bar, drawn by its
// owner's window. The view's own pixels are the finished picture of the bar;
// the owner forwards its mouse events in window coordinates, reads the values
// after each one and paints the bar into its window or into another image.
// The slider sends no notification. User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <cstdint>
#include <vector>

namespace tesk {

class CMultiTrackBar : public CImageView {
public:
  CMultiTrackBar();

  // Bounds = the rectangle (a negative side counts as 0); the picture and
  // Background take its size (at least 1 x 1), Background filled white.
  void SetBounds(int x, int y, int width, int height);
  // Ignored unless minimum < maximum with a finite span; sets both limits too.
  void SetRange(double minimum, double maximum);
  void SetLowerLimit(double value) { LowerLimit = value; }
  // Appends a thumb at the value held by the limits (not by its neighbours);
  // a value that is not finite becomes Minimum first.
  void AddThumb(double value);
  // Thumb i gets a copy of the image, drawn at that top inside the bar.
  void AddThumbImage(const CImage32& image, int top);

  int GetThumbCount() const { return static_cast<int>(Values.size()); }
  bool IsValidIndex(int i) const { return i >= 0 && i < GetThumbCount(); }
  // 0.0 for an invalid index.
  double GetValue(int i) const;
  // The neighbour rule, then the limits (the limits win over the gap).
  // Nothing for an invalid index or a value that is not finite.
  void SetValue(int i, double value);
  // The limits only.
  void SetValueUnordered(int i, double value);
  // Thumb i midway between its neighbours, when it has both.
  void CenterThumb(int i);

  // Along the bar: the x inside the bar of a value, and the value at an x.
  // A bar of width 0 maps every x to Minimum.
  double ValueToPosition(double value) const;
  double PositionToValue(double position) const;
  // The thumb whose value is nearest to that at the position; the lower
  // index on a tie, -1 without thumbs.
  int NearestThumb(double position) const;

  // Window coordinates.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp() { Dragging = false; }

  // Redraws the picture from Background and the thumbs.
  void Paint();
  // Paint, then the picture at (Bounds x, Bounds y) of the window or image.
  void PaintTo(platform::TWindowHandle window);
  void PaintToImage(CImage32& image);

  CImage32 Background;
  NRECT Bounds{0, 0, 100, 10};
  double Minimum = 0.0;
  double Maximum = 100.0;
  double LowerLimit = 0.0;
  double UpperLimit = 100.0;
  std::vector<double> Values;
  std::vector<CImage32> ThumbImages;
  std::vector<std::int32_t> ThumbTops;
  bool Dragging = false;
  std::int32_t DragIndex = -1;
  // Public settings without setters: owners that need other values write them.
  bool ClampHigh = true;
  bool ClampLow = true;
  bool KeepOrder = true;
  double MinimumGap = 1.0;

private:
  double Clamped(double v) const;
  void PaintThumb(int i, double position, bool single);
};

}  // namespace tesk
