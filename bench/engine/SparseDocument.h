// The sparse page of SparseLayers.h as a document: one 32-bit layer per
// square list, for the benchmarks of our compositor and renderers.
#pragma once

#include "bench/engine/SparseLayers.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"

#include <memory>

namespace tesk::bench {

class CBenchSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
  const TViewSettings& GetViewSettings() const override { return view; }
  TViewSettings view;
};

// withMipmaps: the reduced levels the canvas view draws below zoom 1; snap:
// the snap state the document points at (none by default).
inline std::unique_ptr<CMangaEngine> SparseDocument(CBenchSystem& system, int layers, bool withMipmaps = false,
                                                    CMangaAlign* snap = nullptr) {
  auto engine = std::make_unique<CMangaEngine>(snap, &system);
  engine->Reset(kPageWidth, kPageHeight);
  for (int l = 0; l < layers; ++l) {
    int index = 0;
    CMangaLayer* layer = engine->AddLayerWithFlag(index);
    layer->owner = engine.get();
    layer->kind = kLayerKind32;
    layer->pixels32.Resize(kPageWidth, kPageHeight);
    TFillInfo fill;
    for (const TSquare& s : LayerSquares(l)) {
      fill.color = s.color;
      layer->pixels32.FillRect(fill, s.x, s.y, kSquareSide, kSquareSide);
    }
    if (withMipmaps) layer->mipmap32.BuildTiles();
  }
  return engine;
}

}  // namespace tesk::bench
