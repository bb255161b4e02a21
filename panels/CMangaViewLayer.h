// CMangaViewLayer: the layer list of the layer window: one 50-pixel row per
// layer of the active document, the topmost layer in the top row, with the
// visibility column, thumbnail, kind line and name line; presses, moves,
// releases and double clicks inside the list become visibility toggles,
// current-layer changes, drag reordering with undo, and requests for the
// window (clipping, mask, link). It owns no layer data: every paint and query
// reads the document through the view the window passes (null: no document).
// Owned by the layer window; user-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CMangaEngine;
class CMangaLayer;
class CMangaUndo;
class CMangaViewBase;
class TScrollBar;

// What a press asks the window to do: action 0 toggle the layer's clipping,
// 1 its mask, 2 its link; both -1 when nothing is asked.
struct TLayerPanelHit {
  std::int32_t layer = -1;
  std::int32_t action = -1;
};

class CMangaViewLayer {
public:
  static constexpr int kRowHeight = 50;
  static constexpr int kIndent = 10;
  static constexpr int kColumnWidth = 20;
  static constexpr int kLinkCellTop = 38;
  // Vertical motion before a press becomes a drag.
  static constexpr int kDragThreshold = 25;
  static constexpr std::uint32_t kBackground = 0xFF808080u;

  CMangaViewLayer();
  ~CMangaViewLayer();
  CMangaViewLayer(const CMangaViewLayer&) = delete;
  CMangaViewLayer& operator=(const CMangaViewLayer&) = delete;

  // The window's scroll bar (not owned; its position is the scroll offset in
  // pixels) and the y of the list area in the window.
  void SetScrollBar(TScrollBar* scrollBar, int listTop);
  // Icons are not owned and may be null (not drawn). Kind slots: 0 32bpp,
  // 1 8bpp, 2 1bpp, 3 vector, 4 mask of type 0, 5 mask of type 1, 12 x 12;
  // other slots are ignored. Link slot 0 marks the current layer's link
  // group, 1 every other layer, 20 x 12. Draft 12 x 12, lock 9 x 14 with
  // pure blue transparent. Kept rows are composed anew after a call; an icon
  // changed in place needs the call again to show.
  void SetKindIcon(const CImage32* image, int slot);
  void SetLinkIcon(const CImage32* image, int slot);
  void SetDraftIcon(const CImage32* image);
  void SetLockIcon(const CImage32* image);

  // Sizes the list image and sets the scroll bar for the view's rows.
  void Resize(platform::TWindowHandle window, CMangaViewBase* view, int width, int height);
  // Draws the list and copies it to the window at (0, list top).
  void Paint(platform::TWindowHandle window, CMangaViewBase* view);

  // Coordinates are relative to the list area; (-1, -1) when the pointer left it.
  int MouseMove(CMangaViewBase* view, int x, int y);
  // button 0 left, 1 right, 2 middle. Returns update flags.
  int MouseDown(platform::TWindowHandle window, CMangaViewBase* view, int x, int y, int button,
                TLayerPanelHit& hit);
  int MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CMangaUndo& undo);
  // The layer under the pointer when x >= 30 and Alt is up (the double-click
  // flag is then set), else -1.
  int DoubleClick(CMangaViewBase* view);

  // The layer under the tracked pointer, -1 when none; yInRow gets the y in its row.
  int RowAt(CMangaViewBase* view, int* yInRow = nullptr) const;
  int LayerAtPointer(CMangaViewBase* view) const { return RowAt(view); }
  // -1 without a layer under the pointer; 1 right of the row's visibility column, else 0.
  int IsRightOfVisibilityColumn(CMangaViewBase* view) const;
  // Where the dragged layer would be inserted, -1 when nowhere.
  int DropTarget(CMangaViewBase* view) const;
  int ScrollPosition() const;

  static bool IsShiftOnly();
  static bool IsShiftAlt();
  static bool IsAltOnly();
  static bool IsNoModifier();

  // The texts of a layer's two lines (Shift_JIS).
  static std::string KindLineText(const CMangaLayer& layer);
  static std::string NameLineText(const CMangaLayer& layer);

  int GetPointerX() const { return pointerX_; }
  int GetPointerY() const { return pointerY_; }
  bool IsButtonDown() const { return buttonDown_; }
  int GetDragSource() const { return dragSource_; }
  int GetHoveredLayer() const { return hovered_; }
  bool IsDoubleClicked() const { return doubleClicked_; }
  // The window sets it after handling a double click of its own.
  void SetDoubleClicked() { doubleClicked_ = true; }
  int GetListTop() const { return listTop_; }
  const CImageView& ListImage() const { return *listImage_; }
  // Rows composed since the panel was made: a row whose content did not
  // change since its last paint is copied from the one kept.
  int ComposedRows() const { return composedRows_; }

private:
  // What a row shows; a kept row is reused while this stays equal.
  struct TRowKey {
    int layer = -1;
    int width = 0;
    int thumbSize = 0;
    int indent = 0;
    bool current = false;
    bool linked = false;
    bool hoverTint = false;
    bool clippingBase = false;
    bool visible = false;
    int linkSlot = 0;
    int cellHighlight = 0;  // 0 none, 1 the upper column, 2 the link cell
    int kindSlot = 0;
    bool greyText = false;
    std::string kindText;
    std::string nameText;
    std::int8_t kind = 0;
    std::uint32_t color = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    std::uint64_t thumbHash = 0;
    bool draft = false;
    bool locked = false;
    bool keepsFloat = false;
    std::uint64_t icons = 0;
    bool operator==(const TRowKey&) const = default;
  };
  struct TKeptRow {
    bool valid = false;
    TRowKey key;
    CImage32 image;
    CImage32 floating;  // the row as it follows the pointer in a drag
  };

  CMangaEngine* Engine(CMangaViewBase* view) const;
  int Count(CMangaViewBase* view) const;
  static int IndentOf(const CMangaLayer& layer);
  void ComposeList(CMangaViewBase* view);
  TRowKey MakeKey(const CMangaEngine& engine, int layer, int hoverMode, int hovered, int hoverY, int group,
                  bool dropShown) const;
  void ComposeRow(const CMangaEngine& engine, const TRowKey& key, TKeptRow& kept);
  void ToggleVisibility(CMangaViewBase* view, CMangaEngine& engine, int layer);

  TScrollBar* scrollBar_ = nullptr;
  int listTop_ = 0;
  std::unique_ptr<CImageView> listImage_;
  int pointerX_ = -1;
  int pointerY_ = -1;
  bool buttonDown_ = false;
  int pressX_ = 0;
  int pressY_ = 0;
  int dragSource_ = -1;
  bool doubleClicked_ = false;
  int hovered_ = -1;
  std::array<const CImage32*, 6> kindIcons_{};
  std::array<const CImage32*, 2> linkIcons_{};
  const CImage32* draftIcon_ = nullptr;
  const CImage32* lockIcon_ = nullptr;
  std::uint64_t iconGeneration_ = 0;
  std::vector<TKeptRow> rows_;  // by display row
  int composedRows_ = 0;
};

}  // namespace tesk
