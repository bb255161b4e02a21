// The page menu's enabling and ticks for the current page.
#include "panels/ProjectMenuRules.h"

#include "project/CMangaViewProject.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Checks which page menu items are enabled and ticked, by building a small project for each table
// row and comparing the state PageMenuRules returns. The state is computed from the project alone,
// so no menu or window is needed. A last case has no current page and must come back as not valid.
TEST(ProjectMenuRulesTest, PageMenuFollowsTheCurrentPage) {
  // A pagePos of -1 means that the page follows projectPos.
  struct Row {
    const char* why;
    int pages, current, projectPos, pagePos;
    bool frame, file, partnerSpread;
    // expected
    bool nombre, create, clear, spread, remove, adjust;
    bool defaultEnabled, defaultChecked, outsideEnabled, centreChecked;
  };
  // begin 1: index 1 (number 2) shares its sheet with index 2; index 0 is alone.
  const Row cases[] = {
      {"a blank page with a frame and a partner", 4, 1, 1, -1, true, false, false,
       true, true, false, true, true, true, false, true, false, false},
      {"its own centre position: default enabled, centre ticked", 4, 1, 1, 0, true, false, false,
       true, true, false, true, true, true, true, false, false, true},
      {"no guide frame: no number items", 4, 1, 1, -1, false, true, false,
       false, false, true, true, true, true, false, true, false, false},
      {"a partner whose document covers both: no spread, no create", 4, 1, 1, -1, true, false, true,
       true, false, false, false, true, true, false, true, false, false},
      {"a page alone on its sheet cannot be a spread", 4, 0, 1, -1, true, false, false,
       true, true, false, false, true, true, false, true, false, false},
      {"one page cannot be deleted", 1, 0, 1, -1, true, false, false,
       true, true, false, false, false, true, false, true, false, false},
      {"a hidden number has no adjustment", 4, 1, 3, -1, true, false, false,
       true, true, false, true, true, false, false, true, true, false},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh project for each row keeps one row's settings out of the next.
    CMangaViewProject p;
    // The pages must exist before they are indexed below.
    p.SetPageCount(c.pages);
    p.currentIndex = c.current;
    p.nombreInfo.nombrePos = c.projectPos;
    CMangaPage& page = p.pages[static_cast<std::size_t>(c.current)];
    page.nombrePos = c.pagePos;
    page.hasGuideFrame = c.frame;
    if (c.file) page.filename = "0002.vkp";
    // Index 2 is the sheet partner of index 1, the current page in the row that sets this.
    if (c.partnerSpread) p.pages[2].spread = true;
    const TPageMenuState s = PageMenuRules(p);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.nombre, c.nombre);
    EXPECT_EQ(s.nombreDisable, c.nombre);
    EXPECT_EQ(s.create, c.create);
    EXPECT_EQ(s.clear, c.clear);
    EXPECT_EQ(s.spread, c.spread);
    EXPECT_EQ(s.remove, c.remove);
    EXPECT_EQ(s.adjust, c.adjust);
    // The slots sit one above the stored position: -1 is slot 0 and centre, 0, is slot 1. Slot 2
    // is disabled while projectPos is 1 and enabled when it is 3.
    EXPECT_EQ(s.positionEnabled[0], c.defaultEnabled);
    EXPECT_EQ(s.positionChecked[0], c.defaultChecked);
    EXPECT_EQ(s.positionEnabled[2], c.outsideEnabled);
    EXPECT_EQ(s.positionChecked[1], c.centreChecked);
  }
  CMangaViewProject none;
  // An index of -1 selects no page, so there is nothing to base the items on.
  none.currentIndex = -1;
  EXPECT_FALSE(PageMenuRules(none).valid);
}

}  // namespace
}  // namespace tesk
