/*
 * Gives the caller the same shared command record that the queued window-installation step
 * captures.
 */
#include "program/InstallFilters.h"

namespace tesk {

std::shared_ptr<const TFilterCommands> InstallFilters(TShellSeams& seams) {
  auto commands = std::make_shared<TFilterCommands>();
  seams.installWindows.Add([commands](TMainForm& mainForm) { InstallFilterWindows(mainForm, commands); });
  return commands;
}

}  // namespace tesk
