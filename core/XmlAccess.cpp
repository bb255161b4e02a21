// Element and attribute access over tinyxml2, and the strict number readers.
#include "core/XmlAccess.h"

#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>

namespace tesk {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// [+-]? digits ( "." digits? )? | [+-]? "." digits, then ( [eE] [+-]? digits )?
bool IsDecimalReal(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

}  // namespace

bool TryStrToInt(const std::string& text, std::int32_t& value) {
  // from_chars takes no "+" and no white space; the digits must run to the end.
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first == last || !IsDigit(*first)) return false;
  }
  std::int32_t parsed = 0;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

bool TryStrToDouble(const std::string& text, double& value) {
  if (!IsDecimalReal(text)) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  double parsed = 0.0;
  const auto result = std::from_chars(first, text.data() + text.size(), parsed);
  if (result.ec != std::errc() || !std::isfinite(parsed)) return false;  // underflow too
  value = parsed;
  return true;
}

std::int32_t StrToInt(const std::string& text) {
  std::int32_t value = 0;
  return TryStrToInt(text, value) ? value : 0;
}

double StrToDouble(const std::string& text) {
  double value = 0.0;
  return TryStrToDouble(text, value) ? value : 0.0;
}

int XmlCountChildren(const tinyxml2::XMLElement* parent, const char* name) {
  if (!parent) return 0;
  int count = 0;
  for (const auto* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) ++count;
  return count;
}

namespace {

// The index-th child element called name (any name when null), for const
// and non-const elements alike.
template <class TElement>
TElement* NthChild(TElement* parent, const char* name, int index) {
  if (!parent || index < 0) return nullptr;
  TElement* e = parent->FirstChildElement(name);
  for (int i = 0; e && i < index; ++i) e = e->NextSiblingElement(name);
  return e;
}

}  // namespace

const tinyxml2::XMLElement* XmlGetChild(const tinyxml2::XMLElement* parent, const char* name,
                                        int index) {
  return NthChild(parent, name, index);
}

tinyxml2::XMLElement* XmlGetChild(tinyxml2::XMLElement* parent, const char* name, int index) {
  return NthChild(parent, name, index);
}

std::string XmlGetAttr(const tinyxml2::XMLElement* element, const char* name) {
  if (!element || !name) return {};
  const char* value = element->Attribute(name);
  return value ? std::string(value) : std::string();
}

std::string XmlGetAttrLocal(const tinyxml2::XMLElement* element, const char* name) {
  return ConvertUtf8ToSjis(XmlGetAttr(element, name));
}

void XmlSetAttrLocal(tinyxml2::XMLElement* element, const char* name, const std::string& value) {
  if (!element || !name) return;
  element->SetAttribute(name, ConvertSjisToUtf8(value).c_str());
}

std::string ConvertSjisToUtf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }
std::string ConvertUtf8ToSjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace tesk
