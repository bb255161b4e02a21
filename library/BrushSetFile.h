// Brush-set files: one brush group as XML ("Brushes" root, one "Brush"
// element per brush), read at start-up and written at shut-down.
#pragma once

#include "brush/CBrushInfo.h"

#include <cstdint>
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

// The largest brush-set file read. A group has no count of its own, so the
// writer holds to this: a group that would print past it is not written
// (tooLarge set), and whatever was written reads back. It holds some
// 300,000 brushes of the usual kinds and names.
inline constexpr std::uint64_t kMaxBrushSetBytes = 64u << 20;

// Writes brushes to path through the replacing write; false when the file
// could not be written (the old one then stays as it was), or would be
// larger than kMaxBrushSetBytes.
bool WriteBrushSet(const std::string& path, const std::vector<CBrushInfo>& brushes, bool* tooLarge = nullptr);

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
