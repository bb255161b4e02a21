// Display names of virtual-key codes.
#include "platform/VirtualKeyNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace tesk::platform {
namespace {

// Every named code with its name, written out from the key list.
std::map<std::uint16_t, std::string> ExpectedNames() {
  // The two names given as byte escapes are compared byte for byte, whatever encoding the source
  // file is read in.
  std::map<std::uint16_t, std::string> names = {
      {0x03, "Break"},
      {0x08, "BackSpace"},
      {0x09, "Tab"},
      {0x0D, "Enter"},
      {0x10, "Shift"},
      {0x11, "Ctrl"},
      {0x12, "Alt"},
      {0x13, "Pause"},
      {0x1B, "Esc"},
      {0x1C, "\x95\xCF\x8A\xB7"},
      {0x1D, "\x96\xB3\x95\xCF\x8A\xB7"},
      {0x20, "Space"},
      {0x21, "PageUp"},
      {0x22, "PageDown"},
      {0x23, "End"},
      {0x24, "Home"},
      {0x25, "Left"},
      {0x26, "Up"},
      {0x27, "Right"},
      {0x28, "Down"},
      {0x2A, "Print"},
      {0x2B, "Execute"},
      {0x2C, "Snapshot"},
      {0x2D, "Insert"},
      {0x2E, "Delete"},
      {0x2F, "Help"},
      {0x5B, "Windows(Left)"},
      {0x5C, "Windows(Right)"},
      {0x5D, "Application"},
      {0x5F, "Sleep"},
      {0x6A, "*"},
      {0x6B, "+"},
      {0x6C, ","},
      {0x6D, "-"},
      {0x6E, "."},
      {0x6F, "/"},
      {0x90, "NumLock"},
      {0x91, "ScrollLock"},
      {0xA0, "Shift(L)"},
      {0xA1, "Shift(R)"},
      {0xA2, "Ctrl(L)"},
      {0xA3, "Ctrl(R)"},
      {0xA4, "Alt(L)"},
      {0xA5, "Alt(R)"},
      {0xA6, "Browser Back"},
      {0xA7, "Browser Forward"},
      {0xA8, "Browser Refresh"},
      {0xA9, "Browser Stop"},
      {0xAA, "Browser Search"},
      {0xAB, "Browser Favorite"},
      {0xAC, "Browser Home"},
      {0xAD, "Volume Mute"},
      {0xAE, "Volume Down"},
      {0xAF, "Volume Up"},
      {0xB0, "Media Next"},
      {0xB1, "Media Prev"},
      {0xB2, "Media Stop"},
      {0xB3, "Media Play/Stop"},
      {0xB4, "Launch Mail"},
      {0xB5, "Launch Select"},
      {0xB6, "App1"},
      {0xB7, "App2"},
  };
  // The digits fill two ranges: for i = 7, code 0x37 is "7" and 0x67 is "Num7". The second range
  // ends at 0x69, just before "*" at 0x6A.
  const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int i = 0; i < 10; ++i) {
    names[0x30 + i] = digits[i];
    names[0x60 + i] = std::string("Num") + digits[i];
  }
  // Codes 0x41 to 0x5A equal the ASCII capitals, so i = 25 gives 0x5A and "Z", just before
  // Windows(Left) at 0x5B.
  for (int i = 0; i < 26; ++i) names[0x41 + i] = std::string(1, static_cast<char>('A' + i));
  const char* const functionKeys[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                      "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                      "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
  // F1 is 0x70 and F24 is 0x87.
  for (int i = 0; i < 24; ++i) names[0x70 + i] = functionKeys[i];
  return names;
}

TEST(VirtualKeyNamesTest, EveryCodeGivesItsListedNameOrNothing) {
  const std::map<std::uint16_t, std::string> expected = ExpectedNames();
  // 62 listed codes, 20 digits, 26 letters and 24 function keys make 132. A map silently merges
  // equal keys, so a code entered twice, or a loop running over a listed code, would make the
  // count smaller.
  ASSERT_EQ(expected.size(), 132u);
  // The counter is wider than the code on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
  // the loop would not end.
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const auto found = expected.find(static_cast<std::uint16_t>(code));
    const std::string want = found != expected.end() ? found->second : std::string();
    // A fatal check stops at the first wrong code; otherwise a shifted table could print thousands
    // of failures.
    ASSERT_EQ(VirtualKeyName(static_cast<std::uint16_t>(code)), want) << "code 0x" << std::hex << code;
  }
}

// Many of these codes sit right beside a named range, where an off-by-one would give a neighbour's
// name: 0x3A follows "9", 0x40 precedes "A", 0x88 follows F24, 0x9F precedes Shift(L) and 0xB8
// follows App2. They are literals, so this test does not depend on ExpectedNames.
TEST(VirtualKeyNamesTest, UnnamedCodesInsideAndAboveTheListAreEmpty) {
  // Mouse buttons, Caps Lock, input-method keys, Select, gaps, the
  // punctuation and bracket keys above the list, the top code.
  for (std::uint16_t code : {0x00, 0x01, 0x02, 0x07, 0x14, 0x15, 0x1A, 0x29, 0x3A, 0x40, 0x5E, 0x88, 0x92, 0x9F,
                             0xB8, 0xBA, 0xC0, 0xDB, 0xDD, 0xDF, 0xFF, 0x100, 0xFFFF}) {
    // The check is not fatal, so one run reports each code that wrongly has a name.
    EXPECT_EQ(VirtualKeyName(code), "") << "code 0x" << std::hex << code;
  }
}

}  // namespace
}  // namespace tesk::platform
