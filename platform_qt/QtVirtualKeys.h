// Qt's key numbers as virtual-key codes (platform/VirtualKeys.h), for key
// state, shortcuts and key names, and back for menu shortcuts.
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

namespace tesk::platform_qt {

// The virtual-key code of a key event's key; with Qt::KeypadModifier set the
// digits and operators give the keypad codes. Punctuation, and the symbols of
// shifted digits, give the key that carries them on a US keyboard, since Qt
// tells only the character. 0 for a key that has no code.
std::uint16_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);

// The other way, for shortcuts: the first Qt key that gives the code, with
// Qt::KeypadModifier for the keypad's own keys; Qt::Key_unknown for none.
QKeyCombination QtKeyFromVirtualKey(std::uint16_t code);

}  // namespace tesk::platform_qt
