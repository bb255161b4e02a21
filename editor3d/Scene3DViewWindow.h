// The 3D view shown in a window: a CScene3DView whose view image the window
// shows from the image's own memory, at its top-left, after every render.
// User-interface thread only.
#pragma once

#include "platform/CUiServices.h"

#include <memory>

namespace tesk {

class CScene3D;
class CScene3DView;

std::unique_ptr<CScene3DView> MakeWindowScene3DView(CScene3D* scene, platform::TWindowHandle window);

}  // namespace tesk
