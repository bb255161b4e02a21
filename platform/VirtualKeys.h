// Virtual-key codes: the numbers by which key state, shortcuts and key names
// know a key. Letters and main-keyboard digits are their upper-case ASCII
// codes; the punctuation keys are named after their place on a US keyboard.
#pragma once

#include <cstdint>

namespace tesk::platform::vk {

inline constexpr std::uint16_t kLButton = 0x01;
inline constexpr std::uint16_t kRButton = 0x02;
inline constexpr std::uint16_t kCancel = 0x03;
inline constexpr std::uint16_t kMButton = 0x04;
inline constexpr std::uint16_t kXButton1 = 0x05;
inline constexpr std::uint16_t kXButton2 = 0x06;
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kClear = 0x0C;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kPause = 0x13;
inline constexpr std::uint16_t kCapital = 0x14;  // Caps Lock
inline constexpr std::uint16_t kKana = 0x15;
inline constexpr std::uint16_t kKanji = 0x19;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kConvert = 0x1C;     // 変換
inline constexpr std::uint16_t kNonConvert = 0x1D;  // 無変換
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kNext = 0x22;   // Page Down
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kSelect = 0x29;
inline constexpr std::uint16_t kPrint = 0x2A;
inline constexpr std::uint16_t kSnapshot = 0x2C;  // Print Screen
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kHelp = 0x2F;
inline constexpr std::uint16_t k0 = 0x30;  // '0' to '9': 0x30 to 0x39
inline constexpr std::uint16_t k9 = 0x39;
inline constexpr std::uint16_t kA = 0x41;  // 'A' to 'Z': 0x41 to 0x5A
inline constexpr std::uint16_t kZ = 0x5A;
inline constexpr std::uint16_t kLWin = 0x5B;
inline constexpr std::uint16_t kRWin = 0x5C;
inline constexpr std::uint16_t kApps = 0x5D;  // the context-menu key
inline constexpr std::uint16_t kNumpad0 = 0x60;  // keypad digits: 0x60 to 0x69
inline constexpr std::uint16_t kNumpad9 = 0x69;
inline constexpr std::uint16_t kMultiply = 0x6A;  // keypad operators
inline constexpr std::uint16_t kAdd = 0x6B;
inline constexpr std::uint16_t kSeparator = 0x6C;
inline constexpr std::uint16_t kSubtract = 0x6D;
inline constexpr std::uint16_t kDecimal = 0x6E;
inline constexpr std::uint16_t kDivide = 0x6F;
inline constexpr std::uint16_t kF1 = 0x70;  // F1 to F24: 0x70 to 0x87
inline constexpr std::uint16_t kF3 = 0x72;
inline constexpr std::uint16_t kF4 = 0x73;
inline constexpr std::uint16_t kF24 = 0x87;
inline constexpr std::uint16_t kNumLock = 0x90;
inline constexpr std::uint16_t kScroll = 0x91;
inline constexpr std::uint16_t kOem1 = 0xBA;       // ; :
inline constexpr std::uint16_t kOemPlus = 0xBB;    // = +
inline constexpr std::uint16_t kOemComma = 0xBC;   // , <
inline constexpr std::uint16_t kOemMinus = 0xBD;   // - _
inline constexpr std::uint16_t kOemPeriod = 0xBE;  // . >
inline constexpr std::uint16_t kOem2 = 0xBF;       // / ?
inline constexpr std::uint16_t kOem3 = 0xC0;       // ` ~
inline constexpr std::uint16_t kOem4 = 0xDB;       // [ {
inline constexpr std::uint16_t kOem5 = 0xDC;       // \ |
inline constexpr std::uint16_t kOem6 = 0xDD;       // ] }
inline constexpr std::uint16_t kOem7 = 0xDE;       // ' "

// Key state is kept for codes below this.
inline constexpr std::uint16_t kCodeCount = 256;

}  // namespace tesk::platform::vk
