// The property pages without a widget: typed pages read whole before they
// apply, counts held to the arrows' range, the plane templates, the one-edge
// rule, mesh sizes that keep the model's proportions and the position typed
// into the object property dialog.
#include "scene3d/Scene3DPages.h"

#include "scene3d/CObject3D.h"
#include "scene3d/CVertices3D.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

// Steps default to "1" so that a call for a kind without steps can leave them out.
TSizePageTexts Texts(const char* x, const char* y, const char* z, const char* divLong, const char* divShort,
                     const char* steps = "1") {
  return TSizePageTexts{{x, y, z}, divLong, divShort, steps};
}

TEST(Scene3DPages, EachKindTakesItsSizesAndCountsHeldToTheArrowsRange) {
  CObject3D box, plane, roof, stairway;
  box.SetBox(100, 100, 100);
  plane.SetPlane(100, 100, 1, 1);
  roof.SetRoof(100, 100, 100, 0.25);
  stairway.SetStairway(100, 20, 30, 4);
  std::string bad;
  ASSERT_TRUE(ApplySizePage3D(box, Texts("50", "60.5", "70", "3", "0"), bad));
  EXPECT_EQ(box.boxSize, CVector3<double>(50, 60.5, 70));
  EXPECT_EQ(box.divlong, 3);
  EXPECT_EQ(box.divshort, 1);
  // The middle size text is no number, yet the page applies: a plane has two sizes, taken from the
  // x and z texts.
  ASSERT_TRUE(ApplySizePage3D(plane, Texts("200", "not read", "400", "4", "2"), bad));
  EXPECT_EQ(plane.planeSize[0], 200.0);
  EXPECT_EQ(plane.planeSize[1], 400.0);
  ASSERT_TRUE(ApplySizePage3D(roof, Texts("120", "40", "90", "2", "2"), bad));
  EXPECT_EQ(roof.roofSize, CVector3<double>(120, 40, 90));
  EXPECT_EQ(roof.roofRidge, 0.25) << "the ridge comes from its bar";
  // Both huge counts still fit a 32-bit int, so they are read as numbers and then held to 1024,
  // while -5 is raised to 1.
  ASSERT_TRUE(ApplySizePage3D(stairway, Texts("80", "18", "25", "2000000000", "-5", "1000000000"), bad));
  EXPECT_EQ(stairway.stairSize, CVector3<double>(80, 18, 25));
  EXPECT_EQ(stairway.stairSteps, 1024);
  EXPECT_EQ(stairway.divlong, 1024);
  EXPECT_EQ(stairway.divshort, 1);
}

// A text that is no number anywhere on the page leaves every field as it was.
TEST(Scene3DPages, ABadTextLeavesTheWholeObjectAsItWas) {
  // Each row spoils one of the six texts. A stairway serves here because it takes every field, and
  // its own 4 steps and count of 5 differ from the values typed, so a page applied in part would
  // show.
  const TSizePageTexts bad[] = {
      Texts("", "10", "10", "2", "2", "3"),      Texts("10", "1e999", "10", "2", "2", "3"),
      Texts("10", "10", "1,5", "2", "2", "3"),   Texts("10", "10", "10", "2.5", "2", "3"),
      Texts("10", "10", "10", "2", "x", "3"),    Texts("10", "10", "10", "2", "2", ""),
  };
  for (const TSizePageTexts& texts : bad) {
    CObject3D stairway;
    stairway.SetStairway(100, 20, 30, 4);
    stairway.divlong = 5;
    // The bad text can itself be empty, as in the first and last rows, so a marker rather than
    // emptiness tells whether it was written.
    std::string badText = "unset";
    EXPECT_FALSE(ApplySizePage3D(stairway, texts, badText));
    EXPECT_NE(badText, "unset");
    EXPECT_EQ(stairway.stairSize, CVector3<double>(100, 20, 30));
    EXPECT_EQ(stairway.stairSteps, 4);
    EXPECT_EQ(stairway.divlong, 5);
  }
}

TEST(Scene3DPages, ArrowsTemplatesAndTheOneEdgeRule) {
  EXPECT_EQ(StepDivision3D(1, -1), 1);
  EXPECT_EQ(StepDivision3D(1024, 1), 1024);
  EXPECT_EQ(StepDivision3D(7, 1), 8);

  CObject3D plane;
  plane.SetPlane(100, 50, 1, 1);
  ASSERT_TRUE(ApplyPlaneTemplate3D(plane, 4));  // 16x16m
  EXPECT_EQ(plane.planeSize[0], 1600.0);
  EXPECT_EQ(plane.divlong, 16);
  EXPECT_EQ(plane.divshort, 16);
  ASSERT_TRUE(ApplyPlaneTemplate3D(plane, 1));  // 六畳
  EXPECT_EQ(plane.planeSize[1], 273.0);
  EXPECT_EQ(plane.divlong, 4);
  // The template count used as an index is refused. Neither this nor the rule's refusal of a plane
  // may disturb the 4 set by template 1.
  EXPECT_FALSE(ApplyPlaneTemplate3D(plane, kPlaneTemplateCount));
  EXPECT_FALSE(ApplyOneEdgeRule3D(plane));
  EXPECT_EQ(plane.divlong, 4);

  CObject3D box;
  box.SetBox(50, 50, 50);
  box.divlong = 3;
  EXPECT_TRUE(ApplyOneEdgeRule3D(box));
  EXPECT_EQ(box.divlong, 1);
  box.SetBox(50, 50, 60);
  // The rule has just set this to 1 for the cube, so 3 is put back before a box with one longer
  // side shows it left alone.
  box.divlong = 3;
  EXPECT_FALSE(ApplyOneEdgeRule3D(box));
  EXPECT_EQ(box.divlong, 3);
}

TEST(Scene3DPages, AMeshSizeFromAnyAxisKeepsTheModelsProportions) {
  CObject3D mesh;
  // Minimum and maximum per axis: -1.5..0, 0..3 and 2..3. The z range starts away from 0, so its
  // size must come from the extent, not the maximum.
  mesh.meshBounds = TBounds3D{-1.5, 0, 0, 3, 2, 3};  // 1.5 x 3 x 1
  const struct {
    int axis;
    double value;
    CVector3<double> size;
  } rows[] = {{0, 60, {60, 120, 40}}, {1, 30, {15, 30, 10}}, {2, 5, {7.5, 15, 5}}};
  for (const auto& r : rows) {
    CVector3<double> size;
    // The typed value over the model's extent on that axis scales the other two: 60 on x gives 60
    // / 1.5 = 40, hence 3 * 40 = 120 and 1 * 40 = 40.
    MeshSizeKeepingProportions3D(mesh, r.axis, r.value, size);
    EXPECT_NEAR(size.x, r.size.x, 1e-9);
    EXPECT_NEAR(size.y, r.size.y, 1e-9);
    EXPECT_NEAR(size.z, r.size.z, 1e-9);
  }
}

TEST(Scene3DPages, APositionLeftAsShownStaysExactAndABadOneChangesNothing) {
  CObject3D box;
  box.px = 12.345;
  box.py = -0.04;
  box.pz = 7;
  // A text equal to the one shown yields the stored coordinate instead of being parsed: reading
  // "12.3" back would move the box by 0.045.
  const std::array<std::string, 3> shown{PositionText3D(box.px), PositionText3D(box.py), PositionText3D(box.pz)};
  ASSERT_EQ(shown[0], "12.3");
  const struct {
    std::array<std::string, 3> texts;
    bool ok;
    CVector3<double> position;  // when ok
    const char* bad;            // when not
  } rows[] = {
      {shown, true, {12.345, -0.04, 7}, ""},               // a rename moved the object by the rounding
      {{"12.3", shown[1], "8.5"}, true, {12.345, -0.04, 8.5}, ""},  // only the edited coordinate
      {{"-3", "0", "7"}, true, {-3, 0, 7}, ""},
      {{"20", "", "7"}, false, {}, ""},                   // an emptied edit
      {{"20", shown[1], "1e999"}, false, {}, "1e999"},    // the X before it is not taken either
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.texts[0] + " " + r.texts[1] + " " + r.texts[2]);
    // No row expects 1, 2, 3, so a refused row proves the output untouched, even where 20 for x
    // was readable.
    CVector3<double> position(1, 2, 3);
    std::string bad = "unset";
    ASSERT_EQ(ReadPosition3D(box, r.texts, position, bad), r.ok);
    if (r.ok) {
      EXPECT_EQ(position, r.position);
    } else {
      EXPECT_EQ(bad, r.bad);
      EXPECT_EQ(position, CVector3<double>(1, 2, 3));
    }
  }
}

}  // namespace
}  // namespace tesk
