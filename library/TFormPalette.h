// TFormPalette: the palette window. It keeps six sets of named colours,
// each read from its file when the window is made and written at
// shut-down, shows the current set in its swatch panel, and makes a picked
// entry the foreground colour (a right click: the background colour). It
// adds the foreground colour, edits, deletes and moves entries and switches
// between the sets. Created once at start-up; user-interface thread only.
#pragma once

#include "library/CMangaPaletteView.h"
#include "library/PaletteFile.h"
#include "library/TFormPaletteProp.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QWidget;

namespace tesk {

class CConfigFile;
class CHookMessage;
class CMangaControl;

inline constexpr int kPaletteSetCount = 6;

// What the window needs of the program; the main window fills it, a test a
// small fixture. Empty functions do nothing.
struct TPaletteWindowSeams {
  QWidget* owner = nullptr;             // the main window's widget, or null
  CMangaControl* control = nullptr;     // the drawing colours; null once they are gone
  std::string settingsFolder;           // ends with '/'
  const CConfigFile* config = nullptr;  // section "PaletteWindow" at creation
  std::array<std::string, kPaletteSetCount> labels{"--", "A", "B", "C", "D", "E"};  // engine text
  // The foreground colour changed: the colour window follows (and with it
  // this window's selection) and the tool previews are redrawn.
  std::function<void()> foreColorChanged;
  // The background colour changed: the colour window repaints, the tool
  // previews are redrawn.
  std::function<void()> backColorChanged;
  // The entry dialog shown modally; empty: ShowModal.
  std::function<TModalResult(TFormPaletteProp& dialog)> showEntryDialog;
  // The colour window's bounds; false while there is none.
  std::function<bool(int& left, int& top, int& width, int& height)> colorWindowBounds;
  // The main window's bounds and its status bar's height.
  std::function<void(int& left, int& top, int& width, int& height)> mainWindowBounds;
  std::function<int()> mainStatusBarHeight;
  // The lowest top a tool window may take below the main window's menu.
  std::function<int(int top)> toolWindowMinTop;
  // The height of all screens together; empty: asked of the screens.
  std::function<int()> virtualScreenHeight;
  std::function<void(std::uint16_t key)> forwardKeyDown;
  std::function<void(std::uint16_t key)> forwardKeyUp;
  // A wheel turn over the window, for the active document (down: towards the user).
  std::function<void(bool down)> wheel;
};

class TFormPalette : public TForm {
public:
  explicit TFormPalette(TPaletteWindowSeams seams);
  ~TFormPalette() override;

  // --- Sets and entries ---
  // The current set: the one chosen in the set list (0 when none is).
  int CurrentSet() const;
  TPaletteSet& Current() { return Sets[static_cast<std::size_t>(CurrentSet())]; }
  std::string PaletteFileName(int set) const;
  // Reads the six files; a damaged one is moved aside and reported, and a
  // file that could not be moved is never written over or deleted.
  void LoadPalettes();
  // Entry i of the current set as the foreground colour and the selection.
  void SelectColor(int i);
  void ApplyViewResult(const TPaletteViewResult& result);
  // The colour window moved to a new foreground colour: hover and
  // selection cleared, the first entry of that colour selected.
  void SyncWithForeColor();
  void SelectSet(int set);  // as choosing it in the set list
  void UpdateGroupCaptions(const std::array<std::string, kPaletteSetCount>& labels);

  // --- Window ---
  // Placement into section "PaletteWindow", then every set with entries
  // written and the files of emptied sets deleted. False when a file could
  // not be written (reported).
  bool SaveState(CConfigFile& config);
  void ResetPosition();
  void ShowFromTab(bool show);
  void CheckPointerLeave();
  void Redraw();
  void UpdateLabels();
  void FormResize();
  // The drawing colours are going away: the window no longer touches them.
  void ReleaseControl() { seams_.control = nullptr; }

  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void FormDblClick();
  void SpeedButtonAddClick();
  void SpeedButtonDeleteClick();
  void ComboBoxSelect();
  void FormClose() { VisibleFlag = false; }

  // Components.
  TPanel Panel{this};
  TButton SpeedButtonAdd{&Panel};
  TButton SpeedButtonDelete{&Panel};
  TPaintBox PaintBox{&Panel};
  TLabel LabelName{&Panel};
  TComboBox ComboBox{&Panel};
  TStatusBar StatusBar{this};
  TScrollBar ScrollBar;
  TFormPaletteProp FormPaletteProp;

  // State.
  bool RightButton = false;
  std::array<TPaletteSet, kPaletteSetCount> Sets;
  CMangaPaletteView View;
  CImageView ColorBox;
  bool VisibleFlag = false;
  bool PointerInside = false;

private:
  void FormCreate();
  bool EditEntry(CMangaPalette& entry);
  std::uint32_t ForeColor() const;

  TPaletteWindowSeams seams_;
  std::unique_ptr<CHookMessage> comboHook_;
  std::unique_ptr<QObject> wheel_;
  // Sets whose file failed to read and is still in its place.
  std::array<bool, kPaletteSetCount> keepFile_{};
  TMouseButton lastPressButton_ = TMouseButton::mbLeft;
  int lastPressX_ = 0;
  int lastPressY_ = 0;
};

// The palette window of the main window: created in the start-up order, its
// state written at shut-down, and the colour window's palette seam and the
// main window's tool-window seams filled.
class TMainForm;
void InstallPaletteWindow(TMainForm& mainForm);

}  // namespace tesk
