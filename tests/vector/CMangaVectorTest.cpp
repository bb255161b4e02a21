// The vector object through the engine's seam: a vector layer copied with
// the installed factory holds real copies of its objects.
#include "vector/CMangaVector.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk {
namespace {

class VectorSeamTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = SetVectorFactory(nullptr);
    InstallVectorObjects();
  }
  void TearDown() override { SetVectorFactory(previous_); }

private:
  TMangaVectorFactory previous_ = nullptr;
};

TEST_F(VectorSeamTest, ALayerCopyMakesObjectsThroughTheInstalledFactory) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Create(400, 300, kLayerKindVector));
  CMangaLayer& source = *engine.GetLayer(0);
  auto object = std::make_unique<CMangaVector>();
  object->prop.kind = 21;
  object->prop.name = "line";
  object->points = {{10, 20}, {30, 40}};
  ASSERT_TRUE(object->image8.Resize(200, 100));
  object->image8.SetPixel(5, 5, 200);
  int index = 0;
  ASSERT_NE(source.AppendObject(std::move(object), index), nullptr);

  CMangaEngine other(nullptr, nullptr);
  CMangaLayer copy;
  ASSERT_TRUE(copy.CopyFrom(source, &other));
  ASSERT_EQ(copy.GetObjectCount(), 1);
  const auto* made = dynamic_cast<const CMangaVector*>(copy.GetObjectAt(0));
  ASSERT_NE(made, nullptr) << "the copy must be made by the vector folder's factory";
  EXPECT_NE(made, source.GetObjectAt(0));
  EXPECT_EQ(made->GetEngine(), &other);
  EXPECT_EQ(made->prop.name, "line");
  ASSERT_EQ(made->points.size(), 2u);
  EXPECT_EQ(made->points[1].y, 40.0);
  EXPECT_EQ(made->image8.GetPixel(5, 5), 200);
  EXPECT_TRUE(copy.IsObjectSelected(0));
  EXPECT_TRUE(copy.CanEdit());
  EXPECT_EQ(copy.GetMemorySize(), source.GetMemorySize()) << "the copy's images are counted like the source's";
}

TEST_F(VectorSeamTest, RotateAboutTurnsOnlyPointListKinds) {
  CMangaVector line;
  line.prop.kind = 2;
  line.points = {{2, 0}};
  line.RotateAbout(std::acos(-1.0) / 2, 1, 0);
  EXPECT_NEAR(line.points[0].x, 1.0, 1e-12);
  EXPECT_NEAR(line.points[0].y, 1.0, 1e-12) << "a quarter turn is clockwise on screen";
  CMangaVector text;
  text.prop.kind = 12;
  text.points = {{2, 0}};
  text.RotateAbout(1.0, 0, 0);
  EXPECT_EQ(text.points[0].x, 2.0);
}

}  // namespace
}  // namespace tesk
