// The text portion of the object vocabulary: a text's settings and lines,
// and in the native document its rendered pixels, which reading takes over
// unchanged instead of rendering again.
#include "core/CPackerDecode.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/EngineTypes.h"
#include "platform/CFontList.h"
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlPortions.h"

#include <tinyxml2.h>

#include <cmath>

namespace tesk {
namespace {

using object_xml::CAttrReader;
using object_xml::CoordinateInt;
using object_xml::FormatColor;
using object_xml::SetBool;
using object_xml::SetInt;
using object_xml::SetNumber;
using object_xml::SetReal;
using object_xml::SetText;
using tinyxml2::XMLElement;

const char* AlignText(std::uint8_t align) { return align == 1 ? "center" : align == 2 ? "bottom" : "top"; }

// A real of the settings: not-a-number and infinities are no number either.
bool GuardedReal(CAttrReader& g, const char* name, double& value) {
  const double v = g.Real(name);
  if (g.Failed() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool GuardedInt(CAttrReader& g, const char* name, std::int32_t& value) {
  const std::int32_t v = g.Int(name);
  if (g.Failed()) return false;
  value = v;
  return true;
}

// The position, a conversion that fails skipping the rest without a word.
void ReadPosition(CMangaVector& object, const XMLElement& e) {
  TObjectXmlError quiet;
  CAttrReader g(e, quiet);
  double x = 0.0, y = 0.0;
  if (GuardedReal(g, "ofsx", x) && GuardedReal(g, "ofsy", y)) object.SetPosition(CoordinateInt(x), CoordinateInt(y));
}

}  // namespace

bool WriteTextObjectXml(const CMangaVector& object, XMLElement& s, CPackerEncode* blocks,
                        const std::string& blockName) {
  const CTextBalloon& t = object.text;
  int width = 1, height = 1;
  ObjectImageSize(object, width, height);
  SetText(s, "type", "text");
  XmlSetAttrLocal(&s, "font", t.faceName);
  SetText(s, "unit", t.unit == kTextUnitPixel ? "pixel" : "pt");
  SetReal(s, "cs", t.charSize);
  SetReal(s, "lm", t.lineMargin);
  SetReal(s, "cm", t.charMargin);
  SetBool(s, "column", t.column);
  SetBool(s, "bold", t.bold);
  SetBool(s, "italic", t.italic);
  SetBool(s, "strike", t.strike);
  SetBool(s, "under", t.under);
  SetText(s, "align", AlignText(t.align));
  SetInt(s, "ofsx", object.GetX());
  SetInt(s, "ofsy", object.GetY());
  SetNumber(s, "width", width);
  SetNumber(s, "height", height);
  SetNumber(s, "bpp", object.bpp);
  if (t.edgePixel != 0) {
    SetInt(s, "edgePixel", t.edgePixel);
    SetText(s, "edgeColor", FormatColor(t.edgeColor));
  }
  SetReal(s, "rotRad", t.rotRad);
  for (const std::string& line : t.lines) XmlSetAttrLocal(s.InsertNewChildElement("Line"), "text", line);
  if (blocks == nullptr) return true;
  SetText(s, "bin", blockName);
  return WriteObjectRowsBlock(object, *blocks, blockName);
}

void ReadTextObjectXml(CMangaVector& object, CAttrReader& s, const CPackerDecode* blocks,
                       const std::string& blockName, const CFontList* fonts) {
  // A text renamed by its user keeps the name; only a text stored without
  // one is named after its first line.
  const bool named = s.Has("name");
  object.MakeText(named ? object.prop.name : std::string());
  CTextBalloon& t = object.text;
  t.column = StringToBool(s.Text("column"));
  t.bold = StringToBool(s.Text("bold"));
  t.italic = StringToBool(s.Text("italic"));
  t.strike = StringToBool(s.Text("strike"));
  t.under = StringToBool(s.Text("under"));
  const std::string unit = s.Text("unit");
  if (unit == "pt") t.unit = kTextUnitPoint;
  else if (unit == "pixel") t.unit = kTextUnitPixel;
  const std::string align = s.Text("align");
  if (align == "center") t.align = 1;
  else if (align == "bottom" || align == "right") t.align = 2;
  const std::string face = s.LocalText("font");
  const std::string edgeColor = s.Text("edgeColor");
  if (!edgeColor.empty()) t.edgeColor = static_cast<std::uint32_t>(HexToInt(edgeColor)) | 0xFF000000u;

  // The settings: the first that is not a number ends this part quietly,
  // keeping those read before it.
  t.SetFont(face.c_str(), fonts ? fonts->GetCharSet(face) : 0);
  {
    TObjectXmlError quiet;
    CAttrReader g(s.Element(), quiet);
    double x = 0.0, y = 0.0;
    std::int32_t edge = 0;
    [&] {
      if (!GuardedReal(g, "cs", t.charSize) || !GuardedReal(g, "cm", t.charMargin) ||
          !GuardedReal(g, "lm", t.lineMargin) || !GuardedReal(g, "ofsx", x) || !GuardedReal(g, "ofsy", y)) {
        return;
      }
      object.SetPosition(CoordinateInt(x), CoordinateInt(y));
      if (s.Has("edgePixel") && !GuardedInt(g, "edgePixel", edge)) return;
      if (s.Has("edgePixel")) t.edgePixel = edge;
      if (s.Has("rotRad")) GuardedReal(g, "rotRad", t.rotRad);
    }();
  }

  const XMLElement& e = s.Element();
  int index = 0;
  for (const XMLElement* line = e.FirstChildElement("Line"); line; line = line->NextSiblingElement("Line"), ++index) {
    std::string text = XmlGetAttrLocal(line, "text");
    if (index == 0 && !named) object.SetName(text);
    t.AddLine(std::move(text));
  }

  const std::string bpp = s.Text("bpp");
  if (blocks == nullptr || bpp.empty() || !blocks->HasBlock(blockName)) {
    object.RenderText();
    return;
  }
  const std::int32_t width = s.Int("width");
  const std::int32_t height = s.Int("height");
  if (s.Failed()) return;  // the reading ends at the size that is not a number
  const bool depth = bpp == "32" || bpp == "8" || bpp == "1";
  // Stored pixels that cannot be used (a damaged block, a size past the
  // limits) give way to the text rendered again.
  if (depth && !ReadObjectRowsBlock(object, *blocks, blockName, bpp, width, height, kVectorKindText)) {
    object.RenderText();
    return;
  }
  // Taking the image over moved the box to the origin.
  ReadPosition(object, e);
}

}  // namespace tesk
