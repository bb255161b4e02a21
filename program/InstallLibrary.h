// The brush, pattern and palette libraries take over their seams of the
// main window.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

void InstallLibrary(TShellSeams& seams);

}  // namespace tesk
