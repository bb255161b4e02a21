// CBrushInfo: one brush's settings. So far the fields that the drawing state
// writes from the tool-option window; the brush engine adds the rest.
#pragma once

#include <string>

namespace tesk {

class CBrushInfo {
public:
  CBrushInfo();

  std::string name;  // Shift_JIS
  double size = 10.0;
  double alpha = 1.0;
  double minR = 0.0;
  bool pressWidth = true;   // pressure changes the width
  bool pressTrans = false;  // pressure changes the opacity
  double control = 1.0;
  bool softEdge = false;
};

}  // namespace tesk
