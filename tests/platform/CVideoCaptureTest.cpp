// The capture device: what is not a streaming capture device opens as none.
#include "platform/CVideoCapture.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tesk::platform {
namespace {

TEST(CVideoCapture, NoCaptureDeviceOpensAsNone) {
  const tesk::testing::CTempFolder folder;
  std::ofstream(folder.Path() + "video0") << "not a device";
  CVideoCapture capture({folder.Path() + "absent", folder.Path() + "video0", "/dev/null"});
  EXPECT_FALSE(capture.Open());
  EXPECT_EQ(capture.Width(), 0);
  TVideoPicture picture;
  EXPECT_FALSE(capture.Grab(picture, 0));
  capture.Close();  // twice is harmless
}

}  // namespace
}  // namespace tesk::platform
