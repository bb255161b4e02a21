// Qt keys as virtual-key codes: the codes that key state, shortcuts and key
// names are stored under.
#include "platform_qt/QtVirtualKeys.h"

#include <gtest/gtest.h>

namespace tesk::platform_qt {
namespace {

// Passes pairs of Qt key and modifiers through VirtualKeyFromQtKey and compares each answer with a
// literal 16-bit code. Qt reports a keypad key with the same key value as its main-keyboard twin,
// so KeypadModifier alone separates them: Key_0 gives 0x30 without it and 0x60 with it. Shift
// works the other way round, since Qt delivers the shifted character as the key, and Key_Exclam
// has to lead back to the 1 key's 0x31. A key that has no code gives 0.
TEST(QtVirtualKeys, KeysGiveTheirCodes) {
  const struct {
    int key;
    // Part of the input, not decoration: Key_Plus gives 0x6B with KeypadModifier but 0xBB with
    // ShiftModifier. Key_Home gives the plain navigation code 0x24 even with KeypadModifier.
    Qt::KeyboardModifiers modifiers;
    // Written as a literal, so a mistake in the mapping cannot slip into the expected value as
    // well.
    std::uint16_t code;
    const char* fault;
  } rows[] = {
      {Qt::Key_Shift, Qt::ShiftModifier, 0x10, "Shift"},
      {Qt::Key_Control, Qt::ControlModifier, 0x11, "Ctrl"},
      {Qt::Key_Alt, Qt::AltModifier, 0x12, "Alt is VK_MENU"},
      {Qt::Key_Space, Qt::NoModifier, 0x20, "Space"},
      {Qt::Key_Escape, Qt::NoModifier, 0x1B, "Escape"},
      {Qt::Key_Muhenkan, Qt::NoModifier, 0x1D, "the non-convert key the hand tools ask for"},
      {Qt::Key_A, Qt::NoModifier, 0x41, "letters are upper-case ASCII"},
      {Qt::Key_Z, Qt::ShiftModifier, 0x5A, "Shift does not change a letter's code"},
      {Qt::Key_0, Qt::NoModifier, 0x30, "main-keyboard digits are ASCII"},
      {Qt::Key_9, Qt::NoModifier, 0x39, "last digit"},
      {Qt::Key_0, Qt::KeypadModifier, 0x60, "keypad 0 is not the digit key"},
      {Qt::Key_9, Qt::KeypadModifier, 0x69, "keypad 9"},
      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B, "keypad plus zooms in with Ctrl"},
      {Qt::Key_Minus, Qt::KeypadModifier, 0x6D, "keypad minus"},
      {Qt::Key_Period, Qt::KeypadModifier, 0x6E, "keypad decimal point"},
      {Qt::Key_Plus, Qt::ShiftModifier, 0xBB, "main plus key (= +)"},
      {Qt::Key_Equal, Qt::NoModifier, 0xBB, "its unshifted character"},
      {Qt::Key_Minus, Qt::NoModifier, 0xBD, "main minus key"},
      {Qt::Key_Period, Qt::NoModifier, 0xBE, "main period key"},
      {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB, "[ is BrushPrev's key"},
      {Qt::Key_BracketRight, Qt::NoModifier, 0xDD, "] is BrushNext's key"},
      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31, "a shifted digit is the digit key"},
      {Qt::Key_Home, Qt::KeypadModifier, 0x24, "keypad with Num Lock off is the navigation key"},
      {Qt::Key_Enter, Qt::KeypadModifier, 0x0D, "keypad Enter is Return"},
      {Qt::Key_Backspace, Qt::NoModifier, 0x08, "Back"},
      {Qt::Key_Return, Qt::NoModifier, 0x0D, "Enter"},
      {Qt::Key_PageUp, Qt::NoModifier, 0x21, "PageUp is VK_PRIOR"},
      {Qt::Key_PageDown, Qt::NoModifier, 0x22, "PageDown is VK_NEXT"},
      {Qt::Key_Left, Qt::NoModifier, 0x25, "arrows start at Left"},
      {Qt::Key_Up, Qt::NoModifier, 0x26, "Up"},
      {Qt::Key_Right, Qt::NoModifier, 0x27, "Right"},
      {Qt::Key_Down, Qt::NoModifier, 0x28, "Down"},
      {Qt::Key_Delete, Qt::NoModifier, 0x2E, "Delete"},
      {Qt::Key_F1, Qt::NoModifier, 0x70, "F1"},
      {Qt::Key_F5, Qt::NoModifier, 0x74, "F5, the first assignable function key"},
      {Qt::Key_F12, Qt::NoModifier, 0x7B, "F12"},
      {Qt::Key_F24, Qt::NoModifier, 0x87, "F24, the last"},
      {Qt::Key_F25, Qt::NoModifier, 0, "no code past F24"},
      {Qt::Key_Adiaeresis, Qt::NoModifier, 0, "a letter outside A-Z has no code"},
      {Qt::Key_unknown, Qt::NoModifier, 0, "unknown key"},
  };
  for (const auto& row : rows) {
    // A failed comparison shows just two numbers; the trace adds the row's text, and the loop goes
    // on to the remaining rows.
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(VirtualKeyFromQtKey(row.key, row.modifiers), row.code);
  }
}

}  // namespace
}  // namespace tesk::platform_qt
