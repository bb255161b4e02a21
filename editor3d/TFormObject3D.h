// TFormObject3D: the 3D perspective editor, a modal window in which the user
// builds the scene of one 3D vector object out of boxes, planes, roofs,
// stairways, imported meshes and saved camera positions, looking at it
// through a live camera. It edits its own copy of the scene; the caller
// writes that copy back into the object after OK and records the undo step.
// Created once at start-up; user-interface thread only.
#pragma once

#include "editor3d/CMangaViewList3D.h"
#include "editor3d/TFormObject3DProperty.h"
#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace tesk {

class CImageView;
class CMangaEngine;
class CMangaVector;
class CScene3DView;

// The controls the box, plane, roof and stairway pages share: the sizes in
// centimetres and the two divisions with their arrows. The plane has no Y.
struct TSizePage3D {
  TSizePage3D(TPageControl* pages, const char* caption, bool withY);
  TTabSheet Sheet;
  TLabel LabelAxes{&Sheet};
  TEdit EditX{&Sheet}, EditY{&Sheet}, EditZ{&Sheet};
  TLabel LabelCm{&Sheet};
  TLabel LabelLong{&Sheet};
  TEdit EditDivLong{&Sheet};
  TUpDown UpDownDivLong{&Sheet};
  TLabel LabelShort{&Sheet};
  TEdit EditDivShort{&Sheet};
  TUpDown UpDownDivShort{&Sheet};
};

class TFormObject3D : public TForm {
public:
  static constexpr int kPageWidth = 196;
  static constexpr int kPageHeight = 133;
  static constexpr int kToolStripHeight = 20;
  static constexpr int kToolIconWidth = 24;
  static constexpr int kOkPanelHeight = 34;
  static constexpr int kScrollBarWidth = 17;

  TFormObject3D();
  ~TFormObject3D() override;

  // An empty scene (the stage alone, the camera reset) for a new object over
  // DocumentRect; the tool stays.
  void NewScene();
  // The object's scene as the working copy, the select tool chosen.
  void LoadScene(const CMangaVector& object);
  // The working copy into the object; a camera never stays its current object.
  void StoreScene(CMangaVector& object);

  void UpdateLayout();
  void RedrawScene();
  void PaintPanel();
  void UpdateStatusBar();
  void UpdateCursor();

  // The form's handlers; positions in client coordinates.
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(TMouseButton button, int x, int y);
  void FormMouseWheel(bool down);
  void FormDblClick();
  void FormKeyDown(std::uint16_t key);
  void FormResize();
  void TimerTimer();

  // The property pages. ShowCurrentObject shows the page of the current
  // object's kind alone, filled from the object; each Apply writes its page
  // into the current object when it is of the page's kind, refusing a bad
  // text with a warning before anything is changed.
  void ShowCurrentObject();
  void ApplyBox();
  void ApplyPlane();
  void ApplyRoof(bool refreshPage);
  void ApplyStairway();
  void ApplyMeshSize();
  // The camera page's bars into the view camera, its check box into the
  // current camera object.
  void ApplyCamera();
  // "更新" enabled while the view differs from the current camera object.
  void UpdateCameraButton();
  // The view camera stored into the current camera object.
  void ButtonCameraUpdateClick();
  // The edit's whole number plus delta, held to 1 .. 1024; a text that is no
  // number is left for the apply that follows to refuse.
  void StepDivision(TEdit& edit, int delta);
  void ComboBoxPlaneTemplateChange();
  // A typed mesh size along axis, with the two others following it while
  // the proportions are kept.
  void EditObjKeyUp(int axis);

  // The menu commands.
  void ObjectItemClick();
  void CameraItemClick();
  void SceneItemClick();
  void AddPrimitive(std::uint8_t kind);
  void ObjectAddFileItemClick();
  void ObjectGroundItemClick();
  void ObjectBillboardItemClick();
  void ObjectDupItemClick();
  void ObjectDeleteItemClick();
  void ObjectPropItemClick();
  // The property dialog on the object at index: the colours picked show at
  // once and Cancel puts the old one back; OK renames the object, moves it
  // where a position was typed and makes its colour the default one.
  void EditObjectProperties(int index);
  void ConvertCurrent(std::uint8_t kind);
  void ObjectConvertNormalItemClick();
  void FlipMesh(int axis);
  void TurnMesh(int axis);
  void CameraAddItemClick();
  void CameraDefaultItemClick();
  void CameraActiveItemClick();
  void CameraInitItemClick();
  void SceneCullingItemClick();
  void SceneShadowingItemClick();
  void SceneOverlayItemClick();

  int ViewWidth() const;
  CScene3DView& View() { return *view_; }

  NRECT DocumentRect;  // the document pixels the object covers
  // The working copy; the edited object itself is left alone until StoreScene.
  CObjects3DList Objects;
  CScene3D Scene;
  std::uint32_t DefaultColor;  // of new boxes, planes, roofs and stairways
  // The document shown under the scene while the overlay is on; null when
  // there is none.
  std::function<const CMangaEngine*()> ActiveDocument;

  TMainMenu MainMenu{this};
  TMenuItem ObjectItem, ObjectAddBoxItem, ObjectAddPlaneItem, ObjectAddRoofItem, ObjectAddStairwayItem, ObjectLine1,
      ObjectAddFileItem, ObjectLine2, ObjectGroundItem, ObjectBillboardItem, ObjectLine3, ObjectDupItem,
      ObjectConvertItem, ObjectDeleteItem, ObjectLine4, ObjectPropItem;
  TMenuItem ObjectConvertBoxItem, ObjectConvertPlaneItem, ObjectConvertRoofItem, ObjectConvertLine1,
      ObjectConvertNormalItem, ObjectConvertLine2, ObjectConvertXItem, ObjectConvertYItem, ObjectConvertZItem,
      ObjectConvertLine3, ObjectRotXItem, ObjectRotYItem, ObjectRotZItem;
  TMenuItem CameraItem, CameraAddItem, CameraLine1, CameraDefaultItem, CameraActiveItem, CameraInitItem;
  TMenuItem SceneItem, SceneCullingItem, SceneShadowingItem, SceneOverlayItem;
  TPageControl PageControl{this};
  TSizePage3D PageBox{&PageControl, "Box", true};
  TSizePage3D PagePlane{&PageControl, "Plane", false};
  TLabel LabelPlaneLongValue{&PagePlane.Sheet}, LabelPlaneShortValue{&PagePlane.Sheet};
  TLabel LabelPlaneTemplate{&PagePlane.Sheet};
  TComboBox ComboBoxPlaneTemplate{&PagePlane.Sheet};
  TTabSheet TabSheetCamera{&PageControl};
  TLabel LabelCameraAngle{&TabSheetCamera}, LabelCameraAngleValue{&TabSheetCamera};
  TTrackBar TrackBarCameraAngle{&TabSheetCamera};
  TLabel LabelCameraRot{&TabSheetCamera}, LabelCameraRotValue{&TabSheetCamera};
  TTrackBar TrackBarCameraRot{&TabSheetCamera};
  TCheckBox CheckBoxDefaultCamera{&TabSheetCamera};
  TButton ButtonCameraUpdate{&TabSheetCamera};
  TSizePage3D PageRoof{&PageControl, "Roof", true};
  TLabel LabelRoofCenter{&PageRoof.Sheet};
  TTrackBar TrackBarRoofCenter{&PageRoof.Sheet};
  TLabel LabelRoofCenterValue{&PageRoof.Sheet};
  TSizePage3D PageStairway{&PageControl, "Stairway", true};
  TLabel LabelStairwayStep{&PageStairway.Sheet};
  TEdit EditStairwayStep{&PageStairway.Sheet};
  TUpDown UpDownStairwayStep{&PageStairway.Sheet};
  TTabSheet TabSheetObj{&PageControl};
  TLabel LabelObjAxes{&TabSheetObj};
  TEdit EditObjX{&TabSheetObj}, EditObjY{&TabSheetObj}, EditObjZ{&TabSheetObj};
  TLabel LabelObjCm{&TabSheetObj};
  TCheckBox CheckBoxObjAspect{&TabSheetObj};
  TScrollBar ScrollBar;
  TPanel Panel{this};
  TButton BitBtnOk{&Panel};
  TStatusBar StatusBar{this};
  TTimer Timer;
  TFormObject3DProperty FormObject3DProperty;

private:
  void BuildMenus();
  void BuildPages();
  // The size page's texts into the current object when it is of kind; a bad
  // text is warned about and leaves the object as it was.
  bool ApplySizePage(const TSizePage3D& page, std::uint8_t kind, const std::string& steps);
  void ShowSizePage(TSizePage3D& page, const CVector3<double>& size, CObject3D& object);
  void ShowPlaneCells(const CObject3D& plane);
  void ShowCamera(const CObject3D& camera);
  platform::TWindowHandle Window() const;
  CObject3D* Current() { return Objects.GetCurrent(); }
  // The document under the object into the overlay at the render size of a
  // w x h view; false when there is nothing to show, which ends the layout.
  bool SampleOverlay(int w, int h);

  CMangaViewList3D listPanel_;
  std::array<CImage32, 3> axisMarkers_;
  std::array<CImage32, 3> toolIcons_;
  std::array<CImage32, 6> kindIcons_;
  std::unique_ptr<CImageView> toolStrip_;
  CImage32 overlay_;  // the document under the object, at the render size
  std::unique_ptr<CScene3DView> view_;
  std::unique_ptr<QObject> wheel_;
  int mouseButton_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  bool mouseDown_ = false;
  // While the pages are filled from the object: the roof's bar then moves
  // without applying the rounded texts back into the object, and the
  // default-camera box without writing itself back.
  bool showing_ = false;
  int statusMode_ = 0;  // over the view: 0 the camera line, 1 the object's angles, 2 a refusal
};

}  // namespace tesk
