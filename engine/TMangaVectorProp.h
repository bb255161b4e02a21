// TMangaVectorProp: the properties of a vector object, copied whole (the name
// included) into undo records and back. Plain data, so the engine holds it;
// the object renderer adds the styles.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

struct TMangaVectorProp {
  std::uint8_t kind = 0;      // 2, 5, 21 point lists, 11 image, 12 text, 20 brush stroke, 30 comic page template
  std::uint8_t visible = 1;
  std::uint32_t color = 0xFF000000;  // ARGB
  bool round = false;         // rectangle: rounded corners; polygon: a smooth closed curve through the points
  bool pendingCut = false;    // part of a pending cut: drawn half transparent
  std::string name;           // Shift_JIS

  // Polygons, polygonal panel frames, brush strokes and lines.
  bool HasPointList() const { return kind == 2 || kind == 5 || kind == 20 || kind == 21; }
  bool IsEditable() const { return kind != 30; }
  // Objects placed by a rectangle: rectangle, ellipse, rectangular panel
  // frame, image, text and 3D scene.
  bool IsBoxKind() const { return kind == 1 || kind == 3 || kind == 6 || kind == 11 || kind == 12 || kind == 31; }
};

}  // namespace tesk
