// What the main window's message hook, shortcut keys and timers ask of the
// tool windows and commands that land after them: the shortcut table, the
// toolbar, the brush, snap, option, layer, object and navigator windows and
// the fill and clear commands. Each is a plain function the later code (or
// a test) fills; an empty one does nothing and answers "no", 0 or "". The
// events several windows react to are lists of listeners; each window puts
// itself first when it is made, so the window made last reacts first.
#pragma once

#include "app/TListeners.h"
#include "engine/TMangaToolState.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CImage1;
class CImage32;
class CImage8;
class CMangaEvent;
class TForm;
class TMDIChild;

// Positions of the ten tool windows that the Tab key hides and shows, in the
// order of TMainForm::TabWindows.
enum class TTabWindow : std::uint8_t {
  kNavi, kLayer, kObject, kBrush, kBrushControl, kColor, kPalette, kToolbar, kToolOption, kAlign
};
inline constexpr int kTabWindowCount = 10;

// The commands of the Select menu that act on the selection itself.
enum class TSelectCommand : std::uint8_t {
  kAll, kClear, kInverse, kExtend, kShrink, kGauss, kToRect, kLayerPixels, kLayerPixelsAdd
};

struct TMainWindowSeams {
  // The key of a shortcut action (an index of the shortcut table) is down
  // with its Shift state.
  std::function<bool(int action)> isShortcutDown;
  // One of the program's windows is active (main window, documents and the
  // tool windows other than the option window); the main window fills it
  // with TMainForm::IsProgramWindowActive; empty: the main window is.
  std::function<bool()> isAppWindowActive;
  // The 3D-object window is shown: shortcuts wait until it closes.
  std::function<bool()> scene3DWindowShown;

  // Toolbar: a slot chosen as the user's choice; the user's saved choice
  // (empty: the one the pen-tail switch kept); the current tool selected
  // again, as the user's choice or only for now (the pen-tail eraser).
  std::function<void(int slot)> selectToolSlot;
  std::function<TMangaToolState()> savedToolChoice;
  std::function<void()> reselectCurrentTool;
  std::function<void()> reselectCurrentToolTemporary;
  // The key text of a tool's shortcut action, "Shift+" in front when the
  // action asks for Shift, for the toolbar's status line (engine text;
  // empty: none).
  std::function<std::string(int action)> toolKeyName;
  // The same with "Shift+" in front when the action asks for Shift, for the
  // captions of the document window's snap menus.
  std::function<std::string(int action)> shortcutKeyName;
  // A pending selection transform of the active document settled before
  // the toolbar changes the tool; false: the user cancelled. Empty: true.
  std::function<bool()> confirmPendingTransform;

  // The group labels changed: the brush, pattern and palette windows list
  // their groups again.
  TListeners<> groupLabelsChanged;
  // Brush window: panes repainted, the previous (-1) or next (+1) brush chosen.
  std::function<void()> brushPanes;
  std::function<void(int step)> selectBrush;
  // Tool-option window: the brush redraw bar one position on (3 wraps to 0).
  std::function<void()> stepBrushRedraw;
  // Snap window: its settings applied and status rewritten; guide placement begun.
  std::function<void()> updateSnapStatus;
  std::function<void()> beginSnapPlacement;
  // The colour window's position, beside which the toolbar opens by
  // default; false while there is none.
  std::function<bool(int& left, int& top)> colorWindowPlace;
  // The active document's view turned one step (degrees) left or right, to
  // the next multiple of the step; answers refresh flags.
  std::function<std::uint32_t(TMDIChild&, bool right, int step)> rotateViewStep;

  // Edit commands on the active document; each answers refresh flags.
  std::function<std::uint32_t(TMDIChild&)> fillSelected;
  // The document turned or flipped (kRotateRight .. kRotateHalf).
  std::function<std::uint32_t(TMDIChild&, int code)> rotateDocument;
  std::function<std::uint32_t(TMDIChild&)> clearSelected;
  std::function<void()> pastePattern;
  std::function<void()> deleteSelectedObjects;
  // The property dialog of the current layer's object at index (the object
  // window's); a double-click on a text object with the text tool opens it.
  std::function<void(int index)> editObjectProperty;
  // Edit > Copy, Cut and Paste on a vector layer: the object window's
  // object clipboard; markPendingCut lets the cut marks follow a clipboard
  // that a layer copy replaced.
  std::function<void()> copyObjects;
  std::function<void()> cutObjects;
  std::function<void()> pasteObjects;
  std::function<void()> markPendingCut;
  // Edit > trim to the selection and Edit > delete the draft layers.
  std::function<std::uint32_t(TMDIChild&)> trimDocument;
  std::function<std::uint32_t(TMDIChild&)> deleteDraftLayers;
  // Edit > resolution, canvas size and combine layers: their dialog on the
  // document, then the command.
  std::function<std::uint32_t(TMDIChild&)> resampleDocument;
  std::function<std::uint32_t(TMDIChild&)> resizeCanvas;
  std::function<std::uint32_t(TMDIChild&)> combineLayers;
  // Edit > Copy, Copy Combined, Cut and Paste on a raster layer (Paste also
  // with an image for a vector layer), for the document's controller; the
  // owner holds the paste's message boxes. Each answers refresh flags.
  // Each tells over the owner when pixels could not reach the clipboard.
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle owner)> copyLayer;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle owner)> copyCombined;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle owner)> cutLayer;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle owner)> pasteClipboard;
  // The clipboard's image into the image of its depth class (PasteClipboardAsNew);
  // empty or false: no readable image.
  std::function<bool(CImage32*, CImage8*, CImage1*, int& depth)> pasteClipboardAsNew;

  // File menu commands whose windows come with their own parts; empty ones do nothing.
  std::function<void()> newProject;              // the new-project dialog and its file
  // The layer window's project menus: the open project's properties, and a
  // page's document brought up (made when it has none); true when a window
  // was opened or made for it, not when one already showing it is focused.
  std::function<void()> editProjectProperties;
  std::function<bool(int page)> openProjectPage;
  // The project menu's outputs: every page as numbered PSD files, as PNG
  // files for the web, or printed, pages without a document too when
  // withEmpty; and the page-number style dialog, which has the current
  // page's window redrawn through refreshCurrentPage as the style changes.
  std::function<void(bool withEmpty)> exportProjectPsd;
  std::function<void(bool withEmpty)> exportProjectWeb;
  std::function<void(bool withEmpty)> printProject;
  std::function<void(const std::function<void()>& refreshCurrentPage)> editProjectNombre;
  std::function<void()> rasterizeToNewDocument;  // the composite as a new document
  std::function<void()> rasterizeToClipboard;    // the composite to the clipboard
  std::function<void()> printSetup;              // the system print set-up dialog
  std::function<void()> print;                   // the print dialog of the active document
  std::function<void()> scannerInput;            // one image from the scanner as a document
  std::function<void()> captureDevice;           // one frame from a video device as a document


  // Timers.
  TListeners<> pollPointerLeave;  // tool windows drop hover highlights
  // The active document changed (null: none is active): the tool windows
  // follow it.
  TListeners<TMDIChild*> activeDocumentChanged;
  std::function<void(TMDIChild&)> updateDitherSetup;
  std::function<void()> layerMemoryText;        // layer window's undo-memory status
  TListeners<> repaintLists;                    // layer and object lists
  std::function<std::string()> objectStatus;    // object window's status text (engine text)
  std::function<void(const std::string&)> setObjectStatus;
  std::function<void()> naviRefreshThumbnail;   // navigator's deferred image update
  std::function<void()> naviRepaint;
};

// What one tool window answers for the Tab key and the Window menu; the
// main window keeps one for each TTabWindow (TMainForm::RegisterToolWindow).
// An empty answer: hidden, and nothing.
struct TToolWindowEntry {
  // Hidden, or shown again as the user left it.
  std::function<void(bool show)> showFromTab{};
  // For the windows the shell does not own (layer, object, brush, brush
  // control, palette, object fill): whether it shows; shown or hidden by the user (its
  // remembered flag follows); put at its default place and shown.
  std::function<bool()> visible{};
  std::function<void(bool visible)> setVisible{};
  std::function<void()> resetPosition{};
  // The window itself, for the default arrangement; null while there is none.
  TForm* form = nullptr;
};

// The entry of a tool window the shell does not own: the Window menu keeps
// the user's choice in its member `shown`, and `reset` puts it at its
// default place and shows it.
template <class TWindow>
TToolWindowEntry ToolWindowEntryOf(TWindow* window, bool TWindow::*shown, void (TWindow::*reset)()) {
  return {.showFromTab = [window](bool show) { window->ShowFromTab(show); },
          .visible = [window] { return window->GetVisible(); },
          .setVisible = [window, shown](bool visible) {
            window->SetVisible(visible);
            window->*shown = visible;
          },
          .resetPosition = [window, reset] { (window->*reset)(); },
          .form = window};
}

}  // namespace tesk
