// The eight brushes the first group gets when brush.xml gives none.
#pragma once

#include "brush/CBrushInfo.h"

#include <vector>

namespace tesk {

// Appends pen, pencil, airbrush, watercolour, edge pen, round brush, blur and
// eraser after what the list holds. Writes nothing to disk.
void CreateDefaultBrushes(std::vector<CBrushInfo>& brushes);

}  // namespace tesk
