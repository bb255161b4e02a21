// The key history: recording, queries and the keyboard-idle test.
#include "input/CKeySequence.h"

#include "platform/CUiServices.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"

namespace tesk {
namespace {

namespace vk = platform::vk;

// Besides letters, digits and F1 to F10, the keys whose being held keeps the
// history: those the tools and shortcuts react to.
constexpr std::uint16_t kWatchedKeys[] = {
    vk::kBack,  vk::kTab,   vk::kClear, vk::kReturn, vk::kShift, vk::kControl,    vk::kMenu,  vk::kEscape,
    vk::kSpace, vk::kLeft,  vk::kUp,    vk::kRight,  vk::kDown,  vk::kInsert,     vk::kDelete, vk::kAdd,
    vk::kSubtract, vk::kNonConvert, vk::kPrior, vk::kNext,
};

// SnapshotAt hands this out by reference for a step outside the history, so it has static storage
// and stays valid after the call.
const CKeySequence::TSnapshot kNoKeys{};

}  // namespace

CKeySequence::CKeySequence() = default;

void CKeySequence::Clear() {
  head_ = 0;
  events_.fill(TKeyEvent{});
  for (TSnapshot& s : snapshots_) s.fill(0);
}

// The reference points into the ring itself, so a later Record can overwrite what it shows; a
// caller that needs the set across new events must copy it.
const CKeySequence::TSnapshot& CKeySequence::SnapshotAt(int n) const {
  // This check also keeps SlotBack from taking the remainder of a negative number. With head_ 0,
  // step 0 gives slot 63 and step 63 gives slot 0, but step 64 would give -1.
  if (n < 0 || n >= kSlots) return kNoKeys;
  return snapshots_[SlotBack(head_, n)];
}

bool CKeySequence::GetEvent(int n, std::uint16_t& key, bool& down, std::uint32_t& time) const {
  const TKeyEvent e = n >= 0 && n < kSlots ? events_[SlotBack(head_, n)] : TKeyEvent{};
  key = e.key;
  down = e.down != 0;
  time = e.time;
  return down;
}

bool CKeySequence::Record(std::uint16_t key, bool down) {
  if (key >= kCodes) return false;
  // A copy of the latest set, changed by one key and stored whole, so each slot can be read
  // without replaying earlier events.
  TSnapshot work = SnapshotAt(0);
  // Leaving here uses no slot, so auto-repeats of a held key cannot push older events out of the
  // ring.
  if ((work[key] != 0) == down) return false;
  work[key] = down ? 1 : 0;
  events_[head_] = TKeyEvent{key, static_cast<std::uint8_t>(down ? 1 : 0), platform::TickMs()};
  // Event and snapshot share the index, and head_ moves only after both are written; SnapshotAt(n)
  // and GetEvent(n) therefore describe the same moment.
  snapshots_[head_] = work;
  head_ = (head_ + 1) % kSlots;
  return true;
}

bool CKeySequence::KeyDown(std::uint16_t key) { return Record(key, true); }

bool CKeySequence::KeyUp(std::uint16_t key) { return Record(key, false); }

bool CKeySequence::WasTapped(std::uint16_t key, std::uint32_t& durationMs) const {
  std::uint16_t lastKey = 0, prevKey = 0;
  bool lastDown = false, prevDown = false;
  std::uint32_t lastTime = 0, prevTime = 0;
  GetEvent(0, lastKey, lastDown, lastTime);
  GetEvent(1, prevKey, prevDown, prevTime);
  // Unused slots read as releases of key 0, so a history with fewer than two events fails on
  // prevDown. durationMs is left untouched on failure.
  if (lastKey != key || prevKey != key || !prevDown || lastDown) return false;
  // Unsigned subtraction survives a wrap of the clock: a press at 0xFFFFFFF0 and a release at 0x10
  // give 32 ms.
  durationMs = lastTime - prevTime;
  return true;
}

bool CKeySequence::IsExactlyDown(std::span<const std::uint16_t> keys) const {
  const TSnapshot& s = SnapshotAt(0);
  std::size_t held = 0;
  for (int code = 0; code < kCodes; ++code) {
    if (s[code] == 0) continue;
    bool listed = false;
    for (std::uint16_t k : keys) listed = listed || k == code;
    if (!listed) return false;
    ++held;
  }
  // held counts a code once however often it is listed, so {A, A} with A down compares 1 with 2
  // and fails.
  return held == keys.size();
}

bool CKeySequence::IsOnlyKeyDown(std::uint16_t key) const {
  const TSnapshot& s = SnapshotAt(0);
  int count = 0;
  for (int code = 0; code < kCodes; ++code) {
    if (s[code] == 0) continue;
    if (code != key) return false;
    ++count;
  }
  // The count can only be 0 or 1 here; 0 means that nothing is held, which is not a match.
  return count == 1;
}

// The range test must come first, since key indexes a 256-entry array.
bool CKeySequence::IsHeld(std::uint16_t key) const { return key < kCodes && SnapshotAt(0)[key] != 0; }

bool CKeySequence::NoKeyDown() const {
  for (std::uint8_t b : SnapshotAt(0)) {
    if (b != 0) return false;
  }
  return true;
}

bool CKeySequence::IsKeyboardIdle() {
  platform::CUiServices& ui = platform::UiServices();
  for (std::uint16_t k = vk::kA; k <= vk::kZ; ++k) {
    if (ui.IsKeyDown(k)) return false;
  }
  for (std::uint16_t k = vk::k0; k <= vk::k9; ++k) {
    if (ui.IsKeyDown(k)) return false;
  }
  for (std::uint16_t k = vk::kF1; k <= vk::kF1 + 9; ++k) {
    if (ui.IsKeyDown(k)) return false;
  }
  for (std::uint16_t k : kWatchedKeys) {
    if (ui.IsKeyDown(k)) return false;
  }
  return true;
}

}  // namespace tesk
