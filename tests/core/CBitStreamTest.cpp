// CBitStream: growth in whole steps, little-endian values at any bit offset,
// alignment, and reads bounded by the data actually written.
#include "core/CBitStream.h"

#include "tests/core/AllocationWatch.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace tesk {
namespace {

// Writes values into a stream, moves its position back and reads them again, checking the byte and
// bit position after the steps that matter. Reads and writes share that one position, so a test
// has to rewind or seek before it can read what it wrote. Capacity, position and data size are
// separate: capacity grows in steps of the constructor's argument, while reads are bounded by the
// data size. Further tests use a real file and an allocator that refuses, to check that failure
// leaves the stream usable.
TEST(CBitStream, GrowsInWholeSteps) {
  CBitStream s(1024);
  EXPECT_EQ(s.GetCapacity(), 0);
  ASSERT_TRUE(s.WriteU32(0x04030201));
  EXPECT_EQ(s.GetCapacity(), 1024);
  EXPECT_EQ(s.GetBytePos(), 4);
  const std::vector<std::uint8_t> bytes(5000, 9);
  ASSERT_TRUE(s.WriteBytes(bytes));
  // 5000 div 1024 is 4, so growth is 5 x 1024 = 5120 on top of the 1024 already there. The step is
  // added to the old capacity, not worked out from the 5004 bytes in use.
  EXPECT_EQ(s.GetCapacity(), 6144) << "growth (5000 div 1024 + 1) x 1024";
  EXPECT_EQ(s.GetBytePos(), 5004);
  EXPECT_EQ(s.GetBuffer()[0], 1) << "least significant byte first";
  EXPECT_EQ(s.GetBuffer()[3], 4);
  EXPECT_EQ(s.GetBuffer()[5004], 0) << "grown room is zero-filled";
  EXPECT_TRUE(s.WriteBytes({})) << "no bytes: nothing written, true";
  EXPECT_EQ(s.GetBytePos(), 5004);
  s.Clear();
  EXPECT_EQ(s.GetCapacity(), 0);
  EXPECT_EQ(s.GetBuffer(), nullptr);
  // With no buffer left, a read gives 0 instead of touching memory.
  EXPECT_EQ(s.ReadU32(), 0u);
}

TEST(CBitStream, BitsAreLeastSignificantFirst) {
  CBitStream s(16);
  const std::array<std::uint8_t, 1> bits{0b101};
  ASSERT_TRUE(s.WriteBits(bits, 3));
  EXPECT_EQ(s.GetBitPos(), 3);
  EXPECT_EQ(s.GetBuffer()[0], 0b101);
  EXPECT_FALSE(s.WriteBits(bits, 0));
  EXPECT_FALSE(s.WriteBits(bits, 9)) << "more bits than the source holds";
  ASSERT_TRUE(s.WriteU32(0xA1B2C3D4)) << "a value at a bit offset";
  // 3 bits and 32 bits make 35, which is byte 4, bit 3.
  EXPECT_EQ(s.GetBytePos(), 4);
  EXPECT_EQ(s.GetBitPos(), 3);
  // D4 shifted left by 3 is 6A0; with the earlier 101 in the low bits and the overflow cut off,
  // the byte is A5.
  EXPECT_EQ(s.GetBuffer()[0], (0xD4 << 3 | 0b101) & 0xFF) << "the value's bytes shifted by the offset";
  // The value has six set bits but only the low five are taken, which is why 1F comes back below.
  // They fill bits 35 to 39, so the following AlignByte finds the position aligned and adds
  // nothing.
  ASSERT_TRUE(s.WriteValueBits(0x3F, 5));
  EXPECT_FALSE(s.WriteValueBits(1, 33));
  ASSERT_TRUE(s.AlignByte(true));
  EXPECT_EQ(s.GetBitPos(), 0);
  EXPECT_EQ(s.GetBytePos(), 5);

  s.Rewind();
  std::array<std::uint8_t, 1> three{};
  ASSERT_TRUE(s.ReadBits(three, 3));
  EXPECT_EQ(three[0], 0b101);
  EXPECT_EQ(s.ReadU32(), 0xA1B2C3D4u);
  std::array<std::uint8_t, 1> five{};
  ASSERT_TRUE(s.ReadBits(five, 5));
  EXPECT_EQ(five[0], 0x1F);
  EXPECT_EQ(s.GetBytePos(), 5);
  EXPECT_EQ(s.GetBitPos(), 0);
}

TEST(CBitStream, AlignByteFillsTheRestOfTheByte) {
  for (const bool ones : {true, false}) {
    SCOPED_TRACE(ones);
    CBitStream s(16);
    const std::array<std::uint8_t, 1> bits{0b010};
    ASSERT_TRUE(s.WriteBits(bits, 3));
    ASSERT_TRUE(s.AlignByte(ones));
    // The three written bits stay at the bottom and the fill goes into the upper five: 11111 above
    // 010, or zeros.
    EXPECT_EQ(s.GetBuffer()[0], ones ? 0b11111010 : 0b010);
    EXPECT_EQ(s.GetBytePos(), 1);
    EXPECT_EQ(s.GetBitPos(), 0);
  }
}

TEST(CBitStream, Align4AndAlignReadKeepStep) {
  CBitStream s(16);
  const std::array<std::uint8_t, 6> six{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(s.WriteBytes(six));
  // Six bytes are in, so two zero bytes bring the position to 8.
  ASSERT_TRUE(s.Align4(false));
  EXPECT_EQ(s.GetBytePos(), 8);
  EXPECT_EQ(s.GetBuffer()[6], 0);
  EXPECT_EQ(s.GetBuffer()[7], 0);
  ASSERT_TRUE(s.Align4(false));
  EXPECT_EQ(s.GetBytePos(), 8) << "aligned already";
  ASSERT_TRUE(s.WriteU32(77));
  s.Rewind();
  std::array<std::uint8_t, 6> back{};
  ASSERT_TRUE(s.ReadBytes(back));
  // The reader has to skip the same two fill bytes the writer added; without this the value would
  // be read from byte 6 and come out wrong.
  ASSERT_TRUE(s.AlignRead(4));
  EXPECT_EQ(s.GetBytePos(), 8);
  EXPECT_EQ(s.ReadU32(), 77u);
}

TEST(CBitStream, ReadBytesAtABitOffsetMovesEightBitsPerByte) {
  CBitStream s(16);
  const std::array<std::uint8_t, 1> one{1};
  ASSERT_TRUE(s.WriteBits(one, 1));
  const std::array<std::uint8_t, 3> bytes{0x81, 0x42, 0xFF};
  ASSERT_TRUE(s.WriteBytes(bytes));
  // One bit and three bytes leave the position at bit 25. Going back 24 lands on bit 1, just
  // behind the single bit.
  ASSERT_TRUE(s.SeekBits(-24));
  EXPECT_EQ(s.GetBytePos(), 0);
  EXPECT_EQ(s.GetBitPos(), 1);
  std::array<std::uint8_t, 3> back{};
  ASSERT_TRUE(s.ReadBytes(back));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(s.GetBytePos(), 3);
  EXPECT_EQ(s.GetBitPos(), 1);
}

TEST(CBitStream, ReadsStopAtTheEndOfTheData) {
  CBitStream s(1024);
  ASSERT_TRUE(s.WriteU32(5));
  ASSERT_TRUE(s.WriteBits(std::array<std::uint8_t, 1>{1}, 4));
  // The started fifth byte counts as a whole one here, yet the reads below stop after its four
  // written bits.
  EXPECT_EQ(s.GetSize(), 5);
  s.Rewind();
  EXPECT_EQ(s.ReadU32(), 5u);
  EXPECT_EQ(s.ReadU32(), 0u) << "grown room read as data";
  EXPECT_EQ(s.GetBytePos(), 4) << "a failed read moved";
  std::array<std::uint8_t, 1> byte{};
  EXPECT_FALSE(s.ReadBytes(byte)) << "8 bits wanted, 4 written";
  std::array<std::uint8_t, 1> bits{};
  EXPECT_TRUE(s.ReadBits(bits, 4));
  EXPECT_FALSE(s.ReadBits(bits, 1));
  EXPECT_FALSE(s.ReadBytes({})) << "n below 1";
  // Seek is relative to the current byte: 4 + 100 is 104, and going back 10 then gives 94. It
  // makes room but no data, so the read that follows fails.
  ASSERT_TRUE(s.Seek(100)) << "a seek forward makes room";
  EXPECT_FALSE(s.ReadBytes(byte)) << "beyond the data after a seek";
  ASSERT_TRUE(s.Seek(-10));
  EXPECT_EQ(s.GetBytePos(), 94);
  ASSERT_TRUE(s.Seek(-1000));
  EXPECT_EQ(s.GetBytePos(), 0) << "clamped to 0";
  EXPECT_EQ(s.GetBitPos(), 0);
}

TEST(CBitStream, ReadFromFileAdvancesByWhatCame) {
  testing::CTempFolder dir;
  testing::WriteBytes(dir / "ten", "0123456789");
  std::FILE* f = std::fopen((dir / "ten").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  CBitStream s(16);
  {
    testing::CAllocationWatch watch;
    EXPECT_TRUE(s.ReadFromFile(f, 4));
    // Six bytes are left in the file. They are taken in although the call returns false, which
    // gives 4 + 6 = 10 below.
    EXPECT_FALSE(s.ReadFromFile(f, 0x7FFFFFF0)) << "a count from a damaged file";
    EXPECT_LE(watch.Largest(), 64u) << "room made for bytes the file does not hold";
  }
  std::fclose(f);
  EXPECT_EQ(s.GetBytePos(), 10) << "only what came is counted";
  EXPECT_EQ(s.GetSize(), 10);
  s.Rewind();
  std::array<std::uint8_t, 10> back{};
  ASSERT_TRUE(s.ReadBytes(back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "0123456789");
  EXPECT_FALSE(s.ReadFromFile(nullptr, 1));
}

TEST(CBitStream, MemoryThatCannotBeHadLeavesTheStream) {
  CBitStream s(16);
  ASSERT_TRUE(s.WriteU32(1));
  {
    // The 16 bytes of capacity are too few for any of the three calls, so each has to ask the
    // refusing allocator. The scope ends before the checks below, so the two later Reserve calls
    // are turned down for their size and not by the hook.
    testing::CAllocationWatch refuse(true);
    const std::vector<std::uint8_t> more(100, 2);
    EXPECT_FALSE(s.WriteBytes(more));
    EXPECT_FALSE(s.Seek(100));
    EXPECT_FALSE(s.Reserve(1000));
  }
  EXPECT_EQ(s.GetCapacity(), 16);
  EXPECT_EQ(s.GetBytePos(), 4);
  EXPECT_FALSE(s.Reserve(-1));
  EXPECT_FALSE(s.Reserve(0x7FFFFFFF)) << "past the stream's 2 GiB limit";
  EXPECT_EQ(s.GetCapacity(), 16);
}

}  // namespace
}  // namespace tesk
