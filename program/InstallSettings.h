// The settings code takes over the main window's settings seams.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

void InstallSettings(TShellSeams& seams);

}  // namespace tesk
