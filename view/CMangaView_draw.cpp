// The un-centred renderer: the whole view, and a canvas rectangle of it.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::Draw(platform::TWindowHandle, int, int, int) {}

void CMangaView::DrawRect(platform::TWindowHandle, int, int, int, int) {}

}  // namespace tesk
