// "Fill (Texture)": the current raster layer, or the bounds of its selected
// part, filled with up to three textures (one per depth) placed on the
// canvas as the placement record of the texture fills says. One undo step.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/CUiServices.h"

namespace tesk {

class CMangaEvent;
struct TTextureFillParam;

// Any texture may be null; they are laid on in the order 32, 8, 1 bits. The
// layer offset is written into the placement record. True when the fill ran;
// false, nothing recorded, while the engine is busy, without a current layer
// or on a layer the fill refuses (hidden, locked, vector).
bool FillLayerTexture(CMangaEvent& event, platform::TWindowHandle window, CImageTile32* texture32,
                      CImageTile8* texture8, CImageTile1* texture1, TTextureFillParam& placement);

}  // namespace tesk
