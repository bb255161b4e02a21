// The main window's document rotations, the layer window's rotations and
// flips and the transform panel's confirmation reach their commands.
#include "panels/GeometryMenus.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "panels/TFormLayer.h"
#include "tests/app/MainWindowFixture.h"

#include <memory>
#include <string>

namespace tesk {
namespace {

// Clicks the rotation and flip items of the layer window and then of the main window, and reads
// the top undo label, the pixels and the document size to see which command ran. Make comes first,
// because it installs the window and the commands before CreateWindows builds the windows. The
// test is one running sequence on a single document, so the pixel positions and the undo count at
// a step depend on the steps before it.
class GeometryMenusTest : public testing::MainWindowFixture {
protected:
  TFormLayer& Make() {
    holder_ = InstallLayerWindow(*form_);
    InstallGeometryCommands(*form_);
    form_->Windows().CreateWindows();
    EXPECT_NE(*holder_, nullptr);
    return **holder_;
  }
  std::string Label(TMDIChild& child) {
    const TUndoData* step = child.Undo.PeekUndo();
    return step != nullptr ? step->label : std::string();
  }
  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
};

TEST_F(GeometryMenusTest, MenuItemsRunTheirCommandsOnTheActiveDocument) {
  TFormLayer& window = Make();
  TMDIChild* child = Open(kLayerKind32);
  ASSERT_NE(child, nullptr);
  form_->TimerWatchTimer();
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  const int w = child->Engine->GetWidth(), h = child->Engine->GetHeight();
  layer.pixels32.SetPixel(3, 4, 0xFF000000u);

  window.EditRotateMirrorItem.Click();
  EXPECT_EQ(Label(*child), "Layer Edit (Mirror)");
  // Mirroring sends column x to w - 1 - x, so the dot set at column 3 is found at w - 4 in the
  // same row.
  EXPECT_EQ(layer.pixels32.GetPixel(w - 1 - 3, 4), 0xFF000000u);
  window.EditRotateUpsideItem.Click();
  EXPECT_EQ(Label(*child), "Layer Edit (Upside Down)");
  window.EditRotate180Item.Click();
  EXPECT_EQ(Label(*child), "Layer (Rotate)");
  EXPECT_EQ(layer.pixels32.GetPixel(3, 4), 0xFF000000u) << "mirror, upside down and a half turn give it back";

  form_->EditRotateRightItem.Click();
  EXPECT_EQ(Label(*child), "Rotate (Right)");
  EXPECT_EQ(child->Engine->GetWidth(), h);
  EXPECT_EQ(child->Engine->GetHeight(), w);
  form_->EditRotate180Item.Click();
  EXPECT_EQ(Label(*child), "Rotate (180deg)");
  // Three steps came from the layer window and two from the main window; the clicks made during
  // the transform below must leave this count at five.
  EXPECT_EQ(child->Undo.GetCount(), 5);

  // While pixels are lifted for a transform nothing turns underneath them.
  child->View.BeginTransform();
  form_->EditRotateMirrorItem.Click();
  window.EditRotateLeftItem.Click();
  EXPECT_EQ(child->Undo.GetCount(), 5);
  child->View.transformScaleX = 2.0;
  child->ApplyTransform();  // the transform panel's "適用"
  EXPECT_EQ(Label(*child), "Layer Transform");
  EXPECT_FALSE(child->View.transformActive);
}

}  // namespace
}  // namespace tesk
