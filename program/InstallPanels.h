// The layer and object windows take over their seams of the main window.
#pragma once

#include "app/ShellSeams.h"
#include "filters/FilterWindows.h"

#include <memory>

namespace tesk {

// filters: the filter commands the object window's information rows start
// (none: those rows open nothing).
void InstallPanels(TShellSeams& seams, std::shared_ptr<const TFilterCommands> filters = nullptr);

}  // namespace tesk
