// Stroke points: averaging and thinning of input samples, point access and
// interpolation between emitted points.
#include "geometry/CStroke.h"

#include "core/MathUtil.h"
#include "geometry/CBezier.h"
#include "platform/Clock.h"

#include <cstddef>

namespace tesk {
namespace {

// Samples enter through AddInputPoint, which averages each one over inputWindow_, compares the
// mean with the newest entry of points_ and appends it when it is far enough away, late enough or
// forced. The reading side goes through At, whose clamping lets the interpolators ask for
// neighbours beyond either end. Every path to At tests for an empty stroke first. Since `first`
// counts only while points_ is empty, Clear has to run before an object is used for another
// stroke.
constexpr int kUnthinnedPoints = 8;
constexpr int kFirstCopies = 6;  // with the sample itself a stroke starts with seven
constexpr double kCurveTension = 0.2;

}  // namespace

bool CStroke::AddInputPoint(TStrokePoint& sample, double scale, bool force, bool first) {
  if (smoothWindow > 0) {
    inputWindow_.push_back(sample);
    // One sample leaves per call; a window made smaller mid-stroke trims at
    // once, so the window never holds more than smoothWindow + 1.
    const std::size_t limit = static_cast<std::size_t>(smoothWindow) + 1;
    if (inputWindow_.size() > limit) {
      inputWindow_.erase(inputWindow_.begin(),
                         inputWindow_.begin() + static_cast<std::ptrdiff_t>(inputWindow_.size() - limit));
    }
    double sx = 0.0;
    double sy = 0.0;
    double sp = 0.0;
    for (const TStrokePoint& p : inputWindow_) {
      sx += p.x;
      sy += p.y;
      sp += p.pressure;
    }
    // Dividing by the real size, not by smoothWindow + 1, keeps the means right while the window
    // fills: with smoothWindow 2, x values 0, 3, 6 give 0, 1.5, 3.
    const double n = static_cast<double>(inputWindow_.size());
    sample.x = sx / n;
    sample.y = sy / n;
    sample.pressure = sp / n;
  }

  const std::size_t count = points_.size();
  // The comparison uses the averaged position and comes before force is looked at, so even a
  // forced sample is dropped here. It still stays in inputWindow_ and weighs on later means.
  if (count > 0 && keepDuplicates == 0) {
    const TStrokePoint& last = points_.back();
    if (last.x == sample.x && last.y == sample.y) return false;
  }

  const std::uint32_t now = platform::TickMs();
  bool emit = count < static_cast<std::size_t>(kUnthinnedPoints);
  if (!emit) {
    const TStrokePoint& last = points_.back();
    // The stamp is never written here, so the caller must take sample.time from the same clock as
    // TickMs for this difference to mean milliseconds.
    const std::uint32_t elapsed = now - last.time;  // unsigned: survives the clock's wrap
    const bool timePassed = elapsed >= minInterval;
    // At scale 0.5 and minSpacing 5 the sample must lie 10 units away to pass on distance alone.
    const bool farEnough = scale * Hypot(sample.x - last.x, sample.y - last.y) >= minSpacing;
    emit = timePassed || farEnough;
  }
  if (!emit && !force) return false;

  points_.push_back(sample);
  // count was read before the push, so it is still 0 here. Seven points then exist, which leaves
  // one more unthinned sample before the time and distance tests begin.
  if (first && count == 0) points_.insert(points_.end(), kFirstCopies, sample);
  return true;
}

void CStroke::Clear() {
  bounds.Clear();
  points_.clear();
  inputWindow_.clear();
}

void CStroke::Assign(const CStroke& other) {
  if (&other == this) return;
  points_ = other.points_;
  smoothWindow = other.smoothWindow;
  minInterval = other.minInterval;
  minSpacing = other.minSpacing;
  keepDuplicates = other.keepDuplicates;
  curveInterpolation = other.curveInterpolation;
  smoothEmitted = other.smoothEmitted;
}

std::size_t CStroke::ClampIndex(int index) const {
  // On an empty stroke last would be -1 and the cast would turn it into a huge index, hence the
  // empty tests in the callers.
  const int last = GetPointCount() - 1;
  if (index < 0) index = 0;
  if (index > last) index = last;
  return static_cast<std::size_t>(index);
}

const TStrokePoint& CStroke::At(int index) const { return points_[ClampIndex(index)]; }

TStrokePoint& CStroke::At(int index) { return points_[ClampIndex(index)]; }

TStrokePoint CStroke::GetPoint(int index) const {
  if (points_.empty()) return TStrokePoint();
  return At(index);
}

TStrokePoint& CStroke::PointRef(int index) {
  if (points_.empty()) {
    // Reset on each call, so a value written through an earlier scratch reference does not come
    // back.
    scratch_ = TStrokePoint();
    return scratch_;
  }
  return At(index);
}

bool CStroke::InterpolateLinear(int i, double t, double& x, double& y, double& pressure,
                                double& chord) const {
  x = y = pressure = chord = 0.0;
  if (points_.empty()) return false;
  const TStrokePoint& p = At(i);
  // For the last point the clamp makes q the same point as p, so the result stays there with chord
  // 0.
  const TStrokePoint& q = At(i + 1);
  x = (q.x - p.x) * t + p.x;
  y = (q.y - p.y) * t + p.y;
  pressure = (q.pressure - p.pressure) * t + p.pressure;
  chord = Hypot(q.x - p.x, q.y - p.y);
  return true;
}

bool CStroke::InterpolateCurve(int i, double t, double& x, double& y, double& pressure,
                               double& chord) const {
  x = y = pressure = chord = 0.0;
  if (points_.empty()) return false;
  // At the ends the clamp repeats a point: for i = 0, p0 equals p1.
  const TStrokePoint& p0 = At(i - 1);
  const TStrokePoint& p1 = At(i);
  const TStrokePoint& p2 = At(i + 1);
  const TStrokePoint& p3 = At(i + 2);
  CBezier bx;
  CBezier by;
  CBezier::FromNeighbours(p0.Position(), p1.Position(), p2.Position(), p3.Position(), bx, by,
                          kCurveTension);
  x = bx.Evaluate(t);
  y = by.Evaluate(t);
  // Pressure stays linear, so for t in 0 .. 1 it cannot overshoot its two end values as a cubic
  // could.
  pressure = (p2.pressure - p1.pressure) * t + p1.pressure;
  chord = Hypot(p2.x - p1.x, p2.y - p1.y);
  return true;
}

}  // namespace tesk
