// The multi-thumb slider: values and positions along the bar, the ordered and
// clamped thumbs, the drag of the nearest thumb and the picture of the bar.
#include "platform_qt/CMultiTrackBar.h"

#include "core/MathUtil.h"
#include "image/ImageTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

// Turns mouse positions into thumb values and draws those values as a picture of the bar.
// MouseDown picks one thumb, and MouseMove converts the pointer's x to a value and hands it to
// SetValue, which applies the neighbour rule and then the limits. Changing a value does not touch
// the pixels: Paint rebuilds the whole picture from Background, and PaintTo and PaintToImage call
// it before they copy the result out. Bounds serves both as the bar's place in the window and, by
// its width, as the scale between values and pixels.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kOutline = 0xFF000000u;
constexpr std::uint8_t kBandOpacity = 64;
constexpr std::uint8_t kOutlineOpacity = 196;
// Opaque blue in a thumb image is see-through.
constexpr std::uint32_t kThumbKey = 0xFF0000FFu;

// Positions far outside the bar draw nothing; held within this bound they
// stay whole numbers that fit an int with room for the offsets added to them.
constexpr double kFarPosition = 1073741824.0;

int Truncate(double v) { return TruncateToInt32(std::clamp(v, -kFarPosition, kFarPosition)); }

}  // namespace

CMultiTrackBar::CMultiTrackBar() { SetBounds(Bounds.x, Bounds.y, Bounds.width, Bounds.height); }

void CMultiTrackBar::SetBounds(int x, int y, int width, int height) {
  Bounds.Set(x, y, std::max(width, 0), std::max(height, 0));
  Resize(Bounds.width, Bounds.height);
  Background.Resize(Bounds.width, Bounds.height);
  // The fill runs even when the size has not changed, so anything an owner drew into Background
  // has to be drawn again after each call.
  Background.Fill(kWhite);
}

void CMultiTrackBar::SetRange(double minimum, double maximum) {
  // The negated test also turns away NaN, and the span test a range such as -1e308 to 1e308, whose
  // difference overflows to infinity. ValueToPosition divides by this span.
  if (!(minimum < maximum) || !std::isfinite(maximum - minimum)) return;
  Minimum = LowerLimit = minimum;
  Maximum = UpperLimit = maximum;
}

double CMultiTrackBar::Clamped(double v) const {
  if (ClampHigh) {
    if (v > Maximum) v = Maximum;
    if (v > UpperLimit) v = UpperLimit;
  }
  // The low side is tested last and so wins when the limits cross: with UpperLimit 20 and
  // LowerLimit 30, a value of 25 becomes 20 and then 30.
  if (ClampLow) {
    if (v < Minimum) v = Minimum;
    if (v < LowerLimit) v = LowerLimit;
  }
  return v;
}

void CMultiTrackBar::AddThumb(double value) {
  // NaN has to be replaced before Clamped, whose comparisons would all be false and let it
  // through.
  Values.push_back(Clamped(std::isfinite(value) ? value : Minimum));
}

// Images belong to thumbs by index: the first one added is drawn for thumb 0, whether or not that
// thumb exists yet.
void CMultiTrackBar::AddThumbImage(const CImage32& image, int top) {
  ThumbImages.push_back(image);
  ThumbTops.push_back(top);
}

double CMultiTrackBar::GetValue(int i) const {
  return IsValidIndex(i) ? Values[static_cast<std::size_t>(i)] : 0.0;
}

void CMultiTrackBar::SetValue(int i, double value) {
  if (!IsValidIndex(i) || !std::isfinite(value)) return;
  if (KeepOrder) {
    // The gap is applied only when a neighbour is reached or passed. Between neighbours at 40 and
    // 60 with a gap of 1, 30 becomes 41 and 60 becomes 59, but 40.5 stays.
    if (IsValidIndex(i - 1) && GetValue(i - 1) >= value) value = GetValue(i - 1) + MinimumGap;
    if (IsValidIndex(i + 1) && GetValue(i + 1) <= value) value = GetValue(i + 1) - MinimumGap;
  }
  Values[static_cast<std::size_t>(i)] = Clamped(value);
}

void CMultiTrackBar::SetValueUnordered(int i, double value) {
  if (!IsValidIndex(i) || !std::isfinite(value)) return;
  Values[static_cast<std::size_t>(i)] = Clamped(value);
}

void CMultiTrackBar::CenterThumb(int i) {
  if (IsValidIndex(i - 1) && IsValidIndex(i + 1)) SetValue(i, (GetValue(i - 1) + GetValue(i + 1)) * 0.5);
}

double CMultiTrackBar::ValueToPosition(double value) const {
  // With a width of 200 and a range of 0 to 100, the value 25 lies at 50, counted from the bar's
  // left edge and not the window's.
  return (value - Minimum) * Bounds.width / (Maximum - Minimum);
}

double CMultiTrackBar::PositionToValue(double position) const {
  // Without a width there is no position to tell values apart.
  if (Bounds.width <= 0) return Minimum;
  return (Maximum - Minimum) / Bounds.width * position + Minimum;
}

int CMultiTrackBar::NearestThumb(double position) const {
  const double target = PositionToValue(position);
  int nearest = -1;
  double best = 0.0;
  for (int i = 0; i < GetThumbCount(); ++i) {
    const double distance = std::abs(GetValue(i) - target);
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  return nearest;
}

void CMultiTrackBar::MouseDown(int x, int y) {
  if (Values.empty() || !Bounds.Contains(x, y)) return;
  Dragging = true;
  // The thumb is chosen once per press, so a drag stays with it even when the pointer comes nearer
  // to another.
  DragIndex = NearestThumb(static_cast<double>(x) - Bounds.x);
  // A press alone already moves the thumb to the pointer.
  MouseMove(x, y);
}

// y is ignored, so a drag goes on while the pointer is above or below the bar; past its ends the
// limits hold the value.
void CMultiTrackBar::MouseMove(int x, int /*y*/) {
  if (Values.empty() || !Dragging || DragIndex == -1) return;
  SetValue(DragIndex, PositionToValue(static_cast<double>(x) - Bounds.x));
}

void CMultiTrackBar::PaintThumb(int i, double position, bool single) {
  const int height = GetHeight();
  if (i < static_cast<int>(ThumbImages.size())) {
    const CImage32& image = ThumbImages[static_cast<std::size_t>(i)];
    TBltInfo32 info;
    info.op = kBltOpKeyedLerp;
    info.keyColor = kThumbKey;
    info.paintColor = kThumbKey;
    const int top = i < static_cast<int>(ThumbTops.size()) ? ThumbTops[static_cast<std::size_t>(i)] : 0;
    // Centres the image on the position: one 9 wide at position 50 starts at 46, since the half
    // width is cut to 4.
    BltImage(info, Truncate(position - image.GetWidth() / 2), top, image);
    return;
  }
  const int p = Truncate(position);
  if (single) {
    // A level: the part below the value shaded, the value itself a bar.
    FillRectBlend(0, 0, p, height, kRed, kBandOpacity);
    FillRectBlend(p, 0, 2, height, kRed, 255);
  } else {
    FillRectBlend(p - 1, 0, 3, height, kRed, kBandOpacity);
    FillRectBlend(p, 0, 1, height, kRed, 255);
  }
}

void CMultiTrackBar::Paint() {
  // Starting from Background wipes the thumbs of the last picture. Thumbs then go on in index
  // order, later ones on top, and the outline last.
  Copy(Background);
  const bool single = Values.size() == 1;
  for (int i = 0; i < GetThumbCount(); ++i) PaintThumb(i, ValueToPosition(GetValue(i)), single);
  CImage32::DrawRect(*this, 0, 0, GetWidth(), GetHeight(), TPaintColor{kOutline, kOutlineOpacity});
}

void CMultiTrackBar::PaintTo(platform::TWindowHandle window) {
  Paint();
  DrawToWindowAt(window, Bounds.x, Bounds.y);
}

void CMultiTrackBar::PaintToImage(CImage32& image) {
  Paint();
  image.BltCopy(Bounds.x, Bounds.y, *this);
}

}  // namespace tesk
