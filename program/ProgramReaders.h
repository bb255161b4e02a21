// The file readers the program installs into the main window: those of the
// image import that are built. The program entry and the tests that start
// the program's windows take them from here.
#pragma once

#include "app/DocumentReaders.h"

namespace tesk {

TDocumentReaders ProgramReaders();

}  // namespace tesk
