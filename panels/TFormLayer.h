// TFormLayer: the layer window, a tool window over the main window that
// lists the layers of the active document (the list panel paints and
// hit-tests the rows), carries the Layer, Edit and Convert menus with their
// enabling rules, the attribute bar, the add and remove buttons, the project
// and layer tabs and the memory line. It follows the active document and is
// empty without one. Created once at start-up, lives until the program ends.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "panels/CMangaViewLayer.h"
#include "panels/LayerCommands.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TPopupMenu.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"
#include "project/CMangaViewProject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTabBar;

namespace tesk {

class CConfigFile;
class TMDIChild;
class TMainForm;
class CMangaLayer;
class TFormLayerProperty;
class TFormPagePreview;
class TFormProjectInsert;
class TFormProjectDelete;
class TFormNombreAdjust;
class CImageView;

// What the window asks of the parts that come after it; an empty one is
// skipped (no emphasis is drawn, no pixels are selected, no dialog opens).
struct TLayerWindowSeams {
  // The canvas drawn with one layer emphasised.
  std::function<void(TMDIChild&, int layer)> drawLayerEmphasis;
  // The pixels of a layer become the selection (add: Shift held).
  std::function<void(TMDIChild&, int layer, bool add)> selectLayerPixels;
  // The layer property dialog for a layer.
  std::function<void(int layer)> editLayerProperty;
  // The halftone dialog on a layer: checked and lines hold the layer's
  // screen going in and the dialog's choice coming out; the modal result.
  std::function<int(CMangaLayer& layer, bool& checked, std::string& lines)> runHalftoneDialog;
  // A page list change written to the project file failed.
  std::function<void()> projectSaveFailed;
};

class TFormLayer : public TForm {
public:
  static constexpr int kTabHeight = 27;
  static constexpr int kPanelHeight = 53;
  static constexpr int kOpHeight = 22;
  static constexpr int kPresetCount = 8;

  explicit TFormLayer(TMainForm& mainForm);
  ~TFormLayer() override;

  // Placement and settings (section "LayerWindow").
  void ResetPlacement();
  void SaveSettings(CConfigFile& config) const;
  void FormClose();
  void ShowFromTab(bool show);

  // Layout and painting of the list area.
  void FormResize();
  void RepaintList();
  int GetListTop() const;
  int GetListHeight() const;
  bool IsPointerInList() const;

  // The pointer in the list; x, y in the window's client.
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(TMouseButton button, int x, int y);
  void FormDblClick();
  void FormKeyDown(std::uint16_t key);
  void FormKeyUp(std::uint16_t key);
  void FormMouseWheel(bool down);
  // The main window's 100 ms poll; PollPointerAt takes the pointer test.
  void PollPointer();
  void PollPointerAt(bool inside);
  void UpdateListCursor();
  // Held keys changed in the document window: a hovered row shows what a
  // click with them would do (Shift flips the other rows), so the list and
  // its cursor follow.
  void HeldKeysChanged();

  // Menus opening: their items enabled by what the active document allows.
  void LayerItemClick();
  void EditItemClick();
  void ConvertItemClick();
  // A command bound to a menu item or button; an item without one stays off.
  void SetCommand(TMenuItem& item, std::function<void()> run);
  void SetCommand(TButton& button, std::function<void()> run);

  // Tabs, status line and scrolling.
  bool IsProjectTabActive() const;
  void ShowProjectTabs();
  void HideProjectTabs();
  void ApplyTab();
  void ShowLayerMenus();
  void ShowProjectMenus();
  void TabControlChange();
  void ScrollBarYScroll();
  void UpdateMemoryStatus();
  void ScrollToCurrentLayer();

  // --- The project tab (TFormLayer_project.cpp) ---
  // The page list sized to the list area, the scroll bar set for its rows.
  void ResizePageList();
  void PaintPageList();
  void PageListMouseDown(int x, int y);
  // Repaints only the rows the move changed; fits the preview to the page.
  void PageListMouseMove(int x, int y);
  void PageListMouseUp();
  void PageListDblClick();
  // The page's document brought up; when a window opened or was made for
  // it, the layer tab shows its layers.
  void OpenProjectPage(int page);
  // The preview's test at a tick: a rest on a page with a document.
  bool PageRestsForPreview() const;
  // A document window showing a page of the project shows its page numbers
  // (none when the project's are off) and is redrawn; one that is no page
  // of it any more loses the numbers it showed; any other is left alone.
  void RefreshPageNombre(TMDIChild& child);
  // RefreshPageNombre for every window showing the current page.
  void RefreshCurrentPageNombre();
  // Every document window's numbers follow the project's pages again.
  void RefreshProjectWindows();
  // The current page changed, its window's numbers shown again, the project
  // file written and the list repainted; nothing without a current page.
  void ChangeCurrentPage(const std::function<void(CMangaPage&)>& change);
  // The page menu's count dialogs, then blank pages before the current page
  // or pages removed from it on (never the last one, never a file); the
  // project written, the windows' numbers and the list laid out again.
  void PageInsertItemClick();
  void PageDeleteItemClick();
  // After a question naming its file: the current page unlinked; the file
  // and its window stay.
  void PageClearItemClick();
  // The adjustment dialog on the current page, shown live in its window;
  // OK writes the project, Cancel puts the page back as it was.
  void PageNombreAdjustItemClick();
  // The thumbnail size of the view items: the pictures made again.
  void SetProjectThumbSize(int size);
  void ManageItemClick();
  void PageItemClick();
  // The view items' commands; the project's and pages' commands come from
  // the project commands through SetCommand, the items off until then.
  void BuildProjectViewCommands();
  // The attribute bar and the buttons follow the current layer.
  void UpdateLayerControls();

  // --- Commands (LayerCommands.cpp, LayerPropertyCommands.cpp) ---
  // Binds the commands to the menus, the attribute bar and the buttons.
  void InstallCommands();
  void AddLayer32();
  void AddLayer8();
  void AddLayer1();
  void AddLayerVector();
  void LayerCopyItemClick();
  // confirm: asked from the bottom button.
  void DeleteCurrentLayer(bool confirm);
  void EditCombineItemClick();
  void ConvertTo1bpp();
  void ConvertTo8bpp(bool applyColor);
  void ConvertTo32bpp();
  void Convert1bppItemClick();
  void Convert8bppItemClick();
  void Convert32bppItemClick();
  void LayerRasterItemClick();
  void LayerClippingItemClick();
  // type 0 the mask item, 1 the inverse-mask item.
  void MaskItemClick(int type);
  void ForeToLayerColor(int layer);
  void LayerColorToFore(int layer);
  void FixHalftone();
  void ConvertHalftoneItemClick();
  void ConvertAlphaItemClick();
  void ConvertBrightItemClick();
  // Edit > 領域の均一化: the value from TFormHomo, then the homogenise command.
  void EditHomogenItemClick();
  // The amount dialog, then the current layer's ink grown or shrunk.
  void EditExtendShrinkClick(bool extend);
  // The resample dialog on the current layer's size, then the layer scaled.
  void EditZoomItemClick();
  void ComboBoxModeChange();
  // x, y in the slider's paint box.
  void PaintBoxAlphaMouseDown(int x, int y);
  void PaintBoxAlphaMouseMove(int x, int y);
  void PaintBoxAlphaMouseUp();
  void CheckBoxProtectClick();
  void CheckBoxLockClick();
  void SaveLayerAsPreset();
  void AddLayerFromPreset(int slot);
  void SpeedButtonAddCustomClick();
  void EditLayerProperty(int layer);
  void EditLayerHalftone(int layer);

  // Emphasis of the hovered layer on the canvas.
  bool IsEmphasizingLayer() const { return EmphasizedLayer != -1; }
  // Ends it; true when one was shown (the caller redraws the canvas).
  bool EndLayerEmphasis();

  // Components.
  std::unique_ptr<QTabBar> TabControl;  // "プロジェクト" (0), "レイヤー" (1)
  TPanel Panel{this};
  TLabel LabelMode{&Panel};
  TComboBox ComboBoxMode{&Panel};
  TCheckBox CheckBoxProtect{&Panel};
  TLabel LabelAlpha{&Panel};
  TPaintBox PaintBoxAlpha{&Panel};
  TLabel LabelAlphaValue{&Panel};
  TCheckBox CheckBoxLock{&Panel};
  TScrollBar ScrollBarY;
  TPanel PanelLayerOp{this};
  TButton SpeedButtonAdd1{&PanelLayerOp}, SpeedButtonAdd8{&PanelLayerOp}, SpeedButtonAdd32{&PanelLayerOp},
      SpeedButtonAddVector{&PanelLayerOp}, SpeedButtonAddCustom{&PanelLayerOp}, SpeedButtonRemove{&PanelLayerOp};
  TStatusBar StatusBar{this};
  TMainMenu MainMenu{this};
  TMenuItem LayerItem, LayerAdd1Item, LayerAdd8Item, LayerAdd32Item, LayerAddVectorItem, LayerAddCustomItem,
      LayerAddCustomLine, LayerAddCustomCurrentItem, LayerLine1, LayerCopyItem, LayerRasterItem, LayerLine2,
      LayerClippingItem, LayerMaskItem, LayerMaskInverseItem, LayerLine3, LayerPropertyItem, LayerLine4,
      LayerDeleteItem;
  std::array<TMenuItem, kPresetCount> LayerAddCustomItems;  // LayerAddCustom0Item ...
  TMenuItem EditItem, EditCombineItem, EditLine1, EditZoomItem, EditRotateItem, EditRotateMirrorItem,
      EditRotateUpsideItem, EditRotateLine, EditRotateRightItem, EditRotateLeftItem, EditRotate180Item,
      EditRotateRadItem, EditLine2, EditExtendItem, EditShrinkItem, EditHomogenItem, EditLine3, EditFore2LayerItem,
      EditLayer2ForeItem;
  TMenuItem ConvertItem, Convert1bppItem, Convert8bppItem, Convert32bppItem, ConvertLine1, ConvertHalftoneItem,
      ConvertAlphaItem, ConvertBrightItem;
  TMenuItem ManageItem, ManagePropertyItem, ManageExportItem, ManageExportFileItem, ManageExportWebItem,
      ManageExportPrintItem, ManageExportLine, ManageExportEmptyItem, ManageExportOptionItem, ManageViewItem,
      ManageViewLarge2Item, ManageViewLargeItem, ManageViewMiddleItem, ManageViewSmallItem, ManageViewLine,
      ManageViewPreviewItem, ManageLine1, ManageFolderItem, ManageLine2, ManageCloseItem;
  TMenuItem PageItem, PageCreateItem, PageLine1, PageSpreadItem, PageNombreItem, PageNombreDefaultItem,
      PageNombreCenterItem, PageNombreOutsideItem, PageNombreInsideItem, PageNombreHideItem, PageNombreLine,
      PageNombreAdjustItem, PageNombreDisableItem, PageLine2, PageInsertItem, PageDeleteItem, PageClearItem;
  TPopupMenu PopupMenu;
  TMenuItem PopupFore2Layer, PopupLayer2Fore;
  TPopupMenu PopupMenuCustom;
  std::array<TMenuItem, kPresetCount> CustomItems;  // Custom0Item ...

  // Fields.
  std::unique_ptr<CMangaViewLayer> LayerView;
  // The program's project, shown on the project tab, and its page list's image.
  CMangaViewProject ProjectView;
  std::unique_ptr<CImageView> PageListImage;
  std::unique_ptr<TFormPagePreview> PagePreview;
  std::array<CImage32, 6> KindIcons;
  std::array<CImage32, 2> PinIcons;
  CImage32 DraftIcon;
  CImage32 LockIcon;
  std::uint8_t PressedButton = 0;  // of the last press: 0 left, 1 right, 2 middle
  int LayerScrollPos = 0;
  int PageScrollPos = 0;
  CMultiTrackBar OpacityBar;
  int EmphasizedLayer = -1;
  std::uint32_t LastPressTick = 0;
  bool ShowAtStart = false;
  bool PointerInList = false;
  TCustomLayers Presets;  // loaded with the window, written with its settings
  int ProjectThumbSize = 0;  // 0: the page list's own default
  bool ProjectPreview = true;  // the page list's default
  bool ProjectEmpty = true;
  // The cursor the list shows (kListCursorDefault, kListCursorNoEntry or a slot).
  int ListCursor = 0;
  TLayerWindowSeams Seams;
  std::unique_ptr<TFormLayerProperty> FormLayerProperty;  // made on first use
  // The page menu's dialogs, made on first use and kept.
  std::unique_ptr<TFormProjectInsert> FormProjectInsert;
  std::unique_ptr<TFormProjectDelete> FormProjectDelete;
  std::unique_ptr<TFormNombreAdjust> FormNombreAdjust;

private:
  void FormCreate();
  void BuildMenus();
  void BuildControls();
  void DrawIcons();
  void LayoutControls();
  void PaintOpacityBar();
  TMDIChild* Document() const;
  void Enable(TMenuItem& item, bool rule);
  void Enable(TButton& button, bool rule);
  // The active document when it has a current layer.
  TMDIChild* CommandDocument() const;
  void AddLayerOfKind(int kind);
  void ConvertLayer(int kind, bool applyColor);
  int LayerUnderPointer() const;
  // The project file written at once, without undo; a failed write is told once.
  void SaveProjectFile();
  // Pages came or went: the file written, the windows' numbers and the list again.
  void PagesMoved();
  // While the attribute bar is filled from the layer its handlers stay still.
  bool updatingControls_ = false;

  TMainForm& mainForm_;
  std::vector<std::unique_ptr<QObject>> wheels_;
  bool painted_ = false;
};

// The main window's layer window: made in the start-up order, its settings
// written at shut-down, its refresh effects and seams filled. The holder
// keeps it for the main window's lifetime.
std::shared_ptr<std::unique_ptr<TFormLayer>> InstallLayerWindow(TMainForm& mainForm);

}  // namespace tesk
