// Picking the objects of the current vector layer: the object tool's
// rectangle pick, one object's selection flag, and the rectangular panel
// frame under a canvas point that the panel-division items need.
// Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

namespace tesk {

class CMangaEvent;
class CMangaLayer;

// Selection modes of the rectangle pick (the held keys choose them).
inline constexpr int kPickReplace = 0;  // no key
inline constexpr int kPickAdd = 1;      // Shift
inline constexpr int kPickToggle = 2;   // Ctrl

// The objects with a drawn outline point inside the rectangle (window
// pixels; a negative side is turned round) are selected by mode. When the
// pick leaves nothing selected, the object with the outline point nearest to
// the rectangle's centre becomes the only one selected. A replace pick over
// a layer whose objects are all hidden changes nothing. Records no undo.
void SelectObjectsInRect(CMangaEvent& event, platform::TWindowHandle window, int x, int y, int w, int h, int mode);

// With add the object's flag is set, otherwise toggled; a set flag makes it
// current. Then current and selection are brought in line. An index outside
// the list changes nothing.
void SetObjectSelectFlag(CMangaLayer& layer, int index, bool add);

// The first rectangular panel frame in list order whose rectangle holds the
// canvas point (right and bottom edges excluded). index is -1 when none is
// found or the current layer is not a vector layer.
bool HitTestRectFrame(const CMangaEvent& event, int x, int y, int& index);

}  // namespace tesk
