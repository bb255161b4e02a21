// The canvas view; nothing is drawn yet.
#include "view/CMangaView.h"

namespace tesk {

CMangaView::CMangaView() : info_(std::make_unique<CMangaViewInfo>(this)) {}

void CMangaView::SetClientSize(int w, int h) {
  clientWidth_ = w;
  clientHeight_ = h;
}

void CMangaView::Invalidate(int, int, int) {}

void CMangaView::Draw(platform::TWindowHandle, int, int, int) {}

void CMangaView::DrawRect(platform::TWindowHandle, int, int, int, int) {}

void CMangaView::CenterCanvas() {}

}  // namespace tesk
