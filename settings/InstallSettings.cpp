#include "settings/InstallSettings.h"

#include "settings/GroupLabels.h"
#include "settings/LoadConfig.h"
#include "settings/SaveConfig.h"

namespace tesk {

void InstallSettings(TShellSeams& seams) {
  seams.loadConfig = &LoadConfig;
  seams.loadCollections = &LoadCollections;
  seams.saveConfig = &SaveConfig;
  seams.saveCollections = &SaveCollections;
}

}  // namespace tesk
