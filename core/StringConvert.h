// Numbers, booleans and hexadecimal colours as the files and the user see
// them. The texts never follow the user's locale: "." as the decimal point,
// no grouping, "-" before negative values only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

std::string IntToString(int value);  // "%d"
std::string IntToText(int value);    // the same text (the date parts of backup names)

// The "%g" form with 6 significant digits; "+INF", "-INF", "+NAN", "-NAN".
std::string DoubleToString(double value);

// The fewest of at most n decimals that show x, and a whole number when x is
// whole within 10^-(n+1): (2.5, 2) gives "2.5", (1.999, 2) gives "2.00".
std::string FormatDecimal(double x, int n);

std::string BoolToString(bool value);  // "true" or "false"
bool StringToBool(const std::string& text);
// true for exactly "true", false for exactly "false", else the fallback.
bool StringToBoolOr(const std::string& text, bool fallback);

std::string ByteToHex(std::uint8_t value);  // two lower-case digits
// Upper-case digits, zero-filled to the minimum (at most 32); never shortened.
std::string IntToHex(std::uint32_t value, int minimumDigits);
// Hexadecimal digits of either case; any other byte counts as a 1. Only the
// last 8 digits count; the bits of the sum modulo 2^32.
int HexToInt(const std::string& text);

// "A" to "Z" become "a" to "z", byte by byte; every other byte stays.
void ToLowerInPlace(std::string& text);

}  // namespace tesk
