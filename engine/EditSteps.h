// The steps every edit command shares: painting a canvas-sized coverage image
// into the current layer with its undo step recorded, the undo step of a
// layer's pixels at its depth, the updates that keep a layer's derived data,
// the engine's copies, the dirty rectangle and the modified flag in step
// after an edit, and the two brackets of a filter.
// Window-message thread only; the commands hold the busy flag around them.
#pragma once

#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <cstdint>
#include <string>

namespace tesk {

class CMangaEngine;
class CMangaEventBase;
class CMangaLayer;
class CMangaSelect;
class CMangaUndo;
class CMangaVectorBase;

// Coverage: canvas coordinates, 0 untouched .. 255 full. Each returns the
// undo rectangle in layer coordinates (empty for an empty coverage).
NRECT ApplyImageToLayer32(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                          std::string label);
NRECT ApplyImageToLayer8(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                         std::string label);
NRECT ApplyImageToLayer1(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                         std::string label);
NRECT ApplyImageToLayer1Halftone(std::uint32_t color, const CImageTile8& coverage, int lines, int dpi,
                                 CMangaEngine& engine, CMangaUndo& undo, std::string label);

// The undo step of the layer's pixels inside rect (layer coordinates), at
// the layer's depth; a vector layer records nothing.
void PushLayerPixels(CMangaUndo& undo, const CMangaLayer& layer, int index, const NRECT& rect, std::string label);

// After pixels of layer changed in (x, y, w, h), layer coordinates.
void UpdateAfterLayerEdit(CMangaEngine& engine, CMangaLayer& layer, int x, int y, int w, int h);
// After a change of the whole layer (size, depth, content).
void UpdateLayerWhole(CMangaEngine& engine, CMangaLayer& layer);
void UpdateLayerWholeEx(CMangaEngine& engine, CMangaLayer& layer, bool redraw);
// After a whole-layer change whose derived data are to be emptied.
void UpdateLayerRebuilt(CMangaEngine& engine, CMangaLayer& layer);

void UpdateAfterSelectionEdit(CMangaEngine& engine, CMangaSelect& selection, int x, int y, int w, int h);
void UpdateSelectionState(CMangaEngine& engine, CMangaSelect& selection, int x, int y, int w, int h);
void UpdateAfterSelectionClear(CMangaEngine& engine, CMangaSelect& selection);
void UpdateAfterSelectionFill(CMangaEngine& engine, CMangaSelect& selection);

// End of a shape, fill or object command; object may be null.
void FinishLayerEdit(CMangaEventBase& event, CMangaLayer& layer, CMangaVectorBase* object);
void FinishLayerEditKeepCache(CMangaEventBase& event, CMangaLayer& layer, CMangaVectorBase* object);

// Filter brackets. BeginLayerFilter is false, recording nothing, when there
// is no current layer or it holds no pixels.
bool BeginLayerFilter(CMangaEventBase& event, std::string label);
void EndLayerFilter(CMangaEventBase& event);
// What a kernel run on the layer processes: the brackets' rectangle (the
// layer image, or the selection's tile squares in layer coordinates), the
// selection's mask when it has a tile, and the layer offset.
TFilterArea LayerFilterArea(CMangaEngine& engine, const CMangaLayer& layer, ProgressCallback progress);

}  // namespace tesk
