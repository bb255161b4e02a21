// The range the object dialogs check typed positions, sizes and offsets against.
#include "panels/ShapeExtent.h"

#include "platform/TextConvert.h"

#include <cmath>

namespace tesk {

bool IsShapeExtent(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxShapeExtent; }

std::string ShapeExtentMessage() { return platform::Utf8ToSjis("位置またはサイズが大きすぎます"); }

}  // namespace tesk
