// The brush list panel: layout, painting, hit tests, selection and the
// right-button reorder.
#include "library/CMangaBrushListView.h"

#include "brush/BrushPreview.h"
#include "core/StringConvert.h"
#include "image/CTextRender.h"
#include "image/NRECT.h"
#include "library/internal/IconDisc.h"
#include "library/internal/ListPanelPaint.h"
#include "platform/Clock.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

#include <cmath>

namespace tesk {
namespace {

using namespace library_internal;

}  // namespace

// Lays out one brush group as icon cells or text rows, turns window points into indices, and
// reports selections and reorders to the caller as events. Painting in icon mode also computes
// columns and rows, which HitTest and UpdateScrollBar then use, so a Compose has to come before
// either gives current answers. The pointer path runs from MouseDown, which selects or starts a
// drag, through MouseMove, which keeps hoverIndex, to MouseUp, which drops at hoverIndex.
// Selecting a brush also redraws the preview stroke, with a seed that is kept until
// NewPreviewSeed.
CMangaBrushListView::CMangaBrushListView() : previewSeed(platform::TickMs()) {}

// Neither pointer is owned, and both must outlive their use here. Selection, hover, drag and
// scroll range are left as they were, so after a change of group the caller sets them anew with
// Select and UpdateScrollBar.
void CMangaBrushListView::Attach(TScrollBar* scrollBar, int newTop, std::vector<CBrushInfo>* group) {
  scrollBar_ = scrollBar;
  top = newTop;
  group_ = group;
}

int CMangaBrushListView::GetScrollPos() const { return scrollBar_ ? scrollBar_->GetPosition() : 0; }

// Changes the mode only. The row height and row count differ between the modes, so the scroll bar
// needs UpdateScrollBar afterwards.
void CMangaBrushListView::SetViewMode(int mode) {
  if (mode == 0 || mode == 1) viewMode = mode;
}

// Both marks are cleared before the check, so an index outside the group leaves no brush selected.
// The preview image then keeps its last picture.
void CMangaBrushListView::Select(int i) {
  hoverIndex = -1;
  selectedIndex = -1;
  if (i >= 0 && i < Count()) {
    selectedIndex = i;
    RenderPreview();
  }
}

void CMangaBrushListView::SetHover(int i) {
  if (i == -1 || (i >= 0 && i < Count())) hoverIndex = i;
}

int CMangaBrushListView::HitTest(int x, int y) const {
  const int yy = GetScrollPos() + (y - top);
  // Above the list, or left of it, is no brush (integer division would
  // count a row's height above the list as the top row).
  if (yy < 0 || x < 0) return -1;
  int index = -1;
  if (viewMode == 0) {
    const int column = x / kCellWidth;
    const int row = yy / kCellHeight;
    // Stops a point in the blank strip right of the last column from being counted into the next
    // row.
    if (column >= columns || row >= rows) return -1;
    // With 4 columns, a point at x 95 and 60 pixels down the scrolled list is column 2, row 1, and
    // so index 6.
    index = row * columns + column;
  } else {
    // In row mode the whole width belongs to the brush, so x has no upper limit.
    index = yy / kRowHeight;
  }
  // Catches the empty cells after the last brush in a partly filled row, and the space below the
  // rows.
  return index >= 0 && index < Count() ? index : -1;
}

TBrushListEvent CMangaBrushListView::MouseDown(int x, int y, bool right) {
  const int index = HitTest(x, y);
  if (index == -1) return {};
  if (!right) {
    // Pressing the selected brush again reports nothing, so the window is not told to apply it a
    // second time.
    if (index == selectedIndex) return {};
    Select(index);
    return {1, index};
  }
  // A right press only records the source. The selection stays until MouseUp has really moved
  // something.
  dragging = true;
  dragSource = index;
  return {};
}

TBrushListEvent CMangaBrushListView::MouseMove(int x, int y) {
  pointerX = x;
  pointerY = y;
  // During a drag the hovered brush is also the drop target.
  hoverIndex = HitTest(x, y);
  return {};
}

// Drops at the brush last hovered and ignores the release point. A drag that ends on its own
// source, or off the list, changes nothing.
TBrushListEvent CMangaBrushListView::MouseUp(int, int, bool) {
  TBrushListEvent event;
  if (dragging && dragSource != -1 && hoverIndex != -1 && hoverIndex != dragSource && group_ != nullptr &&
      dragSource < Count() && hoverIndex < Count()) {
    std::vector<CBrushInfo>& group = *group_;
    // A copy, because the first step of the loop overwrites this slot.
    const CBrushInfo moved = group[static_cast<std::size_t>(dragSource)];
    const int step = hoverIndex > dragSource ? 1 : -1;
    // Shifts the brushes between source and target by one place towards the source. Moving index 0
    // to 2 turns A B C D into B C A D.
    for (int i = dragSource; i != hoverIndex; i += step) {
      group[static_cast<std::size_t>(i)] = group[static_cast<std::size_t>(i + step)];
    }
    group[static_cast<std::size_t>(hoverIndex)] = moved;
    // Kept aside because Select resets hoverIndex to -1.
    const int target = hoverIndex;
    Select(target);
    event = {1, target};
  }
  dragging = false;
  dragSource = -1;
  return event;
}

void CMangaBrushListView::Resize(int listWidth, int listHeight, int previewWidth, int previewHeight) {
  listImage.Resize(std::max(listWidth, 1), std::max(listHeight, 1));
  previewImage.Resize(std::max(previewWidth, 1), std::max(previewHeight, 1));
  UpdateScrollBar();
}

// Icon mode uses the rows counted by the last PaintIcons, so a new width or group shows in the
// range only after the next Compose. Row mode counts the brushes directly.
void CMangaBrushListView::UpdateScrollBar() {
  if (scrollBar_ == nullptr) return;
  if (viewMode == 0) {
    UpdateListScrollBar(*scrollBar_, rows, kCellHeight, listImage.GetHeight());
  } else {
    UpdateListScrollBar(*scrollBar_, Count(), kRowHeight, listImage.GetHeight());
  }
  // The range may have shrunk below the old position, hence the clamp after the update.
  ClampScrollBarPosition(*scrollBar_);
}

void CMangaBrushListView::Compose(bool dim) {
  if (viewMode == 0) {
    PaintIcons();
  } else {
    PaintList();
  }
  // Washes over the finished picture: 0xC0 is about three quarters white, so the list stays
  // faintly readable.
  if (dim) listImage.FillBlend(kWhite, 0xC0);
}

void CMangaBrushListView::Paint(platform::TWindowHandle window, bool dim) {
  Compose(dim);
  listImage.DrawToWindowAt(window, 0, top);
}

void CMangaBrushListView::PaintIcons() {
  CImage32& image = listImage;
  image.FillCheckerOffset(kWhite, kCheckerGrey, 5, 0, 0);
  const int yoff = -GetScrollPos();
  const int width = image.GetWidth();
  const int count = Count();
  // Cell corners are stored without the scroll offset, for the second pass that draws the frames.
  std::vector<std::pair<int, int>> cells;
  cells.reserve(static_cast<std::size_t>(count));
  int x = 0, y = 0, lastRow = 0;
  bool firstRowOpen = true;
  columns = 0;
  int dropX = 0, dropY = 0;
  bool dropCell = false;
  for (int i = 0; i < count; ++i) {
    cells.emplace_back(x, y);
    DrawBrushIcon(x, y + yoff, (*group_)[static_cast<std::size_t>(i)]);
    if (dragging && i == hoverIndex) {
      dropX = x;
      dropY = y;
      dropCell = true;
    }
    x += kCellWidth;
    // A row ends when the next cell would reach the right edge, so a cell that would just fit
    // still wraps. At width 200 the cells start at 0, 40, 80 and 120, which gives 4 columns.
    if (x + kCellWidth >= width) {
      if (firstRowOpen) {
        columns = i + 1;
        firstRowOpen = false;
      }
      x = 0;
      y += kCellHeight;
      // A wrap after the last brush opens no new row: 8 brushes in 4 columns count as 2 rows, not
      // 3.
      if (i != count - 1) lastRow += kCellHeight;
    }
  }
  // The first row never wrapped, so it holds every brush. An empty group gets 0 columns and 1 row.
  if (firstRowOpen) columns = count;
  rows = lastRow / kCellHeight + 1;

  // Frames are drawn after all the icons so that no neighbouring icon can paint over them.
  for (int i = 0; i < count; ++i) {
    const auto [cx, cy] = cells[static_cast<std::size_t>(i)];
    if (i == hoverIndex) Frame(image, cx, cy + yoff, kCellWidth, kCellHeight, kRed, 0x80);
    if (i == selectedIndex) {
      Frame(image, cx, cy + yoff, kCellWidth, kCellHeight, kRed, 0xC4);
      Frame(image, cx + 1, cy + yoff + 1, kCellWidth - 2, kCellHeight - 2, kRed, 0xC4);
    }
  }
  // Shows the result of a drop: the list fades and the dragged brush appears in the target cell.
  if (dragging && hoverIndex != -1 && dropCell && dragSource >= 0 && dragSource < count) {
    image.FillBlend(kWhite, 0x80);
    DrawBrushIcon(dropX, dropY + yoff, (*group_)[static_cast<std::size_t>(dragSource)]);
    Frame(image, dropX, dropY + yoff, kCellWidth, kCellHeight, kBlue, 255);
    Frame(image, dropX + 1, dropY + yoff + 1, kCellWidth - 2, kCellHeight - 2, kBlue, 255);
  }
}

void CMangaBrushListView::DrawBrushIcon(int x, int y, const CBrushInfo& brush) {
  CImage32& image = listImage;
  const bool eraser = brush.kind == kBrushEraser;
  // Icons wholly outside the image are skipped. PaintIcons still walks them, since it needs the
  // full layout.
  if (y + 49 <= 0 || y + 1 >= image.GetHeight() || x + 39 <= 0 || x + 1 >= image.GetWidth()) return;
  image.FillRect(x + 1, y + 1, 38, 48, eraser ? 0xFFA0A0A0u : kWhite);
  const std::uint32_t outer = eraser ? 0xFFC0C0C0u : 0xFF808080u;
  const std::uint32_t inner = eraser ? kWhite : kBlack;
  const double r1 = brush.WidthAtPressure(1.0) * 0.5;
  // The larger disc is held to radius 18 to fit the 38-pixel face, and the inner disc takes the
  // same factor so their proportion survives. A full-pressure width of 72 has radius 36 and is
  // scaled by 0.5.
  const double scale = r1 > 18.0 ? 18.0 / r1 : 1.0;
  const double alpha = std::clamp(brush.alpha, 0.0, 1.0);
  const auto opacity = static_cast<std::uint8_t>(alpha * 255.0);
  library_internal::DrawIconDisc(image, x + 20, y + 30, r1 * scale, outer, opacity);
  library_internal::DrawIconDisc(image, x + 20, y + 30, brush.WidthAtPressure(0.0) * 0.5 * scale, inner, opacity);
  CTextRender text;
  text.SetHeight(10);
  // Red marks a size changed from the brush's default, here and in the rows.
  text.SetColor(brush.size != brush.defaultSize ? kRed : kBlack, kWhite);
  text.DrawText(image, SizeText(brush.size).c_str(), x + 12, y + 1, nullptr, true);
  image.FillRect(x + 2, y + 2, 8, 8, KindColor(brush.kind));
  Frame(image, x + 2, y + 2, 8, 8, kBlack, 0xC4);
}

void CMangaBrushListView::PaintList() {
  CImage32& image = listImage;
  image.FillCheckerOffset(kWhite, kCheckerGrey, 5, 0, 0);
  const int yoff = -GetScrollPos();
  const int width = image.GetWidth();
  CTextRender text;
  text.SetHeight(13);
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const int r = i * kRowHeight + yoff;
    if (r + kRowHeight <= 0 || r >= image.GetHeight()) continue;
    const CBrushInfo& brush = (*group_)[static_cast<std::size_t>(i)];
    image.FillRect(0, r, width, kRowHeight, kWhite);
    if (i == selectedIndex) {
      image.FillRectBlend(0, r, width, kRowHeight, kBlue, 0x30);
    } else if (i == hoverIndex) {
      image.FillRectBlend(0, r, width, kRowHeight, kRed, 0x0C);
    }
    // One pixel taller than the row, so that neighbouring rows share a single border line.
    Frame(image, 0, r, width, kRowHeight + 1, 0xFF808080u, 255);
    image.FillRect(2, r + 4, 12, 12, KindColor(brush.kind));
    Frame(image, 2, r + 4, 12, 12, kBlack, 0x80);
    const bool selected = i == selectedIndex;
    text.SetBold(selected);
    text.SetColor(brush.size != brush.defaultSize ? kRed : kBlack, kWhite);
    text.DrawText(image, SizeText(brush.size).c_str(), 18, r + 4, nullptr, true);
    // A copy, as the file name is appended for display only and must not reach the brush.
    std::string name = brush.name;
    if (brush.kind == kBrushScript) name += " [" + brush.scriptFile + "]";
    if (brush.kind == kBrushBitmap) name += " [" + brush.bitmapFile + "]";
    text.SetColor(kBlack, kWhite);
    text.DrawText(image, name.c_str(), 54, r + 4, nullptr, true);
  }
  if (dragging && hoverIndex != -1) {
    image.FillBlend(kWhite, 0x80);
    const int r = hoverIndex * kRowHeight + yoff;
    Frame(image, 0, r, width, kRowHeight, kBlue, 255);
    Frame(image, 1, r + 1, width - 2, kRowHeight - 2, kBlue, 255);
  }
}

// While previewOn is false the image stays untouched, even when the selection changes. With
// nothing selected a null brush is passed on.
void CMangaBrushListView::RenderPreview() {
  if (!previewOn) return;
  CBrushInfo* brush = selectedIndex >= 0 && selectedIndex < Count() ? &(*group_)[static_cast<std::size_t>(selectedIndex)]
                                                                    : nullptr;
  DrawBrushPreview(brush, &previewImage, static_cast<int>(previewSeed), true);
  Frame(previewImage, 0, 0, previewImage.GetWidth(), previewImage.GetHeight(), kBlack, 0x80);
}

// Changes only the seed; the picture follows at the next RenderPreview.
void CMangaBrushListView::NewPreviewSeed() { previewSeed = platform::TickMs(); }

std::uint32_t CMangaBrushListView::KindColor(int kind) {
  switch (kind) {
    case kBrushPen: return 0xFF303030u;
    case kBrushEraser: return 0xFFFFFFFFu;
    case kBrushWatercolourDirect:
    case kBrushWatercolour: return 0xFF83E6FFu;
    case kBrushAirbrushDirect:
    case kBrushAirbrush: return 0xFFD0D0D0u;
    case kBrushEdgePen: return 0xFF1BBB00u;
    case kBrushBlur: return 0xFFFFB4FEu;
    case kBrushRound: return 0xFFAA6E14u;
    case kBrushScript: return 0xFFFF3A3Au;
    case kBrushBitmap: return 0xFFEEE323u;
    default: return 0xFFFFFFFFu;
  }
}

// Digits are cut, not rounded: 12.39 shows as 12.3, 99.96 as 99.9 and 150.7 as 150. The cap at 1e9
// keeps the conversion to int in range.
std::string CMangaBrushListView::SizeText(double size) {
  if (!std::isfinite(size)) return "0";
  const double whole = std::trunc(size);
  if (whole >= 100.0) return IntToString(static_cast<int>(std::min(whole, 1e9)));
  return DoubleToString(std::trunc(size * 10.0) * 0.1);
}

}  // namespace tesk
