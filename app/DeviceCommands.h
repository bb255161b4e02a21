// The File menu's device commands: print set-up and print on the program's
// printer, scanner input and video capture into new documents.
#pragma once

namespace tesk {

struct TShellSeams;

void InstallDeviceCommands(TShellSeams& seams);

}  // namespace tesk
