// The input controller.
#include "input/CMangaEvent.h"

namespace tesk {

CMangaEvent::CMangaEvent(CMangaViewBase* view, TMangaToolState* tool, CMangaUndo* undo)
    : view_(view), tool_(tool), undo_(undo) {}

}  // namespace tesk
