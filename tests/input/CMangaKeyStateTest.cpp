// The named held-key questions, each against the held sets that must and
// must not satisfy it.
#include "input/CMangaKeyState.h"

#include "input/CKeySequence.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

namespace vk = platform::vk;

using TQuery = bool (CMangaKeyState::*)() const;

// Each of the 13 queries is asked about each of the 16 held sets, so a query that accepts one set
// too many fails just as one that misses its own. A new query needs a row; a new set must be added
// to all, and to trueFor wherever it should be accepted.
TEST(CMangaKeyState, EachQueryAnswersForExactlyItsSets) {
  // Several sets list their keys in an unexpected order, such as Ctrl before Shift in shiftCtrl.
  // They are pressed in that order, so the answers must depend on what is held and not on what
  // came first.
  const std::vector<std::uint16_t> none, shift{vk::kShift}, ctrl{vk::kControl}, alt{vk::kMenu},
      shiftCtrl{vk::kControl, vk::kShift}, ctrlAlt{vk::kMenu, vk::kControl}, spaceShift{vk::kShift, vk::kSpace},
      spaceAlt{vk::kSpace, vk::kMenu}, spaceCtrl{vk::kControl, vk::kSpace},
      spaceCtrlAlt{vk::kMenu, vk::kSpace, vk::kControl}, space{vk::kSpace}, nonConvert{vk::kNonConvert},
      a{vk::kA}, z{vk::kZ}, shiftA{vk::kShift, vk::kA}, shiftCtrlAlt{vk::kShift, vk::kControl, vk::kMenu};
  const std::vector<const std::vector<std::uint16_t>*> all = {
      &none, &shift, &ctrl, &alt, &shiftCtrl, &ctrlAlt, &spaceShift, &spaceAlt, &spaceCtrl, &spaceCtrlAlt,
      &space, &nonConvert, &a, &z, &shiftA, &shiftCtrlAlt};
  struct TCase {
    const char* name;
    TQuery query;
    std::vector<const std::vector<std::uint16_t>*> trueFor;
  };
  // The first two queries are not opposites: with no key held both are true. They part on Shift,
  // Ctrl and the two together, which only the first accepts.
  const TCase cases[] = {
      {"IsPlainModifierState", &CMangaKeyState::IsPlainModifierState, {&none, &shift, &ctrl, &shiftCtrl}},
      {"IsNotShiftCtrlCombination", &CMangaKeyState::IsNotShiftCtrlCombination,
       {&none, &alt, &ctrlAlt, &spaceShift, &spaceAlt, &spaceCtrl, &spaceCtrlAlt, &space, &nonConvert, &a, &z,
        &shiftA, &shiftCtrlAlt}},
      {"IsOnlyShiftDown", &CMangaKeyState::IsOnlyShiftDown, {&shift}},
      {"IsOnlyCtrlDown", &CMangaKeyState::IsOnlyCtrlDown, {&ctrl}},
      {"IsOnlyCtrlShiftDown", &CMangaKeyState::IsOnlyCtrlShiftDown, {&shiftCtrl}},
      {"IsOnlyCtrlAltDown", &CMangaKeyState::IsOnlyCtrlAltDown, {&ctrlAlt}},
      {"IsOnlyZDown", &CMangaKeyState::IsOnlyZDown, {&z}},
      {"IsOnlyADown", &CMangaKeyState::IsOnlyADown, {&a}},
      {"IsOnlySpaceDown", &CMangaKeyState::IsOnlySpaceDown, {&space}},
      {"IsOnlyAltDown", &CMangaKeyState::IsOnlyAltDown, {&alt}},
      {"IsHandRotateKeyDown", &CMangaKeyState::IsHandRotateKeyDown, {&nonConvert, &spaceShift, &spaceAlt}},
      {"IsOnlySpaceCtrlDown", &CMangaKeyState::IsOnlySpaceCtrlDown, {&spaceCtrl}},
      {"IsOnlySpaceCtrlAltDown", &CMangaKeyState::IsOnlySpaceCtrlAltDown, {&spaceCtrlAlt}},
  };
  for (const TCase& c : cases) {
    for (const std::vector<std::uint16_t>* held : all) {
      // A fresh history for every pair keeps keys from an earlier set out of the next one. It is
      // declared before state, which keeps a pointer to it.
      CKeySequence keys;
      keys.Clear();
      for (std::uint16_t k : *held) keys.KeyDown(k);
      CMangaKeyState state(&keys);
      bool expected = false;
      // Sets are matched by address, not by content, so trueFor must point at the very vectors
      // listed in all.
      for (const auto* t : c.trueFor) expected = expected || t == held;
      EXPECT_EQ((state.*c.query)(), expected) << c.name << " with " << held->size() << " keys, first "
                                               << (held->empty() ? -1 : (*held)[0]);
    }
  }
}

TEST(CMangaKeyState, ZoomAndEscapeReadTheKeyboardNow) {
  platform::testing::CRecordingUiServices ui;
  const struct {
    std::vector<std::uint16_t> down;
    bool plus, minus, escape;
  } rows[] = {
      {{}, false, false, false},
      {{vk::kControl, vk::kShift, vk::kOemPlus}, true, false, false},
      {{vk::kControl, vk::kAdd}, true, false, false},
      {{vk::kOemPlus}, false, false, false},
      {{vk::kControl, vk::kOemMinus, vk::kMenu}, false, true, false},
      {{vk::kControl, vk::kSubtract}, false, true, false},
      {{vk::kSubtract}, false, false, false},
      {{vk::kEscape, vk::kSpace}, false, false, true},
  };
  for (const auto& row : rows) {
    // The platform key state lasts from row to row, so all 256 codes are released first.
    for (int k = 0; k < 256; ++k) ui.SetKeyDown(static_cast<std::uint16_t>(k), false);
    for (const std::uint16_t k : row.down) ui.SetKeyDown(k, true);
    // Ctrl is required for both zoom queries, but further keys do no harm: Shift in the second row
    // and Alt in the fifth are ignored. Escape likewise counts with Space down.
    EXPECT_EQ(CMangaKeyState::IsCtrlPlusDown(), row.plus) << row.down.size();
    EXPECT_EQ(CMangaKeyState::IsCtrlMinusDown(), row.minus) << row.down.size();
    EXPECT_EQ(CMangaKeyState::IsEscapeDown(), row.escape) << row.down.size();
  }
}

}  // namespace
}  // namespace tesk
