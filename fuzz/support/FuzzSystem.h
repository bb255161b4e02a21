// The document system that the fuzz targets' engines are made with: it
// answers the layer thumbnail size, which reading a document asks for.
#pragma once

#include "engine/EngineSeams.h"

namespace tesk::fuzz {

class CFuzzSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

}  // namespace tesk::fuzz
