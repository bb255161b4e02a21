// The document window's pointer seams filled with the input controller's
// handlers, so that strokes reach the canvas.
#pragma once

namespace tesk {

struct TDocumentSeams;

// Fills the pointer handlers of seams; the others stay as they are.
void InstallInputHandlers(TDocumentSeams& seams);

}  // namespace tesk
