// The fill list portion of the object vocabulary: gradations round-trip, a
// texture entry is only named (nothing can rebuild its image from the text).
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "fill/CFiller.h"
#include "vector/ObjectXmlPortions.h"

#include <tinyxml2.h>

namespace tesk {
namespace {

using object_xml::FormatColor;
using object_xml::FormatReal;
using tinyxml2::XMLElement;

// In these three tables the position of a name is the stored value, so reordering one changes the
// meaning of existing data. A gradation type of 1 is written as "circle" and read back as 1.
const char* const kGradTypes[] = {"linear", "circle", "circle2"};
const char* const kWraps[] = {"clamp", "repeat", "mirror"};
const char* const kFills[] = {"forebg", "fore"};

// A value past the end of the table writes no attribute instead of reading outside the array; with
// 3 names, 2 is the last one written.
template <std::size_t N>
void SetName(XMLElement& e, const char* attribute, const char* const (&names)[N], std::uint8_t value) {
  if (value < N) e.SetAttribute(attribute, names[value]);
}

// The index of text among the names, compared exactly; 0 for any other text.
template <std::size_t N>
std::uint8_t IndexOf(const std::string& text, const char* const (&names)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<std::uint8_t>(i);
  return 0;
}

}  // namespace

// An empty list writes no "Fill" element at all, which the reader takes as nothing to add.
void WriteFillsXml(const CFiller& fills, XMLElement& s) {
  if (fills.entries.GetCount() == 0) return;
  XMLElement* list = s.InsertNewChildElement("Fill");
  for (int i = 0; i < fills.entries.GetCount(); ++i) {
    const CFillerInfo& entry = *fills.entries.GetAt(i);
    XMLElement* layer = list->InsertNewChildElement("Layer");
    // The type alone marks the place of a texture. ReadFillsXml skips such a layer, so after a
    // round trip the list holds only its gradations.
    if (entry.kind == kFillerKindTexture) {
      layer->SetAttribute("type", "texture");
      continue;
    }
    // The element is already inserted at this point, so an entry of another kind leaves a "Layer"
    // without attributes, which the reader passes over.
    if (entry.kind != kFillerKindGradation) continue;
    const TFillerGradation& g = entry.gradation;
    layer->SetAttribute("type", "grad");
    layer->SetAttribute("x0", FormatReal(g.p0.x).c_str());
    layer->SetAttribute("y0", FormatReal(g.p0.y).c_str());
    layer->SetAttribute("c0", FormatColor(g.c0).c_str());
    layer->SetAttribute("x1", FormatReal(g.p1.x).c_str());
    layer->SetAttribute("y1", FormatReal(g.p1.y).c_str());
    layer->SetAttribute("c1", FormatColor(g.c1).c_str());
    layer->SetAttribute("visible", BoolToString(entry.enabled).c_str());
    SetName(*layer, "grad", kGradTypes, g.type);
    SetName(*layer, "wrap", kWraps, g.wrap);
    SetName(*layer, "fill", kFills, g.fill);
  }
}

// Gradations are added to whatever fills already holds; nothing is emptied first. A failure stops
// the loop but keeps the layers added before it, so the caller has to check error.
void ReadFillsXml(CFiller& fills, const XMLElement& s, TObjectXmlError& error) {
  const XMLElement* list = s.FirstChildElement("Fill");
  if (list == nullptr) return;
  for (const XMLElement* e = list->FirstChildElement("Layer"); e != nullptr; e = e->NextSiblingElement("Layer")) {
    object_xml::CAttrReader layer(*e, error);
    // Texture entries and layers without a type are skipped.
    if (layer.Text("type") != "grad") continue;
    const double x0 = layer.Real("x0");
    const double y0 = layer.Real("y0");
    const double x1 = layer.Real("x1");
    const double y1 = layer.Real("y1");
    // The four coordinates are checked together before AddGradation, so a layer with a bad number
    // adds no entry.
    if (error.Failed()) return;
    CFillerInfo* entry = fills.AddGradation(x0, y0, object_xml::ReadColor(layer.Text("c0")), x1, y1,
                                            object_xml::ReadColor(layer.Text("c1")),
                                            IndexOf(layer.Text("grad"), kGradTypes), IndexOf(layer.Text("wrap"), kWraps),
                                            IndexOf(layer.Text("fill"), kFills));
    // The visible state is set afterwards because AddGradation does not take it, and only when an
    // entry came back.
    if (entry != nullptr) entry->enabled = StringToBool(layer.Text("visible"));
  }
}

}  // namespace tesk
