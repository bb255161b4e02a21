// The 3D view in a window: every render reaches the window as it is drawn,
// the checkerboard around the scene's picture included.
#include "editor3d/Scene3DViewWindow.h"

#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "scene3d/CScene3DView.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

TEST(Scene3DViewWindow, EachRenderIsShownInTheWindow) {
  testing_qt::CSurfaceWindow window(500, 300);
  CObjects3DList list;
  CScene3D scene;
  scene.SetObjectList(&list);
  int index = -1;
  list.Add(index)->SetBox(100, 100, 100);
  const std::unique_ptr<CScene3DView> view = MakeWindowScene3DView(&scene, window.Handle());
  view->keyDown = [](std::uint16_t) { return false; };
  view->Resize(500, 300);
  const QImage first = window.Grab();
  EXPECT_EQ(first.pixel(0, 0), 0xFFD0D0D0u);   // the checkerboard left of the picture
  EXPECT_EQ(first.pixel(4, 0), 0xFFE8E8E8u);
  EXPECT_EQ(first.pixel(250, 5), 0xFFFFFFFFu);  // the picture's paper, 400 x 300 at x 50
  view->WheelDown();                            // the camera closer: another picture
  EXPECT_NE(window.Grab(), first);
  EXPECT_EQ(window.Grab().pixel(0, 0), 0xFFD0D0D0u);
}

}  // namespace
}  // namespace tesk
