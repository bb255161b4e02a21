/*
 * Turns a virtual-key code into its display name. Digits, letters, keypad digits and function keys
 * are computed from their code ranges; the remaining names come from a list of pairs, which is
 * spread at compile time into an array indexed by code. Nothing changes at run time, so calls need
 * no order and share no mutable state.
 */
#include "platform/VirtualKeyNames.h"

#include <array>
#include <utility>

namespace tesk::platform {
namespace {

// The highest code with a name; the lookup table ends here.
constexpr std::uint16_t kLastNamed = 0xB7;

// Codes named one by one; digits, letters, keypad digits and function keys
// are spelt out by VirtualKeyName. The two input-method keys are Shift_JIS
// bytes: 変換 and 無変換.
constexpr std::pair<std::uint16_t, const char*> kSingleNames[] = {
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

// Codes missing from the list keep a null entry. A listed code above kLastNamed would index past
// the array and so fail to compile; of two entries for one code the later wins.
constexpr std::array<const char*, kLastNamed + 1> BuildSingleTable() {
  std::array<const char*, kLastNamed + 1> table{};
  for (const auto& [code, name] : kSingleNames) table[code] = name;
  return table;
}

constexpr std::array<const char*, kLastNamed + 1> kSingleTable = BuildSingleTable();

}  // namespace

std::string VirtualKeyName(std::uint16_t virtualKey) {
  // Keeps the table index below in range.
  if (virtualKey > kLastNamed) return {};
  // These codes equal their ASCII characters: 0x41 gives "A".
  if ((virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A)) {
    return std::string(1, static_cast<char>(virtualKey));
  }
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return "Num" + std::to_string(virtualKey - 0x60);
  // 0x70 gives "F1" and 0x87 gives 23 + 1, "F24".
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return "F" + std::to_string(virtualKey - 0x70 + 1);
  const char* name = kSingleTable[virtualKey];
  // A std::string must not be built from a null pointer, so unnamed codes such as 0x07 become ""
  // here.
  return name != nullptr ? std::string(name) : std::string();
}

}  // namespace tesk::platform
