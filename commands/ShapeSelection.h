// The selection tools that make a selection from a shape or a region:
// rectangle, ellipse, polygon (and lasso) and the automatic selection. Each
// replaces the selection (mode 0), adds to it (1) or subtracts from it (2),
// follows the view's rotation and reads the selection tool options of the
// drawing state. Window-message thread only.
#pragma once

#include "geometry/CShape.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

namespace tesk {

class CMangaEvent;

// A drag in canvas pixels: the dragged rectangle (w or h may be negative) and
// its extent along the window axes (window extent / zoom).
struct TDragRect {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;
  double sw = 0.0;
  double sh = 0.0;
};

// A drag without extent clears an existing selection ("Select (Clear)").
void SelectRect(CMangaEvent& event, platform::TWindowHandle window, const TDragRect& drag, int mode);
void SelectEllipse(CMangaEvent& event, platform::TWindowHandle window, const TDragRect& drag, int mode);
// The caller's points (canvas coordinates) are used up: the list is emptied.
void SelectPolygon(CMangaEvent& event, platform::TWindowHandle window, CShape& points, int mode);
// The region at the pressed canvas pixel by the wand options, grown by
// growth pixels; a fill that finds nothing, starts outside or is cancelled
// leaves the selection and the history as they were. Holds the busy flag
// and the progress window (with Cancel until the region is found).
void SelectAuto(CMangaEvent& event, platform::TWindowHandle window, int x, int y, int mode, int growth,
                ProgressCallback progress);

// A negative w moves x by w and makes w positive (h likewise); the values
// are truncated, clipped to the canvas and written back; false when nothing
// is left.
bool ClipShapeRectToCanvas(int canvasWidth, int canvasHeight, double& x, double& y, double& w, double& h);
// The 1 x 1 rectangles at the truncated points united, grown by 1 each way.
NRECT GetShapeIntBounds(const CShape& outline);

}  // namespace tesk
