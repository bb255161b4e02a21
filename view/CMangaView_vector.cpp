// The vector layers' display caches, rasterised for the view.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::RefreshVectorCaches(bool, int) {}

void CMangaView::DrawVectorLayerCache(int, bool) {}

}  // namespace tesk
