// The value forms of the object vocabulary.
#include "vector/ObjectXmlValues.h"

#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace tesk::object_xml {
namespace {

// Converts numbers, colours and lists to attribute text and back. The Set functions format a value
// and store it through SetText; CAttrReader fetches the text, parses it and records the first
// failure in an error shared by the readers of one object. Once that is set, its numeric reads
// return 0 or an empty list without parsing.
inline constexpr int kNumberDecimals = 3;
inline constexpr std::uint32_t kOpaque = 0xFF000000;

}  // namespace

std::string FormatXmlNumber(double value) {
  if (!std::isfinite(value)) value = 0.0;
  return FormatDecimal(value, kNumberDecimals);
}

std::string FormatReal(double value) { return DoubleToString(std::isfinite(value) ? value : 0.0); }

double Coordinate(double v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// Held before the conversion, because a value such as 5e9 does not fit 32 bits; it becomes
// 1073741824. -2.7 becomes -2.
std::int32_t CoordinateInt(double v) { return TruncateToInt32(Coordinate(v)); }

void SetText(tinyxml2::XMLElement& e, const char* name, const std::string& text) { e.SetAttribute(name, text.c_str()); }
// Keeps up to three decimals whatever the size: 1234.567 stays whole here, while SetReal gives
// 1234.57. Small fractions fare better with SetReal: 0.523599 would be 0.524 here.
void SetNumber(tinyxml2::XMLElement& e, const char* name, double value) { SetText(e, name, FormatXmlNumber(value)); }
void SetReal(tinyxml2::XMLElement& e, const char* name, double value) { SetText(e, name, FormatReal(value)); }
void SetInt(tinyxml2::XMLElement& e, const char* name, std::int32_t value) { SetText(e, name, IntToString(value)); }
void SetBool(tinyxml2::XMLElement& e, const char* name, bool value) { SetText(e, name, BoolToString(value)); }

std::string FormatColor(std::uint32_t argb) { return IntToHex(argb & 0xFFFFFF, 6); }

// Takes no error object, so a bad colour text does not stop the reading. "FF8000" gives
// 0xFFFF8000.
std::uint32_t ReadColor(const std::string& text) {
  if (text.empty()) return kOpaque;
  return static_cast<std::uint32_t>(HexToInt(text)) | kOpaque;
}

std::string FormatValues(const std::vector<double>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += FormatXmlNumber(values[i]);
  }
  return text;
}

// Appends to values without clearing them. Dropping an empty item moves the later ones up: "1,,3"
// gives 1 and 3, so in a point list 3 becomes the y.
bool ReadValues(const std::string& text, std::vector<double>& values) {
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma find returns npos, and min turns that into the end of the text. The
    // last step then puts start past the size, which ends the loop.
    const std::size_t end = std::min(text.find(',', start), text.size());
    if (end > start) {
      double v = 0.0;
      if (!TryStrToDouble(text.substr(start, end - start), v)) return false;
      values.push_back(v);
    }
    start = end + 1;
  }
  return true;
}

std::string CAttrReader::Text(const char* name) const { return XmlGetAttr(&element_, name); }

std::string CAttrReader::LocalText(const char* name) const { return XmlGetAttrLocal(&element_, name); }

void CAttrReader::Fail(const char* name) {
  // The first failure stays, so the message names the place where the reading went wrong.
  if (error_.Failed()) return;
  error_.what = std::string("\"") + element_.Name() + "\" attribute \"" + name + "\" is not a number: \"" + Text(name) +
                "\"";
}

double CAttrReader::Real(const char* name) {
  if (Failed()) return 0.0;
  const std::string text = Text(name);
  if (text.empty()) return 0.0;
  double value = 0.0;
  if (!TryStrToDouble(text, value)) Fail(name);
  return value;
}

// Whole values written by SetNumber can be read here, as they are stored without decimals.
std::int32_t CAttrReader::Int(const char* name) {
  if (Failed()) return 0;
  const std::string text = Text(name);
  if (text.empty()) return 0;
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) Fail(name);
  return value;
}

std::vector<double> CAttrReader::Values(const char* name) {
  std::vector<double> values;
  if (Failed()) return values;
  if (!ReadValues(Text(name), values)) {
    Fail(name);
    // ReadValues leaves the items before the bad one. They are dropped, so "1,2,x" gives no values
    // and not a shortened shape.
    values.clear();
  }
  return values;
}

std::vector<CVector2<double>> CAttrReader::Points(const char* name) {
  const std::vector<double> values = Values(name);
  // Rounded up to keep an odd last value: 5 values make 3 points, the third with an x alone. The
  // coordinates are not held to the limit here; that is left to the caller.
  std::vector<CVector2<double>> points((values.size() + 1) / 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 2 == 0) points[i / 2].x = values[i];
    else points[i / 2].y = values[i];
  }
  return points;
}

}  // namespace tesk::object_xml
