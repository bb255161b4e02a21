// How the object element of a comic page template states its page sizes.
// Any thread.
#pragma once

#include "engine/TComicTemplateSize.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

// "innerWidth", "innerHeight", "outerWidth", "outerHeight", "cutSize" (empty
// reads 0), "open" ("true"/"false", else false) and "openOffset" (empty
// reads 0) of a "comic" object element. False, at the first text that is
// not a number, with the fields before it already set.
bool ReadComicTemplateXml(const tinyxml2::XMLElement& element, TComicTemplateSize& size);

}  // namespace tesk
