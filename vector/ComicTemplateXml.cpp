// The page-size attributes of a comic page template.
#include "vector/ComicTemplateXml.h"

#include "core/StringConvert.h"

namespace tesk {

// The fields are written one after another with no check between them, so a caller must look at
// the reader's error record before using size.
void ReadComicTemplate(object_xml::CAttrReader& element, TComicTemplateSize& size) {
  size.innerWidth = element.Real("innerWidth");
  size.innerHeight = element.Real("innerHeight");
  size.outerWidth = element.Real("outerWidth");
  size.outerHeight = element.Real("outerHeight");
  size.cutSize = element.Real("cutSize");
  size.open = StringToBoolOr(element.Text("open"), false);
  size.openOffset = element.Real("openOffset");
}

bool ReadComicTemplateXml(const tinyxml2::XMLElement& element, TComicTemplateSize& size) {
  TObjectXmlError error;
  object_xml::CAttrReader reader(element, error);
  // Reading into a copy keeps size whole: a bad cutSize cannot leave new widths beside old values.
  TComicTemplateSize read = size;
  ReadComicTemplate(reader, read);
  if (error.Failed()) return false;
  size = read;
  return true;
}

}  // namespace tesk
