// The gradient tool's command ("Gradation") and its three renderers: a ramp
// from a start to an end point, linear or circular (circle 2 with the ends
// swapped), clamped, repeated or mirrored beyond the end, from the
// foreground to the background colour or the foreground fading out, laid
// onto a 32-bit, 8-bit (ink) or 1-bit (dithered) layer, through the
// selection. Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CDither;
class CMangaEvent;

inline constexpr std::uint8_t kGradTypeLinear = 0;
inline constexpr std::uint8_t kGradTypeCircle = 1;
inline constexpr std::uint8_t kGradTypeCircle2 = 2;  // the circle with the ends swapped
inline constexpr std::uint8_t kGradWrapClamp = 0;
inline constexpr std::uint8_t kGradWrapRepeat = 1;
inline constexpr std::uint8_t kGradWrapMirror = 2;
inline constexpr std::uint8_t kGradFillForeBack = 0;
inline constexpr std::uint8_t kGradFillForeOnly = 1;

// The ramp and how it is laid on. Points in layer coordinates; the offset
// maps a layer pixel onto the selection mask (canvas coordinates).
struct TGradationParam {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  std::uint32_t fore = 0xFF000000;  // ARGB on 32 bits; the ink value 0 .. 255 on 8 and 1 bits
  std::uint32_t back = 0xFFFFFFFF;
  int offsetX = 0;
  int offsetY = 0;
  std::uint8_t type = kGradTypeLinear;
  std::uint8_t wrap = kGradWrapClamp;
  std::uint8_t fill = kGradFillForeBack;
  bool protectAlpha = false;  // 32 and 8 bits: transparent areas stay untouched
};

// The ramp value 0 (start) .. 255 (end) at a layer pixel, as the renderers
// compute it; 0 when the points coincide.
int GradationValueAt(const TGradationParam& param, int x, int y);

// Each renders over rect (layer coordinates) row by row, asking progress
// after every row; false when the points coincide or progress says stop
// (the rows before stay drawn). mask may be null; dither may be null (a
// value of 128 or more is then a dot).
bool RenderGradation32(CImageTile32& target, const CImageTile8* mask, const NRECT& rect,
                       const TGradationParam& param, ProgressCallback progress);
bool RenderGradation8(CImageTile8& target, const CImageTile8* mask, const NRECT& rect, const TGradationParam& param,
                      ProgressCallback progress);
bool RenderGradation1(CImageTile1& target, const CImageTile8* mask, const NRECT& rect, const TGradationParam& param,
                      const CDither* dither, ProgressCallback progress);

// The command: the current raster layer (or its selected part) takes the
// ramp from (x0, y0) to (x1, y1), canvas pixels, with the tool options of
// the controller's drawing state, rendered into the engine's copy of the
// layer under a cancellable progress window; one undo step, or nothing when
// the render was cancelled.
void FillGradation(CMangaEvent& event, platform::TWindowHandle window, int x0, int y0, int x1, int y1,
                   ProgressCallback progress);

}  // namespace tesk
