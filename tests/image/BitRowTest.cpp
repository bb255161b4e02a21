// Bit rows: the table, single bits, reversal, and the span primitives checked
// exhaustively against a per-bit model on buffers sized to the run, so that a
// read or write past the run's last byte is an AddressSanitizer report.
#include "image/BitRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

// The reference for one bit, d being the target and s the source. Any op outside 0 .. 4 returns d,
// which is how the loops up to op 5 check that an unknown op leaves the row alone.
bool ApplyBitOp(bool d, bool s, int op) {
  switch (op) {
    case 0: return s;
    case 1: return d && s;
    case 2: return d || s;
    case 3: return d && !s;
    case 4: return d != s;
    default: return d;
  }
}

// Bits count from the lowest bit of each byte: i = 9 reads byte 1 with mask 2. The caller must
// keep i inside the row.
bool Bit(const std::vector<std::uint8_t>& row, int i) { return ((row[i / 8] >> (i % 8)) & 1) != 0; }

void PutBit(std::vector<std::uint8_t>& row, int i, bool v) {
  // The bit is cleared first and then set if v is true, so the other seven keep their values.
  row[i / 8] = static_cast<std::uint8_t>((row[i / 8] & ~(1 << (i % 8))) | (v ? 1 << (i % 8) : 0));
}

// Rounds up to whole bytes, so 9 bits give 2 bytes and the buffer ends with the byte holding the
// run's last bit. At least one byte is made, so that a row of 0 bits still has an element to point
// at.
std::vector<std::uint8_t> RandomRow(std::mt19937& rng, int bits) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(1, (bits + 7) / 8)));
  for (auto& b : row) b = static_cast<std::uint8_t>(rng());
  return row;
}

TEST(BitRow, TableEntries) {
  const TBitTable& t = GetBitTable();
  struct Row {
    int index;
    std::uint32_t value;
  };
  // The rows pin the ends of the mask sections, then the counts of set bits: 32 + b for a byte
  // (0xA5 has 4), 288 + b for four bits (6 has 2) and 304 + b for two bits (3 has 2).
  const std::vector<Row> rows = {{0, 1},         {7, 128},        {8, 0},         {15, 127},
                                 {16, 255},      {23, 128},       {24, 1},        {31, 255},
                                 {32 + 0xFF, 8}, {32 + 0xA5, 4},  {32, 0},        {288 + 0xF, 4},
                                 {288 + 6, 2},   {304, 0},        {305, 1},       {306, 1},
                                 {307, 2}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) EXPECT_EQ(t[row.index], row.value) << "entry " << row.index;
  // n = 8 reaches entry 16, the first of the next section, whose 255 doubles as the full mask; the
  // two sections must therefore stay adjacent.
  for (int n = 0; n <= 8; ++n) {
    EXPECT_EQ(t[kBitTableBelow + n], (1u << n) - 1u) << "entry 8 + n masks the lowest n bits";
  }
}

TEST(BitRow, SingleBitsAndReversal) {
  std::vector<std::uint8_t> row = {0x00, 0xFF};
  SetBit(row.data(), 3, true);
  EXPECT_EQ(row[0], 0x08);
  SetBit(row.data(), 9, false);
  EXPECT_EQ(row[1], 0xFD) << "bit 9 is bit 1 of byte 1";
  EXPECT_TRUE(GetBit(row.data(), 3));
  EXPECT_FALSE(GetBit(row.data(), 9));
  EXPECT_TRUE(GetBit(row.data(), 15));

  struct Row {
    std::uint8_t in, out;
  };
  // 0xA5 reads the same both ways, while 0x12 (0001 0010) must become 0x48 (0100 1000).
  const std::vector<Row> rows = {{0x01, 0x80}, {0xF0, 0x0F}, {0xA5, 0xA5}, {0x12, 0x48}};
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    std::uint8_t b = r.in;
    ReverseBits(&b);
    EXPECT_EQ(b, r.out) << "from " << int(r.in);
  }
}

TEST(BitRow, BlendBits8StaysInItsSourceByte) {
  std::uint8_t dst[2] = {0, 0};
  // Eight bits are asked for but only three remain from bit 5 on. They land on target bits 6, 7
  // and 8, so the write crosses into the second byte.
  BlendBits8(0xFF, 5, 8, dst, 6, kBitOpCopy);
  EXPECT_EQ(dst[0], 0xC0) << "only source bits 5 .. 7 are taken";
  EXPECT_EQ(dst[1], 0x01);
  BlendBits8(0xFF, 9, 3, dst, 0, kBitOpCopy);
  EXPECT_EQ(dst[0], 0xC0) << "a source bit beyond the byte takes nothing";
}

// Every phase and length the 1-bit kernels can hand over.
TEST(BitRow, BlendBitRowMatchesPerBitModelExhaustively) {
  std::mt19937 rng(1234);
  int runs = 0;
  // Op 5 is one past the last defined op and must behave as no operation.
  for (int op = 0; op <= 5; ++op) {
    // Offsets up to 15 start the run in the first or the second byte, at each bit phase.
    for (int sx = 0; sx <= 15; ++sx) {
      for (int dx = 0; dx <= 15; ++dx) {
        for (int n = 0; n <= 70; ++n) {
          const std::vector<std::uint8_t> src = RandomRow(rng, sx + n);
          std::vector<std::uint8_t> dst = RandomRow(rng, dx + n);
          if (n == 0) {
            // Positions past the end of a one-byte row: nothing may be touched.
            const std::vector<std::uint8_t> before = dst;
            BlendBitRow(src.data(), 15, 0, dst.data(), 15, op);
            ASSERT_EQ(dst, before);
            continue;
          }
          std::vector<std::uint8_t> want = dst;
          // The model reads the untouched dst and writes to want, so no bit depends on one already
          // changed. Comparing whole rows afterwards also catches changes to bits beside the run.
          for (int i = 0; i < n; ++i) PutBit(want, dx + i, ApplyBitOp(Bit(dst, dx + i), Bit(src, sx + i), op));
          BlendBitRow(src.data(), sx, n, dst.data(), dx, op);
          ASSERT_EQ(dst, want) << "op " << op << " sx " << sx << " dx " << dx << " n " << n;
          ++runs;
        }
      }
    }
  }
  // 107520 runs; lengths of 0 leave the loop early and are not counted. The total fails if a loop
  // bound is narrowed by mistake.
  EXPECT_EQ(runs, 6 * 16 * 16 * 70);
}

TEST(BitRow, FillBitRowMatchesPerBitModelExhaustively) {
  std::mt19937 rng(99);
  int runs = 0;
  for (int op = 0; op <= 5; ++op) {
    for (int value = 0; value <= 1; ++value) {
      for (int x = 0; x <= 15; ++x) {
        for (int n = 1; n <= 70; ++n) {
          std::vector<std::uint8_t> row = RandomRow(rng, x + n);
          std::vector<std::uint8_t> want = row;
          // A fill is modelled as a blend whose source bit is the same at each position.
          for (int i = 0; i < n; ++i) PutBit(want, x + i, ApplyBitOp(Bit(row, x + i), value != 0, op));
          FillBitRow(row.data(), x, n, value != 0, op);
          ASSERT_EQ(row, want) << "op " << op << " value " << value << " x " << x << " n " << n;
          ++runs;
        }
      }
    }
  }
  EXPECT_EQ(runs, 6 * 2 * 16 * 70);
}

TEST(BitRow, SpecRows) {
  // Source bits 3 .. 12 onto destination bits 6 .. 15, the rest untouched.
  const std::vector<std::uint8_t> src = {0b1010'1000, 0b0001'0111};
  std::vector<std::uint8_t> dst = {0x00, 0x00, 0xAA};
  // The ten source bits from bit 3 up are 1, 0, 1, 0, 1, 1, 1, 1, 0, 1. The first two fill target
  // bits 6 and 7, giving 0x40, and the other eight fill byte 1, giving 0xBD.
  BlendBitRow(src.data(), 3, 10, dst.data(), 6, kBitOpCopy);
  EXPECT_EQ(dst[0], 0b0100'0000);
  EXPECT_EQ(dst[1], 0b1011'1101);
  EXPECT_EQ(dst[2], 0xAA);

  std::vector<std::uint8_t> row(4, 0x00);
  FillBitRow(row.data(), 5, 20, true, kBitOpCopy);
  // The 20 bits split into 3 in the first byte, 8 and 8 in the middle and 1 in the last, so both
  // partial ends and the whole-byte part are used.
  EXPECT_EQ(row, (std::vector<std::uint8_t>{0xE0, 0xFF, 0xFF, 0x01})) << "bits 5 .. 24 only";

  const std::vector<std::uint8_t> ones(2, 0xFF);
  std::vector<std::uint8_t> d = {0x5A, 0x5A};
  // The next three calls work on the same d in turn: 0x5A stays, becomes 0xA5, then 0. Their order
  // matters to the expected values.
  BlendBitRow(ones.data(), 0, 16, d.data(), 0, kBitOpAnd);
  EXPECT_EQ(d[0], 0x5A) << "AND with ones leaves the run";
  BlendBitRow(ones.data(), 0, 16, d.data(), 0, kBitOpXor);
  EXPECT_EQ(d[0], 0xA5) << "XOR with ones inverts";
  BlendBitRow(ones.data(), 0, 16, d.data(), 0, kBitOpErase);
  EXPECT_EQ(d[1], 0x00) << "erase with ones clears";
  // Restores a mixed pattern, because a wrongly applied op could go unseen on the cleared row.
  d = {0x5A, 0x5A};
  BlendBitRow(ones.data(), 0, 16, d.data(), 0, 7);
  FillBitRow(d.data(), 0, 16, true, 9);
  EXPECT_EQ(d, (std::vector<std::uint8_t>{0x5A, 0x5A})) << "ops 5 and above change nothing";
}

}  // namespace
}  // namespace tesk
