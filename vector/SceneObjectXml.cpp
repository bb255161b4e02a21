// The 3D scene portion of the object vocabulary: the type and the box where
// the scene is placed belong to the object; the scene writes and reads its
// options, camera and objects itself.
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlPortions.h"

#include <tinyxml2.h>


namespace tesk {
namespace {

int BoxValue(object_xml::CAttrReader& s, const char* name) { return object_xml::CoordinateInt(s.Real(name)); }

}  // namespace

void WriteSceneObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s) {
  s.SetAttribute("type", "3d");
  s.SetAttribute("x", object_xml::FormatXmlNumber(object.bounds.x).c_str());
  s.SetAttribute("y", object_xml::FormatXmlNumber(object.bounds.y).c_str());
  s.SetAttribute("w", object_xml::FormatXmlNumber(object.bounds.width).c_str());
  s.SetAttribute("h", object_xml::FormatXmlNumber(object.bounds.height).c_str());
  if (object.scene != nullptr && object.objects3D != nullptr) object.scene->WriteXml(s, *object.objects3D);
}

void ReadSceneObjectXml(CMangaVector& object, object_xml::CAttrReader& s) {
  // Without the 3D subsystem (or memory) there is no scene to hold the
  // objects: the object stays without a kind, as for an unknown type.
  if (!object.Make3D(object.prop.name)) return;
  const int x = BoxValue(s, "x");
  const int y = BoxValue(s, "y");
  const int w = BoxValue(s, "w");
  const int h = BoxValue(s, "h");
  object.bounds.Set(x, y, w, h);
  object.scene->ReadXml(s, *object.objects3D);
}

}  // namespace tesk
