// The snap state.
#include "input/CMangaAlign.h"

namespace tesk {

CMangaAlign::CMangaAlign() = default;

}  // namespace tesk
