// The settings and group labels copied into their stores at shut-down.
#include "settings/SaveConfig.h"

#include "app/CMangaSystem.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "settings/ConfigKeys.h"

#include <QWidget>

#include <array>
#include <string>

namespace tesk {
namespace {

constexpr const char* kSection = kMainWindowSection;

// Binds the store to the one section, so each write names just its key and value. The methods can
// be const because they change the store behind the reference, not the writer.
class CSectionWriter {
public:
  explicit CSectionWriter(CConfigFile& store) : store_(store) {}

  void Num(const char* key, std::int32_t value) const { store_.SetNum(kSection, key, value); }
  void Real(const char* key, double value) const { store_.SetReal(kSection, key, value); }
  void Bool(const char* key, bool value) const { store_.SetBool(kSection, key, value); }
  void Str(const std::string& key, const std::string& sjis) const { store_.SetStr(kSection, key, sjis); }
  // A path is the file system's bytes, not Shift_JIS text: it is stored so
  // that it comes back byte for byte.
  void Path(const char* key, const std::string& path) const { store_.SetPath(kSection, key, path); }
  // The colour's 32-bit pattern read as a signed number: opaque colours are negative.
  void Colour(const char* key, std::uint32_t argb) const { Num(key, static_cast<std::int32_t>(argb)); }

private:
  // Held by reference and not owned: the store must outlive the writer.
  CConfigFile& store_;
};

void WritePlacement(const CSectionWriter& out, const TWindowPlacement& window) {
  out.Num("Left", window.left);
  out.Num("Top", window.top);
  // A minimised window updates only its position. If the store has no WindowState yet, none is
  // added, and the next ReadPlacement fills the primary screen's work area.
  if (window.state == TWindowPlacement::TState::Minimised) return;
  out.Num("Width", window.width);
  out.Num("Height", window.height);
  // ReadPlacement applies the stored width and height only for state 0; for state 1 it maximises
  // the window and leaves the size alone.
  out.Num("WindowState", window.state == TWindowPlacement::TState::Maximised ? 1 : 0);
}

void WriteGrid(const CSectionWriter& out, const TGridSetting& grid) {
  out.Bool("GridShow", grid.show);
  out.Num("GridZoom", grid.zoomEmphasis);
  out.Bool("GridZoomEnabled", grid.zoomGrid);
  // A unit byte of 255 is stored as -1, and the load's mask with 0xFF turns it back into 255. The
  // load looks keys up by name and takes GridUnit after the sizes, so writing it before them here
  // does no harm.
  out.Num("GridUnit", static_cast<std::int8_t>(grid.unit));  // a signed byte, sign-extended
  out.Num("GridPixelX", grid.pixelX);
  out.Num("GridPixelY", grid.pixelY);
  out.Real("GridCmX", grid.cmX);
  out.Real("GridCmY", grid.cmY);
}

void WriteDisplay(const CSectionWriter& out, const TMainForm& form) {
  const CMangaSystem& system = form.MangaSystem;
  const TViewSettings& view = system.view;
  out.Bool("RulerShow", view.rulerShow);
  out.Bool("BrushsizeShow", system.brushsizeShow);
  out.Bool("ActiveEmphasis", view.activeEmphasis);
  out.Bool("CheckerBG", view.checkerBG);
  out.Bool("RotAA", view.rotAA);
  out.Bool("NewView", view.newView);
  out.Bool("SkipGrid", view.skipGrid);
  out.Bool("FitZoom", system.fitZoom);
  out.Bool("LayerPreview", system.layerPreview);
  // Without the drawing state (it is made at start-up) the stored value stands.
  if (form.MangaControl) out.Bool("MouseCoordinates", form.MangaControl->mouseCoordinates);
  // Bit 0 of selectDisplay is the ants and bit 1 the colour: a value of 2 stores SelectAnts as
  // false and SelectColor as true. The load hands the two flags to ApplySelectDisplay.
  out.Bool("SelectAnts", (view.selectDisplay & 1) != 0);
  out.Bool("SelectColor", (view.selectDisplay & 2) != 0);
  out.Num("SelectColorAlpha", view.selectColorAlpha);
  // Opaque red, 0xFFFF0000, is stored as -65536 and comes back the same. The load sets the top
  // byte to FF, so a colour with a lower alpha would return opaque.
  out.Colour("SelectColorValue", view.selectColorValue);
  out.Num("QuickMaskAlpha", view.quickMaskAlpha);
  out.Colour("QuickMaskColor", view.quickMaskColor);
}

}  // namespace

TWindowPlacement CurrentPlacement(const TMainForm& form) {
  TWindowPlacement window;
  window.left = form.GetLeft();
  window.top = form.GetTop();
  window.width = form.GetWidth();
  window.height = form.GetHeight();
  const QWidget* widget = form.Widget();
  // Minimised is tested first because a Qt window can carry the minimised and maximised flags
  // together. Such a window must count as minimised, so that its stored size and state are kept.
  if (widget->isMinimized()) {
    window.state = TWindowPlacement::TState::Minimised;
  } else if (widget->isMaximized()) {
    window.state = TWindowPlacement::TState::Maximised;
  }
  return window;
}

// The placement is a parameter of its own, so the position, size and state written are the
// caller's and need not be the live ones. All other values come from the form.
void SaveConfigWith(const TMainForm& form, const TWindowPlacement& window, CConfigFile& store) {
  const CSectionWriter out(store);
  const CMangaSystem& system = form.MangaSystem;
  const TViewSettings& view = system.view;

  WritePlacement(out, window);
  out.Num("ChildLeft", form.ChildLeft);
  out.Num("ChildTop", form.ChildTop);
  out.Num("ChildWidth", form.ChildWidth);
  out.Num("ChildHeight", form.ChildHeight);
  WriteGrid(out, system.grid);
  WriteDisplay(out, form);
  out.Num("LastOpenIndex", form.LastOpenIndex);
  out.Num("TabletMode", form.TabletMode);
  out.Num("TailMode", form.TailMode);
  out.Num("FrameMarginX", view.frameMarginX);
  out.Num("FrameMarginY", view.frameMarginY);
  out.Num("FrameMarginUnit", view.frameMarginUnit);
  out.Num("JpegQuality", form.JpegQuality);
  out.Bool("ThumbSave", form.ThumbSave);
  out.Bool("ThumbFolder", form.ThumbFolder);
  out.Str("ThumbFolderName", form.ThumbFolderName);
  out.Num("ThumbWidth", form.ThumbWidth);
  out.Bool("TextSave", form.TextSave);
  out.Bool("AutoBackup", form.AutoBackup);
  out.Str("AutoBackupFolderName", form.AutoBackupFolderName);
  out.Bool("FileLock", form.FileLock);
  out.Str("FileLockUser", form.FileLockUser);
  out.Bool("NaviHQ", form.NaviHQ);
  // ReadRotationStep accepts only 90, 45, 30 and 15; any other number written here would come back
  // as 30.
  out.Num("ViewRotDeg", system.viewRotDeg);
  out.Bool("ZoomCenter", view.zoomCenter);
  out.Path("LastOpenFile", form.LastOpenFile);
  out.Path("LastSaveFile", form.LastSaveFile);
  // The bound is the size of the key table; LoadConfig asserts at compile time that TabWindows has
  // the same size, which keeps this index in range.
  for (std::size_t i = 0; i < kTabWindowKeys.size(); ++i) out.Bool(kTabWindowKeys[i], form.TabWindows[i]);
  for (std::size_t i = 0; i < form.LayerNames.size(); ++i) {
    // Keys count from 1 while the array counts from 0: element 0 goes to "LayerName1". The load
    // builds its keys the same way, and the recent fonts below follow the same rule.
    out.Str("LayerName" + std::to_string(i + 1), form.LayerNames[i]);
  }
  for (std::size_t i = 0; i < form.RecentFonts.size(); ++i) {
    out.Str("RecentFont" + std::to_string(i + 1), form.RecentFonts[i]);
  }
}

// The form is both the read-only source and, through its Config member, the owner of the store
// being written.
void SaveConfig(TMainForm& form) { SaveConfigWith(form, CurrentPlacement(form), form.Config); }

}  // namespace tesk
