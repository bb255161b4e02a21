// The shut-down half of the settings: the main window's and the settings
// object's values written into section "MainWindow" of the configuration
// store, and the group labels into the label store, in memory only; the
// close handler saves both stores afterwards. The keys, their types and
// their order match what the start-up load reads. An entry the store already
// holds keeps its place; a new one is appended to its section.
#pragma once

#include "core/CConfigFile.h"
#include "settings/GroupLabels.h"

#include <cstdint>

namespace tesk {

class TMainForm;

// The main window as its close finds it. A minimised window keeps the size
// and state of the store, since a minimised size says nothing of the window.
struct TWindowPlacement {
  enum class TState : std::uint8_t { Normal, Minimised, Maximised };
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  TState state = TState::Normal;
};

// The live bounds and state of the main window.
TWindowPlacement CurrentPlacement(const TMainForm& form);

// All keys of section "MainWindow" from the form, with the window given.
void SaveConfigWith(const TMainForm& form, const TWindowPlacement& window, CConfigFile& store);

// The main window's settings into its configuration store.
void SaveConfig(TMainForm& form);

}  // namespace tesk
