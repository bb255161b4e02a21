// The 3D editor's property pages: one per object kind, filled from the
// current object and written back into it as the user types.
#include "editor3d/TFormObject3D.h"

#include "app/DialogLayout.h"
#include "app/EditDialogs.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "scene3d/Scene3DPages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Tops of the control rows within a page. Rows 1 to 3 lie 24 pixels apart, which leaves 3 pixels
// between edits 21 pixels high.
constexpr int kRow0 = 6, kRow1 = 32, kRow2 = 56, kRow3 = 80;
constexpr int kEditWidth = 42, kEditHeight = 21, kCountWidth = 40, kArrowsWidth = 16;

// A count starts at 1, the same value as the "1" its edit is created with, so the pair agrees
// before any object is shown.
void MakeArrows(TUpDown& arrows) {
  arrows.SetMin(1);
  arrows.SetMax(kMaxPlaneDivisions);
  arrows.SetPosition(1);
}

// Only a text that differs is written: a rewrite would lose the caret and
// the selection of the edit being typed in.
void ShowText(TEdit& edit, const std::string& text) {
  if (edit.GetText() != text) edit.SetText(text);
}

// Edit and arrows are set together. An arrow click steps from the edit's text, not from the
// arrows' position, so the text is what counts.
void ShowCount(TEdit& edit, TUpDown& arrows, int value) {
  ShowText(edit, std::to_string(value));
  arrows.SetPosition(value);
}

// Without the decimal point a size typed as "12." would be refused before
// its fraction comes.
bool IsDecimalPoint(std::uint16_t key) { return key == vk::kOemPeriod || key == vk::kDecimal; }

// Applies after each key released in the edit, except the decimal point when size is true. Typing
// "12.5" in a size edit applies at "1", "2" and "5" but not at the point; a count edit passes
// false and applies at a point too.
void OnTyped(TEdit& edit, bool size, const std::function<void()>& apply) {
  edit.OnKeyUp = [size, apply](std::uint16_t& key, TShiftState) {
    if (!(size && IsDecimalPoint(key))) apply();
  };
}

}  // namespace

// Without Y, the Z edit moves left into Y's place at 74 and the "cm" label follows it, from 164 to
// 120.
TSizePage3D::TSizePage3D(TPageControl* pages, const char* caption, bool withY) : Sheet(pages) {
  Sheet.SetCaption(caption);
  const int zLeft = withY ? 118 : 74;
  PlaceControls({{&LabelAxes, 4, kRow0 + 3, 24, 13, withY ? "XYZ" : "XZ"},
                 {&EditX, 30, kRow0, kEditWidth, kEditHeight, "100"},
                 {&EditY, 74, kRow0, kEditWidth, kEditHeight, "100"},
                 {&EditZ, zLeft, kRow0, kEditWidth, kEditHeight, "100"},
                 {&LabelCm, zLeft + kEditWidth + 4, kRow0 + 3, 20, 13, "cm"},
                 {&LabelLong, 4, kRow1 + 3, 64, 13, "長辺の分割"},
                 {&EditDivLong, 72, kRow1, kCountWidth, kEditHeight, "1"},
                 {&UpDownDivLong, 72 + kCountWidth, kRow1, kArrowsWidth, kEditHeight},
                 {&LabelShort, 4, kRow2 + 3, 64, 13, "短辺の分割"},
                 {&EditDivShort, 72, kRow2, kCountWidth, kEditHeight, "1"},
                 {&UpDownDivShort, 72 + kCountWidth, kRow2, kArrowsWidth, kEditHeight}});
  // The unused Y edit is hidden, not left out: it shares Z's place, and ApplySizePage still reads
  // its text, so it must go on holding a number.
  EditY.SetVisible(withY);
  MakeArrows(UpDownDivLong);
  MakeArrows(UpDownDivShort);
}

// Ranges, positions and the aspect tick are set before the handlers are attached; otherwise these
// first values could run the apply methods as if the user had entered them.
void TFormObject3D::BuildPages() {
  PlaceControls({{&LabelPlaneLongValue, 132, kRow1 + 3, 56, 13},
                 {&LabelPlaneShortValue, 132, kRow2 + 3, 56, 13},
                 {&LabelPlaneTemplate, 4, kRow3 + 3, 30, 13, "定型"},
                 {&ComboBoxPlaneTemplate, 40, kRow3, 100, kEditHeight},
                 {&LabelRoofCenter, 4, kRow3 + 3, 30, 13, "中央"},
                 {&TrackBarRoofCenter, 36, kRow3 - 2, 110, 24},
                 {&LabelRoofCenterValue, 150, kRow3 + 3, 34, 13},
                 {&LabelStairwayStep, 4, kRow3 + 3, 64, 13, "段数"},
                 {&EditStairwayStep, 72, kRow3, kCountWidth, kEditHeight, "1"},
                 {&UpDownStairwayStep, 72 + kCountWidth, kRow3, kArrowsWidth, kEditHeight},
                 {&LabelObjAxes, 4, kRow0 + 3, 24, 13, "XYZ"},
                 {&EditObjX, 30, kRow0, kEditWidth, kEditHeight, "1"},
                 {&EditObjY, 74, kRow0, kEditWidth, kEditHeight, "1"},
                 {&EditObjZ, 118, kRow0, kEditWidth, kEditHeight, "1"},
                 {&LabelObjCm, 164, kRow0 + 3, 20, 13, "cm"},
                 {&CheckBoxObjAspect, 4, kRow1 + 2, 150, 17, "比率を固定する"}});
  PlaceControls({{&LabelCameraAngle, 4, kRow0 + 5, 30, 13, "画角"},
                 {&TrackBarCameraAngle, 34, kRow0, 110, 24},
                 {&LabelCameraAngleValue, 146, kRow0 + 5, 44, 13},
                 {&LabelCameraRot, 4, kRow1 + 5, 30, 13, "回転"},
                 {&TrackBarCameraRot, 34, kRow1, 110, 24},
                 {&LabelCameraRotValue, 146, kRow1 + 5, 44, 13},
                 {&CheckBoxDefaultCamera, 4, kRow2 + 4, 100, 17, "標準カメラ"},
                 {&ButtonCameraUpdate, 110, kRow3 - 2, 75, 25, "更新"}});
  TabSheetCamera.SetCaption("Camera");
  TrackBarCameraAngle.SetRange(30, 130);
  TrackBarCameraAngle.SetPosition(90);
  TrackBarCameraAngle.SetFrequency(10);
  TrackBarCameraRot.SetRange(-180, 180);
  TrackBarCameraRot.SetPosition(0);
  TrackBarCameraRot.SetFrequency(30);
  TabSheetObj.SetCaption("Obj");
  ComboBoxPlaneTemplate.SetStyle(TComboBoxStyle::csDropDownList);
  // The order matters: ComboBoxPlaneTemplateChange hands on the index, 0 for the first name to 4
  // for the last, and not the name.
  for (const char* name : {"四畳半", "六畳", "八畳", "4x4m", "16x16m"}) {
    ComboBoxPlaneTemplate.Items().Add(platform::Utf8ToSjis(name));
  }
  // Percent of the ridge position: 50 on the bar stands for a roofRidge of 0.5.
  TrackBarRoofCenter.SetRange(0, 100);
  TrackBarRoofCenter.SetPosition(50);
  TrackBarRoofCenter.SetFrequency(50);
  MakeArrows(UpDownStairwayStep);
  CheckBoxObjAspect.SetChecked(true);

  // Joins one page's edits and arrows to its apply method. The inner lambda may hold apply by
  // reference because it is used only during this call; the handlers stay behind in the controls
  // and therefore hold copies.
  const auto wire = [this](TSizePage3D& page, const std::function<void()>& apply) {
    for (TEdit* edit : {&page.EditX, &page.EditY, &page.EditZ}) OnTyped(*edit, true, apply);
    const auto count = [this, &apply](TEdit& edit, TUpDown& arrows) {
      OnTyped(edit, false, apply);
      arrows.OnClick = [this, &edit, apply](TUDBtnType button) {
        // The text must be stepped first, since apply reads the count back from the edit.
        StepDivision(edit, button == TUDBtnType::btNext ? 1 : -1);
        apply();
      };
    };
    count(page.EditDivLong, page.UpDownDivLong);
    count(page.EditDivShort, page.UpDownDivShort);
    if (&page == &PageStairway) count(EditStairwayStep, UpDownStairwayStep);
  };
  wire(PageBox, [this] { ApplyBox(); });
  wire(PagePlane, [this] { ApplyPlane(); });
  wire(PageRoof, [this] { ApplyRoof(true); });
  wire(PageStairway, [this] { ApplyStairway(); });
  ComboBoxPlaneTemplate.OnChange = [this] { ComboBoxPlaneTemplateChange(); };
  for (TTrackBar* bar : {&TrackBarCameraAngle, &TrackBarCameraRot}) {
    // ApplyCamera comes first because it moves the view camera, which UpdateCameraButton then
    // compares with the stored one.
    bar->OnChange = [this] {
      ApplyCamera();
      UpdateCameraButton();
    };
  }
  // Ticking makes the current camera the default one, and the refill then greys the box, so the
  // tick can't be taken off here. The showing_ test keeps ShowCamera's own SetChecked from coming
  // back in as a click.
  CheckBoxDefaultCamera.OnClick = [this] {
    if (showing_) return;
    ApplyCamera();
    ShowCurrentObject();
  };
  ButtonCameraUpdate.OnClick = [this] { ButtonCameraUpdateClick(); };
  // Passes false so that the page is not refilled, and the bar not set again, while the user is
  // dragging it.
  TrackBarRoofCenter.OnChange = [this] {
    if (!showing_) ApplyRoof(false);
  };
  int axis = 0;
  for (TEdit* edit : {&EditObjX, &EditObjY, &EditObjZ}) {
    // The axis is captured by value, so each edit keeps its own index: 0 for X, 1 for Y, 2 for Z.
    edit->OnKeyUp = [this, axis](std::uint16_t& key, TShiftState) {
      if (!IsDecimalPoint(key)) EditObjKeyUp(axis);
    };
    ++axis;
  }
}

// --- Filling the pages ---

void TFormObject3D::ShowCurrentObject() {
  CObject3D* o = Current();
  if (o == nullptr) return;
  CWaitCursor wait;
  // While this is set, the handlers of the roof bar and the default camera box return at once, so
  // that filling them is not taken for an edit. The camera bars don't test it.
  showing_ = true;
  // Stays null for a kind not listed below; then every tab is hidden and the active page is left
  // as it was.
  TTabSheet* page = nullptr;
  switch (o->kind) {
    case kObject3DCamera:
      page = &TabSheetCamera;
      ShowCamera(*o);
      break;
    case kObject3DBox:
      page = &PageBox.Sheet;
      ShowSizePage(PageBox, o->boxSize, *o);
      break;
    case kObject3DPlane:
      page = &PagePlane.Sheet;
      // No template stays chosen after a fill, even right after one was applied, as the name would
      // no longer fit once a size is edited.
      ComboBoxPlaneTemplate.SetItemIndex(-1);
      // A plane stores only two sizes; the 0.0 goes into the hidden Y edit.
      ShowSizePage(PagePlane, {o->planeSize[0], 0.0, o->planeSize[1]}, *o);
      ShowPlaneCells(*o);
      break;
    case kObject3DRoof:
      page = &PageRoof.Sheet;
      ShowSizePage(PageRoof, o->roofSize, *o);
      TrackBarRoofCenter.SetPosition(static_cast<int>(o->roofRidge * 100));
      LabelRoofCenterValue.SetCaption(FormatDecimal(o->roofRidge, 2));
      break;
    case kObject3DStairway:
      page = &PageStairway.Sheet;
      ShowSizePage(PageStairway, o->stairSize, *o);
      ShowCount(EditStairwayStep, UpDownStairwayStep, o->stairSteps);
      break;
    case kObject3DMesh:
      page = &TabSheetObj;
      ShowText(EditObjX, FormatDecimal(o->meshSize.x, 1));
      ShowText(EditObjY, FormatDecimal(o->meshSize.y, 1));
      ShowText(EditObjZ, FormatDecimal(o->meshSize.z, 1));
      break;
    default: break;
  }
  for (TTabSheet* sheet :
       {&PageBox.Sheet, &PagePlane.Sheet, &TabSheetCamera, &PageRoof.Sheet, &PageStairway.Sheet, &TabSheetObj}) {
    sheet->SetTabVisible(sheet == page);
  }
  // Comes after the loop, so that the page's tab is already visible when it is made the active
  // one.
  if (page != nullptr) PageControl.SetActivePage(page);
  showing_ = false;
}

void TFormObject3D::ShowSizePage(TSizePage3D& page, const CVector3<double>& size, CObject3D& object) {
  ShowText(page.EditX, FormatDecimal(size.x, 2));
  ShowText(page.EditY, FormatDecimal(size.y, 2));
  ShowText(page.EditZ, FormatDecimal(size.z, 2));
  // Runs before the counts are shown, so that the edits show whatever the rule leaves in the
  // object. When it holds, only the short side's count can be edited.
  const bool oneEdge = ApplyOneEdgeRule3D(object);
  for (TControl* control : std::initializer_list<TControl*>{&page.LabelLong, &page.EditDivLong, &page.UpDownDivLong}) {
    control->SetEnabled(!oneEdge);
  }
  ShowCount(page.EditDivLong, page.UpDownDivLong, object.divlong);
  ShowCount(page.EditDivShort, page.UpDownDivShort, object.divshort);
}

// The size of one grid cell along each side; a square has no long side.
void TFormObject3D::ShowPlaneCells(const CObject3D& plane) {
  const double width = plane.planeSize[0], depth = plane.planeSize[1];
  // The lower bound of 1 keeps a count of zero from dividing by zero. A plane of 400 by 300 cm
  // with 4 long and 2 short divisions gives cells of 100 and 150 cm.
  const auto cell = [](double side, int divisions) {
    return FormatDecimal(side / std::max(divisions, 1), 2) + " cm";
  };
  LabelPlaneLongValue.SetCaption(width == depth ? std::string() : cell(std::max(width, depth), plane.divlong));
  LabelPlaneShortValue.SetCaption(cell(std::min(width, depth), plane.divshort));
}

// The bars follow the camera object and, through their handlers, the view
// camera too; the default camera is moved by setting another one.
void TFormObject3D::ShowCamera(const CObject3D& camera) {
  const TCameraBlock& c = camera.cameraBlock;
  // Must come before the bars are moved: their handler runs ApplyCamera, which copies this box
  // into the current object. With the tick of the camera shown before still in it, this camera
  // would be made the default one.
  CheckBoxDefaultCamera.SetChecked(c.defaultCamera);
  CheckBoxDefaultCamera.SetEnabled(Objects.CountKind(kObject3DCamera) > 1 && !c.defaultCamera);
  const int angle = static_cast<int>(c.angle);
  // The object holds radians and the bar whole degrees, so a quarter turn of pi/2 shows as 90.
  const int rot = static_cast<int>(RoundHalfAway(RadToDeg(c.rz)));
  if (TrackBarCameraAngle.GetPosition() != angle) TrackBarCameraAngle.SetPosition(angle);
  if (TrackBarCameraRot.GetPosition() != rot) TrackBarCameraRot.SetPosition(rot);
  // Needed here as well as in the bars' handlers, which may not run when both bars already stand
  // at the right place.
  UpdateCameraButton();
}

// --- Applying them ---

bool TFormObject3D::ApplySizePage(const TSizePage3D& page, std::uint8_t kind, const std::string& steps) {
  CObject3D* o = Current();
  // The kind test keeps one page's texts out of an object of another kind.
  if (o == nullptr || o->kind != kind) return false;
  const TSizePageTexts texts{{page.EditX.GetText(), page.EditY.GetText(), page.EditZ.GetText()},
                             page.EditDivLong.GetText(), page.EditDivShort.GetText(), steps};
  std::string bad;
  if (ApplySizePage3D(*o, texts, bad)) return true;
  // The refused text decides the warning: "2.5" as a count is a number but no integer, while "abc"
  // is no number at all.
  double number = 0;
  Warn(*this, TryStrToDouble(bad, number) ? NotAnIntegerText(bad) : NotANumberText(bad));
  return false;
}

void TFormObject3D::ApplyBox() {
  if (!ApplySizePage(PageBox, kObject3DBox, {})) return;
  // The refill brings the page in line with what was stored, including the one-edge state, which a
  // new size may change.
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ApplyPlane() {
  if (!ApplySizePage(PagePlane, kObject3DPlane, {})) return;
  // Also renews the cell sizes beside the counts.
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ApplyRoof(bool refreshPage) {
  CObject3D* o = Current();
  // Tested here although ApplySizePage tests it too, because roofRidge is written before that
  // call.
  if (o == nullptr || o->kind != kObject3DRoof) return;
  const double ridge = o->roofRidge;
  // The new ridge is in place when the sizes are applied; if a text is refused, the old one is put
  // back. A bar at 35 gives 0.35.
  o->roofRidge = TrackBarRoofCenter.GetPosition() * 0.01;
  if (!ApplySizePage(PageRoof, kObject3DRoof, {})) {
    o->roofRidge = ridge;
    return;
  }
  LabelRoofCenterValue.SetCaption(FormatDecimal(o->roofRidge, 2));
  if (refreshPage) ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ApplyStairway() {
  if (!ApplySizePage(PageStairway, kObject3DStairway, EditStairwayStep.GetText())) return;
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ApplyMeshSize() {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DMesh) return;
  double size[3] = {};
  const TEdit* edits[3] = {&EditObjX, &EditObjY, &EditObjZ};
  // All three texts are read before the object is touched, so one bad text leaves its size as it
  // was.
  for (int i = 0; i < 3; ++i) {
    if (!TryStrToDouble(edits[i]->GetText(), size[i]) || !std::isfinite(size[i])) {
      Warn(*this, NotANumberText(edits[i]->GetText()));
      return;
    }
  }
  o->SetMeshSize(size[0], size[1], size[2]);
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::StepDivision(TEdit& edit, int delta) {
  std::int32_t value = 0;
  // A text that is no integer is left alone, and the apply that follows the step then warns about
  // it.
  if (TryStrToInt(edit.GetText(), value)) edit.SetText(std::to_string(StepDivision3D(value, delta)));
}

void TFormObject3D::ComboBoxPlaneTemplateChange() {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DPlane) return;
  if (!ApplyPlaneTemplate3D(*o, ComboBoxPlaneTemplate.GetItemIndex())) return;
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::EditObjKeyUp(int axis) {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DMesh) return;
  TEdit* edits[3] = {&EditObjX, &EditObjY, &EditObjZ};
  double value = 0;
  // A bad text is left for ApplyMeshSize to refuse.
  if (CheckBoxObjAspect.GetChecked() && TryStrToDouble(edits[axis]->GetText(), value) && std::isfinite(value)) {
    // The other two sizes are worked out from the object and the typed value, then written as
    // texts, which ApplyMeshSize reads back together with the typed one.
    CVector3<double> size;
    MeshSizeKeepingProportions3D(*o, axis, value, size);
    const double follow[3] = {size.x, size.y, size.z};
    for (int i = 0; i < 3; ++i) {
      // The edit being typed in is skipped, which keeps its caret and its unfinished text.
      if (i != axis) edits[i]->SetText(FormatDecimal(follow[i], 1));
    }
  }
  ApplyMeshSize();
}

// Angle and rotation go only to the view camera; the object takes them when
// ButtonCameraUpdateClick stores the view. The default flag alone is written to the object at
// once.
void TFormObject3D::ApplyCamera() {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DCamera) return;
  const int angle = TrackBarCameraAngle.GetPosition();
  const int rot = TrackBarCameraRot.GetPosition();
  Scene.angle = angle;
  Scene.rz = DegToRad(rot);
  LabelCameraAngleValue.SetCaption(std::to_string(angle) + " deg");
  LabelCameraRotValue.SetCaption(std::to_string(rot) + " deg");
  o->cameraBlock.defaultCamera = CheckBoxDefaultCamera.GetChecked();
  if (o->cameraBlock.defaultCamera) Objects.SetActiveCamera(Objects.GetCurrentIndex());
  RedrawScene();
}

void TFormObject3D::UpdateCameraButton() {
  const CObject3D* o = Current();
  // The button is enabled only while the view differs from the stored camera, that is, while there
  // is something to store.
  if (o != nullptr && o->kind == kObject3DCamera) ButtonCameraUpdate.SetEnabled(!Scene.CameraEquals(*o));
}

void TFormObject3D::ButtonCameraUpdateClick() {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DCamera) return;
  // The flag is kept across SetCamera, so that storing a view can't change whether this camera is
  // the default.
  const bool isDefault = o->cameraBlock.defaultCamera;
  o->SetCamera(Scene);
  o->cameraBlock.defaultCamera = isDefault;
  ShowCurrentObject();
  RedrawScene();
}

}  // namespace tesk
