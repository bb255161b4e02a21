// The program from its entry to the end of its event loop: one instance per
// user (a later start hands its document to the running one and ends), the
// windows created in their fixed order, then the event loop.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

// The name under which instances find each other.
inline constexpr const char* kInstanceName = "vkl_app";

// Returns the process's exit code: 0 in every case the user can bring about.
int RunProgram(int& argc, char** argv, TShellSeams seams = DefaultShellSeams());

}  // namespace tesk
