// CKeySequence: the last 64 key presses and releases that reached one
// document window, each with the set of keys held right after it. The tools
// ask it which keys are held, so that they see the keys in the order the
// window received them. Embedded in the window's input controller;
// window-message thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace tesk {

class CKeySequence {
public:
  static constexpr int kSlots = 64;
  static constexpr int kCodes = 256;  // virtual-key codes 0 .. 255

  // One recorded press or release.
  struct TKeyEvent {
    std::uint16_t key = 0;
    std::uint8_t down = 0;  // 1 press, 0 release
    std::uint32_t time = 0;  // millisecond clock at recording
  };
  // Byte k is 1 while the key with code k is held.
  using TSnapshot = std::array<std::uint8_t, kCodes>;

  // Empty: every event and snapshot zero, as after Clear.
  CKeySequence();

  void Clear();

  // The snapshot n steps back (0 the latest). Only 0 .. 63 steps exist; any
  // other n gives a snapshot with no key held.
  const TSnapshot& SnapshotAt(int n) const;
  // The event n steps back; returns its down flag. Outside 0 .. 63 the
  // event reads as a release of key 0 at time 0.
  bool GetEvent(int n, std::uint16_t& key, bool& down, std::uint32_t& time) const;

  // Record a press (release) unless the key is already held (not held): a
  // repeated press of a held key, or the release of a key never seen
  // pressed, changes nothing. Codes of 256 and above are never recorded.
  bool KeyDown(std::uint16_t key);
  bool KeyUp(std::uint16_t key);

  // The two latest events are the press and then the release of key; the
  // press lasted durationMs (unsigned difference of the clock stamps).
  bool WasTapped(std::uint16_t key, std::uint32_t& durationMs) const;
  // The held keys are exactly those listed: a list with a repeated code
  // never matches, an empty one only when nothing is held.
  bool IsExactlyDown(std::span<const std::uint16_t> keys) const;
  bool IsExactlyDown(std::initializer_list<std::uint16_t> keys) const {
    return IsExactlyDown(std::span<const std::uint16_t>(keys.begin(), keys.size()));
  }
  bool IsOnlyKeyDown(std::uint16_t key) const;
  // Whether key is among the held keys, others may be held too.
  bool IsHeld(std::uint16_t key) const;
  bool NoKeyDown() const;

  // None of the keys the tools react to is physically held now. Asks the
  // platform's tracked key state, not the history: presses whose releases
  // went to another window would otherwise stay held here.
  static bool IsKeyboardIdle();

private:
  bool Record(std::uint16_t key, bool down);
  static int SlotBack(int head, int n) { return (head - 1 - n + kSlots) % kSlots; }

  int head_ = 0;  // the slot the next event takes
  std::array<TKeyEvent, kSlots> events_{};
  std::array<TSnapshot, kSlots> snapshots_{};
};

}  // namespace tesk
