// TMainForm: the main window and the hub of the program. It is the MDI frame
// of the document windows, owns the application-wide objects (the settings
// object, the tool record, the colour and brush state, the recent lists and
// the settings stores), starts up in a fixed order, and offers the two things
// every other window uses: the active document and RefreshAllWindows, which
// turns a refresh mask into exactly the repaints it names. Closing it writes
// the settings and ends the program. User-interface thread only.
#pragma once

#include "app/CMangaSystem.h"
#include "app/DocumentReaders.h"
#include "app/DocumentSeams.h"
#include "app/EditMenuRules.h"
#include "app/LockFiles.h"
#include "app/MainWindowSeams.h"
#include "app/RefreshOrder.h"
#include "app/SettingsFolder.h"
#include "app/ShellSeams.h"
#include "app/TListeners.h"
#include "app/WindowRegistry.h"
#include "core/CConfigFile.h"
#include "core/CMRU.h"
#include "engine/CMangaAlign.h"
#include "engine/EngineTypes.h"
#include "engine/TMangaToolState.h"
#include "image/class_array2.h"
#include "platform/CFontList.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace tesk {

class CImage32;
class CMangaControl;
class CMangaEngine;
class CMangaLayer;
class CMangaUndo;
class CMangaVectorBase;
class CMangaViewBCB;
class CTablet;
class TFormAlign;
class TFormColor;
class TFormCustomLayer;
class TFormHomo;
class TFormSnapName;
class TFormSelectBorder;
class TFormSelectExtend;
class TFormSelectMode;
class TFormSelectRange;
class TFormRasterizeOption;
class TFormResample;
class TFormResize2;
class TFormExport;
class TFormGridSet;
class TFormTab;
class TFormNew;
class TFormNavi;
class TFormProgress;
class TFormControl;
class TFormToolbar;
class TMDIChild;

// Message numbers of the application hook, as the platform's key and pen
// events are told apart (the tablet's packet message is kTabletPacketMessage).
inline constexpr std::uint32_t kMessageKeyDown = 0x100;
inline constexpr std::uint32_t kMessageKeyUp = 0x101;
inline constexpr std::uint32_t kMessageSysKeyDown = 0x104;  // a key pressed while Alt is held, and Alt itself
inline constexpr std::uint32_t kMessageSysKeyUp = 0x105;

// Throttled shortcut actions run at most this often.
inline constexpr std::uint32_t kShortcutRepeatMs = 150;

// One message the application hook sees.
struct TAppMessage {
  std::uint32_t message = 0;
  std::uint16_t key = 0;  // the virtual-key code of a key message
  bool repeat = false;    // a press the held key repeats
};

// The product name, shown as the main window's title and as the default
// caption of message boxes (UTF-8).
inline constexpr const char* kProductName = "ケストラウィンドZEL";

// The menu bar's system colour as an opaque ARGB value: the background of the
// colour window and the toolbar.
std::uint32_t GetPanelColor();

// Where the program runs from and what it was started with.
struct TStartupInfo {
  std::string programFolder;  // the folder of the executable
  std::string argument;       // the first command-line argument, made absolute; "" for none
  const char* xdgConfigHome = nullptr;
  const char* home = nullptr;
};

class TMainForm : public TForm {
public:
  explicit TMainForm(const TStartupInfo& startup, TShellSeams seams = DefaultShellSeams());
  ~TMainForm() override;

  // The active document window, or null; the ready one only once it has
  // been shown at its first zoom.
  TMDIChild* ActiveChild() const;
  TMDIChild* ActiveReadyChild() const;
  // The active document's view, history, current layer, and, on a vector
  // layer, its objects and current object; null where there is none.
  CMangaViewBCB* ActiveView() const;
  CMangaUndo* ActiveUndo() const;
  CMangaLayer* ActiveLayer() const;
  class_array2<CMangaVectorBase, kMaxLayerObjects>* ActiveVectorList() const;
  CMangaVectorBase* ActiveVector() const;

  // A new document window with this caption (engine text), placed from
  // ChildLeft, ChildTop and cascaded 25 pixels for each window already open.
  TMDIChild* CreateChildWindow(const std::string& caption);
  // A document window that closed for good: it is deleted once the events
  // that led to its closing have run, and no accessor returns it meanwhile.
  void ReleaseChildWindow(TMDIChild* child);
  // The end of a menu command or dialog: the active document forgets the
  // keys held meanwhile and is redrawn; the navigator's buttons follow.
  void ForgetHeldKeys();
  // The end of opening a document into a new window: its first zoom, the
  // layout, the recent lists (when asked) and the document's file (the path).
  void FinishDocumentOpen(TMDIChild* window, const std::string& path, bool addToRecent);
  // The first zoom of a newly shown document: with FitZoom on a canvas larger
  // than its view is zoomed down to a step of the zoom table; then centred,
  // and the window is ready from here on.
  void FitZoomOnOpen(TMDIChild& window);
  // The export options dialog, made on first use.
  TFormExport& FormExport();
  // The new-document dialog, made on first use with the "NewWindow" keys and style.xml.
  TFormNew& FormNew();
  // The active document window, the navigator, the layer and the object
  // window laid out again; nothing without a document.
  void ResizeDocumentWindows();
  // The View menu's commands on the active document (nothing without one):
  // a zoom factor; 0 mirrors left-right, 1 takes back the rotation only, 2
  // the rotation and the mirroring. The rendering priority is the setting
  // "NewView"; each open document keeps the canvas point at its centre.
  void SetActiveZoom(double factor);
  void ChangeViewOrientation(int operation);
  void SetViewPriority(bool bitmapPriority);

  // Runs the effects the mask names in the fixed order; 0 does nothing.
  void RefreshAllWindows(std::uint32_t flags);
  // A window takes over an effect of the refresh mask; null gives it back.
  void SetRefreshHandler(TRefreshEffect effect, std::function<void()> handler);
  // Whether a document window is active, for the effects that need one;
  // the document window replaces the default (ActiveChild() != null).
  std::function<bool()> HasActiveDocument;

  // The other windows register their factories and settings writers here.
  CWindowRegistry& Windows() { return windows_; }

  // --- Opening documents (TMainForm_open.cpp) ---
  // Every way of opening a file ends here: the reader chosen by the
  // lower-cased extension, the lock and already-open questions first, then a
  // new document window. True when a document (or a project) was filled.
  bool OpenDocument(const std::string& path, bool addToRecent, bool asTemplate);
  // A document window's document is this file, compared by its real path
  // (a ".vklbin" stands for its ".vkl").
  bool IsDocumentOpen(const std::string& path) const;
  // One warning listing the fonts of the document's text objects that are not installed.
  void ReportMissingFonts(const CMangaEngine& document);
  bool HasMissingFonts(const CMangaEngine& document) const;
  // The open dialog starting in folder (empty: the dialog's own choice);
  // opens each chosen file in turn and answers the last open's result.
  bool ShowOpenDialog(const std::string& folder);
  void FileOpenItemClick();
  // File > Save: the active document under its own name (the save dialog for
  // an untitled one); File > Save As: the save dialog.
  void FileSaveItemClick();
  void FileSaveAsItemClick();
  // A file of the recent list: message 6 for an extension that is not opened.
  bool OpenRecentFile(const std::string& path);
  // Files dropped on the main window, opened in order.
  void OpenDroppedFiles(const std::vector<std::string>& paths);

  // --- New documents (TMainForm_new.cpp) ---
  // A blank document; template index 0 to 3 puts a comic page template on a
  // background vector layer at the bottom. No name, recent entry or lock.
  void NewDocument(int width, int height, int dpi, int kind, int templateIndex);
  // A one-layer document of the first image given, in a new window; null
  // when no image is given or none can be taken.
  TMDIChild* NewDocumentFromTiles(const CImageTile32* t32, const CImageTile8* t8, const CImageTile1* t1, int dpi);
  TMDIChild* NewDocumentFromImage(const CImage32* i32, const CImage8* i8, const CImage1* i1, int dpi);

  // --- Lock files (TMainForm_new.cpp) ---
  // With FileLock on, "<path>.lock" holding LockText(), listed in lock.xml.
  void CreateLockFile(const std::string& path);
  void RemoveLockFile(const std::string& path);
  // Deletes the listed lock files that are this program's, then lock.xml;
  // runs whatever FileLock says.
  void RemoveLockFiles();
  std::string LockListPath() const { return settingsPaths_.folder + "lock.xml"; }
  // FileLockUser and the owner line of this login, host and lock list.
  std::string LockText() const { return MakeLockText(FileLockUser, LockListPath()); }

  // The file readers the program entry installed.
  TDocumentReaders& Readers() { return seams_.readers; }
  // The file writers the program entry installed.
  TDocumentWriters& Writers() { return seams_.writers; }

  // Opens the command-line document at the first activation only.
  void FormActivate();
  // A path another start of the program handed over: opened as a recent
  // file would be.
  void OpenHandedOver(const std::string& path);
  // Writes every setting and releases what the window owns; run when the
  // window closes for good.
  void FormClose();
  // Every settings store written now, as the close writes them: the
  // windows' sections, the main window's keys, the labels, the recent
  // lists, the shortcuts, the brush sets and palettes. The windows stay as
  // they are unless the window is closing (IsClosed()).
  void SaveSettings();
  // The new-document dialog's keys and style.xml, when it was used.
  void SaveNewDocumentSettings();
  // File > Quit.
  void FileQuitItemClick() { Close(); }
  // --- The File menu (TMainForm_file.cpp) ---
  // The menu opens: its items enabled by what the active document allows,
  // the recent lists shown as numbered items.
  void FileItemClick();
  // Recent file, recent folder to open from, recent folder to save into:
  // false for an index outside the list (nothing happens).
  bool ReopenRecentFile(int index);
  bool OpenFromRecentFolder(int index);
  bool SaveAsIntoRecentFolder(int index);
  // File > New: the dialog, then the document its values give.
  void FileNewItemClick();
  // The new-document dialog's values after OK: a document, or a message
  // (and none) for values that cannot make one.
  void NewDocumentFromDialog();
  // File > Close: the active document window's close query.
  void FileCloseItemClick();
  // A document of the clipboard's image: message 2 for one that cannot be
  // read, the opacity question for another program's 32-bit image.
  void FileNewClipItemClick();
  // The tablet mapping (0 virtual screen, 1 primary screen) and reopening.
  void SetTabletMode(int mode);
  // The tablet's use-mouse-coordinates flag toggled, and the item's check with it.
  void FileTabletMouseItemClick();
  // The Edit menu opens: its items enabled by what the active document allows.
  void EditItemClick();
  // Edit > Undo and Edit > Redo: one step of the active document's history,
  // then the windows it names refreshed; nothing while Space is held or a
  // hand drag applies.
  void EditUndoItemClick();
  // The Edit menu's document rotations (kRotateRight .. kRotateHalf).
  void EditRotateItemClick(int code);
  void EditRedoItemClick();
  // A whole-document command of the Edit menu on the active document, then
  // the windows it names refreshed; nothing without a document or while busy.
  void RunDocumentCommand(const std::function<std::uint32_t(TMDIChild&)>& command);
  // Edit > Cut, Copy, Copy Combined and Paste (TMainForm_clipboard.cpp):
  // the clipboard commands on the active document's raster layer; a
  // locked layer refuses Cut with message 139. Objects of a vector layer
  // are the object window's.
  void EditCutItemClick();
  void EditCopyItemClick();
  void EditCopyCombinedItemClick();
  void EditPasteItemClick();
  // The pending-cut marks follow a clipboard that a layer copy replaced.
  void FollowObjectClipboard();
  // --- Select menu (TMainForm_select.cpp) ---
  // Opening it sets the items from the active document's selection and layer.
  void SelectItemClick();
  // Select all, clear and inverse; extend, shrink and blur through the
  // amount dialog; the bounding rectangle; the current layer's pixels.
  void RunSelectCommand(TSelectCommand command);
  void SelectAmountItemClick(TSelectCommand command);
  void SelectBorderItemClick();
  void SelectTransformItemClick();
  // The selected pixels of the current layer float for a free transform.
  void BeginSelectionTransform();
  // A pending selection transform of the active document settled before
  // another operation: an unchanged one is dropped, a changed one applied
  // or dropped as the user answers; false: the user cancelled.
  bool ConfirmPendingTransform();
  // The ants and tint toggles; one of the two always stays on.
  void SelectAntsItemClick();
  void SelectColorItemClick();
  void SelectSettingItemClick();
  // --- The settings dialogs (TMainForm_settings.cpp) ---
  // View > grid settings: the dialog filled from the grid, read back after
  // OK; the active document is drawn again either way.
  void ViewGridSetItemClick();
  // Window > the Tab set: the ten flags into the dialog and back after OK.
  void WindowTabSettingItemClick();
  // File > Preferences, run by the settings code (empty: nothing).
  void FileEnvItemClick();
  // The colour-range window made, bound to the active document and shown
  // by the colour-range refresh.
  void InstallSelectRangeWindow();
  // --- Filter menu (TMainForm_filter.cpp) ---
  // Opening it enables the filters the current layer's kind takes, of those
  // whose command is there; none while busy, transforming or locked.
  void FilterItemClick();
  // The current 32-bit layer turned grey where selected: 0 luminance, 1 the
  // mean of the channels; one undo step. Other kinds stay as they are.
  void FilterMono(int mode);
  // Cloud (kNoiseCloud) or sand (kNoiseSand) over the current layer between
  // the two colours, one undo step; asked first over a wide area.
  void FilterDrawNoise(int kind);
  // --- Window menu (TMainForm_window.cpp) ---
  // Opening it lists the first five document windows, checks the shown
  // tool windows and offers storing the active window's placement.
  void WindowItemClick();
  // A tool window shown or hidden the other way; the user's choice is kept.
  void ToggleToolWindow(TTabWindow window);
  // The wanted top of a tool window, or the lowest one that keeps it below
  // the main window's menu bar (with a gap of 8) when that is larger.
  int ToolWindowMinTop(int top) const;
  bool IsToolWindowVisible(TTabWindow window) const;
  // Each tool window registers what it answers for the Tab key and the
  // Window menu once, when it is made; a window not registered answers nothing.
  void RegisterToolWindow(TTabWindow window, TToolWindowEntry entry);
  const TToolWindowEntry& ToolWindow(TTabWindow window) const;
  // After message 15 is confirmed: every tool window at its default place
  // and shown, and new documents at 0, 0 with 550 x 550 (ResetWindowLayout).
  void WindowInitItemClick();
  void ResetWindowLayout();
  // --- Window layout (TMainForm_layout.cpp) ---
  // The tool window at that position of the Tab set; null while there is none.
  TForm* ToolWindowForm(TTabWindow window) const;
  // The tool windows named (and the main window when asked) put at their
  // default places on the available area of the main window's screen,
  // frames included; the other shown tool windows stay where they are.
  void ArrangeWindows(std::bitset<kTabWindowCount> toolWindows, bool mainWindow);
  // At start, once the windows are made: those without a stored place.
  void ArrangeUnplacedWindows();
  // Once the main window is on screen: the same windows again, now that the
  // window manager's frames are known.
  void ArrangeFramedWindows();
  void WindowCanvasFixItemClick();
  // The i-th document window of the window order focused (restored when minimised).
  void ActivateDocumentWindow(int index);
  std::vector<TMDIChild*> DocumentWindowsInOrder() const;
  // The document window describes its document for the Edit menu, and the
  // later windows add what they know; without one every document item stays off.
  TListeners<TEditMenuInput&> DescribeActiveDocument;
  // Snap menu (TMainForm_snap.cpp): opening it lists the active
  // document's presets; storing asks for a name and puts the brush snap
  // first; applying a preset makes it the first and the live snap. Both
  // mark the document changed, since the presets are saved with it.
  void SnapItemClick();
  void SnapAddItemClick();
  void ApplySnapPreset(int index);
  // Help menu.
  void HelpLocalItemClick();
  void HelpOnlineItemClick();
  void HelpFolderItemClick();
  void HelpVersionItemClick();

  // --- Message hook, keys, drops and hand-over (TMainForm_hook.cpp) ---
  // Every key and pen message of the application passes here before it is
  // dispatched; true: it was handled and goes no further.
  bool ApplicationMessage(const TAppMessage& message);
  // The application came back from minimised.
  void ApplicationRestore();
  // A fresh tablet context with TabletMode, unless a stroke runs.
  void ReopenTablet();
  // Keys of the main window and the tool windows, for the active document.
  void ForwardKeyDown(std::uint16_t key);
  void ForwardKeyUp(std::uint16_t key);
  void HandleGlobalShortcuts();
  // The Tab toggle at most every 300 ms (a held key, the menu item); Now:
  // at once (a fresh press of the key).
  void ToggleToolWindows();
  void ToggleToolWindowsNow();
  // One of the program's windows is active (MainSeams.isAppWindowActive,
  // which the window fills with IsProgramWindowActive): the main window
  // with its documents, or a tool window other than the option and the
  // colour-range window.
  bool IsAppWindowActive() const;
  bool IsProgramWindowActive() const;
  void DoEditFill();
  void DoEditFillPattern();
  void DoEditClear();
  // Files dropped on the window, opened in their order.
  void WMDropFiles(const std::vector<std::string>& paths);
  // Paths dropped or handed over while a long operation or a modal dialog
  // ran, opened by the watch timer once it is over.
  std::size_t PendingOpenCount() const { return pendingOpens_.size(); }

  // --- Timers (TMainForm_timers.cpp) ---
  void TimerWatchTimer();
  void TimerTabletTimer();
  void TimerAntTimer();
  void TimerCaptureTimer();
  void PollShortcutsWithoutDocument();
  void FileCaptureDesktopItemClick();
  TMDIChild* LastActiveChild = nullptr;
  std::uint32_t AntPhase = 0;
  // Whether a long operation runs now: the engine is busy or the progress
  // window is shown.
  bool IsBusy() const;

  const TSettingsPaths& SettingsPaths() const { return settingsPaths_; }
  const TStartupInfo& Startup() const { return startup_; }
  bool IsClosed() const { return closed_; }

  // Owned objects and settings, with the names the other windows use.
  CMangaSystem MangaSystem;
  TMangaToolState ToolState;
  // The snap settings every document points at; held here until the snap
  // window takes them over.
  CMangaAlign Align;
  // The pen reader: made at start-up (closed without a pen device),
  // deleted at shut-down; null before and after.
  CTablet* Tablet = nullptr;
  // What the hook, the shortcut keys and the timers ask of the tool windows.
  TMainWindowSeams MainSeams;
  // What the document windows ask of the later parts.
  TDocumentSeams DocumentSeams;
  std::unique_ptr<CMangaControl> MangaControl;
  CMRU MRUFiles;
  CMRU MRUFolders;
  std::string LastOpenFile;
  std::string LastSaveFile;
  int ChildLeft = 0;
  int ChildTop = 0;
  int ChildWidth = 550;
  int ChildHeight = 550;
  int LastOpenIndex = 1;
  int JpegQuality = 80;
  bool ThumbSave = false;
  bool ThumbFolder = true;
  std::string ThumbFolderName = "_thumb_";
  int ThumbWidth = 256;
  bool TextSave = false;
  bool AutoBackup = false;
  std::string AutoBackupFolderName = "_backup_";
  bool NaviHQ = false;
  bool FileLock = false;
  std::string FileLockUser = DefaultLockUser();  // the name others are shown
  int TabletMode = 0;
  int TailMode = 1;
  bool TailActive = false;
  bool FirstActivate = true;
  std::string ConfigPath;
  CConfigFile Config;
  std::string LabelPath;
  CConfigFile Labels;
  std::string SettingsFolder;
  std::string TemplateFolder;
  CFontList FontList;
  std::array<std::string, 10> RecentFonts;
  std::array<bool, 10> TabWindows{true, true, true, true, true, true, true, true, true, true};
  std::array<std::string, 6> BrushLabels;
  std::array<std::string, 6> PatternLabels;
  std::array<std::string, 6> PaletteLabels;
  std::array<std::string, 14> LayerNames;
  std::uint32_t LastTabToggleTime = 0;
  bool ToolWindowsShown = true;
  std::uint32_t LastShortcutTime = 0;

  // The web address of the online help; the item is off while it is empty.
  std::string OnlineHelpAddress;

  TStatusBar StatusBar{this};
  TMainMenu MainMenu{this};
  TMenuItem FileItem, FileNewItem, FileNewProjectItem, FileNewClipItem, FileLine0, FileOpenItem, FileRecentFileItem,
      FileRecentFolderItem, FileCloseItem, FileLine1, FileSaveItem, FileSaveAsItem, FileSaveAsFolderItem, FileLine2,
      FileRasterItem, FileRasterNewItem, FileRasterCopyItem, FileLine3, FilePrintSetItem, FilePrintItem, FileLine4,
      FileTwainItem, FileCaptureItem, FileCaptureDesktopItem, FileTabletItem, FileTabletInitItem, FileTabletLine1,
      FileTabletMode0Item, FileTabletMode1Item, FileTabletLine2, FileTabletMouseItem, FileLine5, FileEnvItem, FileQuitItem;
  TMenuItem FileCaptureDeviceItem;
  std::array<TMenuItem, 16> ReOpenItems;
  std::array<TMenuItem, 8> ReOpenFolders;
  std::array<TMenuItem, 8> ReSaveFolders;
  TMenuItem EditItem, EditUndoItem, EditRedoItem, EditLine1, EditCutItem, EditCopyItem, EditCopyCombinedItem,
      EditPasteItem, EditLine2, EditFillItem, EditFillPatternItem, EditClearItem, EditLine3, EditSelectCutItem,
      EditResampleItem, EditResizeItem, EditRotateItem, EditRotateRightItem, EditRotateLeftItem,
      EditRotate180Item, EditRotateMirrorItem, EditRotateUpsideItem, EditLine4, EditLayerCombineItem,
      EditDraftDeleteItem;
  TMenuItem ViewItem, ViewZoomInItem, ViewZoomOutItem, ViewFitWindowItem, ViewZoomItem, ViewZoom100Item,
      ViewZoomLine1, ViewZoom12Item, ViewZoom25Item, ViewZoom33Item, ViewZoom50Item, ViewZoom66Item,
      ViewZoom100bItem, ViewZoom150Item, ViewZoom200Item, ViewZoom300Item, ViewZoomFitItem, ViewLine1,
      ViewMirrorItem, ViewRotEndItem, ViewAllEndItem, ViewLine2, ViewOldItem, ViewNewItem, ViewLine3,
      ViewRulerItem, ViewGridItem, ViewPixelGridItem, ViewGridSetItem, ViewLine4, ViewAAItem, ViewBrushsizeItem, ViewCheckerItem,
      ViewEmphasisItem, ViewLayerPreviewItem;
  TMenuItem SelectItem, SelectAllItem, SelectClearItem, SelectInverseItem, SelectLine1, SelectExtendItem,
      SelectShrinkItem, SelectGaussItem, SelectRectItem, SelectLine2, SelectConvertItem, SelectConvertAddItem,
      SelectLine3, SelectTransformItem, SelectBorderItem, SelectLine4, SelectAntsItem, SelectColorItem,
      SelectSettingItem;
  // The Filter menu's groups and its eighteen items.
  TMenuItem FilterItem, FilterColorItem, FilterColorLevelItem, FilterColorTonecurveItem, FilterColorChannelItem,
      FilterColorHSVItem, FilterColorBalanceItem, FilterColorLine1, FilterColorMonoYItem, FilterColorMonoRGBItem,
      FilterColorLine2, FilterColorPosterItem, FilterBlurItem, FilterBlurGaussItem, FilterBlurMotionItem,
      FilterBlurRadialItem, FilterPixelItem, FilterPixelMosaicItem, FilterPixelNoiseItem, FilterDrawItem,
      FilterDrawConcentItem, FilterDrawRyusenItem, FilterDrawUniItem, FilterDrawLine1, FilterDrawCloudItem,
      FilterDrawSandItem;
  TMenuItem WindowItem, WindowNaviItem, WindowLayerItem, WindowObjectItem, WindowBrushItem, WindowBrushControlItem,
      WindowColorItem, WindowPaletteItem, WindowLine1, WindowTabItem, WindowTabSettingItem, WindowLine2, WindowInitItem,
      WindowCanvasFixItem, MDIChildSepalate;
  std::array<TMenuItem, 5> MDIChildItems;
  // The Snap menu: storing the brush snap, then the document's presets.
  TMenuItem SnapItem, SnapAddItem, SnapLine1;
  std::array<TMenuItem, 10> SnapItems;
  TMenuItem HelpItem, HelpLocalItem, HelpOnlineItem, HelpFolderItem, HelpLine1, HelpVersionItem;

  TTimer TimerWatch;
  TTimer TimerTablet;
  TTimer TimerAnt;
  TTimer TimerCapture;
  std::unique_ptr<TFormProgress> FormProgress;
  // Made in the start-up order of the windows (InstallNavigator,
  // InstallColorWindow, InstallToolbar).
  std::unique_ptr<TFormNavi> FormNavi;
  std::unique_ptr<TFormColor> FormColor;
  std::unique_ptr<TFormToolbar> FormToolbar;
  std::unique_ptr<TFormControl> FormControl;  // (InstallToolOptions)
  std::unique_ptr<TFormAlign> FormAlign;      // (InstallSnapWindow)
  // The naming and value dialogs, made once in the start-up order.
  std::unique_ptr<TFormCustomLayer> FormCustomLayer;
  std::unique_ptr<TFormHomo> FormHomo;
  std::unique_ptr<TFormSnapName> FormSnapName;
  // The selection option dialogs.
  std::unique_ptr<TFormSelectExtend> FormSelectExtend;
  std::unique_ptr<TFormSelectBorder> FormSelectBorder;
  std::unique_ptr<TFormSelectMode> FormSelectMode;
  // The grid and Tab-set dialogs (InstallSettingsDialogs).
  std::unique_ptr<TFormGridSet> FormGridSet;
  std::unique_ptr<TFormTab> FormTab;
  // The preferences dialog, made by the settings code (a TFormEnv).
  std::unique_ptr<TForm> FormEnv;
  std::unique_ptr<TFormSelectRange> FormSelectRange;  // the colour-range window
  // The document-wide Edit dialogs (also the File menu's rasterising and
  // the layer window's scaling).
  std::unique_ptr<TFormResize2> FormResize2;
  std::unique_ptr<TFormResample> FormResample;
  std::unique_ptr<TFormRasterizeOption> FormRasterizeOption;

private:
  void FormCreate();
  void BuildMenus();
  void BuildFileMenu();
  void BuildViewMenu();
  void BuildSnapMenu();
  void BuildSelectMenu();
  void BuildFilterMenu();
  void BuildWindowMenu();
  // Appends the items with their captions (UTF-8 here, engine text in the item).
  static void AddMenuItems(TMenuItem& parent, std::initializer_list<std::pair<TMenuItem*, const char*>> items);
  void ViewItemClick();
  // A View menu switch: the setting flipped and every document laid out and
  // drawn again with it.
  void ToggleViewSetting(bool& setting);
  void UndoRedo(int mode);
  bool HasDocument() const;
  // A new window of a new document that fill made from an image, at dpi.
  TMDIChild* NewDocumentWindow(int dpi, const std::function<void(CMangaEngine&)>& fill);
  void CreateTablet();
  void InstallApplicationHook();
  void OpenOrQueue(const std::string& path);
  void OpenPending();
  void PenTail(TMDIChild* document);

  TStartupInfo startup_;
  TShellSeams seams_;
  TSettingsPaths settingsPaths_;
  CWindowRegistry windows_;
  std::array<std::function<void()>, kRefreshOrder.size()> refreshHandlers_;
  std::array<TToolWindowEntry, kTabWindowCount> toolWindows_;
  std::vector<std::unique_ptr<TMDIChild>> documents_;
  std::vector<std::unique_ptr<TMDIChild>> closing_;  // closed, deleted from the event loop
  std::unique_ptr<TFormExport> formExport_;
  std::unique_ptr<TFormNew> formNew_;
  bool closed_ = false;
  std::unique_ptr<CTablet> tablet_;
  std::unique_ptr<QObject> hook_;  // the application's event filter
  TMangaToolState tailSaved_;      // the tool before the pen-tail eraser, when no toolbar keeps it
  std::vector<std::string> pendingOpens_;
  bool activeChildGone_ = false;  // the window LastActiveChild named was released
  std::bitset<kTabWindowCount> unplacedToolWindows_;  // placed by default at this start
  // Where the stored places put the other tool windows at this start, given
  // to their frames again once the window manager has framed them.
  std::array<std::pair<int, int>, kTabWindowCount> storedFramePlaces_{};
  std::bitset<kTabWindowCount> storedPlaced_;
  bool mainUnplaced_ = false;
};

// Files dropped on the main window go to OpenDroppedFiles.
void InstallFileDrop(TMainForm& mainForm);
// The grid and Tab-set dialogs registered, and the items that open the
// settings dialogs wired.
void InstallSettingsDialogs(TMainForm& mainForm);

}  // namespace tesk
