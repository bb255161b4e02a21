// What the page preview popup beside the layer window counts as a rest (its
// timer rule is the hover popups' own, app/HoverPopupRule.h), and where it
// goes.
#pragma once

namespace tesk {

class CMangaViewProject;

// Whether a tick sees a rest that the popup shows: the layer window on its
// project tab, the pointer inside its client area above the status bar, on
// a page with a document, and previews switched on.
bool PreviewHoverQualifies(const CMangaViewProject& project, bool projectTab, bool pointerInList);

// The popup's left edge: right of the layer window, or left of it when the
// thumbnail would pass the screen's full width.
int PreviewLeft(int layerLeft, int layerWidth, int thumbWidth, int screenWidth);

}  // namespace tesk
