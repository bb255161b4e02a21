// The application's settings object.
#include "app/CMangaSystem.h"


namespace tesk {
int CMangaSystem::GetLayerThumbSize() const { return layerThumbSize; }

}  // namespace tesk
