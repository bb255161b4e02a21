/*
 * Keeps a list of canvas presets, most recent first, and carries it to and from an XML file. Load
 * passes each attribute through a helper that puts a default in place of unusable text, and Save
 * writes the same attributes back. AddStyle and Delete change the list in memory only, so a change
 * reaches the file at the next Save. Load and Save return 0 whatever happens, so the result tells
 * a caller nothing about success.
 */
#include "app/CanvasPresets.h"

#include "core/XmlAccess.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace tesk {
namespace {

constexpr int kDefaultDpi = 600;
constexpr double kDefaultSide = 512.0;
constexpr double kLargestSide = 1.0e7;  // far past any canvas in any unit
constexpr int kLargestDpi = 1000000;

// Must match the words UnitOf reads; a number other than 1 or 2 is written as "pixel".
const char* UnitName(std::int32_t unit) {
  if (unit == 1) return "cm";
  if (unit == 2) return "inch";
  return "pixel";
}

// The comparison is case-sensitive, and a missing attribute (null) or an unknown word means pixel.
std::int32_t UnitOf(const char* text) {
  if (text == nullptr) return 0;
  if (std::strcmp(text, "cm") == 0) return 1;
  if (std::strcmp(text, "inch") == 0) return 2;
  return 0;
}

// The whole text as a number, or the default for empty, partial, negative,
// non-finite or absurd values.
double SideOf(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultSide;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Each test catches its own case: no digits at all, trailing text as in "25cm", "inf" or an
  // overflow such as 1e400, then the range. Zero is accepted.
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > kLargestSide) {
    return kDefaultSide;
  }
  return value;
}

std::int32_t DpiOf(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultDpi;
  const char* last = text + std::strlen(text);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text, last, value);
  // Parsing "600.5" stops at the point, so ptr differs from last and the default is used; a number
  // too large for int is reported through ec.
  if (ec != std::errc() || ptr != last || value < 0 || value > kLargestDpi) return kDefaultDpi;
  return value;
}

std::string NumberText(double value) {
  std::ostringstream out;  // default stream formatting: 1000, 25.8, 0.5
  // The classic locale keeps a decimal point and no digit grouping whatever the program's locale.
  // The default precision is six significant digits, so 1234.567 is written as 1234.57.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

}  // namespace

int CMangaStyles::Load(const std::string& path) {
  tinyxml2::XMLDocument document;
  if (!XmlLoadFile(document, path)) return 0;
  const tinyxml2::XMLElement* root = document.FirstChildElement("Styles");
  if (root == nullptr) return 0;
  // Entries already in the list count towards the limit, and the file's order is kept behind them.
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("Style");
       e != nullptr && styles.size() < kMaxStyles; e = e->NextSiblingElement("Style")) {
    TMangaStyle style;
    style.width = SideOf(e->Attribute("width"));
    style.height = SideOf(e->Attribute("height"));
    style.widthUnit = UnitOf(e->Attribute("widthUnit"));
    style.heightUnit = UnitOf(e->Attribute("heightUnit"));
    style.dpi = DpiOf(e->Attribute("dpi"));
    styles.push_back(style);
  }
  return 0;
}

int CMangaStyles::Save(const std::string& path) const {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  // The document owns the nodes it creates, so nothing here is deleted by hand.
  tinyxml2::XMLElement* root = document.NewElement("Styles");
  document.InsertEndChild(root);
  for (const TMangaStyle& style : styles) {
    tinyxml2::XMLElement* e = document.NewElement("Style");
    e->SetAttribute("width", NumberText(style.width).c_str());
    e->SetAttribute("height", NumberText(style.height).c_str());
    e->SetAttribute("widthUnit", UnitName(style.widthUnit));
    e->SetAttribute("heightUnit", UnitName(style.heightUnit));
    e->SetAttribute("dpi", style.dpi);
    root->InsertEndChild(e);
  }
  // As with the other stores written at close, a failed write keeps the
  // last file and is not reported.
  XmlSaveFile(document, path);
  return 0;
}

bool CMangaStyles::Equal(const TMangaStyle& a, const TMangaStyle& b) {
  // The tolerance applies to the numbers in whatever unit they have: 21.0 and 21.005 cm are equal,
  // 21.0 and 21.02 are not.
  return std::fabs(a.width - b.width) < 0.01 && std::fabs(a.height - b.height) < 0.01 &&
         a.widthUnit == b.widthUnit && a.heightUnit == b.heightUnit && a.dpi == b.dpi;
}

bool CMangaStyles::AddStyle(const TMangaStyle& style) {
  for (std::size_t i = 0; i < styles.size(); ++i) {
    if (Equal(styles[i], style)) {
      styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(i));
      // The new values replace the old ones, which may differ within the tolerance; the list's
      // length does not change.
      styles.insert(styles.begin(), style);
      return false;
    }
  }
  styles.insert(styles.begin(), style);
  // A full list holds 33 entries for a moment, and the resize drops the last, least recent one.
  if (styles.size() > kMaxStyles) styles.resize(kMaxStyles);
  return true;
}

void CMangaStyles::Delete(int index) {
  // The negative test comes first, since the cast would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= styles.size()) return;
  styles.erase(styles.begin() + index);
}

}  // namespace tesk
