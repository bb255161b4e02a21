// The pattern panel: layout, painting, hit tests, selection, the drag
// reorder and the preview of the selected pattern.
#include "library/CMangaTextureView.h"

#include "image/CTextRender.h"
#include "library/internal/ListPanelPaint.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

#include <algorithm>
#include <utility>

namespace tesk {
namespace {

using namespace library_internal;

// Draws the pattern list into an off-screen image as a grid or as rows, turns mouse input into
// selection, paste and reorder events, and keeps a tiled preview of the selected entry. It works
// directly on the caller's vector, so a drag changes the caller's order. PaintGrid measures
// columns and rows while painting; HitTest and UpdateScrollBar use these in the grid modes, so
// after a change of list, width or mode they match again once Compose has run. A press selects and
// arms the drag, moves track the hovered entry, and the release reorders.
constexpr std::uint32_t kGrey = 0xFF808080u;

}  // namespace

// Both pointers are borrowed and may be null: without a list Count gives 0, without a scroll bar
// the position reads as 0.
void CMangaTextureView::Attach(TScrollBar* scrollBar, std::vector<CTextureInfo>* patterns) {
  scrollBar_ = scrollBar;
  patterns_ = patterns;
}

void CMangaTextureView::Place(int newLeft, int newTop) {
  left = newLeft;
  top = newTop;
}

int CMangaTextureView::GetScrollPos() const { return scrollBar_ != nullptr ? scrollBar_->GetPosition() : 0; }

void CMangaTextureView::SetViewMode(int mode) {
  // Mode 0 is the thumbnail grid, 1 the rows and 2 the small tiles; another value keeps the
  // current mode.
  if (mode >= 0 && mode <= 2) viewMode = mode;
}

// The pointer leads into the caller's vector, so it must not be kept across a change of the list.
const CTextureInfo* CMangaTextureView::Entry(int index) const {
  return index >= 0 && index < Count() ? &(*patterns_)[static_cast<std::size_t>(index)] : nullptr;
}

std::string CMangaTextureView::FileName(int index) const {
  const CTextureInfo* entry = Entry(index);
  return entry != nullptr ? entry->FileName : std::string();
}

std::string CMangaTextureView::ToneName(int index) const {
  const CTextureInfo* entry = Entry(index);
  return entry != nullptr ? entry->ToneName : std::string();
}

// An index out of range clears the selection. Drag and hover are reset as well, so a caller that
// needs them sets them afterwards. The preview is not redrawn here.
void CMangaTextureView::SetSelected(int index) {
  dragging = false;
  dragSource = -1;
  hoverIndex = -1;
  selectedIndex = index >= 0 && index < Count() ? index : -1;
}

void CMangaTextureView::SetHover(int index) {
  // Unlike SetSelected, an index out of range leaves the old value; only -1 clears it.
  if (index == -1 || (index >= 0 && index < Count())) hoverIndex = index;
}

int CMangaTextureView::HitTest(int x, int y) const {
  const int px = x - left;
  const int py = GetScrollPos() + (y - top);
  // Left of or above the list is no entry (a truncating division would
  // count the band there as the first column or row).
  if (px < 0 || py < 0) return -1;
  int index = -1;
  if (viewMode == 1) {
    // Rows span the whole width, so x has no right limit here.
    index = py / kRowHeight;
  } else {
    const int cell = viewMode == 0 ? kIconCell : kTileCell;
    const int column = px / cell;
    const int row = py / cell;
    // Without this test a point right of the last column would count as an entry of the next row.
    if (column >= columns || row >= rows) return -1;
    // With 3 columns of 50 pixels, px 120 and py 60 give column 2, row 1 and index 5; a list of 5
    // entries then answers -1.
    index = row * columns + column;
  }
  return index >= 0 && index < Count() ? index : -1;
}

TPatternListEvent CMangaTextureView::MouseDown(int x, int y, bool right) {
  const int index = HitTest(x, y);
  if (index == -1 || right) return {};
  if (index == selectedIndex) return {2, 0};
  SetSelected(index);
  // A press that chose an entry may drag it: pressing the chosen one pastes.
  dragging = true;
  // Set after SetSelected, which clears both drag fields.
  dragSource = index;
  return {1, index};
}

TPatternListEvent CMangaTextureView::MouseMove(int x, int y) {
  hoverIndex = HitTest(x, y);
  return {};
}

TPatternListEvent CMangaTextureView::MouseUp(int x, int y, bool right) {
  TPatternListEvent event;
  const int target = HitTest(x, y);
  // The source is checked against the count again, since the list may have changed since the
  // press.
  if (!right && dragging && dragSource >= 0 && dragSource < Count() && target != -1 && target != dragSource) {
    // The entries between shift one place toward the source's old place.
    std::vector<CTextureInfo>& list = *patterns_;
    const auto from = list.begin() + dragSource;
    const auto to = list.begin() + target;
    if (target > dragSource) {
      // Dragging 1 onto 3 turns A B C D E into A C D B E; the branch below, 3 onto 1, gives A D B
      // C E.
      std::rotate(from, from + 1, to + 1);
    } else {
      std::rotate(to, from, from + 1);
    }
    // The selection follows the moved entry to its new place. SetSelected clears the hover, so
    // that is put back next.
    SetSelected(target);
    hoverIndex = target;
    event = {1, target};
  }
  // Any release ends the drag, also a right one or one outside the list.
  dragging = false;
  dragSource = -1;
  return event;
}

void CMangaTextureView::Resize(int width, int height, int previewWidth, int previewHeight) {
  // Sizes are raised to at least 1, so a collapsed pane still has an image. The scroll bar comes
  // last because its page is the new list height.
  listImage.Resize(std::max(width, 1), std::max(height, 1));
  previewImage.Resize(std::max(previewWidth, 1), std::max(previewHeight, 1));
  UpdatePreviewImage();
  UpdateScrollBar();
}

void CMangaTextureView::UpdateScrollBar() {
  if (scrollBar_ == nullptr) return;
  if (viewMode == 0) {
    UpdateListScrollBar(*scrollBar_, rows, kIconCell, listImage.GetHeight());
  } else if (viewMode == 1) {
    // The row count is the entry count, so this mode needs no earlier painting.
    UpdateListScrollBar(*scrollBar_, Count(), kRowHeight, listImage.GetHeight());
  } else {
    UpdateListScrollBar(*scrollBar_, rows, kTileCell, listImage.GetHeight());
  }
  ClampScrollBarPosition(*scrollBar_);
}

void CMangaTextureView::Compose() {
  if (viewMode == 1) {
    PaintList();
  } else {
    PaintGrid(viewMode == 0 ? kIconCell : kTileCell);
  }
}

void CMangaTextureView::Paint(platform::TWindowHandle window) {
  Compose();
  listImage.DrawToWindowAt(window, left, top);
}

void CMangaTextureView::PaintGrid(int cell) {
  CImage32& image = listImage;
  image.FillCheckerOffset(kWhite, kCheckerGrey, 5, 0, 0);
  const int s = GetScrollPos();
  const int width = image.GetWidth();
  const int count = Count();
  std::vector<std::pair<int, int>> cells;
  cells.reserve(static_cast<std::size_t>(count));
  int x = 0, y = 0, lastRow = 0;
  bool rowEnded = false;
  columns = 0;
  for (int i = 0; i < count; ++i) {
    cells.emplace_back(x, y);
    const CTextureInfo& entry = (*patterns_)[static_cast<std::size_t>(i)];
    // Skips rows wholly outside the image but keeps partly visible ones: scrolled by 60 with cells
    // of 50, the row at 0 is skipped and the one at 50 is drawn from -10.
    if (y - s + cell > 0 && y - s < image.GetHeight()) {
      if (cell == kIconCell) {
        image.BltCopy(x, y - s, entry.Thumbnail);
      } else {
        image.BltCopy(x, y - s, entry.SmallLoopImage);
        // One pixel larger than the cell, so neighbouring frames share a line.
        Frame(image, x, y - s, kTileCell + 1, kTileCell + 1, kBlack, 0x80);
      }
    }
    // A row ends while up to one cell's width is still free: at width 200 and cell 50, the entry
    // at x 100 is the last, giving 3 columns.
    if (x + 2 * cell >= width) {
      if (!rowEnded) {
        columns = i + 1;
        rowEnded = true;
      }
      x = 0;
      y += cell;
      // A full last row adds no empty one: 6 entries in 3 columns leave lastRow at 50, thus 2
      // rows.
      if (i != count - 1) lastRow += cell;
    } else {
      x += cell;
    }
  }
  if (!rowEnded) columns = count;
  rows = lastRow / cell + 1;
  // A second pass, so that no later picture covers a mark.
  for (int i = 0; i < count; ++i) {
    const auto [cx, cy] = cells[static_cast<std::size_t>(i)];
    if (i == hoverIndex) Frame(image, cx, cy - s, cell, cell, kRed, 0x80);
    if (i == selectedIndex) {
      Frame(image, cx, cy - s, cell, cell, kRed, 0xC4);
      Frame(image, cx + 1, cy - s + 1, cell - 2, cell - 2, kRed, 0xC4);
    }
    if (dragging && i == hoverIndex && i != dragSource) {
      Frame(image, cx, cy - s, cell, cell, kBlue, 255);
    }
  }
}

void CMangaTextureView::PaintList() {
  CImage32& image = listImage;
  image.FillCheckerOffset(kWhite, kCheckerGrey, 5, 0, 0);
  const int s = GetScrollPos();
  const int width = image.GetWidth();
  CTextRender text;
  text.SetHeight(13);
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const int r = i * kRowHeight - s;
    if (r + kRowHeight <= 0 || r >= image.GetHeight()) continue;
    const CTextureInfo& entry = (*patterns_)[static_cast<std::size_t>(i)];
    image.FillRect(0, r, width, kRowHeight, kWhite);
    if (i == selectedIndex) {
      // Selection wins over hover, and the row is filled white first so that the tint does not mix
      // with the checkerboard.
      image.FillRectBlend(0, r, width, kRowHeight, kBlue, 0x30);
    } else if (i == hoverIndex) {
      image.FillRectBlend(0, r, width, kRowHeight, kRed, 0x0C);
    }
    image.BltCopy(0, r, entry.SmallThumbnail);
    image.BltCopy(27, r, entry.SmallLoopImage);
    Frame(image, 27, r, kTileCell, kTileCell, kBlack, 0x80);
    text.SetBold(i == selectedIndex);
    text.SetColor(kBlack, kWhite);
    text.DrawText(image, entry.FileName.c_str(), 60, r + 4, nullptr, true);
    Frame(image, 0, r, width, kRowHeight + 1, kGrey, 255);
    if (dragging && i == hoverIndex && i != dragSource) Frame(image, 0, r, width, kRowHeight, kBlue, 255);
  }
}

void CMangaTextureView::UpdatePreviewImage() {
  // The list may have become shorter since the entry was selected.
  if (selectedIndex >= Count()) selectedIndex = -1;
  CImage32& image = previewImage;
  image.FillCheckerOffset(kWhite, kCheckerGrey, 5, 0, 0);
  const CTextureInfo* entry = Entry(selectedIndex);
  if (entry != nullptr) {
    const CImage32& loop = entry->LoopImage;
    // An empty image has no pixel to wrap to; the checkerboard then stays.
    if (loop.GetWidth() > 0 && loop.GetHeight() > 0) {
      for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) image.BlendPixelOpaque(x, y, TPaintColor{loop.GetPixelWrap(x, y), 255});
      }
    }
  }
  Frame(image, 0, 0, image.GetWidth(), image.GetHeight(), kBlack, 0x80);
}

}  // namespace tesk
