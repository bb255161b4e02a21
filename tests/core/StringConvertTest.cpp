// Number, boolean and hexadecimal text, and their independence of the locale.
#include "core/StringConvert.h"

#include "core/XmlAccess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Checks number, boolean and hexadecimal conversions against fixed rows, and the double conversion
// also against printf's "%g", which PrintfG supplies. RandomDoubles feeds that comparison and both
// locale tests. These run WriteNumbers once under the classic locale and once under one with a
// decimal comma, then compare the two TNumberTexts. Locales belong to the whole process, so each
// of the two tests puts its locale back before that comparison. PrintfG follows the C locale and
// is a valid reference only while that uses a point.
std::string PrintfG(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// 10,000 finite doubles: decimal magnitudes 1e-30 to 1e30 of both signs,
// values rounding near a digit boundary, and arbitrary bit patterns.
std::vector<double> RandomDoubles() {
  // The fixed seed gives the same values on each run of a build, so a mismatch can be reproduced.
  std::mt19937_64 rng(20240607);
  std::vector<double> values;
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  while (values.size() < 7000) {
    const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    // The sign follows the index: even positions stay positive, odd ones are negated.
    values.push_back(values.size() % 2 ? -v : v);
  }
  while (values.size() < 8000) values.push_back(std::pow(10.0, exponent(rng)) * 9.999995);
  // Counts accepted values, not draws: bit patterns of infinities and NaNs are dropped. They could
  // not be compared with printf, since DoubleToString writes "+INF" where "%g" writes "inf".
  while (values.size() < 10000) {
    double v;
    const std::uint64_t bits = rng();
    // Copying the bytes reinterprets the bits without breaking the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  return values;
}

TEST(StringConvert, IntegerText) {
  // The smallest int is written as a difference because 2147483648 does not fit an int; negating
  // it would give a wider type and the list would no longer have one element type.
  for (int v : {-2147483647 - 1, -1, 0, 7, 2147483647}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(IntToString(v), std::to_string(v));
    EXPECT_EQ(IntToText(v), std::to_string(v));
  }
}

// Six significant digits with trailing zeros dropped, and exponent form when the exponent is below
// -4 or reaches 6. Rounding comes first: 999999.5 rounds to 1000000 and so becomes "1e+06".
// Infinities and NaNs carry an explicit sign.
TEST(StringConvert, DoubleTextRows) {
  const struct {
    double v;
    const char* text;
  } rows[] = {
      {600.0, "600"}, {0.5, "0.5"}, {2.54, "2.54"}, {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"},
      {0.0001, "0.0001"}, {123456.7, "123457"}, {-3.25, "-3.25"}, {999999.5, "1e+06"},
      {1e100, "1e+100"}, {0.0, "0"}, {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "+INF"}, {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "+NAN"}, {-std::numeric_limits<double>::quiet_NaN(), "-NAN"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DoubleToString(row.v), row.text);
  }
}

TEST(StringConvert, DoubleTextMatchesPrintfG) {
  const auto values = RandomDoubles();
  ASSERT_EQ(values.size(), 10000u);
  int mismatches = 0;
  for (double v : values) {
    // The counter moves only on a mismatch, because && stops early otherwise. The first five are
    // printed, and the total is checked after the loop.
    if (DoubleToString(v) != PrintfG(v) && ++mismatches <= 5) {
      ADD_FAILURE() << DoubleToString(v) << " != " << PrintfG(v);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A value close enough to a whole number loses its decimals; otherwise the shortest fitting form
// is used, or n decimals with their zeros kept. With n = 3 the limit is 0.0001: 0.0004 lies
// outside it and gives "0.000", while -0.00001 lies inside and gives "0".
TEST(StringConvert, FormatDecimalRows) {
  const struct {
    double x;
    int n;
    const char* text;
  } rows[] = {
      {3.0, 2, "3"}, {2.5, 2, "2.5"}, {12.25, 3, "12.25"}, {0.125, 3, "0.125"}, {-0.5, 1, "-0.5"},
      {2.0000001, 2, "2"}, {-1.00001, 3, "-1"}, {1.999, 2, "2.00"}, {0.0004, 3, "0.000"},
      {-0.00001, 3, "0"},   // whole within 10^-(n+1): never "-0"
      {3.14159, 2, "3.14"},  // no k < n fits: fixed with n decimals
      {1e12, 2, "1000000000000"}, {-3e9 - 0.00001, 1, "-3000000000"},  // whole beyond 32 bits
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << ", " << row.n);
    EXPECT_EQ(FormatDecimal(row.x, row.n), row.text);
  }
}

TEST(StringConvert, BooleanText) {
  EXPECT_EQ(BoolToString(true), "true");
  EXPECT_EQ(BoolToString(false), "false");
  // Only the exact lower-case words are recognised; for other text, the empty one included, the
  // result is the fallback. "True" with fallback false therefore gives false.
  const struct {
    const char* text;
    bool fallback, result;
  } rows[] = {
      {"true", false, true}, {"false", true, false}, {"True", false, false}, {"TRUE", true, true},
      {"true ", false, false}, {"", true, true}, {"fals", false, false}, {"falsehood", true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(StringToBoolOr(row.text, row.fallback), row.result);
  }
  EXPECT_FALSE(StringToBool("yes"));
  EXPECT_TRUE(StringToBool("true"));
}

// The minimum pads but does not cut: 0x12345 with minimum 2 keeps its five digits. Minimums out of
// range are limited, so -5 still gives one digit and 40 gives fewer than 40. IntToHex writes
// capitals, ByteToHex small letters.
TEST(StringConvert, HexText) {
  const struct {
    std::uint32_t v;
    int minimum;
    const char* text;
  } rows[] = {
      {255, 2, "FF"}, {0, 0, "0"}, {0xFF000000u, 8, "FF000000"}, {26, 6, "00001A"},
      {0x12345, 2, "12345"}, {7, -5, "7"}, {1, 40, "00000000000000000000000000000001"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(IntToHex(row.v, row.minimum), row.text);
  }
  EXPECT_EQ(ByteToHex(10), "0a");
  EXPECT_EQ(ByteToHex(255), "ff");
  EXPECT_EQ(ByteToHex(0), "00");

  // Each character shifts the value by four bits, and one that is no hex digit counts as 1: "1g"
  // is 1 * 16 + 1 = 17. With nine digits the first is shifted out, and "FF000000" comes back
  // negative.
  const struct {
    const char* text;
    int value;
  } reads[] = {
      {"ff", 255}, {"FF", 255}, {"", 0}, {"1g", 17}, {"123456789", 0x23456789},
      {"FF000000", static_cast<int>(0xFF000000u)}, {"00001A", 26}, {"zz", 17},
  };
  for (const auto& row : reads) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(HexToInt(row.text), row.value);
  }
}

TEST(StringConvert, LowerCase) {
  std::string name = "IMAGE.PNG";
  ToLowerInPlace(name);
  EXPECT_EQ(name, "image.png");
  std::string sjis = "\x83\x41\x82\xA0-x";  // bytes of 0x80 and above stay
  ToLowerInPlace(sjis);
  // 83 41 is ア and 83 61 is ヂ, so lowering double-byte text can turn it into a different name.
  EXPECT_EQ(sjis, "\x83\x61\x82\xA0-x") << "byte by byte: a trail byte in A-Z changes too";
}

// The texts that files get, computed under the classic locale.
struct TNumberTexts {
  std::vector<std::string> doubles;
  std::string decimal;
  double read = 0.0;
  bool operator==(const TNumberTexts&) const = default;
};

// Uses whatever locale is in force, so callers switch before calling. The sum 1234.5 + 0.25 is
// exact in binary, which allows comparing it with ==.
TNumberTexts WriteNumbers(const std::vector<double>& values) {
  TNumberTexts t;
  for (double v : values) t.doubles.push_back(DoubleToString(v));
  t.decimal = FormatDecimal(-1234.5, 2) + " " + FormatDecimal(0.125, 3);
  t.read = StrToDouble("1234.5") + StrToDouble("2.5e-1");
  return t;
}

class CCommaNumpunct : public std::numpunct<char> {
protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits: a stream under this locale writes 1234.5 as "1.234,5", so both
  // separators would show up.
  std::string do_grouping() const override { return "\3"; }
};

TEST(StringConvert, NumbersIgnoreTheStreamLocale) {
  const auto values = RandomDoubles();
  ASSERT_FALSE(values.empty());
  const TNumberTexts classic = WriteNumbers(values);
  EXPECT_EQ(classic.decimal, "-1234.5 0.125");
  EXPECT_EQ(classic.read, 1234.75);
  // The new locale owns the facet, so nothing deletes it here. Being unnamed, it leaves the C
  // locale alone, which is why printf-style conversion needs its own test.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CCommaNumpunct));
  const TNumberTexts comma = WriteNumbers(values);
  std::locale::global(before);
  EXPECT_TRUE(comma == classic);
}

// A C locale with a decimal comma: an installed one, else one built in a
// private folder from the system's locale sources. "" when neither exists.
std::string SelectCommaLocale(std::string& privateFolder) {
  // A successful setlocale does not prove that the locale uses a comma, so the separator itself is
  // checked.
  const auto hasComma = [] { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; };
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    // The chosen locale stays in force on return; resetting it is left to the caller.
    if (std::setlocale(LC_ALL, name) && hasComma()) return name;
  }
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return {};
  char folder[] = "/tmp/kw-locale-XXXXXX";
  if (!mkdtemp(folder)) return {};
  // Set before localedef runs, so that the caller can remove the folder even when the build fails.
  privateFolder = folder;
  const std::string command = "localedef -i de_DE -f UTF-8 " + privateFolder + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  // The C library looks for locales in LOCPATH, so this must precede the setlocale call.
  setenv("LOCPATH", folder, 1);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") && hasComma()) return "de_DE.UTF-8";
  return {};
}

TEST(StringConvert, NumbersIgnoreTheCLocale) {
  const auto values = RandomDoubles();
  ASSERT_FALSE(values.empty());
  const TNumberTexts classic = WriteNumbers(values);
  std::string privateFolder;
  const std::string name = SelectCommaLocale(privateFolder);
  TNumberTexts comma;
  if (!name.empty()) {
    char probe[32];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    EXPECT_STREQ(probe, "0,5") << "the locale is in force for printf";
    comma = WriteNumbers(values);
  }
  // The clean-up comes before GTEST_SKIP, which returns from the test at once.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  if (!privateFolder.empty()) std::filesystem::remove_all(privateFolder);
  if (name.empty()) GTEST_SKIP() << "no comma-decimal C locale installed or buildable here";
  EXPECT_TRUE(comma == classic) << "under " << name;
}

}  // namespace
}  // namespace tesk
