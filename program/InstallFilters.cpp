#include "program/InstallFilters.h"

#include "filters/FilterWindows.h"

namespace tesk {

void InstallFilters(TShellSeams& seams) { seams.installWindows.Add([](TMainForm& mainForm) { InstallFilterWindows(mainForm); }); }

}  // namespace tesk
