// The whole document reduced into an image, without any view state.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::RenderToImage(CImage32*, double) {}

}  // namespace tesk
