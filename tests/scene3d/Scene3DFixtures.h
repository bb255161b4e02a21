// What the 3D tests share: comparisons of points, and a fixture under which
// vector objects make their scenes through the 3D subsystem, as the program
// does, with the factory in force before restored afterwards.
#pragma once

#include "scene3d/CScene3D.h"
#include "scene3d/CVector3.h"

#include <gtest/gtest.h>

namespace tesk::testing_scene3d {

inline void ExpectNear(const CVector3<double>& got, const CVector3<double>& want, double tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class InstalledScenesTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = SetScene3DFactory({});
    InstallScene3D();
  }
  void TearDown() override { SetScene3DFactory(previous_); }

private:
  TScene3DFactory previous_;
};

}  // namespace tesk::testing_scene3d
