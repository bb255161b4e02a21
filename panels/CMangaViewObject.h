// CMangaViewObject: the object list of the object window: one 40-pixel row
// per object of the current vector layer, the last object in the top row,
// with the visibility column, thumbnail, kind icon, kind line and name line;
// presses, moves, releases and double clicks become visibility toggles,
// selection changes, drag reordering with undo, and the object whose
// properties the window opens. It owns no document data: every paint and
// query reads the document through the view the window passes (null: no
// document). On a raster layer the area is left to the layer information.
// Owned by the object window; user-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/class_array2.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tesk {

class CDither;
class CMangaEngine;
class CMangaLayer;
class CMangaUndo;
class CMangaVectorBase;
class CMangaViewBase;
class TScrollBar;

using TObjectList = class_array2<CMangaVectorBase, 1024>;

// The halftone sample of a layer into the rectangle (x, y, w, h) of image: a
// horizontal ramp from white at the left to black at the right, screened
// with the layer's halftone when it has one.
void DrawHalftonePreview(CImage32& image, int x, int y, int w, int h, const CMangaLayer& layer);

// Texts of an object's row (Shift_JIS) and the icon slot of its kind.
struct TObjectRowTexts {
  std::string kindLine;
  std::string nameLine;
  int iconSlot = -1;      // -1: no icon
  bool swatch = false;    // the colour swatch is drawn
  bool edgeSwatch = false;  // a text object with an edge: the edge colour too
};

class CMangaViewObject {
public:
  static constexpr int kRowHeight = 40;
  static constexpr int kColumnWidth = 20;
  // Vertical motion before a press shows a drop target.
  static constexpr int kDragThreshold = 20;
  static constexpr int kIconSlots = 11;
  static constexpr std::uint32_t kBackground = 0xFF808080u;

  // Update flags of the main window's refresh.
  static constexpr int kFlagNavigator = 0x10;
  static constexpr int kFlagCanvas = 0x100;
  static constexpr int kFlagFillWindow = 0x8000;
  static constexpr int kFlagReordered = 0x9A0;

  CMangaViewObject();
  ~CMangaViewObject();
  CMangaViewObject(const CMangaViewObject&) = delete;
  CMangaViewObject& operator=(const CMangaViewObject&) = delete;

  // The window's scroll bar, not owned; its position is the scroll offset in pixels.
  void SetScrollBar(TScrollBar* scrollBar) { scrollBar_ = scrollBar; }
  // Kind icons (12 x 12, not owned, null not drawn) for slots 0..10; other slots are ignored.
  void SetKindIcon(const CImage32* image, int slot);
  int ScrollPosition() const;

  void Resize(platform::TWindowHandle window, CMangaViewBase* view, int width, int height);
  // mode: 1 object rows drawn, 0 layer information (or no current layer), -1 without a view.
  void Paint(platform::TWindowHandle window, CMangaViewBase* view, int& mode);
  int MouseMove(platform::TWindowHandle window, CMangaViewBase* view, int x, int y);
  // Return update flags.
  int MouseDown(platform::TWindowHandle window, CMangaViewBase* view, int x, int y);
  int MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CMangaUndo& undo);
  // The object whose property dialog opens, -1 when none.
  int DoubleClick(platform::TWindowHandle window, CMangaViewBase* view);

  int ObjectAtPointer(const TObjectList* list) const;
  int DropTarget(const TObjectList* list) const;
  void DrawObjectRows(const TObjectList& list, bool layerLocked);
  // The information boxes of a raster layer (histograms, halftone or binarisation sample).
  void DrawLayerInfo(const CMangaLayer& layer, const CDither& dither);
  // The dithering setup the 1bpp box shows (not owned); null: a default one.
  void SetDither(const CDither* dither) { dither_ = dither; }

  static void ToggleObjectSelection(TObjectList& list, int index);
  static void SelectObjectRange(TObjectList& list, int index, bool select);
  static TObjectRowTexts RowTexts(const CMangaVectorBase& object);
  // Captions of the 1bpp box and of the 8bpp halftone box (Shift_JIS).
  static std::string BinarisationCaption(const CDither& dither);
  static std::string HalftoneCaption(const CMangaLayer& layer);

  int GetPointerX() const { return pointerX_; }
  int GetPointerY() const { return pointerY_; }
  bool IsPressed() const { return pressed_; }
  int GetDragSource() const { return dragSource_; }
  int GetHoveredObject() const { return hovered_; }
  // Info box of the layer information area under the pointer by layer depth (32, 8, 1), -1 when none.
  int GetHoveredBox(int bpp) const;
  const CImageView& ListImage() const { return *listImage_; }

private:
  // The current layer's object list, null without a view or on a raster layer.
  static TObjectList* Objects(CMangaViewBase* view);
  void ComposeRow(CImage32& row, const CMangaVectorBase& object, int index, bool selected, bool current,
                  int hovered, int hoverMode);

  TScrollBar* scrollBar_ = nullptr;
  std::unique_ptr<CImageView> listImage_;
  bool pressed_ = false;
  int pointerX_ = -1;
  int pointerY_ = -1;
  int pressX_ = 0;
  int pressY_ = 0;
  int dragSource_ = -1;
  bool swallow_ = false;
  int hovered_ = -1;
  std::array<int, 3> hoveredBox_{-1, -1, -1};  // 32bpp, 8bpp, 1bpp
  std::array<const CImage32*, kIconSlots> icons_{};
  CImage32 row_;
  CImage32 dragImage_;
  const CDither* dither_ = nullptr;
  std::unique_ptr<CDither> defaultDither_;
};

}  // namespace tesk
