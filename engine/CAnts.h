// CAnts: the marching-ants outline of a selection mask as unit pixel edges,
// with the parameters the canvas view paints it with. The outline builder
// writes the segments and the mask size; the view writes the rest before it
// paints. Window-message thread only.
#pragma once

#include "engine/EngineTypes.h"

#include <vector>

namespace tesk {

template <class TMask>
class CAnts {
public:
  std::vector<TAntsData> segments;
  // Window rectangle outside which the painter skips segments; the default
  // is in effect unlimited.
  int clipX = 0;
  int clipY = 0;
  int clipWidth = 99999;
  int clipHeight = 99999;
  // The canvas size the outline was built for.
  int maskWidth = 0;
  int maskHeight = 0;
  // Window offset added to every segment.
  int offsetX = 0;
  int offsetY = 0;
  double rotation = 0.0;  // radians
  double scale = 1.0;
  bool mirrored = false;  // the painter negates x
};

using CMangaAnts = CAnts<CImageTile8>;

}  // namespace tesk
