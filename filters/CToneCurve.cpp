// Tone curves: the smooth path through the control points and its sampled
// table, the editor's press, drag and release, and its picture.
#include "filters/CToneCurve.h"

#include "core/MathUtil.h"
#include "geometry/NearestPointQueries.h"
#include "image/CImage32.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

using Point = CVector2<double>;

constexpr double kTension = 1.0;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint8_t kFaint = 32;
// The curves' colours by channel: master, red, green, blue.
constexpr std::array<std::uint32_t, 4> kCurveColours{kBlack, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

double Held(double v) { return std::clamp(v, 0.0, 255.0); }

// The editor row of a value: value 255 is the top row.
int RowOf(double value) { return std::clamp(TruncateToInt32(255.0 - value), 0, 255); }

}  // namespace

// Writes the identity table directly and gives the path one straight segment, so path, points and
// table agree without any sampling.
void CToneCurveData::Reset() {
  points_ = {Point(0, 0), Point(255, 255)};
  for (int i = 0; i < 256; ++i) table_[i] = i;
  path_.Clear();
  path_.SetCurrentPoint(0, 0);
  path_.LineTo(255, 255);
}

// Must run after every change to the points, since hit tests read the path and the kernels read
// the table. The untouched diagonal goes through Reset, which keeps its table exactly the identity
// instead of a sampled approximation.
void CToneCurveData::Update() {
  const Point first = points_.front();
  const Point last = points_.back();
  if (points_.size() == 2 && first == Point(0, 0) && last == Point(255, 255)) {
    Reset();
    return;
  }
  // With the first point at x = 10 and the last at x = 200, entries 0 to 9 take the first value,
  // 200 to 255 the last value, and 10 to 199 are sampled from the path below.
  for (int i = 0; i < 256 && i < first.x; ++i) table_[i] = first.y;
  for (int i = std::max(TruncateToInt32(last.x), 0); i <= 255; ++i) table_[i] = last.y;
  // The path has to be rebuilt before the loop, because FindParamAtX and GetPoint read the new
  // segments.
  path_.MakeSmoothOpen(points_, kTension);
  for (int i = std::max(TruncateToInt32(first.x), 0); i <= 255 && i < last.x; ++i) {
    int segment = 0;
    double t = 0;
    FindParamAtX(path_, i, segment, t);
    double x = 0, value = 0;
    path_.GetPoint(segment, t, x, value);
    // A smooth path can swing past the values of its points, so each sample is held to the table's
    // range.
    table_[i] = Held(value);
  }
}

bool CToneCurveData::HitPoint(double x, double y) const {
  int index = 0;
  return NearestVertex(points_, x, y, index) < kHitDistance;
}

bool CToneCurveData::HitCurve(double x, double y) const {
  int segment = 0;
  double t = 0;
  return NearestPointOnPath(path_, x, y, segment, t) < kHitDistance;
}

void CToneCurve::Reset() {
  buttonDown = false;
  dragging = false;
  channel = kMaster;
  for (CToneCurveData& curve : data) curve.Reset();
}

bool CToneCurve::IsEnd(int index) const {
  return index == 0 || index + 1 == static_cast<int>(Current().Points().size());
}

// A press counts only near the path. It then either grabs a point, inserts one or removes one,
// always in the current curve.
void CToneCurve::MouseDown(double x, double y, bool otherButton) {
  CToneCurveData& curve = Current();
  int segment = 0;
  double t = 0;
  if (NearestPointOnPath(curve.Path(), x, y, segment, t) >= CToneCurveData::kHitDistance) return;
  std::vector<Point>& points = curve.Points();
  int nearest = 0;
  const bool onPoint = NearestVertex(points, x, y, nearest) < CToneCurveData::kHitDistance;
  if (!otherButton) {
    if (onPoint) {
      dragIndex = nearest;
    } else {
      // Segment s joins points s and s + 1, so a point placed on it belongs at index s + 1. On the
      // straight curve a press on segment 0 inserts at index 1, between the two ends, which keeps
      // the points in order of x.
      dragIndex = segment + 1;
      points.insert(points.begin() + dragIndex, Point(x, y));
    }
    dragging = true;
    // Applies the limits of a drag to the press as well: a middle point pressed just outside the
    // box is removed again here and the drag ends at once.
    DragTo(x, y);
  } else if (onPoint && !IsEnd(nearest)) {
    // Ends are never erased, so at least the two points that Update needs remain.
    points.erase(points.begin() + nearest);
  }
  // The removal above relies on this rebuild; DragTo has already done its own.
  curve.Update();
  buttonDown = true;
}

void CToneCurve::MouseMove(double x, double y) {
  if (dragging) DragTo(x, y);
}

void CToneCurve::DragTo(double x, double y) {
  CToneCurveData& curve = Current();
  std::vector<Point>& points = curve.Points();
  const bool outside = x < 0 || x > 255 || y < 0 || y > 255;
  // Only a middle point leaves the curve this way; an end point dragged outside is held to the
  // border instead.
  if (outside && !IsEnd(dragIndex)) {
    points.erase(points.begin() + dragIndex);
    curve.Update();
    // After the erase dragIndex names a different point, or none, so the drag has to stop here.
    dragging = false;
    return;
  }
  x = Held(x);
  y = Held(y);
  // Whole-number steps keep a point off its neighbours' far side; it may
  // share a neighbour's x.
  if (dragIndex > 0 && x <= points[dragIndex - 1].x) x = std::trunc(points[dragIndex - 1].x + 0.1);
  // With whole coordinates, a left neighbour at 100 holds x at 100 and a right neighbour at 100
  // holds it at 99. Between neighbours at 99 and 100 the point ends at 99, sharing the left one's
  // x.
  if (dragIndex + 1 < static_cast<int>(points.size()) && x >= points[dragIndex + 1].x) {
    x = std::trunc(points[dragIndex + 1].x - 0.1);
  }
  points[dragIndex] = Point(x, y);
  curve.Update();
}

void CToneCurve::MouseUp() {
  buttonDown = false;
  dragging = false;
}

// The picture is redrawn in full on each call. The curves are laid down in channel order, one
// pixel a column, and the current curve's points come last so that no curve covers them.
void CToneCurve::Draw(CImage32& image) const {
  image.Fill(kWhite);
  image.BlendVLine(128, 0, kEditorSize - 1, TPaintColor{kBlack, kFaint});
  image.BlendHLine(0, kEditorSize - 1, 128, TPaintColor{kBlack, kFaint});
  for (int c = 0; c < static_cast<int>(data.size()); ++c) {
    const TPaintColor paint{kCurveColours[c], static_cast<std::uint8_t>(c == channel ? 255 : kFaint)};
    const double* table = data[c].GetTable();
    for (int x = 0; x < kEditorSize; ++x) image.BlendPixel(x, RowOf(table[x]), paint);
  }
  const std::vector<Point>& points = Current().Points();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const int x = TruncateToInt32(points[i].x);
    const int row = TruncateToInt32(255.0 - points[i].y);
    image.FillRect(x - 3, row - 3, 6, 6, kBlack);
    // A white centre marks the two end points, which cannot be removed.
    if (IsEnd(i)) image.FillRect(x - 1, row - 1, 2, 2, kWhite);
  }
}

}  // namespace tesk
