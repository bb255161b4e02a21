// The swatch panel: layout, painting, hit tests and the right-button drag.
#include "library/CMangaPaletteView.h"

#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

#include <algorithm>

namespace tesk {
namespace {

// Arranges a palette set as a grid of square swatches and turns pointer actions into requests that
// the window carries out. Compose computes columns and rows and stores them, and HitTest and
// UpdateScrollBar read them, so these two follow the last composed layout. A right press starts a
// drag, MouseMove tracks the target in hoverIndex, and MouseUp reorders the set or asks for the
// background colour. The set belongs to the caller and can change between calls, which is why the
// stored indices are mostly checked against its current size before use.
constexpr int kCell = CMangaPaletteView::kCell;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kCheckerGrey = 0xFFE8E8E8u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

void Frame(CImage32& image, int x, int y, int side, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, x, y, side, side, TPaintColor{color, opacity});
}

// Swatches per row for an image w pixels wide: the smallest n with
// n x 14 + 14 >= w, at least 1 (a row ends when the next cell would reach
// the right edge).
int ColumnsFor(int width) { return std::max(1, (width - kCell + kCell - 1) / kCell); }

}  // namespace

void CMangaPaletteView::Attach(TScrollBar* bar, int newTop, TPaletteSet* set) {
  scrollBar = bar;
  top = newTop;
  set_ = set;
}

void CMangaPaletteView::Resize(int width, int height) {
  image.Resize(std::max(width, 1), std::max(height, 1));
  UpdateScrollBar();
}

// Uses the rows of the last Compose, so after a change of width or set the range is right only
// once Compose has run and this is called again.
void CMangaPaletteView::UpdateScrollBar() {
  if (scrollBar == nullptr) return;
  UpdateListScrollBar(*scrollBar, rows, kCell, image.GetHeight());
  ClampScrollBarPosition(*scrollBar);
}

int CMangaPaletteView::GetScrollPos() const { return scrollBar != nullptr ? scrollBar->GetPosition() : 0; }

void CMangaPaletteView::Compose() {
  image.FillCheckerOffset(kWhite, kCheckerGrey, 8, 0, 0);
  const int count = Count();
  const int shift = -GetScrollPos();
  const int height = image.GetHeight();
  // An empty set gives 0 columns, and the code below tests for that before dividing.
  columns = count == 0 ? 0 : std::min(count, ColumnsFor(image.GetWidth()));
  // Rounds up: 30 entries in 14 columns make (30 + 13) / 14 = 3 rows.
  rows = columns == 0 ? 1 : (count + columns - 1) / columns;
  // Only the rows in view are drawn: a set of thousands paints as fast as
  // a short one.
  const auto place = [&](int i, int& x, int& y) {
    x = i % columns * kCell;
    y = i / columns * kCell + shift;
  };
  const auto visible = [&](int y) { return y + kCell > 0 && y < height; };
  // Rounded down to a whole row: scrolled by 30 pixels with 14 columns, drawing starts at 30 / 14
  // * 14 = entry 28.
  const int first = columns == 0 ? 0 : std::clamp(-shift / kCell * columns, 0, count);
  // The extra row takes in one that is cut by the bottom edge; the clamp drops places beyond the
  // last entry.
  const int last = columns == 0 ? 0 : std::clamp(((-shift + height) / kCell + 1) * columns, 0, count);
  for (int i = first; i < last; ++i) {
    int x = 0, y = 0;
    place(i, x, y);
    if (!visible(y)) continue;
    // White over the full cell leaves a one-pixel border around the colour, which the faint black
    // frame then tints.
    image.FillRect(x, y, kCell, kCell, kWhite);
    image.FillRect(x + 1, y + 1, kCell - 2, kCell - 2, (*set_)[static_cast<std::size_t>(i)].color);
    Frame(image, x, y, kCell, kBlack, 24);
  }
  // The range check also guards place, which divides by columns: an index below count means the
  // set is not empty.
  if (hoverIndex >= 0 && hoverIndex < count) {
    int x = 0, y = 0;
    place(hoverIndex, x, y);
    Frame(image, x, y, kCell, kRed, 128);
  }
  if (selectIndex >= 0 && selectIndex < count) {
    int x = 0, y = 0;
    place(selectIndex, x, y);
    Frame(image, x, y, kCell, kRed, 196);
    Frame(image, x + 1, y + 1, kCell - 2, kRed, 196);
  }
  // Previews the drop: the panel fades and the dragged colour is drawn in the hovered cell. The
  // set itself changes only in MouseUp.
  if (dragging && hoverIndex >= 0 && hoverIndex < count && dragIndex >= 0 && dragIndex < count) {
    image.FillBlend(kWhite, 96);
    int x = 0, y = 0;
    place(hoverIndex, x, y);
    image.FillRect(x, y, kCell, kCell, kWhite);
    image.FillRect(x + 1, y + 1, kCell - 2, kCell - 2, (*set_)[static_cast<std::size_t>(dragIndex)].color);
    Frame(image, x, y, kCell, kBlue, 255);
    Frame(image, x + 1, y + 1, kCell - 2, kBlue, 255);
  }
}

void CMangaPaletteView::Paint(platform::TWindowHandle window) {
  Compose();
  image.DrawToWindowAt(window, 0, top);
}

int CMangaPaletteView::HitTest(int x, int y) const {
  const int yy = GetScrollPos() + y - top;
  // Left of or above the panel is no entry: truncating division would count
  // up to one cell there as the first column or row.
  if (x < 0 || yy < 0) return -1;
  const int column = x / kCell;
  const int row = yy / kCell;
  // Before the first Compose both are 0, so no point hits an entry.
  if (column >= columns || row >= rows) return -1;
  const long long index = static_cast<long long>(row) * columns + column;
  // The last row may be partly filled: with 30 entries in 14 columns, row 2, column 5 gives 33,
  // which is no entry.
  return index < Count() ? static_cast<int>(index) : -1;
}

TPaletteViewResult CMangaPaletteView::MouseDown(int x, int y, bool right) {
  const int i = HitTest(x, y);
  if (i == -1) return {};
  // Only reports the entry, even if it is selected already. selectIndex changes when the window
  // calls Select.
  if (!right) return {1, i, 0};
  dragging = true;
  dragIndex = i;
  return {};
}

TPaletteViewResult CMangaPaletteView::MouseMove(int x, int y) {
  hoverIndex = HitTest(x, y);
  return {};
}

// Uses the entry last hovered as the target. A release on the source entry is a plain right click
// and asks for the background colour; on another entry it moves the colour there.
TPaletteViewResult CMangaPaletteView::MouseUp() {
  TPaletteViewResult result;
  const int count = Count();
  if (dragging && dragIndex >= 0 && dragIndex < count && hoverIndex >= 0 && hoverIndex < count) {
    if (dragIndex == hoverIndex) {
      result = {2, 0, hoverIndex};
    } else {
      TPaletteSet& set = *set_;
      const CMangaPalette moved = set[static_cast<std::size_t>(dragIndex)];
      const int step = hoverIndex > dragIndex ? 1 : -1;
      // The entries in between shift one place towards the source: moving index 3 to 1 turns A B C
      // D into A D B C. The moved entry was copied first because its slot is overwritten.
      for (int k = dragIndex; k != hoverIndex; k += step) {
        set[static_cast<std::size_t>(k)] = set[static_cast<std::size_t>(k + step)];
      }
      set[static_cast<std::size_t>(hoverIndex)] = moved;
      // Action 1 makes the window select the moved entry; selectIndex is not adjusted here and
      // until then still holds the old position.
      result = {1, hoverIndex, 0};
    }
  }
  // Cleared on every release, so a drag let go outside the swatches is simply dropped.
  dragging = false;
  dragIndex = -1;
  return result;
}

// An index outside the set keeps the earlier selection; ClearHighlight is the way to remove it.
void CMangaPaletteView::Select(int i) {
  if (i >= 0 && i < Count()) selectIndex = i;
}

void CMangaPaletteView::SetHover(int i) {
  if (i == -1 || (i >= 0 && i < Count())) hoverIndex = i;
}

void CMangaPaletteView::ClearHighlight() {
  hoverIndex = -1;
  selectIndex = -1;
}

void CMangaPaletteView::SelectByColor(std::uint32_t color) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    if ((*set_)[static_cast<std::size_t>(i)].color == color) {
      selectIndex = i;
      return;
    }
  }
}

void CMangaPaletteView::DeleteSelected() {
  if (selectIndex < 0 || selectIndex >= Count()) return;
  // Later entries move down by one, so the old indices would name other colours; both are reset.
  // The grid counts stay old until the next Compose.
  set_->erase(set_->begin() + selectIndex);
  hoverIndex = -1;
  selectIndex = -1;
}

bool CMangaPaletteView::HasSelection() const { return selectIndex >= 0 && selectIndex < Count(); }

// Does no check of its own, and refers to the set's own element: copy the entry before deleting or
// moving anything in the set.
const CMangaPalette& CMangaPaletteView::GetSelected() const { return (*set_)[static_cast<std::size_t>(selectIndex)]; }

}  // namespace tesk
