// The worker pool: every task once, slots that never run two tasks at once,
// and calls made from a task, from a second thread and one after another.
#include "core/ParallelRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tesk {
namespace {

// Runs count tasks that each take a while; fails when a task runs twice or
// not at all, or when a slot is out of range or runs two tasks at once.
void ExpectEachTaskOnceAndSlotsApart(int count) {
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
  std::vector<std::atomic<int>> busy(static_cast<std::size_t>(ParallelSlots()));
  std::atomic<int> badSlot{0}, overlap{0};
  RunInParallel(count, [&](int k, int slot) {
    if (slot < 0 || slot >= ParallelSlots()) {
      ++badSlot;
      return;
    }
    std::atomic<int>& mine = busy[static_cast<std::size_t>(slot)];
    if (mine.fetch_add(1) != 0) ++overlap;
    volatile int spin = 0;
    for (int i = 0; i < 20000; ++i) spin = spin + i;
    mine.fetch_sub(1);
    runs[static_cast<std::size_t>(k)].fetch_add(1);
  });
  EXPECT_EQ(badSlot.load(), 0);
  EXPECT_EQ(overlap.load(), 0);
  for (int k = 0; k < count; ++k) EXPECT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << "task " << k;
}

TEST(ParallelRun, RunsEveryTaskOnceWithSlotsApart) {
  ASSERT_GE(ParallelSlots(), 1);
  ASSERT_LE(ParallelSlots(), 8);
  for (const int count : {0, 1, 2, 7, 64, 1000}) {
    SCOPED_TRACE(count);
    ExpectEachTaskOnceAndSlotsApart(count);
  }
  // Runs one after another reuse the workers.
  for (int round = 0; round < 50; ++round) ExpectEachTaskOnceAndSlotsApart(9);
}

TEST(ParallelRun, AOneCoreScopeKeepsItsThreadsTasksAtHome) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> away{0}, runs{0};
  {
    const COneCoreScope outer;
    const COneCoreScope inner;
    RunInParallel(64, [&](int, int slot) {
      if (std::this_thread::get_id() != caller || slot != 0) ++away;
      ++runs;
    });
  }
  EXPECT_EQ(runs.load(), 64);
  EXPECT_EQ(away.load(), 0);
  // Once both scopes end, the pool is used again (when there is one).
  ExpectEachTaskOnceAndSlotsApart(64);
}

TEST(ParallelRun, CallsMadeDuringARunRunOnTheirOwnThread) {
  // From a task: the inner tasks run on that task's thread, as slot 0.
  std::atomic<int> inner{0}, wrongThread{0};
  RunInParallel(8, [&](int, int) {
    const std::thread::id outer = std::this_thread::get_id();
    RunInParallel(5, [&](int, int slot) {
      if (std::this_thread::get_id() != outer || slot != 0) ++wrongThread;
      ++inner;
    });
  });
  EXPECT_EQ(inner.load(), 40);
  EXPECT_EQ(wrongThread.load(), 0);

  // From two threads at once: both finish, each task once.
  std::atomic<int> total{0};
  std::thread other([&] { RunInParallel(300, [&](int, int) { ++total; }); });
  RunInParallel(300, [&](int, int) { ++total; });
  other.join();
  EXPECT_EQ(total.load(), 600);
}

}  // namespace
}  // namespace tesk
