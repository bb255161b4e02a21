// CBezierPath construction, the five path operators, segment access, and
// flattening into point lists and subpath outlines.
#include "geometry/CBezierPath.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/internal/PointOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

using geometry_internal::AllFinite;

bool IsFiniteSegment(const CBezier& b) { return AllFinite({b.c0, b.c1, b.c2, b.c3}); }

CBezier Cubic(double c0, double c1, double c2, double c3) {
  CBezier b;
  b.Set(c0, c1, c2, c3);
  return b;
}

// 0.1 x L or 0.2 x L truncated, held at kMaxSegmentSteps while still a
// double, so a huge or infinite length cannot overflow the conversion.
int StepsPerLength(double length, double perUnit) {
  const double steps = std::trunc(length * perUnit);
  if (steps >= kMaxSegmentSteps) return kMaxSegmentSteps;
  return TruncateToInt32(steps);
}

}  // namespace

// flattenMode_ is left out of the list and so takes its default of 0.
CBezierPath::CBezierPath(const CBezierPath& other)
    : current_(other.current_),
      clip_(other.clip_),
      x_(other.x_),
      y_(other.y_),
      flags_(other.flags_) {}

CBezierPath& CBezierPath::operator=(const CBezierPath& other) {
  if (this == &other) return *this;
  current_ = other.current_;
  clip_ = other.clip_;
  x_ = other.x_;
  y_ = other.y_;
  flags_ = other.flags_;
  return *this;
}

void CBezierPath::Clear() {
  // Swapping with an empty temporary frees the storage, which clear() would keep.
  std::vector<CBezier>().swap(x_);
  std::vector<CBezier>().swap(y_);
  std::vector<bool>().swap(flags_);
  flattenMode_ = 0;
}

bool CBezierPath::SetCurrentPoint(double x, double y) {
  if (!AllFinite({x, y})) return false;
  current_ = {x, y};
  return true;
}

// AddSegment grows all three lists together, then the zero cubics are overwritten. The operators
// check their arguments first, and the end stored in current_ is therefore finite, so they use it
// as the next start without testing it again.
bool CBezierPath::Append(bool start, const CBezier& x, const CBezier& y) {
  AddSegment(start);
  x_.back() = x;
  y_.back() = y;
  current_ = {x.c3, y.c3};
  return true;
}

bool CBezierPath::MoveTo(double x, double y) {
  if (!AllFinite({x, y})) return false;
  // Four equal values also satisfy IsLine, so Flatten, which ignores the flags, adds just the end
  // point for this segment, or the same point twice when the list is still empty.
  return Append(true, Cubic(x, x, x, x), Cubic(y, y, y, y));
}

bool CBezierPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!AllFinite({x1, y1, x2, y2, x3, y3})) return false;
  const CVector2<double> c = current_;
  return Append(false, Cubic(c.x, x1, x2, x3), Cubic(c.y, y1, y2, y3));
}

bool CBezierPath::CurveToV(double x2, double y2, double x3, double y3) {
  if (!AllFinite({x2, y2, x3, y3})) return false;
  const CVector2<double> c = current_;
  return Append(false, Cubic(c.x, c.x, x2, x3), Cubic(c.y, c.y, y2, y3));
}

bool CBezierPath::CurveToY(double x1, double y1, double x3, double y3) {
  if (!AllFinite({x1, y1, x3, y3})) return false;
  const CVector2<double> c = current_;
  return Append(false, Cubic(c.x, x1, x3, x3), Cubic(c.y, y1, y3, y3));
}

bool CBezierPath::LineTo(double x, double y) {
  if (!AllFinite({x, y})) return false;
  const CVector2<double> c = current_;
  return Append(false, Cubic(c.x, c.x, x, x), Cubic(c.y, c.y, y, y));
}

void CBezierPath::AddSegment(bool start) {
  x_.emplace_back();
  y_.emplace_back();
  flags_.push_back(start);
}

bool CBezierPath::Resize(int n) {
  if (n < 0) return false;
  x_.resize(static_cast<std::size_t>(n));
  y_.resize(static_cast<std::size_t>(n));
  return true;
}

// These pointers aim into the vectors: appending a segment, Resize or Clear can leave them
// dangling.
const CBezier* CBezierPath::GetSegmentX(int i) const { return Exists(i) ? &x_[i] : nullptr; }
const CBezier* CBezierPath::GetSegmentY(int i) const { return Exists(i) ? &y_[i] : nullptr; }
CBezier* CBezierPath::GetSegmentX(int i) { return Exists(i) ? &x_[i] : nullptr; }
CBezier* CBezierPath::GetSegmentY(int i) { return Exists(i) ? &y_[i] : nullptr; }

bool CBezierPath::HasSubpathStart() const {
  return std::find(flags_.begin(), flags_.end(), true) != flags_.end();
}

// Tests both lists before swapping either, so a refusal cannot leave x and y mismatched. Lengths
// are not compared; the caller must pass lists of equal size. After success the arguments hold the
// old coefficients.
bool CBezierPath::CommitCoefficients(std::vector<CBezier>& x, std::vector<CBezier>& y) {
  if (!std::all_of(x.begin(), x.end(), IsFiniteSegment) ||
      !std::all_of(y.begin(), y.end(), IsFiniteSegment)) {
    return false;
  }
  x_.swap(x);
  y_.swap(y);
  return true;
}

// Does not check i; SegmentSteps and SegmentStepsFrom call Exists first.
double CBezierPath::FiveChordLength(int i) const { return CBezier::Length(x_[i], y_[i], 5); }

int CBezierPath::Fine(int steps) const {
  // Applied after the cap, so fine mode can reach 3 x 4096 = 12288 steps.
  return flattenMode_ == 1 ? steps * kFineFlattenFactor : steps;
}

int CBezierPath::SegmentSteps(int i) const {
  if (!Exists(i)) return 0;
  const double length = FiveChordLength(i);
  int steps = 5;
  // A length of 45 gives 4 steps, one of 257 gives 25.
  if (length > 40) steps = StepsPerLength(length, 0.1);
  return Fine(steps);
}

int CBezierPath::SegmentStepsFrom(int i, int defaultSteps) const {
  if (!Exists(i)) return 0;
  const double length = FiveChordLength(i);
  // For lengths from 4 to 15 this value stands, so the caller must pass at least 1 if it divides
  // by the result, as BuildOutline does.
  int steps = std::min(defaultSteps, kMaxSegmentSteps);
  if (length < 4) steps = 1;
  if (length > 15) steps = StepsPerLength(length, 0.2);
  // Has to come after the test for 15, which longer segments pass too: a length of 38 gets 7 steps
  // there and 3 here.
  if (length > 30) steps = StepsPerLength(length, 0.1);
  return Fine(steps);
}

void CBezierPath::FlattenSegment(int i, std::vector<CVector2<double>>& points) const {
  if (!Exists(i)) return;
  const CBezier& x = x_[i];
  const CBezier& y = y_[i];
  // Later segments rely on the previous end point as their start, so joints are not doubled.
  if (points.empty()) points.emplace_back(x.c0, y.c0);
  if (x.IsLine() && y.IsLine()) {
    points.emplace_back(x.c3, y.c3);
    return;
  }
  const int n = SegmentSteps(i);
  for (int k = 1; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    points.emplace_back(x.Evaluate(t), y.Evaluate(t));
  }
  // Stored directly rather than evaluated, so the end is exact.
  points.emplace_back(x.c3, y.c3);
}

void CBezierPath::Flatten(CShape& shape) const {
  for (int i = 0; i < SegmentCount(); ++i) FlattenSegment(i, shape.points);
}

// The point of a flagged segment is not lost, since a following operator starts its segment there.
// Move, line, line, move, line gives three outlines of 0, 3 and 2 points; the first stays empty
// because the path opens with a move.
void CBezierPath::FlattenToOutlines(CShape2& shape) const {
  shape.outlines.clear();
  shape.outlines.emplace_back();
  for (int i = 0; i < SegmentCount(); ++i) {
    // Resize can leave fewer flags than segments, hence the bounds test before the lookup.
    const bool flagged = static_cast<std::size_t>(i) < flags_.size() && flags_[i];
    if (flagged) {
      shape.outlines.emplace_back();
    } else {
      FlattenSegment(i, shape.outlines.back());
    }
  }
}

}  // namespace tesk
