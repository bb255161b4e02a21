// The held-key questions over the key history.
#include "input/CMangaKeyState.h"

#include "core/MessageBox.h"
#include "input/CKeySequence.h"
#include "platform/VirtualKeys.h"

namespace tesk {

namespace vk = platform::vk;

// Each const question here compares the key history with exact key sets, so one extra held key
// breaks a match. The static questions at the end test single keys through IsKeyDown and tolerate
// others, so the two groups can differ for the same keyboard. Nothing is stored between calls.
bool CMangaKeyState::IsPlainModifierState() const {
  return keys_->NoKeyDown() || IsOnlyShiftDown() || IsOnlyCtrlDown() || IsOnlyCtrlShiftDown();
}

// Not the opposite of IsPlainModifierState: with no key held both return true. Ctrl+Shift+Z also
// gives true, as it equals none of the three sets.
bool CMangaKeyState::IsNotShiftCtrlCombination() const {
  return !(IsOnlyShiftDown() || IsOnlyCtrlDown() || IsOnlyCtrlShiftDown());
}

bool CMangaKeyState::IsOnlyShiftDown() const { return keys_->IsOnlyKeyDown(vk::kShift); }
bool CMangaKeyState::IsOnlyCtrlDown() const { return keys_->IsOnlyKeyDown(vk::kControl); }
bool CMangaKeyState::IsOnlyCtrlShiftDown() const { return keys_->IsExactlyDown({vk::kShift, vk::kControl}); }
bool CMangaKeyState::IsOnlyCtrlAltDown() const { return keys_->IsExactlyDown({vk::kMenu, vk::kControl}); }
bool CMangaKeyState::IsOnlyZDown() const { return keys_->IsOnlyKeyDown(vk::kZ); }
bool CMangaKeyState::IsOnlyADown() const { return keys_->IsOnlyKeyDown(vk::kA); }
bool CMangaKeyState::IsOnlySpaceDown() const { return keys_->IsOnlyKeyDown(vk::kSpace); }
bool CMangaKeyState::IsOnlyAltDown() const { return keys_->IsOnlyKeyDown(vk::kMenu); }

// Space with Shift and Alt together equals none of these sets and gives false.
bool CMangaKeyState::IsHandRotateKeyDown() const {
  return keys_->IsOnlyKeyDown(vk::kNonConvert) || keys_->IsExactlyDown({vk::kSpace, vk::kShift}) ||
         keys_->IsExactlyDown({vk::kSpace, vk::kMenu});
}

bool CMangaKeyState::IsOnlySpaceCtrlDown() const { return keys_->IsExactlyDown({vk::kSpace, vk::kControl}); }

bool CMangaKeyState::IsOnlySpaceCtrlAltDown() const {
  return keys_->IsExactlyDown({vk::kSpace, vk::kControl, vk::kMenu});
}

// Shift is not tested, so Ctrl+Shift with the main plus key still counts.
bool CMangaKeyState::IsCtrlPlusDown() {
  return IsKeyDown(vk::kControl) && (IsKeyDown(vk::kAdd) || IsKeyDown(vk::kOemPlus));
}

bool CMangaKeyState::IsCtrlMinusDown() {
  return IsKeyDown(vk::kControl) && (IsKeyDown(vk::kSubtract) || IsKeyDown(vk::kOemMinus));
}

bool CMangaKeyState::IsEscapeDown() { return IsKeyDown(vk::kEscape); }

}  // namespace tesk
