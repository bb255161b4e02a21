// What a document window asks of the work that lands after it: the input
// controller's event handlers, saving, the project and lock files, the
// progress window, the transform and panel-division commands, the shortcut
// key names and the other windows' small updates. Each is a plain function
// the later code (or a test) fills; an empty one does nothing and answers
// "nothing to refresh", "no" or "". What several windows react to is a list
// of listeners, each window first when it is made.
#pragma once

#include "app/TListeners.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CMangaEvent;
class TMDIChild;

struct TDocumentSeams {
  // The controller's handlers (the document's own controller; a test may put
  // others in their place); each answers the refresh flags of what it changed.
  using TPointerHandler =
      std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, std::uint8_t button, int x, int y)>;
  using TKeyHandler = std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, std::uint16_t key)>;
  TPointerHandler mouseDown;
  TPointerHandler mouseMove;
  TPointerHandler mouseUp;
  TKeyHandler keyDown;
  TKeyHandler keyUp;
  // The main window's shortcut keys, after the document saw the key.
  std::function<void(std::uint16_t key)> shortcutKey;

  // Saving the document: to its own file (UTF-8 path; true when written),
  // and under a new name chosen in the save dialog (false when cancelled or
  // failed).
  std::function<bool(TMDIChild&, const std::string& path, bool addToRecent)> save;
  std::function<bool(TMDIChild&)> saveAs;
  // The project's page stored in this file (UTF-8 path) is read again after a save.
  std::function<void(const std::string& path)> refreshProjectPageOfFile;
  // A project is open with a page in this file (UTF-8 path; the real paths
  // are compared, so a link or a "." part does not hide the page).
  std::function<bool(const std::string& path)> isProjectPage;
  // The lock file of the document's file (UTF-8 path) and its lock-list entry removed.
  std::function<void(const std::string& path)> removeLockFile;
  // The progress window of a long operation is shown.
  std::function<bool()> progressShown;

  // The pending transform applied (filtered or not); answers refresh flags.
  std::function<std::uint32_t(TMDIChild&, bool filter)> applyPendingTransform;
  // A panel frame of the current vector layer contains the canvas point.
  std::function<bool(TMDIChild&, int x, int y)> findFrameAt;
  // The panel there divided into two rows (or columns), or as the division dialog asks.
  std::function<void(TMDIChild&, int x, int y, bool rows)> divideFrameAt;
  std::function<void(TMDIChild&)> divideFrameDialog;

  // The other windows.
  std::function<void(int x, int y)> addTextAt;      // the object window starts a text object there
  std::function<bool()> layerEmphasised;            // the layer window emphasises a layer
  std::function<bool()> endLayerEmphasis;           // ends it; true when one was shown
  std::function<void()> naviButtons;                // navigator buttons and undo/redo labels
  std::function<void()> naviRestoreStatus;          // navigator status panels after a drag
  std::function<void(std::uint32_t ms)> naviFrameTime;  // a hand drag's frame time
  std::function<void()> snapButtons;                // the snap window repaints its snap buttons
  TListeners<> keyLists;                            // layer and object lists that show held keys

  // A pen sample the tablet has just read (its position mapped to the
  // canvas window's point x, y); answers the refresh flags. The document's
  // own controller, as the handlers above.
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, double x, double y)> tabletSample;
};

}  // namespace tesk
