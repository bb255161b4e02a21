/*
 * Parses typed numbers strictly, writing the caller's value only on success; integers are read
 * digit by digit here, while reals are trimmed of blanks and handed to TryStrToDouble.
 */
#include "app/SettingsText.h"

#include "core/XmlAccess.h"

#include <cstddef>

namespace tesk {
namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryTextToInt(const std::string& text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "$", is refused.
  if (i == text.size()) return false;
  // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], hex);
    if (d < 0) return false;
    n = n * (hex ? 16 : 10) + d;
    // Checked after every digit, so n never grows far enough to overflow 64 bits, however long the
    // text.
    if (n > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -n : n);
  return true;
}

bool TryTextToReal(const std::string& text, double& value) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return TryStrToDouble(text.substr(first, last - first), value);
}

}  // namespace tesk
