// The page list of the layer window's project tab: its painting into an
// image, hit testing, selection, hover and the drag that reorders pages.
// The window presents the image; a pointer move repaints only the rows
// whose look it changed.
#include "project/CMangaViewProject.h"

#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "image/ImageTypes.h"

#include <algorithm>
#include <string>

namespace tesk {
namespace {

// Colours are 0xAARRGGBB with full alpha; where something is drawn translucent, the drawing call
// gets a separate opacity.
constexpr std::uint32_t kListBack = 0xFF808080u;
constexpr std::uint32_t kRowBand = 0xFFE0E0E0u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGrey = 0xFFA0A0A0u;
constexpr std::uint32_t kCheckerLight = 0xFFE8E8E8u;

// A sheet pairs an even number with the odd one after it, so an odd number is the last page
// painted on its row.
bool EndsRow(int number) { return number % 2 != 0; }

void BlendPicture(CImage32& list, int x, int y, const CImage32& picture, std::uint8_t opacity) {
  TBltInfo32 info;
  info.op = kBltOpLerp;
  info.opacity = opacity;
  list.BltImage(info, x, y, picture);
}

// Where a page's picture of w x h sits in its row.
void PlacePicture(const CMangaViewProject& p, int i, int listWidth, int top, int w, int h, int& x, int& y) {
  // The pictures keep clear of the centre line where the binding ticks go. In a list 200 wide, a
  // picture 64 wide covers x 33 to 96 on the left, or starts at 104 on the right.
  const int cx = listWidth / 2;
  x = p.IsLeftPage(i) ? cx - w - 3 : cx + 4;
  y = top + p.thumbSize / 2 - h / 2;
}

// The text comes out the same whichever page of the pair carries the flag. For pages 2 and 3 it is
// "3/2" with dir 0, where the odd page lies left, and "2/3" with any other dir.
std::string LabelText(const CMangaViewProject& p, int i, bool firstOnRow) {
  const int number = p.begin + i;
  const int partner = p.SpreadPartner(i);
  // A flagged page alone on its sheet has no second number to show.
  if (!p.IsSpread(i) || partner == -1) return std::to_string(number);
  const std::string own = std::to_string(number), other = std::to_string(p.begin + partner);
  const bool otherFirst = (p.dir == 0) == firstOnRow;
  return otherFirst ? other + "/" + own : own + "/" + other;
}

// Later rules win: red for a number that cannot be placed or is hidden,
// grey for a page whose number is off.
std::uint32_t LabelColor(const CMangaViewProject& p, const CMangaPage& page) {
  std::uint32_t color = kBlack;
  // A blank page stays black here, as does each page while the project's numbers are switched off.
  if (page.HasFile() && p.nombre && !page.hasGuideFrame) color = kRed;
  if (page.nombrePos == 3) color = kRed;
  if (page.nombreDisabled) color = kGrey;
  return color;
}

// Text runs rightwards from its x, so a label left of a picture must start far enough out: 10
// pixels for 7, 14 for 12, 18 for 150. A spread's two numbers double that, giving 28 for 12.
int LabelLeftOffset(int number, bool slashed) {
  int s = 14;
  if (number < 10) s -= 4;
  if (number >= 100) s += 4;
  return slashed ? s * 2 : s;
}

// For h 64 the outer ticks lie 22 pixels above and below cy, and each tick reaches 3 pixels either
// way.
void DrawBindingTicks(CImage32& list, int cx, int cy, int h) {
  const TPaintColor tick{kBlack, 0x80};
  for (const int c : {cy, cy - static_cast<int>(0.35 * h), cy + static_cast<int>(0.35 * h)}) {
    list.BlendVLine(cx, c - 3, c + 3, tick);
  }
}

// The dragged page centred on the pointer, drawn only inside band so that
// rows painted one by one never get it twice: over a page with a shadow and
// opaque, elsewhere at half opacity.
void DrawDragPicture(CImage32& list, const NRECT& band, const CImage32& picture, int mx, int my, bool overPage) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  const int x = mx - w / 2, y = my - h / 2;
  // Cuts a span of rows to the band and tells whether anything is left. A picture of height 64 at
  // y 50 in a band from 70 to 140 keeps rows 70 to 113. The sum is taken in 64 bits so that it
  // cannot overflow.
  const auto rowsIn = [&band](int top, int height, int& y0, int& y1) {
    y0 = std::max<std::int64_t>(top, band.y);
    y1 = std::min<std::int64_t>(std::int64_t{top} + height, band.Bottom());
    return y0 < y1;
  };
  int y0 = 0, y1 = 0;
  // The shadow is cut to the band on its own, as it lies 3 pixels lower and can reach a band that
  // the picture misses.
  if (overPage && rowsIn(y + 3, h, y0, y1)) list.FillRectBlend(x + 3, y0, w, y1 - y0, kBlack, 0x60);
  if (!rowsIn(y, h, y0, y1)) return;
  TBltInfo32 info;
  info.op = overPage ? kBltOpCopy : kBltOpLerp;
  info.opacity = overPage ? 255 : 0x80;
  // The source row y0 - y skips what the band cut off above, so bands painted separately join into
  // one picture.
  list.Blt(info, x, y0, picture, 0, y0 - y, w, y1 - y0);
}

}  // namespace

// Places the label from page.rect, so it is meaningful only after a paint has set that rectangle.
TPageLabel CMangaViewProject::PageLabel(int i) const {
  TPageLabel label;
  const CMangaPage* page = GetPage(i);
  // The partner of a flagged page gets no label, because the flagged page's text already holds
  // both numbers.
  if (page == nullptr || (IsSpread(i) && !page->spread)) return label;
  const int number = begin + i;
  const NRECT& r = page->rect;
  label.shown = true;
  // For page 0 the sheet before is -1, so it counts as first on its row.
  label.text = LabelText(*this, i, GetSheetIndex(i - 1) != GetSheetIndex(i));
  label.x = IsLeftPage(i) ? r.x - LabelLeftOffset(number, page->spread) : r.x + r.width + 5;
  label.y = r.y + r.height - 10;
  label.color = LabelColor(*this, *page);
  return label;
}

void CMangaViewProject::PageThumbnailSize(int i, int& w, int& h) const {
  w = h = 0;
  const CMangaPage* page = GetPage(i);
  if (page == nullptr) return;
  if (page->HasFile()) {
    w = page->thumbnail.GetWidth();
    h = page->thumbnail.GetHeight();
    return;
  }
  // A blank page takes the paper's aspect with its longer side filling the box: in a box of 64,
  // paper of 1000 x 2000 gives 32 x 64. The paper sides are at least 1, so neither division meets
  // a zero.
  const int t = PageThumbBox(thumbSize);
  const int pw = GetPaperWidthPixels(), ph = GetPaperHeightPixels();
  w = pw > ph ? t : static_cast<int>(static_cast<double>(t) * pw / ph);
  h = pw > ph ? static_cast<int>(static_cast<double>(t) * ph / pw) : t;
}

void CMangaViewProject::DrawPageThumbnail(int i, CImage32& out) const {
  const CMangaPage* page = GetPage(i);
  if (page == nullptr) return;
  if (page->HasFile()) {
    out.Copy(page->thumbnail);
  } else {
    int w = 0, h = 0;
    PageThumbnailSize(i, w, h);
    // A very long paper can truncate its short side to 0, so the image is kept at least one pixel
    // each way.
    out.Resize(std::max(1, w), std::max(1, h));
    out.FillCheckerRect(0, 0, out.GetWidth(), out.GetHeight(), 0xFFFFFFFFu, kCheckerLight, 5, 0, 0);
  }
  // The outline goes onto the copy in out, so the thumbnail kept in the page stays without it.
  CImage32::DrawRect(out, 0, 0, out.GetWidth(), out.GetHeight(), TPaintColor{kBlack, 255});
}

void CMangaViewProject::PaintList(CImage32& list, int scrollPos) {
  // Cleared here as well as row by row, because PaintListRows returns before touching any page
  // when the band is empty, and old rectangles would still answer hit tests.
  for (CMangaPage& page : pages) page.rect.Clear();
  // Every row the image shows, the empty ones below the last sheet too.
  const int lastShown = thumbSize > 0 ? (scrollPos + list.GetHeight() - 1) / thumbSize : 0;
  // Seven sheets of 70 fill 490 pixels; in an image 700 high the last row becomes 9, so the
  // background reaches the bottom.
  PaintListRows(list, scrollPos, 0, std::max(GetSheetCount() - 1, lastShown));
}

// Paints in layers: background, row bands, pictures with their marks and labels, ticks, then the
// dragged page. It also stores the scroll position, which RowsChangedSince later needs to find the
// drag picture's rows.
NRECT CMangaViewProject::PaintListRows(CImage32& list, int scrollPos, int first, int last) {
  listScroll = scrollPos;
  const int listW = list.GetWidth(), listH = list.GetHeight();
  // With rows 70 high and a scroll of 100, row 2 alone gives the band from 40 to 110.
  const int bandTop = std::max(0, first * thumbSize - scrollPos);
  const int bandBottom = std::min(listH, (last + 1) * thumbSize - scrollPos);
  if (bandTop >= bandBottom) return NRECT();
  const NRECT band(0, bandTop, listW, bandBottom - bandTop);
  list.FillRect(band.x, band.y, band.width, band.height, kListBack);

  const TPageListPointer& ptr = listPointer;
  CTextRender text;
  CImage32 picture;
  const int t = PageThumbBox(thumbSize);
  for (int i = 0; i < GetPageCount(); ++i) {
    const int row = GetSheetIndex(i);
    if (row < first) continue;
    // Sheet indices never fall as i grows, so no later page can belong to the range.
    if (row > last) break;
    CMangaPage& page = pages[static_cast<std::size_t>(i)];
    const int number = begin + i;
    const int top = row * thumbSize - scrollPos;
    const bool covered = IsSpread(i) && !page.spread;
    // A page scrolled out of view keeps this empty rectangle and cannot be hit.
    page.rect.Clear();
    // Only the first page of a sheet lays the row's background; doing it again for the second
    // would wipe out the first picture.
    if (GetSheetIndex(i - 1) != row) {
      list.FillRect(0, top, listW, thumbSize, kRowBand);
      CImage32::DrawRect(list, 0, top, listW, thumbSize, TPaintColor{kBlack, 255});
    }
    // Rows out of view draw no picture, so the box height stands in for the ticks below.
    int h = t;
    if (top + thumbSize > 0 && top < listH) {
      DrawPageThumbnail(i, picture);
      const int w = picture.GetWidth();
      h = picture.GetHeight();
      int x = 0, y = 0;
      PlacePicture(*this, i, listW, top, w, h, x, y);
      // During a drag the source fades to about half and the page under the pointer fades further,
      // marking where a release would drop.
      std::uint8_t opacity = 255;
      if (ptr.dragging && i == ptr.dragSource) {
        opacity = 0x80;
      } else if (ptr.dragging && i == ptr.hoverIndex) {
        opacity = 0x60;
      }
      BlendPicture(list, x, y, picture, opacity);
      // The selection's two frames lie outside the picture. The hover tint is left out on the
      // selected page and during a drag, when fading marks the target instead.
      if (i == currentIndex) {
        CImage32::DrawRect(list, x - 1, y - 1, w + 2, h + 2, TPaintColor{kRed, 0xA8});
        CImage32::DrawRect(list, x - 2, y - 2, w + 4, h + 4, TPaintColor{kRed, 0xA8});
      } else if (i == ptr.hoverIndex && !ptr.dragging) {
        list.FillRectBlend(x, y, w, h, kRed, 0x18);
      }
      if (covered) {
        list.FillRectBlend(x, y, w, h, kBlack, 0x20);
        const TPaintColor cross{kRed, 255};
        CImage32::DrawDoubleLine(list, x + 1, y + 1, x + w - 2, y + h - 2, cross);
        CImage32::DrawDoubleLine(list, x + w - 2, y + 1, x + 1, y + h - 2, cross);
      }
      // Must come before PageLabel, which reads this rectangle to place the text.
      page.rect.Set(x, y, w, h);
      const TPageLabel label = PageLabel(i);
      if (label.shown) {
        text.SetColor(label.color, 0xFFFFFFFFu);
        text.DrawText(list, label.text.c_str(), label.x, label.y, nullptr, true);
      }
    }
    if (EndsRow(number)) DrawBindingTicks(list, listW / 2, top + thumbSize / 2, h);
  }

  // Drawn after the loop so that it lies over every row. While the pointer is on the source page
  // itself nothing floats, since a release there moves nothing.
  if (ptr.dragging && ptr.hoverIndex != ptr.dragSource && GetPage(ptr.dragSource) != nullptr) {
    DrawPageThumbnail(ptr.dragSource, picture);
    DrawDragPicture(list, band, picture, ptr.mouseX, ptr.mouseY, ptr.hoverIndex != -1);
  }
  return band;
}

void CMangaViewProject::DragPictureRows(const TPageListPointer& state, int scrollPos, int& first, int& last) const {
  // The empty range returned by each early exit: a loop from first to last runs no rounds.
  first = 1;
  last = 0;
  if (!state.dragging || state.hoverIndex == state.dragSource || thumbSize <= 0) return;
  int w = 0, h = 0;
  PageThumbnailSize(state.dragSource, w, h);
  if (w == 0) return;
  // The shadow reaches 3 pixels further down.
  const int y0 = state.mouseY - h / 2 + scrollPos, y1 = y0 + h + 3;
  // The pointer is in image coordinates, so y0 and y1 had the scroll added to count from the top
  // of the list. With the pointer at 100, no scroll and a height of 64, they are 68 and 135,
  // giving rows 0 to 1.
  first = std::max(0, y0 / thumbSize);
  last = std::max(0, (y1 - 1) / thumbSize);
}

std::vector<int> CMangaViewProject::RowsChangedSince(const TPageListPointer& before) const {
  const TPageListPointer& now = listPointer;
  std::vector<int> rows;
  const auto addPage = [&](int i) {
    const int row = GetSheetIndex(i);
    if (row != -1) rows.push_back(row);
  };
  const bool pageLookChanged =
      before.hoverIndex != now.hoverIndex || before.dragging != now.dragging || before.dragSource != now.dragSource;
  if (pageLookChanged) {
    // Both states are needed: the page that lost a mark must be painted without it, and the one
    // that gained it with it.
    for (const int i : {before.hoverIndex, now.hoverIndex, before.dragSource, now.dragSource}) addPage(i);
  }
  const bool pictureMoved = before.mouseX != now.mouseX || before.mouseY != now.mouseY;
  if (pageLookChanged || pictureMoved) {
    // The rows under the old picture are repainted to erase it, those under the new one to show
    // it.
    for (const TPageListPointer* state : {&before, &now}) {
      int first = 0, last = 0;
      DragPictureRows(*state, listScroll, first, last);
      for (int r = first; r <= last; ++r) rows.push_back(r);
    }
  }
  // unique drops only neighbouring duplicates, so the rows must be sorted first.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void CMangaViewProject::MouseMove(int x, int y) {
  TPageListPointer& ptr = listPointer;
  ptr.mouseX = x;
  ptr.mouseY = y;
  // A double click's own press had set a drag source; without this, moving away afterwards would
  // start a drag with no button held.
  if (ptr.doubleClicked) {
    ptr.doubleClicked = false;
    ptr.dragging = false;
    ptr.dragSource = -1;
  }
  // Found afresh from the rectangles of the last paint, so a move before any paint finds no page.
  ptr.hoverIndex = -1;
  for (int i = 0; i < GetPageCount(); ++i) {
    if (pages[static_cast<std::size_t>(i)].rect.Contains(x, y)) ptr.hoverIndex = i;
  }
  // Leaving the pressed page, even for empty space, starts the drag. It stays on if the pointer
  // comes back, until a release or the move after a double click.
  if (ptr.dragSource != -1 && ptr.dragSource != ptr.hoverIndex) ptr.dragging = true;
}

void CMangaViewProject::MouseDown(int x, int y) {
  TPageListPointer& ptr = listPointer;
  ptr.pressX = x;
  ptr.pressY = y;
  ptr.mousePressed = true;
  // Relies on the page the last MouseMove found, not on x and y. A press beside the pages keeps
  // the selection and sets no drag source.
  if (ptr.hoverIndex != -1) {
    currentIndex = ptr.hoverIndex;
    ptr.dragSource = ptr.hoverIndex;
  }
}

void CMangaViewProject::MouseUp(bool* moved) {
  TPageListPointer& ptr = listPointer;
  bool reordered = false;
  const int n = GetPageCount();
  // The indices are checked against the current count because pages may have been deleted since
  // the last move recorded them.
  if (ptr.dragging && ptr.hoverIndex != ptr.dragSource && ptr.hoverIndex >= 0 && ptr.hoverIndex < n &&
      ptr.dragSource >= 0 && ptr.dragSource < n) {
    CMangaPage page = std::move(pages[static_cast<std::size_t>(ptr.dragSource)]);
    pages.erase(pages.begin() + ptr.dragSource);
    // The target index is used as it was before the erase, so the page ends at exactly that index.
    // Of A B C D E, dragging 1 onto 4 gives A C D E B, and 4 onto 1 gives A E B C D.
    pages.insert(pages.begin() + ptr.hoverIndex, std::move(page));
    currentIndex = ptr.hoverIndex;
    // The move shifts pages between sheets, so flags may now stand alone or face each other.
    FixSpreads();
    reordered = true;
  }
  // The drag ends whether or not a page moved; hoverIndex stays until the next move.
  ptr.dragSource = -1;
  ptr.dragging = false;
  ptr.mousePressed = false;
  if (moved != nullptr) *moved = reordered;
}

int CMangaViewProject::DoubleClick() {
  // Only sets a mark: MouseMove does the clearing.
  listPointer.doubleClicked = true;
  return listPointer.hoverIndex;
}

// The drag source and drag flag stay, so a drag that leaves the list goes on with the next move
// inside it.
void CMangaViewProject::ResetHover() {
  listPointer.hoverIndex = -1;
  listPointer.mouseX = -1;
  listPointer.mouseY = -1;
}

}  // namespace tesk
