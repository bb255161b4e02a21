// The start-up settings load.
#include "settings/LoadConfig.h"

#include "app/CMangaSystem.h"
#include "app/LockFiles.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "settings/ConfigKeys.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <string>

namespace tesk {
namespace {

constexpr const char* kSection = kMainWindowSection;

// Window coordinates stay where the cascade of new windows (25 pixels a
// window) cannot overflow; sizes below the smallest usable window grow.
constexpr int kCoordinateLimit = 32767;
constexpr int kMinWindowSide = 100;

class CSectionReader {
public:
  explicit CSectionReader(const CConfigFile& store) : store_(store) {}

  void Num(const char* key, std::int32_t& setting) const {
    std::int32_t v;
    if (store_.GetNum(kSection, key, &v)) setting = v;
  }
  // The value kept within lo .. hi.
  void Num(const char* key, std::int32_t& setting, std::int32_t lo, std::int32_t hi) const {
    std::int32_t v;
    if (store_.GetNum(kSection, key, &v)) setting = std::clamp(v, lo, hi);
  }
  void Bool(const char* key, bool& setting) const {
    bool v;
    if (store_.GetBool(kSection, key, &v)) setting = v;
  }
  void Str(const char* key, std::string& setting) const {
    std::string v;
    if (store_.GetStr(kSection, key, &v)) setting = std::move(v);
  }
  // A file path keeps its bytes.
  void Path(const char* key, std::string& setting) const {
    std::string v;
    if (store_.GetPath(kSection, key, &v)) setting = std::move(v);
  }
  const CConfigFile& Store() const { return store_; }

private:
  const CConfigFile& store_;
};

// The colour's own alpha byte is not used: the colour is always opaque.
void ReadColour(const CSectionReader& in, const char* key, std::uint32_t& colour) {
  std::int32_t v;
  if (in.Store().GetNum(kSection, key, &v)) colour = static_cast<std::uint32_t>(v) | 0xFF000000u;
}

void ReadOpacity(const CSectionReader& in, const char* key, std::uint8_t& opacity) {
  std::int32_t v;
  if (in.Store().GetNum(kSection, key, &v)) opacity = static_cast<std::uint8_t>(v & 0xFF);
}

void ReadViewFlags(const CSectionReader& in, CMangaSystem& system) {
  TViewSettings& view = system.view;
  in.Bool("RulerShow", view.rulerShow);
  in.Bool("BrushsizeShow", system.brushsizeShow);
  in.Bool("ActiveEmphasis", view.activeEmphasis);
  in.Bool("CheckerBG", view.checkerBG);
  in.Bool("RotAA", view.rotAA);
  in.Bool("NewView", view.newView);
  in.Bool("SkipGrid", view.skipGrid);
  in.Bool("FitZoom", system.fitZoom);
  in.Bool("LayerPreview", system.layerPreview);
}

void ReadGrid(const CSectionReader& in, TGridSetting& grid) {
  const CConfigFile& store = in.Store();
  in.Bool("GridShow", grid.show);
  // The grid dialog's range; 0 would emphasise "every 0-th" line.
  in.Num("GridZoom", grid.zoomEmphasis, 2, 256);
  in.Bool("GridZoomEnabled", grid.zoomGrid);
  // Each setter clamps and selects its unit, so the last size key read
  // decides the unit unless GridUnit is stored.
  std::int32_t n;
  double r;
  if (store.GetNum(kSection, "GridPixelX", &n)) grid.SetPixel(n, grid.pixelY);
  if (store.GetNum(kSection, "GridPixelY", &n)) grid.SetPixel(grid.pixelX, n);
  if (store.GetReal(kSection, "GridCmX", &r)) grid.SetCm(r, grid.cmY);
  if (store.GetReal(kSection, "GridCmY", &r)) grid.SetCm(grid.cmX, r);
  if (store.GetNum(kSection, "GridUnit", &n)) grid.unit = static_cast<std::uint8_t>(n & 0xFF);
}

void ReadSelectionDisplay(const CSectionReader& in, CMangaSystem& system) {
  bool ants = true, color = true;
  in.Bool("SelectAnts", ants);
  in.Bool("SelectColor", color);
  system.ApplySelectDisplay(ants, color);
  ReadOpacity(in, "SelectColorAlpha", system.view.selectColorAlpha);
  ReadColour(in, "SelectColorValue", system.view.selectColorValue);
  ReadOpacity(in, "QuickMaskAlpha", system.view.quickMaskAlpha);
  ReadColour(in, "QuickMaskColor", system.view.quickMaskColor);
}

void ReadFrameMargins(const CSectionReader& in, TViewSettings& view) {
  in.Num("FrameMarginX", view.frameMarginX);
  in.Num("FrameMarginY", view.frameMarginY);
  in.Num("FrameMarginUnit", view.frameMarginUnit, 0, 1);  // 0 mm, 1 pixel
}

// The steps the rotation buttons and keys offer; any other value takes the
// usual one.
void ReadRotationStep(const CSectionReader& in, std::int32_t& step) {
  std::int32_t v;
  if (!in.Store().GetNum(kSection, "ViewRotDeg", &v)) return;
  step = (v == 90 || v == 45 || v == 30 || v == 15) ? v : 30;
}

// The main window's own place. Without a stored state it fills the primary
// screen's work area from its top-left corner; a maximised window keeps the
// size it had. Coordinates stay where window geometry cannot overflow.
void ReadPlacement(const CSectionReader& in, TMainForm& form) {
  const CConfigFile& store = in.Store();
  std::int32_t v;
  if (store.GetNum(kSection, "Left", &v)) form.SetLeft(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
  if (store.GetNum(kSection, "Top", &v)) form.SetTop(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
  QWidget* window = form.Widget();
  std::int32_t state;
  if (!store.GetNum(kSection, "WindowState", &state)) {
    form.SetLeft(0);
    form.SetTop(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize area = screen->availableGeometry().size();
      form.SetWidth(area.width());
      form.SetHeight(area.height());
    }
    return;
  }
  if (state == 0) {
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (store.GetNum(kSection, "Width", &v)) form.SetWidth(std::clamp(v, kMinWindowSide, kCoordinateLimit));
    if (store.GetNum(kSection, "Height", &v)) form.SetHeight(std::clamp(v, kMinWindowSide, kCoordinateLimit));
  } else if (state == 1) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

}  // namespace

void ResetChildPlacement(TMainForm& form) {
  form.ChildLeft = 0;
  form.ChildTop = 0;
  form.ChildWidth = 550;
  form.ChildHeight = 550;
}

void LoadConfig(TMainForm& form) {
  const CSectionReader in(form.Config);
  CMangaSystem& system = form.MangaSystem;

  ResetChildPlacement(form);
  in.Num("ChildLeft", form.ChildLeft, -kCoordinateLimit, kCoordinateLimit);
  in.Num("ChildTop", form.ChildTop, -kCoordinateLimit, kCoordinateLimit);
  in.Num("ChildWidth", form.ChildWidth, kMinWindowSide, kCoordinateLimit);
  in.Num("ChildHeight", form.ChildHeight, kMinWindowSide, kCoordinateLimit);

  ReadViewFlags(in, system);
  ReadGrid(in, system.grid);
  ReadSelectionDisplay(in, system);

  form.LastOpenIndex = 0;
  in.Num("LastOpenIndex", form.LastOpenIndex);
  form.LastOpenFile.clear();
  in.Path("LastOpenFile", form.LastOpenFile);
  form.LastSaveFile.clear();
  in.Path("LastSaveFile", form.LastSaveFile);

  ReadPlacement(in, form);

  bool mouse;
  if (form.Config.GetBool(kSection, "MouseCoordinates", &mouse) && form.MangaControl) {
    form.MangaControl->mouseCoordinates = mouse;
  }

  form.JpegQuality = 80;
  in.Num("JpegQuality", form.JpegQuality, 1, 100);
  form.ThumbSave = false;
  in.Bool("ThumbSave", form.ThumbSave);
  form.ThumbFolder = true;
  in.Bool("ThumbFolder", form.ThumbFolder);
  form.ThumbFolderName = "_thumb_";
  in.Str("ThumbFolderName", form.ThumbFolderName);
  form.ThumbWidth = 256;
  in.Num("ThumbWidth", form.ThumbWidth, 1, 2048);  // the preferences dialog's range
  form.TextSave = false;
  in.Bool("TextSave", form.TextSave);
  form.AutoBackup = false;
  in.Bool("AutoBackup", form.AutoBackup);
  form.AutoBackupFolderName = "_backup_";
  in.Str("AutoBackupFolderName", form.AutoBackupFolderName);
  form.FileLock = false;
  in.Bool("FileLock", form.FileLock);
  // Without a stored name others see this login and host, not a placeholder
  // that tells them nothing.
  form.FileLockUser = DefaultLockUser();
  in.Str("FileLockUser", form.FileLockUser);

  for (std::size_t i = 0; i < form.LayerNames.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    form.LayerNames[i] = "Undefined " + number;
    in.Str(("LayerName" + number).c_str(), form.LayerNames[i]);
  }
  for (std::size_t i = 0; i < form.RecentFonts.size(); ++i) {
    in.Str(("RecentFont" + std::to_string(i + 1)).c_str(), form.RecentFonts[i]);
  }

  // The main window reopens the tablet context with the mode after the load.
  form.TabletMode = 0;
  in.Num("TabletMode", form.TabletMode, 0, 1);
  form.TailMode = 0;
  in.Num("TailMode", form.TailMode, 0, 1);

  ReadFrameMargins(in, system.view);
  form.TailActive = false;
  form.NaviHQ = false;
  in.Bool("NaviHQ", form.NaviHQ);
  system.view.naviHQ = form.NaviHQ;
  ReadRotationStep(in, system.viewRotDeg);
  in.Bool("ZoomCenter", system.view.zoomCenter);

  static_assert(kTabWindowKeys.size() == std::tuple_size_v<decltype(form.TabWindows)>);
  for (std::size_t i = 0; i < form.TabWindows.size(); ++i) {
    form.TabWindows[i] = true;
    in.Bool(kTabWindowKeys[i], form.TabWindows[i]);
  }
}

}  // namespace tesk
