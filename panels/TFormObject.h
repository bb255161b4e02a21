// TFormObject: the object window "情報", a tool window over the main window
// that shows what the active layer of the active document holds: the
// objects of a vector layer, one row each (the object list panel paints and
// hit-tests them), with the Object and Select menus; the information of a
// raster layer, with both menus off. Keys and wheel turns go on to the
// active document; a right click on a 1-bit layer offers the halftone
// rulings. Created once at start-up, lives until the program ends.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "panels/CMangaViewObject.h"
#include "panels/ObjectAddCommands.h"
#include "panels/ObjectClipboard.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPopupMenu.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace tesk {

class CConfigFile;
class CMangaLayer;
class CImage1;
class CImage8;
class CMangaVector;
class TFormDither;
class TFormMove;
class TFormObjectAdd;
class TFormObjectAddPolygon;
class TFormObjectComic;
class TFormObjectImg;
class TFormObjectProperty;
class TFormObjectText;
class TFormZoom;
class TMDIChild;
class TMainForm;

inline constexpr const char* kObjectSection = "ObjectWindow";

// The object window's dialogs, each made once (at its place in the start-up
// order, or at its first use) and kept with their controls' state.
struct TObjectDialogs {
  TObjectDialogs();
  ~TObjectDialogs();
  std::unique_ptr<TFormObjectImg> objectImg;
  std::unique_ptr<TFormMove> move;
  std::unique_ptr<TFormZoom> zoom;
  std::unique_ptr<TFormObjectAdd> add;
  std::unique_ptr<TFormObjectAddPolygon> addPolygon;
  std::unique_ptr<TFormObjectComic> comic;
  std::unique_ptr<TFormObjectText> text;
  std::unique_ptr<TFormObjectProperty> property;
  std::unique_ptr<TFormDither> dither;
};

struct TObjectWindowSeams {
  // The halftone dialog on a layer of the active document (the layer
  // window's); empty: a double click on the halftone sample does nothing.
  std::function<void(int layer)> editLayerHalftone;
  // The layer window's left edge, which this window's default place touches.
  std::function<int()> layerWindowLeft;
  // The levels dialog on the active document, its histogram list preset to
  // mode (0 default, 1 RGB); empty: those information rows open nothing.
  std::function<void(int mode)> executeFilterLevel;
  // The 3D window on a scene object: it loads the scene into its own
  // copies and shows itself modally; on OK it calls beforeStore (which
  // records the object for undo), then writes its copies back into the
  // object, and answers true. Cancel leaves the object alone. Empty: a
  // scene's properties open nothing.
  std::function<bool(CMangaVector& object, const std::function<void()>& beforeStore)> editScene3D;
  // The text dialog for a new text object; empty: the window's own
  // (FormObjectText).
  TNewTextDialog newText;
  // The 3D window on a new scene over target: true for OK, after it wrote
  // its scene into the object. Empty: Add > 3D stays off.
  std::function<bool(const NRECT& target, CMangaVector& object)> scene3D;
};

// One image acquired from the scanner into the image of its depth (bpp 1, 8
// or 32) at its resolution (at least 10 dpi); false when nothing came (the
// failure already told).
using TScanAcquire = std::function<bool(CImage32*, CImage8*, CImage1*, int& bpp, int& dpi)>;

class TFormObject : public TForm {
public:
  static constexpr int kClientWidth = 204;
  static constexpr int kClientHeight = 370;
  static constexpr int kDefaultWidth = 212;
  static constexpr int kDefaultHeight = 225;
  static constexpr int kScrollBarWidth = 17;
  static constexpr std::array<int, 8> kRulings{80, 70, 60, 50, 40, 30, 20, 10};

  explicit TFormObject(TMainForm& mainForm, TObjectWindowSeams hooks = {});
  ~TFormObject() override;

  void SetDefaultPlacement();
  void SaveSettings(CConfigFile& config) const;
  void FormClose();
  void ShowFromTab(bool show);

  void FormResize();
  void RepaintList();
  void ScrollBarYScroll();
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(TMouseButton button, int x, int y);
  void FormDblClick();
  void FormKeyDown(std::uint16_t key);
  void FormKeyUp(std::uint16_t key);
  void FormMouseWheel(bool down);
  // The main window's 100 ms poll; PollPointerAt takes the pointer test.
  void PollPointerLeave();
  void PollPointerAt(bool inside);
  // Held keys changed in the document window: a hovered row shows what a
  // click with them would do (Shift flips the other rows), so it is
  // painted again.
  void HeldKeysChanged();
  void SetHalftoneLines(int lines);
  void AddRecentFont(const std::string& name);

  // Menus opening: their items enabled by the current layer.
  void ObjectItemClick();
  void SelectItemClick();
  // A command bound to an item; an item without one stays off.
  void SetCommand(TMenuItem& item, std::function<void()> run);

  // Commands of the menus.
  void ObjectDeleteItemClick();
  void ObjectCopyItemClick();
  void ObjectMirrorItemClick();
  void ObjectUpsideItemClick();
  void ObjectCenterItemClick();
  void ObjectMoveItemClick();
  void ObjectConvertImageItemClick();
  void ScaleSelectedObjects(bool fixed);
  void ObjectConvertPolygonItemClick();
  void ObjectConvertFrameItemClick();
  void ObjectConvertFrameRectItemClick();
  void SelectAllItemClick();
  void SelectInverseItemClick();

  // Add: the shapes through their dialog and shape command, the others
  // inserted at the insert index.
  void ObjectAddRectItemClick();
  void ObjectAddEllipseItemClick();
  void ObjectAddRectFrameItemClick();
  void ObjectAddFrameItemClick();
  void ObjectAddPolygonItemClick();
  void ObjectAddNameItemClick();
  // A text object at the canvas point (x, y), from the menu or the text tool.
  void AddTextObject(int x, int y);
  void ObjectAddImageItemClick();
  void ObjectAddComicItemClick();
  void ObjectAdd3DItemClick();
  // Export and import of the object exchange file (".qvl").
  void ObjectExportItemClick() { ExportObjectsDialog(); }
  // True when the save dialog was confirmed and the export ran.
  bool ExportObjectsDialog();
  // False after a write that failed, which the user is told of.
  bool ExportObjects(const std::string& path);
  void ObjectImportFileItemClick();
  // False after a file that could not be read, which the user is told of;
  // the layer then stays as it was.
  bool ImportObjects(const std::string& path);
  void ObjectImportTwainItemClick();
  // How a scan is acquired: the scanner through its options dialog unless a
  // test puts another in.
  TScanAcquire acquireScan;

  // The object clipboard on the active document and every open one.
  void CopySelectedObjects();
  void CutSelectedObjects();
  void PasteObjects();
  void MarkPendingCut();
  std::vector<TObjectClipDocument> ClipDocuments() const;

  // The runner of the add dialogs (shapes, polygon, comic template):
  // ShowModal unless a test puts another in.
  std::function<TModalResult(TForm&)> runAddDialog;
  // The dialog runner of the scale dialog; ShowModal unless a test puts another in.
  std::function<TModalResult(TFormZoom&)> runZoomDialog;
  TFormZoom& FormZoom();
  std::function<TModalResult(TFormMove&)> runMoveDialog;
  TFormMove& FormMove();
  // The image object dialog; its live application redraws the active
  // document's current layer.
  TFormObjectImg& FormObjectImg();
  TFormObjectComic& FormObjectComic();
  // The text object dialog, for adding a text object and for editing one;
  // its preview writes into the active document's current text object.
  TFormObjectText& FormObjectText();
  TFormObjectProperty& FormObjectProperty();
  TFormDither& FormDither();
  // Every property dialog is shown through this; ShowModal unless a test puts another in.
  std::function<TModalResult(TForm&)> runPropertyDialog;
  // The property dialog of the current layer's object at index (-1: none)
  // by its kind, or on a raster layer the information row's dialog under
  // the pointer. OK records one undo step; Cancel leaves the document as it
  // was, unmarked.
  void DispatchVectorProperty(int index);
  // The Object menu's Properties: the current object of the active layer.
  void ObjectPropertyItemClick();
  TFormObjectAdd& FormObjectAdd();
  TFormObjectAddPolygon& FormObjectAddPolygon();
  // The active document's current vector layer drawn again after a dialog
  // changed an object's properties while it is open; the modified flag stays.
  void RefreshEditedObject();

  // Components.
  TStatusBar StatusBar{this};
  TScrollBar ScrollBarY;
  TMainMenu MainMenu{this};
  TMenuItem ObjectItem, SelectItem;
  TMenuItem ObjectAddItem, ObjectAddRectItem, ObjectAddEllipseItem, ObjectAddPolygonItem, ObjectAddFrameItem,
      ObjectAddRectFrameItem, ObjectAddLine1, ObjectAddNameItem, ObjectAddImageItem, ObjectAddLine2, ObjectAddComicItem,
      ObjectAdd3DItem, ObjectCopyItem, ObjectLine1, ObjectTransformItem, ObjectMoveItem, ObjectCenterItem,
      ObjectMirrorItem, ObjectUpsideItem, ObjectTransformLine, ObjectZoomItem, ObjectZoomFixedItem, ObjectConvertItem,
      ObjectConvertPolygonItem, ObjectConvertFrameItem, ObjectConvertFrameRectItem, ObjectConvertLine,
      ObjectConvertImageItem, ObjectLine2, ObjectImportItem, ObjectImportFileItem, ObjectImportTwainItem,
      ObjectExportItem, ObjectLine3, ObjectPropertyItem, ObjectLine4, ObjectDeleteItem;
  TMenuItem SelectAllItem, SelectInverseItem;
  TPopupMenu PopupMenu;
  std::array<TMenuItem, 8> RulingItems;  // L80Item .. L10Item

  // Fields.
  std::unique_ptr<CMangaViewObject> ListPanel;
  std::array<CImage32, CMangaViewObject::kIconSlots> KindIcons;
  bool WantVisible = true;
  bool PointerInList = false;
  TObjectWindowSeams Seams;

private:
  void BuildMenus();
  void BindCommands();
  TMDIChild* Document() const;
  CMangaViewBase* ActiveView() const;
  void Enable(TMenuItem& item, bool rule);
  // Runs a command on the active document and refreshes by its answer.
  void RunOnDocument(const std::function<std::uint32_t(TMDIChild&)>& command, std::uint32_t extraFlags);
  TModalResult RunPropertyDialog(TForm& dialog);
  // The property branches (TFormObject_property.cpp).
  void DispatchRasterLayer(TMDIChild& child, const CMangaLayer& layer);
  void EditDither(TMDIChild& child);
  void BringObjectIntoView(TMDIChild& child, const CMangaVector& object);
  void EditTextObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index, bool several);
  void EditImageObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index);
  void EditComicTemplate(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index);
  void EditScene3D(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index);
  void EditShapeObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index);
  // After OK: the layer's objects drawn again and every view refreshed.
  void CommitObjectEdit(TMDIChild& child, CMangaLayer& layer);
  TModalResult RunAddDialog(TForm& dialog);
  // A rectangle-form shape from the add dialog, captioned by message.
  void AddBoxShape(std::uint8_t message, std::uint32_t flags,
                   const std::function<void(TMDIChild&, const NRECT&, std::uint32_t, std::uint8_t)>& add);
  void CopyToClipboard(std::uint32_t type);
  // FormObjectText prepared for a new text and shown through RunAddDialog.
  TNewTextDialog NewTextDialog();

  TMainForm& mainForm_;
  TObjectDialogs dialogs_;
  std::vector<std::unique_ptr<QObject>> wheels_;
  bool painted_ = false;
};

// The main window's object window and object-fill window: made in the
// start-up order, their settings written at shut-down, their refresh
// effects and seams filled. The holder keeps the object window for the
// main window's lifetime.
std::shared_ptr<std::unique_ptr<TFormObject>> InstallObjectWindow(TMainForm& mainForm, TObjectWindowSeams hooks = {});

}  // namespace tesk
