// The steps every edit command on the current layer opens with (the busy
// test, the current layer, a hidden or locked layer left alone), and the two
// ways a drawing command applies its change: a coverage mask blended into a
// raster layer as one undo step, or a new vector object added as one.
// Window-message thread only.
#pragma once

#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <cstdint>
#include <string>

namespace tesk {

class CMangaEngine;
class CMangaEvent;
class CMangaLayer;
class CMangaUndo;
class CMangaVectorBase;

// What a command works on, as the controller reaches it.
struct TEditTarget {
  CMangaEngine* engine = nullptr;
  CMangaLayer* layer = nullptr;  // the current layer
  CMangaUndo* undo = nullptr;
  int layerIndex = -1;
};

// The document, its current layer and the undo history of the controller;
// false when one is missing (the current index outside the list included).
bool TakeCurrentLayer(const CMangaEvent& event, TEditTarget& target);
// A hidden or locked layer is left alone.
bool IsLayerEditable(const CMangaLayer& layer);
// The opening of every command: not busy, a current layer that may be
// edited. False: the command does nothing and records nothing.
bool BeginLayerCommand(const CMangaEvent& event, TEditTarget& target);

// A canvas-sized coverage mask, empty, for a shape to be rendered into.
bool MakeShapeMask(const CMangaEngine& engine, CImageTile8& mask);
// The colour blended through the mask (and the selection) into the raster
// layer by its depth, the undo step recorded first, the changed rectangle
// refreshed; returns that rectangle in layer coordinates.
NRECT ApplyShapeMask(const TEditTarget& target, const CImageTile8& mask, std::uint32_t color, std::string label);

// A new object at the layer's insert index, its undo step recorded and its
// name made from the layer's object counter and the stem ("3 矩形"); null,
// nothing recorded, when the layer refuses (1024 objects, no vector layer).
CMangaVectorBase* AddNamedObject(const TEditTarget& target, std::string label, std::uint8_t stemMessage);

}  // namespace tesk
