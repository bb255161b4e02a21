// The time-stamp hash against digests made by md5sum, and the exactness of
// its check.
#include "docfile/TimeHash.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// printf '%s' "<time>KwZelStamp01" | md5sum
TEST(TimeHash, IsTheMd5OfTheTimeTextAndTheConstant) {
  EXPECT_EQ(MakeTimeHash("1700000000"), "3f345f25000a3bc986b56bf7732259ad");
  EXPECT_EQ(MakeTimeHash(""), "e7de31daef0b2074522a827873bdab76") << "the constant alone";
  EXPECT_EQ(MakeTimeHash("01700000000"), "6b8fd52e2ce74ae4beeea9c6f98839cf") << "the text, not the number";
}

// Each row changes one thing about a matching pair, so a failing row points at the looseness that
// let it through. An empty time still has a digest of its own, so an empty stored hash must fail
// even there.
TEST(TimeHash, VerifyComparesWholeTextsExactly) {
  const std::string hash = MakeTimeHash("1700000000");
  const struct {
    const char* why;
    std::string time;
    std::string stored;
    // The expected result of the whole comparison: 31 of the 32 hex digits, or 32 digits and a
    // line feed, count as no match.
    bool matches;
  } rows[] = {
      {"its own hash", "1700000000", hash, true},
      {"the same digest in upper case", "1700000000", "3F345F25000A3BC986B56BF7732259AD", false},
      {"an empty stored hash", "1700000000", "", false},
      {"an empty stored hash for an empty time", "", "", false},
      {"a leading zero in the time text", "01700000000", hash, false},
      {"a line feed after the hash", "1700000000", hash + "\n", false},
      {"the hash cut short", "1700000000", hash.substr(0, 31), false},
      {"the next second", "1700000001", hash, false},
  };
  for (const auto& row : rows) {
    // Adds the row's reason to a failure message, since the rows share one EXPECT line.
    SCOPED_TRACE(row.why);
    EXPECT_EQ(VerifyTimeHash(row.time, row.stored), row.matches);
  }
}

}  // namespace
}  // namespace tesk
