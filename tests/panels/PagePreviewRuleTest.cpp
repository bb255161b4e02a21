// The hover popups' timer rule over a clock the test steps in 200 ms
// ticks, what counts as a rest on a page, and the popup's side.
#include "panels/PagePreviewRule.h"

#include "app/HoverPopupRule.h"

#include "project/CMangaViewProject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tesk {
namespace {

// Runs one tick per character, 200 ms apart from start ('h' a qualifying
// rest, '.' none), and gives the popup's visibility after each tick.
std::string RunTicks(const std::string& ticks, std::uint32_t start = 1000) {
  THoverPopupTimer timer;
  bool visible = false;
  std::string shown;
  std::uint32_t now = start;
  for (const char c : ticks) {
    visible = timer.Step(now, c == 'h', visible);
    shown += visible ? 'V' : '-';
    now += 200;
  }
  return shown;
}

TEST(PagePreviewRuleTest, TimerShowsAtTheThirdRestingTickAndHidesAtTheThirdWithout) {
  struct Row {
    const char* why;
    const char* ticks;
    const char* shown;
    std::uint32_t start;
  };
  const Row cases[] = {
      {"shown at the third tick of a rest", "hhhh", "--VV", 1000},
      {"hidden at the third tick without one", "hhh....", "--VVV--", 1000},
      {"a one-tick gap keeps it", "hhh.hhh..", "--VVVVVVV", 1000},
      {"a rest broken before it shows starts again", "hh.hhh", "-----V", 1000},
      {"never without a rest", "......", "------", 1000},
      {"the clock's wrap changes nothing", "hhh....", "--VVV--", 0xFFFFFF00u},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RunTicks(c.ticks, c.start), c.shown);
  }
}

TEST(PagePreviewRuleTest, OnlyARestOnAPageWithADocumentQualifies) {
  CMangaViewProject project;
  project.SetPageCount(2);
  project.pages[1].filename = "0002.vkp";
  struct Row {
    const char* why;
    int hover;
    bool projectTab, inList, enabled;
    bool qualifies;
  };
  const Row cases[] = {
      {"a page with a document", 1, true, true, true, true},
      {"a page without one", 0, true, true, true, false},
      {"no page", -1, true, true, true, false},
      {"the layer tab", 1, false, true, true, false},
      {"the pointer off the list", 1, true, false, true, false},
      {"previews off", 1, true, true, false, false},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    project.listPointer.hoverIndex = c.hover;
    project.previewEnabled = c.enabled;
    EXPECT_EQ(PreviewHoverQualifies(project, c.projectTab, c.inList), c.qualifies);
  }
}

TEST(PagePreviewRuleTest, PopupGoesLeftWhenTheScreenEndsOnTheRight) {
  EXPECT_EQ(PreviewLeft(100, 200, 128, 1920), 300);
  EXPECT_EQ(PreviewLeft(1700, 200, 128, 1920), 1700 - 128);
  EXPECT_EQ(PreviewLeft(1592, 200, 128, 1920), 1792);  // ends exactly at the edge
}

}  // namespace
}  // namespace tesk
