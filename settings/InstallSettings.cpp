#include "settings/InstallSettings.h"

#include "settings/GroupLabels.h"

namespace tesk {

void InstallSettings(TShellSeams& seams) { seams.loadCollections = &LoadCollections; }

}  // namespace tesk
