// The 3D editor window: a new, loaded and stored scene, the tools chosen by
// key and by the tool strip, the status line over the view, and the adders
// reached through the menu with the states its opening sets, and the
// document shown under the scene.
#include "editor3d/TFormObject3D.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"
#include "scene3d/CScene3D.h"
#include "scene3d/CScene3DView.h"
#include "image/CImageTile.h"
#include "scene3d/Scene3DCommands.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// The overlay samples the document rectangle at the render size; off, the
// view is white again; without a document, or over an empty rectangle, the
// layout stops and the view keeps its size through a resize.
class CDocumentSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

TEST(FormObject3D, TheOverlayShowsTheDocumentUnderTheObjectAtRenderSize) {
  CDocumentSystem system;
  CMangaEngine document(nullptr, &system);
  document.Reset(800, 600);
  int index = 0;
  CMangaLayer* layer = document.AddLayerWithFlag(index);
  ASSERT_NE(layer, nullptr);
  layer->kind = kLayerKind32;
  ASSERT_TRUE(layer->pixels32.Resize(800, 600));
  for (int y = 40; y < 220; ++y) {
    for (int x = 90; x < 320; ++x) layer->pixels32.SetPixel(x, y, 0xFF2040C0);
  }
  const CMangaEngine* shown = &document;
  TFormObject3D form;
  form.ActiveDocument = [&shown] { return shown; };
  form.DocumentRect = NRECT(100, 50, 400, 300);
  form.NewScene();
  form.Show();
  form.SceneOverlayItem.Click();
  ASSERT_TRUE(form.SceneOverlayItem.GetChecked());
  const CImage32& render = form.View().RenderImage();
  const NRECT r = form.View().GetRenderRect(form.ViewWidth(), form.View().ViewImage().GetHeight());
  ASSERT_EQ(render.GetWidth(), r.width);
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{r.width - 3, r.height - 3}}) {
    EXPECT_EQ(render.GetPixel(x, y), document.PickColor(100 + 400 * x / r.width, 50 + 300 * y / r.height));
  }
  EXPECT_EQ(render.GetPixel(2, 2), 0xFF2040C0u);

  form.SceneOverlayItem.Click();
  EXPECT_EQ(form.View().RenderImage().GetPixel(2, 2), 0xFFFFFFFFu);

  form.SceneOverlayItem.Click();
  for (const auto& [source, rect] : {std::pair{static_cast<const CMangaEngine*>(nullptr), NRECT(100, 50, 400, 300)},
                                        std::pair{static_cast<const CMangaEngine*>(&document), NRECT(100, 50, 0, 300)}}) {
    shown = source;
    form.DocumentRect = rect;
    const int width = form.View().ViewImage().GetWidth();
    form.SetClientSize(form.GetClientWidth() + 100, form.GetClientHeight());
    form.UpdateLayout();
    EXPECT_EQ(form.View().ViewImage().GetWidth(), width);
  }
}

// A file that is no model, or no model the importers take, is refused with
// the message and the scene left; a cancelled dialog says nothing.
TEST(FormObject3D, AFileThatIsNoModelIsRefusedWithAMessage) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "form3d-import";
  std::filesystem::create_directories(folder);
  struct Row {
    const char* file;
    const char* text;
  };
  const Row rows[] = {
      {"x.obj.txt", "v 0 0 0\nv 1 0 0\nv 0 1 1\nf 1 2 3\n"},  // a model under another extension
      {"flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},    // nothing to keep proportions of
      {"bad.obj", "v 0 1 0\nv 1 x 0\nv 1 3 0\nf 1 2 3\n"},   // a word that is no number
      {"junk.mqo", "not a scene\n"},
  };
  platform::testing::CRecordingUiServices ui;
  TFormObject3D form;
  form.Show();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = (folder / r.file).string();
    std::ofstream(path) << r.text;
    ui.messageBoxes.clear();
    ui.QueueFiles(platform::TFileDialogResult{{path}, 1});
    form.ObjectAddFileItem.Click();
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, platform::Utf8ToSjis("非対応のフォーマットです"));
    EXPECT_EQ(form.Objects.GetCount(), 1);
  }
  ui.messageBoxes.clear();
  form.ObjectAddFileItem.Click();  // cancelled
  EXPECT_TRUE(ui.messageBoxes.empty());
}

}  // namespace
}  // namespace tesk
