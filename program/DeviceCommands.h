// The File menu's device commands: print set-up and print on the program's
// printer, scanner input and video capture into new documents.
#pragma once

#include "app/TFormScanner.h"

#include <functional>

namespace tesk {

struct TShellSeams;
class TMainForm;
class TMDIChild;

void InstallDeviceCommands(TShellSeams& seams);

// File > scanner input: one image acquired (source and chooseOptions as
// AcquireFromScanner takes them) becomes a new document of its depth and
// resolution whose layer is named "TWAIN32機器からの入力". The new window, or
// null when nothing was acquired.
TMDIChild* ScannerInputCommand(TMainForm& form, TScanSource source,
                               const std::function<bool(TFormScanner&)>& chooseOptions);

}  // namespace tesk
