// What the edit commands need of the region fills and the vector objects,
// which lie above them: the program installs the real operations at start-up
// (app/ProgramCommands.cpp) and a test installs the real ones or fakes. An
// empty entry is not called; the command then reports that nothing changed.
// Window-message thread only.
#pragma once

namespace tesk {

struct TCommandServices {
};

// The table in force, and its installer, which returns the one in force before.
const TCommandServices& CommandServices();
TCommandServices SetCommandServices(TCommandServices services);

}  // namespace tesk
