// The project model: defaults, the page list's operations, sheets and
// spreads against the page list's row rule, and the paper in pixels.
#include "project/CMangaViewProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

// The pages' names, a blank page as "-".
std::string Names(const CMangaViewProject& p) {
  std::string names;
  // Names are joined without a separator, so the rows use single letters: A, two blanks, B and C
  // read as "A--BC".
  for (const CMangaPage& page : p.pages) names += page.HasFile() ? page.filename : std::string("-");
  return names;
}

// The count is set first so that the pages exist to be named. The index is stored unchecked, which
// lets rows start from -1 or from past the end.
CMangaViewProject WithPages(const std::vector<std::string>& names, int current) {
  CMangaViewProject p;
  p.SetPageCount(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) p.pages[i].filename = names[i];
  p.currentIndex = current;
  return p;
}

TEST(CMangaViewProject, ResetGivesTheDefaultsAndKeepsPathSelectionAndListState) {
  CMangaViewProject p;
  EXPECT_EQ(p.currentIndex, -1);
  EXPECT_EQ(p.GetCurrentPage(), nullptr) << "nothing is selected before a click";
  // Fields are moved off their defaults first; otherwise a Reset that skipped one of them would
  // still pass.
  p.projectPath = "/books/a.vkps";
  p.currentIndex = 3;
  p.thumbSize = 150;
  p.begin = 3;
  p.dir = 1;
  p.nombre = false;
  p.width = 25.8;
  p.unitx = 1;
  p.dpi = 350;
  p.type = 1;
  p.pageLayerType = 2;
  p.nombreInfo.nombreSize = 9.0;
  p.SetPageCount(3);
  p.Reset();
  EXPECT_EQ(p.GetPageCount(), 12);
  EXPECT_EQ((std::vector<int>{p.begin, p.dir, p.unitx, p.unity, p.dpi, p.type, p.pageLayerType}),
            (std::vector<int>{1, 0, 0, 0, 600, -1, 0}));
  EXPECT_TRUE(p.nombre);
  EXPECT_DOUBLE_EQ(p.width, 1024.0);
  EXPECT_DOUBLE_EQ(p.height, 1024.0);
  EXPECT_DOUBLE_EQ(p.nombreInfo.nombreSize, 14.0);
  EXPECT_EQ(p.projectPath, "/books/a.vkps");
  // Index 3 lay past the end of the three pages and is kept as it is; with the default 12 pages it
  // names a page again.
  EXPECT_EQ(p.currentIndex, 3);
  EXPECT_EQ(p.thumbSize, 150);
}

TEST(CMangaPage, ResetUnlinksAndKeepsTheDocumentPicture) {
  CMangaPage page;
  page.filename = "0001.vkp";
  // Both pictures start at the same size, so the widths after Reset show which one was cleared.
  page.docThumbnail.Resize(20, 10);
  page.thumbnail.Resize(20, 10);
  page.docWidth = 4960;
  page.docDpi = 350;
  page.spread = page.nombreDisabled = page.hasGuideFrame = true;
  page.nombrePos = 2;
  page.nombreAdjustX = 5;
  page.guideFrame.cutSize = 0.5;
  page.Reset();
  EXPECT_FALSE(page.HasFile());
  EXPECT_EQ(page.thumbnail.GetWidth(), 1);
  EXPECT_EQ(page.docThumbnail.GetWidth(), 20) << "the source of the list picture stays";
  // The frame's measures survive although hasGuideFrame is cleared.
  EXPECT_DOUBLE_EQ(page.guideFrame.cutSize, 0.5);
  EXPECT_EQ((std::vector<int>{page.docWidth, page.docHeight, page.docDpi, page.nombrePos, page.nombreAdjustX}),
            (std::vector<int>{1, 1, 600, -1, 0}));
  EXPECT_FALSE(page.spread || page.nombreDisabled || page.hasGuideFrame);
}

TEST(CMangaViewProject, InsertAndDeleteKeepTheListWholeAndTheSelectionInside) {
  struct Row {
    const char* what;
    std::vector<std::string> pages;
    int current;
    bool insert;
    int n;
    std::string after;
    int currentAfter;
  };
  // Deleting runs from the selection onward, cut to what is there, and leaves at least one page:
  // five from A takes A and B and keeps C. Inserting puts blanks before the selection. The place
  // is held to the list, but currentIndex is not changed: -1 inserts at the front and stays -1, 7
  // appends and stays 7.
  const std::vector<Row> rows = {
      {"delete 5 from the first of 3 keeps the last page", {"A", "B", "C"}, 0, false, 5, "C", 0},
      {"delete 3 at the last page removes it and selects the new last", {"A", "B", "C"}, 2, false, 3, "AB", 1},
      {"delete 1 in the middle", {"A", "B", "C"}, 1, false, 1, "AC", 1},
      {"a single page is never deleted", {"A"}, 0, false, 1, "A", 0},
      {"a selection past the end deletes nothing and moves to the last", {"A", "B"}, 5, false, 1, "AB", 1},
      {"insert 2 at B: the selection names the first blank", {"A", "B", "C"}, 1, true, 2, "A--BC", 1},
      {"insert without a selection goes first", {"A", "B"}, -1, true, 1, "-AB", -1},
      {"insert past the end appends", {"A", "B"}, 7, true, 1, "AB-", 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CMangaViewProject p = WithPages(row.pages, row.current);
    if (row.insert) {
      p.InsertPages(row.n);
    } else {
      p.DeletePages(row.n);
    }
    EXPECT_EQ(Names(p), row.after);
    EXPECT_EQ(p.currentIndex, row.currentAfter);
  }
  CMangaViewProject p = WithPages({"A", "B"}, 0);
  // With two pages the valid indexes are 0 and 1; one step outside at either end gives null.
  EXPECT_EQ(p.GetPage(-1), nullptr);
  EXPECT_EQ(p.GetPage(2), nullptr);
  ASSERT_NE(p.GetPage(1), nullptr);
  EXPECT_EQ(p.GetPage(1)->filename, "B");
}

// Sheets as the page list lays out its rows: a row ends after every odd
// page number, and the pages of one row face each other.
TEST(CMangaViewProject, SheetsAndPartnersFollowTheRowRule) {
  // Odd and even first numbers with odd and even page counts cover a lone page at the start, at
  // the end, at both or at neither. Four pages from 1 give rows 1 | 2 3 | 4, three sheets; from 2
  // they give 2 3 | 4 5, two sheets.
  for (int begin = 1; begin <= 4; ++begin) {
    for (int n = 1; n <= 7; ++n) {
      SCOPED_TRACE("begin " + std::to_string(begin) + ", " + std::to_string(n) + " pages");
      CMangaViewProject p;
      p.SetPageCount(n);
      p.begin = begin;
      std::vector<int> rowOf;
      int row = 0;
      for (int i = 0; i < n; ++i) {
        rowOf.push_back(row);
        if ((begin + i) % 2 == 1) ++row;
      }
      // Taken from the last page's row, not from row, which has already moved on when the last
      // number is odd. n starts at 1, so back() has an element.
      const int rows = rowOf.back() + 1;
      EXPECT_EQ(p.GetSheetCount(), rows);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(p.GetSheetIndex(i), rowOf[i]) << "page " << i;
        int partner = -1;
        // The expected partner is found by searching the row. A row holds at most two pages, so
        // there is one match or none, and -1 means the page stands alone.
        for (int j = 0; j < n; ++j) {
          if (j != i && rowOf[j] == rowOf[i]) partner = j;
        }
        EXPECT_EQ(p.SpreadPartner(i), partner) << "page " << i;
        EXPECT_EQ(p.IsSinglePage(i), partner == -1);
      }
      EXPECT_EQ(p.GetSheetIndex(-1), -1);
      EXPECT_EQ(p.GetSheetIndex(n), -1);
    }
  }
}

TEST(CMangaViewProject, LeftPagesFollowTheBinding) {
  CMangaViewProject p;
  p.SetPageCount(4);
  EXPECT_TRUE(p.IsLeftPage(0)) << "number 1 is a left-hand page of a right-bound book";
  EXPECT_FALSE(p.IsLeftPage(1));
  // The other binding swaps the sides; the page numbers stay the same.
  p.dir = 1;
  EXPECT_FALSE(p.IsLeftPage(0));
  EXPECT_TRUE(p.IsLeftPage(1));
}

TEST(CMangaViewProject, SpreadsCoverTheirPartnerAndFixSpreadsKeepsOneFlagPerSheet) {
  struct Row {
    const char* what;
    std::vector<int> flagged;
    std::vector<bool> after;
  };
  // Four pages numbered from 1 make the sheets {0}, {1, 2} and {3}. So flags on 1 and 2 compete
  // and the lower index wins, while a flag on 0 has no partner to spread over.
  const std::vector<Row> rows = {
      {"two flags on one sheet: the first stays", {1, 2}, {false, true, false, false}},
      {"a flag alone on its sheet goes", {0}, {false, false, false, false}},
      {"a flag with a partner stays", {2}, {false, false, true, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CMangaViewProject p;
    p.SetPageCount(4);
    for (int i : row.flagged) p.pages[static_cast<std::size_t>(i)].spread = true;
    p.FixSpreads();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.pages[static_cast<std::size_t>(i)].spread, row.after[i]) << i;
  }
  CMangaViewProject p;
  p.SetPageCount(4);
  // Only page 2 carries the flag; page 1 counts as spread through its partner, without a flag of
  // its own.
  p.pages[2].spread = true;
  EXPECT_TRUE(p.IsSpread(1)) << "the partner of a spread is covered";
  EXPECT_TRUE(p.IsSpread(2));
  EXPECT_FALSE(p.IsSpread(0));
  EXPECT_FALSE(p.IsSpread(3));
}

TEST(CMangaViewProject, PaperSizesInPixelsStayWithinTheCanvasLimits) {
  struct Row {
    const char* what;
    double value;
    int unit;
    int dpi;
    int pixels;
  };
  // Unit 1 is centimetres: 25.8 / 2.54 * 600 is cut to 6094, not rounded. Unit 2 is inches, 2 *
  // 350 = 700, and unit 0 ignores the resolution. The limits are 1 and 32760; 1e12 cm is far
  // beyond an int, so the upper one has to apply before the conversion.
  const std::vector<Row> rows = {
      {"25.8 cm at 600 dpi is 6094.48, truncated", 25.8, 1, 600, 6094},
      {"36.4 cm at 600 dpi", 36.4, 1, 600, 8598},
      {"2 inches at 350 dpi", 2.0, 2, 350, 700},
      {"pixels are taken as they are", 1024.0, 0, 600, 1024},
      {"an unknown unit is pixels", 800.5, 7, 600, 800},
      {"a huge size stops at the canvas limit", 1e12, 1, 600, 32760},
      {"a size below a pixel is one pixel, never a zero to divide by", 0.001, 1, 600, 1},
      {"a resolution of 0 is one pixel", 25.8, 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CMangaViewProject p;
    // Width and height have units of their own; giving both the same values makes one expected
    // number check the two paths.
    p.width = row.value;
    p.unitx = row.unit;
    p.height = row.value;
    p.unity = row.unit;
    p.dpi = row.dpi;
    EXPECT_EQ(p.GetPaperWidthPixels(), row.pixels);
    EXPECT_EQ(p.GetPaperHeightPixels(), row.pixels);
  }
}

TEST(PageFileNumber, PadsToFourDigitsAndNeverCuts) {
  // Four digits are the least, not the most: 7 is filled up to "0007", while 10000 keeps all five.
  const std::pair<int, const char*> rows[] = {{7, "0007"}, {12, "0012"}, {123, "0123"}, {1234, "1234"},
                                              {10000, "10000"}};
  for (const auto& [number, text] : rows) EXPECT_EQ(PageFileNumber(number), text);
}

}  // namespace
}  // namespace tesk
