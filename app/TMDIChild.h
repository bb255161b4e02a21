// TMDIChild: the MDI window of one open document. It owns the document, its
// undo history, its input controller, the stroke recorder and the canvas
// view with its scroll bars; it routes the canvas's pointer, wheel and key
// events to the controller and hands the flags it answers to the main
// window's refresh, sets the cursor the controller chooses, writes its
// caption and status line, offers the snap and panel-division popups and
// the transform panel, and asks to save a modified document before it
// closes. The main window creates it (CreateChildWindow) and owns it.
// User-interface thread only.
#pragma once

#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "platform/CommonDialogs.h"
#include "platform_qt/CHookMessage.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TPopupMenu.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"
#include "view/CMangaViewBCB.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace tesk {

class CMangaAlign;
class TMainForm;
struct TDocumentSeams;
struct TFilterArea;
struct TEditMenuInput;

class TMDIChild : public TForm {
public:
  explicit TMDIChild(TMainForm& mainForm);
  ~TMDIChild() override;

  // Components.
  TStatusBar StatusBar{this};
  TScrollBar ScrollBarX;
  TScrollBar ScrollBarY;
  TPopupMenu PopupMenuBrush;
  TMenuItem ItemSnapCenter, ItemSnapPara, ItemSnapNone, N2, ItemSnap3D, ItemSnapXY, ItemSnapRad, ItemSnapCircle,
      ItemSnapWay;
  TPopupMenu PopupMenuShape;
  TMenuItem ItemShapeNone, ItemShapeGrid, ItemShapeRuler, ItemShapeRuler2;
  TPanel PanelTransform{this};
  TButton BitBtnOk{&PanelTransform};
  TButton BitBtnCancel{&PanelTransform};
  TCheckBox CheckBoxFilter{&PanelTransform};
  TLabel LabelTransform{&PanelTransform};
  TButton SpeedButtonLeft{&PanelTransform};
  TButton SpeedButtonRight{&PanelTransform};
  TMenuItem ItemSnapCurve, N3, ItemCurveSnapCenter, ItemCurveSnapFixed, ItemCurveSnapCenterEnd, N4;
  TMenuItem RowDivItem, ColumnDivItem, N5, RowDivItem2, ColumnDivItem2;
  TPopupMenu PopupMenuDiv;
  TMenuItem RowDivItem3, ColumnDivItem3, KomaDivItem3;
  TMenuItem KomaDivItem, KomaDivItem2;

  // Owned objects, in the order they are made.
  std::unique_ptr<CMangaEngine> Engine;
  CMangaUndo Undo;
  CMangaEvent Event;
  CStrokeAnalyzer StrokeAnalyzer;
  CMangaViewBCB View;
  CHookMessage HookMessage;
  // Set once the new document has been shown at its first zoom; until then
  // the main window's timers and its ready accessor pass the window by.
  bool Ready = false;
  std::uint32_t LastWatchTime = 0;
  std::uint8_t MouseButton = 0;  // of the last press: 0 left, 1 right, 2 middle
  std::uint32_t MiddleDownTime = 0;
  std::uint32_t LastKeyTime = 0;  // last key release, and an Alt press
  std::int32_t MouseDownX = 0;
  std::int32_t MouseDownY = 0;
  bool PointerInCanvas = false;

  // Names this window for as long as the process runs: never 0, never
  // given to another window, so a reference to a closed one finds nothing.
  const std::uint32_t WindowId;

  // The window the view draws into, as the engine knows windows.
  platform::TWindowHandle CanvasHandle() const;

  // The document's file as the file system names it (UTF-8 bytes), or ""
  // when it has none. The engine's name is only its Shift_JIS form for
  // showing: several characters share one code, so the name never leads
  // back to the file.
  std::string DocumentFile() const;
  // The file becomes the document's own: its path, and the name shown.
  void SetDocumentFile(const std::string& path);

  // Lifecycle.
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void FormDestroy();
  // Takes a document that replaces the whole one (a command rebuilt it).
  void SetEngine(std::unique_ptr<CMangaEngine> engine);
  void RedrawCanvas();
  void PaintCanvas();
  // A filter preview's area (FilterFrame.cpp): the preview rectangle, the
  // selection's mask at the preview level when anything is selected, and the
  // layer offset at that level; no progress.
  void GetPreviewInfo(TFilterArea& area);
  void FormResize();
  bool IsProjectPage() const;
  bool CanUndo() const;
  bool CanRedo() const;
  // Whether closing must ask: the document differs from what the user can
  // get back, the file it was opened from or saved to or, never saved, the
  // blank page it was made as. One made from a picture that no file holds
  // (a capture, a scan, a camera frame, the clipboard) counts as changed
  // until it is saved.
  bool IsModified() const;
  // Ends any drag and stops using the main window's drawing controls and
  // tablet, which the main window is about to free at its close.
  void ReleaseSharedTools();
  // This state is the one closing compares with: the file's, after a save
  // or an open, or a blank new page's.
  void MarkSaved();
  // No file holds what the document shows: it counts as changed until saved.
  void MarkUnsaved();
  // A change that the history does not record (a layer shown or hidden)
  // still makes the document differ from its file until the next save.
  void MarkUnrecordedChange();
  // Export options before writing an image: false when the user cancelled.
  bool AskExportOptions(int& width, int& height, bool alphaAllowed, bool& alpha, int& quality);

  // Saving (TMDIChild_save.cpp). Paths are UTF-8; ext is the lower-cased
  // extension with its dot. True when the file was written; messageShown
  // tells whether the user was already told why not (or cancelled a dialog).
  bool SaveDocument(const std::string& path, const std::string& ext, bool* messageShown, bool addToRecent);
  // The current layer on a canvas-sized image of its own depth, at its
  // offset: what a single-layer save writes. False, target untouched, when
  // there is no current layer of that depth; false also when memory is short.
  bool CopyCurrentLayer32(CImageTile32& target) const;
  bool CopyCurrentLayer8(CImageTile8& target) const;
  bool CopyCurrentLayer1(CImageTile1& target) const;
  // To path, after the format check (message 4); message 12 for a failure
  // that was not reported.
  bool Save(const std::string& path, bool addToRecent);
  // The save dialog in folder (empty: that of LastSaveFile), then the save.
  // nativeFirst offers the native format whatever the document's file is.
  bool SaveAsDialog(const std::string& folder, bool nativeFirst = false);
  // The save dialog in the folder of the document's own file.
  bool SaveAs();
  platform::TFileDialogOptions SaveDialogOptions(const std::string& folder, bool nativeFirst = false) const;
  // The document flattened to the export options' size after the dialog;
  // false when the user cancelled, or (told to the user) when memory for
  // the picture or the flattening ran short.
  bool RasterizeImage32(CImage32& target, bool canKeepAlpha, bool& keepAlpha, int& quality);
  bool RasterizeTile32(CImageTile32& target, bool canKeepAlpha, bool& keepAlpha, int& quality);
  // The side files of a native save; false when the setting is off (or, for
  // the text, when the document holds no text line).
  bool WriteThumbnailSideFile(const std::string& path);
  bool WriteTextSideFile(const std::string& path);

  // Input.
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  // A wheel turn towards the user (down) zooms in, as over the canvas.
  void FormMouseWheel(bool down) { down ? FormMouseWheelDown() : FormMouseWheelUp(); }
  void FormKeyDown(std::uint16_t& key, TShiftState shift);
  void FormKeyUp(std::uint16_t& key, TShiftState shift);
  void FormDblClick();
  void ScrollBarXScroll();
  void ScrollBarYScroll();
  void SetToolCursor(std::uint8_t cursorId);
  void TrackPointer();

  // Commands of this window and of the View menu.
  void ZoomIn(bool aboutCentre);
  void ZoomOut(bool aboutCentre);
  void ZoomTo(double zoom);
  void FitToWindow();
  void BeginSnapDirection();
  void BeginSnapDirectionAt(int x, int y);
  void EndSnapDirection();
  void ApplyTransform();
  void CancelTransform();
  void RotateTransform90(bool right);
  // The transform panel laid where the tool windows floating over the
  // document leave it in sight; the main window's tablet timer asks again
  // while it shows, as the tool windows move.
  void KeepTransformPanelInSight();
  void DivideFrame(bool rows);
  void DivideFrameDialog();
  // The radial snap, as its menu item sets it (for the shortcut handler).
  void ItemSnapRadSetClick() { SetBrushSnap(4, false); }

  // Caption and status line.
  void UpdateStatus();
  std::string GetPosText() const { return Event.posText; }
  std::string GetKeyWarnText() const { return Event.keyWarnText; }
  std::string GetHintText() const { return Event.hintText; }

  TMainForm& MainForm() const { return mainForm_; }
  // What the Edit menu needs to know of this document.
  void DescribeForEditMenu(TEditMenuInput& in) const;

private:
  void FormCreate();
  void ReportRasterizeMemory(int width, int height);
  // The writers of SaveDocument by what the extension writes: true when the
  // file was written; shown as SaveDocument's messageShown.
  bool SaveLayerAtOwnDepth(const std::string& path, const std::string& ext, const CMangaLayer& layer, bool& shown);
  bool SavePackedDocument(const std::string& path, platform::TWindowHandle owner);
  bool SavePsd(const std::string& path, bool& shown);
  bool SaveFlattened(const std::string& path, const std::string& ext, const CMangaLayer* layer,
                     platform::TWindowHandle owner, bool& shown);
  // The written file becomes the document's file: saved mark, lock, recent lists, windows.
  void TakeSavedFile(const std::string& path, const std::string& ext, bool addToRecent);
  void BuildMenus();
  void LayOut();
  bool InputAllowed() const;
  void CursorUpdate() { SetToolCursor(Event.GetCursorId()); }
  // The brush and shape menus' captions, checks and states for this popup.
  void PrepareBrushMenu();
  void PrepareShapeMenu();
  void SetDivisionItems(bool enabled);
  void PopupAt(TPopupMenu& menu, int x, int y);
  // direction +1 in, -1 out, 0 to factor.
  void Zoom(int direction, bool aboutCentre, double factor);
  void RelayAfterDivision();
  void SetBrushSnap(std::uint8_t mode, bool buttonsOnly);
  void SetShapeSnap(std::uint8_t mode);
  CMangaAlign* Snap() const;
  const TDocumentSeams& Seams() const;
  void Refresh(std::uint32_t flags);

  TMainForm& mainForm_;
  std::unique_ptr<QObject> wheel_;     // turns the canvas's wheel events into the wheel handlers
  // The history's state at the last save or open (or of the blank page);
  // none while no file holds the document.
  std::optional<std::uint64_t> savedState_ = 0;
  std::string filePath_;               // as SetDocumentFile got it
  std::string fileName_;               // the engine name it gave: a rename elsewhere lets the path go
  bool framePresented_ = false;        // the view's frame is in the window since the last draw
};

// The main window's refresh effects that act on the active document (its
// canvas, layout and scroll bars), the Edit menu's view of it, and the
// document controller's handlers of its window's events.
void InstallDocumentWindowHandlers(TMainForm& mainForm);

}  // namespace tesk
