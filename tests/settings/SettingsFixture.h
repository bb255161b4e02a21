// What the settings tests share: a store loaded from the text of a settings
// file, as start-up loads one.
#pragma once

#include "core/CConfigFile.h"
#include "tests/core/TestFiles.h"

#include <string>

namespace tesk::testing {

// A settings file with the given sections' elements inside its root.
inline std::string ConfigText(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>" + body + "</Config>\n";
}

inline CConfigFile StoreOf(const std::string& fileText) {
  CTempFolder folder;
  WriteBytes(folder / "store.xml", fileText);
  CConfigFile store;
  store.Load(folder / "store.xml");
  return store;
}

}  // namespace tesk::testing
