// How every XML reader and writer walks elements and reads attributes, how
// an XML file is loaded and saved, the strict number readers, and the one
// conversion between the engine's Shift_JIS (code page 932) and the UTF-8 of
// XML files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tesk {

// The most attributes one element may have. The program's own elements have
// a few dozen at most; tinyxml2 compares each new attribute's name with all
// before it, so one element of 40,000 took seconds.
inline constexpr int kMaxXmlAttributes = 256;

// True when no tag of the text has more than maxAttributes attributes, in
// one pass: an "=" outside quotes counts within "<" … ">" (end tags too, as
// tinyxml2 reads attributes there), but not in comments, CDATA sections,
// declarations or document types. It never counts fewer than tinyxml2 reads.
bool XmlAttributesWithin(std::string_view text, int maxAttributes = kMaxXmlAttributes);
// How every reader parses: the text into doc after the check above. False,
// with the reason in why when it is given, for text that is refused or is
// not XML. LoadFile reads the whole file first (a missing, empty or
// unreadable one gives false), refusing one larger than maxBytes before
// it reads a byte.
bool XmlParse(tinyxml2::XMLDocument& doc, const void* data, std::size_t size, std::string* why = nullptr);
bool XmlLoadFile(tinyxml2::XMLDocument& doc, const std::string& path,
                 std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(), std::string* why = nullptr);
// How every writer saves: doc printed and put in place of the file at path
// through a new file beside it (WriteFileReplacing), so that a failed write
// leaves the old file as it was. False when the file could not be written,
// or when the printed text is larger than maxBytes, which writes nothing
// and sets *tooLarge (when given) to true.
bool XmlSaveFile(const tinyxml2::XMLDocument& doc, const std::string& path,
                 std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(), bool* tooLarge = nullptr);

// The name of the root element as the text's start gives it, read without
// parsing the rest: after a byte-order mark, white space, the declaration,
// comments, processing instructions and a document type; empty when the
// text starts with anything else (or ends first).
std::string_view XmlRootName(std::string_view text);

// The whole text must be the number: an optional sign and decimal digits
// within 32 bits. Anything else, the empty text too, gives 0.
std::int32_t StrToInt(const std::string& text);
// The whole text must be a decimal real ("." always; an optional exponent).
// Anything else gives 0.0, and so does a value beyond the double range.
double StrToDouble(const std::string& text);
// The same readings for readers that must tell a number from other text:
// false, value untouched, where the forms above give their 0.
bool TryStrToInt(std::string_view text, std::int32_t& value);
bool TryStrToDouble(std::string_view text, double& value);

// The parent's child elements of that name: how many, and the one at an index
// counted among them (null when there is none, or for a null parent).
int XmlCountChildren(const tinyxml2::XMLElement* parent, const char* name);
tinyxml2::XMLElement* XmlGetChild(tinyxml2::XMLElement* parent, const char* name, int index);
const tinyxml2::XMLElement* XmlGetChild(const tinyxml2::XMLElement* parent, const char* name,
                                        int index);

// The attribute's value as held (UTF-8); empty when it is absent.
std::string XmlGetAttr(const tinyxml2::XMLElement* element, const char* name);
// The same, as engine text.
std::string XmlGetAttrLocal(const tinyxml2::XMLElement* element, const char* name);
// Sets the attribute from engine text: an existing one keeps its place.
void XmlSetAttrLocal(tinyxml2::XMLElement* element, const char* name, const std::string& value);

// Whole texts; a character that does not convert becomes "?".
std::string ConvertSjisToUtf8(const std::string& sjis);
std::string ConvertUtf8ToSjis(const std::string& utf8);

}  // namespace tesk
