// The folder-choice dialog as the engine asks for it: a folder of this system
// (a UTF-8 path) ending in "/", ready to be extended with a file name.
// Call from the user-interface thread.
#pragma once

#include "platform/CUiServices.h"

#include <string>

namespace tesk {

class CFolderBrowser {
public:
  CFolderBrowser() = default;

  // Shows the dialog over owner (may be null) and returns the chosen folder
  // with a trailing "/", or "" when the user cancelled.
  std::string Browse(platform::TWindowHandle owner);
};

}  // namespace tesk
