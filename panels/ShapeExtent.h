// The range of positions, sizes and offsets that the object dialogs hand to
// the shape and move commands: within it, every value truncates into an int
// and sums of two stay in range.
#pragma once

#include <string>

namespace tesk {

inline constexpr double kMaxShapeExtent = 1073741824.0;  // 2^30 pixels

// Finite and within +-kMaxShapeExtent.
bool IsShapeExtent(double v);
// The message for a value beyond the range (engine text).
std::string ShapeExtentMessage();

}  // namespace tesk
