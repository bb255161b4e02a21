// TFormToolbar: the small always-on-top window where the user picks the
// current tool: 30 tool icons in two columns, the current one framed, and a
// status line with the key of the chosen tool. Choosing writes the main
// window's tool record, switches the selection-pen mode and brings the
// windows that depend on the tool up to date; the toolbar also keeps the
// user's last own choice, which the pen-tail eraser leaves alone. Created
// once, owned by the main window. User-interface thread only.
#pragma once

#include "app/ToolSlots.h"
#include "engine/TMangaToolState.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace tesk {

class CConfigFile;
class TMainForm;

// What the toolbar asks of the windows that follow the tool; each is filled
// by its window, and an empty one does nothing.
struct TToolbarSeams {
  std::function<void()> brushListMode;        // brush window: list mode for the tool
  std::function<void()> updateControlStates;  // tool option window: enabled controls
  std::function<void()> showPanelForTool;     // tool option window: the panel of the tool
  std::function<void()> redrawPreviews;       // tool option window: density, stamp, gradation
  std::function<void()> brushControl;         // brush control: bound to the tool's brush, bars, status
  // The tool option window's name label (engine text) and icon box.
  std::function<void(const std::string& caption)> setToolCaption;
  std::function<void(const CImage32& icon)> showToolIcon;
  // The colour window's position, beside which the toolbar opens by
  // default; false while there is none.
  std::function<bool(int& left, int& top)> colorWindowPlace;
};

class TFormToolbar : public TForm {
public:
  explicit TFormToolbar(TMainForm& mainForm);
  ~TFormToolbar() override;

  // Makes tool slot current (slots outside 0 .. SlotCount - 1 are ignored);
  // unless temporary it becomes the user's saved choice and the status line
  // shows its key.
  void SelectToolSlot(int slot, bool temporary);
  // The slot that shows the main window's tool record (0 for none).
  int ToolSlotFromState() const;
  void ReselectCurrentTool() { SelectToolSlot(ToolSlotFromState(), false); }
  void ReselectCurrentToolTemporary() { SelectToolSlot(ToolSlotFromState(), true); }
  // The grid painted into the back buffer and shown.
  void PaintSlots();
  // Called by the main window's tablet timer: a pointer that left drops the
  // hover highlight.
  void CheckPointerLeave();
  // Beside the colour window, shown.
  void ResetPosition();
  // "Left", "Top" and "Visible" of section "ToolWindow".
  void SavePosition(CConfigFile& config) const;
  int HitTestSlot(int x, int y) const { return HitTestToolSlot(x, y, Columns, SlotCount); }
  // The option window's icon box drawn from icon slot, and its name label.
  void UpdateToolIcon(int slot);
  void BuildToolCaption();
  // The Tab key's hide, and its show, which brings the window back only
  // when the user left it shown.
  void ShowFromTab(bool show);

  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseWheel(bool down);

  TToolbarSeams Seams;
  TStatusBar StatusBar{this};
  int HoverSlot = -1;
  bool WindowShown = false;
  int SlotCount = 0;
  int Columns = kToolColumns;
  TMangaToolState SavedToolState;
  std::unique_ptr<CImageView> BackBuffer;
  CImageView ToolIcon{kToolIconSize, kToolIconSize};
  std::array<CImage32, 32> Icons;
  bool PointerInside = false;

private:
  void FormCreate();
  void FormPaint();
  void FitSize();

  TMainForm& mainForm_;
  std::unique_ptr<QObject> wheel_;
  bool gridShown_ = false;  // the back buffer is in the window's backing image
};

// The main window's toolbar: created in the start-up order, its settings
// written at shut-down, and the main window's toolbar seams filled.
void InstallToolbar(TMainForm& mainForm);

}  // namespace tesk
