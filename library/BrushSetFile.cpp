// Reading and writing brush-set files.
#include "library/BrushSetFile.h"

#include "core/FileUtil.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "library/BrushScriptParameters.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tesk {
namespace {

constexpr const char* kRoot = "Brushes";
constexpr const char* kElement = "Brush";

// Absent or unreadable numbers count as 0, as the file's writer never
// leaves one out.
double ReadReal(const tinyxml2::XMLElement* element, const char* name) {
  const double v = StrToDouble(XmlGetAttr(element, name));
  // An infinity or NaN also becomes 0; std::clamp would let a NaN through to the brush.
  return std::isfinite(v) ? v : 0.0;
}

void ApplyKindPreset(CBrushInfo& brush, std::string_view type) {
  // "pen" and unknown text match no branch and keep the kind a new CBrushInfo starts with.
  if (type == "air") {
    brush.SetAirbrushPreset();
  } else if (type == "wc") {
    brush.SetWatercolourPreset();
  } else if (type == "edge") {
    brush.SetEdgePenPreset();
  } else if (type == "erase") {
    brush.SetEraserPreset();
  } else if (type == "blur") {
    brush.SetBlurPreset();
  } else if (type == "round") {
    brush.SetRoundPreset();
  } else if (type == "program") {
    brush.SetScriptPreset();
  } else if (type == "bitmap") {
    brush.SetBitmapPreset();
  }
}

CBrushInfo ReadBrush(const tinyxml2::XMLElement* element, CBrushSetScripts& scripts) {
  CBrushInfo brush;
  brush.name = XmlGetAttrLocal(element, "name");
  // The preset sets the kind that the tests below rely on, and the attributes read later replace
  // its values, so it must come first.
  ApplyKindPreset(brush, XmlGetAttr(element, "type"));
  const std::string file = BareBrushFileName(XmlGetAttrLocal(element, "file"));
  std::array<bool, CBrushProperty::kEntries> given{};
  int lastGiven = -1;
  for (int i = 0; i < CBrushProperty::kEntries; ++i) {
    given[static_cast<std::size_t>(i)] = !XmlGetAttr(element, ("option" + std::to_string(i)).c_str()).empty();
    // Ends at the highest option present, gaps included: option0 and option2 give 2, and the count
    // taken from it is 3.
    if (given[static_cast<std::size_t>(i)]) lastGiven = i;
  }
  if (brush.kind == kBrushBitmap) {
    brush.bitmapFile = file;
  } else if (brush.kind == kBrushScript) {
    // Refresh looks the script up by this name, so it is set first.
    brush.scriptFile = file;
    // A script that cannot run now keeps the stored values in use, so that
    // the next save writes them back instead of dropping them.
    if (!scripts.Refresh(brush)) brush.property.count = lastGiven + 1;
  }
  brush.pressWidth = XmlGetAttr(element, "pressWidth") == "true";
  brush.pressTrans = XmlGetAttr(element, "pressTrans") == "true";
  brush.SetSize(ReadReal(element, "R"));
  // Taken from size after SetSize has held it in range, not from the raw attribute.
  brush.defaultSize = brush.size;
  brush.SetMinRatio(ReadReal(element, "minR"));
  const std::string control = XmlGetAttr(element, "control");
  // An absent exponent means 1, a straight curve. ReadReal alone would give 0, which the clamp
  // would turn into 0.01.
  double curve = control.empty() ? 1.0 : ReadReal(element, "control");
  brush.control = std::clamp(curve, kMinPressureControl, kMaxPressureControl);
  brush.alpha = std::clamp(ReadReal(element, "alpha"), 0.0, 1.0);
  if (brush.HasSoftEdgeOption()) {
    // Without a stored value the soft edge is on, except for the eraser.
    brush.softEdge = StringToBoolOr(XmlGetAttr(element, "softEdge"), brush.kind != kBrushEraser);
  }
  // Comes after Refresh, so the user's stored values replace the ones the script declares; options
  // the file leaves out keep what is there.
  for (int i = 0; i < CBrushProperty::kEntries; ++i) {
    if (given[static_cast<std::size_t>(i)]) {
      brush.property.value[static_cast<std::size_t>(i)] =
          StrToInt(XmlGetAttr(element, ("option" + std::to_string(i)).c_str()));
    }
  }
  // Runs last, as the option values above are taken from the file without a range check.
  brush.property.ClampValues();
  return brush;
}

}  // namespace

const char* BrushKindText(int kind) {
  switch (kind) {
    case kBrushEraser: return "erase";
    // Both kinds share one text, so a brush of either reads back as the kind SetWatercolourPreset
    // gives.
    case kBrushWatercolourDirect:
    case kBrushWatercolour: return "wc";
    case kBrushAirbrushDirect:
    case kBrushAirbrush: return "air";
    case kBrushEdgePen: return "edge";
    case kBrushBlur: return "blur";
    case kBrushRound: return "round";
    case kBrushScript: return "program";
    case kBrushBitmap: return "bitmap";
    default: return "pen";
  }
}

std::string BareBrushFileName(const std::string& name) {
  // Walked as Shift_JIS: the second byte of some characters is a '\\'.
  const int separator = std::max(FindLastChar(name, '\\'), FindLastChar(name, '/'));
  // Without a separator the index is -1 and the whole name is kept; "bs/a.bs" gives 2 and the part
  // from 3 on, and a trailing '/' leaves an empty name.
  std::string bare = name.substr(static_cast<std::size_t>(separator + 1));
  if (bare == "." || bare == ".." || bare.find('\0') != std::string::npos) return {};
  return bare;
}

TBrushSetRead ReadBrushSet(const std::string& path, std::vector<CBrushInfo>& brushes) {
  if (!IsFileExists(path)) return TBrushSetRead::kMissing;
  tinyxml2::XMLDocument doc;
  if (IsFolderExists(path) || !XmlLoadFile(doc, path, kMaxBrushSetBytes)) return TBrushSetRead::kDamaged;
  const tinyxml2::XMLElement* root = doc.FirstChildElement(kRoot);
  if (root == nullptr) return TBrushSetRead::kDamaged;
  std::vector<CBrushInfo> read;
  // One object serves the whole file, so brushes sharing a script read it once and all draw on the
  // same work budget.
  CBrushSetScripts scripts;
  for (const auto* element = root->FirstChildElement(kElement); element != nullptr;
       element = element->NextSiblingElement(kElement)) {
    read.push_back(ReadBrush(element, scripts));
  }
  brushes = std::move(read);
  return brushes.empty() ? TBrushSetRead::kEmpty : TBrushSetRead::kRead;
}

bool WriteBrushSet(const std::string& path, const std::vector<CBrushInfo>& brushes, bool* tooLarge) {
  // Cleared first, so that after false the caller can tell a too large group from a failed write.
  if (tooLarge != nullptr) *tooLarge = false;
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = doc.NewElement(kRoot);
  doc.InsertEndChild(root);
  for (const CBrushInfo& brush : brushes) {
    tinyxml2::XMLElement* element = doc.NewElement(kElement);
    element->SetAttribute("type", BrushKindText(brush.kind));
    XmlSetAttrLocal(element, "name", brush.name);
    // The default size is stored, and ReadBrush sets both sizes from it; a current size that
    // differs is not written.
    element->SetAttribute("R", DoubleToString(brush.defaultSize).c_str());
    element->SetAttribute("minR", DoubleToString(brush.minR).c_str());
    element->SetAttribute("control", DoubleToString(brush.control).c_str());
    element->SetAttribute("alpha", DoubleToString(brush.alpha).c_str());
    element->SetAttribute("pressWidth", BoolToString(brush.pressWidth).c_str());
    element->SetAttribute("pressTrans", BoolToString(brush.pressTrans).c_str());
    if (brush.kind == kBrushScript) XmlSetAttrLocal(element, "file", brush.scriptFile);
    if (brush.kind == kBrushBitmap) XmlSetAttrLocal(element, "file", brush.bitmapFile);
    if (brush.HasSoftEdgeOption()) element->SetAttribute("softEdge", BoolToString(brush.softEdge).c_str());
    // Keeps the loop inside the fixed value array. As the options are written without gaps,
    // ReadBrush can get the count back as the last index plus one.
    const int count = std::clamp(brush.property.count, 0, CBrushProperty::kEntries);
    for (int i = 0; i < count; ++i) {
      element->SetAttribute(("option" + std::to_string(i)).c_str(),
                            IntToString(brush.property.value[static_cast<std::size_t>(i)]).c_str());
    }
    root->InsertEndChild(element);
  }
  return XmlSaveFile(doc, path, kMaxBrushSetBytes, tooLarge);
}

}  // namespace tesk
