// CMangaViewFiller: the list of fill entries of the current object in the
// object-fill window: one 40-pixel row per entry, the last entry in the top
// row, with the enabled column, a preview and two text lines. Presses,
// moves and releases select an entry, switch it on or off and reorder
// entries by dragging with undo; a double click reports the entry whose
// settings the window opens. It owns no fill data: the window passes the
// current fill list (or none) to every call.
// Owned by the object-fill window; user-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tesk {

class CFiller;
class CMangaUndo;
class CMangaViewBase;
class TScrollBar;
struct TFillerGradation;
struct CFillerInfo;

// The text lines of an entry's row (Shift_JIS); empty for an entry of no kind.
struct TFillRowTexts {
  std::string first;
  std::string second;
};

// Renders the gradation's preview into the whole target: from (5, 5) to
// (w - 5, h - 5), or to (w - 15, h - 15) when it repeats or mirrors, over
// white (fill mode 0) or a checkerboard (fill mode 1).
void DrawGradationPreview(CImage32& target, const TFillerGradation& gradation);

class CMangaViewFiller {
public:
  static constexpr int kRowHeight = 40;
  static constexpr int kColumnWidth = 20;
  static constexpr std::uint32_t kBackground = 0xFF808080u;
  static constexpr int kFlagSwitched = 0x10;
  static constexpr int kFlagCanvas = 0x100;
  static constexpr int kFlagReordered = 0x103;

  explicit CMangaViewFiller(TScrollBar* scrollBar);
  ~CMangaViewFiller();
  CMangaViewFiller(const CMangaViewFiller&) = delete;
  CMangaViewFiller& operator=(const CMangaViewFiller&) = delete;

  void Resize(platform::TWindowHandle window, CFiller* list, int width, int height);
  void Paint(platform::TWindowHandle window, CFiller* list);
  int MouseMove(platform::TWindowHandle window, CFiller* list, int x, int y);
  // Return update flags.
  int MouseDown(platform::TWindowHandle window, CMangaViewBase* view, CFiller* list, int x, int y, bool left);
  int MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CFiller* list, CMangaUndo& undo);
  // The entry whose settings open, -1 in the enabled column or without a list.
  int DoubleClick(CFiller* list);
  // The entry under the pointer, -1 when none.
  int RowAt(const CFiller* list) const;

  static TFillRowTexts RowTexts(const CFillerInfo& entry);

  int ScrollPosition() const;
  int GetPointerX() const { return pointerX_; }
  int GetPointerY() const { return pointerY_; }
  int GetPressedEntry() const { return pressed_; }
  bool IsDoubleClicked() const { return doubleClicked_; }
  const CImageView& ListImage() const { return *listImage_; }

private:
  void ComposeRow(const CFillerInfo& entry, int index, int current, int hovered);

  // Outside every row until the first move.
  int pointerX_ = -1;
  int pointerY_ = -1;
  int pressX_ = 0;
  int pressY_ = 0;
  int pressed_ = -1;
  bool doubleClicked_ = false;
  TScrollBar* scrollBar_ = nullptr;
  std::unique_ptr<CImageView> listImage_;
  CImage32 row_;
  CImage32 dragImage_;
  CImage32 preview_;
};

}  // namespace tesk
