// The cross-depth row kernels: 8-bit and 1-bit coverage onto 32-bit pixels
// against golden rows at CPU level 0 and 3 and on the level-3 reference
// path, the masked variants, the kernels onto 8-bit and 1-bit targets,
// unlisted ops, empty calls and the stated cases.
#include "image/kernels/CrossRowKernels.h"

#include "image/BitRow.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tesk {
namespace {

using namespace testing;

// BlendRow8To32 (coverage kCov over kDst32 in colour c; 0 paints opaque black) and
// StretchRow8To32 sampling kCov at step 1.0, which gives the same rows where
// marked (colour 0 stays transparent black there).
const std::vector<TGoldenCover> kRow8To32Golden = {
    {4, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102031, 0x807D6598, 0xFF2992F7, 0x013366FE, 0xFF3366FE, 0xFF3366FE, 0x0098B1FE},
     {0xFF808080, 0x00102031, 0x807D6598, 0xFF2992F7, 0x013366FE, 0xFF3366FE, 0xFF3366FE, 0x0098B1FE}, "lerp by div255(s o), 255 stores c", kBlendAndStretch},
    {4, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80A26465, 0xFF24A9F3, 0x0199B2FE, 0xFE698ADF, 0x802953AF, 0x00CBD8FE},
     {0xFF808080, 0x00102030, 0x80A26465, 0xFF24A9F3, 0x0199B2FE, 0xFE698ADF, 0x802953AF, 0x00CBD8FE}, "lerp by div255(s o), 255 stores c", kBlendAndStretch},
    {4, 255, 0x00000000, 0, {0xFF808080, 0x000F1F2F, 0x80643219, 0xFF0F5F77, 0x01000000, 0xFF000000, 0xFF000000, 0x007E7E7E},
     {0xFF808080, 0x000F1F2F, 0x80643219, 0xFF0F5F77, 0x01000000, 0xFF000000, 0xFF000000, 0x007E7E7E}, "lerp by div255(s o), 255 stores c (colour 0)", kBlendOnly},
    {4, 255, 0x00000000, 0, {0xFF808080, 0x000F1F2F, 0x80643219, 0xFF0F5F77, 0x01000000, 0x00000000, 0x00000000, 0x007E7E7E},
     {0xFF808080, 0x000F1F2F, 0x80643219, 0xFF0F5F77, 0x01000000, 0x00000000, 0x00000000, 0x007E7E7E}, "lerp by div255(s o), 255 stores c (colour 0)", kStretchOnly},
    {12, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102031, 0x807D6598, 0xFF2993F8, 0x013467FF, 0xFE3366FE, 0x803366FE, 0x0098B2FF},
     {0xFF808080, 0x00102031, 0x807D6598, 0xFF2993F8, 0x013467FF, 0xFE3366FE, 0x803366FE, 0x0098B2FF}, "paint by T(o, s)", kBlendAndStretch},
    {12, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80A36465, 0xFF24A9F4, 0x0199B3FF, 0xFE698BE0, 0x802953B0, 0x00CCD9FF},
     {0xFF808080, 0x00102030, 0x80A36465, 0xFF24A9F4, 0x0199B3FF, 0xFE698BE0, 0x802953B0, 0x00CCD9FF}, "paint by T(o, s)", kBlendAndStretch},
    {13, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x80784632, 0xFF1386F0, 0x013467FF, 0xFE2046BF, 0x8006195F, 0x0099B3FF},
     {0xFF808080, 0x000F1F30, 0x80784632, 0xFF1386F0, 0x013467FF, 0xFE2046C0, 0x80061960, 0x0098B2FF}, "multiply by coverage", kBlendAndStretch},
    {13, 255, 0xFF3366FE, 1, {0xFF808080, 0x013366FE, 0xBF6C5986, 0xFF1386EF, 0xFE3366FE, 0xFF2046BF, 0xFF1C3FAE, 0x803366FE},
     {0xFF808080, 0x013366FE, 0xBF6C5986, 0xFF1386EF, 0xFE3366FE, 0xFF2046BF, 0xFF1C3FAE, 0x803366FE}, "multiply by coverage (transparent target)", kBlendOnly},
    {13, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80AA5932, 0xFF1BAAF0, 0x01B3C6FF, 0xFE7088C0, 0x80163160, 0x00D9E3FF},
     {0xFF808080, 0x00102030, 0x80AA5932, 0xFF1BAAF0, 0x01B3C6FF, 0xFE6F87C0, 0x80163160, 0x00D8E2FF}, "multiply by coverage", kBlendAndStretch},
    {13, 128, 0xC03366FE, 1, {0xFF808080, 0x00102030, 0x979D605E, 0xFF1BAAEF, 0x603466FD, 0xFE6F87BF, 0xB0234797, 0x303366FE},
     {0xFF808080, 0x00102030, 0x979D605E, 0xFF1BAAEF, 0x603466FD, 0xFE6F87BF, 0xB0234797, 0x303366FE}, "multiply by coverage (transparent target)", kBlendOnly},
    {14, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x80E196B0, 0xFF39F3FF, 0x01FFFFFF, 0xFED3FFFF, 0x8053A6FF, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80E196B0, 0xFF39F3FF, 0x01FFFFFF, 0xFED2FFFF, 0x8052A5FF, 0x00FFFFFF}, "add by coverage", kBlendAndStretch},
    {14, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80D17660, 0xFF29D3FF, 0x01FFFFFF, 0xFEB3D6FF, 0x803366BF, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80D17660, 0xFF29D3FF, 0x01FFFFFF, 0xFEB3D6FF, 0x803366BF, 0x00FFFFFF}, "add by coverage", kBlendAndStretch},
    {17, 255, 0xFF3366FE, 0, {0xFF000000, 0x00010203, 0x807FFF7D, 0xFF810180, 0x01FFFEFA, 0xFE0100FD, 0x800100FD, 0x00810180},
     {0xFF000000, 0x00010203, 0x807FFF7D, 0xFF810180, 0x01FFFEFA, 0xFE0100FD, 0x800100FD, 0x00810180}, "palette lookup lerp", kBlendAndStretch},
    {17, 128, 0xC03366FE, 0, {0xFF3F3F3F, 0x00081019, 0x80A3B257, 0xFF505FB7, 0x01FFFEFC, 0xFE4F57DE, 0x80101FAF, 0x00BF7FBF},
     {0xFF3F3F3F, 0x00081019, 0x80A3B257, 0xFF505FB7, 0x01FFFEFC, 0xFE4F57DE, 0x80101FAF, 0x00BF7FBF}, "palette lookup lerp", kBlendAndStretch},
    {18, 255, 0xFF3366FE, 0, {0xFF3366FE, 0x003265FD, 0x807C6598, 0xFF2993F7, 0x01FDFDFE, 0xFEA0B0C0, 0x80204060, 0x0099B2FE},
     {0xFF3366FE, 0x003265FD, 0x807C6598, 0xFF2993F7, 0x01FDFDFE, 0xFEA0B0C0, 0x80204060, 0x0099B2FE}, "paint where the source is empty", kBlendAndStretch},
    {18, 128, 0xC03366FE, 0, {0xFF5972BF, 0x00214397, 0x80A26465, 0xFF24A9F3, 0x01FEFEFE, 0xFEA0B0C0, 0x80204060, 0x00CCD8FE},
     {0xFF5972BF, 0x00214397, 0x80A26465, 0xFF24A9F3, 0x01FEFEFE, 0xFEA0B0C0, 0x80204060, 0x00CCD8FE}, "paint where the source is empty", kBlendAndStretch},
    {21, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x01C86432, 0x7F20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x00204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x01C86432, 0x7F20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha by coverage", kBlendAndStretch},
    {21, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x41C86432, 0xBF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x00204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x41C86432, 0xBF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha by coverage", kBlendAndStretch},
    {22, 255, 0xFF3366FE, 0, {0x00808080, 0x00102030, 0x00C86432, 0x8020C0F0, 0x00FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0x00808080, 0x00102030, 0x00C86432, 0x8020C0F0, 0x00FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha by 255 - coverage", kBlendAndStretch},
    {22, 128, 0xC03366FE, 0, {0x7F808080, 0x00102030, 0x40C86432, 0xC020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0x7F808080, 0x00102030, 0x40C86432, 0xC020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha by 255 - coverage", kBlendAndStretch},
    {23, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x808E7432, 0xFF6C9AF0, 0x013467FF, 0xFE6C76C0, 0x80B88C60, 0x0099B2FF},
     {0xFF808080, 0x00102030, 0x808E7432, 0xFF6C9AF0, 0x013467FF, 0xFE6C76C0, 0x80B88C60, 0x0099B2FF}, "exclusion with kc per row", kBlendAndStretch},
    {23, 255, 0xFF3366FE, 1, {0xFF808080, 0x013366FE, 0xBF746A86, 0xFF6C9AF0, 0xFE3366FE, 0xFF6B75C0, 0xFF7579AE, 0x803366FE},
     {0xFF808080, 0x013366FE, 0xBF746A86, 0xFF6C9AF0, 0xFE3366FE, 0xFF6B75C0, 0xFF7579AE, 0x803366FE}, "exclusion with kc per row (transparent target)", kBlendOnly},
    {23, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80BA6832, 0xFF32B7F0, 0x01CCD9FF, 0xFE93A2C0, 0x80465260, 0x00E6ECFF},
     {0xFF808080, 0x00102030, 0x80BA6832, 0xFF32B7F0, 0x01CCD9FF, 0xFE93A2C0, 0x80465260, 0x00E6ECFF}, "exclusion with kc per row", kBlendAndStretch},
    {23, 128, 0xC03366FE, 1, {0xFF808080, 0x00102030, 0x979F655E, 0xFF3CB2F0, 0x603466FD, 0xFE8C9AC0, 0xB0395698, 0x303366FE},
     {0xFF808080, 0x00102030, 0x979F655E, 0xFF3CB2F0, 0x603466FD, 0xFE8C9AC0, 0xB0395698, 0x303366FE}, "exclusion with kc per row (transparent target)", kBlendOnly},
    {24, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x80897F71, 0xC05F81B1, 0x7F818181, 0x80808080, 0x807F7F7F, 0x3FC0C0C0},
     {0xFF808080, 0x00102030, 0x80897F71, 0xC05F81B1, 0x7F818181, 0x80808080, 0x807F7F7F, 0x3FC0C0C0}, "toward middle grey, alpha included, never past it", kBlendOnly},
    {24, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80A97F51, 0xE03FA1D1, 0x40C0C0C0, 0xBF808081, 0x805F7F7F, 0x1FE0E0E0},
     {0xFF808080, 0x00102030, 0x80A97F51, 0xE03FA1D1, 0x40C0C0C0, 0xBF808081, 0x805F7F7F, 0x1FE0E0E0}, "toward middle grey, alpha included, never past it", kBlendOnly},
    {25, 255, 0xFF3366FE, 0, {0xFF808080, 0x013366FE, 0xBF6565B9, 0xFF2993F7, 0xFE3366FE, 0xFF3366FE, 0xFF3366FE, 0x803366FE},
     {0xFF808080, 0x013366FE, 0xBF6565B9, 0xFF2993F7, 0xFE3366FE, 0xFF3366FE, 0xFF3366FE, 0x803366FE}, "source-over: alpha from coverage onto transparency", kBlendAndStretch},
    {25, 128, 0xC03366FE, 0, {0xFF808080, 0x003366FE, 0x97996471, 0xFF24A9F3, 0x603466FE, 0xFE7694D7, 0xB02A54B6, 0x403366FE},
     {0xFF808080, 0x003366FE, 0x97996471, 0xFF24A9F3, 0x603466FE, 0xFE7694D7, 0xB02A54B6, 0x403366FE}, "source-over: alpha from coverage onto transparency", kBlendAndStretch},
    {25, 255, 0x00000000, 0, {0xFF808080, 0x01000000, 0xBF432110, 0xFF106078, 0xFE000000, 0xFF000000, 0xFF000000, 0x80000000},
     {0xFF808080, 0x01000000, 0xBF432110, 0xFF106078, 0xFE000000, 0xFF000000, 0xFF000000, 0x80000000}, "source-over: alpha from coverage onto transparency (colour 0)", kBlendOnly},
    {25, 255, 0x00000000, 0, {0xFF808080, 0x01000000, 0x80C86432, 0xFF106078, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x80000000},
     {0xFF808080, 0x01000000, 0x80C86432, 0xFF106078, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x80000000}, "source-over: alpha from coverage onto transparency (colour 0)", kStretchOnly},
};
// BlendRow8To32Masked: coverage kCov weighted by kMask.
const std::vector<TGoldenCover> kMaskedGolden = {
    {12, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x807D6497, 0xFF24A9F3, 0x01FFFFFF, 0xFE3366FE, 0x80204060, 0x0099B2FE},
     {0xFF808080, 0x00102030, 0x807D6497, 0xFF24A9F3, 0x01FFFFFF, 0xFE3366FE, 0x80204060, 0x0099B2FE}, "masked paint"},
    {12, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80AC6457, 0xFF21B7F1, 0x01FFFFFF, 0xFE7694D7, 0x80204060, 0x00D9E2FE},
     {0xFF808080, 0x00102030, 0x80AC6457, 0xFF21B7F1, 0x01FFFFFF, 0xFE7694D7, 0x80204060, 0x00D9E2FE}, "masked paint"},
    {12, 255, 0x803366FE, 0, {0xFF808080, 0x00102030, 0x80A36464, 0xFF22B4F1, 0x01FFFFFF, 0xFE3366FE, 0x80204060, 0x00CCD9FE},
     {0xFF808080, 0x00102030, 0x80A36464, 0xFF22B4F1, 0x01FFFFFF, 0xFE3366FE, 0x80204060, 0x00CCD9FE}, "masked paint"},
    {25, 255, 0xFF3366FE, 0, {0xFF808080, 0x003366FE, 0xBF6565B9, 0xFF24A9F3, 0x01FFFFFF, 0xFF3366FE, 0x80204061, 0x7F3366FE},
     {0xFF808080, 0x003366FE, 0xBF6565B9, 0xFF24A9F3, 0x01FFFFFF, 0xFF3366FE, 0x80204061, 0x7F3366FE}, "masked source-over"},
    {25, 128, 0xC03366FE, 0, {0xFF808080, 0x003366FE, 0x97996471, 0xFF21B7F1, 0x01FFFFFF, 0xFE7694D7, 0x80204060, 0x2F3366FE},
     {0xFF808080, 0x003366FE, 0x97996471, 0xFF21B7F1, 0x01FFFFFF, 0xFE7694D7, 0x80204060, 0x2F3366FE}, "masked source-over"},
    {25, 255, 0x803366FE, 0, {0xFF808080, 0x003366FE, 0xA08C6483, 0xFF22B4F1, 0x01FFFFFF, 0xFE698ADF, 0x80204060, 0x3F3366FE},
     {0xFF808080, 0x003366FE, 0xA08C6483, 0xFF22B4F1, 0x01FFFFFF, 0xFE698ADF, 0x80204060, 0x3F3366FE}, "masked source-over"},
};
// BlendRow1To32 and StretchRow1To32 (step 1.0): bits kBits over kDst32.
const std::vector<TGoldenCover> kRow1To32Golden = {
    {0, 255, 0xFF3366FE, 0, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000},
     {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}, "opaque black where set, white where clear", kBlendAndStretch},
    {0, 128, 0xC03366FE, 0, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000},
     {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}, "opaque black where set, white where clear", kBlendAndStretch},
    {2, 255, 0xFF3366FE, 0, {0xFF808080, 0xFF000000, 0xFF000000, 0xFF20C0F0, 0xFF000000, 0xFF000000, 0x80204060, 0xFF000000},
     {0xFF808080, 0xFF000000, 0xFF000000, 0xFF20C0F0, 0xFF000000, 0xFF000000, 0x80204060, 0xFF000000}, "black where set", kBlendOnly},
    {2, 128, 0xC03366FE, 0, {0xFF808080, 0xFF000000, 0xFF000000, 0xFF20C0F0, 0xFF000000, 0xFF000000, 0x80204060, 0xFF000000},
     {0xFF808080, 0xFF000000, 0xFF000000, 0xFF20C0F0, 0xFF000000, 0xFF000000, 0x80204060, 0xFF000000}, "black where set", kBlendOnly},
    {2, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "not an op of the stretched kernel", kStretchOnly},
    {2, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x00FFFFFF}, "not an op of the stretched kernel", kStretchOnly},
    {3, 255, 0xFF3366FE, 0, {0xFF808080, 0xFFEFDFCF, 0x7F379BCD, 0xFF20C0F0, 0xFE000000, 0x015F4F3F, 0x80204060, 0xFF000000},
     {0xFF808080, 0xFFEFDFCF, 0x7F379BCD, 0xFF20C0F0, 0xFE000000, 0x015F4F3F, 0x80204060, 0xFF000000}, "invert where set", kBlendAndStretch},
    {3, 128, 0xC03366FE, 0, {0xFF808080, 0x00808080, 0x807E7F80, 0xFF20C0F0, 0x017E7E7E, 0xFE7F7F7E, 0x80204060, 0x007E7E7E},
     {0xFF808080, 0x00808080, 0x807E7F80, 0xFF20C0F0, 0x017E7E7E, 0xFE7F7F7E, 0x80204060, 0x007E7E7E}, "invert where set", kBlendAndStretch},
    {3, 0, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x80C76432, 0xFF20C0F0, 0x01FEFEFE, 0xFE9FAFBF, 0x80204060, 0x00FEFEFE},
     {0xFF808080, 0x00102030, 0x80C76432, 0xFF20C0F0, 0x01FEFEFE, 0xFE9FAFBF, 0x80204060, 0x00FEFEFE}, "invert where set at opacity 0", kStretchOnly},
    {12, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x803366FE, 0xFF20C0F0, 0x013366FE, 0xFE3366FE, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x803366FE, 0xFF20C0F0, 0x013366FE, 0xFE3366FE, 0x80204060, 0x00FFFFFF}, "paint where set and dA is not 0", kBlendAndStretch},
    {12, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x8090647E, 0xFF20C0F0, 0x01B2C5FE, 0xFE7794D7, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x8090647E, 0xFF20C0F0, 0x01B2C5FE, 0xFE7794D7, 0x80204060, 0x00FFFFFF}, "paint where set and dA is not 0", kBlendAndStretch},
    {13, 255, 0xFF3366FE, 0, {0xFF808080, 0x00030C2F, 0x80282831, 0xFF20C0F0, 0x013366FE, 0xFE2046BF, 0x80204060, 0x003366FE},
     {0xFF808080, 0x00030C30, 0x80282832, 0xFF20C0F0, 0x013366FF, 0xFE2046C0, 0x80204060, 0x003366FF}, "multiply where set", kBlendAndStretch},
    {13, 255, 0xFF3366FE, 1, {0xFF808080, 0xFF3366FE, 0xFF2D4697, 0xFF20C0F0, 0xFF3366FE, 0xFF2046BF, 0x80204060, 0xFF3366FE},
     {0xFF808080, 0xFF3366FE, 0xFF2D4697, 0xFF20C0F0, 0xFF3366FE, 0xFF2046BF, 0x80204060, 0xFF3366FE}, "multiply where set (transparent target)", kBlendOnly},
    {13, 128, 0xC03366FE, 0, {0xFF808080, 0x000B1830, 0x808C4D32, 0xFF20C0F0, 0x01B3C6FF, 0xFE7088C0, 0x80204060, 0x00B3C6FF},
     {0xFF808080, 0x000B1830, 0x808B4D32, 0xFF20C0F0, 0x01B2C5FF, 0xFE6F87C0, 0x80204060, 0x00B2C5FF}, "multiply where set", kBlendAndStretch},
    {13, 128, 0xC03366FE, 1, {0xFF808080, 0x603366FE, 0xB07C5C7A, 0xFF20C0F0, 0x613466FD, 0xFE6F87BF, 0x80204060, 0x603366FE},
     {0xFF808080, 0x603366FE, 0xB07C5C7A, 0xFF20C0F0, 0x613466FD, 0xFE6F87BF, 0x80204060, 0x603366FE}, "multiply where set (transparent target)", kBlendOnly},
    {14, 255, 0xFF3366FE, 0, {0xFF808080, 0x004386FF, 0x80FBCAFF, 0xFF20C0F0, 0x01FFFFFF, 0xFED3FFFF, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x004285FF, 0x80FAC9FF, 0xFF20C0F0, 0x01FFFFFF, 0xFED2FFFF, 0x80204060, 0x00FFFFFF}, "add where set", kBlendAndStretch},
    {14, 128, 0xC03366FE, 0, {0xFF808080, 0x0023468F, 0x80DB8A91, 0xFF20C0F0, 0x01FFFFFF, 0xFEB3D6FF, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x0023468F, 0x80DB8A91, 0xFF20C0F0, 0x01FFFFFF, 0xFEB3D6FF, 0x80204060, 0x00FFFFFF}, "add where set", kBlendAndStretch},
    {21, 255, 0xFF3366FE, 0, {0xFF808080, 0x00102030, 0x00C86432, 0xFF20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x00C86432, 0xFF20C0F0, 0x00FFFFFF, 0x00A0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha where set", kBlendAndStretch},
    {21, 128, 0xC03366FE, 0, {0xFF808080, 0x00102030, 0x00C86432, 0xFF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x80204060, 0x00FFFFFF},
     {0xFF808080, 0x00102030, 0x00C86432, 0xFF20C0F0, 0x00FFFFFF, 0x7EA0B0C0, 0x80204060, 0x00FFFFFF}, "erase alpha where set", kBlendAndStretch},
    {22, 255, 0xFF3366FE, 0, {0x00808080, 0x00102030, 0x80C86432, 0x0020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x00204060, 0x00FFFFFF},
     {0x00808080, 0x00102030, 0x80C86432, 0x0020C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha where clear", kBlendAndStretch},
    {22, 128, 0xC03366FE, 0, {0x7F808080, 0x00102030, 0x80C86432, 0x7F20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x00204060, 0x00FFFFFF},
     {0x7F808080, 0x00102030, 0x80C86432, 0x7F20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x00204060, 0x00FFFFFF}, "erase alpha where clear", kBlendAndStretch},
    {23, 255, 0xFF3366FE, 0, {0xFF808080, 0x00C29230, 0x80548532, 0xFF20C0F0, 0x013366FE, 0xFE6C76C0, 0x80204060, 0x003366FE},
     {0xFF808080, 0x00C29230, 0x80548532, 0xFF20C0F0, 0x013366FE, 0xFE6C76C0, 0x80204060, 0x003366FE}, "exclusion where set", kBlendAndStretch},
    {23, 255, 0xFF3366FE, 1, {0xFF808080, 0xFF3366FE, 0xFF437597, 0xFF20C0F0, 0xFF3366FE, 0xFF6B75C0, 0x80204060, 0xFF3366FE},
     {0xFF808080, 0xFF3366FE, 0xFF437597, 0xFF20C0F0, 0xFF3366FE, 0xFF6B75C0, 0x80204060, 0xFF3366FE}, "exclusion where set (transparent target)", kBlendOnly},
    {23, 128, 0xC03366FE, 0, {0xFF808080, 0x00695830, 0x808E7432, 0xFF20C0F0, 0x0199B3FF, 0xFE8694C0, 0x80204060, 0x0099B3FF},
     {0xFF808080, 0x00695830, 0x808E7432, 0xFF20C0F0, 0x0199B3FF, 0xFE8694C0, 0x80204060, 0x0099B3FF}, "exclusion where set", kBlendAndStretch},
    {23, 128, 0xC03366FE, 1, {0xFF808080, 0x603366FE, 0xB082687A, 0xFF20C0F0, 0x613466FD, 0xFE8C9AC0, 0x80204060, 0x603366FE},
     {0xFF808080, 0x603366FE, 0xB082687A, 0xFF20C0F0, 0x613466FD, 0xFE8C9AC0, 0x80204060, 0x603366FE}, "exclusion where set (transparent target)", kBlendOnly},
    {25, 255, 0xFF3366FE, 0, {0xFF808080, 0xFF3366FE, 0xFF3366FE, 0xFF20C0F0, 0xFF3366FE, 0xFF3366FE, 0x80204060, 0xFF3366FE},
     {0xFF808080, 0xFF3366FE, 0xFF3366FE, 0xFF20C0F0, 0xFF3366FE, 0xFF3366FE, 0x80204060, 0xFF3366FE}, "source-over where set", kBlendAndStretch},
    {25, 128, 0xC03366FE, 0, {0xFF808080, 0x603366FE, 0xB07665A1, 0xFF20C0F0, 0x613466FE, 0xFE7694D7, 0x80204060, 0x603366FE},
     {0xFF808080, 0x603366FE, 0xB07665A1, 0xFF20C0F0, 0x613466FE, 0xFE7694D7, 0x80204060, 0x603366FE}, "source-over where set", kBlendAndStretch},
    {25, 0, 0xC03366FE, 0, {0xFF808080, 0x003366FE, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x003366FE},
     {0xFF808080, 0x003366FE, 0x80C86432, 0xFF20C0F0, 0x01FFFFFF, 0xFEA0B0C0, 0x80204060, 0x003366FE}, "source-over where set at opacity 0", kStretchOnly},
};
// BlendRow32To8: kSrc32 onto kDst8.
const std::vector<TGolden8> kBlendRow32To8Golden = {
    {0, 255, {0, 0, 70, 0, 254, 114, 84, 108}, "ink x alpha"},
    {19, 255, {0, 0, 70, 0, 254, 114, 84, 108}, "ink x alpha"},
    {12, 255, {128, 0, 198, 99, 254, 114, 84, 235}, "lerp toward ink by alpha"},
    {25, 255, {128, 0, 198, 99, 254, 114, 84, 235}, "lerp toward ink by alpha"},
    {20, 255, {0, 1, 127, 128, 254, 255, 255, 128}, "alpha"},
};


// Turns a golden row into the settings the kernels read. The narrowing casts are harmless for the
// tables here, whose ops lie between 0 and 25 and whose opacities lie between 0 and 255; a row
// outside those types would silently run as a different op or opacity.
TBltInfo32 Info(const TGoldenCover& g) {
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(g.op);
  info.opacity = static_cast<std::uint8_t>(g.opacity);
  info.paintColor = g.color;
  info.transparentTarget = static_cast<std::uint8_t>(g.flag);
  // The palette is set for all rows, not just those of op 17, because op 17 without one leaves the
  // target alone and its golden rows would then fail. Only the address is stored, so the palette
  // has to outlive the returned struct.
  info.palette = &GoldenPalette();
  return info;
}

// The repeated bit row of kBits.
std::vector<std::uint8_t> RepeatedBits() {
  // Adding 7 before dividing rounds up to whole bytes. SetBit stores pixel j by its index in the
  // row, so the eight-entry pattern in kBits repeats once per byte and lines up with the
  // eight-pixel pattern of the target row.
  std::vector<std::uint8_t> bits((8 * kRepeats + 7) / 8, 0);
  for (int j = 0; j < 8 * kRepeats; ++j) SetBit(bits.data(), j, kBits[static_cast<std::size_t>(j % 8)] != 0);
  return bits;
}

// Runs a golden table at both levels through `run(info, dst, off, n)` and
// on the level-3 reference path through `reference`.
template <class Run, class Reference>
void CheckGolden(const std::vector<TGoldenCover>& table, Run run, Reference reference) {
  // The tables often arrive through a filter such as RowsFor. If a filter matched nothing, the
  // loop below would run zero times and the test would pass without calling a kernel, so an empty
  // table is a failure.
  ASSERT_FALSE(table.empty());
  for (const TGoldenCover& g : table) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << " o " << g.opacity << " colour " << std::hex << g.color
                                      << std::dec << " flag " << g.flag << ": " << g.catches);
    const TBltInfo32 info = Info(g);
    for (const std::uint32_t level : kLevels) {
      SCOPED_TRACE(::testing::Message() << "level " << level);
      // The guard is local to the loop body, so it is destroyed before the next level starts and
      // before the reference path runs further down. Moving it out of the loop would let one level
      // reach into the next check.
      TLevelGuard guard(level);
      // The two columns are not interchangeable. In the op 13 row at opacity 255 without the flag,
      // the sixth pixel is 0xFE2046BF in one column and 0xFE2046C0 in the other, a rounding step
      // apart. The lambda receives the offset and count to run, and must apply the same offset to
      // its source so that each target pixel meets its own source entry.
      ExpectRepeatedRow(kDst32, level >= 3 ? g.level3 : g.level0,
                        [&](std::uint32_t* dst, int off, int n) { run(info, dst, off, n); });
    }
    SCOPED_TRACE("level-3 reference path");
    // The reference path is held to the level-3 column, so the public kernels at level 3 and this
    // path must agree bit for bit, including rounding.
    ExpectRepeatedRow(kDst32, g.level3, [&](std::uint32_t* dst, int off, int n) { reference(info, dst, off, n); });
  }
}

// Gives the kernel table for a path named outright, so tests can call its entries directly. These
// entries take pointers that already stand at the first pixel, where the public functions take a
// row start and an offset. The callers below therefore add the offset themselves.
const TRowKernels32& Reference() { return GetRowKernels32(TKernelPath::ScalarVector); }

// The rows of the stretched kernels, run with the transparent-target flag
// set: they have no such variant, so the flag must change nothing.
std::vector<TGoldenCover> Stretched(const std::vector<TGoldenCover>& table) {
  // The flag is changed on copies, so the shared table keeps its own values for the blend tests.
  // As an example, op 13 at opacity 255 with colour 0xFF3366FE has a second, blend-only row in
  // which the flag turns 0x00102030 into 0x013366FE. The stretched kernel runs with the flag set
  // and must still leave that pixel as the unflagged row has it.
  std::vector<TGoldenCover> rows = RowsFor(table, kStretchOnly);
  for (TGoldenCover& row : rows) row.flag = 1;
  return rows;
}

TEST(BlendRow8To32, GoldenRows) {
  // Coverage is repeated to the same length as the target row, so one offset can index both. Pixel
  // off + i is blended with coverage off + i whichever stretch of the row is run.
  const std::vector<std::uint8_t> cov = Repeated(kCov);
  CheckGolden(
      RowsFor(kRow8To32Golden, kBlendOnly),
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) { BlendRow8To32(info, cov.data(), off, dst, off, n); },
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // Both pointers are advanced here by the same offset. Advancing only one of them would
        // pair pixels with the wrong coverage, and the mismatch would look like a wrong blend
        // formula.
        Reference().blendRow8To32(info, cov.data() + off, dst + off, n);
      });
}

TEST(StretchRow8To32, GoldenRows) {
  const std::vector<std::uint8_t> cov = Repeated(kCov);
  // The width is that of the source in pixels. The stretched kernels need it besides the count n,
  // because the number of source pixels read depends on the step and not on n alone.
  const int width = static_cast<int>(cov.size());
  CheckGolden(
      Stretched(kRow8To32Golden),
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // Positions are 16.16 fixed point, so 1 << 16 is a step of one source pixel and off << 16
        // starts at source pixel off. An offset of 3 gives a start of 196608. The source pointer
        // stays at the row start since the position already carries the offset; adding it to the
        // pointer too would shift the samples twice.
        StretchRow8To32(info, cov.data(), dst, off, n, off << 16, width, 1 << 16);
      },
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // The table entry orders its arguments differently from the public function: the width
        // follows the source pointer, and the target pointer is already advanced. Width, start and
        // step are plain integers, so a mix-up would compile.
        Reference().stretchRow8To32(info, cov.data(), width, dst + off, n, off << 16, 1 << 16);
      });
}

TEST(BlendRow8To32Masked, GoldenRows) {
  const std::vector<std::uint8_t> cov = Repeated(kCov);
  const std::vector<std::uint8_t> mask = Repeated(kMask);
  CheckGolden(
      kMaskedGolden,
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // No separate offset exists for the mask. The row start is passed, and the mask has to be
        // read from the same offset as the coverage for the golden values to come out.
        BlendRow8To32Masked(info, cov.data(), off, dst, off, n, mask.data());
      },
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // Three pointers move together here, since the table entry has no offset parameters.
        // Leaving the mask at its start would weight pixel off + i by mask entry i.
        Reference().blendRow8To32Masked(info, cov.data() + off, mask.data() + off, dst + off, n);
      });
}

TEST(BlendRow1To32, GoldenRows) {
  const std::vector<std::uint8_t> bits = RepeatedBits();
  CheckGolden(
      RowsFor(kRow1To32Golden, kBlendOnly),
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) { BlendRow1To32(info, bits.data(), off, dst, off, n); },
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        // A pointer cannot stand in the middle of a byte, so even the table entry takes a bit
        // offset for the source, while the target pointer is advanced as for the 8-bit kernels.
        // This lets runs begin at a bit that is not on a byte boundary.
        Reference().blendRow1To32(info, bits.data(), off, dst + off, n);
      });
}

TEST(StretchRow1To32, GoldenRows) {
  const std::vector<std::uint8_t> bits = RepeatedBits();
  // The width counts pixels, which here are bits, and not the bytes of the buffer. Passing
  // bits.size() would give an eighth of the row.
  const int width = 8 * kRepeats;
  CheckGolden(
      Stretched(kRow1To32Golden),
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        StretchRow1To32(info, bits.data(), dst, off, n, off << 16, width, 1 << 16);
      },
      [&](const TBltInfo32& info, std::uint32_t* dst, int off, int n) {
        Reference().stretchRow1To32(info, bits.data(), width, dst + off, n, off << 16, 1 << 16);
      });
}

// Runs each of the five 32-bit kernels with each value an int8 op can hold and checks that ops
// outside the kernel's own set leave the row as it was. The sets differ on purpose: op 24 is
// missing from the stretched 8-bit set and op 2 from the stretched 1-bit set. When a kernel gains
// an op, its set here must gain it too.
TEST(CrossRowKernels, UnlistedOpsChangeNothing) {
  const std::set<int> cover8 = {4, 12, 13, 14, 17, 18, 21, 22, 23, 24, 25};
  const std::set<int> stretch8 = {4, 12, 13, 14, 17, 18, 21, 22, 23, 25};
  const std::set<int> masked = {12, 25};
  const std::set<int> cover1 = {0, 2, 3, 12, 13, 14, 21, 22, 23, 25};
  const std::set<int> stretch1 = {0, 3, 12, 13, 14, 21, 22, 23, 25};
  const std::vector<std::uint8_t> cov = Repeated(kCov);
  const std::vector<std::uint8_t> mask = Repeated(kMask);
  const std::vector<std::uint8_t> bits = RepeatedBits();
  const std::vector<std::uint32_t> original = Repeated(kDst32);
  const int n = static_cast<int>(original.size());
  int checked = 0;
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    // The counter is an int and is narrowed only when stored. An int8 counter could not exceed
    // 127, so the loop condition would stay true and the loop would not end.
    for (int op = -128; op <= 127; ++op) {
      TBltInfo32 info;
      info.op = static_cast<std::int8_t>(op);
      info.paintColor = 0xC0336699u;
      // With a palette present, op 17 leaving a row alone in the masked and 1-bit kernels shows
      // that the op is not listed there, and not merely that its lookup table was absent.
      info.palette = &GoldenPalette();
      std::vector<std::uint32_t> row = original;
      // Works on the current op and row through reference captures. For a listed op it returns
      // before comparing, because the kernel is then free to change the row. The reset inside
      // keeps a failed kernel from spoiling the next comparison, and the resets between the calls
      // do the same for listed ops, which leave early.
      const auto expectSame = [&](const std::set<int>& listed, const char* kernel) {
        if (listed.count(op)) return;
        EXPECT_EQ(row, original) << kernel << " op " << op;
        row = original;
        ++checked;
      };
      BlendRow8To32(info, cov.data(), 0, row.data(), 0, n);
      expectSame(cover8, "BlendRow8To32");
      row = original;
      StretchRow8To32(info, cov.data(), row.data(), 0, n, 0, n, 1 << 16);
      expectSame(stretch8, "StretchRow8To32");
      row = original;
      BlendRow8To32Masked(info, cov.data(), 0, row.data(), 0, n, mask.data());
      expectSame(masked, "BlendRow8To32Masked");
      row = original;
      BlendRow1To32(info, bits.data(), 0, row.data(), 0, n);
      expectSame(cover1, "BlendRow1To32");
      row = original;
      StretchRow1To32(info, bits.data(), row.data(), 0, n, 0, n, 1 << 16);
      expectSame(stretch1, "StretchRow1To32");
    }
  }
  // The sets list 11, 10, 2, 10 and 9 ops, 42 in total, so one level makes 5 x 256 - 42 = 1238
  // comparisons. A count of 0 would mean that the level loop did not run, and the test would have
  // proved nothing.
  EXPECT_GT(checked, 0);
}

TEST(CrossRowKernels, EmptyCallsDoNothing) {
  // Each buffer holds a single element with a recognisable value, so a write to the first element
  // shows up in the comparisons at the end of the loop.
  std::uint32_t one[1] = {0x12345678u};
  std::uint8_t byte[1] = {0x5A};
  const std::uint8_t src[1] = {255};
  const std::uint32_t src32[1] = {0xFF000000u};
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  TBltInfo info8;
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    BlendRow8To32(info, src, 0, one, 0, 0);
    BlendRow8To32(info, nullptr, 0, one, 0, 1);
    BlendRow8To32(info, src, 0, nullptr, 0, 1);
    // Here the count is 1 but the source width is 0: a pixel is asked for and there is nothing to
    // sample. A check on the count alone would let this call read from an empty row.
    StretchRow8To32(info, src, one, 0, 1, 0, 0, 1 << 16);
    // Source, target and count are all valid here and only the mask is null, so the masked kernels
    // have to check their extra pointer as well.
    BlendRow8To32Masked(info, src, 0, one, 0, 1, nullptr);
    BlendRow1To32(info, nullptr, 0, one, 0, 1);
    // A negative count must end the call just as 0 does. Compared as an unsigned number, -1 would
    // be a huge count and the kernel would run far past the one-element buffers.
    BlendRow1To32(info, src, 0, one, 0, -1);
    StretchRow1To32(info, src, one, 0, 0, 0, 1, 1 << 16);
    BlendRow8Masked(info8, src, 0, byte, 0, 1, nullptr);
    BlendRow8To1(info8, src, 0, nullptr, 0, 1);
    BlendRow8To1Masked(info8, src, 0, byte, 0, 0, src);
    BlendRow32To8(info8, nullptr, 0, byte, 0, 1);
    BlendRow32To8(info8, src32, 0, byte, 0, 0);
    BlendRow1To8(info8, src, 0, nullptr, 0, 1);
    // One comparison covers the calls made at this level, so a failure tells the level's pass went
    // wrong but not which call wrote. The values carry over to the next level because they must
    // still be the initial ones.
    EXPECT_EQ(one[0], 0x12345678u);
    EXPECT_EQ(byte[0], 0x5A);
  }
}

TEST(CrossRowKernels, StatedCases) {
  struct Row {
    // Picks the kernel for the row. Two rows differ in nothing else that matters: colour 0 at full
    // coverage over 0x80FFFFFF gives 0xFF000000 when blended and leaves 0x80FFFFFF when stretched.
    // Code that swaps one kernel for the other at step 1.0 has to mind this difference.
    bool stretched;
    int op, opacity;
    std::uint32_t color, d;
    int s;
    std::uint32_t expected;
    const char* what;
  };
  const std::vector<Row> rows = {
      {false, 25, 255, 0xFF336699, 0x00000000, 255, 0xFF336699, "op 25 onto transparency, s = o = 255: c, alpha 255"},
      {false, 25, 255, 0xFF336699, 0x00000000, 128, 0x80336699, "s = 128: the alpha is the coverage"},
      {false, 25, 127, 0xFF336699, 0x00000000, 128, 0x40336699, "s = 128, o = 127: (128 x 128) >> 8 = 64"},
      {false, 25, 255, 0x00000000, 0xFFFFFFFF, 255, 0xFF000000, "paint colour 0 paints opaque black"},
      {false, 25, 255, 0x00000000, 0x80FFFFFF, 255, 0xFF000000, "colour 0 as opaque black covers a half-transparent pixel"},
      {true, 25, 255, 0x00000000, 0x80FFFFFF, 255, 0x80FFFFFF, "stretched: colour 0 is transparent black and adds nothing"},
      {false, 18, 255, 0xFF336699, 0xFF000000, 255, 0xFF000000, "op 18 leaves pixels under a source of 255"},
      {false, 18, 255, 0xFF336699, 0xFF000000, 0, 0xFF336699, "op 18 paints the full colour under a source of 0"},
      {false, 24, 255, 0xFF336699, 0xFF00FF00, 255, 0x807F807F, "op 24: k = 127, 0 becomes 127, 255 becomes 128"},
  };
  ASSERT_FALSE(rows.empty());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      TBltInfo32 info;
      info.op = static_cast<std::int8_t>(r.op);
      info.opacity = static_cast<std::uint8_t>(r.opacity);
      info.paintColor = r.color;
      // The kernel writes in place, so it gets a copy of the starting pixel. The rows are const
      // and are used again at the next level, which must begin from the same pixel.
      std::uint32_t d = r.d;
      const auto s = static_cast<std::uint8_t>(r.s);
      if (r.stretched) {
        // A single coverage byte serves as a source row of width 1, sampled once from position 0,
        // so the result depends on that byte and on no neighbour.
        StretchRow8To32(info, &s, &d, 0, 1, 0, 1, 1 << 16);
      } else {
        BlendRow8To32(info, &s, 0, &d, 0, 1);
      }
      EXPECT_EQ(d, r.expected) << std::hex << d;
    }
    // Op 17 without a palette does nothing.
    TBltInfo32 info;
    // This settings struct is new and its palette is not set. The lookup op has to notice that
    // before it indexes the table, and leave the pixel alone.
    info.op = kBltOpPalette;
    std::uint32_t d = 0x11223344u;
    const std::uint8_t s = 9;
    BlendRow8To32(info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x11223344u);

    // Op 0 of BlendRow1To32 produces only opaque black and white, and op 3
    // at o = 255 applied twice restores the pixel.
    const std::vector<std::uint8_t> bits = RepeatedBits();
    const std::vector<std::uint32_t> original = Repeated(kDst32);
    std::vector<std::uint32_t> row = original;
    // The same struct is reused with another op, and its opacity is not set in this block. The
    // invert check below therefore relies on the default opacity being 255: at 128 the golden rows
    // turn 0x00102030 into 0x00808080, which a second pass cannot undo.
    info.op = kBltOpCopy;
    BlendRow1To32(info, bits.data(), 0, row.data(), 0, static_cast<int>(row.size()));
    // Checks only that no third value appears, whatever the target held before. Which pixels
    // become black and which white is left to the golden rows.
    for (const std::uint32_t v : row) EXPECT_TRUE(v == 0xFF000000u || v == 0xFFFFFFFFu) << std::hex << v;
    row = original;
    info.op = kBltOpXor;
    BlendRow1To32(info, bits.data(), 0, row.data(), 0, static_cast<int>(row.size()));
    // Without this check, a kernel that ignored the op would pass the round trip, since a row that
    // was not changed also equals the original. At full opacity 0x00102030 becomes 0xFFEFDFCF
    // where the bit is set, and the second pass brings it back.
    EXPECT_NE(row, original);
    BlendRow1To32(info, bits.data(), 0, row.data(), 0, static_cast<int>(row.size()));
    EXPECT_EQ(row, original);
  }
}

// Op 24 pulls each byte toward the middle by k = div255(div255(s o) 127),
// never past it. Each row's bytes are A, R, G, B.
TEST(CrossRowKernels, TintPullsTowardTheMiddleWithoutCrossingIt) {
  struct Row {
    int s, opacity;
    std::uint32_t d, expected;
    const char* what;
  };
  // The division in k drops the fraction. For s = 64 the product is 64 x 127 = 8128, and 8128 /
  // 255 = 31.87 gives 31. Rounding to nearest would give 32, and the alpha of that row would be
  // 0x30 instead of 0x2F. Bytes up to 127 rise and stop at 127, while bytes from 128 fall and stop
  // at 128, so the halves do not mix.
  const std::vector<Row> rows = {
      {255, 255, 0xFF00FF00, 0x807F807F, "k = 127: 0 becomes 127, 255 becomes 128"},
      {255, 255, 0x00FF7D82, 0x7F807F80, "mid-grey 125 stops at 127 (not 252), 130 at 128 (not 3)"},
      {255, 255, 0x7F80807F, 0x7F80807F, "the two middle bytes stay"},
      {64, 255, 0x1070F088, 0x2F7FD180, "k = 31: 16 + 31, 112 stops at 127 (not 143), 240 - 31, 136 at 128 (not 105)"},
      {255, 128, 0x00FF5080, 0x3FC07F80, "o = 128, k = 63: 80 stops at 127 (not 143), 128 stays (not 65)"},
      {0, 255, 0x00FF7D82, 0x00FF7D82, "no coverage, no change"},
  };
  ASSERT_FALSE(rows.empty());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      TBltInfo32 info;
      // No paint colour is set because the op has no use for one: the result follows from
      // coverage, opacity and the target byte.
      info.op = kBltOpMiddleGrey;
      info.opacity = static_cast<std::uint8_t>(r.opacity);
      std::uint32_t d = r.d;
      const auto s = static_cast<std::uint8_t>(r.s);
      // Only the unstretched kernel is tried, since op 24 is not among the ops of the stretched
      // one.
      BlendRow8To32(info, &s, 0, &d, 0, 1);
      EXPECT_EQ(d, r.expected) << std::hex << d;
    }
  }
}

// Multiply in a white paint colour leaves the target at every opacity.
TEST(CrossRowKernels, MultiplyUnderWhite) {
  // Multiplying by 255 / 255 gives the target back, so blending the target toward that product
  // must return it for any weight. The test asks for exact equality, which catches a rounding that
  // loses one unit, for instance by scaling the two parts of the blend separately and truncating
  // both.
  const std::vector<std::uint8_t> cov = Repeated(kCov);
  const std::vector<std::uint8_t> bits = RepeatedBits();
  const std::vector<std::uint32_t> original = Repeated(kDst32);
  const int n = static_cast<int>(original.size());
  for (const std::uint32_t level : kLevels) {
    TLevelGuard guard(level);
    // Goes through the whole opacity range because a rounding loss may appear at only a few
    // weights. The counter is an int, as a byte would wrap from 255 to 0 and the loop would not
    // end.
    for (int o = 0; o < 256; ++o) {
      TBltInfo32 info;
      info.op = kBltOpMultiplyAlpha;
      info.opacity = static_cast<std::uint8_t>(o);
      info.paintColor = 0xFFFFFFFFu;
      std::vector<std::uint32_t> row = original;
      // The four kernels run one after another on the same row without a reset. As each should
      // change nothing, a change made by one is carried along and shows in the single comparison
      // after them.
      BlendRow8To32(info, cov.data(), 0, row.data(), 0, n);
      StretchRow8To32(info, cov.data(), row.data(), 0, n, 0, n, 1 << 16);
      BlendRow1To32(info, bits.data(), 0, row.data(), 0, n);
      StretchRow1To32(info, bits.data(), row.data(), 0, n, 0, n, 1 << 16);
      // ASSERT stops at the first opacity that fails, since a rounding mistake would otherwise
      // print the full row for up to 256 opacities per level.
      ASSERT_EQ(row, original) << "opacity " << o << " level " << level;
    }
  }
}

TEST(BlendRow32To8, GoldenRows) {
  ASSERT_FALSE(kBlendRow32To8Golden.empty());
  // Source and target patterns repeat with the same period, so the offset passed to both keeps
  // source pixel and target byte paired. Ops 0 and 19 share one expected row, as do 12 and 25.
  const std::vector<std::uint32_t> src = Repeated(kSrc32);
  for (const TGolden8& g : kBlendRow32To8Golden) {
    SCOPED_TRACE(::testing::Message() << "op " << g.op << ": " << g.catches);
    TBltInfo info;
    info.op = static_cast<std::int8_t>(g.op);
    // A small value makes a mistaken use of opacity obvious: scaled by 7 / 255, the 255 that op 20
    // expects for an opaque pixel would come out as 7.
    info.opacity = 7;  // not read
    ExpectRepeatedRow(kDst8, g.out, [&](std::uint8_t* dst, int off, int n) { BlendRow32To8(info, src.data(), off, dst, off, n); });
  }
  TBltInfo info;
  const std::uint32_t px[3] = {0xFFFFFFFFu, 0xFF000000u, 0x00000000u};
  // Starting from 9 shows that the zeros are really written. The op is left at its default, which
  // has to store and not blend: a lerp by alpha, as in op 12, would leave the 9 under the
  // transparent pixel.
  std::uint8_t out[3] = {9, 9, 9};
  BlendRow32To8(info, px, 0, out, 0, 3);
  EXPECT_EQ(out[0], 0) << "opaque white gives no ink";
  EXPECT_EQ(out[1], 255) << "opaque black gives full ink";
  EXPECT_EQ(out[2], 0) << "a transparent pixel gives none";
}

TEST(BitTargets, ThresholdsAndMasks) {
  // The values sit on both sides of the threshold, with 127 and 128 right at it. In the mask,
  // entry 3 is 127 under a source of 255, so there the mask alone decides, and entry 4 is exactly
  // 128 under a source of 200.
  const std::uint8_t src[6] = {127, 128, 0, 255, 200, 10};
  const std::uint8_t mask[6] = {255, 255, 255, 127, 128, 255};
  struct Row {
    bool masked;
    int op;
    std::uint8_t before, after;
    const char* what;
  };
  // Bit 0 is the lowest bit of a byte, and the run starts at bit 1, so source entries 0 to 5 land
  // in bits 1 to 6. For op 2, entries 1, 3 and 4 reach 128 and set bits 2, 4 and 5, which is 0x34.
  // With the mask, entry 3 drops out and bits 2 and 5 remain, which is 0x24. Bits 0 and 7 lie
  // outside the run and keep their old value.
  const std::vector<Row> rows = {
      {false, 0, 0xFF, 0xB5, "op 0: bit = (s >= 128); 127 clear, 128 set"},
      {false, 2, 0x00, 0x34, "op 2 sets where s >= 128"},
      {false, 7, 0xFF, 0xCB, "op 7 clears where s >= 128"},
      {false, 11, 0xFF, 0xB5, "op 11 clears where s < 128"},
      {false, 5, 0x3C, 0x3C, "an unlisted op changes nothing"},
      {true, 2, 0x00, 0x24, "masked op 2: both s and m at least 128"},
      {true, 7, 0xFF, 0xDB, "masked op 7 clears there"},
      {true, 0, 0x3C, 0x3C, "op 0 is not a masked op"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TBltInfo info;
    info.op = static_cast<std::int8_t>(r.op);
    // The second byte is a marker behind the run. The run starts and ends inside the first byte,
    // so a kernel that works on whole bytes has to mask off both edges and must not go on into
    // this one.
    std::uint8_t bits[2] = {r.before, 0xA5};
    if (r.masked) {
      // The target offset is 1 while the source offset is 0, so the two cannot be confused
      // unnoticed. The mask follows the source: indexed by target position, entry 3 would meet the
      // mask value 128 and set bit 4 as well.
      BlendRow8To1Masked(info, src, 0, bits, 1, 6, mask);
    } else {
      BlendRow8To1(info, src, 0, bits, 1, 6);
    }
    // The cast to int is needed for the message, as a uint8_t would be streamed as a character and
    // not as a hex number.
    EXPECT_EQ(bits[0], r.after) << std::hex << int(bits[0]);
    EXPECT_EQ(bits[1], 0xA5) << "bits past the run untouched";
  }

  TBltInfo info;
  const std::uint8_t one[1] = {0x05};
  std::uint8_t grey[4] = {7, 7, 7, 7};
  BlendRow1To8(info, one, 0, grey, 0, 4);
  // The pattern 0x05 has bits 0 and 2 set, so reading from the lowest bit gives 255, 0, 255, 0.
  // Reading from the highest bit would give four zeros. The initial 7s show that clear bits are
  // written as 0 and not skipped.
  EXPECT_EQ(std::vector<int>(grey, grey + 4), (std::vector<int>{255, 0, 255, 0}));
  info.op = 2;
  BlendRow1To8(info, one, 0, grey, 0, 4);
  EXPECT_EQ(grey[1], 0) << "only op 0";
}

}  // namespace
}  // namespace tesk
