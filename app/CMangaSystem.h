// CMangaSystem: the application-wide settings object that every document
// sees: the display options the settings store keeps and the View menu
// toggles, the grid, the record of the last copy inside the program, the
// dithering setup and the file types the program opens and saves. Without
// Qt, in its own library (app_system), so that engine-side code and tests can
// use it without the windows. User-interface thread only.
#pragma once

#include "engine/EngineSeams.h"
#include "engine/TGridSetting.h"
#include "image/CDither.h"
#include "input/CInputSettingsBase.h"

#include <cstdint>
#include <string>

namespace tesk {

class CMangaCore;

class CMangaSystem : public CMangaSystemBase, public CInputSettingsBase {
public:
  CMangaSystem();
  CMangaSystem(const CMangaSystem&) = delete;
  CMangaSystem& operator=(const CMangaSystem&) = delete;

  int GetLayerThumbSize() const override;
  const TViewSettings& GetViewSettings() const override { return view; }
  const TGridSetting& GetGridSetting() const override { return grid; }
  std::int32_t GetSelectPenMode() const override { return selectPenMode; }
  bool GetBrushSizeShow() const override { return brushsizeShow; }
  std::int32_t GetRotationStep() const override { return viewRotDeg; }

  // The copy commands record the document's resolution here; 0 stores 600.
  void SetCopyDpi(int dpi);
  // Where pasted pixels go in target: the copy's origin when target is the
  // document the copy came from, else the canvas origin.
  void GetPasteOrigin(int& x, int& y, const CMangaCore* target) const;

  // The filter texts of the open dialog (11 entries, all supported files
  // first) and of the image picker (6 entries): description and pattern
  // pairs separated by "|", engine text.
  std::string GetOpenFilter() const;
  std::string GetImageFilter() const;
  // ext is a lower-cased extension with its dot (GetLowerFileExt).
  bool IsOpenableExt(std::string ext) const;
  bool IsSavableExt(std::string ext) const;

  // "SelectAnts" and "SelectColor" as stored: both false keeps the display
  // as it is, since a selection is never shown by nothing.
  void ApplySelectDisplay(bool ants, bool color);

  // The last copy inside the program.
  std::int32_t copyOriginX = 0;  // its top-left corner in canvas pixels
  std::int32_t copyOriginY = 0;
  std::int32_t copyDpi = 600;     // the resolution of the document it came from
  std::uint64_t copySource = 0;   // that document's serial (GetSerial); 0 for none

  // Display options; the view reads the ones in `view`. The selection pen
  // being the current tool is view.quickMask.
  TViewSettings view;
  TGridSetting grid;
  bool fitZoom = false;       // a newly opened document is zoomed to fit its window
  bool layerPreview = false;  // the layer window's previews
  std::int32_t selectPenMode = 0;  // 0 the selection pen adds, 1 it removes
  bool brushsizeShow = false;      // the brush outline follows the pointer
  bool cursorOverlay = true;       // the brush outline is drawn over a copy of the back buffer
  std::int32_t viewRotDeg = 30;    // the step of the view-rotation keys and buttons
  std::int32_t layerThumbSize = 50;  // edge of the square layer thumbnails
  CDither dither;
};

// Whether the clipboard's text looks like object XML the paste commands can
// take: a text whose root element, read from its start without parsing the
// rest, is "VL". The Edit menu asks each time it opens, and any program may
// have put the text there (within the clipboard's text limit); only the
// paste parses it whole.
bool ClipboardHasXml();

// The lower-cased extension of a path's file name with its dot ("" for none).
std::string GetLowerFileExt(const std::string& path);

}  // namespace tesk
