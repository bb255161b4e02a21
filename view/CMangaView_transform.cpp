// The transform tool's floating pixels drawn turned and scaled, and the
// layers' clip flags around an emphasised pass.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::SaveClipFlags(std::vector<std::int32_t>& flags) const { flags.clear(); }
void CMangaView::ClearClipFlags() {}
void CMangaView::RestoreClipFlags(const std::vector<std::int32_t>&) {}

}  // namespace tesk
