// What most window tests stand on: the recording UI services, fresh program
// and home folders and the start-up record that names them. The fixture
// makes the main window itself, since its seams and set-up differ.
#pragma once

#include "app/TMainForm.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk::testing {

class FreshMainFormTest : public ::testing::Test {
protected:
  FreshMainFormTest() {
    startup_.programFolder = program_.Path();
    startup_.home = home_.Path().c_str();
  }

  platform::testing::CRecordingUiServices ui_;
  CTempFolder program_;
  CTempFolder home_;
  TStartupInfo startup_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace tesk::testing
