// The 3D object list panel: its rows painted off-screen and its input.
#include "editor3d/CMangaViewList3D.h"

#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "image/Clipping.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"

namespace tesk {
namespace {

// Paints the list of 3D objects into an off-screen image, copies that to the window, and passes
// mouse input to rows_, which keeps the hover, press and drag state. Painting asks the same rows_
// for that state, so picture and input agree. Rows are composed one by one in a single reused
// image and placed by the scroll position; a dragged row is also copied to a second image that is
// drawn last. Presses and releases repaint when rows_ returns true, while moves only update the
// state.
constexpr int kRow = CObjectList3DRows::kRowHeight;
constexpr int kEye = CObjectList3DRows::kEyeWidth;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kCurrentTint = 0xFF0000FFu;
constexpr std::uint8_t kCurrentOpacity = 48;
constexpr std::uint32_t kHoverTint = 0xFFFF0000u;
constexpr std::uint8_t kHoverOpacity = 12;
constexpr TPaintColor kEyeOutline{0xFF000000u, 128};
constexpr TPaintColor kRowOutline{0xFF000000u, 255};
constexpr std::uint8_t kCameraEyeStrength = 64;  // cameras are always shown: a faint eye
constexpr std::uint32_t kSwatchFrame = 0xFF808080u;
constexpr std::uint8_t kDraggedOpacity = 64;
constexpr int kDragImageOffsetX = 50;

}  // namespace

CMangaViewList3D::CMangaViewList3D()
    : panelImage_(std::make_unique<CImageView>()),
      rowImage_(std::make_unique<CImage32>()),
      dragImage_(std::make_unique<CImage32>()) {}

CMangaViewList3D::~CMangaViewList3D() = default;

// The bar is kept by pointer, so it must outlive its use here. Null is allowed: the scroll
// position is then 0.
void CMangaViewList3D::SetScrollBar(TScrollBar* scrollBar, int panelTop) {
  scrollBar_ = scrollBar;
  top = panelTop;
}

void CMangaViewList3D::SetIcon(const CImage32* image, int slot) {
  // Only the pointer is stored, so the image must stay alive while rows are painted. A slot out of
  // range is ignored.
  if (slot >= 0 && slot < kIconSlots) icons_[static_cast<std::size_t>(slot)] = image;
}

int CMangaViewList3D::GetScrollPos() const { return scrollBar_ != nullptr ? scrollBar_->GetPosition() : 0; }

TList3DViewport CMangaViewList3D::Viewport() const { return {GetScrollPos(), panelImage_->GetHeight()}; }

void CMangaViewList3D::Resize(platform::TWindowHandle /*window*/, int width, int height) {
  panelImage_->Resize(width, height);
  if (scrollBar_ == nullptr) return;
  // The range is updated for the new height first and the position clamped after it, because a
  // taller panel can leave the old position past the new end.
  UpdateListScrollBar(*scrollBar_, rows_.Count(), kRow, height);
  ClampScrollBarPosition(*scrollBar_);
}

// Expects a non-null object list and a valid index k, which DrawPanel provides. The row is filled
// white first, since the image still holds the row composed before it.
void CMangaViewList3D::ComposeRow(CImage32& row, int k, int current, int eyeMode, int hit) {
  const CObject3D& o = *rows_.objectList->GetAt(k);
  const int w = row.GetWidth();
  const bool camera = o.kind == kObject3DCamera;
  row.Fill(kWhite);
  if (k == current) row.FillRectBlend(kEye, 0, w, kRow, kCurrentTint, kCurrentOpacity);
  // The hover tint is held back during a drag or an eye action, so that only the feedback for that
  // action shows.
  if (rows_.Hover() == k && rows_.DragSource() == -1 && eyeMode == 0)
    row.FillRectBlend(kEye, 0, w, kRow, kHoverTint, kHoverOpacity);
  CImage32::DrawRect(row, 0, 0, kEye, kRow, kEyeOutline);
  if (o.visible) DrawVisibleMark(row, 10.0, 20.0, camera ? kCameraEyeStrength : 255);
  // Mode 1 tints the eye cell of the row under the pointer, mode 2 those of all other rows: with
  // four rows and hit = 2, mode 1 marks row 2 and mode 2 marks rows 0, 1 and 3.
  if ((eyeMode == 1 && hit == k) || (eyeMode == 2 && hit != k))
    row.FillRectBlend(0, 0, kEye, kRow, kHoverTint, kHoverOpacity);

  const TList3DRowTexts texts = CObjectList3DRows::RowTexts(o);
  if (texts.iconSlot >= 0 && icons_[static_cast<std::size_t>(texts.iconSlot)] != nullptr)
    row.BltCopy(28, 5, *icons_[static_cast<std::size_t>(texts.iconSlot)]);
  CTextRender text;
  text.SetHeight(12);
  text.DrawText(row, texts.summary.c_str(), 44, 5, nullptr, true);
  text.SetHeight(14);
  text.SetBold(k == current);
  text.DrawText(row, texts.name.c_str(), 28, 21, nullptr, true);

  // Drawn after the tints and texts so that they cannot cover the outline.
  CImage32::DrawRect(row, 0, 0, w, kRow, kRowOutline);
  if (texts.swatch) {
    row.FillRectBlend(w - 16, 24, 12, 12, kSwatchFrame, 255);
    // Inset by one pixel on each side, which leaves the grey as a frame: in a row 200 wide the
    // grey starts at x = 184 and is 12 wide, the colour starts at 185 and is 10 wide.
    row.FillRectBlend(w - 15, 25, 10, 10, o.color, 255);
  }
}

void CMangaViewList3D::DrawPanel() {
  CImageView& panel = *panelImage_;
  panel.Fill(kBackground);
  if (rows_.objectList == nullptr) return;
  const TList3DViewport view = Viewport();
  const int n = rows_.Count();
  const int current = rows_.objectList->GetCurrentIndex();
  const int hit = rows_.HitTest(view);
  const bool moving = rows_.Moving(view);
  const int eyeMode = rows_.EyeMode();
  const int w = panel.GetWidth();
  rowImage_->Resize(w, kRow);
  for (int i = 0; i < n; ++i) {
    // The list is shown in reverse, the last object on top: with n = 5 the first row drawn is
    // index 4.
    const int k = n - 1 - i;
    const int y = kRow * i - view.scroll;
    // Rows scrolled out of the panel are skipped before the cost of composing them.
    if (!RectIntersectsImage({panel.GetWidth(), panel.GetHeight()}, 0, y, w, kRow)) continue;
    ComposeRow(*rowImage_, k, current, eyeMode, hit);
    TBltInfo32 blit;
    if (k == rows_.DragSource() && moving) {
      // The dragged row stays in place, faded; a copy follows the pointer.
      dragImage_->Copy(*rowImage_);
      blit.op = kBltOpLerp;
      blit.opacity = kDraggedOpacity;
    }
    panel.BltImage(blit, 0, y + rows_.RowShift(view, k), *rowImage_);
  }
  // Comes after the loop so that the copy lies over every row. It follows the pointer's travel
  // since the press plus 50: pressed at x = 30 and now at 45, it is drawn at 65, centred
  // vertically on the pointer.
  if (rows_.DragSource() != -1 && moving) {
    panel.BltCopy(rows_.PointerX() - rows_.PressX() + kDragImageOffsetX, rows_.PointerY() - kRow / 2,
                  *dragImage_);
  }
}

void CMangaViewList3D::Paint(platform::TWindowHandle window) {
  DrawPanel();
  panelImage_->DrawToWindowAt(window, left, top);
}

int CMangaViewList3D::MouseDown(platform::TWindowHandle window, int x, int y, int button) {
  // rows_ works in panel coordinates, so the panel's origin is taken off first: with top = 40, a
  // press at y = 100 becomes 60.
  if (rows_.MouseDown(Viewport(), x - left, y - top, button)) Paint(window);
  return 0;
}

int CMangaViewList3D::MouseMove(int x, int y) {
  // No window is passed in, so nothing is painted here; a new hover or drag position shows at the
  // next Paint.
  rows_.MouseMove(Viewport(), x - left, y - top);
  return 0;
}

int CMangaViewList3D::MouseUp(platform::TWindowHandle window) {
  if (rows_.MouseUp(Viewport())) Paint(window);
  return 0;
}

// Unlike the other mouse handlers, which return 0, this one hands the result of rows_ back to the
// caller and does not repaint.
int CMangaViewList3D::DblClick(platform::TWindowHandle /*window*/) { return rows_.DblClick(Viewport()); }

}  // namespace tesk
