// The table from Qt keys to virtual-key codes.
#include "platform_qt/QtVirtualKeys.h"

#include "platform/VirtualKeys.h"

#include <array>

namespace tesk::platform_qt {
namespace {

namespace vk = platform::vk;

// Translates key numbers between Qt and virtual-key codes, using two constant tables plus
// arithmetic on contiguous ranges for letters, digits, function keys and keypad digits. Qt to code
// tries the keypad first when its modifier is set, then the ranges, then kKeys. Code to Qt tries
// the ranges, then kKeys, then kKeypadKeys. Several Qt keys may share one code, so going there and
// back can end at a different key from the one started with.
struct TKeyCode {
  int key;
  std::uint16_t code;
};

// Keys of the keypad other than its digits, while Num Lock is on; with it
// off they arrive as the navigation keys and take those keys' codes.
constexpr std::array kKeypadKeys = std::to_array<TKeyCode>({
    {Qt::Key_Asterisk, vk::kMultiply}, {Qt::Key_Plus, vk::kAdd},
    {Qt::Key_Minus, vk::kSubtract}, {Qt::Key_Slash, vk::kDivide},
    {Qt::Key_Period, vk::kDecimal},
    {Qt::Key_Comma, vk::kDecimal},  // the decimal key of some locales
});

// Every other key that has a code, except letters, digits and function keys,
// which follow from their ranges.
constexpr std::array kKeys = std::to_array<TKeyCode>({
    {Qt::Key_Cancel, vk::kCancel},
    {Qt::Key_Backspace, vk::kBack},
    {Qt::Key_Tab, vk::kTab},
    {Qt::Key_Backtab, vk::kTab},  // Shift+Tab
    {Qt::Key_Clear, vk::kClear},
    {Qt::Key_Return, vk::kReturn},
    {Qt::Key_Enter, vk::kReturn},
    {Qt::Key_Shift, vk::kShift},
    {Qt::Key_Control, vk::kControl},
    {Qt::Key_Alt, vk::kMenu},
    {Qt::Key_AltGr, vk::kMenu},
    {Qt::Key_Pause, vk::kPause},
    {Qt::Key_CapsLock, vk::kCapital},
    {Qt::Key_Kanji, vk::kKanji},
    {Qt::Key_Escape, vk::kEscape},
    {Qt::Key_Henkan, vk::kConvert},
    {Qt::Key_Muhenkan, vk::kNonConvert},
    {Qt::Key_Space, vk::kSpace},
    {Qt::Key_PageUp, vk::kPrior},
    {Qt::Key_PageDown, vk::kNext},
    {Qt::Key_End, vk::kEnd},
    {Qt::Key_Home, vk::kHome},
    {Qt::Key_Left, vk::kLeft},
    {Qt::Key_Up, vk::kUp},
    {Qt::Key_Right, vk::kRight},
    {Qt::Key_Down, vk::kDown},
    {Qt::Key_Select, vk::kSelect},
    {Qt::Key_Print, vk::kSnapshot},
    {Qt::Key_Insert, vk::kInsert},
    {Qt::Key_Delete, vk::kDelete},
    {Qt::Key_Help, vk::kHelp},
    {Qt::Key_Meta, vk::kLWin},  // the Super key on X11 and Wayland
    {Qt::Key_Super_L, vk::kLWin},
    {Qt::Key_Super_R, vk::kRWin},
    {Qt::Key_Menu, vk::kApps},
    {Qt::Key_NumLock, vk::kNumLock},
    {Qt::Key_ScrollLock, vk::kScroll},
    // Punctuation, at its place on a US keyboard.
    {Qt::Key_Semicolon, vk::kOem1}, {Qt::Key_Colon, vk::kOem1},
    {Qt::Key_Equal, vk::kOemPlus}, {Qt::Key_Plus, vk::kOemPlus},
    {Qt::Key_Comma, vk::kOemComma}, {Qt::Key_Less, vk::kOemComma},
    {Qt::Key_Minus, vk::kOemMinus}, {Qt::Key_Underscore, vk::kOemMinus},
    {Qt::Key_Period, vk::kOemPeriod}, {Qt::Key_Greater, vk::kOemPeriod},
    {Qt::Key_Slash, vk::kOem2}, {Qt::Key_Question, vk::kOem2},
    {Qt::Key_QuoteLeft, vk::kOem3}, {Qt::Key_AsciiTilde, vk::kOem3},
    {Qt::Key_BracketLeft, vk::kOem4}, {Qt::Key_BraceLeft, vk::kOem4},
    {Qt::Key_Backslash, vk::kOem5}, {Qt::Key_Bar, vk::kOem5},
    {Qt::Key_yen, vk::kOem5},  // the yen key of Japanese keyboards
    {Qt::Key_BracketRight, vk::kOem6}, {Qt::Key_BraceRight, vk::kOem6},
    {Qt::Key_Apostrophe, vk::kOem7}, {Qt::Key_QuoteDbl, vk::kOem7},
    // Shifted digits.
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'}, {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
});

// The first matching row wins, and 0 doubles as "not found", so no row may carry 0 as its code.
template <std::size_t N>
std::uint16_t Find(const std::array<TKeyCode, N>& table, int key) {
  for (const TKeyCode& entry : table) {
    if (entry.key == key) return entry.code;
  }
  return 0;
}

// Where a code occurs more than once, row order decides the result: kReturn gives Key_Return, not
// Key_Enter, and kLWin gives Key_Meta. Reordering kKeys therefore changes the shortcuts that come
// back.
template <std::size_t N>
int FindKey(const std::array<TKeyCode, N>& table, std::uint16_t code) {
  for (const TKeyCode& entry : table) {
    if (entry.code == code) return entry.key;
  }
  return 0;
}

}  // namespace

// Key_5 gives kNumpad0 + 5 with the keypad modifier and '5' without it.
std::uint16_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      return static_cast<std::uint16_t>(platform::vk::kNumpad0 + (key - Qt::Key_0));
    }
    // A miss must fall through rather than return 0: the keypad's Enter is not in this table and
    // gets kReturn from kKeys below.
    if (const std::uint16_t code = Find(kKeypadKeys, key)) return code;
  }
  // Qt numbers letters and digits by their upper-case ASCII values, and the virtual-key codes do
  // the same, so the number passes unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(key);
  // Both numberings run without gaps here, so F5 becomes kF1 + 4. Qt's keys above F24 miss this
  // range and end as 0.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<std::uint16_t>(platform::vk::kF1 + (key - Qt::Key_F1));
  }
  return Find(kKeys, key);
}

QKeyCombination QtKeyFromVirtualKey(std::uint16_t code) {
  namespace vk = platform::vk;
  // Tested before the tables, so '1' comes back as Key_1 and not as Key_Exclam, which kKeys also
  // maps to '1'.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return Qt::Key(code);
  // The upper bound is exclusive: F24 is kF1 + 23.
  if (code >= vk::kF1 && code < vk::kF1 + 24) return Qt::Key(Qt::Key_F1 + (code - vk::kF1));
  if (code >= vk::kNumpad0 && code <= vk::kNumpad0 + 9) {
    return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (code - vk::kNumpad0)));
  }
  if (const int key = FindKey(kKeys, code)) return Qt::Key(key);
  // Only codes absent from kKeys get here, such as kMultiply; the modifier tells the keypad's
  // asterisk from the character on the main block.
  if (const int key = FindKey(kKeypadKeys, code)) return QKeyCombination(Qt::KeypadModifier, Qt::Key(key));
  return Qt::Key_unknown;
}

}  // namespace tesk::platform_qt
