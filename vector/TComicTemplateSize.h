// TComicTemplateSize: the page sizes of a comic page template object, in
// centimetres, and how its object element in a description states them.
// Any thread.
#pragma once

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

struct TComicTemplateSize {
  double innerWidth = 18.0;  // the finished page
  double innerHeight = 27.0;
  double outerWidth = 22.0;  // the paper
  double outerHeight = 31.0;
  double cutSize = 0.3;      // the trim margin
  bool open = false;         // a two-page spread
  double openOffset = 0.0;

  void ResetSmall();
};

// "innerWidth", "innerHeight", "outerWidth", "outerHeight", "cutSize" (empty
// reads 0), "open" ("true"/"false", else false) and "openOffset" (empty
// reads 0) of a "comic" object element. False, at the first text that is
// not a number, with the fields before it already set.
bool ReadComicTemplateXml(const tinyxml2::XMLElement& element, TComicTemplateSize& size);

}  // namespace tesk
