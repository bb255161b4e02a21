// What the settings tests share: a store loaded from the text of a settings
// file, as start-up loads one, and a main window started on a settings
// folder of the test's own.
#pragma once

#include "app/TMainForm.h"
#include "core/CConfigFile.h"
#include "platform/testing/CRecordingUiServices.h"
#include "program/InstallSettings.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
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

class SettingsWindowTest : public ::testing::Test {
protected:
  // A main window with the settings code installed, started on the files
  // the test put into SettingsFolder(); config.xml beside the program makes
  // its folder the settings folder, so one is written when there is none.
  std::unique_ptr<TMainForm> Start() {
    if (!IsFileThere(program_ / "config.xml")) WriteBytes(program_ / "config.xml", ConfigText(""));
    TStartupInfo startup;
    startup.programFolder = program_.Path();
    startup.home = home_.Path().c_str();
    TShellSeams seams = DefaultShellSeams();
    InstallSettings(seams);
    AdjustSeams(seams);
    return std::make_unique<TMainForm>(startup, std::move(seams));
  }
  // Started on this config.xml.
  std::unique_ptr<TMainForm> StartWithConfig(const std::string& fileText) {
    WriteBytes(program_ / "config.xml", fileText);
    return Start();
  }
  const CTempFolder& SettingsFolder() const { return program_; }
  // A test may watch or replace seams of the settings code here.
  virtual void AdjustSeams(TShellSeams&) {}

  platform::testing::CRecordingUiServices ui_;

private:
  static bool IsFileThere(const std::string& path) { return std::ifstream(path).good(); }
  CTempFolder program_, home_;
};

}  // namespace tesk::testing
