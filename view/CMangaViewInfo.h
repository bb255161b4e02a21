// CMangaViewInfo: the geometry of one canvas view: zoom and its 25 steps,
// scroll origin, rotation and mirror, and the conversions between canvas and
// window points of the unrotated view in both view modes. Owned by its view.
#pragma once

#include "core/CVector2.h"

#include <vector>

namespace tesk {

class CMangaView;

// Centred mode (the default): the canvas centre at the window centre shifted
// by the origin; un-centred: the canvas corner at the origin. The mode, the
// canvas size and the client size are read from the owner at every call.
class CMangaViewInfo {
public:
  static constexpr int kZoomSteps = 25;

  explicit CMangaViewInfo(CMangaView* owner);

  // The 25 steps, ascending: powers of two and 1.33 times them below 1, then
  // x1.5 and x4/3 alternately up to 64.
  void BuildZoomTable();
  // z held to the first and last step.
  void SetZoom(double z);
  // One step up or down from the current zoom (between steps: the step just
  // above, or below); the ends stay.
  void ZoomIn();
  void ZoomOut();
  // The step equal to z (exact), or the largest below it (0 when none).
  void FindZoomStep(double z, int* index, bool* exact) const;
  double GetZoomStep(int i) const;

  void CanvasToWindow(double cx, double cy, double* wx, double* wy) const;
  void WindowToCanvas(double wx, double wy, double* cx, double* cy) const;
  // The unrotated window space without the half client size.
  void CanvasToPlane(double cx, double cy, double* px, double* py) const;
  void CanvasToPlaneAt(double ax, double ay, double cx, double cy, double* px, double* py) const;
  // w, h zoomed, less what lies left of or above the window (a negative ax, ay).
  void ClippedZoomedSize(double ax, double ay, double w, double h, double* x, double* y) const;
  void ClippedZoomedSizeAtOrigin(double w, double h, double* x, double* y) const;
  void AddOrigin(double x, double y, double* ox, double* oy) const;

  void Scroll(double dx, double dy);
  void SetOrigin(double x, double y);
  // Below zoom 1 the origin moves to whole pixels (toward zero).
  void SnapOriginToPixels();
  // Scrolls by a window movement so that a rotated or mirrored canvas follows it.
  void ScrollByRotated(double dx, double dy);

  // Reduced into 0 .. 2 pi.
  void SetAngle(double a);
  bool IsRotatedOrFlipped() const { return angle != 0.0 || flip.x != 1.0 || flip.y != 1.0; }
  bool IsMirrored() const { return flip.x != 1.0; }

  CMangaView* view;
  std::vector<double> zoomTable;
  double zoom = 1.0;  // window pixels per canvas pixel
  double originX = 0.0;
  double originY = 0.0;
  double angle = 0.0;                  // radians, 0 <= angle < 2 pi
  CVector2<double> flip{1.0, 1.0};     // mirror factors, 1 or -1 (only x changes)

private:
  bool Centred() const;
  double CanvasWidth() const;
  double CanvasHeight() const;
  double ClientWidth() const;
  double ClientHeight() const;
};

}  // namespace tesk
