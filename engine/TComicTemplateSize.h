// TComicTemplateSize: the page sizes of a comic page template object, in
// centimetres; they become pixels through the document's dpi only when drawn.
// Plain data, held by the object's properties and their undo copies.
#pragma once

namespace tesk {

struct TComicTemplateSize {
  double innerWidth = 18.0;   // the frame the panels are laid out in
  double innerHeight = 27.0;
  double outerWidth = 22.0;   // the finished page
  double outerHeight = 31.0;
  double cutSize = 0.3;       // the bleed beyond the finished page
  bool open = false;          // a two-page spread
  double openOffset = 0.0;

  // The two presets a new document chooses from; each sets all seven fields.
  void Reset() { *this = TComicTemplateSize(); }
  void ResetSmall() {
    Reset();
    innerWidth = 15.0;
    innerHeight = 22.0;
    outerWidth = 18.2;
    outerHeight = 25.7;
  }
};

}  // namespace tesk
