// The page-size attributes of a comic page template.
#include "vector/ComicTemplateXml.h"

#include "core/StringConvert.h"
#include "core/XmlAccess.h"

#include <string>

namespace tesk {
namespace {

// Empty text is 0; other text must be a whole real.
bool ReadSize(const tinyxml2::XMLElement& element, const char* name, double& value) {
  const std::string text = XmlGetAttr(&element, name);
  if (text.empty()) {
    value = 0.0;
    return true;
  }
  return TryStrToDouble(text, value);
}

}  // namespace

bool ReadComicTemplateXml(const tinyxml2::XMLElement& element, TComicTemplateSize& size) {
  if (!ReadSize(element, "innerWidth", size.innerWidth) || !ReadSize(element, "innerHeight", size.innerHeight) ||
      !ReadSize(element, "outerWidth", size.outerWidth) || !ReadSize(element, "outerHeight", size.outerHeight) ||
      !ReadSize(element, "cutSize", size.cutSize)) {
    return false;
  }
  size.open = StringToBoolOr(XmlGetAttr(&element, "open"), false);
  return ReadSize(element, "openOffset", size.openOffset);
}

}  // namespace tesk
