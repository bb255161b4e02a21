// TFormNavi: the navigator, a small always-on-top window showing the whole
// active document with the part its window shows outlined. A left drag
// centres the document's view on the pointed place, a right drag zooms it;
// a button bar zooms, turns, mirrors and steps the history, and the status
// line shows the undo and redo labels, or during drags how long each step
// took. The picture and the drags are the navigator view's; this is the
// window around it. Created once, owned by the main window.
// User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TStatusBar.h"
#include "view/CMangaNaviView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QObject;

namespace tesk {

class CConfigFile;
class TMDIChild;
class TMainForm;

// The frame-time readout of a ring of the last eight step durations: slot
// index moved on, ms stored, and the text of their average ("" when it is 0).
std::string NaviFrameTimeText(std::array<std::uint32_t, 8>& times, int& index, std::uint32_t ms);

class TFormNavi : public TForm {
public:
  static constexpr int kToolBarHeight = 22;

  explicit TFormNavi(TMainForm& mainForm);
  ~TFormNavi() override;

  // 230 x 200 at the main window's top right, shown.
  void SetDefaultPlacement();
  // Section "NaviWindow": "Left", "Top", "Width", "Height" and "Visible".
  void SavePlacement(CConfigFile& config) const;
  // The picture fitted to the window again for the active document.
  void FormResize();
  // The picture and its frame drawn into the window, when it is shown.
  void Repaint();
  // The changed part of the active document brought into the picture.
  void RefreshThumbnail();
  // The button bar shown exactly while a document is open, then its buttons.
  void UpdateToolBar();
  void UpdateButtons();
  // A drag step's duration, and the end of the readout.
  void ShowFrameTime(std::uint32_t ms);
  void EndFrameTime();
  void ShowFromTab(bool show);

  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp();
  void FormDblClick();
  void FormMouseWheel(bool down);
  void FormClose();

  void ToolButtonZoomInMouseDown();
  void ToolButtonZoomOutMouseDown();
  void ToolButtonZoomDefaultMouseDown();
  void ToolButtonRotateMouseDown(bool right);
  void ToolButtonFlipMouseDown();
  void ToolButtonDefaultMouseDown();
  void ToolButtonUndoMouseDown();
  void ToolButtonRedoMouseDown();

  TStatusBar StatusBar{this};
  TPanel ToolBar{this};
  TButton ToolButtonZoomIn{&ToolBar};
  TButton ToolButtonZoomOut{&ToolBar};
  TButton ToolButtonZoomDefault{&ToolBar};
  TButton ToolButtonLeft{&ToolBar};
  TButton ToolButtonRight{&ToolBar};
  TButton ToolButtonFlip{&ToolBar};
  TButton ToolButtonDefault{&ToolBar};
  TButton ToolButtonUndo{&ToolBar};
  TButton ToolButtonRedo{&ToolBar};

  std::uint8_t NaviButton = 0;  // of the last press: 0 left, 1 right, 2 middle
  bool NaviVisible = false;
  std::array<std::uint32_t, 8> FrameTimes{};
  int FrameIndex = 0;
  CMangaNaviView NaviView;

private:
  void FormCreate();
  void BuildToolBar();
  TMDIChild* Document() const;

  TMainForm& mainForm_;
  std::unique_ptr<QObject> wheel_;
  bool painted_ = false;  // the picture is in the window's backing image
};

// The main window's navigator: created in the start-up order, its settings
// written at shut-down, its refresh effects and seams filled.
void InstallNavigator(TMainForm& mainForm);

}  // namespace tesk
