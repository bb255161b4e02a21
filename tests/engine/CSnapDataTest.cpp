// Snap presets: storing the live guide of each kind and making a preset the
// live guide.
#include "engine/CSnapData.h"

#include "engine/CMangaAlign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// A live CMangaAlign is given one guide kind at a time, stored into a fresh CSnapData and, for
// radial, curve and parallel, applied to a second CMangaAlign whose mode and fields are compared
// with the source. The concentric case checks the stored record itself.
TEST(CSnapData, StoreAndApplyEachKind) {
  CMangaAlign live;
  live.SetBrushSnap(kBrushSnapRadial);
  live.radialKind = 1;
  live.centerX = 120;
  live.centerY = -7;
  live.vanishPoints = {CVector2<double>{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  live.vanishPointCount = 4;
  CSnapData radial;
  radial.StoreFrom(live);
  EXPECT_EQ(radial.type, CSnapData::kRadial);

  // Starts in another mode, with settingGuide set and its own curve points, so the apply has to
  // switch the mode and reset settingGuide to 0 while leaving curvePoints alone.
  CMangaAlign other;
  other.SetBrushSnap(kBrushSnapCurve);
  other.settingGuide = 1;
  other.curvePoints = {{9, 9}, {8, 8}};
  radial.ApplyTo(other);
  EXPECT_EQ(other.GetBrushSnap(), kBrushSnapRadial);
  EXPECT_EQ(other.settingGuide, 0);
  EXPECT_EQ(other.radialKind, 1);
  EXPECT_EQ(other.centerX, 120);
  EXPECT_EQ(other.centerY, -7);
  EXPECT_EQ(other.vanishPoints, live.vanishPoints);
  EXPECT_EQ(other.vanishPointCount, 4);
  EXPECT_EQ(other.curvePoints.size(), 2u) << "fields of other kinds stay";

  live.SetBrushSnap(kBrushSnapCurve);
  live.curvePoints = {{1, 1}, {2, 5}, {9, 3}};
  live.curveIsEllipse = 1;
  CSnapData curve;
  curve.StoreFrom(live);
  CMangaAlign target;
  curve.ApplyTo(target);
  EXPECT_EQ(target.GetBrushSnap(), kBrushSnapCurve);
  EXPECT_EQ(target.curvePoints, live.curvePoints);
  // The test does not set live.curveBase; applying a curve preset fills the target's base from the
  // same points.
  EXPECT_EQ(target.curveBase, live.curvePoints);
  EXPECT_EQ(target.curveIsEllipse, 1);

  live.SetBrushSnap(kBrushSnapParallel);
  live.parallelAngle = 0.3;
  CSnapData parallel;
  parallel.StoreFrom(live);
  CMangaAlign p;
  parallel.ApplyTo(p);
  EXPECT_EQ(p.GetBrushSnap(), kBrushSnapParallel);
  EXPECT_EQ(p.parallelAngle, 0.3);

  live.SetBrushSnap(kBrushSnapConcentric);
  live.centerX = 44;
  CSnapData circles;
  circles.StoreFrom(live);
  EXPECT_EQ(circles.type, CSnapData::kConcentric);
  EXPECT_EQ(circles.centerX, 44);

  // Modes without a stored form leave the record as it was.
  for (const std::uint8_t mode : {kBrushSnapOff, kBrushSnapVerticalHorizontal, kBrushSnapPerspective}) {
    live.SetBrushSnap(mode);
    // A new record already has type kParallel, so the angle is the telling check: live holds 0.3,
    // and 9.0 survives if nothing was stored.
    CSnapData untouched;
    untouched.name = "x";
    untouched.angle = 9.0;
    untouched.StoreFrom(live);
    EXPECT_EQ(untouched.type, CSnapData::kParallel);
    EXPECT_EQ(untouched.angle, 9.0);
  }
}

}  // namespace
}  // namespace tesk
