// The filter dialogs take over their items of the main window's Filter menu.
#pragma once

#include "app/ShellSeams.h"
#include "filters/FilterWindows.h"

#include <memory>

namespace tesk {

// Also answers what the filter dialogs offer other windows, filled as the
// dialogs are made.
std::shared_ptr<const TFilterCommands> InstallFilters(TShellSeams& seams);

}  // namespace tesk
