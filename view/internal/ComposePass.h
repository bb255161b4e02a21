// The layer pass that both renderers run: where the canvas lies in the
// picture being composed, at which level, and what goes into it.
#pragma once

#include "image/ScaledTileBlt.h"
#include "view/LevelBlit.h"

#include <cstdint>
#include <optional>

namespace tesk {

struct TComposePass {
  // The target is this part of the frame; positions below are in the frame.
  TTargetInFrame place;
  TLevelChoice level;  // the mip level drawn and the scale still applied to it
  double scale = 1.0;  // frame pixels per canvas pixel
  double mapX = 0.0;   // frame position of canvas point (0, 0)
  double mapY = 0.0;
  bool drawFloating = true;  // the move and transform previews
  // The current layer alone, clipping and masking read as off (the layers
  // keep their flags), the others faded.
  bool emphasis = false;
  int emphasisLayer = -1;  // the layer shown alone in place of the current one
  // The layers' view caches, each with its top-left corner at frame point
  // (vectorX, vectorY).
  bool drawVectors = true;
  int vectorX = 0;
  int vectorY = 0;
  // Overlay images at the floor of their mapped position (a composition in
  // pieces needs one that does not depend on the piece), else truncated.
  bool floorOverlays = false;
  // One colour under the layers in place of the paper or the checkerboard.
  std::optional<std::uint32_t> ground;
};

}  // namespace tesk
