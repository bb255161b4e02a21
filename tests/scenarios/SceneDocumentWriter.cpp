// Writes, with the program's own document writer, the native document the 3D
// scene scenario opens: 400 x 300 pixels, one vector layer holding a 3D
// object at (20, 20), 360 x 260, whose scene holds one box 160 x 90 x 120
// turned 0.4 about the vertical, seen by a camera pitched -0.2 and turned
// 0.25, 520 from the origin, 90 degrees wide, without culling or shadows
// (scenario_scene3d.py evaluates the camera from the same numbers):
//   scene_document_writer <file.vkp>
#include "docfile/DocumentContainer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "vector/CMangaVector.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scene_document_writer <file.vkp>\n");
    return 2;
  }
  tesk::InstallVectorObjects();
  tesk::InstallScene3D();
  tesk::CMangaEngine document(nullptr, nullptr);
  auto made = std::make_unique<tesk::CMangaVector>();
  made->SetEngine(&document);
  made->SetName("room");
  if (!document.Create(400, 300, tesk::kLayerKindVector) || !made->Make3D("room")) return 1;
  made->bounds.Set(20, 20, 360, 260);
  auto& list = static_cast<tesk::CObjects3DList&>(*made->objects3D);
  int index = 0;
  tesk::CObject3D& box = *list.Add(index);
  box.SetBox(160, 90, 120);
  box.ry = 0.4;
  auto& scene = static_cast<tesk::CScene3D&>(*made->scene);
  scene.ax = scene.ay = scene.az = 0.0;
  scene.rx = -0.2;
  scene.ry = 0.25;
  scene.rz = 0.0;
  scene.distance = 520;
  scene.angle = 90;
  scene.culling = false;
  scene.shadowing = false;
  scene.UpdateEye();
  tesk::CMangaLayer* layer = document.GetLayer(0);
  if (layer->AppendObject(std::move(made), index) == nullptr) return 1;
  layer->RefreshAll();
  if (!tesk::PackDocumentFile(document, argv[1], nullptr)) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
