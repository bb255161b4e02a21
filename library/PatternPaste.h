// The pattern paste without its windows: which texture of the current
// pattern a paste reads and with what placement, how large the pasted area
// is, and the question asked before a wide paste. The brush window runs the
// paste dialog around these. User-interface thread only.
#pragma once

#include "fill/TextureFill.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <string>

namespace tesk {

class CCurrentPattern;
class CMangaEngine;
class CMangaEvent;
class CMangaView;

// The paste dialog's values as the paste reads them.
struct TPatternPasteSettings {
  std::int32_t density = 255;  // 0 .. 255
  double hue = 0.0;            // degrees, 0 .. 360
  double scale = 1.0;          // 0.05 .. 100
  double angle = 0.0;          // degrees, -180 .. 180
  double offsetX = 0.0;        // the pattern's position, pixels of the pattern
  double offsetY = 0.0;
  bool protectAlpha = false;   // the current layer keeps its transparency
};

// The texture of the depth of the current pattern (the others null) and the
// placement record to fill with.
struct TPatternPastePlan {
  int level = 0;  // of the reduced levels; 0 the tiled copy itself
  CImageTile32* texture32 = nullptr;
  CImageTile8* texture8 = nullptr;
  CImageTile1* texture1 = nullptr;
  TTextureFillParam param;
};

// Colour and 8-bit patterns read the reduced level closest above the scale,
// with the scale and the offsets brought to that level, and sample smoothly
// unless they copy pixel for pixel; 1-bit patterns read their full-size
// tiled copy at every scale, hard-edged. False when the pattern has no
// tiled copy (nothing to paste).
bool PlanPatternPaste(CCurrentPattern& pattern, const TPatternPasteSettings& settings, TPatternPastePlan& plan);

// The paste button's rule: a document whose current layer is a raster
// layer that is visible and not locked.
bool CanPastePattern(const CMangaEngine* engine);

// The current pattern onto the current layer of the event's document, inside
// its selection or over the whole layer, as one "Fill (Texture)" undo step;
// the layer's protect-alpha flag is the layer's own. False, nothing pasted,
// when there was nothing to paste (no tiled copy, a layer the fill refuses)
// or while the engine is busy with another operation.
bool PastePatternOnLayer(CMangaEvent& event, platform::TWindowHandle window, CCurrentPattern& pattern,
                         const TPatternPasteSettings& settings, ProgressCallback progress);

// The paste drawn into the view's preview of the current layer at the level
// the view shows it from: the pattern at the dialog's values, inside the
// selection when withSelection and the selection has any tile; fast (while
// a control is dragged) samples without smoothing. Starts or refreshes the
// view's preview; the caller redraws the canvas. A vector layer shows no
// pattern.
void PreviewPatternPaste(CMangaView& view, CCurrentPattern& pattern, const TPatternPasteSettings& settings,
                         bool withSelection, bool fast);

// The size of the area a paste covers: the bounds of the selection's
// non-zero pixels when the selection has any tile, else the current
// layer's image. False without a current layer.
bool PatternPasteArea(const CMangaEngine& engine, int& width, int& height);

// Pastes of this many pixels or more ask first.
inline constexpr std::int64_t kWidePasteArea = 0x400000;
inline bool IsWidePaste(int width, int height) {
  return static_cast<std::int64_t>(width) * height >= kWidePasteArea;
}
// "広範囲に貼り付けますが、よろしいですか？", two line feeds, "W * H pixel" (engine text).
std::string WidePasteQuestion(int width, int height);
// "W * H pixel (32bpp)" and so on for the current pattern's depth.
std::string PatternSizeText(const CCurrentPattern& pattern);

}  // namespace tesk
