// The 3D view presented in a window.
#include "editor3d/Scene3DViewWindow.h"

#include "platform_qt/CImageView.h"
#include "scene3d/CScene3DView.h"

namespace tesk {

// Takes the image's raw pointer before ownership moves into the view, so the present callback can
// go on showing that same image for as long as the view lives.
std::unique_ptr<CScene3DView> MakeWindowScene3DView(CScene3D* scene, platform::TWindowHandle window) {
  auto image = std::make_unique<CImageView>();
  const CImageView* shown = image.get();
  auto view = std::make_unique<CScene3DView>(scene, std::move(image));
  view->present = [shown, window](const CImage32&) { shown->PresentToWindowAt(window, 0, 0); };
  return view;
}

}  // namespace tesk
