// The keyword maps, block names and value forms of the native description,
// the number forms also under a locale with a decimal comma.
#include "docfile/DocumentVocabulary.h"

#include "core/StringConvert.h"
#include "engine/CSnapData.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

namespace tesk {
namespace {

// Checks the conversions between engine values and the texts of the description in both
// directions: keywords, block names, colours, integers and reals. Tables of value and text pairs
// are run through the writing and the reading function, followed by texts that must be refused or
// read as a default. Output variables start from values that show whether a call wrote to them.
// The last two tests set the C library's locale, which is state of the whole process.
TEST(DocumentVocabulary, BlendAndAntialiasKeywords) {
  const struct {
    std::int8_t value;
    const char* text;
  } blend[] = {{0, "normal"}, {1, "mul"}, {2, "add"}, {3, "inverse"}},
    aa[] = {{0, "each"}, {1, "on"}, {2, "off"}};
  for (const auto& row : blend) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(BlendModeToText(row.value), row.text);
    EXPECT_EQ(BlendModeFromText(row.text), row.value);
  }
  for (const auto& row : aa) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(AntialiasModeToText(row.value), row.text);
    EXPECT_EQ(AntialiasModeFromText(row.text), row.value);
  }
  // Unknown values write the first keyword; unknown texts, case included, read 0.
  for (const std::int8_t value : {4, 7, -1, 127}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(BlendModeToText(value), "normal");
    EXPECT_EQ(AntialiasModeToText(value), "each");
  }
  // Nothing is trimmed or folded: " add" reads 0 and not 2 as a blend mode, and "off " reads 0 and
  // not 2 as an antialias mode.
  for (const char* text : {"Mul", "MUL", "multiply", " add", "", "ON", "On", "off "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(BlendModeFromText(text), 0);
    EXPECT_EQ(AntialiasModeFromText(text), 0);
  }
}

TEST(DocumentVocabulary, LayerHalftoneAndSnapKeywords) {
  const struct {
    std::int8_t kind;
    const char* text;
  } kinds[] = {{kLayerKind32, "32bpp"}, {kLayerKind8, "8bpp"}, {kLayerKind1, "1bpp"}, {kLayerKindVector, "vector"}};
  for (const auto& row : kinds) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LayerKindToText(row.kind), row.text);
    // Starts outside the expected values, so a call that returned true without storing a kind
    // would be noticed.
    std::int8_t kind = -1;
    EXPECT_TRUE(LayerKindFromText(row.text, kind));
    EXPECT_EQ(kind, row.kind);
  }
  std::int8_t kind = 5;
  // Unlike the blend and antialias texts, an unknown layer type is refused and does not fall back
  // to the first keyword.
  for (const char* text : {"", "Vector", "24bpp", "32BPP"}) EXPECT_FALSE(LayerKindFromText(text, kind)) << text;
  EXPECT_EQ(kind, 5) << "an unknown type leaves the kind";
  EXPECT_EQ(LayerKindToText(4), "");

  // One variable runs through all four calls: 9 becomes 1, then 0, and the refused "Circle" leaves
  // it at 0.
  std::uint8_t type = 9;
  EXPECT_TRUE(HalftoneTypeFromText("circle", type));
  EXPECT_EQ(type, 1);
  EXPECT_TRUE(HalftoneTypeFromText("none", type));
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(HalftoneTypeFromText("Circle", type));
  EXPECT_EQ(type, 0);
  EXPECT_EQ(HalftoneTypeToText(1), "circle");
  EXPECT_EQ(HalftoneTypeToText(2), "") << "another screen writes no attribute";

  // Two numbers share one keyword: kRadial is written "radial" or "vanish" depending on the second
  // number, and reading has to restore both.
  const struct {
    std::int32_t type;
    std::int32_t radial;
    const char* text;
  } snaps[] = {{CSnapData::kParallel, 0, "para"}, {CSnapData::kRadial, 0, "radial"},
               {CSnapData::kRadial, 1, "vanish"}, {CSnapData::kConcentric, 0, "circle"},
               {CSnapData::kCurve, 0, "curve"}};
  for (const auto& row : snaps) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SnapTypeToText(row.type, row.radial), row.text);
    std::int32_t t = -1, r = -1;
    EXPECT_TRUE(SnapTypeFromText(row.text, t, r));
    EXPECT_EQ(t, row.type);
    EXPECT_EQ(r, row.radial);
  }
  EXPECT_EQ(SnapTypeToText(CSnapData::kCurve, 1), "curve") << "the radial kind counts for kind 1 only";
  EXPECT_EQ(SnapTypeToText(CSnapData::kRadial, 2), "") << "name only";
  EXPECT_EQ(SnapTypeToText(4, 0), "");
  // Starts at a valid kind, so the check after the refused "Para" shows that a failed read keeps
  // the caller's value.
  std::int32_t t = 3, r = 1;
  EXPECT_FALSE(SnapTypeFromText("Para", t, r));
  EXPECT_EQ(t, 3);
}

TEST(DocumentVocabulary, BlockNamesAndPayloadType) {
  EXPECT_EQ(kThumbBlockName, "thumb");
  EXPECT_EQ(LayerImageBlockName(0), "layer0img");
  EXPECT_EQ(LayerImageBlockName(12), "layer12img");
  EXPECT_EQ(LayerObjectBlockPrefix(3), "layer3vector");
  // The object's index is appended to the layer's prefix, so layer 3 and object 0 give
  // "layer3vector0".
  EXPECT_EQ(LayerObjectBlockName(3, 0), "layer3vector0");
  EXPECT_EQ(LayerObjectBlockName(255, 1023), "layer255vector1023");
  EXPECT_TRUE(IsTilePayloadType("2"));
  // The type is compared as text: "02" and "+2" have the value two and are refused all the same.
  for (const char* text : {"", "1", "02", "2 ", "+2"}) EXPECT_FALSE(IsTilePayloadType(text)) << text;
}

TEST(DocumentVocabulary, ColourAndIntegerForms) {
  EXPECT_EQ(ColorToText(0xFF000000u), "FF000000");
  EXPECT_EQ(ColorToText(0xFFFFFFFFu), "FFFFFFFF");
  EXPECT_EQ(ColorToText(0x0000ABCDu), "0000ABCD") << "always eight digits";
  EXPECT_EQ(ColorFromText("FF000000"), 0xFF000000u);
  EXPECT_EQ(ColorFromText("ff00ab0c"), 0xFF00AB0Cu) << "either case";
  EXPECT_EQ(ColorFromText(""), 0u);

  // An empty text counts as 0, but any other text must be a number from its first to its last
  // character. 4294967296 is 2 to the 32nd and does not fit in 32 bits.
  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } integers[] = {{"", true, 0}, {"0", true, 0}, {"-12", true, -12}, {"255", true, 255}, {"12a", false, 0},
                  {"1.5", false, 0}, {" 1", false, 0}, {"4294967296", false, 0}};
  for (const auto& row : integers) {
    SCOPED_TRACE(row.text);
    const auto value = ReadInteger(row.text);
    ASSERT_EQ(value.has_value(), row.ok);
    EXPECT_EQ(value.value_or(0), row.value);
  }
  // The default stands in for an empty text only. A malformed one gives no value at all, as the
  // last line of the test shows.
  EXPECT_EQ(StrToIntDef("", 255), 255);
  EXPECT_EQ(StrToIntDef("", -1), -1);
  EXPECT_EQ(StrToIntDef("0", 255), 0) << "a written 0 is not the default";
  EXPECT_EQ(StrToIntDef("-1", 7), -1);
  EXPECT_FALSE(StrToIntDef("x", 255).has_value());
}

TEST(DocumentVocabulary, RealFormIsGeneralWithSixDigits) {
  // The C library's "%g" under the C locale is the oracle of the form.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  // Chosen around the points where "%g" changes form: 123456 stays as it is while 1e6 becomes
  // 1e+06, 1234567 is rounded to 1.23457e+06, and 0.0001 stays plain while 0.00001 becomes 1e-05.
  const double values[] = {std::numbers::pi / 4, 0.0, -2.5, 1e6, 123456.0, 1234567.0, 0.0001, 0.00001, 1e-300,
                           -0.1, 2.0 / 3.0, 32760.5};
  for (const double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g", v);
    SCOPED_TRACE(expected);
    const std::string text = DoubleToString(v);
    EXPECT_EQ(text, expected);
    double read = 99.0;
    ASSERT_TRUE(ReadReal(text, read));
    // Six significant digits are off by at most 5 parts in a million, which the tolerance of 1e-5
    // covers. For 0.0 the tolerance is 0, so it must come back exactly.
    EXPECT_NEAR(read, v, std::abs(v) * 1e-5);
  }
  EXPECT_EQ(DoubleToString(std::numbers::pi / 4), "0.785398");
  // An empty text returns true without touching the variable, so the caller's default survives. A
  // malformed text returns false and leaves it as well.
  double kept = 1.25;
  EXPECT_TRUE(ReadReal("", kept));
  EXPECT_EQ(kept, 1.25) << "an empty text is not read";
  EXPECT_FALSE(ReadReal("0,5", kept));
  EXPECT_FALSE(ReadReal("abc", kept));
  EXPECT_EQ(kept, 1.25);
}

// Qt sets the C library's locale from the environment: a German user's
// printf writes "0,785398". The description's forms must not follow it.
TEST(DocumentVocabulary, NumberFormsIgnoreACommaLocale) {
  // Systems spell the encoding differently, so both names are tried. A failed setlocale returns
  // null and changes nothing.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed here";
  }
  char probe[32];
  std::snprintf(probe, sizeof probe, "%g", 0.5);
  const bool comma = std::strcmp(probe, "0,5") == 0;
  // All results are collected while the comma locale is in force and checked only after "C" is
  // back. A failing ASSERT returns at once and would otherwise leave the locale to the tests that
  // follow.
  const std::string real = DoubleToString(std::numbers::pi / 4);
  const std::string big = DoubleToString(1234567.0);
  const std::string integer = IntToString(-1234567);
  const std::string colour = ColorToText(0xFF000000u);
  double read = 0.0;
  const bool readDot = ReadReal("0.785398", read);
  double unread = 3.0;
  // A reader that followed the locale would accept this text as 0.785398, so it must be refused
  // here too.
  const bool readComma = ReadReal("0,785398", unread);
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(comma) << "the locale is in force for printf";
  EXPECT_EQ(real, "0.785398");
  EXPECT_EQ(big, "1.23457e+06");
  EXPECT_EQ(integer, "-1234567");
  EXPECT_EQ(colour, "FF000000");
  EXPECT_TRUE(readDot);
  EXPECT_EQ(read, 0.785398);
  EXPECT_FALSE(readComma);
  EXPECT_EQ(unread, 3.0);
}

}  // namespace
}  // namespace tesk
