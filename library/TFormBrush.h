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

class QWidget;

namespace tesk {

class CConfigFile;
class CMangaControl;

inline constexpr int kBrushGroupCount = 6;

// What the window needs of the program; the main window fills it, a test a
// small fixture. Empty functions do nothing.
struct TBrushWindowHost {
  QWidget* owner = nullptr;               // the main window's widget, or null
  CMangaControl* control = nullptr;       // the drawing state; null once it is gone
  std::string settingsFolder;             // ends with '/'
  const CConfigFile* config = nullptr;    // section "BrushWindow" at creation
  const TMangaToolState* tool = nullptr;  // the current tool (the list is dimmed for some)
  std::array<std::string, kBrushGroupCount> labels{"--", "A", "B", "C", "D", "E"};  // engine text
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
};

class TFormBrush : public TForm {
public:
  explicit TFormBrush(TBrushWindowHost host);
  ~TFormBrush() override;

  // --- Groups and the current brush ---
  void ApplySelectedBrush();
  CBrushInfo* GetSelectedBrush();
  void AddBrush(CBrushInfo& brush);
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
  std::string GetScriptFolder() const { return host_.settingsFolder + "bs/"; }
  std::string GetBitmapFolder() const { return host_.settingsFolder + "bb/"; }
  static void EnsureFolder(const std::string& path);
  // The tip of the bitmap brushes from a picture file, under the wait cursor.
  bool LoadBrushBitmap(const std::string& path);

  // --- Window ---
  void SaveWindowState(CConfigFile& config) const;
  void ResetPosition();
  void ShowFromTab(bool show);
  void FormResize();
  void RepaintPanes();
  void UpdateNameAndStatus();
  void CheckPointerLeave();
  void ApplyBrushPreview();
  void OnBrushListEvent(const TBrushListEvent& event);
  // The drawing state is going away: the window no longer points it anywhere.
  void ReleaseControl() { host_.control = nullptr; }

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

private:
  void FormCreate();
  void BuildMenus();
  void LinkTips();
  bool IsDimmed() const;
  int HeadHeight() const { return BrushPreview ? 80 : 24; }

  TBrushWindowHost host_;
  // Groups whose file failed to read and is still in its place: never
  // written over or deleted.
  std::array<bool, kBrushGroupCount> keepFile_{};
};

// The brush window of the main window: created in the start-up order, its
// window state and brush sets written at shut-down, and the main window's
// brush seams filled.
class TMainForm;
void InstallBrushWindow(TMainForm& mainForm);

}  // namespace tesk
