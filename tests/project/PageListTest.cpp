// The page list: where pages are painted, their pictures and labels, hit
// tests, the drag that reorders pages, and the repaint of changed rows.
#include "project/CMangaViewProject.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tesk {
namespace {

// The list's ground and the band behind each painted row. Tests compare them exactly, so a pixel
// of either tells whether a row was painted there.
constexpr std::uint32_t kBack = 0xFF808080u;
constexpr std::uint32_t kBand = 0xFFE0E0E0u;

// Four blank pages on square paper, each marked by its nombreAdjustX, in a
// list 300 wide and 300 high at thumbSize 70 (pictures 64 x 64).
struct TListFixture {
  CMangaViewProject project;
  CImage32 list{300, 300};

  // The constructor ends with a paint because painting is what gives the pages their rectangles,
  // and MoveOver and the label checks read those. A test that changes a page or the scroll must
  // paint again before it looks at the list.
  explicit TListFixture(int begin = 1, int dir = 0, int pages = 4) {
    project.SetPageCount(pages);
    project.begin = begin;
    project.dir = dir;
    for (int i = 0; i < pages; ++i) project.pages[static_cast<std::size_t>(i)].nombreAdjustX = i;
    project.PaintList(list, 0);
  }
  // Aims at the centre of the rectangle left by the last paint, so the page has to be in view.
  void MoveOver(int i) {
    const NRECT& r = project.pages[static_cast<std::size_t>(i)].rect;
    project.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  }
  // The mark travels with its page, so the letters show the present order: moving the first of
  // four pages to index 2 turns ABCD into BCAD.
  std::string Order() const {
    std::string s;
    for (const CMangaPage& p : project.pages) s += static_cast<char>('A' + p.nombreAdjustX);
    return s;
  }
};

TEST(PageListTest, FacingPagesSitInTheirRowsEitherSideOfTheCentre) {
  struct Row {
    int begin, dir;
    std::vector<int> rows;  // of pages 0..3
    const char* sides;      // L: left of the centre line at 150 - 64 - 3, R: at 154
    int sheets;
  };
  // An odd first number leaves its page alone on the first sheet, an even one pairs it with the
  // next, and dir swaps the sides. Four pages thus need three sheets from number 1 or 3 and two
  // from 2 or 4.
  const Row cases[] = {
      {1, 0, {0, 1, 1, 2}, "LRLR", 3},  // page 1 alone, then 3|2, then 4 alone on the right
      {1, 1, {0, 1, 1, 2}, "RLRL", 3},  // mirrored
      {2, 0, {0, 0, 1, 1}, "RLRL", 2},  // the first row holds pages 2 and 3
      {2, 1, {0, 0, 1, 1}, "LRLR", 2},
      {3, 0, {0, 1, 1, 2}, "LRLR", 3},
      {4, 1, {0, 0, 1, 1}, "LRLR", 2},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE("begin " + std::to_string(c.begin) + " dir " + std::to_string(c.dir));
    TListFixture f(c.begin, c.dir);
    ASSERT_EQ(f.project.GetSheetCount(), c.sheets);
    for (int i = 0; i < 4; ++i) {
      const NRECT& r = f.project.pages[static_cast<std::size_t>(i)].rect;
      // A picture of 64 in a row of 70 leaves 3 pixels above it, so row 2 starts at 2 * 70 + 3 =
      // 143. The left column is at 150 - 64 - 3 = 83.
      EXPECT_EQ(r, NRECT(c.sides[i] == 'L' ? 83 : 154, c.rows[static_cast<std::size_t>(i)] * 70 + 3, 64, 64))
          << "page " << i;
    }
    // The bands end with the last sheet: the scroll range is the rows painted.
    EXPECT_EQ(f.list.GetPixel(1, c.sheets * 70 - 5), kBand);
    // Three sheets end at 210 and the list is 300 high, so the pixel below the last band still
    // lies inside the image.
    EXPECT_EQ(f.list.GetPixel(1, c.sheets * 70 + 5), kBack);
  }
}

TEST(PageListTest, RowsOutsideTheListHaveNoRectangleAndCannotBeHovered) {
  TListFixture f(1, 0, 12);
  // A scroll of 140 is two rows of 70, so index 3 on row 2 is painted at the top, and index 0 must
  // lose the rectangle it had from the fixture's paint.
  f.project.PaintList(f.list, 140);  // rows 2 .. 6 visible
  EXPECT_TRUE(f.project.pages[0].rect.IsEmpty());
  EXPECT_EQ(f.project.pages[3].rect, NRECT(154, 3, 64, 64));
  f.project.MouseMove(100, 30);  // where page 1 was before the scroll
  // Row 2 now fills the top of the list, with index 4 in its left column. A rectangle kept from
  // before the scroll would answer 0.
  EXPECT_EQ(f.project.listPointer.hoverIndex, 4);
}

TEST(PageListTest, BlankPageIsAnOutlinedCheckerboardOfThePapersAspect) {
  CMangaViewProject p;
  p.width = 1024;
  p.height = 768;
  p.SetPageCount(1);
  CImage32 out;
  // The page is drawn at the project's default size without a list paint. Paper of 1024 x 768
  // fills the width of 64 and gets 64 * 768 / 1024 = 48 rows.
  p.DrawPageThumbnail(0, out);
  ASSERT_EQ(out.GetWidth(), 64);
  ASSERT_EQ(out.GetHeight(), 48);
  bool white = false, grey = false;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t v = out.GetPixel(x, y);
      if (x == 0 || y == 0 || x == 63 || y == 47) {
        ASSERT_EQ(v, 0xFF000000u) << x << "," << y;
      } else {
        // Inside the black outline exactly two shades may occur. The two flags then make sure both
        // do, since a page of one plain colour would pass this check alone.
        ASSERT_TRUE(v == 0xFFFFFFFFu || v == 0xFFE8E8E8u) << x << "," << y;
        white |= v == 0xFFFFFFFFu;
        grey |= v == 0xFFE8E8E8u;
      }
    }
  }
  EXPECT_TRUE(white && grey);
}

TEST(PageListTest, LabelsOfLeftHandPagesStartFurtherLeftForLongerNumbers) {
  // Each further digit moves the label 4 pixels left, so that a longer number does not run into
  // the picture: one digit starts 10 pixels before it, two 14 and three 18.
  for (const auto& [begin, offset] : {std::pair{7, 10}, {13, 14}, {121, 18}}) {
    SCOPED_TRACE(begin);
    TListFixture f(begin, 0, 1);  // an odd number: a left-hand page with dir 0
    const TPageLabel label = f.project.PageLabel(0);
    EXPECT_EQ(label.text, std::to_string(begin));
    EXPECT_EQ(label.x, f.project.pages[0].rect.x - offset);
    EXPECT_EQ(label.y, f.project.pages[0].rect.y + 64 - 10);
  }
  TListFixture right(12, 0, 1);
  // A right-hand label starts 5 pixels past the picture's right edge, at 223. Its text grows away
  // from the picture, so the number of digits plays no part.
  EXPECT_EQ(right.project.PageLabel(0).x, 154 + 64 + 5);
}

TEST(PageListTest, LabelColoursFollowTheirRulesInOrder) {
  struct Row {
    const char* why;
    bool file, nombre, frame, disabled;
    int pos;
    std::uint32_t color;
  };
  // Disabled is decided first and gives grey whatever else holds. After that, red marks a document
  // without a frame while numbers are on, or a page at position 3; the rest is black.
  const Row cases[] = {
      {"a blank page", false, true, false, false, -1, 0xFF000000u},
      {"a document whose number cannot be placed", true, true, false, false, -1, 0xFFFF0000u},
      {"numbers off: nothing to place", true, false, false, false, -1, 0xFF000000u},
      {"a document with its frame", true, true, true, false, -1, 0xFF000000u},
      {"a hidden number", false, false, false, false, 3, 0xFFFF0000u},
      {"grey wins over the frame rule", true, true, false, true, -1, 0xFFA0A0A0u},
      {"grey wins over the hidden rule", false, true, false, true, 3, 0xFFA0A0A0u},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TListFixture f(1, 0, 1);
    CMangaPage& page = f.project.pages[0];
    if (c.file) {
      page.filename = "0001.vkp";
      // The filename stands for no real file, so the page's picture is put in by hand.
      f.project.SetPageImage(page, CImage32(30, 40));
    }
    f.project.nombre = c.nombre;
    page.hasGuideFrame = c.frame;
    page.nombreDisabled = c.disabled;
    page.nombrePos = c.pos;
    // The fixture painted the page before these fields were set, so the list needs another paint
    // to show the new colour.
    f.project.PaintList(f.list, 0);
    const TPageLabel label = f.project.PageLabel(0);
    EXPECT_EQ(label.color, c.color);
    // The label is painted in its colour beside the picture.
    bool painted = false;
    // Number 1 is a left-hand page, so the strip between the label's start and the picture holds
    // its text. One pixel of the exact colour is enough, and the mask leaves alpha out of the
    // comparison.
    for (int y = label.y; y < label.y + 12; ++y) {
      for (int x = label.x; x < page.rect.x; ++x) painted |= (f.list.GetPixel(x, y) & 0xFFFFFFu) == (c.color & 0xFFFFFFu);
    }
    EXPECT_TRUE(painted);
  }
}

TEST(PageListTest, SpreadCoversItsPartnerAndNamesBothNumbers) {
  // Row 1 holds number 3 on the left (index 2) and number 2 on the right (index 1).
  for (const int flagged : {1, 2}) {
    SCOPED_TRACE(flagged);
    TListFixture f;
    f.project.pages[static_cast<std::size_t>(flagged)].spread = true;
    f.project.PaintList(f.list, 0);
    // Indices 1 and 2 share row 1, so each is the other's partner. Either may carry the flag, and
    // the text reads 3/2 both times because it follows the places on the sheet.
    const int partner = flagged == 1 ? 2 : 1;
    const TPageLabel label = f.project.PageLabel(flagged);
    EXPECT_TRUE(label.shown);
    EXPECT_EQ(label.text, "3/2");
    const NRECT& r = f.project.pages[static_cast<std::size_t>(flagged)].rect;
    // The doubled offset makes room for the longer text: the left-hand label starts at 83 - 20 =
    // 63. On the right nothing changes, and it stays at 154 + 64 + 5 = 223.
    EXPECT_EQ(label.x, flagged == 2 ? r.x - 2 * 10 : r.x + r.width + 5);  // number 3: 10, doubled
    EXPECT_FALSE(f.project.PageLabel(partner).shown);
    const NRECT& p = f.project.pages[static_cast<std::size_t>(partner)].rect;
    EXPECT_EQ(f.list.GetPixel(p.x + 2, p.y + 2), 0xFFFF0000u);  // on the red cross
    // This point, 32 across and 5 down, is clear of both strokes of the cross. The checkerboard's
    // darker shade is E8, so a lower value can only come from the darkening.
    const std::uint32_t mid = f.list.GetPixel(p.x + p.width / 2, p.y + 5);
    EXPECT_LT(mid & 0xFF, 0xE8u);  // darkened
    EXPECT_NE(f.list.GetPixel(r.x + 2, r.y + 2), 0xFFFF0000u);  // the flagged page is not crossed out
  }
}

TEST(PageListTest, DragMovesThePressedPageToTheDropTarget) {
  struct Row {
    int from, to;
    const char* order;
  };
  // The page is taken out first and then put in at the target index, so it ends up exactly there:
  // 0 to 2 gives BCAD, 3 to 1 gives ADBC.
  for (const Row& c : {Row{0, 2, "BCAD"}, Row{3, 1, "ADBC"}}) {
    SCOPED_TRACE(c.order);
    TListFixture f;
    f.MoveOver(c.from);
    // The press acts on the page hovered by the last move, not on a position of its own, so
    // MoveOver has to come before it.
    f.project.MouseDown(0, 0);
    EXPECT_EQ(f.project.currentIndex, c.from);
    f.MoveOver(c.to);
    EXPECT_TRUE(f.project.listPointer.dragging);
    bool moved = false;
    f.project.MouseUp(&moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(f.Order(), c.order);
    EXPECT_EQ(f.project.currentIndex, c.to);
    // The release must clear the drag completely, or the next plain move would carry a page that
    // nobody holds.
    EXPECT_EQ(f.project.listPointer.dragSource, -1);
    EXPECT_FALSE(f.project.listPointer.dragging);
  }
}

TEST(PageListTest, ReleaseOutsideEveryPageChangesNothing) {
  TListFixture f;
  f.MoveOver(1);
  f.project.MouseDown(0, 0);
  // The point lies left of both columns and below the third and last row, so there is no page to
  // drop on and the ground under the dragged picture is plain.
  f.project.MouseMove(20, 250);
  ASSERT_TRUE(f.project.listPointer.dragging);
  f.project.PaintList(f.list, 0);
  // The picture follows the pointer at half opacity, with no shadow.
  const std::uint32_t atPointer = f.list.GetPixel(20, 250);
  EXPECT_NE(atPointer, kBack);
  EXPECT_NE(atPointer, 0xFFFFFFFFu);
  // The 64-pixel picture is centred on the pointer and ends 32 pixels from it. Two pixels beyond
  // its corner the ground must show unchanged.
  EXPECT_EQ(f.list.GetPixel(20 + 32 + 2, 250 + 32 + 2), kBack);
  // The flag starts as true, so the check proves that the release writes false and does not merely
  // leave it alone.
  bool moved = true;
  f.project.MouseUp(&moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(f.Order(), "ABCD");
  EXPECT_EQ(f.project.currentIndex, 1);
}

TEST(PageListTest, MoveAfterADoubleClickStartsNoDrag) {
  TListFixture f;
  f.MoveOver(0);
  f.project.MouseDown(0, 0);
  bool moved = false;
  f.project.MouseUp(&moved);
  f.project.MouseDown(0, 0);  // the double click's own press
  // The second press has armed a drag again, and the button is still down. DoubleClick must disarm
  // it, or the move to index 2 would start dragging page 0.
  EXPECT_EQ(f.project.DoubleClick(), 0);
  f.MoveOver(2);
  EXPECT_FALSE(f.project.listPointer.dragging);
  f.project.MouseUp(&moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(f.Order(), "ABCD");
}

TEST(PageListTest, PointerMoveRepaintsOnlyChangedRowsAndMatchesAFullPaint) {
  TListFixture f(1, 0, 12);  // rows: index 0 | 1 2 | 3 4 | 5 6 | 7 8 ...
  struct Step {
    const char* why;
    int page;    // moved over
    int nudge;   // pixels right of the page's centre
    bool press;  // press before moving
    std::vector<int> rows;
  };
  // The steps run in this order on one project and one image, each from the state the last one
  // left. While a drag is on, the source row and the rows under the moving picture count as
  // changed; without one, a move inside a page changes nothing.
  const Step steps[] = {
      {"onto index 1", 1, 0, false, {1}},
      {"within the same page", 1, 3, false, {}},
      {"to index 4 on row 2", 4, 0, false, {1, 2}},
      {"a drag from index 4 onto index 7", 7, 0, true, {2, 4}},
      {"the dragged picture moves with the pointer", 7, 5, false, {4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    if (s.press) f.project.MouseDown(0, 0);
    // The state is copied after the press and before the move, so the difference covers the move
    // alone.
    const TPageListPointer before = f.project.listPointer;
    const NRECT r = f.project.pages[static_cast<std::size_t>(s.page)].rect;
    f.project.MouseMove(r.x + r.width / 2 + s.nudge, r.y + r.height / 2);
    const std::vector<int> rows = f.project.RowsChangedSince(before);
    EXPECT_EQ(rows, s.rows);
    // Only the reported rows are painted over the old image. A row missing from the list keeps its
    // old pixels and fails the comparison with the full paint below, in this step or a later one.
    for (const int row : rows) f.project.PaintListRows(f.list, 0, row, row);
    CImage32 full(300, 300);
    f.project.PaintList(full, 0);
    // The three-iterator form reads as many pixels from the second image as the first one has, so
    // both must be 300 x 300.
    EXPECT_TRUE(std::equal(full.Pixels().begin(), full.Pixels().end(), f.list.Pixels().begin()));
  }
}

}  // namespace
}  // namespace tesk
