// The file writers the program installs into the main window: those of the
// image export that are built. The program entry and the tests that start
// the program's windows take them from here.
#pragma once

#include "app/DocumentWriters.h"

namespace tesk {

TDocumentWriters ProgramWriters();

}  // namespace tesk
