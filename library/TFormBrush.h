// TFormBrush: the brush window. It keeps the user's brushes in six groups,
// each read from its brush-set file at start-up and written at shut-down,
// shows the current group in its list panel, and makes the chosen brush the
// current brush of the drawing state. Every command that changes a group
// re-applies the selection, since the brushes move in memory. Created once
// at start-up; user-interface thread only.
#pragma once

#include "brush/CBrushInfo.h"
#include "engine/TMangaToolState.h"
#include "library/CMangaBrushBitmap.h"
#include "library/CMangaBrushListView.h"
#include "library/BrushSetFile.h"
#include "library/CMangaTextureView.h"
#include "library/CPatternLibrary.h"
#include "library/PatternPane.h"
#include "library/TFormTextureName.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTreeWidget;
class QWidget;

namespace tesk {

class CConfigFile;
class CHookMessage;
class CMangaControl;
class TFormPatternPreview;

inline constexpr int kBrushGroupCount = 6;

// What the window needs of the program; the main window fills it, a test a
// small fixture. Empty functions do nothing.
struct TBrushWindowSeams {
  QWidget* owner = nullptr;               // the main window's widget, or null
  CMangaControl* control = nullptr;       // the drawing state; null once it is gone
  std::string settingsFolder;             // ends with '/'
  const CConfigFile* config = nullptr;    // section "BrushWindow" at creation
  const TMangaToolState* tool = nullptr;  // the current tool (the list is dimmed for some)
  std::array<std::string, kBrushGroupCount> labels{"--", "A", "B", "C", "D", "E"};  // engine text
  // The pattern group labels (engine text; empty: the group's default).
  std::array<std::string, kPatternGroupCount> patternLabels{};
  // The brush designer on a brush: true when the user confirmed. Empty: the
  // brush is taken as it is.
  std::function<bool(CBrushInfo& brush)> designBrush;
  // After the current brush changed: the brush control, snap reference
  // points, the active canvas and the tool options follow.
  std::function<void()> brushApplied;
  // The object window's left and top edges; false while there is none.
  std::function<bool(int& left, int& top)> objectWindowPlace;
  // The main window's bounds, for the default place without an object window.
  std::function<void(int& left, int& top, int& width, int& height)> mainWindowBounds;
  std::function<void(std::uint16_t key)> forwardKeyDown;
  std::function<void(std::uint16_t key)> forwardKeyUp;
  // A wheel turn over the window or its group boxes: to the active document.
  std::function<void(bool down)> wheel;
  // A pending transform of the active document settled before a press on
  // the lists; false: the user cancelled. Empty: true.
  std::function<bool()> confirmPendingTransform;
  // The pattern pane: the selected pattern pasted; a pattern group or tone
  // folder chosen (list its entries); the files dropped on it imported.
  std::function<void()> pastePattern;
  // The pattern paste dialog is shown (no hover popup meanwhile).
  std::function<bool()> pasteDialogShown;
  // Empty: the window's own pattern library lists the entry.
  std::function<void(int entry)> rescanPatternGroup;
  // Empty: the window imports each file into the current pattern group.
  std::function<void(const std::vector<std::string>& paths)> importPatternFiles;
  // The active document's name (engine text) and file path; false when no
  // document is active.
  std::function<bool(std::string& name, std::string& path)> activeDocument;
  // A pattern file was added: the next paste loads the selected entry anew
  // even when its path is the one loaded before.
  std::function<void()> patternAdded;
  // The rename dialog shown modally; true for OK. Empty: ShowModal.
  std::function<bool(TFormTextureName& dialog)> showNameDialog;
  // A file dropped on the brush pane becomes a new brush.
  std::function<void(const std::string& path)> addBrushFromFile;
};

class TFormBrush : public TForm {
public:
  explicit TFormBrush(TBrushWindowSeams seams);
  ~TFormBrush() override;

  // --- Groups and the current brush ---
  void ApplySelectedBrush();
  CBrushInfo* GetSelectedBrush();
  void AddBrush(CBrushInfo& brush);
  // A brush already designed and confirmed joins the current group, selected.
  void AppendBrush(const CBrushInfo& brush);
  bool EditSelectedBrush();
  void CopySelectedBrush();
  // Asks first; nothing without a selection.
  void DeleteSelectedBrush();
  void MoveBrushToGroup(int target);
  void SelectNextBrush();
  void SelectPrevBrush();
  void SelectGroup(int group);  // as choosing it in the group box
  int CurrentGroup() const;
  void SaveBrushGroupState();
  void UpdateBrushMoveItems();

  // Reads the six files (damaged ones are moved aside and reported); true
  // when brush.xml gave at least one brush.
  bool LoadBrushSets();
  // Writes the groups that hold brushes and deletes the files of empty
  // ones; a file that failed to read and could not be kept aside is left
  // alone. False when a file could not be written (reported).
  bool SaveBrushSets();
  std::string GetBrushSetPath(int group) const;
  std::string GetScriptFolder() const { return seams_.settingsFolder + "bs/"; }
  std::string GetBitmapFolder() const { return seams_.settingsFolder + "bb/"; }
  static void EnsureFolder(const std::string& path);
  // The tip of the bitmap brushes from a picture file, under the wait cursor.
  bool LoadBrushBitmap(const std::string& path);

  // --- Window ---
  void SaveWindowState(CConfigFile& config) const;
  void ResetPosition();
  void ShowFromTab(bool show);
  void FormResize();
  void RepaintPanes();
  void PaintSplitterBand();
  void UpdateNameAndStatus();
  void CheckPointerLeave();
  // The same test with the pointer at (x, y) of the client.
  void CheckPointerAt(int x, int y);
  void ApplyBrushPreview();
  void OnBrushListEvent(const TBrushListEvent& event);

  // --- Panes ---
  // Selection tools and the stamp show the pattern pane, the other painting
  // tools the brush pane; other tools leave it.
  void AutoPaneForTool();
  void SetPaneMode(int mode);
  int GetPaneMode() const { return PaneMode; }
  void ApplyPatternPreview();
  void OnPatternListEvent(const TPatternListEvent& event);
  // The pattern library's panel (not owned; null: an empty pane).
  void SetPatternPanel(IPatternPanel* panel);
  bool IsOnSplitter(int x) const { return x >= TreeWidth && x < TreeWidth + kSplitterWidth; }
  void SelectPatternEntry(int entry);  // as choosing it in the pattern group box
  // Lists group entry into the pattern library and selects its first entry.
  void RescanPatternGroup(int entry);
  // The pattern group box from the labels and the tone folders; the chosen
  // entry stays when it is still one. The list is not scanned again.
  void RebuildPatternTree();
  // New group labels (empty: the group's default): the brush group box and
  // the move menus show them, the pattern groups are listed again; the
  // chosen groups stay.
  void UpdateGroupLabels(const std::array<std::string, kBrushGroupCount>& brushLabels,
                         const std::array<std::string, kPatternGroupCount>& patternLabels);
  // A click on node e of the group tree: as choosing entry e in the group box.
  void TreeViewClick(int entry);
  void SavePatternGroupState();
  void RestorePatternGroupState(int entry);
  void UpdatePatternMoveItems();
  // The pattern menu. Each command checks every step on disk and reports a
  // failure; a refused or failed command leaves the disk and the list as
  // they were.
  void TextureItemClick();
  void AddPatternFromFile();
  void TextureAddDocumentItemClick();
  // Copies the file at path (image: its picture) into the current group.
  void ImportPatternFile(const CImage32& image, const std::string& path);
  // Reads each file and imports it; an unreadable one is reported.
  void ImportPatternFiles(const std::vector<std::string>& paths);
  void TextureNameItemClick();
  void MovePatternToGroup(int group);
  void TextureDeleteItemClick();
  // A press on the pattern preview box pastes the selected pattern.
  void PaintBoxTextureMouseDown();
  // The preview boxes' pointer: a hand over something selected, else "no".
  void UpdatePreviewCursors();
  // Local files dropped on the window; paths that are not files are skipped.
  void DropFiles(const std::vector<std::string>& paths);
  // The list area of the shown pane, in client coordinates.
  void ListArea(int& x, int& y, int& width, int& height) const;
  // The hover popup of the patterns (not owned; null: none).
  void SetPatternPopup(TFormPatternPreview* popup) { PatternPopup = popup; }
  // The pointer at (x, y) of the client counts as over a pattern for the
  // popup: the pattern pane, between the tree and the right edge and below
  // the head panel, the group list closed, a hovered pattern whose tone
  // picture is at least 2 x 2, and no paste dialog shown.
  bool IsOverPatternAt(int x, int y) const;
  // The same at the pointer's position now.
  bool IsPointerOverPattern() const;
  // The hovered pattern's tone picture (and a ".tn1" file's loop image
  // below it) drawn into the popup, which is sized to it and placed beside
  // the window; the popup's timer then decides whether it shows.
  void PreparePatternPopup();
  static constexpr int kSplitterWidth = 3;
  // The drawing state is going away: the window no longer points it anywhere.
  void ReleaseControl() { seams_.control = nullptr; }

  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(TMouseButton button, int x, int y);
  void FormDblClick();
  void FormClose() { VisibleFlag = false; }

  // Components.
  TStatusBar StatusBar{this};
  TPanel PanelBrush{this};
  TLabel LabelBrushName{&PanelBrush};
  TComboBox ComboBoxBrush{&PanelBrush};
  TPaintBox PaintBoxBrush{&PanelBrush};
  TScrollBar ScrollBarY;
  TMainMenu MainMenuBrush{this};
  TMenuItem BrushItem, BrushAddItem, BrushCopyItem, BrushMoveItem, BrushDeleteItem, N1, BrushPropertyItem;
  std::array<TMenuItem, kBrushGroupCount> BrushMoveItems;
  TMenuItem ViewBrushItem, ViewBrushNormalItem, ViewBrushListItem, N3, ViewBrushPreviewItem;
  TPanel PanelTexture{this};
  TLabel LabelTextureName{&PanelTexture};
  TComboBox ComboBoxTexture{&PanelTexture};
  TPaintBox PaintBoxTexture{&PanelTexture};
  // The place of the pattern folder tree, left of the pattern panel.
  TPanel TreeView{this};
  // The group tree in it: one read-only top-level node per group box entry.
  QTreeWidget* GroupTree = nullptr;
  // The pattern commands are the pattern library's; it fills this menu.
  TMenuItem TextureItem, TextureAddFileItem, TextureAddDocumentItem, TextureMoveItem, N2, TextureNameItem,
      TextureFolderItem, N5, TextureDeleteItem;
  std::array<TMenuItem, kBrushGroupCount> TextureMoveItems;
  std::unique_ptr<TFormTextureName> FormTextureName;
  TMenuItem ViewPatternItem, ViewPatternNormalItem, ViewPatternListItem, ViewPatternCatalogueItem, N4,
      ViewPatternPreviewItem;

  // State.
  bool BrushPreview = true;
  bool VisibleFlag = false;
  bool RightButton = false;
  bool PointerInside = false;
  std::unique_ptr<CMangaBrushListView> BrushList;
  std::array<std::vector<CBrushInfo>, kBrushGroupCount> BrushGroups;
  struct TGroupState {
    int selected = 0;
    int scroll = 0;
  };
  std::array<TGroupState, kBrushGroupCount> BrushGroupStates{};
  CMangaBrushBitmap TipBitmap;
  // Kept as read for the keys of the pattern pane, which writes them back.
  int TreeWidth = 97;
  int PatternViewMode = 2;
  bool PatternPreview = false;
  int PaneMode = 0;
  bool Switching = false;
  bool Rebuilding = false;
  bool SplitterDrag = false;
  IPatternPanel* PatternPanel = nullptr;
  TFormPatternPreview* PatternPopup = nullptr;
  // The pattern library and its panel, made with the window.
  std::unique_ptr<CPatternLibrary> PatternLibrary;
  std::unique_ptr<CMangaTextureView> PatternView;
  // Selected index and scroll position of the pattern groups and tone folders.
  std::array<TGroupState, 256> PatternGroupStates{};

private:
  void FormCreate();
  void BuildMenus();
  void LinkTips();
  bool IsDimmed() const;
  int HeadHeight() const { return BrushPreview ? 80 : 24; }
  int PatternHeadHeight() const { return PatternPreview ? 80 : 24; }
  int ShownHeadHeight() const { return PaneMode == 0 ? HeadHeight() : PatternHeadHeight(); }
  void LayoutBrushPane();
  void LayoutPatternPane();
  void BuildPatternMenus();
  void BuildTextureMenu();
  // item appended to parent with its caption (UTF-8).
  static void AddMenuItem(TMenuItem& parent, TMenuItem& item, const char* caption);
  void InstallDrops();
  int CurrentPatternGroup() const { return ComboBoxTexture.GetItemIndex(); }
  // The result of a command shown to the user; true when it was done.
  bool ReportPatternCommand(const TPatternCommand& command, const std::string& name, const char* failure,
                            const std::string& takenMessage, std::uint8_t takenIcon);
  void AfterPatternListChange();

  TBrushWindowSeams seams_;
  // Groups whose file failed to read and is still in its place: never
  // written over or deleted.
  std::array<bool, kBrushGroupCount> keepFile_{};
  // Shown in the pattern pane while the pattern library has no panel.
  CImageView emptyPane_;
  CImageView splitterBand_;
  std::unique_ptr<CHookMessage> brushComboHook_;
  std::unique_ptr<CHookMessage> textureComboHook_;
  std::unique_ptr<QObject> wheel_;
  std::unique_ptr<QObject> drops_;
};

// The brush window of the main window: created in the start-up order, its
// window state and brush sets written at shut-down, and the main window's
// brush seams filled.
class TMainForm;
void InstallBrushWindow(TMainForm& mainForm);

}  // namespace tesk
