// What the main window asks of the parts of the shell that stand beside it:
// the settings code that reads and writes its keys, the group labels, the
// keyboard shortcuts, opening documents and the lock files. Each is a plain
// function so that a test can watch the order of start-up and shut-down; an
// empty one does nothing (the keys keep their defaults).
#pragma once

#include "app/DocumentReaders.h"
#include "app/DocumentWriters.h"
#include "app/MainWindowSeams.h"
#include "app/TListeners.h"

#include <functional>
#include <string>

namespace tesk {

class TMainForm;

struct TShellSeams {
  // The main window's keys of config.xml, applied after the stores loaded.
  std::function<void(TMainForm&)> loadConfig;
  std::function<void(TMainForm&)> saveConfig;
  // The user's group labels of label.xml.
  std::function<void(TMainForm&)> loadCollections;
  std::function<void(TMainForm&)> saveCollections;
  // shortcut.xml; a missing file leaves the built-in shortcuts.
  std::function<void(TMainForm&, const std::string& path)> loadShortcuts;
  std::function<bool(TMainForm&, const std::string& path)> saveShortcuts;
  // The shortcuts' key texts written into the menu captions.
  std::function<void(TMainForm&)> applyShortcutCaptions;
  // File > Preferences: the dialog filled, shown and applied.
  std::function<void(TMainForm&)> preferences;
  // Opens a document in a new window; false when it was not opened.
  std::function<bool(TMainForm&, const std::string& path, bool addToRecent, bool asTemplate)> openDocument;
  // Deletes the lock files this instance made, and lock.xml; at start-up
  // right after the settings loaded, and at shut-down.
  std::function<void(TMainForm&)> removeLockFiles;
  // The windows of the folders above the shell register their factories
  // and settings writers (CWindowRegistry) when the main window is made, in
  // the order they were added.
  TListeners<TMainForm&> installWindows;
  // The file readers and writers of the folders above the shell.
  TDocumentReaders readers;
  TDocumentWriters writers;
  // What the main window asks of the shortcut table and the tool windows;
  // the window takes them over when it is made.
  TMainWindowSeams window;
};

// The shell's own forms of the seams that no later part has taken over:
// shortcut.xml written as an empty list (the built-in shortcuts stand), and
// documents opened and lock files removed by the main window itself (with
// no readers installed every file ends in the read-failure message).
TShellSeams DefaultShellSeams();

}  // namespace tesk
