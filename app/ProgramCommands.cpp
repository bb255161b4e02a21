// The press seams and the commands' services filled with the real work.
#include "app/ProgramCommands.h"

#include "commands/CommandServices.h"
#include "input/PressSeams.h"

namespace tesk {

void InstallProgramCommands() {
  TPressCommands press = PressCommands();
  SetPressCommands(std::move(press));
  TCommandServices services = CommandServices();
  SetCommandServices(std::move(services));
}

}  // namespace tesk
