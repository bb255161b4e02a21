// The 3D editor window: a new, loaded and stored scene, the tools chosen by
// key and by the tool strip, the status line over the view, and the adders
// reached through the menu with the states its opening sets.
#include "editor3d/TFormObject3D.h"

#include "core/MathUtil.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "scene3d/CScene3D.h"
#include "scene3d/CScene3DView.h"
#include "scene3d/Scene3DCommands.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// A 3D vector object made the way the object window makes one.
struct TSceneObject {
  CMangaVector object;
  TSceneObject() {
    InstallScene3D();
    EXPECT_TRUE(object.Make3D("3D"));
    object.bounds = NRECT(10, 20, 400, 300);
  }
  CObjects3DList& List() { return dynamic_cast<CObjects3DList&>(*object.objects3D); }
};

TEST(FormObject3D, ANewSceneKeepsTheToolALoadedOneSelectsAndAStoredOneNeverLeavesACameraCurrent) {
  TFormObject3D form;
  form.View().tool = kView3DRotate;
  form.DocumentRect = NRECT(0, 0, 640, 480);
  form.NewScene();
  EXPECT_EQ(form.View().tool, kView3DRotate);
  ASSERT_EQ(form.Objects.GetCount(), 1);
  EXPECT_TRUE(form.Objects.GetAt(0)->IsStage());
  EXPECT_EQ(form.View().aspectRect.width, 640);

  form.AddPrimitive(kObject3DBox);
  form.CameraAddItemClick();  // current now
  TSceneObject target;
  form.StoreScene(target.object);
  ASSERT_EQ(target.List().GetCount(), 3);
  EXPECT_EQ(target.List().GetCurrentIndex(), 0);
  EXPECT_EQ(target.List().GetAt(1)->name, "Box1");

  form.NewScene();
  form.LoadScene(target.object);
  EXPECT_EQ(form.View().tool, kView3DSelect);
  EXPECT_EQ(form.Objects.GetCount(), 3);
  EXPECT_EQ(form.DocumentRect, NRECT(10, 20, 400, 300));
  EXPECT_EQ(form.View().aspectRect.height, 300);
}

TEST(FormObject3D, ToolsComeFromTheDigitKeysAndTheToolStrip) {
  TFormObject3D form;
  form.Show();
  struct Row {
    std::uint16_t key;
    std::int8_t tool;
  };
  for (const Row& r : {Row{'2', kView3DMove}, Row{'3', kView3DRotate}, Row{'1', kView3DSelect},
                       Row{platform::vk::kNumpad0 + 3, kView3DRotate}, Row{'4', kView3DRotate}}) {
    SCOPED_TRACE(r.key);
    form.FormKeyDown(r.key);
    EXPECT_EQ(form.View().tool, r.tool);
  }
  const int strip = form.ViewWidth();
  form.FormMouseDown(TMouseButton::mbLeft, strip + 24 + 5, 10);
  form.FormMouseUp(TMouseButton::mbLeft, strip + 24 + 5, 10);
  EXPECT_EQ(form.View().tool, kView3DMove);
  form.FormMouseDown(TMouseButton::mbLeft, strip + 3 * 24 + 5, 10);  // right of the third icon
  form.FormMouseUp(TMouseButton::mbLeft, strip + 3 * 24 + 5, 10);
  EXPECT_EQ(form.View().tool, kView3DMove);
}

TEST(FormObject3D, TheStatusLineShowsTheCameraOrTheObjectsAngles) {
  TFormObject3D form;
  form.Show();
  form.FormMouseMove(100, 100);
  EXPECT_EQ(form.StatusBar.GetSimpleText(), "Distance: 600[cm] / Rot: 0[deg]");
  form.AddPrimitive(kObject3DBox);
  form.FormKeyDown('3');
  form.Objects.GetCurrent()->ry = DegToRad(-45.0);
  form.FormMouseDown(TMouseButton::mbLeft, 100, 100);
  form.FormMouseUp(TMouseButton::mbLeft, 100, 100);
  EXPECT_EQ(form.StatusBar.GetSimpleText().rfind(platform::Utf8ToSjis("回転: -45 [deg] / "), 0), 0u);
}

TEST(FormObject3D, AdditionsThroughTheMenuFollowTheStatesItsOpeningSets) {
  TFormObject3D form;
  form.Show();
  form.ObjectAddBoxItem.Click();
  ASSERT_EQ(form.Objects.GetCount(), 2);
  EXPECT_EQ(form.Objects.GetCurrent()->name, "Box1");
  form.ObjectItemClick();
  EXPECT_TRUE(form.ObjectDupItem.GetEnabled());
  EXPECT_FALSE(form.ObjectRotXItem.GetEnabled());
  form.Objects.Select(0);  // the stage
  form.ObjectItemClick();
  EXPECT_FALSE(form.ObjectDeleteItem.GetEnabled());
  EXPECT_FALSE(form.ObjectGroundItem.GetEnabled());
  form.CameraItemClick();
  EXPECT_FALSE(form.CameraDefaultItem.GetEnabled());
  form.CameraAddItem.Click();
  form.CameraItemClick();
  EXPECT_TRUE(form.CameraDefaultItem.GetEnabled());
}

}  // namespace
}  // namespace tesk
