// A 3D object on a vector layer of a document: drawn for the view, its scene
// shows the box's edges where the camera puts them, and the document saved
// and opened again draws the same pixels.
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "tests/scene3d/Scene3DFixtures.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdlib.h>

namespace tesk {
namespace {

using namespace testing_scene3d;

// Documents make their objects, and 3D objects their scenes, as the program
// has them made.
class Scene3DDocumentTest : public InstalledScenesTest {
protected:
  void SetUp() override {
    InstalledScenesTest::SetUp();
    vectorsBefore_ = SetVectorFactory(nullptr);
    InstallVectorObjects();
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    SetVectorFactory(vectorsBefore_);
    InstalledScenesTest::TearDown();
  }
  std::string Folder() {
    char name[] = "/tmp/kw-scene-XXXXXX";
    if (mkdtemp(name) != nullptr) folder_ = name;
    return folder_;
  }
  // What the view's pass draws of the document's first object.
  static CImage32 Drawn(CMangaEngine& document) {
    CImage32 canvas(document.GetWidth(), document.GetHeight());
    canvas.Fill(0xFF808080);
    CMangaVectorBase* object = document.GetLayer(0)->GetObjectAt(0);
    EXPECT_NE(object, nullptr);
    if (object != nullptr) object->Draw(canvas, TMangaRenderInfo());
    return canvas;
  }

private:
  TMangaVectorFactory vectorsBefore_ = nullptr;
  std::string folder_;
};

TEST_F(Scene3DDocumentTest, ASavedSceneOpensAndDrawsTheSamePixels) {
  CMangaEngine document(nullptr, nullptr);
  ASSERT_TRUE(document.Create(400, 300, kLayerKindVector));
  auto made = std::make_unique<CMangaVector>();
  made->SetEngine(&document);
  ASSERT_TRUE(made->Make3D("room"));
  made->bounds.Set(30, 20, 320, 240);
  auto& list = static_cast<CObjects3DList&>(*made->objects3D);
  int index = 0;
  CObject3D& box = *list.Add(index);
  box.SetBox(160, 90, 120);
  box.ry = 0.4;
  box.divlong = 3;
  auto& scene = static_cast<CScene3D&>(*made->scene);
  TCameraFormulas c;
  c.rx = -0.45;
  c.ry = 0.25;
  c.distance = 520;
  c.ApplyTo(scene);
  scene.culling = true;
  ASSERT_NE(document.GetLayer(0)->AppendObject(std::move(made), index), nullptr);

  const CImage32 before = Drawn(document);
  // The corners standing nearest the camera, where two front faces meet: in
  // the scene's rectangle at (30, 20), drawn at its full size.
  const NRECT rect(0, 0, 320, 240);
  int corners = 0;
  for (const CVector3<double> corner : {CVector3<double>(-80, 0, -60), CVector3<double>(-80, 90, -60),
                                        CVector3<double>(80, 90, -60), CVector3<double>(80, 90, 60)}) {
    const CVector3<double> turned(corner.x * std::cos(0.4) - corner.z * std::sin(0.4), corner.y,
                                  corner.x * std::sin(0.4) + corner.z * std::cos(0.4));
    const CVector2<double> p = c.Pixel(turned, rect);
    bool inked = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        inked = inked || before.GetPixel(30 + static_cast<int>(p.x) + dx, 20 + static_cast<int>(p.y) + dy) != kPaper;
    EXPECT_TRUE(inked) << "no edge at the corner " << corner.x << ", " << corner.y << ", " << corner.z;
    ++corners;
  }
  EXPECT_EQ(corners, 4);
  EXPECT_EQ(before.GetPixel(29, 100), 0xFF808080u) << "nothing outside the scene's box";
  EXPECT_EQ(before.GetPixel(31, 21), kPaper) << "the box lays paper";

  const std::string path = Folder() + "/scene.vkp";
  ASSERT_TRUE(PackDocumentFile(document, path, nullptr));
  CMangaEngine opened(nullptr, nullptr);
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(opened, path, nullptr, info, nullptr)) << info.error;
  const CImage32 after = Drawn(opened);
  int differing = 0;
  for (int y = 0; y < before.GetHeight(); ++y)
    for (int x = 0; x < before.GetWidth(); ++x) differing += before.GetPixel(x, y) != after.GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tesk
