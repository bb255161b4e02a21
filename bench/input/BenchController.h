// The document and the controller a document window holds, for benchmarks
// that drive commands and input handlers without a window.
#pragma once

#include "app/CMangaSystem.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TMangaToolState.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

namespace tesk {

struct TBenchController {
  CMangaSystem system;
  CMangaAlign snap;
  CMangaEngine engine{&snap, &system};
  CMangaView view;
  TMangaToolState tool;
  CMangaControl control;
  CMangaUndo undo;
  CMangaEvent event;
};

}  // namespace tesk
