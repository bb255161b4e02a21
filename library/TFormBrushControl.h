// TFormBrushControl: the brush control window. It shows and edits the brush
// the next stroke uses: the stroke record points at the current brush of
// the brush window, or at the eraser's or the stamp's own brush while those
// tools are chosen. A 64 x 64 preview at the canvas zoom (a press on it puts
// the diameter back to the stored size), bars for the diameter, minimum
// diameter and opacity and a row per brush parameter; the status bar names
// the value last touched. Created once at start-up; user-interface thread
// only.
#pragma once

#include "engine/TMangaToolState.h"
#include "library/CMangaBrushControlView.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tesk {

class CBrushInfo;
class CConfigFile;
class CImage32;
class CMangaControl;
class CWheelForwarder;

// What the window needs of the program; the main window fills it, a test a
// small fixture. Empty functions do nothing and answer "no document".
struct TBrushControlSeams {
  QWidget* owner = nullptr;
  CMangaControl* control = nullptr;       // the drawing state; null once it is gone
  const CConfigFile* config = nullptr;    // section "BrushControlWindow" at creation
  const TMangaToolState* tool = nullptr;  // which brush is acted on
  // The active document's canvas zoom and resolution; false without one.
  std::function<bool(double& zoom, int& dpi)> activeDocument;
  // The active document shows a circle of that diameter at its centre, and
  // removes it again.
  std::function<void(double diameter)> previewBrushSize;
  std::function<void()> endBrushSizePreview;
  // The brush window shows the edited brush (its resize handler).
  std::function<void()> brushWindowChanged;
  // The brush window's left and top, for the default place; false: none.
  std::function<bool(int& left, int& top)> brushWindowPlace;
  std::function<void(std::uint16_t key)> forwardKeyDown;
  std::function<void(std::uint16_t key)> forwardKeyUp;
  std::function<void(bool down)> wheel;  // to the active document
};

class TFormBrushControl : public TForm {
public:
  static constexpr int kWidth = 212;
  static constexpr std::uint32_t kResetHoldMs = 500;

  explicit TFormBrushControl(TBrushControlSeams seams);
  ~TFormBrushControl() override;

  // The stroke record to the brush of the tool, the bars to its limits and
  // values, the height to its parameters.
  void SyncFromBrush();
  void Refresh();
  void ShowStatus(int item);
  void RefreshStatus() { ShowStatus(statusItem); }
  // The status text for item (0 diameter, 1 minimum diameter, 2 opacity);
  // empty for any other item or without a brush.
  std::string StatusText(int item) const;
  void AdjustHeight();
  static int ClientHeightFor(int parameterCount, int statusBarHeight);
  void SavePosition(CConfigFile& config) const;
  void ResetPosition();
  void ShowFromTab(bool show);
  void CheckPointerLeave();
  // The same test with the pointer at (x, y) of the client.
  void CheckPointerAt(int x, int y);
  // The sizes bar's thumb at the brush's size (the main window's brush-size refresh).
  void SyncSizeBar();
  void ReleaseControl();

  void FormResize();
  void FormMouseDown(int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(int x, int y);
  void FormClose() { visibleFlag = false; }

  TStatusBar StatusBar{this};
  std::array<std::unique_ptr<CImage32>, 3> barIcons;
  std::array<std::unique_ptr<CImage32>, 2> checkIcons;
  CMangaBrushControlView view;
  int statusItem = 0;
  std::uint32_t resetTime = 0;
  bool visibleFlag = false;
  bool pointerInside = false;

private:
  void FormCreate();
  void MakeIcons();
  double Zoom() const;
  void SetStatusText(const std::string& text);

  TBrushControlSeams seams_;
  std::unique_ptr<CWheelForwarder> wheel_;
};

}  // namespace tesk
