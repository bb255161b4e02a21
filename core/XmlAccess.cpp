// Element and attribute access over tinyxml2, the bounded parse, the
// replacing save, and the strict number readers.
#include "core/XmlAccess.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>

namespace tesk {
namespace {

// Checks, parses, walks and saves XML through tinyxml2. XmlLoadFile bounds the file's size and
// hands its bytes to XmlParse, which scans the raw text with XmlAttributesWithin before tinyxml2
// sees it; XmlSaveFile prints to memory, checks the size and then writes. XmlAttributesWithin and
// XmlRootName both use PastNonTag to step over markup that is not a tag, so a change there affects
// both. The number readers accept a text only as a whole, and the Local attribute helpers convert
// between UTF-8 and Shift_JIS.
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// [+-]? digits ( "." digits? )? | [+-]? "." digits, then ( [eE] [+-]? digits )?
bool IsDecimalReal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass while ".", "+" and
  // the empty text fail.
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
    // An exponent mark needs a digit after it: "1e" and "1e+" are refused.
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

bool StartsAt(std::string_view text, std::size_t at, std::string_view with) {
  // substr shortens the piece at the end of the text, so a mark that is cut off compares unequal.
  // at must not exceed text.size(), or substr throws.
  return text.substr(at, with.size()) == with;
}

// The position just past the end mark found from `from`, or npos.
std::size_t PastMark(std::string_view text, std::size_t from, std::string_view mark) {
  const std::size_t found = text.find(mark, from);
  return found == std::string_view::npos ? found : found + mark.size();
}

// The parts of a text that hold no attributes, as tinyxml2 tells them
// apart: the position past the one at `at` ("<" there), or 0 when a tag
// starts there.
std::size_t PastNonTag(std::string_view text, std::size_t at) {
  if (StartsAt(text, at, "<?")) return PastMark(text, at + 2, "?>");
  // The search begins after the whole opening mark, so the dashes of "<!-->" cannot also serve as
  // the closing mark.
  if (StartsAt(text, at, "<!--")) return PastMark(text, at + 4, "-->");
  if (StartsAt(text, at, "<![CDATA[")) return PastMark(text, at + 9, "]]>");
  // Must stay behind the comment and CDATA tests, since both of those also begin with "<!" and may
  // hold a ">" before their real end.
  if (StartsAt(text, at, "<!")) return PastMark(text, at + 2, ">");
  return 0;
}

bool IsXmlSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// tinyxml2's name characters: ASCII letters, digits, "_", ":", ".", "-"
// and every byte from 0x80 (a name may not start with a digit, "." or "-").
bool IsNameByte(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte >= 0x80 || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || IsDigit(ch) || ch == '_' ||
         ch == ':' || ch == '.' || ch == '-';
}

}  // namespace

bool XmlAttributesWithin(std::string_view text, int maxAttributes) {
  const std::size_t n = text.size();
  for (std::size_t i = text.find('<'); i != std::string_view::npos && i < n; i = text.find('<', i)) {
    if (const std::size_t past = PastNonTag(text, i); past != 0) {
      if (past == std::string_view::npos) return true;  // the parser fails there itself
      i = past;
      continue;
    }
    int count = 0;
    // Holds the quote character that is open, or 0. Only the same character closes it, so in
    // a="it's > 1" neither the apostrophe nor the ">" has an effect.
    char quote = 0;
    std::size_t j = i + 1;
    for (; j < n; ++j) {
      const char ch = text[j];
      if (quote != 0) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '=') {
        // Stops at the first attribute over the limit: with a limit of 256 the 257th "=" gives
        // false without reading the rest of the tag.
        if (++count > maxAttributes) return false;
      } else if (ch == '>') {
        break;
      }
    }
    // j is on the ">" or, for an unclosed tag, at n, where the next find gives npos and ends the
    // loop.
    i = j;
  }
  return true;
}

bool XmlParse(tinyxml2::XMLDocument& doc, const void* data, std::size_t size, std::string* why) {
  // Null data becomes an empty view whatever size says; tinyxml2 then reports an empty document,
  // so the call returns false.
  const std::string_view text(static_cast<const char*>(data), data != nullptr ? size : 0);
  if (!XmlAttributesWithin(text)) {
    if (why != nullptr) *why = "an element has more than " + std::to_string(kMaxXmlAttributes) + " attributes";
    return false;
  }
  if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) return true;
  if (why != nullptr) *why = doc.ErrorStr() != nullptr ? doc.ErrorStr() : "not XML";
  return false;
}

bool XmlLoadFile(tinyxml2::XMLDocument& doc, const std::string& path, std::uint64_t maxBytes, std::string* why) {
  CFileRead file;
  // Checked again once read: the file may have grown in between.
  if (FileSizeOf(path) > maxBytes || !file.Load(path) || file.GetSize() > maxBytes) {
    if (why != nullptr) *why = "the file cannot be read";
    return false;
  }
  // tinyxml2 copies the text into its own buffer while parsing, so doc stays valid after file is
  // destroyed on return.
  return XmlParse(doc, file.GetData(), file.GetSize(), why);
}

bool XmlSaveFile(const tinyxml2::XMLDocument& doc, const std::string& path, std::uint64_t maxBytes, bool* tooLarge) {
  // The whole text is printed in memory first, so its size is known before anything on disk is
  // touched.
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the terminating NUL, which the file does not get.
  const std::size_t size = printer.CStrSize() > 0 ? static_cast<std::size_t>(printer.CStrSize() - 1) : 0;
  if (size > maxBytes) {
    if (tooLarge != nullptr) *tooLarge = true;
    return false;
  }
  return WriteFileReplacing(path, {reinterpret_cast<const std::uint8_t*>(printer.CStr()), size});
}

std::string_view XmlRootName(std::string_view text) {
  std::size_t i = StartsAt(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    // CDATA is tested here because PastNonTag would step over it, yet character data before the
    // root element means the text has no valid start.
    if (i >= text.size() || text[i] != '<' || StartsAt(text, i, "<![CDATA[")) return {};
    const std::size_t past = PastNonTag(text, i);
    if (past == std::string_view::npos) return {};
    if (past == 0) break;
    i = past;
  }
  std::size_t start = i + 1;
  while (start < text.size() && IsXmlSpace(text[start])) ++start;  // tinyxml2 allows "< VL>"
  std::size_t end = start;
  while (end < text.size() && IsNameByte(text[end])) ++end;
  // A closing tag such as "</a>" ends here with an empty name, because "/" is not a name byte.
  if (end == start || IsDigit(text[start]) || text[start] == '.' || text[start] == '-') return {};
  return text.substr(start, end - start);
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  // from_chars takes no "+" and no white space; the digits must run to the end.
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') {
    ++first;
    // Without the digit test "+-5" would pass, as from_chars accepts the "-" left after the "+" is
    // skipped.
    if (first == last || !IsDigit(*first)) return false;
  }
  std::int32_t parsed = 0;
  const auto result = std::from_chars(first, last, parsed);
  // Overflow sets ec, and trailing text such as the "x" of "12x" leaves ptr short of last. The
  // number is held in parsed until then, so a refusal leaves value untouched.
  if (result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

bool TryStrToDouble(std::string_view text, double& value) {
  // The check comes first because from_chars by itself accepts "inf" and "nan". It also guarantees
  // at least one digit, so reading *first below is within the text.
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
  // A null parent or negative index has no child. Otherwise index 2 means two steps from the first
  // match, and running out of siblings ends the loop with null.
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
  // An absent attribute comes back as a null pointer, from which a std::string must not be built.
  // Absent and empty attributes therefore look alike to the caller.
  return value ? std::string(value) : std::string();
}

std::string XmlGetAttrLocal(const tinyxml2::XMLElement* element, const char* name) {
  return ConvertUtf8ToSjis(XmlGetAttr(element, name));
}

void XmlSetAttrLocal(tinyxml2::XMLElement* element, const char* name, const std::string& value) {
  if (!element || !name) return;
  // tinyxml2 copies the value, so the converted temporary may end with this statement.
  element->SetAttribute(name, ConvertSjisToUtf8(value).c_str());
}

std::string ConvertSjisToUtf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }
std::string ConvertUtf8ToSjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace tesk
