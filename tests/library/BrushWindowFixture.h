// What the brush window tests start from: recorded UI services, a fresh
// settings folder, the drawing state and the tool, and a host that points
// the window at them.
#pragma once

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "engine/TMangaToolState.h"
#include "library/TFormBrush.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace tesk::testing {

class CBrushWindowTest : public ::testing::Test {
protected:
  TBrushWindowSeams BaseHost() {
    TBrushWindowSeams host;
    host.control = &control_;
    host.settingsFolder = folder_.Path();
    host.config = &config_;
    host.tool = &tool_;
    return host;
  }

  platform::testing::CRecordingUiServices ui_;
  CTempFolder folder_;
  CConfigFile config_;
  CMangaControl control_;
  TMangaToolState tool_;
};

}  // namespace tesk::testing
