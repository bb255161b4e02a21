// The undo history's rings: positions of undo and redo, the edit level, the
// ring wrap, dropping undone steps, and the 64 MiB budget trim.
#include "engine/CMangaUndo.h"

#include "engine/CMangaEngine.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Exercises the undo history through its public calls alone: a step is started, filled and
// committed, then taken back and forth while counts, ring positions, edit level and state ids are
// checked. The fixture supplies a helper that commits steps of a chosen memory size, so the ring
// limit and the budget can be reached without real edits. The document is only passed along to the
// undo call. The later tests follow the state id, which tells document states apart where the edit
// level alone cannot.
constexpr std::uint64_t kMiB = 1024 * 1024;

class UndoHistoryTest : public ::testing::Test {
protected:
  // Commits a step of the given size: a plain 32-bit copy with 1 MiB in
  // every 16 allocated tiles. Type 28 keeps the redo capture trivial.
  void CommitStep(std::string label, int mebibytes = 0) {
    // The record belongs to the history. It becomes a step only through the Commit at the end, so
    // an ASSERT that fails in between returns from this helper and leaves the step uncommitted.
    TUndoData* record = history.NewRecord();
    ASSERT_NE(record, nullptr);
    record->type = kUndoResolution;
    record->label = std::move(label);
    if (mebibytes > 0) {
      const int tiles = mebibytes * 16;
      auto image = std::make_unique<CImageTile32>();
      // The image is 16 tiles wide and one tile row high per MiB. A tile is 128 x 128 pixels of 4
      // bytes, 65536 bytes, so one row of 16 makes exactly 1 MiB.
      ASSERT_TRUE(image->Resize(128 * 16, 128 * mebibytes));
      for (int i = 0; i < tiles; ++i) ASSERT_NE(image->GetOrCreateTile(i % 16, i / 16), nullptr);
      record->image32 = std::move(image);
    }
    history.Commit();
  }

  // Gives a placeholder when there is no step, so a comparison fails with readable text instead of
  // dereferencing null.
  std::string UndoLabel() const {
    const TUndoData* record = history.PeekUndo();
    return record ? record->label : std::string("(none)");
  }

  testing::CCompositeTestSystem system;
  // Declared after the system it points to, so it is built later and destroyed earlier.
  CMangaEngine document{nullptr, &system};
  CMangaUndo history;
};

TEST_F(UndoHistoryTest, NewHistoryHasNothingToTake) {
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.PeekUndo(), nullptr);
  EXPECT_EQ(history.PeekRedo(), nullptr);
  // Taking from an empty history must return null and leave the level and the redo offset at 0, as
  // checked below.
  EXPECT_EQ(history.TakeUndo(document), nullptr);
  EXPECT_EQ(history.TakeRedo(), nullptr);
  EXPECT_EQ(history.GetEditLevel(), 0);
  EXPECT_EQ(history.GetRedoOffset(), 0);
  EXPECT_EQ(history.GetPackMode(), kPackLz4);
  EXPECT_EQ(history.GetBudget(), std::uint64_t{64} * kMiB);
  EXPECT_EQ(history.GetTotalSize(), 0u);
}

TEST_F(UndoHistoryTest, CommitUndoRedoMoveFlagsAndEditLevel) {
  CommitStep("Move Layer");
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.GetEditLevel(), 1);
  EXPECT_EQ(UndoLabel(), "Move Layer");

  const TUndoData* undo = history.TakeUndo(document);
  ASSERT_NE(undo, nullptr);
  // The label can still be read after the step is undone, because the record stays in the ring for
  // a later redo.
  EXPECT_EQ(undo->label, "Move Layer");
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
  EXPECT_EQ(history.GetEditLevel(), 0);
  // The redo side starts with the undo side's type and label.
  const TUndoData* peeked = history.PeekRedo();
  ASSERT_NE(peeked, nullptr);
  EXPECT_EQ(peeked->type, kUndoResolution);
  EXPECT_EQ(peeked->label, "Move Layer");

  const TUndoData* redo = history.TakeRedo();
  EXPECT_EQ(redo, peeked);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.GetEditLevel(), 1);
  // A redone step keeps its undo record: the next undo applies it again.
  EXPECT_EQ(history.TakeUndo(document), undo);
}

// The ring has 128 slots. Step 128 is the 129th commit and lands in slot 0 over step 0, which
// leaves the head at 129 - 128 = 1. The edit level counts commits, not slots, so it reaches 129.
TEST_F(UndoHistoryTest, Step129OverwritesTheOldest) {
  for (int i = 0; i < 129; ++i) CommitStep("step " + std::to_string(i));
  EXPECT_EQ(history.GetCount(), 128);
  EXPECT_EQ(history.GetHead(), 1);
  EXPECT_EQ(history.GetEditLevel(), 129);
  std::vector<std::string> seen;
  while (history.CanUndo()) seen.push_back(history.TakeUndo(document)->label);
  ASSERT_EQ(seen.size(), 128u);
  EXPECT_EQ(seen.front(), "step 128");
  EXPECT_EQ(seen.back(), "step 1");  // step 0 is gone
  // Each undo moves the offset down by one, and 128 steps were left to undo.
  EXPECT_EQ(history.GetRedoOffset(), -128);
}

// Three commits and two undos leave only "a" in effect. Committing "d" discards "b" and "c" and
// takes the second slot, so count and head are both 2 and the offset returns to 0.
TEST_F(UndoHistoryTest, NewStepDropsTheUndoneSteps) {
  CommitStep("a");
  CommitStep("b");
  CommitStep("c");
  history.TakeUndo(document);
  history.TakeUndo(document);
  CommitStep("d");
  EXPECT_EQ(history.GetCount(), 2);
  EXPECT_EQ(history.GetHead(), 2);
  EXPECT_EQ(history.GetRedoOffset(), 0);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.TakeUndo(document)->label, "d");
  EXPECT_EQ(history.TakeUndo(document)->label, "a");
  EXPECT_FALSE(history.CanUndo());
}

// Sizes are summed from the newest step back. After "30" the sum with "40" is 70 MiB, so "40"
// goes; after "5" it is 35 MiB, so both stay.
TEST_F(UndoHistoryTest, BudgetDropsTheStepThatCrossesItAndAllOlder) {
  CommitStep("40", 40);
  EXPECT_EQ(history.GetCount(), 1);
  CommitStep("30", 30);  // 30 + 40 > 64
  EXPECT_EQ(history.GetCount(), 1);
  EXPECT_EQ(history.GetTotalSize(), 30 * kMiB);
  CommitStep("5", 5);
  EXPECT_EQ(history.GetCount(), 2);
  EXPECT_EQ(history.GetTotalSize(), 35 * kMiB);
  EXPECT_EQ(history.TakeUndo(document)->label, "5");
  EXPECT_EQ(history.TakeUndo(document)->label, "30");
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoHistoryTest, BudgetCountsExactlyTheLimitAsInside) {
  CommitStep("32a", 32);
  CommitStep("32b", 32);  // exactly 64 MiB: not over
  EXPECT_EQ(history.GetCount(), 2);
  // A step without an image adds nothing to the sum, so the total stays at the limit and all three
  // steps survive.
  CommitStep("none");
  EXPECT_EQ(history.GetCount(), 3);
}

// The newest step is kept even when it alone exceeds the budget, so the last edit can still be
// undone. At the next commit it is an older step: 0 + 100 is over 64 and it is dropped.
TEST_F(UndoHistoryTest, OversizedStepStaysUntilTheNextCommit) {
  CommitStep("100", 100);
  EXPECT_EQ(history.GetCount(), 1);
  EXPECT_EQ(history.GetTotalSize(), 100 * kMiB);
  EXPECT_EQ(UndoLabel(), "100");
  CommitStep("small");
  EXPECT_EQ(history.GetCount(), 1);
  EXPECT_EQ(history.GetTotalSize(), 0u);  // the 100 MiB step's slots were freed
  EXPECT_EQ(history.TakeUndo(document)->label, "small");
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoHistoryTest, BudgetIsSixtyFourBit) {
  // 4 GiB + 1 MiB keeps both steps; cut to 32 bits it would be 1 MiB and keep one.
  history.SetBudget((std::uint64_t{4} << 30) + kMiB);
  CommitStep("a", 3);
  CommitStep("b", 3);
  EXPECT_EQ(history.GetCount(), 2);
  history.SetBudget(4 * kMiB);
  // Now 3 + 3 = 6 MiB is over the 4 MiB budget, so "b" goes and "a", being older, goes with it.
  CommitStep("c", 3);
  EXPECT_EQ(history.GetCount(), 1);
}

TEST_F(UndoHistoryTest, UndoEverythingThenRedoEverything) {
  const std::vector<std::string> labels = {"a", "b", "c", "d"};
  for (const auto& label : labels) CommitStep(label);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ASSERT_TRUE(history.CanUndo());
    history.TakeUndo(document);
    EXPECT_TRUE(history.CanRedo());
  }
  EXPECT_FALSE(history.CanUndo());
  // With nothing left to undo, the negative offset cancels the count: 4 + (-4) = 0.
  EXPECT_EQ(history.GetCount() + history.GetRedoOffset(), 0);
  EXPECT_EQ(history.TakeUndo(document), nullptr);
  EXPECT_EQ(history.GetEditLevel(), 0);
  for (const auto& label : labels) {
    ASSERT_TRUE(history.CanRedo());
    EXPECT_EQ(history.TakeRedo()->label, label);
  }
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.TakeRedo(), nullptr);
  EXPECT_EQ(history.GetEditLevel(), 4);
}

// The edit level is a signed distance from the save. Undoing past the saved point makes it
// negative, and redoing brings it back to 0.
TEST_F(UndoHistoryTest, EditLevelAcrossASave) {
  CommitStep("a");
  CommitStep("b");
  history.SetEditLevel(0);  // the window saved
  history.TakeUndo(document);
  EXPECT_EQ(history.GetEditLevel(), -1);
  history.TakeRedo();
  EXPECT_EQ(history.GetEditLevel(), 0);
  CommitStep("c");
  EXPECT_EQ(history.GetEditLevel(), 1);
}

// After undoing "a" and committing "b" the edit level is 1 again, as it was at the save, although
// the document differs. The state id must tell these two apart, yet return to the same value on a
// plain redo.
TEST_F(UndoHistoryTest, StateIdTellsANewEditAfterAnUndoFromTheSavedState) {
  CommitStep("a");
  const std::uint64_t saved = history.GetStateId();
  history.TakeUndo(document);
  EXPECT_NE(history.GetStateId(), saved);
  history.TakeRedo();
  EXPECT_EQ(history.GetStateId(), saved) << "redo comes back to the saved state";
  history.TakeUndo(document);
  CommitStep("b");  // the edit level is back where it was at the save
  EXPECT_NE(history.GetStateId(), saved) << "a new edit in place of the undone one is another state";
  history.TakeUndo(document);
  const std::uint64_t empty = history.GetStateId();
  EXPECT_NE(empty, saved);
  history.Clear();
  EXPECT_NE(history.GetStateId(), empty) << "a cleared history names a state of its own";
}

// Undoing the 128 remaining steps ends at the state step 0 produced, not at the initial one, so
// reporting the starting id here would be wrong.
TEST_F(UndoHistoryTest, StateIdWithNothingToUndoAfterTheRingDroppedTheOldest) {
  const std::uint64_t start = history.GetStateId();
  for (int i = 0; i < 129; ++i) CommitStep("step " + std::to_string(i));
  while (history.CanUndo()) history.TakeUndo(document);
  EXPECT_NE(history.GetStateId(), start) << "step 0 is gone: the oldest state left is after it";
}

TEST_F(UndoHistoryTest, StateIdWithNothingToUndoAfterTheBudgetDroppedAStep) {
  const std::uint64_t start = history.GetStateId();
  CommitStep("40", 40);
  const std::uint64_t afterFirst = history.GetStateId();
  CommitStep("30", 30);  // drops "40"
  history.TakeUndo(document);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_NE(history.GetStateId(), start);
  EXPECT_EQ(history.GetStateId(), afterFirst) << "the state the dropped step left";
}

TEST_F(UndoHistoryTest, ClearEmptiesEverySlotAndPosition) {
  CommitStep("a", 2);
  CommitStep("b", 1);
  // One step undone puts "a" on the undo side and "b" on the redo side, so Clear has to empty both
  // and reset a nonzero offset.
  history.TakeUndo(document);
  history.Clear();
  EXPECT_EQ(history.GetCount(), 0);
  EXPECT_EQ(history.GetHead(), 0);
  EXPECT_EQ(history.GetRedoOffset(), 0);
  EXPECT_EQ(history.GetEditLevel(), 0);
  EXPECT_EQ(history.GetTotalSize(), 0u);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
}

// Only allocated tiles count: the 300 x 300 image has a grid of 9 but one tile in use. A 128 x 128
// tile takes 65536 bytes at 32 bits, 16384 at 8 bits and 2048 at 1 bit, so the total is 65536 +
// 32768 + 16384 + 6144 = 120832.
TEST_F(UndoHistoryTest, RecordSizeCountsTilesByDepthNotContent) {
  TUndoData record;
  CMangaUndo::InitRecord(record);
  record.image32 = std::make_unique<CImageTile32>();
  ASSERT_TRUE(record.image32->Resize(300, 300));  // 9 tiles in the grid
  record.image32->GetOrCreateTile(0, 0);  // all zero, still counted
  record.image8 = std::make_unique<CImageTile8>();
  ASSERT_TRUE(record.image8->Resize(256, 128));
  record.image8->GetOrCreateTile(0, 0);
  record.image8->GetOrCreateTile(1, 0);
  record.maskCopy = std::make_unique<CImageTile8>();
  ASSERT_TRUE(record.maskCopy->Resize(128, 128));
  record.maskCopy->GetOrCreateTile(0, 0);
  record.image1 = std::make_unique<CImageTile1>();
  ASSERT_TRUE(record.image1->Resize(128, 384));
  for (int ty = 0; ty < 3; ++ty) record.image1->GetOrCreateTile(0, ty);
  EXPECT_EQ(history.GetRecordSize(record), 65536u + 2 * 16384u + 16384u + 3 * 2048u);
  // Releases what the record owns, not the record itself, which lives on the stack here and can be
  // measured again.
  CMangaUndo::FreeRecord(record);
  EXPECT_EQ(record.image32, nullptr);
  EXPECT_EQ(record.maskCopy, nullptr);
  EXPECT_EQ(history.GetRecordSize(record), 0u);
}

}  // namespace
}  // namespace tesk
