// The busy flag: holds nest, every way out of a guarded operation gives the
// hold back, and a long operation started from inside another refuses.
#include "engine/BusyFlag.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tesk {
namespace {

// A long operation as the commands write it; `work` stands for the part
// that lets the message loop run.
bool LongOperation(const std::function<void()>& work) {
  if (IsEngineBusy()) return false;
  CEngineBusyGuard busy;
  work();
  return true;
}

TEST(BusyFlag, GuardsNestSoAnInnerEndKeepsTheOuterHold) {
  ASSERT_FALSE(IsEngineBusy());
  {
    CEngineBusyGuard outer;
    {
      CEngineBusyGuard inner;  // a rotation run inside an undo step
      EXPECT_TRUE(IsEngineBusy());
    }
    EXPECT_TRUE(IsEngineBusy()) << "the inner end must not clear the outer hold";
    SetEngineBusy(true);
    SetEngineBusy(false);
    EXPECT_TRUE(IsEngineBusy()) << "a plain set/clear pair nests the same way";
  }
  EXPECT_FALSE(IsEngineBusy());
}

TEST(BusyFlag, AStrayClearWithoutAHoldChangesNothing) {
  SetEngineBusy(false);
  SetEngineBusy(false);
  EXPECT_FALSE(IsEngineBusy());
  SetEngineBusy(true);
  EXPECT_TRUE(IsEngineBusy()) << "stray clears must not leave a debt that swallows the next hold";
  SetEngineBusy(false);
  EXPECT_FALSE(IsEngineBusy());
}

TEST(BusyFlag, EveryWayOutGivesTheHoldBack) {
  struct Row {
    std::string fault;
    std::function<void()> run;
  };
  const std::vector<Row> rows = {
      {"a finished operation left the flag set", [] { LongOperation([] {}); }},
      {"an early return left the flag set",
       [] {
         LongOperation([] {
           if (IsEngineBusy()) return;
         });
       }},
      {"an exception left the flag set",
       [] {
         try {
           LongOperation([] { throw std::runtime_error("work failed"); });
         } catch (const std::runtime_error&) {
         }
       }},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    row.run();
    EXPECT_FALSE(IsEngineBusy());
  }
}

TEST(BusyFlag, ASecondOperationFromAProgressCallbackRefuses) {
  bool innerRan = false;
  bool innerResult = true;
  const bool outer = LongOperation([&] { innerResult = LongOperation([&] { innerRan = true; }); });
  EXPECT_TRUE(outer);
  EXPECT_FALSE(innerResult);
  EXPECT_FALSE(innerRan) << "the refused operation must not run its work";
  EXPECT_FALSE(IsEngineBusy());
}

TEST(BusyFlag, AnotherThreadsHoldDoesNotTurnThisThreadAway) {
  // Pages exported side by side each hold the flag on their own thread.
  bool otherRan = false;
  const bool outer = LongOperation([&] {
    std::thread other([&] { otherRan = LongOperation([] {}); });
    other.join();
  });
  EXPECT_TRUE(outer);
  EXPECT_TRUE(otherRan);
  EXPECT_FALSE(IsEngineBusy());
}

}  // namespace
}  // namespace tesk
