// CMangaBrushListView: one brush group of the brush window drawn as icons
// or rows into the window's list area, with the selected and the hovered
// brush, selection by a left press, reorder by a right-button drag, and the
// preview stroke of the selected brush. It never touches the current brush:
// it reports a changed selection and the window applies it. Owned by the
// brush window; user-interface thread only.
#pragma once

#include "brush/CBrushInfo.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class TScrollBar;

// The answer of the mouse operations: action 0 nothing to do, 1 the
// selection changed (index the new selection, else 0).
struct TBrushListEvent {
  std::int32_t action = 0;
  std::int32_t index = 0;
};

class CMangaBrushListView {
public:
  static constexpr int kCellWidth = 40;
  static constexpr int kCellHeight = 50;
  static constexpr int kRowHeight = 20;

  CMangaBrushListView();

  void Attach(TScrollBar* scrollBar, int top, std::vector<CBrushInfo>* group);
  int GetScrollPos() const;
  // 0 icons, 1 rows; other values are ignored.
  void SetViewMode(int mode);
  int GetViewMode() const { return viewMode; }
  // Nothing but the hover is cleared for an index outside the group; a
  // valid one is selected and its preview drawn.
  void Select(int i);
  // -1 clears; an index outside the group is ignored.
  void SetHover(int i);
  // The brush at the window point, or -1.
  int HitTest(int x, int y) const;
  TBrushListEvent MouseDown(int x, int y, bool right);
  TBrushListEvent MouseMove(int x, int y);
  TBrushListEvent MouseUp(int x, int y, bool right);
  void Resize(int listWidth, int listHeight, int previewWidth, int previewHeight);
  // Composes the list image (washed out with dim) and copies it to the window at (0, top).
  void Compose(bool dim);
  void Paint(platform::TWindowHandle window, bool dim);
  void RenderPreview();
  void NewPreviewSeed();
  void UpdateScrollBar();

  static std::uint32_t KindColor(int kind);
  // The size as the icons and rows show it: 8.5, 15, 12.3, 150.
  static std::string SizeText(double size);

  int top = 0;
  int viewMode = 0;
  bool previewOn = true;
  std::uint32_t previewSeed = 0;
  CImageView listImage;
  CImageView previewImage;
  int pointerX = 0;
  int pointerY = 0;
  bool dragging = false;
  int dragSource = -1;
  int hoverIndex = -1;
  int selectedIndex = -1;
  int columns = 0;
  int rows = 0;

private:
  int Count() const { return group_ ? static_cast<int>(group_->size()) : 0; }
  void PaintIcons();
  void PaintList();
  void DrawBrushIcon(int x, int y, const CBrushInfo& brush);

  TScrollBar* scrollBar_ = nullptr;
  std::vector<CBrushInfo>* group_ = nullptr;
};

}  // namespace tesk
