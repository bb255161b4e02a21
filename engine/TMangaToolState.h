// TMangaToolState: the tool the user has chosen: a tool group and, per
// group, the sub-tool last chosen in it, with the predicates through which
// the input controller decides what an action does. One instance for the
// application, held by the main window; window-message thread only.
#pragma once

#include <cstdint>

namespace tesk {

// Eight bytes; the bytes of groups 4 and 3 lie in that order.
struct TMangaToolState {
  std::uint8_t group = 0;  // 0 painting, 1 shapes and fill, 2 gradation and text,
                           // 3 object tool, 4 selection, 5 move and rotate, 6 view and measure
  std::uint8_t sub0 = 0;   // painting: 0 brush, 1 dot brush, 2 stamp, 3 eraser (read directly)
  std::uint8_t sub1 = 0;
  std::uint8_t sub2 = 0;
  std::uint8_t sub4 = 0;
  std::uint8_t sub3 = 0;
  std::uint8_t sub5 = 0;
  std::uint8_t sub6 = 0;

  // Group 0 with the brush; every group's sub-tool 0. Copies copy all bytes.
  TMangaToolState() = default;

  // Stores value as the current group's sub-tool; nothing for a group
  // outside 0 .. 6.
  void SetSubTool(std::uint8_t value);

  // Group 1: shapes and fill.
  bool IsToolFillRect() const { return Is(1, 0); }
  bool IsToolFillEllipse() const { return Is(1, 1); }
  bool IsToolFillPolygon() const { return Is(1, 2); }
  bool IsToolFillLine() const { return Is(1, 3); }
  bool IsToolFillFrame() const { return Is(1, 4); }
  bool IsToolBucket() const { return Is(1, 5); }
  bool IsToolFillRectFrame() const { return Is(1, 7); }
  // Group 2: gradation and text.
  bool IsToolGrad() const { return Is(2, 0); }
  bool IsToolGrad2() const { return Is(2, 1); }
  bool IsToolText() const { return Is(2, 2); }
  // Group 3: the object tool's modes.
  bool IsToolObjectVertex() const { return Is(3, 0); }
  bool IsToolObjectAdd() const { return Is(3, 1); }
  bool IsToolObjectDelete() const { return Is(3, 2); }
  bool IsToolObjectPick() const { return Is(3, 3); }
  bool IsToolObjectWidth() const { return Is(3, 4); }
  bool IsToolObjectDiv() const { return Is(3, 5); }
  // Group 4: selection.
  bool IsToolSelectRect() const { return Is(4, 0); }
  bool IsToolSelectEllipse() const { return Is(4, 1); }
  bool IsToolSelectPolygon() const { return Is(4, 2); }
  bool IsToolSelectRope() const { return Is(4, 3); }
  bool IsToolSelectWand() const { return Is(4, 4); }
  bool IsToolSelectRange() const { return Is(4, 5); }
  bool IsToolSelectPen() const { return Is(4, 6); }
  bool IsToolSelectErase() const { return Is(4, 7); }
  // Group 5: move and rotate.
  bool IsToolMove() const { return Is(5, 0); }
  bool IsToolRotate() const { return Is(5, 1); }
  // Group 6: view and measure.
  bool IsToolHandMove() const { return Is(6, 0); }
  bool IsToolHandRot() const { return Is(6, 1); }
  bool IsToolSpoit() const { return Is(6, 2); }
  bool IsToolZoomIn() const { return Is(6, 3); }
  bool IsToolZoomOut() const { return Is(6, 4); }
  bool IsToolRuler() const { return Is(6, 5); }

  // Shapes entered click by click: polygon, polygon selection, line, frame.
  bool IsPointByPointTool() const;
  // Tools that drag out a box: rectangle and ellipse selection, rectangle,
  // ellipse, rectangle frame.
  bool IsBoxDragTool() const;
  // Tools that drag out a straight line: gradation, ruler, panel division.
  bool IsLineDragTool() const;
  // Neither selection (4) nor view and measure (6).
  bool IsDocumentTool() const;

private:
  // The sub-tool byte of group g; null outside 0 .. 6.
  const std::uint8_t* SubToolOf(std::uint8_t g) const { return SubToolIn(*this, g); }
  std::uint8_t* SubToolOf(std::uint8_t g) { return SubToolIn(*this, g); }
  template <class TState>
  static auto SubToolIn(TState& state, std::uint8_t g) -> decltype(&state.sub0);
  bool Is(std::uint8_t g, std::uint8_t sub) const {
    const std::uint8_t* s = SubToolOf(g);
    return group == g && s != nullptr && *s == sub;
  }
};

}  // namespace tesk
