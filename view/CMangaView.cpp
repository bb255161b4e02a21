// The canvas view; nothing is drawn yet.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::Invalidate(int, int, int) {}

void CMangaView::Draw(platform::TWindowHandle, int, int, int) {}

void CMangaView::DrawRect(platform::TWindowHandle, int, int, int, int) {}

void CMangaView::CenterCanvas() {}

}  // namespace tesk
