// A fixture under which the engine makes its objects through the vector
// objects' factory, as the program does, and the one in force before returns
// after the test.
#pragma once

#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

namespace tesk::testing_vector {

class InstalledVectorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = SetVectorFactory(nullptr);
    InstallVectorObjects();
  }
  void TearDown() override { SetVectorFactory(previous_); }

private:
  TMangaVectorFactory previous_ = nullptr;
};

}  // namespace tesk::testing_vector
