// The document window's pointer and key seams filled with the input
// controller's handlers, so that strokes and canvas keys reach the canvas.
#pragma once

namespace tesk {

struct TDocumentSeams;
struct TMainWindowSeams;

// Fills the pointer, key and double-click handlers of seams; the others
// stay as they are.
void InstallInputHandlers(TDocumentSeams& seams);
// The navigator's rotate buttons turn the view by the controller's step, and
// the canvas keys ask the shortcut table of seams (filled before this).
void InstallViewKeys(TMainWindowSeams& seams);

}  // namespace tesk
