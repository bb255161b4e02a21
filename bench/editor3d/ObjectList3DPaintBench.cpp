// The 3D window's object list repainted as the pointer moves over it: 20
// visible rows of 40 objects (boxes, planes, roofs and cameras) in a
// 240 x 800 panel, two text lines per row; one thread. A frame is 16.7 ms.
// The peer paints the same rows with the platform keeping no fonts, so each
// text line opens its font anew (size object, metrics), as every line did
// before fonts were kept by face, height and weight.
#include "editor3d/CMangaViewList3D.h"
#include "platform/CGlyphFont.h"
#include "platform_qt/CImageView.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tesk;

struct TListScene {
  CObjects3DList list;
  CScene3D scene;
  CMangaViewList3D panel;

  TListScene() {
    for (int i = 0; i < 40; ++i) {
      int index = -1;
      CObject3D& o = *list.Add(index);
      switch (i % 4) {
        case 0: o.SetBox(100, 250.5, 33.333); o.name = "Box" + std::to_string(i); break;
        case 1: o.SetPlane(364, 273, 4, 3); o.name = "Plane" + std::to_string(i); break;
        case 2: o.SetRoof(100, 20, 30, 0.5); o.name = "Roof" + std::to_string(i); break;
        default: o.SetCamera(scene); o.name = "Camera" + std::to_string(i); break;
      }
    }
    panel.SetObjectList(&list);
    panel.SetScene(&scene);
    panel.Rows().keyDown = [](std::uint16_t) { return false; };
    panel.Resize(nullptr, 240, 800);
  }
};

void Repaint(benchmark::State& state, int keptFonts) {
  platform::SetGlyphFontCacheLimit(keptFonts);
  TListScene s;
  int y = 0;
  for (auto _ : state) {
    s.panel.MouseMove(100, y);  // the hovered row moves, as under the pointer
    y = (y + 7) % 800;
    s.panel.DrawPanel();
    benchmark::DoNotOptimize(s.panel.PanelImage().GetPixel(100, 10));
  }
  platform::SetGlyphFontCacheLimit(64);
}

void BM_ObjectList3DRepaint(benchmark::State& state) { Repaint(state, 64); }
void BM_ObjectList3DRepaintFontPerLine(benchmark::State& state) { Repaint(state, 0); }
BENCHMARK(BM_ObjectList3DRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectList3DRepaintFontPerLine)->Unit(benchmark::kMillisecond);

}  // namespace
