// CObjectList3DRows: what the 3D window's object list does without drawing:
// its rows of 40 pixels in reverse list order (the last object on top), the
// row under the pointer and the drop target of a drag, and what presses,
// releases and double clicks do to the list (visibility toggles, Ctrl
// inverting the others, selection, the camera of a camera row, reordering
// with the selection flags). The panel that paints it owns one and passes
// every position relative to its own top-left. The Control key comes through
// keyDown (core's IsKeyDown unless set otherwise). User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CObject3D;
class CObjects3DList;
class CScene3D;

// The visible part of the list: the scroll position and the panel height, in pixels.
struct TList3DViewport {
  int scroll = 0;
  int height = 0;
};

// The two text lines of a row (Shift_JIS), the icon slot of its kind (-1
// none) and whether the colour swatch is drawn.
struct TList3DRowTexts {
  std::string summary;
  std::string name;
  int iconSlot = -1;
  bool swatch = true;
};

class CObjectList3DRows {
public:
  static constexpr int kRowHeight = 40;
  static constexpr int kEyeWidth = 20;
  static constexpr int kDragThreshold = 20;  // vertical motion before a drop target shows
  static constexpr int kDragShift = 10;      // rows between source and target move by this

  CObjectList3DRows();

  // The object under the pointer, or -1; only the vertical position counts.
  int HitTest(const TList3DViewport& view) const;
  // Where the dragged object would land, or -1: half a row later than the
  // row under the pointer, and never its own row or a move under 20 pixels.
  int DropTarget(const TList3DViewport& view) const;

  void MouseMove(const TList3DViewport& view, int x, int y);
  // False when the press was ignored (left of the panel, or the second press
  // of a double click on a name): the panel then does not repaint.
  bool MouseDown(const TList3DViewport& view, int x, int y, int button);
  // Ends a drag; true when a drop target existed (the panel repaints).
  bool MouseUp(const TList3DViewport& view);
  // The object whose properties the window opens, or -1. On the eye cell the
  // press is handled here at once and the next one normally, so both presses
  // of a double click toggle.
  int DblClick(const TList3DViewport& view);

  // 0 the pointer is off the eye cells, 1 over them, 2 over them with Control down.
  int EyeMode() const;
  // A drag shows where it would land.
  bool Moving(const TList3DViewport& view) const;
  // How far the row of object k is drawn below its place during a drag.
  int RowShift(const TList3DViewport& view, int k) const;

  static TList3DRowTexts RowTexts(const CObject3D& object);

  int Count() const;
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }
  int PressX() const { return pressX_; }
  int PressY() const { return pressY_; }
  int DragSource() const { return dragSource_; }
  int Hover() const { return hover_; }

  CObjects3DList* objectList = nullptr;  // the rows; not owned
  CScene3D* scene = nullptr;             // takes the camera of a pressed camera row; not owned
  std::function<bool(std::uint16_t virtualKey)> keyDown;

private:
  bool ControlDown() const;
  // The object at a list position t (pixels from the list's top), or -1.
  int ObjectAt(int t) const;
  void PressEye(int i);
  void PressRow(int i);

  int pointerX_ = -1;
  int pointerY_ = -1;
  int pressX_ = 0;
  int pressY_ = 0;
  int dragSource_ = -1;
  bool swallowPress_ = false;
  int hover_ = -1;
};

}  // namespace tesk
