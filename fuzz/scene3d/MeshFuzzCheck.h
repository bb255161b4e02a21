// What both mesh-reader targets check of any bytes: a refusal leaves the
// lists empty, every face read names vertices that were read, and the mesh
// made of them draws as the current object of a small scene, shadows and
// box included.
#pragma once

#include "image/CImage32.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace tesk::fuzz {

inline void CheckMeshReader(bool (*read)(std::string_view, CVertices3D&, CMesh3D&), const std::uint8_t* data,
                            std::size_t size) {
  CVertices3D vertices;
  CMesh3D mesh;
  const bool ok = read({reinterpret_cast<const char*>(data), size}, vertices, mesh);
  if (!ok && (vertices.GetCount() != 0 || mesh.GetCount() != 0)) std::abort();
  for (int i = 0; i < mesh.GetCount(); ++i)
    if (!mesh.GetFace(i)->IsValid(vertices.GetCount())) std::abort();
  if (!ok) return;

  CObjects3DList list;
  int index = 0;
  list.Add(index)->SetMesh(vertices, mesh, 100, 100, 100);
  CScene3D scene;
  scene.SetObjectList(&list);
  scene.culling = size % 2 == 0;
  CImage32 lines(64, 48);
  CImage32 shade(64, 48);
  TSceneProjection projection;
  scene.Render(lines, shade, NRECT(0, 0, 64, 48), projection);
}

}  // namespace tesk::fuzz
