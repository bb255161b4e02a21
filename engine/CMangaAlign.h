// CMangaAlign: the snap state of the application: how shape tools snap the
// pointer (grid or rulers), which guide brush strokes follow, the geometry
// of each guide and the editing state of the curve guide. One instance,
// held by the snap-settings window for the whole run; every document engine
// points at it. Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesk {

struct TGridSetting;

// Shape-snap modes.
inline constexpr std::uint8_t kShapeSnapOff = 0;
inline constexpr std::uint8_t kShapeSnapGrid = 1;
inline constexpr std::uint8_t kShapeSnapRulerCm = 2;
inline constexpr std::uint8_t kShapeSnapRulerMm = 3;
// Brush-snap modes.
inline constexpr std::uint8_t kBrushSnapOff = 0;
inline constexpr std::uint8_t kBrushSnapParallel = 1;
inline constexpr std::uint8_t kBrushSnapVerticalHorizontal = 2;
inline constexpr std::uint8_t kBrushSnapPerspective = 3;
inline constexpr std::uint8_t kBrushSnapRadial = 4;
inline constexpr std::uint8_t kBrushSnapConcentric = 5;
inline constexpr std::uint8_t kBrushSnapCurve = 6;

// Entries of CMangaAlign::strokeSnapState.
inline constexpr int kSnap3DState = 0;
inline constexpr int kSnap3DLayer = 1;
inline constexpr int kSnap3DObject = 2;
inline constexpr int kSnap3DPoint = 3;
inline constexpr int kSnap3DDirection = 4;
inline constexpr int kSnap3DLine = 5;

class CMangaAlign {
public:
  // A button of the curve guide's panel: its face and its window rectangle.
  struct TPanelButton {
    CImage32 icon;
    NRECT rect;
  };

  // Every field at its start value, the button faces 20 x 20 white; Reset.
  CMangaAlign();

  // No base point.
  void Reset();

  std::uint8_t GetShapeSnap() const { return shapeSnap; }
  std::uint8_t GetBrushSnap() const { return brushSnap; }
  void SetShapeSnap(std::uint8_t mode) { shapeSnap = mode; }
  void SetBrushSnap(std::uint8_t mode) { brushSnap = mode; }

  // Mirror the curve guide inside its own extent (y, or x), then take it as
  // the base of later drags; fewer than 2 points change nothing.
  void FlipCurveVertical();
  void FlipCurveHorizontal();

  std::uint8_t shapeSnap = kShapeSnapOff;
  std::uint8_t brushSnap = kBrushSnapOff;
  std::int32_t centerX = 10;  // centre of the radial and concentric guides (canvas)
  std::int32_t centerY = 10;
  std::int32_t radialKind = 0;  // 0 lines through the centre, 1 through a vanishing point
  std::array<CVector2<double>, 4> vanishPoints{};
  std::int32_t vanishPointCount = 0;        // 0 .. 4 construction points placed
  double parallelAngle = 0.7853981633974483;  // pi / 4
  std::int32_t parallelPivotX = 0;
  std::int32_t parallelPivotY = 0;
  std::vector<CVector2<double>> curvePoints;  // the curve guide as shown (canvas)
  std::vector<CVector2<double>> curveBase;    // its shape when the last edit ended
  std::vector<CVector2<double>> curvePath;    // the curve as drawn, window coordinates
  NRECT curvePanelRect;
  std::uint8_t dragCurve = 0;
  std::uint8_t dragCurvePoint = 0;
  std::int32_t dragPointIndex = -1;
  CVector2<double> pointer{0.0, 0.0};  // last pointer position (canvas)
  std::uint8_t hoverCurve = 0;
  std::uint8_t curveIsEllipse = 0;
  std::uint8_t savedIsEllipse = 0;
  std::uint8_t curvePressed = 0;
  // A Ctrl press while curve points are placed: the points go when the keys are released.
  std::uint8_t clearOnRelease = 0;
  std::uint32_t curveTime = 0;
  std::uint8_t rotateOnly = 0;
  std::uint8_t useRotateCenter = 0;
  CVector2<double> rotateCenter{0.0, 0.0};
  // Close, mirror vertically, mirror horizontally, rotate/scale.
  std::array<TPanelButton, 4> panelButtons;
  std::uint8_t rotateCurve = 0;
  double rotateAngle = 0.0;
  CVector2<double> basePoint{-1.0, -1.0};   // (-1, -1): none
  CVector2<double> baseCursor{-1.0, -1.0};
  // The guide of the 3D perspective snap that a stroke chose (kSnap3D... entries); -1 not set.
  std::array<std::int32_t, 6> strokeSnapState{-1, -1, -1, -1, -1, -1};
  // Chosen by a stroke from its own direction: the parallel snap along its
  // angle (0) or across it (1), the vertical/horizontal snap's axis (0
  // horizontal, 1 vertical).
  std::uint8_t parallelOrientation = 0;
  std::uint8_t axisOrientation = 0;
  std::int32_t circleRadius = 0;  // of the concentric snap: the press's distance from the centre
  std::uint8_t settingGuide = 0;  // pointer input edits the guide of the brush-snap mode
};

// value rounded to a multiple of step (a remainder of exactly half a step
// rounds toward zero), then to a whole pixel; in thousandths of a pixel,
// mirrored for negative values so that -v snaps where v does. A step below
// 0.001 pixel (or one that is not finite) only rounds to a whole pixel.
double RoundToStep(double value, double step);

// The shape tools' position for the canvas point (x, y): whole pixels
// (halves away from zero), or the grid of the settings when it is shown and
// shape snapping is on the grid, or the cm or mm ruler at the document's
// dpi. Nothing when snap or grid is null.
void SnapShapePoint(const CMangaAlign* snap, const TGridSetting* grid, int dpi, double x, double y, double* outX,
                    double* outY);

}  // namespace tesk
