// PickColor: the colour dialog starts from the colour's low 24 bits, returns
// a colour without alpha bits, and offers the custom colours of the last
// dialog in the next.
#include "platform_qt/PickColor.h"

#include "platform/CommonDialogs.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using platform::TCustomColors;
using platform::testing::CRecordingUiServices;

TEST(PickColor, CustomColoursCarryOverAndTheChoiceHasNoAlpha) {
  CRecordingUiServices ui;
  ui.QueueColorAnswer([](TColorRef& color, TCustomColors& custom) {
    custom[5] = 0xFE102030u;  // the user keeps a colour, with stray high bits
    color = 0xFF336699u;
    return true;
  });
  TColorRef color = 0xFF00AA55u;  // a caller that left alpha in its colour
  ASSERT_TRUE(PickColor(nullptr, kCcFullOpen | kCcAnyColor, color));
  EXPECT_EQ(color, 0x00336699u);
  ASSERT_EQ(ui.colorStarts.size(), 1u);
  EXPECT_EQ(ui.colorStarts[0], 0x0000AA55u) << "the dialog starts from the low 24 bits";

  TColorRef offered = 0;
  ui.QueueColorAnswer([&](TColorRef& chosen, TCustomColors& custom) {
    offered = custom[5];
    chosen = 0x00FFFFFFu;
    return false;  // cancelled
  });
  TColorRef kept = 0x00123456u;
  EXPECT_FALSE(PickColor(nullptr, 0, kept));
  EXPECT_EQ(kept, 0x00123456u) << "a cancelled dialog leaves the colour";
  EXPECT_EQ(offered, 0x00102030u) << "the next dialog offers the custom colour of the last";
  EXPECT_EQ(platform::CustomColors()[5], 0x00102030u) << "one store for every caller";
}

}  // namespace
}  // namespace tesk
