// The object vocabulary: the "S" element of every object, its common
// attributes and the attributes of shapes, lines, panel frames, brush
// strokes and page templates; images, 3D scenes and fill lists add their
// portions (ObjectXmlPortions.h).
#include "vector/ObjectXml.h"

#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/CMangaLayer.h"
#include "vector/CMangaVector.h"
#include "vector/ComicTemplateXml.h"
#include "vector/ObjectXmlPortions.h"

#include <tinyxml2.h>

#include <memory>
#include <new>
#include <string_view>

namespace tesk {
namespace {

using object_xml::CAttrReader;
using object_xml::Coordinate;
using object_xml::SetBool;
using object_xml::SetNumber;
using object_xml::SetReal;
using object_xml::SetText;
using object_xml::FormatColor;
using object_xml::FormatReal;
using object_xml::FormatXmlNumber;
using tinyxml2::XMLElement;

// Turns a vector object into the attributes and children of its "S" element and back, one by one
// or for a whole layer. Writing and reading go in the same order: common attributes, the part that
// belongs to the kind, then the fill list. A read shares one error: after the first bad number the
// numeric reads give 0, the fill list is skipped and the layer loop ends. Pixel blocks are found
// by the place of an "S" among its siblings, so writer and reader must count alike.
inline constexpr std::uint32_t kDefaultColor = 0xFF000000;

struct TKindName {
  std::int8_t kind;
  const char* type;
};
// Brush strokes have no row: they are written without "type", and ReadKind takes an empty type for
// a stroke. ReadKind compares against its own literals, so a name changed or added here must be
// changed there too.
constexpr TKindName kKindNames[] = {
    {kVectorKindRectangle, "rect"},      {kVectorKindEllipse, "ellipse"}, {kVectorKindRectFrame, "frect"},
    {kVectorKindPolygon, "poly"},        {kVectorKindPolygonFrame, "frame"}, {kVectorKindLine, "line"},
    {kVectorKindImage, "img"},           {kVectorKindText, "text"},       {kVectorKindComicTemplate, "comic"},
    {kVectorKindScene3D, "3d"},
};

// Null for a kind without a row. WriteKind may pass the result to SetText only in cases that have
// one, as a std::string cannot be made from null.
const char* TypeOf(std::int8_t kind) {
  for (const TKindName& k : kKindNames)
    if (k.kind == kind) return k.type;
  return nullptr;
}


std::string PointValues(const std::vector<CVector2<double>>& points) {
  std::vector<double> values;
  values.reserve(points.size() * 2);
  for (const auto& p : points) {
    values.push_back(p.x);
    values.push_back(p.y);
  }
  return object_xml::FormatValues(values);
}

// The order x, y, pressure is what ReadStrokePoints relies on, since it assigns values by their
// index modulo 3.
std::string StrokeValues(const std::vector<CStrokePoint>& points) {
  std::vector<double> values;
  values.reserve(points.size() * 3);
  for (const auto& p : points) {
    values.push_back(p.x);
    values.push_back(p.y);
    values.push_back(p.pressure);
  }
  return object_xml::FormatValues(values);
}

// After a bad number the list comes back empty, and the maker is still called with it.
std::vector<CVector2<double>> ReadPoints(CAttrReader& s) {
  std::vector<CVector2<double>> points = s.Points("p");
  for (auto& p : points) p = {Coordinate(p.x), Coordinate(p.y)};
  return points;
}

std::vector<CStrokePoint> ReadStrokePoints(CAttrReader& s) {
  const std::vector<double> values = s.Values("p");
  // Rounded up, so that a cut list keeps its last point: 7 values make (7 + 2) / 3 = 3 points, the
  // third with an x alone. No values make no points.
  std::vector<CStrokePoint> points((values.size() + 2) / 3);
  for (std::size_t i = 0; i < values.size(); ++i) {
    CStrokePoint& p = points[i / 3];
    switch (i % 3) {
      case 0: p.x = Coordinate(values[i]); break;
      case 1: p.y = Coordinate(values[i]); break;
      // Pressure is taken as stored; the coordinate limit is for x and y.
      default: p.pressure = values[i]; break;
    }
  }
  return points;
}

void WriteCommon(const CMangaVector& object, XMLElement& s) {
  const TMangaVectorProp& p = object.prop;
  // Opaque black can be left out because ReadColor gives it for an empty text. The comparison
  // includes the alpha byte, which FormatColor then drops.
  if (p.color != kDefaultColor) SetText(s, "c", FormatColor(p.color));
  // A turned rectangle or ellipse keeps its turn.
  if (object.rot != 0.0) SetReal(s, "rot", object.rot);
  // Written even when false: ReadCommon converts "aa" without asking whether it is there, while
  // "rot", "visible" and "alpha" keep the object's value when absent.
  SetBool(s, "aa", p.aa);
  XmlSetAttrLocal(&s, "name", p.name);
  SetBool(s, "visible", p.visible);
  SetNumber(s, "alpha", p.alpha);
}

// Must run before ReadKind, which hands the name set here to the comic template's maker.
void ReadCommon(CMangaVector& object, CAttrReader& s) {
  TMangaVectorProp& p = object.prop;
  p.color = object_xml::ReadColor(s.Text("c"));
  if (s.Has("rot")) object.rot = s.Real("rot");
  p.aa = StringToBool(s.Text("aa"));
  object.SetName(s.LocalText("name"));
  if (s.Has("visible")) p.visible = StringToBool(s.Text("visible"));
  // An opacity that is not a number keeps 255 and the reading goes on.
  std::int32_t alpha = 0;
  // Parsed here and not through s.Int, which would record the failure and stop the numbers after
  // it. The low byte is kept: 300 becomes 44, -1 becomes 255.
  if (s.Has("alpha") && TryStrToInt(s.Text("alpha"), alpha)) p.alpha = static_cast<std::uint8_t>(alpha & 0xFF);
}

void WriteKind(const CMangaVector& object, XMLElement& s) {
  const TMangaVectorProp& p = object.prop;
  const char* type = TypeOf(p.kind);
  switch (p.kind) {
    case kVectorKindBrushStroke:
      SetNumber(s, "r", p.width);
      // Zero may be left out, as an absent "m" reads as 0.
      if (p.minR != 0.0) SetNumber(s, "m", p.minR);
      if (p.alpha != 255) SetNumber(s, "a", p.alpha);
      SetText(s, "p", StrokeValues(object.strokePoints));
      break;
    case kVectorKindRectangle:
    case kVectorKindEllipse:
    case kVectorKindRectFrame:
      SetText(s, "type", type);
      if (p.kind == kVectorKindRectFrame) SetNumber(s, "r", p.width);
      SetNumber(s, "x", object.bounds.x);
      SetNumber(s, "y", object.bounds.y);
      SetNumber(s, "w", object.bounds.width);
      SetNumber(s, "h", object.bounds.height);
      // When the corners are not round both attributes are missing, and ReadKind leaves what
      // MakeRect set.
      if (p.kind == kVectorKindRectangle && p.round) {
        SetBool(s, "round", true);
        SetReal(s, "roundRate", p.roundRate);
      }
      break;
    case kVectorKindPolygon:
    case kVectorKindPolygonFrame:
    case kVectorKindLine:
      SetText(s, "type", type);
      if (p.kind == kVectorKindPolygon) {
        if (p.round) {
          SetBool(s, "round", true);
          SetReal(s, "roundRate", p.roundRate);
        }
        // Both values are written, because an absent "oddEven" leaves the choice to MakePolygon.
        SetBool(s, "oddEven", p.oddEven);
      } else {
        SetNumber(s, "r", p.width);
      }
      SetText(s, "p", PointValues(object.points));
      break;
    case kVectorKindComicTemplate: {
      const TComicTemplateSize& t = p.templateSize;
      SetText(s, "type", type);
      SetReal(s, "innerWidth", t.innerWidth);
      SetReal(s, "innerHeight", t.innerHeight);
      SetReal(s, "outerWidth", t.outerWidth);
      SetReal(s, "outerHeight", t.outerHeight);
      SetReal(s, "cutSize", t.cutSize);
      SetBool(s, "open", t.open);
      SetReal(s, "openOffset", t.openOffset);
      break;
    }
    case kVectorKindScene3D: WriteSceneObjectXml(object, s); break;
    default: break;  // no kind: the common attributes only
  }
}

// Picks the maker by the "type" text. Attributes that are not maker arguments, such as "round",
// are applied after the maker, so that the file's value is the last one set. A bad number does not
// leave this method early: the maker runs with zeros or an empty list, and the caller checks the
// error.
void ReadKind(CMangaVector& object, CAttrReader& s, const CPackerDecode* blocks, const std::string& blockName,
              const CFontList* fonts) {
  const std::string type = s.Text("type");
  const std::string round = s.Text("round");
  const std::string roundRate = s.Text("roundRate");
  TMangaVectorProp& p = object.prop;
  if (type.empty()) {
    const std::vector<CStrokePoint> points = ReadStrokePoints(s);
    const double width = Coordinate(s.Real("r"));
    const double minR = s.Real("m");
    object.MakeBrushStroke(points, width, minR, true);
  } else if (type == "rect" || type == "ellipse" || type == "frect") {
    // Separate statements fix the order of reading. C++ leaves the order of arguments open, and
    // with two bad numbers the order decides which one the error names.
    const double x = Coordinate(s.Real("x"));
    const double y = Coordinate(s.Real("y"));
    const double w = Coordinate(s.Real("w"));
    const double h = Coordinate(s.Real("h"));
    if (type == "rect") object.MakeRect(x, y, w, h);
    else if (type == "ellipse") object.MakeEllipse(x, y, w, h);
    else object.MakeRectFrame(x, y, w, h, Coordinate(s.Real("r")));
    if (!round.empty()) p.round = StringToBool(round);
    if (!roundRate.empty()) p.roundRate = s.Real("roundRate");
  } else if (type == "poly") {
    object.MakePolygon(ReadPoints(s), false, 1.0);
    if (!round.empty()) p.round = StringToBool(round);
    if (!roundRate.empty()) p.roundRate = s.Real("roundRate");
    if (s.Has("oddEven")) p.oddEven = StringToBool(s.Text("oddEven"));
  } else if (type == "frame") {
    // The points are read before "r" for the same reason: if both are bad, the error names "p".
    const std::vector<CVector2<double>> points = ReadPoints(s);
    object.MakeFrame(points, Coordinate(s.Real("r")));
  } else if (type == "line") {
    const std::vector<CVector2<double>> points = ReadPoints(s);
    object.MakeLine(points, false, 0.5, Coordinate(s.Real("r")));
  } else if (type == "img") {
    ReadImageObjectXml(object, s, blocks, blockName);
  } else if (type == "3d") {
    ReadSceneObjectXml(object, s);
  } else if (type == "comic") {
    object.MakeComicTemplate(p.name);
    ReadComicTemplate(s, p.templateSize);
  } else if (type == "text") {
    ReadTextObjectXml(object, s, blocks, blockName, fonts);
  }
  // Any other type leaves an object without a kind.
}

}  // namespace

// A failure to store pixels does not stop the writing: the fill list still follows, and the result
// reports the failure.
bool WriteVectorObjectXml(const CMangaVector& object, XMLElement& s, CPackerEncode* blocks,
                          const std::string& blockName) {
  bool ok = true;
  WriteCommon(object, s);
  if (object.prop.kind == kVectorKindImage) ok = WriteImageObjectXml(object, s, blocks, blockName);
  else if (object.prop.kind == kVectorKindText) ok = WriteTextObjectXml(object, s, blocks, blockName);
  else WriteKind(object, s);
  WriteFillsXml(object.fills, s);
  return ok;
}

bool ReadVectorObjectXml(CMangaVector& object, const XMLElement& s, const CPackerDecode* blocks,
                         const std::string& blockName, const CFontList* fonts, TObjectXmlError& error) {
  CAttrReader reader(s, error);
  ReadCommon(object, reader);
  ReadKind(object, reader, blocks, blockName, fonts);
  // Reading the fills can fail too, so the error is checked once more for the result.
  if (!error.Failed()) ReadFillsXml(object.fills, s, error);
  // Done after a failed read as well, because ReadVectorObjectsXml keeps that object in the layer.
  object.ResizeThumbnail();
  object.UpdateThumbnail();
  return !error.Failed();
}

bool CMangaVector::WriteXml(XMLElement& element, CPackerEncode& blocks, const std::string& blockName) const {
  return WriteVectorObjectXml(*this, element, &blocks, blockName);
}

// The caller's error text is touched on failure alone; after success it holds whatever it held
// before.
bool CMangaVector::ReadXml(const XMLElement& element, const CPackerDecode& blocks, const std::string& blockName,
                           const CFontList* fonts, std::string& error) {
  TObjectXmlError damage;
  if (ReadVectorObjectXml(*this, element, &blocks, blockName, fonts, damage)) return true;
  error = damage.what;
  return false;
}

bool WriteVectorObjectsXml(const CMangaLayer& layer, XMLElement& parent, CPackerEncode* blocks,
                           const std::string& blockPrefix) {
  bool ok = true;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    // Added before the type check, so an object that is not a CMangaVector leaves an empty "S".
    // The places then still match the block numbers: with such an object at index 1, the next is
    // the third "S" and its block ends in 2.
    XMLElement* s = parent.InsertNewChildElement("S");
    const auto* object = dynamic_cast<const CMangaVector*>(layer.GetObjectAt(i));
    if (object == nullptr) continue;
    // The call stands before "&& ok": the other way round, one failure would skip the writing of
    // every later object.
    ok = WriteVectorObjectXml(*object, *s, blocks, blockPrefix + IntToString(i)) && ok;
  }
  return ok;
}

bool ReadVectorObjectsXml(CMangaLayer& layer, const XMLElement& parent, const CPackerDecode* blocks,
                          const std::string& blockPrefix, const CFontList* fonts, TObjectXmlError& error) {
  int i = 0;
  // i counts elements, not the layer's objects. In a layer that already holds 5 objects, the first
  // "S" still reads the block numbered 0.
  for (const XMLElement* s = parent.FirstChildElement("S"); s != nullptr; s = s->NextSiblingElement("S"), ++i) {
    if (layer.GetObjectCount() >= kMaxLayerObjects) break;  // the list is full: the rest are skipped
    auto object = std::unique_ptr<CMangaVector>(new (std::nothrow) CMangaVector());
    // Running out of memory ends the loop without an error, so the result is still true if the
    // numbers were good.
    if (object == nullptr) break;
    object->SetEngine(layer.owner);
    // The outcome is kept until after the append, so that the object with the bad number joins the
    // layer with what was read of it.
    const bool read = ReadVectorObjectXml(*object, *s, blocks, blockPrefix + IntToString(i), fonts, error);
    int index = 0;
    // Ownership passes to the layer here; object must not be used below.
    if (layer.AppendObject(std::move(object), index) == nullptr) break;
    if (!read) break;
  }
  // Once for the whole batch, and also after a failure, since the objects appended before it stay.
  layer.RefreshAll();
  return !error.Failed();
}

}  // namespace tesk
