// The tone curve: one curve through control points (CToneCurveData) with the
// smooth path through them and its 256 sampled values, and the four curves of
// the tone-curve dialog (CToneCurve) with the editor's mouse rules and its
// picture. Curve coordinates: x to the right, value upward, both 0 .. 255.
// No widgets here; the dialog forwards its mouse events. User-interface thread.
#pragma once

#include "core/CVector2.h"
#include "geometry/CBezierPath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesk {

class CImage32;

class CToneCurveData {
public:
  // A press, or a pointer, nearer than this to a point or to the path hits it.
  static constexpr double kHitDistance = 7.0;

  CToneCurveData() { Reset(); }

  // (0, 0) to (255, 255): the identity table and one straight segment.
  void Reset();
  // The path and the table rebuilt from the points (at least two, in
  // increasing x): the table is flat before the first point and after the
  // last, and between them samples the smooth path at each whole x, its
  // value held to 0 .. 255.
  void Update();

  const std::vector<CVector2<double>>& Points() const { return points_; }
  std::vector<CVector2<double>>& Points() { return points_; }
  const double* GetTable() const { return table_.data(); }
  const CBezierPath& Path() const { return path_; }

  bool HitPoint(double x, double y) const;
  bool HitCurve(double x, double y) const;

private:
  std::vector<CVector2<double>> points_;
  std::array<double, 256> table_{};
  CBezierPath path_;
};

class CToneCurve {
public:
  enum TChannel { kMaster = 0, kRed = 1, kGreen = 2, kBlue = 3 };
  static constexpr int kEditorSize = 256;

  CToneCurve() { Reset(); }

  // Every curve straight, no press, the master curve current.
  void Reset();

  // A press near the current curve: the left button grabs the nearest point,
  // or a new one on the path, and drags it to the pointer; another button
  // removes the point under it unless it is the first or the last. A press
  // farther away changes nothing.
  void MouseDown(double x, double y, bool otherButton);
  // While a point is dragged it follows the pointer between its neighbours;
  // a middle point dragged out of the 0 .. 255 box is removed and the drag ends.
  void MouseMove(double x, double y);
  void MouseUp();

  // The editor's 256 x 256 picture: the centre lines, the four curves (the
  // current one opaque) and the current curve's points.
  void Draw(CImage32& image) const;

  CToneCurveData& Current() { return data[channel]; }
  const CToneCurveData& Current() const { return data[channel]; }

  std::array<CToneCurveData, 4> data;
  bool buttonDown = false;
  bool dragging = false;
  std::int32_t dragIndex = 0;
  std::int32_t channel = kMaster;

private:
  void DragTo(double x, double y);
  bool IsEnd(int index) const;
};

}  // namespace tesk
