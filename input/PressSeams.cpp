// The table of later commands the canvas press starts.
#include "input/PressSeams.h"

#include <utility>

namespace tesk {
namespace {

TPressCommands& Installed() {
  static TPressCommands commands;
  return commands;
}

}  // namespace

const TPressCommands& PressCommands() { return Installed(); }

TPressCommands SetPressCommands(TPressCommands commands) { return std::exchange(Installed(), std::move(commands)); }

}  // namespace tesk
