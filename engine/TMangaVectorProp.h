// TMangaVectorProp: the kind and style of a vector object, copied whole (the
// name included) into undo records and property dialogs and back. Plain
// data, so the engine holds it.
#pragma once

#include "engine/TComicTemplateSize.h"

#include <cstdint>
#include <string>

namespace tesk {

struct TMangaVectorProp {
  // The object kind (kVectorKind…, engine/CMangaVectorBase.h); 0 is no kind.
  // Signed, and compared as such everywhere.
  std::int8_t kind = 0;
  bool visible = true;
  std::string name;                  // Shift_JIS
  std::uint32_t color = 0xFF000000;  // ARGB; paint colour of 8- and 1-bit images and of text
  std::uint8_t alpha = 255;          // opacity
  bool aa = false;                   // anti-aliased drawing
  bool oddEven = false;              // polygons: even-odd rule; off, non-zero winding
  std::int32_t width = 1;            // line width of frames and lines, size of a brush stroke
  bool round = false;                // rectangle: rounded corners; polygon: a smooth closed curve
  double roundRate = 1.0;            // how much rounding
  double minR = 0.0;                 // brush stroke: width rate at zero pressure
  bool pressWidth = true;            // brush stroke: the width follows each point's pressure
  std::int32_t dpi = 600;            // image: resolution of its pixels
  double zoomx = 1.0;                // image: scale
  double zoomy = 1.0;
  std::int32_t repeatx = 1;          // image: copies side by side
  std::int32_t repeaty = 1;          // image: copies one below the other
  TComicTemplateSize templateSize;
  // Cut to the object clipboard and waiting to be pasted: drawn highlighted
  // until the clipboard is invalidated. Not stored.
  bool pendingCut = false;

  // Every field back to its default, the name emptied.
  void Reset() { *this = TMangaVectorProp(); }

  // Kind predicates; each tests the kind only.
  // Objects placed by a box: rectangle, ellipse, rectangular panel frame,
  // image, text and 3D scene.
  bool IsBoxKind() const { return kind == 1 || kind == 3 || kind == 6 || kind == 11 || kind == 12 || kind == 31; }
  // Shapes drawn from their box: rectangle, ellipse, rectangular panel frame.
  bool IsShapeBox() const { return kind == 1 || kind == 3 || kind == 6; }
  // Resized by the eight box handles.
  bool HasBoxHandles() const { return IsShapeBox() || kind == 31; }
  // Polygon, polygonal panel frame and line.
  bool IsPolyKind() const { return kind == 2 || kind == 5 || kind == 21; }
  bool IsBrushStroke() const { return kind == 20; }
  // The point-list kinds and brush strokes; their points turn and drag one by one.
  bool HasPointList() const { return IsPolyKind() || IsBrushStroke(); }
  bool IsPointEditable() const { return HasPointList(); }
  // Kinds whose inside a fill list can colour.
  bool IsFillable() const { return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 20 || kind == 21; }
  bool HasLineWidth() const { return kind == 5 || kind == 6 || kind == 20 || kind == 21; }
  bool HasRoundOption() const { return kind == 1 || kind == 2; }
  // Everything but the comic page template.
  bool IsEditable() const { return kind != 30; }
};

}  // namespace tesk
