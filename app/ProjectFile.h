// The project of pages that File > 新規プロジェクト makes: its settings, the
// page-number style, the pages (each naming a page document beside the
// project file) and the project file (.vkps) it writes. The page list's
// view and the reading of project files belong to the layer window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

// The style of the printed page numbers.
struct CMangaNombreInfo {
  CMangaNombreInfo() { Init(); }
  void Init();

  std::int32_t nombrePos = 0;  // 0 centre, 1 outside, 2 inside, 3 hidden
  std::int32_t nombreAdjustX = 0;  // millimetres
  std::int32_t nombreAdjustY = 0;
  double nombreSize = 14.0;  // points
  std::string nombreFont;    // Shift_JIS; empty: the renderer's fallback face
  std::int32_t nombreEdgePixel = 2;
  bool nombreEdgeEnabled = false;
};

// One page: its document's file name relative to the project's folder
// (empty: a blank page) and its own page-number settings.
struct CMangaPage {
  std::string filename;  // Shift_JIS
  bool spread = false;
  bool nombreDisabled = false;
  std::int32_t nombrePos = -1;  // -1: the project's
  std::int32_t nombreAdjustX = 0;
  std::int32_t nombreAdjustY = 0;
};

class CMangaViewProject {
public:
  CMangaViewProject() { Reset(); }

  // The defaults: 12 blank pages, 1024 × 1024 pixels at 600 dpi; the path stays.
  void Reset();
  // The pages replaced by n blank ones (none for n below 1).
  void SetPageCount(int n);
  void SetBegin(int v) { begin = v; }
  void SetDir(int v) { dir = v; }
  void SetNombre(bool v) { nombre = v; }
  void ResetNombre() { nombreInfo.Init(); }

  // The project file's text: the "Project" element with its settings and
  // one "Page" element per page.
  std::string XmlText() const;
  // XmlText written to projectPath through a replacing write: a failed
  // write leaves the file as it was. True when written.
  bool SaveXml() const;

  std::int32_t begin = 1;
  std::int32_t dir = 0;  // 0 bound on the right, 1 on the left
  bool nombre = true;
  std::vector<CMangaPage> pages;
  std::string projectPath;  // file-system bytes
  double width = 1024.0;
  double height = 1024.0;
  std::int32_t unitx = 0;  // 0 pixel, 1 cm, 2 inch
  std::int32_t unity = 0;
  std::int32_t pageLayerType = 0;
  std::int32_t dpi = 600;
  std::int32_t type = -1;  // the paper preset, -1 none
  CMangaNombreInfo nombreInfo;
};

}  // namespace tesk
