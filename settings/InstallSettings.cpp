#include "settings/InstallSettings.h"

#include "settings/GroupLabels.h"
#include "settings/LoadConfig.h"

namespace tesk {

void InstallSettings(TShellSeams& seams) {
  seams.loadConfig = &LoadConfig;
  seams.loadCollections = &LoadCollections;
}

}  // namespace tesk
