// The current pattern's tiled copies and the repeated drawing of a pattern
// over a picture (previews and side images).
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

// The tiled copy of a pattern may hold at most this many pixels; a larger
// pattern is refused before anything is allocated.
inline constexpr std::int64_t kMaxPatternTilePixels = std::int64_t{1} << 26;

// How often a w x h pattern repeats each way in its tiled copy: 1 when
// both sides are at least 128, else 16 when both are below 32, 8 when both
// are below 64, and 4 otherwise.
int PatternRepeatCount(int w, int h);
// Whether the tiled copy of a w x h pattern stays within the budget.
bool IsPatternSizeAccepted(int w, int h);

// The tiled copy of a pattern (the pattern repeated PatternRepeatCount times
// each way). False, tiles untouched, when it would pass the budget or memory
// is short.
bool BuildPatternTiles1(const CImage1& pattern, CImageTile1& tiles);
bool BuildPatternTiles8(const CImage8& pattern, CImageTile8& tiles);
bool BuildPatternTiles32(const CImage32& pattern, CImageTile32& tiles);

// target filled with source repeated from (0, 0), pixel (x, y) from (x mod
// width, y mod height): a colour over the target by its alpha; an 8-bit
// value as the amount of black mixed in, target alpha kept; a set bit as
// opaque black.
void DrawTiledPattern32(CImage32& target, const CImage32& source);
void DrawTiledPattern8(CImage32& target, const CImage8& source);
void DrawTiledPattern1(CImage32& target, const CImage1& source);

}  // namespace tesk
