// Storing the live guide into a snap and making a snap the live guide.
#include "engine/CSnapData.h"

#include "engine/CMangaAlign.h"

namespace tesk {

// Writes only the fields its kind uses, so a reused record keeps old values in the rest: a
// concentric guide stored over a radial one leaves radialKind and the vanishing points behind.
// Read the fields by type; name is never set here.
void CSnapData::StoreFrom(const CMangaAlign& snap) {
  // Stored kinds are numbered apart from the modes, so each is mapped by case: mode 4 becomes type
  // 1.
  switch (snap.brushSnap) {
    case kBrushSnapParallel:
      type = kParallel;
      angle = snap.parallelAngle;
      break;
    case kBrushSnapRadial:
      type = kRadial;
      radialKind = snap.radialKind;
      centerX = snap.centerX;
      centerY = snap.centerY;
      vanishPoints = snap.vanishPoints;
      vanishPointCount = snap.vanishPointCount;
      break;
    case kBrushSnapConcentric:
      type = kConcentric;
      centerX = snap.centerX;
      centerY = snap.centerY;
      break;
    case kBrushSnapCurve:
      type = kCurve;
      points = snap.curvePoints;
      ellipse = snap.curveIsEllipse;
      break;
    default:  // vertical/horizontal and perspective guides have nothing to store
      break;
  }
}

void CSnapData::ApplyTo(CMangaAlign& snap) const {
  // Cleared before the switch, so guide setting ends even for a type that matches no case.
  snap.settingGuide = 0;
  switch (type) {
    case kParallel:
      snap.brushSnap = kBrushSnapParallel;
      snap.parallelAngle = angle;
      break;
    case kRadial:
      snap.brushSnap = kBrushSnapRadial;
      snap.radialKind = radialKind;
      snap.centerX = centerX;
      snap.centerY = centerY;
      snap.vanishPoints = vanishPoints;
      snap.vanishPointCount = vanishPointCount;
      break;
    case kConcentric:
      snap.brushSnap = kBrushSnapConcentric;
      snap.centerX = centerX;
      snap.centerY = centerY;
      break;
    case kCurve:
      snap.brushSnap = kBrushSnapCurve;
      snap.curvePoints = points;
      // StoreFrom reads back curvePoints alone, so curveBase is reset from the same points here.
      snap.curveBase = points;
      snap.curveIsEllipse = ellipse;
      break;
    // An unknown type leaves the live mode and geometry unchanged.
    default:
      break;
  }
}

}  // namespace tesk
