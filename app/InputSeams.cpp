// The document window's pointer seams filled with the input controller's handlers.
#include "app/InputSeams.h"

#include "app/DocumentSeams.h"
#include "input/CMangaEvent.h"

namespace tesk {

// The lambdas capture nothing: the controller and window arrive with each call, so one set of
// handlers serves whichever document calls them. Results go back to the caller unchanged.
void InstallInputHandlers(TDocumentSeams& seams) {
  seams.mouseDown = [](CMangaEvent& event, platform::TWindowHandle window, std::uint8_t button, int x, int y) {
    return event.OnMouseDown(window, button, x, y);
  };
  seams.mouseMove = [](CMangaEvent& event, platform::TWindowHandle window, std::uint8_t button, int x, int y) {
    return event.OnMouseMove(window, button, x, y);
  };
  seams.mouseUp = [](CMangaEvent& event, platform::TWindowHandle window, std::uint8_t button, int x, int y) {
    return event.OnMouseUp(window, button, x, y);
  };
  // Tablet positions stay floating point, unlike the whole mouse coordinates, so fractions of a
  // pixel reach the controller.
  seams.tabletSample = [](CMangaEvent& event, platform::TWindowHandle window, double x, double y) {
    return event.AddTabletSample(window, x, y);
  };
}

}  // namespace tesk
