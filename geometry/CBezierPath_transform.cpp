// CBezierPath transforms of all control points (brush scripts' move, centre,
// scale and rotate) and the sampling of single segments.
#include "geometry/CBezierPath.h"

#include "core/MathUtil.h"
#include "geometry/internal/PointOps.h"

#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

using geometry_internal::AllFinite;

// Applies f(x, y) to every control point of the lists.
template <typename F>
void MapControlPoints(std::vector<CBezier>& xs, std::vector<CBezier>& ys, F f) {
  for (std::size_t i = 0; i < xs.size(); ++i) {
    f(xs[i].c0, ys[i].c0);
    f(xs[i].c1, ys[i].c1);
    f(xs[i].c2, ys[i].c2);
    f(xs[i].c3, ys[i].c3);
  }
}

// The step along the curve whose chord gives the normal of an offset point.
constexpr double kNormalStep = 0.001;

// All four values equal: the cubic is constant for every t. The Bernstein sum
// of four equal values still differs from them in the last bit at most
// parameters, which must not read as a chord.
bool IsConstant(const CBezier& b) { return b.c0 == b.c1 && b.c1 == b.c2 && b.c2 == b.c3; }

}  // namespace

bool CBezierPath::Translate(double dx, double dy) {
  if (!AllFinite({dx, dy})) return false;
  std::vector<CBezier> xs = x_;
  std::vector<CBezier> ys = y_;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    xs[i].Offset(dx);
    ys[i].Offset(dy);
  }
  return CommitCoefficients(xs, ys);
}

bool CBezierPath::MoveCenterToOrigin() {
  if (x_.empty()) return true;
  double sx = 0;
  double sy = 0;
  for (std::size_t i = 0; i < x_.size(); ++i) {
    sx += x_[i].c0 + x_[i].c1 + x_[i].c2 + x_[i].c3;
    sy += y_[i].c0 + y_[i].c1 + y_[i].c2 + y_[i].c3;
  }
  const double count = 4.0 * static_cast<double>(x_.size());
  return Translate(-(sx / count), -(sy / count));
}

bool CBezierPath::Scale(double sx, double sy) {
  if (!AllFinite({sx, sy})) return false;
  std::vector<CBezier> xs = x_;
  std::vector<CBezier> ys = y_;
  MapControlPoints(xs, ys, [&](double& x, double& y) {
    x *= sx;
    y *= sy;
  });
  return CommitCoefficients(xs, ys);
}

bool CBezierPath::Rotate(double angle) {
  if (!std::isfinite(angle)) return false;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  std::vector<CBezier> xs = x_;
  std::vector<CBezier> ys = y_;
  MapControlPoints(xs, ys, [&](double& x, double& y) {
    const double x0 = x;
    const double y0 = y;
    x = x0 * c - y0 * s;
    y = x0 * s + y0 * c;
  });
  return CommitCoefficients(xs, ys);
}

bool CBezierPath::GetPoint(int i, double t, double& x, double& y) const {
  if (!Exists(i)) return false;
  x = x_[i].Evaluate(t);
  y = y_[i].Evaluate(t);
  return true;
}

bool CBezierPath::GetOffsetPoint(int i, double t, double distance, double& x, double& y) const {
  if (!Exists(i)) return false;
  if (t >= 1 && Exists(i + 1)) {
    // The end of one segment takes its normal from the start of the next.
    ++i;
    t -= 1;
  }
  double px = 0, py = 0;
  GetPoint(i, t, px, py);
  double dx = 0, dy = 0;
  // A single point (an m segment, a repeated stroke point) has no normal.
  const bool single = IsConstant(x_[i]) && IsConstant(y_[i]);
  if (!single && t + kNormalStep > 1 && !Exists(i + 1)) {
    double bx = 0, by = 0;
    GetPoint(i, t - kNormalStep, bx, by);
    dx = px - bx;
    dy = py - by;
  } else if (!single) {
    double qx = 0, qy = 0;
    GetPoint(i, t + kNormalStep, qx, qy);
    dx = qx - px;
    dy = qy - py;
  }
  // A quarter turn by cosine and sine, as every rotation of the engine.
  const double c = std::cos(kHalfPi);
  const double s = std::sin(kHalfPi);
  double nx = dx * c - dy * s;
  double ny = dx * s + dy * c;
  const double length = Hypot(nx, ny);
  if (length != 0) {
    nx /= length;
    ny /= length;
  }
  x = px + distance * nx;
  y = py + distance * ny;
  return true;
}

double CBezierPath::SegmentLength(int i, int steps) const {
  if (!Exists(i)) return 0;
  return CBezier::Length(x_[i], y_[i], steps);
}

NRECT CBezierPath::GetControlRect(int i) const {
  NRECT r;
  if (!Exists(i)) return r;
  const CBezier& x = x_[i];
  const CBezier& y = y_[i];
  r.AddPoint(TruncateToInt32(x.c0), TruncateToInt32(y.c0));
  r.AddPoint(TruncateToInt32(x.c1), TruncateToInt32(y.c1));
  r.AddPoint(TruncateToInt32(x.c2), TruncateToInt32(y.c2));
  r.AddPoint(TruncateToInt32(x.c3), TruncateToInt32(y.c3));
  return r;
}

}  // namespace tesk
