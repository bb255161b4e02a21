// The PSD options dialog is made with the other dialogs and answers the
// document save's question before a PSD is written.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

void InstallPsdOptions(TShellSeams& seams);

}  // namespace tesk
