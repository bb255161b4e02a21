// CStringMerge: doubling growth, the trailing zero byte, little-endian
// appenders, alignment, and appends that memory cannot meet.
#include "core/CStringMerge.h"

#include "tests/core/AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tesk {
namespace {

// Copies exactly GetSize() bytes, so the zero that the buffer keeps after them never takes part in
// a comparison.
std::vector<std::uint8_t> Held(const CStringMerge& m) {
  return std::vector<std::uint8_t>(m.GetData(), m.GetData() + m.GetSize());
}

TEST(CStringMerge, GrowsByDoublingAndKeepsAZeroAfterTheBytes) {
  CStringMerge m;
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.GetCapacity(), 16u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.GetData()), "");
  EXPECT_EQ(m.AppendString("123456789012345"), 15u);
  EXPECT_EQ(m.GetCapacity(), 16u) << "15 bytes fit with the trailing zero";
  EXPECT_EQ(m.AppendU8('6'), 1u);
  EXPECT_EQ(m.GetCapacity(), 32u) << "the 16th byte doubles";
  EXPECT_STREQ(reinterpret_cast<const char*>(m.GetData()), "1234567890123456");
  // Reset gives back the grown capacity as well as the size, so the next append doubles from 16
  // again.
  m.Reset();
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.GetCapacity(), 16u);
  // 100 bytes and the trailing zero need 101, more than 64, so three doublings end at 128.
  const std::vector<std::uint8_t> hundred(100, 'x');
  EXPECT_EQ(m.Append(hundred), 100u);
  EXPECT_EQ(m.GetCapacity(), 128u) << "16 -> 32 -> 64 -> 128";
  EXPECT_EQ(m.GetData()[100], 0);
}

TEST(CStringMerge, NumbersAreLittleEndian) {
  CStringMerge m;
  m.AppendU32(0x01020304);
  // Wider values are cut to their low bits: 0x01020304 leaves 0x0304, stored as 4, 3, and 0x1FF
  // leaves 0xFF. The newline is the pair 13, 10.
  m.AppendU16(0x01020304);
  m.AppendU8(0x1FF);
  m.AppendNewline();
  EXPECT_EQ(Held(m), (std::vector<std::uint8_t>{4, 3, 2, 1, 4, 3, 0xFF, 13, 10}));
}

TEST(CStringMerge, AlignOnlyByTwoAndFour) {
  // For 2 and 4 the size rises to the next multiple, 5 to 8 or 5 to 6, and a size already aligned
  // stays. With 3, 8 or 0 nothing is appended.
  const struct {
    std::uint32_t held;
    int n;
    std::uint32_t after;
  } rows[] = {{5, 4, 8}, {8, 4, 8}, {5, 2, 6}, {6, 2, 6}, {5, 3, 5}, {5, 8, 5}, {5, 0, 5}, {0, 4, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.held) + " align " + std::to_string(row.n));
    CStringMerge m;
    m.Append(std::vector<std::uint8_t>(row.held, 0xEE));
    m.Align(row.n);
    EXPECT_EQ(m.GetSize(), row.after);
    for (std::uint32_t i = row.held; i < row.after; ++i) EXPECT_EQ(m.GetData()[i], 0);
  }
}

TEST(CStringMerge, AnAppendThatCannotGrowAppendsNothing) {
  CStringMerge m;
  m.AppendString("kept");
  {
    testing::CAllocationWatch refuse(true);
    // The 4 held bytes, these 40 and the zero need 45, past the capacity of 16, so the append has
    // to ask for memory.
    const std::vector<std::uint8_t> big(40, 'b');
    EXPECT_EQ(m.Append(big), 0u);
    EXPECT_EQ(refuse.Count(), 1u);
  }
  EXPECT_EQ(m.GetSize(), 4u);
  EXPECT_EQ(m.GetCapacity(), 16u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.GetData()), "kept");
  // An empty append also returns 0, so 0 alone does not tell a caller that memory ran out.
  EXPECT_EQ(m.AppendString(""), 0u);
  EXPECT_EQ(m.GetSize(), 4u);
}

}  // namespace
}  // namespace tesk
