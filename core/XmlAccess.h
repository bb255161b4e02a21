// How every XML reader and writer walks elements and reads attributes, the
// strict number readers, and the one conversion between the engine's
// Shift_JIS (code page 932) and the UTF-8 of XML files.
#pragma once

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

// The whole text must be the number: an optional sign and decimal digits
// within 32 bits. Anything else, the empty text too, gives 0.
std::int32_t StrToInt(const std::string& text);
// The whole text must be a decimal real ("." always; an optional exponent).
// Anything else gives 0.0, and so does a value beyond the double range.
double StrToDouble(const std::string& text);
// The same readings for readers that must tell a number from other text:
// false, value untouched, where the forms above give their 0.
bool TryStrToInt(const std::string& text, std::int32_t& value);
bool TryStrToDouble(const std::string& text, double& value);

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
