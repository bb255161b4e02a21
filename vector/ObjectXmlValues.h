// The value forms of the object vocabulary, shared by every kind's portion
// (the 3D scenes' and texts' too):
// numbers, reals, colours and point lists as text, and a reader of one
// element's attributes that stops at the first number that is not one.
#pragma once

#include "core/CVector2.h"
#include "vector/ObjectXml.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::object_xml {

// Coordinates, sizes and widths read from a file are held within +-2^30,
// far beyond any document, so that every later integer arithmetic on them
// stays defined.
inline constexpr double kCoordinateLimit = 1073741824.0;
double Coordinate(double v);
std::int32_t CoordinateInt(double v);  // held, then truncated toward zero

// A whole value as a plain integer (also when its fraction is below 0.0001),
// else the fewest of 1, 2 or 3 decimals that hold it, rounded: 2.5, 0.25,
// 0.125, 3.142. Not-a-number and infinities are written as 0.
std::string FormatXmlNumber(double value);
// Six significant digits: 1, 0.3, 1234.57, 0.523599. Not-a-number and
// infinities, which no reader takes, are written as 0.
std::string FormatReal(double value);
// RRGGBB, upper case; the colour's alpha is not stored.
std::string FormatColor(std::uint32_t argb);
// The colour of an RRGGBB text, always opaque; the empty text is opaque black.
std::uint32_t ReadColor(const std::string& text);
// The values joined by "," with no spaces, each through FormatXmlNumber.
std::string FormatValues(const std::vector<double>& values);
// The values of a "," separated list; empty items are dropped. False, with
// the values read before, at an item that is not a number.
bool ReadValues(const std::string& text, std::vector<double>& values);

// Attributes in the value forms.
void SetText(tinyxml2::XMLElement& e, const char* name, const std::string& text);
void SetNumber(tinyxml2::XMLElement& e, const char* name, double value);
void SetReal(tinyxml2::XMLElement& e, const char* name, double value);
void SetInt(tinyxml2::XMLElement& e, const char* name, std::int32_t value);  // decimal
void SetBool(tinyxml2::XMLElement& e, const char* name, bool value);

// Reads the attributes of one element for one object. The first number that
// is not one is recorded in the error (and every later read gives 0), so
// that a portion can read on and the caller stops after it.
class CAttrReader {
public:
  CAttrReader(const tinyxml2::XMLElement& element, TObjectXmlError& error) : element_(element), error_(error) {}

  const tinyxml2::XMLElement& Element() const { return element_; }
  // A reader of another element of the same object (a child), recording
  // into the same error.
  CAttrReader For(const tinyxml2::XMLElement& element) const { return CAttrReader(element, error_); }
  bool Failed() const { return error_.Failed(); }
  // The text as stored; empty when absent.
  std::string Text(const char* name) const;
  // Converted from UTF-8 to Shift_JIS.
  std::string LocalText(const char* name) const;
  bool Has(const char* name) const { return !Text(name).empty(); }
  // A number; absent or empty gives 0.
  double Real(const char* name);
  std::int32_t Int(const char* name);
  // The point lists of shapes (x, y) and strokes (x, y, pressure); a count
  // that is not a multiple of the group leaves the last point's missing
  // values 0.
  std::vector<CVector2<double>> Points(const char* name);
  std::vector<double> Values(const char* name);
  // Records that the named attribute of this element is not a number.
  void Fail(const char* name);

private:
  const tinyxml2::XMLElement& element_;
  TObjectXmlError& error_;
};

}  // namespace tesk::object_xml
