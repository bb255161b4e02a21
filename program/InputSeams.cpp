// The document window's pointer seams filled with the input controller's handlers.
#include "program/InputSeams.h"

#include "app/DocumentSeams.h"
#include "app/MainWindowSeams.h"
#include "app/TMDIChild.h"
#include "input/CMangaEvent.h"
#include "input/PressSeams.h"

#include <utility>

namespace tesk {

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
  seams.tabletSample = [](CMangaEvent& event, platform::TWindowHandle window, double x, double y) {
    return event.AddTabletSample(window, x, y);
  };
  seams.keyDown = [](CMangaEvent& event, platform::TWindowHandle window, std::uint16_t key) {
    return event.OnKeyDown(window, key);
  };
  seams.keyUp = [](CMangaEvent& event, platform::TWindowHandle window, std::uint16_t key) {
    return event.OnKeyUp(window, key);
  };
  seams.doubleClick = [](CMangaEvent& event, platform::TWindowHandle window) { return event.OnDoubleClick(window); };
  // The temporary hand modes end with the forgotten keys; the caller redraws.
  seams.forgetKeys = [](CMangaEvent& event) { event.ResetKeyState(nullptr); };
}

void InstallViewKeys(TMainWindowSeams& seams) {
  // The navigator's left button turns up (direction 0), its right one down.
  seams.rotateViewStep = [](TMDIChild& document, bool right, int step) {
    return document.Event.RotateViewStep(document.CanvasHandle(), right ? 1 : 0, step);
  };
  TPressCommands commands = PressCommands();
  commands.isShortcutDown = seams.isShortcutDown;
  SetPressCommands(std::move(commands));
}

}  // namespace tesk
