// Brush-set files: one brush group as XML ("Brushes" root, one "Brush"
// element per brush), read at start-up and written at shut-down.
#pragma once

#include "brush/CBrushInfo.h"

#include <string>
#include <vector>

namespace tesk {

// What reading a brush-set file found. kMissing and kDamaged leave the list
// untouched; kEmpty (a "Brushes" root without brushes) and kRead replace it.
enum class TBrushSetRead { kRead, kEmpty, kMissing, kDamaged };

// Reads the file at path (this system's path) into brushes. Every value is
// held within what the brush's setters allow (size through SetSize, minR
// through SetMinRatio, alpha 0 .. 1, control 0.01 .. 4, parameters within
// their ranges), and script and tip names are kept as bare file names.
TBrushSetRead ReadBrushSet(const std::string& path, std::vector<CBrushInfo>& brushes);

// Writes brushes to path through the replacing write; false when the file
// could not be written (the old one then stays as it was).
bool WriteBrushSet(const std::string& path, const std::vector<CBrushInfo>& brushes);

// The text of the brush's kind in the file ("pen" for kinds without one).
const char* BrushKindText(int kind);

// The bare file name a brush set may name a script or tip by: the part after
// the last '/' or '\\' (Shift_JIS aware); empty for ".", "..", an empty part
// or a name holding a zero byte.
std::string BareBrushFileName(const std::string& name);

// The pressure-curve exponent a brush may hold.
inline constexpr double kMinPressureControl = 0.01;
inline constexpr double kMaxPressureControl = 4.0;

}  // namespace tesk
