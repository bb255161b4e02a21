// Edit > Undo and Edit > Redo: one step of a document's history applied, the
// document's derived data refreshed, and the update flags for the windows.
// Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

namespace tesk {

class CMangaEngine;
class CMangaUndo;
class CMangaViewBase;

inline constexpr int kUndoMode = 0;
inline constexpr int kRedoMode = 1;

// Returns the main window's refresh flags; 0 when nothing was applied (no
// step to take, the engine busy, or a record naming a layer or object that
// no longer exists).
int ExecuteUndoRedo(int mode, platform::TWindowHandle window, CMangaEngine& document, CMangaViewBase& view,
                    CMangaUndo& undo);

}  // namespace tesk
