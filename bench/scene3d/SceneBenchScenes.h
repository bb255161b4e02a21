// The scenes the 3D benchmarks and their cairo comparison share, drawn into
// an A4 page at 600 dpi: 1,024 boxes standing in a 32 x 32 field, and one
// imported mesh of 100,352 triangles (a rippled grid); and the segments the
// line renderer draws for them, projected once, which both line drawers
// take as they are.
#pragma once

#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tesk::bench {

inline constexpr int kScenePageWidth = 4961;
inline constexpr int kScenePageHeight = 7016;

struct TSceneSegment {
  CVector2<double> from;
  CVector2<double> to;
  int mode;  // 1 thin, 2 bold, as CScene3D::DrawLine2D takes it
};

struct TBenchScene {
  CObjects3DList list;
  CScene3D scene;
  NRECT page{0, 0, kScenePageWidth, kScenePageHeight};

  TBenchScene() {
    scene.SetObjectList(&list);
    scene.shadowing = false;
    scene.rx = -0.6;
    scene.ry = 0.3;
  }

  // Every face outline as Render draws it without culling or grid lines:
  // each edge of each face cut at the near plane and projected.
  std::vector<TSceneSegment> Segments() {
    std::vector<TSceneSegment> out;
    scene.SetViewport(page);
    const CMatrix4<double> view = scene.GetViewMatrix();
    for (int i = 0; i < list.GetCount(); ++i) {
      const CObject3D& o = *list.GetAt(i);
      const CMatrix4<double> m = scene.GetObjectMatrix(o) * view;
      const int mode = o.kind == kObject3DMesh ? 1 : 2;
      for (int f = 0; f < o.mesh.GetCount(); ++f) {
        const CFace3D& face = *o.mesh.GetFace(f);
        for (int k = 0; k < face.num; ++k) {
          CVector3<double> a = CMatrix4<double>::TransformPoint(m, o.vertices.GetVertex(face.Index(k))->Position());
          CVector3<double> b =
              CMatrix4<double>::TransformPoint(m, o.vertices.GetVertex(face.Index((k + 1) % face.num))->Position());
          if (scene.ClipNear(a, b)) out.push_back({scene.Project(a), scene.Project(b), mode});
        }
      }
    }
    return out;
  }
};

// 32 x 32 boxes of 60 units, 100 apart, seen from 4,000 units.
inline std::unique_ptr<TBenchScene> BoxField() {
  auto s = std::make_unique<TBenchScene>();
  s->scene.distance = 4000;
  s->scene.UpdateEye();
  int index = 0;
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      CObject3D& box = *s->list.Add(index);
      box.SetBox(60, 40 + (x * 7 + z * 13) % 50, 60);
      box.px = (x - 15.5) * 100;
      box.pz = (z - 15.5) * 100;
    }
  return s;
}

// A 225 x 225 vertex grid rippled in y, its 224 x 224 cells split into two
// triangles each, fitted to 2,000 x 300 x 2,000 units.
inline std::unique_ptr<TBenchScene> RippledMesh() {
  auto s = std::make_unique<TBenchScene>();
  s->scene.distance = 2600;
  s->scene.UpdateEye();
  constexpr int n = 225;
  CVertices3D v;
  v.Reserve(n * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) v.AddVertex(x, 10.0 * std::sin(x * 0.15) * std::cos(z * 0.11), z);
  CMesh3D f;
  f.Reserve(2 * (n - 1) * (n - 1));
  for (int z = 0; z + 1 < n; ++z)
    for (int x = 0; x + 1 < n; ++x) {
      const int a = z * n + x;
      f.AddTriangle(a, a + 1, a + n + 1);
      f.AddTriangle(a, a + n + 1, a + n);
    }
  int index = 0;
  CObject3D& mesh = *s->list.Add(index);
  mesh.SetMesh(v, f, 2000, 300, 2000);
  mesh.px = -1000;
  mesh.pz = -1000;
  return s;
}

}  // namespace tesk::bench
