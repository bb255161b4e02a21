// Page numbers: their place on the trim frame for every position, side and
// adjustment, the overlays of single and spread documents, the refresh of a
// page's window, and the balloon the style asks for.
#include "project/PageNombre.h"

#include "core/FileUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/COverlayImage.h"
#include "image/CImage32.h"
#include "platform/CFontList.h"
#include "project/CMangaViewProject.h"
#include "tests/core/TestFiles.h"
#include "vector/CTextBalloon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// At 254 dpi a millimetre is 10 pixels, and the frame of 11 x 21 cm is
// 1100 x 2100 pixels without a rounding error. The fake
// balloon is 5 x 8 pixels whatever it says, and remembers what it was given.
struct TNombreFixture {
  // The render lambda captures this, so a fixture has to stay where it was built. Each case makes
  // a new one, which keeps adjustments and overlays from reaching the next.
  CMangaViewProject project;
  CMangaEngine engine{nullptr, nullptr};
  CTextBalloon lastBalloon;
  int renders = 0;
  TNombreRender render;

  // Every page gets the same frame, so a difference between two results comes only from side,
  // position or adjustment. The frame may be wider than the 1000-pixel page, since places are
  // measured from the centre.
  TNombreFixture() {
    engine.Create(1000, 3000, 1);
    engine.SetDpi(254);
    project.SetPageCount(4);
    for (CMangaPage& page : project.pages) {
      page.hasGuideFrame = true;
      page.guideFrame.outerWidth = 11.0;   // W 1100
      page.guideFrame.outerHeight = 21.0;  // H 2100
      page.guideFrame.openOffset = 0.3;
    }
    // The balloon is copied because the tests look at it after the call has returned. The last
    // argument is ignored, so the size stays 5 x 8 for every style.
    render.render = [this](const CTextBalloon& b, CImage32& out, int) {
      lastBalloon.Assign(b);
      ++renders;
      out.Resize(5, 8);
      out.Fill(0xFF000000u);
    };
  }
};

TEST(PageNombreTest, PositionsForEverySideAndAdjustment) {
  struct Row {
    const char* why;
    int projectPos, pagePos, index;  // index 0 is number 1, a left-hand page; index 1 a right-hand one
    int adjX, pageAdjX, adjY, pageAdjY;
    int x, y;
  };
  // Places are the balloon's top left corner measured from the frame's centre. The foot is 2100 /
  // 2 - 8 = 1042, the left edge -550 and the right edge 550 - 5 = 545. Project and page
  // adjustments add up at 10 pixels a millimetre: X of 2 + 1 moves 30 pixels, from -2 to 28, and Y
  // of 1 + 2 moves 30 up, from 1042 to 1012.
  const Row cases[] = {
      {"centre: an odd width truncates toward zero", 0, -1, 0, 0, 0, 0, 0, -2, 1042},
      {"centre, right-hand", 0, -1, 1, 0, 0, 0, 0, -2, 1042},
      {"outside, left-hand: the left edge", 1, -1, 0, 0, 0, 0, 0, -550, 1042},
      {"outside, right-hand: the right edge", 1, -1, 1, 0, 0, 0, 0, 545, 1042},
      {"inside, left-hand: the right edge", 2, -1, 0, 0, 0, 0, 0, 545, 1042},
      {"inside, right-hand: the left edge", 2, -1, 1, 0, 0, 0, 0, -550, 1042},
      {"hidden: centred vertically at the inner edge", 3, -1, 0, 0, 0, 0, 0, 545, -4},
      {"hidden, right-hand", 3, -1, 1, 0, 0, 0, 0, -550, -4},
      {"positive X goes towards the binding on a left-hand page", 0, -1, 0, 2, 1, 1, 2, 28, 1012},
      {"and on a right-hand page", 1, -1, 1, 2, 1, 1, 2, 515, 1012},
      {"negative values go outwards and down, past the frame", 1, -1, 0, -3, 0, -2, 0, -580, 1062},
      {"the hidden number ignores every adjustment", 3, -1, 1, 5, 5, 5, 5, -550, -4},
      {"a page's own position wins over the project's", 1, 2, 0, 0, 0, 0, 0, 545, 1042},
      {"an unknown position stays at the centre, adjusted", 7, -1, 0, 1, 0, 0, 0, 10, 0},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TNombreFixture f;
    f.project.nombreInfo.nombrePos = c.projectPos;
    f.project.nombreInfo.nombreAdjustX = c.adjX;
    f.project.nombreInfo.nombreAdjustY = c.adjY;
    CMangaPage& page = f.project.pages[static_cast<std::size_t>(c.index)];
    // A page position of -1 leaves the choice to the project; another value replaces it, as the
    // row with 1 and 2 shows.
    page.nombrePos = c.pagePos;
    page.nombreAdjustX = c.pageAdjX;
    page.nombreAdjustY = c.pageAdjY;
    CImage32 image;
    // No row expects 1, so a coordinate that was never written cannot pass by chance.
    int x = 1, y = 1;
    ASSERT_TRUE(RenderPageWithNombre(f.project, page, f.engine, image, x, y, c.index, f.render));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(f.lastBalloon.GetLine(0), std::to_string(1 + c.index));
  }
}

TEST(PageNombreTest, NoNumberWithoutAFrameOrWhenDisabled) {
  // One flag makes both cases. False gives a page without a frame whose number is allowed; true
  // gives a page with a frame whose number is switched off.
  for (const bool disabled : {false, true}) {
    TNombreFixture f;
    CMangaPage& page = f.project.pages[1];
    page.hasGuideFrame = disabled;
    page.nombreDisabled = disabled;
    CImage32 image(3, 3);
    int x = 7, y = 7;
    EXPECT_FALSE(RenderPageWithNombre(f.project, page, f.engine, image, x, y, 1, f.render));
    // A refusal still sets both coordinates to zero, but leaves the caller's image at its old size
    // and does not call the renderer.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(f.renders, 0);
  }
}

TEST(PageNombreTest, OverlaysOfSingleAndSpreadDocuments) {
  struct Row {
    const char* why;
    int index;
    bool spread;
    std::vector<std::pair<int, int>> overlays;
  };
  // A single page on a 1000 x 3000 document: centre (500, 1500). A spread of
  // 2000 x 3000: frames centred at 1000 -+ (550 + 30).
  const Row cases[] = {
      {"a single page", 1, false, {{-2 + 500, 1042 + 1500}}},
      {"a spread's right-hand page: own number on the right frame", 1, true, {{1580 - 2, 2542}, {420 - 2, 2542}}},
      {"a spread's left-hand page: own number on the left frame", 2, true, {{420 - 2, 2542}, {1580 - 2, 2542}}},
      {"a spread alone on its sheet has none", 0, true, {}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TNombreFixture f;
    // The resolution set by the fixture still applies after this call: the 30 pixels between the
    // centre and each frame are 0.3 cm at 254 dpi.
    if (c.spread) f.engine.Create(2000, 3000, 1);
    // The count checked below includes only the new numbers, so the refresh must remove this one
    // even where it adds none, as for the spread alone on its sheet.
    ASSERT_NE(f.engine.AddOverlay(), nullptr);  // an old overlay that goes
    CMangaPage& page = f.project.pages[static_cast<std::size_t>(c.index)];
    page.spread = c.spread;
    ShowPageNombreOverlay(f.project, page, f.engine, c.index, f.render);
    ASSERT_EQ(f.engine.GetOverlayCount(), static_cast<int>(c.overlays.size()));
    for (int i = 0; i < f.engine.GetOverlayCount(); ++i) {
      EXPECT_EQ(f.engine.GetOverlay(i)->x, c.overlays[static_cast<std::size_t>(i)].first);
      EXPECT_EQ(f.engine.GetOverlay(i)->y, c.overlays[static_cast<std::size_t>(i)].second);
    }
  }
}

TEST(PageNombreTest, BalloonTakesTheStylesFaceEdgeAndSize) {
  // The order of the two calls matters, because an unknown or empty face falls back to the first
  // entry. The list is declared outside the loop since each fixture only points to it.
  CFontList fonts;
  fonts.Add("First", platform::TFontFamily{});
  fonts.Add("Chosen", platform::TFontFamily{});
  struct Row {
    const char* why;
    const char* font;
    bool edge;
    int edgePixel;
    const char* face;
    int drawnEdge;
  };
  // An edge needs both the switch and a width above zero: off with 3 pixels and on with 0 pixels
  // both give 0.
  const Row cases[] = {
      {"a listed face", "Chosen", true, 3, "Chosen", 3},
      {"a face not listed falls back to the first", "Missing", false, 3, "First", 0},
      {"no face named", "", true, 0, "First", 0},  // edge on with width 0: no edge
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TNombreFixture f;
    f.render.fonts = &fonts;
    f.project.nombreInfo.nombreFont = c.font;
    f.project.nombreInfo.nombreEdgeEnabled = c.edge;
    f.project.nombreInfo.nombreEdgePixel = c.edgePixel;
    // The size has a fraction so that a rounding on its way to the balloon would show.
    f.project.nombreInfo.nombreSize = 9.5;
    CImage32 image;
    int x = 0, y = 0;
    ASSERT_TRUE(RenderPageWithNombre(f.project, f.project.pages[0], f.engine, image, x, y, 0, f.render));
    EXPECT_EQ(f.lastBalloon.faceName, c.face);
    EXPECT_EQ(f.lastBalloon.edgePixel, c.drawnEdge);
    if (c.drawnEdge > 0) {
      EXPECT_EQ(f.lastBalloon.edgeColor, 0xFFFFFFFFu);
    }
    EXPECT_EQ(f.lastBalloon.unit, kTextUnitPoint);
    EXPECT_EQ(f.lastBalloon.charSize, 9.5);
  }
}

TEST(PageNombreTest, AHugeSizeIsDrawnAtMostFiveHundredTwelvePixelsHigh) {
  TNombreFixture f;
  CFontList fonts;
  fonts.Enumerate(true);
  // The real renderer is used here, so the list must have been filled with fonts first. At 254
  // dpi, 10000 points would be about 35,000 pixels high; the lower bound of 100 shows that the
  // number is still drawn and not dropped.
  const TNombreRender real = DefaultNombreRender(fonts);
  f.project.nombreInfo.nombreSize = 10000.0;
  CImage32 image;
  int x = 0, y = 0;
  ASSERT_TRUE(RenderPageWithNombre(f.project, f.project.pages[0], f.engine, image, x, y, 0, real));
  EXPECT_GT(image.GetHeight(), 100);
  EXPECT_LE(image.GetHeight(), 512);
}

TEST(PageNombreTest, RefreshTouchesOnlyPagesOfTheProject) {
  testing::CTempFolder folder;
  struct Row {
    const char* why;
    const char* file;
    bool nombre;
    bool refreshed;
    int overlays;  // after the refresh; one old overlay before
  };
  // The old overlay gives each count its meaning: 1 with a refresh means it was replaced, 0 that
  // it was cleared, and 1 without a refresh that it was left alone.
  const Row cases[] = {
      {"a page with numbers on", "0002.vkp", true, true, 1},
      {"numbers off clear the page's overlays", "0002.vkp", false, true, 0},
      {"another document is neither changed nor redrawn", "other.vkp", true, false, 1},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TNombreFixture f;
    f.project.projectPath = folder / "book.vkps";
    f.project.pages[1].filename = "0002.vkp";
    f.project.nombre = c.nombre;
    const std::string path = folder / c.file;
    // An empty file is enough, because the overlays go to the engine passed in and no result
    // depends on what the file holds.
    ASSERT_TRUE(WriteFileReplacing(path, {}));
    ASSERT_NE(f.engine.AddOverlay(), nullptr);
    EXPECT_EQ(RefreshPageNombre(f.project, f.engine, path, f.render), c.refreshed);
    EXPECT_EQ(f.engine.GetOverlayCount(), c.overlays);
  }
}

}  // namespace
}  // namespace tesk
