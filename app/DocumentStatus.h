// The texts a document window shows about its document outside the canvas:
// the caption with the file name, path and zoom, and the four status panels
// of zoom and display mode, size in pixels, size in centimetres and
// resolution. Kept apart from the window so that the formats are checked
// without one. Engine text (Shift_JIS) in and out.
#pragma once

#include <array>
#include <string>

namespace tesk {

// The name a document carries until it is first saved.
inline constexpr const char* kUntitledName = "Untitled";

struct TDocumentStatusInput {
  std::string name;  // the full path, or "Untitled"
  int width = 0;
  int height = 0;
  int dpi = 0;
  double zoom = 1.0;
  bool mirrored = false;
  bool bitmapPriority = true;  // the View menu's rendering priority
};

struct TDocumentStatusTexts {
  std::string caption;
  std::array<std::string, 4> panels;  // zoom, pixels, centimetres, resolution
};

// The zoom in whole percent, truncated. A factor such as 0.29 is stored a
// hair below its decimal value, so a tiny allowance keeps it from showing
// one percent too low; 0.125 still shows 12.
int ZoomPercent(double zoom);

TDocumentStatusTexts MakeDocumentStatus(const TDocumentStatusInput& in);

}  // namespace tesk
