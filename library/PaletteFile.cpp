// Reading and writing palette files.
#include "library/PaletteFile.h"

#include "core/FileUtil.h"
#include "core/XmlAccess.h"

#include <tinyxml2.h>

#include <array>

namespace tesk {
namespace {

// Turns a palette set into XML and back. ReadPaletteFile collects colours into a local set through
// ReadChannel and hands it over at the very end, so a missing or damaged file leaves the caller's
// set alone. WritePaletteFile builds the document in memory and saves it under the same byte limit
// that the reader applies. Both use the element names below.
constexpr const char* kRoot = "Palette";
constexpr const char* kElement = "Color";

// An absent or empty channel is 0; other text must be a whole number.
bool ReadChannel(const tinyxml2::XMLElement* element, const char* name, std::uint32_t& channel) {
  const std::string text = XmlGetAttr(element, name);
  std::int32_t value = 0;
  if (!text.empty() && !TryStrToInt(text, value)) return false;
  // Numbers beyond a byte wrap and are not refused: 300 gives 300 - 256 = 44.
  channel = static_cast<std::uint32_t>(value) & 0xFFu;
  return true;
}

}  // namespace

std::string PaletteFileNameOf(int set) {
  static constexpr std::array<const char*, 6> kNames{"palette.xml",  "paletteA.xml", "paletteB.xml",
                                                     "paletteC.xml", "paletteD.xml", "paletteE.xml"};
  if (set < 0 || set >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(set)];
}

TPaletteRead ReadPaletteFile(const std::string& path, TPaletteSet& set) {
  if (!IsFileExists(path)) return TPaletteRead::kMissing;
  tinyxml2::XMLDocument doc;
  if (IsFolderExists(path) || !XmlLoadFile(doc, path, kMaxPaletteFileBytes)) return TPaletteRead::kDamaged;
  // Without the root the file is not a palette: an empty set would delete
  // it at shut-down.
  const tinyxml2::XMLElement* root = doc.FirstChildElement(kRoot);
  if (root == nullptr) return TPaletteRead::kDamaged;
  TPaletteSet read;
  for (const auto* element = root->FirstChildElement(kElement); element != nullptr;
       element = element->NextSiblingElement(kElement)) {
    std::uint32_t r = 0, g = 0, b = 0;
    if (!ReadChannel(element, "r", r) || !ReadChannel(element, "g", g) || !ReadChannel(element, "b", b)) continue;
    // Tested before adding, so 65536 colours are accepted and one more makes the file damaged.
    // Skipped elements do not count.
    if (read.size() == kMaxPaletteEntries) return TPaletteRead::kDamaged;
    // Alpha is set to opaque: r 255, g 128, b 0 give 0xFFFF8000.
    read.push_back({0xFF000000u | r << 16 | g << 8 | b, XmlGetAttrLocal(element, "name")});
  }
  set = std::move(read);
  return TPaletteRead::kRead;
}

bool WritePaletteFile(const std::string& path, const TPaletteSet& set, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  // The document owns the nodes it makes, so nothing is freed here.
  tinyxml2::XMLElement* root = doc.NewElement(kRoot);
  doc.InsertEndChild(root);
  for (const CMangaPalette& entry : set) {
    tinyxml2::XMLElement* element = doc.NewElement(kElement);
    // Alpha is not written, so a colour reads back opaque whatever its top byte was.
    element->SetAttribute("r", static_cast<int>((entry.color >> 16) & 0xFFu));
    element->SetAttribute("g", static_cast<int>((entry.color >> 8) & 0xFFu));
    element->SetAttribute("b", static_cast<int>(entry.color & 0xFFu));
    XmlSetAttrLocal(element, "name", entry.name);
    root->InsertEndChild(element);
  }
  return XmlSaveFile(doc, path, kMaxPaletteFileBytes, tooLarge);
}

}  // namespace tesk
