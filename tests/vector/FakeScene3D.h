// A stand-in for the 3D subsystem: a scene whose object list holds numbers
// (so that a copy can be told apart) and whose render draws a fixed pattern,
// and a fixture that installs their factory.
#pragma once

#include "vector/Scene3DSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tesk::testing_vector {

struct CFakeList : CObjects3DListBase {
  std::vector<int> objects;
  bool Assign(const CObjects3DListBase& src) override {
    const auto* from = dynamic_cast<const CFakeList*>(&src);
    if (from == nullptr) return false;
    objects = from->objects;
    return true;
  }
};

inline constexpr std::uint32_t kSceneLineColor = 0xFF000000;
inline constexpr std::uint32_t kSceneFaceColor = 0xFF0000FF;

// Renders a black line along the scene's top row and a blue face over the
// rest of its left half; records what it was given.
struct CFakeScene : CScene3DBase {
  double cameraDistance = 600.0;
  CObjects3DListBase* list = nullptr;
  bool handles = false;
  bool perspective = false;
  NRECT lastViewport;
  int renders = 0;

  bool Assign(const CScene3DBase& src) override {
    const auto* from = dynamic_cast<const CFakeScene*>(&src);
    if (from == nullptr) return false;
    cameraDistance = from->cameraDistance;
    return true;
  }
  void SetObjectList(CObjects3DListBase* l) override { list = l; }
  void SetRenderFlags(bool h, bool p) override {
    handles = h;
    perspective = p;
  }
  void Render(CImage32& lineImage, CImage32& shadeImage, const NRECT& viewport,
              TSceneProjection& projection) override {
    ++renders;
    lastViewport = viewport;
    for (int x = 0; x < viewport.width; ++x) lineImage.SetPixel(viewport.x + x, viewport.y, kSceneLineColor);
    for (int y = 1; y < viewport.height; ++y)
      for (int x = 0; x < viewport.width / 2; ++x) shadeImage.SetPixel(viewport.x + x, viewport.y + y, kSceneFaceColor);
    projection.vertices = {{static_cast<double>(viewport.x), static_cast<double>(viewport.y)}};
  }
  void WriteXml(tinyxml2::XMLElement&, const CObjects3DListBase&) const override {}
  void ReadXml(object_xml::CAttrReader&, CObjects3DListBase&) override {}
};

class FakeScenesTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = SetScene3DFactory({[]() -> std::unique_ptr<CObjects3DListBase> { return std::make_unique<CFakeList>(); },
                                   []() -> std::unique_ptr<CScene3DBase> { return std::make_unique<CFakeScene>(); }});
  }
  void TearDown() override { SetScene3DFactory(previous_); }

private:
  TScene3DFactory previous_;
};

}  // namespace tesk::testing_vector
