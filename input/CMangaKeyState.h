// CMangaKeyState: the named held-key questions the tools ask of one input
// controller's key history (Space alone, exactly Ctrl and Alt, ...). It reads
// the latest snapshot of a CKeySequence it does not own and keeps no state of
// its own. The zoom and Escape questions read the keyboard as it is now
// instead. Window-message thread only.
#pragma once

namespace tesk {

class CKeySequence;

class CMangaKeyState {
public:
  // keys outlives this object (both belong to the same controller).
  explicit CMangaKeyState(const CKeySequence* keys) : keys_(keys) {}

  // No key, or exactly {Shift}, {Ctrl} or {Shift, Ctrl}.
  bool IsPlainModifierState() const;
  // None of exactly {Shift}, {Ctrl}, {Shift, Ctrl}; true with no key held.
  bool IsNotShiftCtrlCombination() const;
  bool IsOnlyShiftDown() const;
  bool IsOnlyCtrlDown() const;
  bool IsOnlyCtrlShiftDown() const;
  bool IsOnlyCtrlAltDown() const;
  bool IsOnlyZDown() const;
  bool IsOnlyADown() const;
  bool IsOnlySpaceDown() const;
  bool IsOnlyAltDown() const;
  // The no-conversion key alone, or exactly {Space, Shift}, or exactly {Space, Alt}.
  bool IsHandRotateKeyDown() const;
  bool IsOnlySpaceCtrlDown() const;
  bool IsOnlySpaceCtrlAltDown() const;

  // Now, whatever else is held: Ctrl with the plus (minus) key of the main
  // keyboard or the keypad; Escape.
  static bool IsCtrlPlusDown();
  static bool IsCtrlMinusDown();
  static bool IsEscapeDown();

private:
  const CKeySequence* keys_;
};

}  // namespace tesk
