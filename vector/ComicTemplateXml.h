// How the object element of a comic page template states its page sizes.
// Any thread.
#pragma once

#include "engine/TComicTemplateSize.h"
#include "vector/ObjectXmlValues.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

// "innerWidth", "innerHeight", "outerWidth", "outerHeight", "cutSize" (empty
// reads 0), "open" ("true"/"false", else false) and "openOffset" (empty
// reads 0) of a "comic" object element. False, the size unchanged, when a
// text is not a number.
bool ReadComicTemplateXml(const tinyxml2::XMLElement& element, TComicTemplateSize& size);
// The same through the object reader, which records the failure.
void ReadComicTemplate(object_xml::CAttrReader& element, TComicTemplateSize& size);

}  // namespace tesk
