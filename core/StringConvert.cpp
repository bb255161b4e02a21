// Number text over std::to_chars, which never consults the locale.
#include "core/StringConvert.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tesk {
namespace {

// Turns integers, doubles, booleans and hexadecimal digits into text and back without consulting
// the locale. Finite doubles end in ToChars, which gives an empty string when the text does not
// fit its buffer; integers, and doubles that FormatDecimal finds whole within the 32-bit range,
// end in IntToString. The functions share no state, so they can be called in any order and from
// any thread.
std::string ToChars(double value, std::chars_format format, int precision) {
  // %f of the largest double has 309 whole digits; precisions here are at most 6.
  std::array<char, 400> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  if (result.ec != std::errc()) return {};
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string IntToString(int value) {
  // The longest 32-bit text, "-2147483648", has 11 characters, so the conversion cannot run out of
  // room and its error code needs no check.
  std::array<char, 16> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string IntToText(int value) { return IntToString(value); }

std::string DoubleToString(double value) {
  if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";
  // The sign comes from the sign bit because comparing a NaN with 0 is false either way.
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
  return ToChars(value, std::chars_format::general, 6);
}

std::string FormatDecimal(double x, int n) {
  const double f = std::abs(FractionalPart(x));
  double eps = 1.0;
  // n = 2 brings eps to about 0.001, so 2.0004 counts as whole and gives "2".
  for (int i = 0; i < n + 1; ++i) eps *= 0.1;
  if (f < eps) {
    // Whole: the 32-bit text; beyond that range the truncated value in full
    // rather than a wrapped or saturated integer.
    const double t = std::trunc(x);
    // Both bounds lie one outside the int range and are exact as doubles, so the cast below is
    // defined for each value that passes.
    if (t > -2147483649.0 && t < 2147483648.0) return IntToString(static_cast<int>(t));
    return ToChars(t, std::chars_format::fixed, 0);
  }
  double power = 1.0;
  // Tries 1 to n - 1 decimals and takes the first that leaves no fraction; n itself is the
  // fall-through. For (2.5, 3), k = 1 gives 25, hence "2.5".
  for (int k = 1; k < n; ++k) {
    power *= 10.0;
    const double t = x * power;
    if (FractionalPart(t) == 0.0) return ToChars(x, std::chars_format::fixed, k);
  }
  return ToChars(x, std::chars_format::fixed, std::max(n, 0));
}

std::string BoolToString(bool value) { return value ? "true" : "false"; }

bool StringToBool(const std::string& text) { return StringToBoolOr(text, false); }

bool StringToBoolOr(const std::string& text, bool fallback) {
  if (text == "true") return true;
  if (text == "false") return false;
  return fallback;
}

std::string ByteToHex(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

std::string IntToHex(std::uint32_t value, int minimumDigits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const int minimum = std::min(minimumDigits, 32);
  std::string reversed;
  for (;;) {
    reversed.push_back(kDigits[value & 15]);
    // Tested after the push, so 0 still yields one digit.
    if (value < 16) break;
    value /= 16;
  }
  while (static_cast<int>(reversed.size()) < minimum) reversed.push_back('0');
  // The digits were gathered lowest first: 0x1A2 with a minimum of 5 is held as "2A100" and
  // returned as "001A2".
  return std::string(reversed.rbegin(), reversed.rend());
}

int HexToInt(const std::string& text) {
  // Horner's rule gives the same sum of digit x 16^(L-1-i) modulo 2^32.
  std::uint32_t sum = 0;
  for (const char ch : text) {
    std::uint32_t digit = 1;
    if (ch >= '0' && ch <= '9') digit = static_cast<std::uint32_t>(ch - '0');
    else if (ch >= 'a' && ch <= 'f') digit = static_cast<std::uint32_t>(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') digit = static_cast<std::uint32_t>(ch - 'A' + 10);
    sum = sum * 16u + digit;
  }
  // Eight digits can set the top bit: "FFFFFFFF" gives -1.
  return static_cast<int>(sum);
}

void ToLowerInPlace(std::string& text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
}

}  // namespace tesk
