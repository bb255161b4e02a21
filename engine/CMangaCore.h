// CMangaCore: what every document has whatever it holds: name, canvas size,
// resolution, modified flag, the numbers the native file writes, and the
// canvas-sized work images that the edit commands share.
// Window-message thread only.
#pragma once

#include "engine/EngineTypes.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tesk {

class CMangaAlign;
class CMangaSystemBase;

class CMangaCore {
public:
  // Neither object is owned; both outlive the document.
  CMangaCore(CMangaAlign* snap, CMangaSystemBase* system);
  ~CMangaCore();
  CMangaCore(const CMangaCore&) = delete;
  // Copies the modified flag, name, create time, revision, canvas size,
  // resolution and layer counter; no image.
  CMangaCore& operator=(const CMangaCore& src);

  std::string GetName() const { return name; }
  // 0 or less stores 600; above kMaxDpi stores kMaxDpi.
  void SetDpi(int dpi);
  int GetDpi() const { return dpi_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // A number no other document of this process has had or will have, so that
  // a record naming a closed document never matches a new one at its address.
  std::uint64_t GetSerial() const { return serial_; }

  CMangaAlign* GetSnap() const { return snap_; }
  CMangaSystemBase* GetSystem() const { return system_; }

  // Each side into 1 .. 32760: below 1 first, then above 32760.
  static void ClampCanvasSize(int& width, int& height);

  bool modified = false;
  // A change the history does not hold (stored snaps, a layer shown or
  // hidden): closing asks
  // until the next save even though undo stands where it stood then.
  bool unrecordedChange = false;
  std::string name;  // document name or path (Shift_JIS)
  std::uint32_t createTime = 0;  // seconds; 0 until first saved
  int revision = 0;
  int layerCounter = 0;  // incremented before each new layer is named

  std::unique_ptr<CImage32> previewImage;
  std::unique_ptr<CImage32> quarterImage;  // (width / 4) x (height / 4) once the size is set
  double previewScale = 0.25;

  // Work images of the edit commands and the brush renderer.
  CImageTile8 canvasMaskA;  // canvas-sized, emptied when the current layer changes
  CImageTile8 canvasMaskB;
  CImageTile32 canvasWork;
  // The current layer and selection as they were after the last finished edit.
  CImageTile32 layerCopy32;
  CImageTile8 layerCopy8;
  CImageTile1 layerCopy1;
  CImageTile8 selectionCopy;
  // Layer-sized scratch images, emptied after every layer edit.
  CImageTile32 layerWork32;
  CImageTile8 layerWork8;
  // Pending colour-range selection, canvas-sized.
  CImageTile8 rangeMask;

protected:
  void StoreSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

private:
  std::uint64_t serial_;
  CMangaAlign* snap_;
  CMangaSystemBase* system_;
  int width_ = 10;
  int height_ = 10;
  int dpi_ = kDefaultDpi;
};

}  // namespace tesk
