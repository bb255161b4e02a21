// The filter dialogs take over their items of the main window's Filter menu.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

void InstallFilters(TShellSeams& seams);

}  // namespace tesk
