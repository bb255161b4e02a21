// The decisions of a document window that need no window: which screen
// cursor a cursor number of the input controller shows, which popup menu a
// release opens, the 90-degree turns of a pending transform, where its
// panel stays in sight and the zoom that fits the canvas into the window.
#pragma once

#include "core/CVector2.h"
#include "image/NRECT.h"

#include <cstdint>
#include <span>

namespace tesk {

struct TMangaToolState;

// What a cursor number shows: a tool cursor of the screen's slots, one of
// the system cursors, or the ordinary arrow.
struct TToolCursor {
  enum class TKind : std::uint8_t { kDefault, kSlot, kNotAllowed, kHourglass, kIBeam };
  TKind kind = TKind::kDefault;
  int slot = 0;  // for kSlot
};
TToolCursor ToolCursorFor(std::uint8_t cursorId);

enum class TDocumentPopup : std::uint8_t { kNone, kBrush, kShape, kDivision };

// What the release and the press before it were.
struct TPopupInput {
  std::uint8_t button = 0;  // 0 left, 1 right, 2 middle
  int x = 0;                // release, client coordinates
  int y = 0;
  CVector2<double> pressWinPos{0.0, 0.0};  // the controller's press position
  int mouseDownX = 0;
  int mouseDownY = 0;
  std::uint32_t now = 0;  // millisecond clock
  std::uint32_t middleDownTime = 0;
  bool noKeyDown = true;
  std::uint8_t brushSnap = 0;
  bool directionInput = false;  // the snap's direction is being given
};

// The menu a release opens: a right click exactly where it was pressed, or a
// middle click that moved less than 10 pixels within 300 ms, with no key
// held; then by the tool's group.
TDocumentPopup ChooseDocumentPopup(const TPopupInput& in, const TMangaToolState& tool);

// A pending transform's angle (radians) turned to the next multiple of 90
// degrees right or left; the result in degrees.
double TurnTransformAngle90(double angle, bool right);

// Where the transform panel's bar of the given height lies on the canvas
// area, so that the tool windows floating over the document leave it in
// sight (all rectangles in screen points): along the bottom edge, else along
// the top edge, over the rightmost stretch of that edge that no cover
// overlaps and that is at least width long; the whole bottom edge when no
// stretch is.
NRECT PlaceTransformPanel(const NRECT& canvas, int height, int width, std::span<const NRECT> covers);

// The zoom at which a canvas of canvasWidth x canvasHeight (its bounding box
// when the view is turned) fits the available area with a 1 % border; false
// when the area is smaller than 10 pixels either way or the canvas is empty.
bool FitZoomFor(int availableWidth, int availableHeight, double canvasWidth, double canvasHeight, double& zoom);

}  // namespace tesk
