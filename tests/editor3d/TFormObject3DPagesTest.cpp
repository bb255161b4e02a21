// The 3D editor's property pages: the page of the current object's kind
// alone, typed sizes applied keystroke by keystroke, bad texts refused
// before anything changes, the arrows, the plane's cells and templates, the
// roof's bar and the mesh's kept proportions.
#include "editor3d/TFormObject3D.h"

#include "core/MathUtil.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"
#include "scene3d/CObject3D.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tesk {
namespace {

// Each character typed at the end of the edit, with its key released.
void Type(TEdit& edit, const std::string& text) {
  for (const char c : text) {
    // The text is read back from the edit for each character, so if the form rewrites the edit
    // after a key, the next character lands on the rewritten text, as it would for a user.
    edit.SetText(edit.GetText() + c);
    // Digits have key codes equal to their characters. The full stop does not: its character code,
    // 0x2E, is the key code of Delete.
    std::uint16_t key = c == '.' ? platform::vk::kOemPeriod : static_cast<std::uint16_t>(c);
    edit.OnKeyUp(key, 0);
  }
}

// Emptying the edit releases no key, so the first key release the form sees comes with the first
// new character.
void Retype(TEdit& edit, const std::string& text) {
  edit.SetText("");
  Type(edit, text);
}

// Members are built in order and destroyed in reverse, so the recording services are there before
// the form is built and outlive it. Add relies on a new primitive becoming the current object.
struct TPagesFixture : ::testing::Test {
  platform::testing::CRecordingUiServices ui;
  TFormObject3D form;
  TPagesFixture() { form.Show(); }
  CObject3D& Add(std::uint8_t kind) {
    form.AddPrimitive(kind);
    return *form.Objects.GetCurrent();
  }
};

TEST_F(TPagesFixture, EachKindShowsItsOwnPageAloneFilledFromTheObject) {
  const struct {
    std::uint8_t kind;
    TTabSheet* page;
  } rows[] = {{kObject3DBox, &form.PageBox.Sheet},
              {kObject3DPlane, &form.PagePlane.Sheet},
              {kObject3DRoof, &form.PageRoof.Sheet},
              {kObject3DStairway, &form.PageStairway.Sheet}};
  // Includes the mesh page, which no row expects, so that it is checked to be hidden for each of
  // these kinds.
  TTabSheet* const pages[] = {&form.PageBox.Sheet, &form.PageRoof.Sheet, &form.PagePlane.Sheet,
                              &form.PageStairway.Sheet, &form.TabSheetObj};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    CObject3D& o = Add(r.kind);
    EXPECT_EQ(form.PageControl.GetActivePage(), r.page);
    for (TTabSheet* page : pages) EXPECT_EQ(page->GetTabVisible(), page == r.page);
    const TSizePage3D& page = r.kind == kObject3DBox     ? form.PageBox
                              : r.kind == kObject3DPlane ? form.PagePlane
                              : r.kind == kObject3DRoof  ? form.PageRoof
                                                         : form.PageStairway;
    EXPECT_EQ(page.EditDivShort.GetText(), std::to_string(o.divshort));
  }
  // The box's sizes with at most two decimals.
  CObject3D& box = Add(kObject3DBox);
  // This writes to the object behind the form's back, so ShowCurrentObject is needed to fill the
  // edits again.
  box.SetBox(12.345, 60, 7);
  form.ShowCurrentObject();
  EXPECT_EQ(form.PageBox.EditX.GetText(), "12.35");
  EXPECT_EQ(form.PageBox.EditY.GetText(), "60");
}

TEST_F(TPagesFixture, TypedSizesApplyKeyByKeyAndACubeHasOneKindOfEdge) {
  CObject3D& box = Add(kObject3DBox);
  TSizePage3D& page = form.PageBox;
  // The keys apply "1", "12", "12." and "12.5" in turn. Were the edit rewritten as "12" after the
  // point, the last key would make it "125".
  Retype(page.EditX, "12.5");
  EXPECT_EQ(box.boxSize.x, 12.5);
  EXPECT_EQ(page.EditX.GetText(), "12.5") << "the decimal point was applied before its fraction came";
  // Setting the text of a QLineEdit drops its selection, so a selection that survives the apply
  // shows that the edit was left alone.
  page.EditX.SelectAll();
  form.ApplyBox();
  EXPECT_TRUE(static_cast<QLineEdit*>(page.EditX.Widget())->hasSelectedText()) << "typing over it would append";

  // Equal sizes on all three axes make a cube, whose edges are all short ones; the count typed for
  // the long edges must then not reach the object.
  for (TEdit* edit : {&page.EditX, &page.EditY, &page.EditZ}) Retype(*edit, "50");
  Retype(page.EditDivLong, "3");
  EXPECT_EQ(box.divlong, 1) << "a cube has no long edge";
  EXPECT_FALSE(page.EditDivLong.GetEnabled());
  EXPECT_FALSE(page.UpDownDivLong.GetEnabled());
  // One longer side brings the long edge back. Its count is 1, not the 3 typed while the box was a
  // cube.
  Retype(page.EditZ, "60");
  EXPECT_TRUE(page.EditDivLong.GetEnabled());
  EXPECT_EQ(page.EditDivLong.GetText(), "1");

  // Arrows and typed counts stay in 1 .. 1024.
  page.UpDownDivShort.OnClick(TUDBtnType::btPrev);
  EXPECT_EQ(box.divshort, 1);
  // The keys apply 5, 50, 500 and then 5000; only the last exceeds the range and is cut to 1024.
  Retype(page.EditDivShort, "5000");
  EXPECT_EQ(box.divshort, 1024);
  page.UpDownDivShort.OnClick(TUDBtnType::btNext);
  EXPECT_EQ(box.divshort, 1024);
  page.UpDownDivShort.OnClick(TUDBtnType::btPrev);
  EXPECT_EQ(box.divshort, 1023);
  // None of the half-typed texts above, "12." among them, may raise a message.
  EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(TPagesFixture, ABadTextIsNamedAndNothingBeforeItIsApplied) {
  const struct {
    const char* x;
    const char* divShort;
    const char* message;  // UTF-8
  } rows[] = {
      {"", "2", "'' は正しい数値ではありません"},           // an emptied size
      {"80", "1.5", "'1.5' は正しい整数値ではありません"},  // the size before it is valid
      {"80", "x", "'x' は正しい数値ではありません"},
  };
  CObject3D& box = Add(kObject3DBox);
  // Sizes and a count that differ from every text in the rows, so a partial apply would be seen.
  box.SetBox(40, 30, 20);
  box.divshort = 3;
  form.ShowCurrentObject();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.divShort);
    // Each row must raise exactly one message, so those of the row before are dropped.
    ui.messageBoxes.clear();
    form.PageBox.EditX.SetText(r.x);
    form.PageBox.EditDivShort.SetText(r.divShort);
    // SetText releases no key, so the apply is called directly.
    form.ApplyBox();
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, platform::Utf8ToSjis(r.message));
    // In the second and third rows 80 is a valid size, yet it must not be applied: all the texts
    // are read before the first value is written.
    EXPECT_EQ(box.boxSize.x, 40.0);
    EXPECT_EQ(box.divshort, 3);
  }
  // Another kind's page never writes into the current object.
  form.PagePlane.EditX.SetText("bad");
  // The current object is a box, so the bad text on the plane's page is not even read, and the
  // count stays at the one message of the last row.
  form.ApplyPlane();
  EXPECT_EQ(ui.messageBoxes.size(), 1u);
}

TEST_F(TPagesFixture, PlaneCellsAndTemplates) {
  CObject3D& plane = Add(kObject3DPlane);
  const struct {
    double width, depth;
    int divLong, divShort;
    const char *longCell, *shortCell;
  } rows[] = {{364, 273, 4, 3, "91 cm", "91 cm"}, {200, 400, 4, 2, "100 cm", "100 cm"}, {300, 300, 1, 4, "", "75 cm"}};
  // The long side is the longer one, whether it is the width or the depth: 364 / 4 and 273 / 3
  // both give 91, and a 200 x 400 plane has 400 / 4 = 100 along its depth. A square has one kind
  // of edge, so only the short cell is shown: 300 / 4 = 75.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.width);
    plane.SetPlane(r.width, r.depth, 1, 1);
    plane.divlong = r.divLong;
    plane.divshort = r.divShort;
    form.ShowCurrentObject();
    EXPECT_EQ(form.LabelPlaneLongValue.GetCaption(), r.longCell);
    EXPECT_EQ(form.LabelPlaneShortValue.GetCaption(), r.shortCell);
  }
  form.ComboBoxPlaneTemplate.SetItemIndex(4);  // 16x16m
  form.ComboBoxPlaneTemplate.OnChange();
  // Sizes are in centimetres: 16 m is 1600, and 16 divisions make cells of 100 cm. The plane is
  // square, so the long cell is blank.
  EXPECT_EQ(plane.planeSize[0], 1600.0);
  EXPECT_EQ(plane.divshort, 16);
  EXPECT_EQ(form.PagePlane.EditX.GetText(), "1600");
  EXPECT_EQ(form.LabelPlaneLongValue.GetCaption(), "");
  EXPECT_EQ(form.LabelPlaneShortValue.GetCaption(), "100 cm");
  EXPECT_EQ(form.ComboBoxPlaneTemplate.GetItemIndex(), -1) << "the list shows no template once applied";
}

TEST_F(TPagesFixture, TheRoofBarSetsTheRidgeAndShowingARoofChangesNothing) {
  CObject3D& roof = Add(kObject3DRoof);
  roof.SetRoof(33.333, 40, 50, 0.3);
  form.ShowCurrentObject();
  // The bar counts in hundredths of the ridge, so 0.3 stands at 30.
  EXPECT_EQ(form.TrackBarRoofCenter.GetPosition(), 30);
  // The edit shows at most two decimals, so applying it while the bar is being filled would turn
  // 33.333 into 33.33.
  EXPECT_EQ(roof.roofSize.x, 33.333) << "filling the bar applied the rounded texts";
  form.TrackBarRoofCenter.SetPosition(50);
  EXPECT_DOUBLE_EQ(roof.roofRidge, 0.5);
  EXPECT_EQ(form.LabelRoofCenterValue.GetCaption(), "0.5");
  // A bad size keeps the ridge the bar asked for from being half-applied.
  form.PageRoof.EditY.SetText("?");
  // Moving the bar applies the whole page. The bad size stops that, so the ridge stays at 0.5 and
  // does not become 0.2.
  form.TrackBarRoofCenter.SetPosition(20);
  EXPECT_DOUBLE_EQ(roof.roofRidge, 0.5);
  EXPECT_EQ(ui.messageBoxes.size(), 1u);
}

TEST_F(TPagesFixture, StairwayStepsAndAMeshThatKeepsItsProportions) {
  CObject3D& stairway = Add(kObject3DStairway);
  Retype(form.EditStairwayStep, "6");
  EXPECT_EQ(stairway.stairSteps, 6);
  form.UpDownStairwayStep.OnClick(TUDBtnType::btNext);
  EXPECT_EQ(stairway.stairSteps, 7);

  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "pages-mesh.obj";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // form reads it.
  std::ofstream(file) << "v 0 0 0\nv 1.5 0 0\nv 1.5 3 0\nv 0 3 1\nf 1 2 3\nf 1 3 4\n";  // 1.5 x 3 x 1
  // The answer has to be queued before the click, because the click itself asks for the file.
  ui.QueueFiles(platform::TFileDialogResult{{file.string()}, 1});
  form.ObjectAddFileItem.Click();
  CObject3D& mesh = *form.Objects.GetCurrent();
  ASSERT_EQ(mesh.kind, kObject3DMesh);
  EXPECT_TRUE(form.TabSheetObj.GetTabVisible());
  EXPECT_FALSE(form.PageStairway.Sheet.GetTabVisible());
  Retype(form.EditObjY, "30");
  // The mesh keeps its 1.5 : 3 : 1 proportions at each key: "6" makes it 6 x 12 x 4, and "60"
  // makes it 60 x 120 x 40.
  Retype(form.EditObjX, "60");
  EXPECT_DOUBLE_EQ(mesh.meshSize.x, 60);
  EXPECT_DOUBLE_EQ(mesh.meshSize.y, 120);
  EXPECT_DOUBLE_EQ(mesh.meshSize.z, 40);
  EXPECT_EQ(form.EditObjZ.GetText(), "40");
  form.CheckBoxObjAspect.SetChecked(false);
  Retype(form.EditObjZ, "5");
  EXPECT_DOUBLE_EQ(mesh.meshSize.y, 120) << "the others followed with the proportions free";
  EXPECT_DOUBLE_EQ(mesh.meshSize.z, 5);
  EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(TPagesFixture, TheCameraPageDrivesTheViewAndStoresItIntoTheCamera) {
  form.CameraAddItemClick();
  CObject3D& first = *form.Objects.GetCurrent();
  ASSERT_EQ(first.kind, kObject3DCamera);
  EXPECT_TRUE(form.TabSheetCamera.GetTabVisible());
  EXPECT_FALSE(form.PageBox.Sheet.GetTabVisible());
  EXPECT_TRUE(form.CheckBoxDefaultCamera.GetChecked());
  EXPECT_FALSE(form.CheckBoxDefaultCamera.GetEnabled()) << "the only camera is the default";
  EXPECT_FALSE(form.ButtonCameraUpdate.GetEnabled()) << "the view is the camera";

  // Selecting a camera of 60 degrees gives the view its field of view and roll.
  first.cameraBlock.angle = 60;
  first.cameraBlock.rz = DegToRad(-45);
  form.ShowCurrentObject();
  EXPECT_EQ(form.TrackBarCameraAngle.GetPosition(), 60);
  // The bar is in degrees, while the camera and the scene keep the roll in radians.
  EXPECT_EQ(form.TrackBarCameraRot.GetPosition(), -45);
  EXPECT_EQ(form.Scene.angle, 60.0);
  EXPECT_DOUBLE_EQ(form.Scene.rz, DegToRad(-45));
  EXPECT_EQ(form.LabelCameraAngleValue.GetCaption(), "60 deg");
  EXPECT_FALSE(form.ButtonCameraUpdate.GetEnabled());

  // The bar changes the view alone. The camera object keeps its 60 degrees until the update button
  // stores the view into it.
  form.TrackBarCameraAngle.SetPosition(100);
  EXPECT_EQ(form.Scene.angle, 100.0);
  EXPECT_EQ(first.cameraBlock.angle, 60.0) << "the bar moved the camera object";
  EXPECT_TRUE(form.ButtonCameraUpdate.GetEnabled());
  form.ButtonCameraUpdate.OnClick();
  EXPECT_EQ(first.cameraBlock.angle, 100.0);
  EXPECT_TRUE(first.cameraBlock.defaultCamera) << "storing the view lost the default";
  EXPECT_FALSE(form.ButtonCameraUpdate.GetEnabled());

  // The default moves by setting it on another camera.
  form.CameraAddItemClick();
  CObject3D& second = *form.Objects.GetCurrent();
  ASSERT_NE(&second, &first);
  EXPECT_TRUE(form.CheckBoxDefaultCamera.GetEnabled());
  // At most one camera is the default: setting the box here clears it on the first camera. The box
  // is then disabled, so the default can be moved but not simply switched off.
  form.CheckBoxDefaultCamera.SetChecked(true);
  EXPECT_TRUE(second.cameraBlock.defaultCamera);
  EXPECT_FALSE(first.cameraBlock.defaultCamera);
  EXPECT_FALSE(form.CheckBoxDefaultCamera.GetEnabled());
}

// Whatever moves the view off the current camera enables "更新"; storing
// the view turns it off again. Over another kind of object it keeps its state.
TEST_F(TPagesFixture, TheUpdateButtonFollowsTheViewMovedByMouseWheelAndKeys) {
  form.CameraAddItemClick();
  const int x = form.ViewWidth() / 2, y = 200;
  const struct {
    const char* what;
    std::function<void()> move;
  } rows[] = {
      {"an orbit with Alt and the left button",
       [&] {
         // The form learns about Alt from the services, so the key is set before the mouse goes
         // down and let go after the button is up, leaving the later rows without it.
         ui.SetKeyDown(platform::vk::kMenu, true);
         form.FormMouseDown(TMouseButton::mbLeft, x, y);
         form.FormMouseMove(x + 40, y + 10);
         form.FormMouseUp(TMouseButton::mbLeft, x + 40, y + 10);
         ui.SetKeyDown(platform::vk::kMenu, false);
       }},
      {"the wheel", [&] { form.FormMouseWheel(true); }},
      {"Page Down", [&] { form.FormKeyDown(platform::vk::kNext); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The click at the end of each row stores the view into the camera, so every row starts with
    // view and camera equal and the button off.
    ASSERT_FALSE(form.ButtonCameraUpdate.GetEnabled());
    r.move();
    // Tells an input that did not move the view from a button that missed the move.
    EXPECT_FALSE(form.Scene.CameraEquals(*form.Objects.GetCurrent())) << "the view did not move";
    EXPECT_TRUE(form.ButtonCameraUpdate.GetEnabled());
    form.ButtonCameraUpdate.OnClick();
  }
  EXPECT_FALSE(form.ButtonCameraUpdate.GetEnabled());
  // With a box as the current object there is no camera to store the view into, so the wheel
  // leaves the button as it was: off.
  form.AddPrimitive(kObject3DBox);
  form.FormMouseWheel(true);
  EXPECT_FALSE(form.ButtonCameraUpdate.GetEnabled());
}

}  // namespace
}  // namespace tesk
