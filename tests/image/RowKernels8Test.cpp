// The 8-bit and 1-bit same-depth row kernels and the 8-bit masked kernel:
// golden rows worked out from the formulas, unlisted ops, empty calls, the
// stated cases, the anti-aliased byte span and the bit spans.
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

#include "image/BitRow.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace tesk {
namespace {

using namespace testing;

// BlendRow8: bytes kSrc8 onto kDst8; key value 127, paint value 200.
const std::vector<TGolden8> kBlendRow8Golden = {
    {0, 255, {0, 1, 127, 128, 254, 255, 200, 100}, "copy"},
    {0, 128, {0, 1, 127, 128, 254, 255, 200, 100}, "copy"},
    {1, 255, {0, 0, 127, 128, 10, 128, 64, 100}, "AND"},
    {1, 128, {0, 0, 127, 128, 10, 128, 64, 100}, "AND"},
    {2, 255, {128, 1, 255, 200, 254, 255, 236, 255}, "OR"},
    {2, 128, {128, 1, 255, 200, 254, 255, 236, 255}, "OR"},
    {4, 255, {0, 1, 127, 128, 254, 255, 200, 100}, "BlendPixel8 by o"},
    {4, 128, {63, 0, 190, 163, 132, 191, 150, 177}, "BlendPixel8 by o"},
    {5, 255, {0, 1, 255, 128, 254, 255, 200, 100}, "skips the key value"},
    {5, 128, {63, 0, 255, 163, 132, 191, 150, 177}, "skips the key value"},
    {6, 255, {128, 1, 255, 255, 255, 255, 255, 255}, "add with clamp"},
    {6, 128, {128, 0, 255, 255, 137, 255, 200, 255}, "add with clamp"},
    {7, 255, {128, 0, 128, 72, 0, 0, 0, 155}, "subtract with clamp"},
    {7, 128, {128, 0, 192, 136, 0, 0, 0, 205}, "subtract with clamp"},
    {9, 255, {128, 1, 126, 72, 8, 127, 44, 99}, "add modulo 256"},
    {9, 128, {128, 0, 62, 8, 137, 0, 200, 49}, "add modulo 256"},
    {11, 255, {0, 0, 127, 73, 9, 128, 45, 100}, "subtract the inverted source"},
    {11, 128, {0, 0, 191, 137, 10, 128, 73, 178}, "subtract the inverted source"},
    {15, 255, {128, 0, 227, 200, 199, 200, 178, 233}, "paint value by coverage"},
    {15, 128, {128, 0, 241, 200, 104, 164, 139, 244}, "paint value by coverage"},
};
// FillRow8 onto kDst8 with value 100.
const std::vector<TGolden8> kFillRow8Golden = {
    {0, 255, {100, 100, 100, 100, 100, 100, 100, 100}, "store"},
    {0, 128, {100, 100, 100, 100, 100, 100, 100, 100}, "store"},
    {1, 255, {100, 100, 100, 100, 100, 100, 100, 100}, "blend toward the value"},
    {1, 128, {113, 50, 177, 149, 55, 113, 100, 177}, "blend toward the value"},
    {2, 255, {100, 100, 100, 100, 100, 100, 100, 100}, "blend toward the value"},
    {2, 128, {113, 50, 177, 149, 55, 113, 100, 177}, "blend toward the value"},
    {3, 255, {100, 100, 100, 100, 100, 100, 100, 100}, "blend toward the value"},
    {3, 128, {113, 50, 177, 149, 55, 113, 100, 177}, "blend toward the value"},
    {7, 255, {128, 100, 255, 200, 100, 128, 100, 255}, "raise only"},
    {7, 128, {128, 50, 255, 200, 55, 128, 100, 255}, "raise only"},
};
// BlendRow8Masked: kSrc8 weighted by kMask onto kDst8; paint value 200.
const std::vector<TGolden8> kBlendRow8MaskedGolden = {
    {0, 255, {0, 0, 127, 163, 10, 255, 100, 100}, "lerp by o m / 255"},
    {0, 128, {63, 0, 190, 181, 10, 191, 100, 177}, "lerp by o m / 255"},
    {4, 255, {0, 0, 127, 163, 10, 255, 100, 100}, "lerp by o m / 255"},
    {4, 128, {63, 0, 190, 181, 10, 191, 100, 177}, "lerp by o m / 255"},
    {25, 255, {0, 0, 127, 163, 10, 255, 100, 100}, "lerp by o m / 255"},
    {25, 128, {63, 0, 190, 181, 10, 191, 100, 177}, "lerp by o m / 255"},
    {15, 255, {128, 0, 227, 200, 10, 200, 100, 233}, "paint value by coverage and mask"},
    {15, 128, {128, 0, 241, 200, 10, 164, 100, 244}, "paint value by coverage and mask"},
};

// Builds the record that the byte and bit blends share. The key value 127 and paint value 200 are
// built into the golden rows of ops 5 and 15, so changing either means working those rows out
// again. The op is narrowed to a signed byte, so callers have to stay within -128 .. 127.
TBltInfo Info8(int op, int opacity) {
  TBltInfo info;
  info.op = static_cast<std::int8_t>(op);
  info.opacity = static_cast<std::uint8_t>(opacity);
  info.keyValue = 127;
  info.paintValue = 200;
  return info;
}

// Runs each golden row at its own opacity. For op 4 at opacity 128 the first byte blends source 0
// onto 128: (0 x 128 + 128 x 127) / 255 truncates to 63.
TEST(BlendRow8, GoldenRows) {
  ASSERT_FALSE(kBlendRow8Golden.empty());
  const std::vector<std::uint8_t> src = Repeated(kSrc8);
  for (const TGolden8& g : kBlendRow8Golden) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << " o " << g.opacity << ": " << g.catches);
    // Source and target take the same offset, which keeps each source byte paired with the target
    // byte its golden value was worked out from.
    ExpectRepeatedRow(kDst8, g.out, [&](std::uint8_t* dst, int off, int n) {
      BlendRow8(Info8(g.op, g.opacity), src.data(), off, dst, off, n);
    });
  }
}

// The op column of these rows holds the fill mode. Modes 1, 2 and 3 expect the same blend: at
// opacity 128, value 100 onto 0 gives 100 x 128 / 255 = 50.
TEST(FillRow8, GoldenRows) {
  ASSERT_FALSE(kFillRow8Golden.empty());
  for (const TGolden8& g : kFillRow8Golden) {
    SCOPED_TRACE(::testing::Message() << "mode " << g.op << " o " << g.opacity << ": " << g.catches);
    TRowOp8 op;
    op.mode = static_cast<std::uint8_t>(g.op);
    op.opacity = static_cast<std::uint8_t>(g.opacity);
    op.value = 100;
    ExpectRepeatedRow(kDst8, g.out, [&](std::uint8_t* row, int off, int n) { FillRow8(op, row, off, n); });
  }
}

TEST(BlendRow8Masked, GoldenRows) {
  ASSERT_FALSE(kBlendRow8MaskedGolden.empty());
  const std::vector<std::uint8_t> src = Repeated(kSrc8);
  const std::vector<std::uint8_t> mask = Repeated(kMask);
  for (const TGolden8& g : kBlendRow8MaskedGolden) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << " o " << g.opacity << ": " << g.catches);
    ExpectRepeatedRow(kDst8, g.out, [&](std::uint8_t* dst, int off, int n) {
      // Unlike source and target, the mask is passed without an offset of its own.
      BlendRow8Masked(Info8(g.op, g.opacity), src.data(), off, dst, off, n, mask.data());
    });
  }
}

// Single-byte cases with the arithmetic in plain sight, then two fills that run one after the
// other on the same row.
TEST(RowKernels8, StatedCases) {
  struct Row {
    int op, opacity, d, s, expected;
    const char* what;
  };
  // Op 11 subtracts 255 - s: a source of 255 takes away 0 and leaves 77, while a source of 0 takes
  // away 255 and clamps at 0. The op 5 case relies on the key value 127 set by Info8.
  const std::vector<Row> rows = {
      {9, 255, 200, 100, 44, "op 9 wraps: 200 + 100 gives 44"},
      {11, 255, 77, 255, 77, "op 11 with a source of 255 changes nothing"},
      {11, 255, 77, 0, 0, "op 11 with a source of 0 clears"},
      {15, 255, 10, 255, 200, "op 15: full coverage stores the paint value"},
      {15, 255, 10, 0, 10, "op 15 skips an empty source"},
      {5, 255, 10, 127, 10, "op 5 skips the key value"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto d = static_cast<std::uint8_t>(r.d);
    const auto s = static_cast<std::uint8_t>(r.s);
    BlendRow8(Info8(r.op, r.opacity), &s, 0, &d, 0, 1);
    EXPECT_EQ(d, r.expected);
  }
  // Only bytes below 100 are blended. The 0 becomes 12800 / 255 = 50; the 99 is blended too, but
  // (100 x 128 + 99 x 127) / 255 truncates back to 99.
  std::vector<std::uint8_t> row = {99, 100, 101, 255, 0};
  TRowOp8 raise;
  raise.mode = 7;
  raise.value = 100;
  raise.opacity = 128;
  FillRow8(raise, row.data(), 0, 5);
  EXPECT_EQ(row, (std::vector<std::uint8_t>{99, 100, 101, 255, 50})) << "mode 7 leaves bytes of 100 and more";
  TRowOp8 store;
  // Offset 1 and count 2 limit the store to the bytes holding 100 and 101; their neighbours must
  // keep the values the first fill left.
  FillRow8(store, row.data(), 1, 2);
  EXPECT_EQ(row, (std::vector<std::uint8_t>{99, 0, 0, 255, 50})) << "a default record stores 0";
}

// Ops that a kernel does not list must leave the row as it was, and so must calls with a null
// pointer, an empty count or a span that cannot be drawn. The sets below have to follow the
// kernels whenever an op is added or dropped.
TEST(RowKernels8, UnlistedOpsAndEmptyCalls) {
  const std::set<int> blend8 = {0, 1, 2, 4, 5, 6, 7, 9, 11, 15};
  const std::set<int> fill8 = {0, 1, 2, 3, 7};
  const std::set<int> masked8 = {0, 4, 15, 25};
  const std::set<int> blend1 = {0, 1, 2, 3, 7};
  const std::set<int> fill1 = {0, 3, 4, 5, 6};
  const std::vector<std::uint8_t> src = Repeated(kSrc8);
  const std::vector<std::uint8_t> mask = Repeated(kMask);
  const std::vector<std::uint8_t> original = Repeated(kDst8);
  const int n = static_cast<int>(original.size());
  int checked = 0;
  // One loop covers two ranges: blend ops are signed bytes, -128 .. 127, and fill modes are
  // unsigned, 0 .. 255. The conditions inside pick the part that applies.
  for (int op = -128; op <= 255; ++op) {
    std::vector<std::uint8_t> row = original;
    if (op <= 127 && !blend8.count(op)) {
      BlendRow8(Info8(op, 255), src.data(), 0, row.data(), 0, n);
      // Op 25 is listed for the masked kernel but not for BlendRow8, so it does reach this call;
      // the null mask turns it into a call that must do nothing.
      BlendRow8Masked(Info8(op, 255), src.data(), 0, row.data(), 0, n, masked8.count(op) ? nullptr : mask.data());
      // Op 3 is valid for bits though not for bytes, so it gets a count of 0 here. One comparison
      // after the three calls covers all of them.
      BlendRow1(Info8(op, 255), src.data(), 0, row.data(), 0, blend1.count(op) ? 0 : n);
      EXPECT_EQ(row, original) << "op " << op;
      ++checked;
    }
    if (op >= 0 && !fill8.count(op)) {
      TRowOp8 op8;
      op8.mode = static_cast<std::uint8_t>(op);
      op8.value = 33;
      FillRow8(op8, row.data(), 0, n);
      TRowOp1 op1;
      op1.mode = static_cast<std::uint8_t>(op);
      op1.value = 1;
      // The count is in bits, hence n * 8 for the whole row. Modes 4, 5 and 6 are listed for bits
      // only and get a count of 0.
      FillRow1(op1, row.data(), 0, fill1.count(op) ? 0 : n * 8);
      EXPECT_EQ(row, original) << "mode " << op;
      ++checked;
    }
  }
  // Guards against a loop that tests nothing, for example after a change to the sets or the range.
  EXPECT_GT(checked, 0);

  // Every call below must leave this byte alone, so a single check at the end is enough.
  std::uint8_t one[1] = {0x5A};
  const std::uint8_t s[1] = {0xFF};
  BlendRow8(Info8(0, 255), nullptr, 0, one, 0, 1);
  BlendRow8(Info8(0, 255), s, 0, one, 0, 0);
  FillRow8(TRowOp8{}, nullptr, 0, 1);
  FillRow8(TRowOp8{}, one, 0, -1);
  BlendSpanAA8(TRowOp8{}, nullptr, 1, 0.0, 1.0);
  BlendRow1(Info8(0, 255), s, 0, nullptr, 0, 8);
  FillRow1(TRowOp1{}, one, 0, 0);
  FillSpan1(TRowOp1{}, nullptr, 0.0, 7.0);
  // A default record clears bits, and bit 1 of 0x5A is set: cutting this span down to bits 0 .. 1
  // and drawing it would show.
  FillSpan1(TRowOp1{}, one, -3.0, 1.0);
  EXPECT_EQ(one[0], 0x5A);
}

// Checks the edge weights of a fractional span, a span within one pixel, and spans that must draw
// nothing.
TEST(BlendSpanAA8, WeightsAndSinglePixel) {
  TRowOp8 op;
  op.opacity = 200;
  op.value = 255;
  std::vector<std::uint8_t> row(8, 0);
  BlendSpanAA8(op, row.data(), 8, 2.25, 5.75);
  // The row starts at 0 and the value is 255, so the blended result equals the weight itself.
  const auto lerp = [](unsigned a) { return a == 255 ? 255u : 255 * a / 255; };
  EXPECT_EQ(row[1], 0);
  // The left edge weighs 255 - trunc(0.25 x 255) = 192, the right edge trunc(0.75 x 255) = 191.
  // Both cover three quarters of a pixel, yet after opacity 200 they give 150 and 149; the inner
  // pixels get the full 200.
  EXPECT_EQ(row[2], lerp((255 - 63) * 200 / 255));
  EXPECT_EQ(row[3], lerp(200));
  EXPECT_EQ(row[5], lerp(191 * 200 / 255));
  EXPECT_EQ(row[6], 0);
  std::vector<std::uint8_t> single(4, 100);
  // The ends are given high to low and pixel 1 is still half covered: weight 127, scaled by the
  // opacity to 99, so 255 over 100 gives 160.
  BlendSpanAA8(op, single.data(), 4, 1.5, 1.0);
  EXPECT_EQ(single[1], (127 * 200 / 255 * 255 + (255 - 127 * 200 / 255) * 100) / 255) << "BlendPixel8 in one pixel";
  EXPECT_EQ(single[0], 100);
  std::vector<std::uint8_t> outside(4, 100);
  // Pixels run from 0 to 3, so a span starting at 4.0 lies just past the row. The NaN start must
  // draw nothing either.
  BlendSpanAA8(op, outside.data(), 4, 4.0, 9.0);
  BlendSpanAA8(op, outside.data(), 4, std::nan(""), 2.0);
  EXPECT_EQ(outside, std::vector<std::uint8_t>(4, 100));
}

// Bit 0 is the lowest bit of a byte, so runs read from right to left in the binary literals. The
// fills in the second half build on each other's results and depend on their order.
TEST(BitRowKernels, OpsAndSpans) {
  const std::uint8_t src[2] = {0b10110010, 0b00000001};
  struct Row {
    int op;
    std::uint8_t before, after0, after1;
    const char* what;
  };
  // Source bits 1 .. 8 (1, 0, 0, 1, 1, 0, 1, 1) land on target bits 2 .. 9:
  // a different phase, and a run that crosses a byte.
  const std::vector<Row> rows = {
      {0, 0xFF, 0x67, 0xFF, "op 0 copies"},
      {1, 0xFF, 0x67, 0xFF, "op 1 ANDs"},
      {2, 0x00, 0x64, 0x03, "op 2 ORs"},
      {3, 0xFF, 0x9B, 0xFC, "op 3 XORs"},
      {7, 0xFF, 0x9B, 0xFC, "op 7 erases where the source is set"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Both bytes start with the same value, so target bits 0, 1 and 10 .. 15, outside the run,
    // show up if they are touched.
    std::uint8_t dst[2] = {r.before, r.before};
    BlendRow1(Info8(r.op, 255), src, 1, dst, 2, 8);
    EXPECT_EQ(dst[0], r.after0) << std::hex << int(dst[0]);
    EXPECT_EQ(dst[1], r.after1) << std::hex << int(dst[1]);
  }

  std::uint8_t bits[2] = {0x00, 0xFF};
  TRowOp1 set;
  set.mode = 3;
  set.value = 1;
  // Covers bits 3 .. 9: the upper five bits of the first byte and two bits of the second that were
  // already set.
  FillRow1(set, bits, 3, 7);
  EXPECT_EQ(bits[0], 0xF8) << "mode 3 sets bits";
  EXPECT_EQ(bits[1], 0xFF);
  TRowOp1 x;
  x.mode = 6;
  x.value = 3;  // only bit 0 counts
  // Mode 6 inverts bits 6 .. 9 of what the previous fill left: 0xF8 becomes 0x38 and 0xFF becomes
  // 0xFC.
  FillRow1(x, bits, 6, 4);
  EXPECT_EQ(bits[0], 0x38);
  EXPECT_EQ(bits[1], 0xFC);
  TRowOp1 clear;  // the default record sets bits to 0
  // Also zeroes both bytes for the span test below, whose expected 0x3C holds nothing but the
  // span's own bits 2 .. 5.
  FillRow1(clear, bits, 0, 16);
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[1], 0);

  TRowOp1 span;
  span.value = 1;
  span.mode = 99;  // not consulted
  FillSpan1(span, bits, 5.7, 2.2);
  EXPECT_EQ(bits[0], 0x3C) << "trunc(5.7 - 2.2 + 1) = 4 bits from bit 2";
  EXPECT_EQ(bits[1], 0);
}

}  // namespace
}  // namespace tesk
