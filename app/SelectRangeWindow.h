// TFormSelectRange: the colour-range window, modeless and on top. It shows
// the document's colour-range mask reduced into a 240 x 240 preview; a press
// on it picks the colour under the pointer into the mask (Shift adds, Ctrl
// removes), OK makes the mask the selection, Cancel only closes. The picking
// and the selection go through the seams, filled by the program's commands.
// User-interface thread only.
#pragma once

#include "image/CImage8.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"

#include <functional>
#include <string>

namespace tesk {

class CMangaEngine;

struct TSelectRangeSeams {
  // The active document, or null.
  std::function<CMangaEngine*()> document;
  // The mask rebuilt from the colour at mask point (x, y) by the held keys.
  std::function<void(int x, int y)> pick;
  // The mask made the selection of the active document.
  std::function<void()> apply;
};

class TFormSelectRange : public TForm {
public:
  static constexpr int kPreviewLeft = 8;
  static constexpr int kPreviewTop = 8;
  static constexpr int kPreviewSide = 240;

  TFormSelectRange();
  // The mask reduced into the preview with its place and scales; nothing
  // without a document.
  void LayoutPreview();
  void PaintPreview();
  // A window point (client pixels) as a mask point.
  void MaskPoint(int x, int y, int& mx, int& my) const;
  // The cursor slot for the stored pointer and the keys: 21 plain, 22
  // Shift, 23 Ctrl (Ctrl wins); 0 outside the preview.
  int CursorSlot(bool shift, bool ctrl) const;
  void UpdateCursor();
  // Window points.
  void FormMouseMove(int x, int y);
  void FormMouseDown(int x, int y);
  void OkClick();

  TPaintBox PaintBox{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  TSelectRangeSeams Seams;
  CImageView BackBuffer;
  CImage8 Preview;
  int PreviewX = 0, PreviewY = 0;
  double ScaleX = 1.0, ScaleY = 1.0;
  int PointerX = -1, PointerY = -1;
};

}  // namespace tesk
