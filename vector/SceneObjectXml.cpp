// The 3D scene portion of the object vocabulary.
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlPortions.h"

namespace tesk {

void WriteSceneObjectXml(const CMangaVector&, tinyxml2::XMLElement&) {}

void ReadSceneObjectXml(CMangaVector&, object_xml::CAttrReader&) {}

}  // namespace tesk
