// Builders shared by the compositing and document-query tests: layers of each
// kind added straight into an engine, and a vector object that paints a box.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "image/CImage32.h"
#include "tests/engine/FakeVector.h"

#include <cstdint>
#include <memory>

namespace tesk::testing {

class CCompositeTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// A vector object that stores its colour into the canvas box (x0, y0) ..
// (x1 - 1, y1 - 1), placed through the render record's offsets.
class CBoxVector final : public CFakeVector {
public:
  CBoxVector(int bx0, int by0, int bx1, int by1, std::uint32_t c, bool v = true)
      : CFakeVector(kVectorKindPolygon, v), x0(bx0), y0(by0), x1(bx1), y1(by1) {
    color = c;
  }

  void Draw(CImage32& target, const TMangaRenderInfo& info) override {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        target.SetPixel(x + static_cast<int>(info.originX), y + static_cast<int>(info.originY), color);
      }
    }
  }
  void RenderText() override { ++textRenders; }

  int x0, y0, x1, y1;
  int textRenders = 0;
};

// A layer of the kind on top of the stack, its image w x h (vector layers:
// the canvas size), at offset (ofsx, ofsy).
inline CMangaLayer* AddTestLayer(CMangaEngine& engine, std::int8_t kind, int w, int h, int ofsx = 0, int ofsy = 0) {
  int index = 0;
  CMangaLayer* layer = engine.AddLayerWithFlag(index);
  if (layer == nullptr) return nullptr;
  layer->owner = &engine;
  layer->kind = kind;
  layer->prop.ofsx = ofsx;
  layer->prop.ofsy = ofsy;
  switch (kind) {
    case kLayerKind32: layer->pixels32.Resize(w, h); break;
    case kLayerKind8: layer->pixels8.Resize(w, h); break;
    case kLayerKind1: layer->pixels1.Resize(w, h); break;
    default: layer->SetSize(engine.GetWidth(), engine.GetHeight()); break;
  }
  return layer;
}

inline CBoxVector* AddBox(CMangaLayer& layer, int x0, int y0, int x1, int y1, std::uint32_t color,
                          bool visible = true) {
  auto box = std::make_unique<CBoxVector>(x0, y0, x1, y1, color, visible);
  CBoxVector* raw = box.get();
  int index = 0;
  return layer.AppendObject(std::move(box), index) != nullptr ? raw : nullptr;
}

}  // namespace tesk::testing
