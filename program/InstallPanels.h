// The layer and object windows take over their seams of the main window.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

void InstallPanels(TShellSeams& seams);

}  // namespace tesk
