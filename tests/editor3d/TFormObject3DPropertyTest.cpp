// The 3D object property dialog opened from the editor: a rename leaves the
// object where it was, a typed position moves it, the colour reaches the
// object while the dialog is open and Cancel puts it back, a bad position is
// named and nothing is taken, and what a camera and the stage offer.
#include "editor3d/TFormObject3D.h"

#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "scene3d/CObject3D.h"

#include <QAbstractButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tesk {
namespace {

void Press(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

struct TPropertyFixture : ::testing::Test {
  platform::testing::CRecordingUiServices ui;
  TFormObject3D form;
  TFormObject3DProperty& dialog = form.FormObject3DProperty;
  TPropertyFixture() { form.Show(); }

  CObject3D& AddBox() {
    form.AddPrimitive(kObject3DBox);
    CObject3D& box = *form.Objects.GetCurrent();
    box.px = 12.345;
    box.py = 0.04;
    box.pz = -7.75;
    return box;
  }
  // The dialog on the current object, with what the user does while it is open.
  void Edit(const std::function<void()>& user) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      shown = dialog.GetVisible();
      user();
      if (dialog.GetVisible()) Press(dialog.BitBtnCancel);
    });
    form.ObjectPropItem.Click();
    EXPECT_TRUE(shown) << "the dialog did not open";
  }
};

TEST_F(TPropertyFixture, ARenameLeavesThePositionExactAndATypedOneMovesOnlyItsAxis) {
  CObject3D& box = AddBox();
  Edit([&] {
    EXPECT_EQ(dialog.EditName.GetText(), "Box1");
    EXPECT_EQ(dialog.EditBoxX.GetText(), "12.3");
    dialog.EditName.SetText("Wall");
    Press(dialog.BitBtnOk);
  });
  EXPECT_EQ(box.name, "Wall");
  EXPECT_EQ(box.px, 12.345) << "the rename moved the box by the one-decimal rounding";
  EXPECT_EQ(box.py, 0.04);
  EXPECT_EQ(box.pz, -7.75);

  Edit([&] {
    dialog.EditBoxZ.SetText("40");
    Press(dialog.BitBtnOk);
  });
  EXPECT_EQ(box.pz, 40.0);
  EXPECT_EQ(box.px, 12.345);
  EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(TPropertyFixture, APickedColourShowsAtOnceCancelPutsItBackAndOkMakesItTheDefault) {
  CObject3D& box = AddBox();
  const std::uint32_t was = box.color;
  const std::uint32_t defaultWas = form.DefaultColor;
  const int x = dialog.PaintBoxGrad.GetLeft() + 100, y = dialog.PaintBoxGrad.GetTop() + 60;
  std::uint32_t live = 0;
  Edit([&] {
    // The hue box is a pixel wider than the strip: a press there picks nothing.
    const int beside = dialog.PaintBoxHue.GetLeft() + dialog.PaintBoxHue.GetWidth() - 1;
    dialog.FormMouseDown(beside, y);
    dialog.FormMouseUp();
    EXPECT_EQ(box.color, was) << "a press beside the picker recoloured the object";
    dialog.FormMouseDown(x, y);
    dialog.FormMouseUp();
    live = box.color;
    EXPECT_EQ(live, dialog.Color | 0xFF000000u);
  });
  EXPECT_NE(live, was) << "the pick did not reach the object while the dialog was open";
  EXPECT_EQ(box.color, was) << "Cancel kept the picked colour";
  EXPECT_EQ(form.DefaultColor, defaultWas);

  Edit([&] {
    dialog.FormMouseDown(x, y);
    dialog.FormMouseUp();
    Press(dialog.BitBtnOk);
  });
  EXPECT_EQ(box.color, live);
  EXPECT_EQ(form.DefaultColor, live);
  form.AddPrimitive(kObject3DPlane);
  EXPECT_EQ(form.Objects.GetCurrent()->color, live) << "the next object did not take the colour";
}

TEST_F(TPropertyFixture, ABadPositionIsNamedAndNothingIsTaken) {
  CObject3D& box = AddBox();
  const struct {
    const char* x;
    const char* z;
    const char* message;  // UTF-8
  } rows[] = {
      {"abc", "1", "'abc' は正しい数値ではありません"},
      {"20", "", "'' は正しい数値ではありません"},  // the X before it is not taken either
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.x);
    ui.messageBoxes.clear();
    bool stayed = false;
    Edit([&] {
      dialog.EditName.SetText("Renamed");
      dialog.EditBoxX.SetText(r.x);
      dialog.EditBoxZ.SetText(r.z);
      Press(dialog.BitBtnOk);
      stayed = dialog.GetVisible();
    });
    EXPECT_TRUE(stayed) << "OK closed on a bad position";
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, platform::Utf8ToSjis(r.message));
    EXPECT_EQ(box.name, "Box1");
    EXPECT_EQ(box.px, 12.345);
    EXPECT_EQ(box.pz, -7.75);
  }
}

TEST_F(TPropertyFixture, ACameraOffersItsNameAloneAndTheStageNoPosition) {
  form.CameraAddItemClick();
  CObject3D& camera = *form.Objects.GetCurrent();
  const struct {
    CObject3D* object;
    bool color, position;
  } rows[] = {{&camera, false, false}, {form.Objects.GetAt(0), true, false}, {&AddBox(), true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.object->name);
    dialog.LoadFromObject(*r.object);
    EXPECT_EQ(dialog.LabelColor.GetEnabled(), r.color);
    EXPECT_EQ(dialog.LabelR.GetEnabled(), r.color);
    EXPECT_EQ(dialog.LabelG.GetCaption(), r.color ? "G : " + std::to_string((r.object->color >> 8) & 0xFF) : "G : ---");
    EXPECT_EQ(dialog.EditBoxY.GetEnabled(), r.position);
  }
  // Picking on a camera changes nothing, and an empty name cannot be taken.
  const std::uint32_t cameraColor = camera.color;
  const std::uint32_t defaultWas = form.DefaultColor;
  form.Objects.Select(form.Objects.GetCount() - 2);
  ASSERT_EQ(form.Objects.GetCurrent(), &camera);
  Edit([&] {
    dialog.FormMouseDown(dialog.PaintBoxGrad.GetLeft() + 10, dialog.PaintBoxGrad.GetTop() + 10);
    dialog.FormMouseUp();
    const auto typeName = [&](const char* name, std::uint16_t key) {
      dialog.EditName.SetText(name);
      dialog.EditName.OnKeyUp(key, 0);
    };
    typeName("", 8);  // the last letter taken back
    EXPECT_FALSE(dialog.BitBtnOk.GetEnabled());
    typeName("Eye", 'E');
    EXPECT_TRUE(dialog.BitBtnOk.GetEnabled());
    Press(dialog.BitBtnOk);
  });
  EXPECT_EQ(camera.name, "Eye");
  EXPECT_EQ(camera.color, cameraColor);
  EXPECT_EQ(form.DefaultColor, defaultWas) << "a camera's colour, never offered, became the default";
}

TEST_F(TPropertyFixture, ADoubleClickOnARowOfTheListOpensTheDialogOnItsObject) {
  AddBox();
  // The top row shows the last object, under the tool strip and the pages.
  const int x = form.ViewWidth() + 80, y = TFormObject3D::kToolStripHeight + TFormObject3D::kPageHeight + 20;
  std::string shownName;
  QTimer::singleShot(0, [&] {
    shownName = dialog.EditName.GetText();
    Press(dialog.BitBtnCancel);
  });
  form.FormMouseMove(x, y);
  form.FormMouseDown(TMouseButton::mbLeft, x, y);
  form.FormMouseUp(TMouseButton::mbLeft, x, y);
  form.FormDblClick();
  EXPECT_EQ(shownName, "Box1");
}

}  // namespace
}  // namespace tesk
