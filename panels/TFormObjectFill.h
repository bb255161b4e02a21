// TFormObjectFiller: the tool window "オブジェクトの塗り設定" listing the fill
// entries of the current object of the active vector layer (the fill list
// panel paints and hit-tests them). It shows itself while such an object
// has entries and the object window is shown, deletes the current entry,
// and edits a gradation entry in the fill property dialog. What it needs
// of the main window and of the object window comes through its seams, so
// a plain record can carry it. Created once at start-up, lives until exit.
// User-interface thread only.
#pragma once

#include "panels/CMangaViewFill.h"
#include "panels/TFormFillerProperty.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TScrollBar.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace tesk {

class CConfigFile;
class CFiller;
class CMangaEngine;
class CMangaUndo;
class CMangaVectorBase;
class CMangaViewBase;

inline constexpr const char* kObjectFillSection = "ObjectFillerWindow";
// Update flags after an entry was deleted or edited.
inline constexpr int kFlagFillEdited = 0x8113;

// The current object of the active layer when that layer is a vector layer
// and the index is valid, with its fill list; null otherwise.
CMangaVectorBase* ActiveFillObject(CMangaEngine* engine);
CFiller* ActiveFillList(CMangaEngine* engine);
// The window is shown exactly when the current object can be filled, has
// fill entries, and the object window is visible.
bool ShouldShowObjectFillWindow(CMangaEngine* engine, bool objectWindowVisible);
// Deletes the current entry of the current object with the undo step
// "Vector ()"; the update flags, 0 when there was nothing to delete.
int DeleteCurrentFillEntry(CMangaViewBase* view, CMangaUndo* undo);
// After an entry changed: the object's thumbnail, the layer's derived data,
// the view and the canvas.
void RefreshAfterFillEdit(CMangaViewBase& view);

struct TObjectFillSeams {
  // The active document's view and undo history; null without a document window.
  std::function<CMangaViewBase*()> activeView;
  std::function<CMangaUndo*()> activeUndo;
  // Whether the object window is shown, and its left, top and client width.
  std::function<bool()> objectWindowVisible;
  std::function<void(int& left, int& top, int& clientWidth)> objectWindowPlace;
  // The main window's refresh of every window for update flags.
  std::function<void(int flags)> refresh;
  // Keys typed here and wheel turns over the window go to the active
  // document as if there (down: towards the user).
  std::function<void(std::uint16_t key)> keyDown;
  std::function<void(std::uint16_t key)> keyUp;
  std::function<void(bool down)> wheel;
};

class TFormObjectFiller : public TForm {
public:
  TFormObjectFiller(const CConfigFile& config, TObjectFillSeams seams);
  ~TFormObjectFiller() override;

  void ResetPosition();
  void SaveWindowState(CConfigFile& config) const;
  void Redraw();
  void FormResize();
  void TimerVisibleTimer();
  void FormMouseMove(int x, int y);
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseUp();
  void FillItemClick();
  void FillDeleteItemClick();
  void FormDblClick();

  bool GetVisibleSetting() const { return visibleSetting_; }
  CMangaViewFiller& Panel() { return *panel_; }

  TStatusBar StatusBar{this};
  TScrollBar ScrollBarY;
  TMainMenu MainMenu{this};
  TMenuItem FillItem;
  TMenuItem FillDeleteItem;
  TTimer TimerVisible;
  TFormFillerProperty FormFillerProperty;
  // Runs the dialog; ShowModal unless its seams put another in.
  std::function<TModalResult(TFormFillerProperty&)> runDialog;

private:
  CMangaViewBase* View() const;
  CFiller* Fills() const;
  void Refresh(int flags) const;

  TObjectFillSeams seams_;
  bool visibleSetting_ = false;
  std::unique_ptr<CMangaViewFiller> panel_;
  std::unique_ptr<QObject> wheel_;
};

}  // namespace tesk
