// The image portion of the object vocabulary.
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlPortions.h"

namespace tesk {

bool WriteImageObjectXml(const CMangaVector&, tinyxml2::XMLElement&, CPackerEncode*, const std::string&) { return true; }

void ReadImageObjectXml(CMangaVector&, object_xml::CAttrReader&, const CPackerDecode*, const std::string&) {}

}  // namespace tesk
