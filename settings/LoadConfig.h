// The application settings of config.xml (section "MainWindow") copied into
// the main window, the settings object with its grid, and the drawing state,
// once at start-up. A key that is absent, or stored with another type,
// leaves its setting as it was; values a hand-edited file could make harmful
// are kept within what the program's own dialogs produce.
#pragma once

#include "core/CConfigFile.h"

namespace tesk {

class TMainForm;

// The defaults of new document windows: (0, 0), 550 x 550.
void ResetChildPlacement(TMainForm& form);

// The whole section from the main window's store, in the stored order.
void LoadConfig(TMainForm& form);

}  // namespace tesk
