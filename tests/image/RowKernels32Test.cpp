// The 32-bit same-depth row kernels: every op against golden rows worked out
// from the formulas, at CPU level 0 and 3 and on the level-3 reference path;
// unlisted ops, empty calls, the stated cases, the stretched sampling and the
// anti-aliased span.
#include "image/kernels/RowKernels.h"

#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace tesk {
namespace {

using namespace testing;

// BlendRow32 (source alphas 0/1/127/128/254/255, targets opaque, transparent
// and partial) and StretchRow32 sampling kSrc32 at pos 0, step 1.0 (pixel i
// from source i), which gives the same rows where marked.
const std::vector<TGolden32> kRow32Golden = {
    {0, 255, 0, {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010},
     {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010}, "copy: all four bytes", kBlendAndStretch},
    {0, 128, 0, {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010},
     {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010}, "copy: all four bytes", kBlendAndStretch},
    {1, 255, 0, {0x00808000, 0x00000000, 0x00000032, 0x8020C0F0, 0x00000000, 0xFEA02000, 0x80004060, 0x00402010},
     {0x00808000, 0x00000000, 0x00000032, 0x8020C0F0, 0x00000000, 0xFEA02000, 0x80004060, 0x00402010}, "AND of all 32 bits", kBlendOnly},
    {1, 128, 0, {0x00808000, 0x00000000, 0x00000032, 0x8020C0F0, 0x00000000, 0xFEA02000, 0x80004060, 0x00402010},
     {0x00808000, 0x00000000, 0x00000032, 0x8020C0F0, 0x00000000, 0xFEA02000, 0x80004060, 0x00402010}, "AND of all 32 bits", kBlendOnly},
    {2, 255, 0, {0xFFFF80C0, 0x01D0E0F0, 0xFFE8E4FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEF6F3, 0xFF30F0E0, 0x80FFFFFF},
     {0xFFFF80C0, 0x01D0E0F0, 0xFFE8E4FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEF6F3, 0xFF30F0E0, 0x80FFFFFF}, "OR of all 32 bits", kBlendOnly},
    {2, 128, 0, {0xFFFF80C0, 0x01D0E0F0, 0xFFE8E4FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEF6F3, 0xFF30F0E0, 0x80FFFFFF},
     {0xFFFF80C0, 0x01D0E0F0, 0xFFE8E4FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEF6F3, 0xFF30F0E0, 0x80FFFFFF}, "OR of all 32 bits", kBlendOnly},
    {4, 255, 0, {0xFFFF8040, 0x00C0C0C0, 0x802080FF, 0xFFFFFFFF, 0x01000000, 0xFEFE6633, 0x8010F0E0, 0x00402010},
     {0xFFFF8040, 0x00C0C0C0, 0x802080FF, 0xFFFFFFFF, 0x01000000, 0xFEFE6633, 0x8010F0E0, 0x00402010}, "lerp (o + 1, 255 - o) >> 8, alpha kept", kBlendOnly},
    {4, 128, 0, {0xFFBF805F, 0x00687078, 0x80737299, 0xFF90DFF7, 0x017E7E7E, 0xFECF8A78, 0x801798A0, 0x009E8E86},
     {0xFFBF805F, 0x00687078, 0x80737299, 0xFF90DFF7, 0x017E7E7E, 0xFECF8A78, 0x801798A0, 0x009E8E86}, "lerp (o + 1, 255 - o) >> 8, alpha kept", kBlendOnly},
    {4, 255, 1, {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010},
     {0x00FF8040, 0x01C0C0C0, 0x7F2080FF, 0x80FFFFFF, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010}, "signed floor lerp, alpha becomes sA", kStretchOnly},
    {4, 128, 1, {0x00BF805E, 0x01687078, 0x7F727299, 0x808FDFF7, 0xFE7E7E7E, 0xFFCE8A77, 0xFF1698A0, 0x809E8E86},
     {0x00BF805E, 0x01687078, 0x7F727299, 0x808FDFF7, 0xFE7E7E7E, 0xFFCE8A77, 0xFF1698A0, 0x809E8E86}, "signed floor lerp, alpha becomes sA", kStretchOnly},
    {5, 255, 0, {0xFFFF8040, 0x00C0C0C0, 0x80C86432, 0xFFFFFFFF, 0x01000000, 0xFEFE6633, 0x8010F0E0, 0x00402010},
     {0xFFFF8040, 0x00C0C0C0, 0x80C86432, 0xFFFFFFFF, 0x01000000, 0xFEFE6633, 0x8010F0E0, 0x00402010}, "lerp except the key colour", kBlendOnly},
    {5, 128, 0, {0xFFBF805F, 0x00687078, 0x80C86432, 0xFF90DFF7, 0x017E7E7E, 0xFECF8A78, 0x801798A0, 0x009E8E86},
     {0xFFBF805F, 0x00687078, 0x80C86432, 0xFF90DFF7, 0x017E7E7E, 0xFECF8A78, 0x801798A0, 0x009E8E86}, "lerp except the key colour", kBlendOnly},
    {6, 255, 0, {0xFFFFFFC0, 0x00D0E0F0, 0x80E8E4FF, 0xFFFFFFFF, 0x01FFFFFF, 0xFEFFFFF3, 0x8030FFFF, 0x00FFFFFF},
     {0xFFFFFFBF, 0x00CFDFEF, 0x80E7E3FF, 0xFFFFFFFF, 0x01FFFFFF, 0xFEFFFFF2, 0x802FFFFF, 0x00FFFFFF}, "add: /255 below level 3, >>8 at level 3", kBlendOnly},
    {6, 128, 0, {0xFFFFC0A0, 0x00708090, 0x80D8A4B2, 0xFFA0FFFF, 0x01FFFFFF, 0xFEFFE3D9, 0x8028B8D0, 0x00FFFFFF},
     {0xFFFFC0A0, 0x00708090, 0x80D8A4B1, 0xFF9FFFFF, 0x01FFFFFF, 0xFEFFE3D9, 0x8028B8D0, 0x00FFFFFF}, "add: /255 below level 3, >>8 at level 3", kBlendOnly},
    {8, 255, 0, {0xFF7F4020, 0x000C1824, 0x80193231, 0xFF20C0F0, 0x01000000, 0xFE9E4626, 0x80023C54, 0x003F1F0F},
     {0xFF7F4020, 0x000C1824, 0x80193231, 0xFF20C0F0, 0x01000000, 0xFE9E4626, 0x80023C54, 0x003F1F0F}, "multiply, white source skipped, alpha kept", kBlendAndStretch},
    {8, 128, 0, {0xFF7F5F4F, 0x000D1B29, 0x806E4A31, 0xFF20C0F0, 0x017D7D7D, 0xFE9E7971, 0x80103D59, 0x009D8D85},
     {0xFF7F5F4F, 0x000D1B29, 0x806E4A31, 0xFF20C0F0, 0x017D7D7D, 0xFE9E7971, 0x80103D59, 0x009D8D85}, "multiply, white source skipped, alpha kept", kBlendAndStretch},
    {8, 0, 1, {0xFF7F7F7F, 0x000F1F2F, 0x80C66331, 0xFF20C0F0, 0x01FDFDFD, 0xFE9EAEBD, 0x801F3F5F, 0x00FDFDFD},
     {0xFF7F7F7F, 0x000F1F2F, 0x80C66331, 0xFF20C0F0, 0x01FDFDFD, 0xFE9EAEBD, 0x801F3F5F, 0x00FDFDFD}, "multiply keeps the target alpha (not 0) at opacity 0", kStretchOnly},
    {12, 255, 0, {0xFF808080, 0x00112131, 0x80747299, 0xFF90E0F8, 0x01010101, 0xFEFE6633, 0x8010F0E0, 0x009F8F87},
     {0xFF808080, 0x00112131, 0x80747299, 0xFF90E0F8, 0x01010101, 0xFEFE6633, 0x8010F0E0, 0x009F8F87}, "paint by T(o, sA): e 0 skips, 255 copies, rounded lerp", kBlendAndStretch},
    {12, 128, 0, {0xFF808080, 0x00102030, 0x809E6B65, 0xFF58D0F4, 0x01808080, 0xFED08B79, 0x801899A1, 0x00CFC7C3},
     {0xFF808080, 0x00102030, 0x809E6B65, 0xFF58D0F4, 0x01808080, 0xFED08B79, 0x801899A1, 0x00CFC7C3}, "paint by T(o, sA): e 0 skips, 255 copies, rounded lerp", kBlendAndStretch},
    {13, 255, 0, {0xFF808080, 0x00102030, 0x80704B32, 0xFF20C0F0, 0x01010101, 0xFE9F4626, 0x80023C54, 0x00A09088},
     {0xFF808080, 0x00102030, 0x80704B32, 0xFF20C0F0, 0x01010101, 0xFEA04626, 0x80023C54, 0x009F8F87}, "multiply by alpha: each level its own rounding", kBlendAndStretch},
    {13, 255, 1, {0xFF808080, 0x01C0C0C0, 0xBF606587, 0xFF20C0F0, 0xFE000000, 0xFF9F4626, 0xFF089599, 0x80402010},
     {0xFF808080, 0x01C0C0C0, 0xBF606587, 0xFF20C0F0, 0xFE000000, 0xFF9F4626, 0xFF089599, 0x80402010}, "multiply by alpha: each level its own rounding (transparent target)", kBlendOnly},
    {13, 128, 0, {0xFF808080, 0x00102030, 0x809C5732, 0xFF20C0F0, 0x01808080, 0xFEA07B73, 0x80113E5A, 0x00D0C8C4},
     {0xFF808080, 0x00102030, 0x809C5732, 0xFF20C0F0, 0x01808080, 0xFEA07A72, 0x80103E5A, 0x00CFC7C3}, "multiply by alpha: each level its own rounding", kBlendAndStretch},
    {13, 128, 1, {0xFF808080, 0x00C0C0C0, 0xA08B6669, 0xFF20C0F0, 0x80000000, 0xFE9F7A72, 0xBF138892, 0x40402010},
     {0xFF808080, 0x00C0C0C0, 0xA08B6669, 0xFF20C0F0, 0x80000000, 0xFE9F7A72, 0xBF138892, 0x40402010}, "multiply by alpha: each level its own rounding (transparent target)", kBlendOnly},
    {14, 255, 0, {0xFF808080, 0x00102030, 0x80D7A3B1, 0xFFA0FFFF, 0x01FFFFFF, 0xFEFFFFF3, 0x8030FFFF, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80D7A3B0, 0xFF9FFFFF, 0x01FFFFFF, 0xFEFFFFF2, 0x802FFFFF, 0x00FFFFFF}, "add by alpha: each level its own rounding", kBlendAndStretch},
    {14, 128, 0, {0xFF808080, 0x00102030, 0x80CF8371, 0xFF60FFFF, 0x01FFFFFF, 0xFEFFE3D9, 0x8028B8D0, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80CF8370, 0xFF5FFFFF, 0x01FFFFFF, 0xFEFFE3D9, 0x8028B8D0, 0x00FFFFFF}, "add by alpha: each level its own rounding", kBlendAndStretch},
    {21, 255, 0, {0xFF808080, 0x00102030, 0x01C86432, 0x7F20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x00204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x01C86432, 0x7F20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha by sA", kBlendAndStretch},
    {21, 128, 0, {0xFF808080, 0x00102030, 0x41C86432, 0xBF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x00204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x41C86432, 0xBF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha by sA", kBlendAndStretch},
    {22, 255, 0, {0x00808080, 0x00102030, 0x00C86432, 0x8020C0F0, 0x00FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0x00808080, 0x00102030, 0x00C86432, 0x8020C0F0, 0x00FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha by 255 - sA", kBlendAndStretch},
    {22, 128, 0, {0x7F808080, 0x00102030, 0x40C86432, 0xC020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0x7F808080, 0x00102030, 0x40C86432, 0xC020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha by 255 - sA", kBlendAndStretch},
    {23, 255, 0, {0xFF808080, 0x00102030, 0x80897132, 0xFF20C0F0, 0x01010101, 0xFEA07659, 0x80D34767, 0x009F8F87},
     {0xFF808080, 0x00102030, 0x80897132, 0xFF20C0F0, 0x01010101, 0xFEA07659, 0x80D34767, 0x009F8F87}, "exclusion with the inverted source", kBlendAndStretch},
    {23, 255, 1, {0xFF808080, 0x01C0C0C0, 0xBF6A7487, 0xFF20C0F0, 0xFE000000, 0xFFA07558, 0xFF719BA3, 0x80402010},
     {0xFF808080, 0x01C0C0C0, 0xBF6A7487, 0xFF20C0F0, 0xFE000000, 0xFFA07558, 0xFF719BA3, 0x80402010}, "exclusion with the inverted source (transparent target)", kBlendOnly},
    {23, 128, 0, {0xFF808080, 0x00102030, 0x80A96A32, 0xFF20C0F0, 0x01808080, 0xFEA0938D, 0x80794363, 0x00CFC7C3},
     {0xFF808080, 0x00102030, 0x80A96A32, 0xFF20C0F0, 0x01808080, 0xFEA0938D, 0x80794363, 0x00CFC7C3}, "exclusion with the inverted source", kBlendAndStretch},
    {23, 128, 1, {0xFF808080, 0x00C0C0C0, 0xA08F6C69, 0xFF20C0F0, 0x80000000, 0xFEA0938C, 0xBF3A8A96, 0x40402010},
     {0xFF808080, 0x00C0C0C0, 0xA08F6C69, 0xFF20C0F0, 0x80000000, 0xFEA0938C, 0xBF3A8A96, 0x40402010}, "exclusion with the inverted source (transparent target)", kBlendOnly},
    {25, 255, 0, {0xFF808080, 0x01C0C0C0, 0xBF5876BA, 0xFF8FDFF7, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010},
     {0xFF808080, 0x01C0C0C0, 0xBF5876BA, 0xFF8FDFF7, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010}, "source-over: transparent, opaque and general targets", kBlendOnly},
    {25, 128, 0, {0xFF808080, 0x00C0C0C0, 0xA0856F83, 0xFF57CFF3, 0x80010101, 0xFECF8A79, 0xBF15B5B5, 0x40402010},
     {0xFF808080, 0x00C0C0C0, 0xA0856F83, 0xFF57CFF3, 0x80010101, 0xFECF8A79, 0xBF15B5B5, 0x40402010}, "source-over: transparent, opaque and general targets", kBlendOnly},
    {25, 255, 1, {0xFF808080, 0x01C0C0C0, 0xBF5876BA, 0xFF90DFF7, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010},
     {0xFF808080, 0x01C0C0C0, 0xBF5876BA, 0xFF90DFF7, 0xFE000000, 0xFFFE6633, 0xFF10F0E0, 0x80402010}, "source-over, (sA (o + 1)) >> 8 onto transparency", kStretchOnly},
    {25, 128, 1, {0xFF808080, 0x00C0C0C0, 0xA0856F83, 0xFF58CFF3, 0x80010101, 0xFECF8A79, 0xBF15B5B5, 0x40402010},
     {0xFF808080, 0x00C0C0C0, 0xA0856F83, 0xFF58CFF3, 0x80010101, 0xFECF8A79, 0xBF15B5B5, 0x40402010}, "source-over, (sA (o + 1)) >> 8 onto transparency", kStretchOnly},
    {25, 0, 1, {0xFF808080, 0x00C0C0C0, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00402010},
     {0xFF808080, 0x00C0C0C0, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00402010}, "source-over, (sA (o + 1)) >> 8 onto transparency at opacity 0", kStretchOnly},
};
// FillRow32 onto kDst32.
const std::vector<TGoldenFill> kFillRow32Golden = {
    {0, 255, 0xFF3366FE, {0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE}},
    {0, 128, 0xC03366FE, {0xC03366FE, 0xC03366FE, 0xC03366FE, 0xC03366FE, 0xC03366FE, 0xC03366FE, 0xC03366FE, 0xC03366FE}},
    {0, 255, 0x803366FE, {0x803366FE, 0x803366FE, 0x803366FE, 0x803366FE, 0x803366FE, 0x803366FE, 0x803366FE, 0x803366FE}},
    {1, 255, 0xFF3366FE, {0xFF3366FE, 0x003366FE, 0x803366FE, 0xFF3366FE, 0x013366FE, 0xFE3366FE, 0x803366FE, 0x003366FE}},
    {1, 128, 0xC03366FE, {0xFF5972BF, 0x00214397, 0x807C6598, 0xFF2992F7, 0x0198B1FE, 0xFE698ADF, 0x802953AF, 0x0098B1FE}},
    {1, 255, 0x803366FE, {0xFF3366FE, 0x003366FE, 0x803366FE, 0xFF3366FE, 0x013366FE, 0xFE3366FE, 0x803366FE, 0x003366FE}},
    {3, 255, 0xFF3366FE, {0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE, 0xFF3366FE}},
    {3, 128, 0xC03366FE, {0xFF6276AF, 0x603366FE, 0xB07665A1, 0xFF279DF5, 0x613466FE, 0xFE7694D7, 0xB02A54B6, 0x603366FE}},
    {3, 255, 0x803366FE, {0xFF5972BF, 0x803366FE, 0xBF6465BA, 0xFF2992F7, 0x803366FE, 0xFE698ADF, 0xBF2C59C9, 0x803366FE}},
};

// Packs the loose ints of a golden row into the record the kernels take. The op is narrowed to a
// signed byte and the opacity to an unsigned one, so callers must stay within -128 .. 127 and 0 ..
// 255. The key colour is filled in for whichever op is asked for, which lets the op 5 rows run
// through the same helper as the rest.
TBltInfo32 Info(int op, int opacity, int flag = 0) {
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(op);
  info.opacity = static_cast<std::uint8_t>(opacity);
  info.transparentTarget = static_cast<std::uint8_t>(flag);
  info.keyColor = kKey;
  return info;
}

// The two columns differ only where the levels round differently: op 6 at opacity 255 turns blue
// 0x80 plus 0x40 into 0xC0 when dividing by 255 and into 0xBF when shifting by 8. The result
// refers into g, so g has to outlive its use; the callers pass elements of a vector they still
// hold.
const std::array<std::uint32_t, 8>& Expected(const TGolden32& g, bool vector) { return vector ? g.level3 : g.level0; }

// Each golden row is run three ways: through the public call at each CPU level, and through the
// level-3 reference table directly. The same numbers therefore pin the dispatch as well as the
// arithmetic, and a vector kernel that drifts from its plain reference fails against the common
// golden row.
TEST(BlendRow32, GoldenRows) {
  const std::vector<TGolden32> rows = RowsFor(kRow32Golden, kBlendOnly);
  // A selection that came back empty would let the loop below pass without comparing a single
  // pixel, so that counts as a failure.
  ASSERT_FALSE(rows.empty());
  const std::vector<std::uint32_t> src = Repeated(kSrc32);
  for (const TGolden32& g : rows) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << " o " << g.opacity << " flag " << g.flag << ": " << g.catches);
    const TBltInfo32 info = Info(g.op, g.opacity, g.flag);
    for (const std::uint32_t level : kLevels) {
      SCOPED_TRACE(::testing::Message() << "level " << level);
      // The guard sits inside the loop body, so its level holds for this turn's calls only. The
      // column passed to Expected has to be chosen from the same level, or the rows of ops 6, 13
      // and 14, among others, would be held against the other rounding.
      TLevelGuard guard(level);
      ExpectRepeatedRow(kDst32, Expected(g, level >= 3), [&](std::uint32_t* dst, int off, int n) {
        // Source and target take the same offset, so target pixel i still meets source pixel i of
        // the repeated pattern wherever the run starts. With different offsets the golden pairs of
        // source and target would no longer line up.
        BlendRow32(info, src.data(), off, dst, off, n);
      });
    }
    SCOPED_TRACE("level-3 reference path");
    // The reference path is asked for by name and not through the CPU level, so it needs no guard,
    // and it is held to the level-3 column alone. The table's functions take no offsets: both
    // pointers are moved forward by hand here.
    ExpectRepeatedRow(kDst32, g.level3, [&](std::uint32_t* dst, int off, int n) {
      GetRowKernels32(TKernelPath::ScalarVector).blendRow32(info, src.data() + off, dst + off, n);
    });
  }
}

// At a step of exactly one source pixel the stretched kernel becomes a same-size blend, which is
// why it can share golden rows with BlendRow32. The rows marked for stretching alone cover the
// places where the formulas part, such as op 4, whose result takes over the source alpha.
TEST(StretchRow32, GoldenRows) {
  const std::vector<TGolden32> rows = RowsFor(kRow32Golden, kStretchOnly);
  ASSERT_FALSE(rows.empty());
  const std::vector<std::uint32_t> src = Repeated(kSrc32);
  // The whole repeated row is the source, so no sample in this test reaches the clamping at the
  // row's ends; that is covered by SamplesAndKeepsInsideTheRow.
  const int width = static_cast<int>(src.size());
  for (const TGolden32& g : rows) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << " o " << g.opacity << ": " << g.catches);
    // The stretched kernel has no transparent-target variant: the flag is set and ignored.
    const TBltInfo32 info = Info(g.op, g.opacity, 1);
    for (const std::uint32_t level : kLevels) {
      SCOPED_TRACE(::testing::Message() << "level " << level);
      TLevelGuard guard(level);
      ExpectRepeatedRow(kDst32, Expected(g, level >= 3), [&](std::uint32_t* dst, int off, int n) {
        // Positions are 16.16 fixed point. Starting at off << 16 with a step of 1 << 16 keeps
        // source and target in step: for off = 3, target pixel 3 + 2 samples position 5 << 16,
        // which is source column 5.
        StretchRow32(info, src.data(), dst, off, n, off << 16, width, 1 << 16);
      });
    }
    ExpectRepeatedRow(kDst32, g.level3, [&](std::uint32_t* dst, int off, int n) {
      // The table entry orders its arguments differently from StretchRow32: the source width
      // follows the source pointer, and the count comes before the position. Both are plain
      // integers, so a mix-up would compile without complaint.
      GetRowKernels32(TKernelPath::ScalarVector).stretchRow32(info, src.data(), width, dst + off, n, off << 16, 1 << 16);
    });
  }
}

// Fills have one golden column for all levels, so their rounding must not depend on the CPU level.
// The rows also fix which alpha counts: op 1 ignores the colour's own alpha and keeps the
// target's, so at opacity 128 blue 0x80 under 0xFE gives (254 x 129 + 128 x 127) >> 8 = 191, 0xBF.
TEST(FillRow32, GoldenRows) {
  ASSERT_FALSE(kFillRow32Golden.empty());
  for (const TGoldenFill& g : kFillRow32Golden) {
    SCOPED_TRACE(::testing::Message() << "fill op " << g.op << " o " << g.opacity << " colour " << std::hex << g.color);
    TFillInfo info;
    info.op = static_cast<std::int8_t>(g.op);
    info.opacity = static_cast<std::uint8_t>(g.opacity);
    info.color = g.color;
    for (const std::uint32_t level : kLevels) {
      TLevelGuard guard(level);
      ExpectRepeatedRow(kDst32, g.out, [&](std::uint32_t* row, int off, int n) { FillRow32(info, row, off, n); });
    }
  }
}

// Every op a kernel does not list leaves the row byte for byte, whatever
// the opacity and flags.
TEST(RowKernels32, UnlistedOpsChangeNothing) {
  // These sets state which ops each kernel handles, and the loop tests their complement. A kernel
  // that gains an op must have it added here, or the row it changes fails the comparison. The
  // stretched kernel lacks 1, 2, 5 and 6, so for it those four count as unlisted.
  const std::set<int> blendOps = {0, 1, 2, 4, 5, 6, 8, 12, 13, 14, 21, 22, 23, 25};
  const std::set<int> stretchOps = {0, 4, 8, 12, 13, 14, 21, 22, 23, 25};
  const std::set<int> fillOps = {0, 1, 3};
  const std::vector<std::uint32_t> src = Repeated(kSrc32);
  const std::vector<std::uint32_t> original = Repeated(kDst32);
  const int n = static_cast<int>(src.size());
  int checked = 0;
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    // The range is that of the signed byte in the record, so negative ops are tried as well. The
    // counter is an int because a signed byte could not pass 127 to end the loop.
    for (int op = -128; op <= 127; ++op) {
      for (const int o : {255, 128}) {
        // One copy serves the three kernels in turn. That works because each call must leave it
        // equal to the original, and the first difference ends the test before the next kernel
        // sees a changed row.
        std::vector<std::uint32_t> row = original;
        if (!blendOps.count(op)) {
          BlendRow32(Info(op, o, 1), src.data(), 0, row.data(), 0, n);
          ASSERT_EQ(row, original) << "BlendRow32 op " << op;
          ++checked;
        }
        if (!stretchOps.count(op)) {
          // The call is valid in everything but its op: n pixels from position 0 at a step of one,
          // in a source of n columns. An unchanged row is then due to the op and not to an empty
          // or clamped call.
          StretchRow32(Info(op, o), src.data(), row.data(), 0, n, 0, n, 1 << 16);
          ASSERT_EQ(row, original) << "StretchRow32 op " << op;
          ++checked;
        }
        if (!fillOps.count(op)) {
          TFillInfo fill;
          fill.op = static_cast<std::int8_t>(op);
          fill.opacity = static_cast<std::uint8_t>(o);
          fill.color = 0x80FF00FFu;
          FillRow32(fill, row.data(), 0, n);
          ASSERT_EQ(row, original) << "FillRow32 op " << op;
          ++checked;
        }
      }
    }
  }
  // For one level and one opacity the sets leave 242 blend ops, 246 stretch ops and 253 fill ops,
  // 741 calls in all. A count of 0 would mean that the loops had compared nothing.
  EXPECT_GT(checked, 0);
}

// Opacity 0 makes every op of BlendRow32 but 0, 1 and 2 change nothing.
TEST(BlendRow32, ZeroOpacityChangesNothing) {
  const std::vector<std::uint32_t> src = Repeated(kSrc32);
  const std::vector<std::uint32_t> original = Repeated(kDst32);
  // The ops left out, 0, 1 and 2, do not use the opacity; their golden rows are the same at 255
  // and at 128. StretchRow32 has no place in this test, since its op 8 at opacity 0 still turns a
  // grey of 0x80 into 0x7F, and its op 25 replaces the colour under a transparent target.
  const std::vector<int> ops = {4, 5, 6, 8, 12, 13, 14, 21, 22, 23, 25};
  ASSERT_FALSE(ops.empty());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (const int op : ops) {
      // The transparent-target flag selects different results for ops such as 13 and 23, which can
      // raise the target alpha, so opacity 0 has to be shown harmless for both settings.
      for (const int flag : {0, 1}) {
        std::vector<std::uint32_t> row = original;
        BlendRow32(Info(op, 0, flag), src.data(), 0, row.data(), 0, static_cast<int>(row.size()));
        EXPECT_EQ(row, original) << "op " << op << " flag " << flag << " level " << level;
      }
    }
  }
}

TEST(RowKernels32, EmptyCallsDoNothing) {
  // The source differs from the target in each byte, and op 0 at full opacity copies, so a single
  // pixel written by one of the calls with both pointers set would show in the check at the end.
  std::uint32_t one[1] = {0x12345678u};
  const std::uint32_t src[1] = {0xFFFFFFFFu};
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    BlendRow32(Info(0, 255), src, 0, one, 0, 0);
    // A negative count must be turned away like 0. The next two calls ask for one pixel with the
    // source or the target missing, so there the pointer has to be tested before the row is
    // touched.
    BlendRow32(Info(0, 255), src, 0, one, 0, -5);
    BlendRow32(Info(0, 255), nullptr, 0, one, 0, 1);
    BlendRow32(Info(0, 255), src, 0, nullptr, 0, 1);
    StretchRow32(Info(0, 255), src, one, 0, 0, 0, 1, 1 << 16);
    StretchRow32(Info(0, 255), nullptr, one, 0, 1, 0, 1, 1 << 16);
    // A source of width 0 has no edge pixel to fall back on, so the clamping that serves other
    // positions outside the row cannot help, and the call must return before sampling.
    StretchRow32(Info(0, 255), src, one, 0, 1, 0, 0, 1 << 16);
    FillRow32(TFillInfo{}, one, 0, 0);
    FillRow32(TFillInfo{}, nullptr, 0, 4);
    BlendSpanAA32(TFillInfo{}, nullptr, 4, 0.0, 3.0);
    // The span covers columns 0 to 2 but the row has none, so the width has to win over the span's
    // ends although the pointer is good.
    BlendSpanAA32(TFillInfo{}, one, 0, 0.0, 3.0);
    EXPECT_EQ(one[0], 0x12345678u);
  }
}

// The cases the kernels' definitions single out, at both levels.
TEST(BlendRow32, StatedCases) {
  // One pixel per case: d is the target before the call, s the source and expected the target
  // afterwards. The text in what becomes the trace, so a failure names the rule that broke.
  struct Row {
    int op, opacity;
    std::uint32_t d, s, expected;
    const char* what;
  };
  // The values can be checked by hand. For op 25 with a source alpha of 128 on an opaque target,
  // red 16 under 255 gives (255 x 128 + 16 x 127) / 255 = 135, 0x87, cut down and not rounded. In
  // the op 5 pair the two sources differ in one alpha bit only, which shows that the key is
  // compared over all 32 bits.
  const std::vector<Row> rows = {
      {0, 255, 0x12345678, 0x9ABCDEF0, 0x9ABCDEF0, "default record (op 0, opacity 255) copies"},
      {25, 255, 0x00000000, 0x80FF8040, 0x80FF8040, "op 25 onto transparency copies the source"},
      {25, 128, 0x00000000, 0xFFFF8040, 0x80FF8040, "op 25 at o = 128: alpha 255 x 128 / 255 = 128"},
      {25, 255, 0xFF102030, 0x80FF8040, 0xFF875038, "op 25 of a half-transparent source keeps alpha 255"},
      {12, 255, 0x40102030, 0xFFFF8040, 0x40FF8040, "op 12 opaque: B, G, R copied, target alpha kept"},
      {12, 255, 0x40102030, 0x00FF8040, 0x40102030, "op 12 with a transparent source changes nothing"},
      {21, 255, 0xC0102030, 0xFF000000, 0x00102030, "op 21: sA = 255 makes the target transparent"},
      {21, 255, 0xC0102030, 0x64000000, 0x5C102030, "op 21: sA = 100 subtracts 100"},
      {21, 255, 0x50102030, 0x64000000, 0x00102030, "op 21 does not go below 0"},
      {22, 255, 0xC0102030, 0x00000000, 0x00102030, "op 22 erases where the source is transparent"},
      {22, 255, 0xC0102030, 0xFF000000, 0xC0102030, "op 22 keeps where the source is opaque"},
      {5, 255, 0xFF000000, kKey, 0xFF000000, "op 5 skips the key colour"},
      {5, 255, 0xFF000000, kKey ^ 0x01000000u, 0xFF2080FF, "op 5: a different alpha is a different colour"},
      {8, 255, 0xFFC8C8C8, 0xFF808080, 0xFF646464, "op 8: 128 on 200 gives 100"},
      {8, 128, 0x40C8C8C8, 0x00FFFFFF, 0x40C8C8C8, "op 8: a white source leaves the target"},
      {23, 255, 0xFF10C8FF, 0xFF000000, 0xFFEF3700, "op 23: opaque black inverts B, G, R"},
      {23, 255, 0xFF10C8FF, 0xFFFFFFFF, 0xFF10C8FF, "op 23: opaque white leaves them"},
  };
  ASSERT_FALSE(rows.empty());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      // The kernel writes in place and the table is used again at the next level, so it works on a
      // copy of the target.
      std::uint32_t d = r.d;
      TBltInfo32 info = Info(r.op, r.opacity);
      // The op 0 case uses a default-built record in place of the one from Info, so it checks the
      // defaults themselves. If the default opacity or op were changed, this is the row that would
      // notice.
      if (r.op == 0) info = TBltInfo32{};
      BlendRow32(info, &r.s, 0, &d, 0, 1);
      EXPECT_EQ(d, r.expected) << std::hex << d;
    }
  }
}

// Multiply under a white source leaves the target at every opacity, on
// every path; op 8 of the stretched kernel keeps the target alpha.
TEST(RowKernels32, MultiplyUnderWhiteAndStretchedAlpha) {
  std::vector<std::uint32_t> targets;
  // The targets are 86 greys, 0 to 255 in steps of 3, each with a different-looking alpha so that
  // a lost or swapped alpha byte shows. For v = 3 the alpha is 273 % 256 = 17, which makes the
  // pixel 0x11030303.
  for (std::uint32_t v = 0; v < 256; v += 3) targets.push_back((v * 91 % 256) << 24 | v * 0x010101u);
  ASSERT_FALSE(targets.empty());
  const int n = static_cast<int>(targets.size());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (int o = 0; o < 256; ++o) {
      for (const int op : {8, 13}) {
        for (const int flag : {0, 1}) {
          // The source alpha runs along with the opacity, so op 13, which weighs by alpha, meets
          // weak and strong sources too, while the colour stays white throughout.
          const std::vector<std::uint32_t> white(targets.size(), static_cast<std::uint32_t>(o) << 24 | 0xFFFFFFu);
          std::vector<std::uint32_t> row = targets;
          BlendRow32(Info(op, o, flag), white.data(), 0, row.data(), 0, n);
          // Op 13 with the transparent-target flag is let off, because that variant may raise the
          // target alpha and take the source colour: its golden row turns 0x00102030 into
          // 0x01C0C0C0. White is neutral for op 8 under either flag.
          if (op == 8 || flag == 0) {
            ASSERT_EQ(row, targets) << "BlendRow32 op " << op << " o " << o;
          }
          // The row is set back because the blend above may have changed it in the case that is
          // not compared.
          row = targets;
          StretchRow32(Info(op, o), white.data(), row.data(), 0, n, 0, n, 1 << 16);
          ASSERT_EQ(row, targets) << "StretchRow32 op " << op << " o " << o;
        }
      }
    }
  }
  // F3: the scaled multiply keeps the alpha of every pixel it changes.
  const std::uint32_t src[2] = {0xFF808080u, 0x40102030u};
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    std::uint32_t row[4] = {0xFFC8C8C8u, 0x80C8C8C8u, 0x01C8C8C8u, 0xFE404040u};
    // Half a source pixel per step puts the four targets at positions 0, 0x8000, 0x10000 and
    // 0x18000, so columns 0, 0, 1 and 1. The first two are multiplied by the opaque grey, 200 x
    // 128 giving 100 (0x64), and the last two by the translucent colour.
    StretchRow32(Info(8, 255), src, row, 0, 4, 0, 2, 1 << 15);
    EXPECT_EQ(row[0], 0xFF646464u);
    EXPECT_EQ(row[1], 0x80646464u);
    EXPECT_EQ(row[2] >> 24, 0x01u) << "alpha kept, not 0";
    EXPECT_EQ(row[3] >> 24, 0xFEu);
    // Without this a kernel that left the pixel alone would also pass the alpha checks.
    EXPECT_NE(row[2] & 0xFFFFFFu, 0xC8C8C8u) << "the colour did change";
  }
}

// Target pixel i samples source column pos >> 16; positions outside the
// row read its nearest edge pixel.
TEST(StretchRow32, SamplesAndKeepsInsideTheRow) {
  // The low byte of each pixel is its column plus one, so the expected lists below read as the
  // sampled columns counted from 1, and a result of 0 would mean a pixel that was not written.
  const std::uint32_t src[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  struct Row {
    std::int32_t pos, step;
    std::array<std::uint32_t, 6> expected;
    const char* what;
  };
  // In the second row the start of 512 makes up for the step being one short of a whole pixel: 512
  // + 65535 = 66047 lies in column 1, whereas from 0 the second sample would stay in column 0. In
  // the last row the second position, 0x7FFF0000 + 0x7FFFFFFF, would turn negative in a signed
  // 32-bit sum and read the first pixel instead of the last.
  const std::vector<Row> rows = {
      {0, 1 << 15, {1, 1, 2, 2, 3, 3}, "half steps sample each column twice"},
      {512, 0x10000 - 1, {1, 2, 3, 4, 4, 4}, "the sample bias start, past the end reads the last pixel"},
      {-(3 << 16), 1 << 16, {1, 1, 1, 1, 2, 3}, "left of the row reads the first pixel"},
      {3 << 16, -(1 << 16), {4, 3, 2, 1, 1, 1}, "a negative step walks back"},
      {0x7FFF0000, 0x7FFFFFFF, {4, 4, 4, 4, 4, 4}, "positions beyond 32 bits do not wrap"},
  };
  ASSERT_FALSE(rows.empty());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      std::array<std::uint32_t, 6> row{};
      StretchRow32(Info(0, 255), src, row.data(), 0, 6, r.pos, 4, r.step);
      // Only the column number is kept; the opaque alpha would otherwise have to be repeated in
      // the expected lists.
      for (std::uint32_t& v : row) v &= 0xFF;
      EXPECT_EQ(row, r.expected);
    }
  }
}

TEST(BlendSpanAA32, WeightsAndClamping) {
  TFillInfo info;
  info.opacity = 200;
  info.color = 0xFFFFFFFFu;
  // On opaque black each painted pixel's blue becomes BlendPixelNormal's
  // (255 x (a + 1)) >> 8 with its weight a.
  const auto weightOf = [](unsigned a) { return (255 * (a + 1)) >> 8; };
  // An opaque black target under white makes the blue byte a direct reading of the weight each
  // pixel was painted with.
  std::vector<std::uint32_t> row(8, 0xFF000000u);
  BlendSpanAA32(info, row.data(), 8, 2.25, 5.75);
  EXPECT_EQ(row[1], 0xFF000000u);
  // The two ends cover three quarters of a pixel each but do not weigh the same, because
  // truncation falls on different sides. Here 255 - 63 = 192, and 192 x 200 / 255 = 150; at the
  // other end 191 x 200 / 255 = 149. Computing both in one way would break one of these checks.
  EXPECT_EQ(row[2] & 0xFF, weightOf((255 - 63) * 200 / 255)) << "first pixel: 255 - trunc(0.25 x 255)";
  EXPECT_EQ(row[3] & 0xFF, weightOf(200));
  EXPECT_EQ(row[4] & 0xFF, weightOf(200));
  EXPECT_EQ(row[5] & 0xFF, weightOf(191 * 200 / 255)) << "last pixel: trunc(0.75 x 255)";
  EXPECT_EQ(row[6], 0xFF000000u);

  std::vector<std::uint32_t> swapped(8, 0xFF000000u);
  BlendSpanAA32(info, swapped.data(), 8, 5.75, 2.25);
  EXPECT_EQ(swapped, row) << "the ends in either order";

  // One pixel: BlendPixelOver with trunc((0.75 - 0.25) x 255) x o / 255.
  std::vector<std::uint32_t> single(8, 0x00000000u);
  // Both ends lie in column 3, so the start and end weights must not be applied one after the
  // other. The weight is 127 x 200 / 255 = 99, 0x63. The target is transparent here so that the
  // weight appears in the alpha, which an opaque target would hide.
  BlendSpanAA32(info, single.data(), 8, 3.25, 3.75);
  EXPECT_EQ(single[3], 0x63FFFFFFu) << "alpha div255(255 x (127 x 200 / 255))";
  EXPECT_EQ(single[2], 0u);
  EXPECT_EQ(single[4], 0u);

  const std::vector<std::uint32_t> untouched(8, 0xFF000000u);
  // The third pair is both reversed and past the end, so swapping must not bring it back into the
  // row, and {8.0, 12.0} starts exactly at the width. Comparisons with a NaN are false, so a plain
  // range test can let one through, and converting it to an integer is undefined.
  const std::vector<std::pair<double, double>> outside = {
      {-3.0, -0.5}, {8.0, 12.0}, {9.5, 8.25}, {std::nan(""), 3.0}, {1.0, std::nan("")}};
  ASSERT_FALSE(outside.empty());
  for (const auto& [x0, x1] : outside) {
    std::vector<std::uint32_t> r = untouched;
    BlendSpanAA32(info, r.data(), 8, x0, x1);
    EXPECT_EQ(r, untouched) << x0 << " .. " << x1;
  }

  // Clamped to the row: a start left of 0 counts from column 0 at full
  // weight; an end past the row stops at the last column.
  std::vector<std::uint32_t> wide(8, 0xFF000000u);
  // An end of 1e30 does not fit an integer, so it has to be limited to the row while it is still a
  // double. The last column then counts as fully covered, like the first.
  BlendSpanAA32(info, wide.data(), 8, -2.5, 1e30);
  for (const std::uint32_t v : wide) EXPECT_EQ(v & 0xFF, weightOf(200));
  std::vector<std::uint32_t> left(8, 0xFF000000u);
  // Truncating -0.5 gives column 0, so the start looks as if it lay inside the row. Taken as a
  // fraction it would give 255 - trunc(-127.5) = 382, more than a full weight; the start has to be
  // moved to 0 before the fraction is formed.
  BlendSpanAA32(info, left.data(), 8, -0.5, 1.5);
  EXPECT_EQ(left[0] & 0xFF, weightOf(200)) << "a start in (-1, 0) is not over-weighted";
}

}  // namespace
}  // namespace tesk
