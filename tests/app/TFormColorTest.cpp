// The colour window on the real main window: its labels, the picker's drag
// setting the foreground, the swatch swap, the copy of the colour text, what
// the window shows and where it opens.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormColor.h"
#include "app/TFormNavi.h"
#include "app/TFormToolbar.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "engine/BusyFlag.h"
#include "engine/RefreshFlags.h"
#include "platform/CClipboard.h"

#include <QImage>

#include <cstdlib>

namespace tesk {
namespace {

// The labels of a colour, as the window shows them.
TEST(ColorLabels, ShowTheChannelsTheDensityOfAGreyAndTheHexText) {
  // One colour with the five texts expected for it; an empty density means the colour is not a
  // grey.
  struct Case {
    std::uint32_t color;
    const char *r, *g, *b, *density, *rgb;
  };
  // For 0x80 the distance from white is 255 - 128 = 127, and 127 of 255 is 49.8 percent. The
  // expected text is 49, so the fraction is dropped, not rounded.
  const Case cases[] = {
      {0xFF808080u, "R : 128", "G : 128", "B : 128", "[ 49 % ]", "#808080"},
      {0xFF000000u, "R : 0", "G : 0", "B : 0", "[ 100 % ]", "#000000"},
      {0xFFFFFFFFu, "R : 255", "G : 255", "B : 255", "[ 0 % ]", "#FFFFFF"},
      {0xFF1A2B3Cu, "R : 26", "G : 43", "B : 60", "", "#1A2B3C"},
      {0xFF808081u, "R : 128", "G : 128", "B : 129", "", "#808081"},  // nearly grey is not grey
  };
  for (const Case& c : cases) {
    // Names the failing row by its hex text, as the checks below are shared by all rows.
    SCOPED_TRACE(c.rgb);
    const TColorLabels labels = MakeColorLabels(c.color);
    EXPECT_EQ(labels.r, c.r);
    EXPECT_EQ(labels.g, c.g);
    EXPECT_EQ(labels.b, c.b);
    EXPECT_EQ(labels.density, c.density);
    EXPECT_EQ(labels.rgb, c.rgb);
  }
  EXPECT_EQ(ColorCopyText(0xFF1A2B3Cu), "1A2B3C");
  EXPECT_EQ(ColorCopyText(0x00FFFFFFu), "FFFFFF") << "alpha is not part of the text";
}

class ColorWindowTest : public testing::MainWindowFixture {
protected:
  // Creates the tool windows on the main form. This also resets the colours to black on white, so
  // a test that needs other colours must set them after this call.
  TFormColor& Make() {
    form_->Windows().CreateWindows();
    EXPECT_NE(form_->FormColor, nullptr);
    return *form_->FormColor;
  }
  CMangaControl& Control() { return *form_->MangaControl; }
};

TEST_F(ColorWindowTest, ItStartsWithBlackOnWhiteAndFollowsTheForegroundElsewhere) {
  Control().SetForeColor(0xFF123456u);
  TFormColor& color = Make();
  EXPECT_EQ(Control().GetForeColor(), 0xFF000000u) << "start-up resets the colours";
  EXPECT_EQ(Control().GetBackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(color.LabelDensity.GetCaption(), "[ 100 % ]");
  EXPECT_EQ(color.GetClientWidth(), 206);
  EXPECT_EQ(color.GetClientHeight(), 136);

  // An eyedropper elsewhere sets a grey; the refresh bit brings it here.
  int selected = 0;
  // Replaced only after Make, so the count covers the refresh below and not the work done at
  // start-up.
  color.Seams.selectPaletteEntry = [&selected] { ++selected; };
  Control().SetForeColor(0xFF808080u);
  form_->RefreshAllWindows(kRefreshForeColor);
  EXPECT_EQ(color.LabelR.GetCaption(), "R : 128");
  EXPECT_EQ(color.LabelG.GetCaption(), "G : 128");
  EXPECT_EQ(color.LabelB.GetCaption(), "B : 128");
  EXPECT_EQ(color.LabelDensity.GetCaption(), "[ 49 % ]");
  EXPECT_EQ(color.LabelRGB.GetCaption(), "#808080");
  EXPECT_EQ(selected, 1) << "the palette window follows";
  const std::uint32_t located = color.Palette.GetColor();
  // Takes red, green and blue in turn. The picker can only point at a place in its square, so the
  // colour found there may differ from the grey by up to 2 per channel.
  for (const int shift : {16, 8, 0}) {
    EXPECT_NEAR(static_cast<int>((located >> shift) & 0xFF), 128, 2) << "the picker shows the grey";
  }
  EXPECT_LE(color.Palette.x[0], 1) << "at the square's unsaturated edge";
}

TEST_F(ColorWindowTest, ADragInTheSquareSetsTheColourOfTheNextStroke) {
  TFormColor& color = Make();
  // The top-right corner of the square on hue row 0 is pure red.
  color.FormMouseDown(TMouseButton::mbLeft, 52 + 127, 4);
  EXPECT_EQ(Control().GetForeColor(), 0xFFFF0000u);
  // The square starts at client (52, 4) and its last column and row are 127. This point is beyond
  // the right edge and above the top, so both coordinates must be clamped to stay on pure red.
  color.FormMouseMove(true, 52 + 500, 4 - 100);
  EXPECT_EQ(Control().GetForeColor(), 0xFFFF0000u) << "dragged past the corner: clamped to it";
  // Here x is clamped to the last column and y to the last row, where every hue is black.
  color.FormMouseMove(true, 52 + 300, 4 + 300);
  EXPECT_EQ(Control().GetForeColor(), 0xFF000000u) << "clamped to the bottom row";
  color.FormMouseUp(TMouseButton::mbLeft, 52 + 300, 4 + 300);
  // The first argument says whether the button is held. The point is the bright top-left corner,
  // so a move wrongly taken would show as a change from black.
  color.FormMouseMove(false, 52, 4);
  EXPECT_EQ(Control().GetForeColor(), 0xFF000000u) << "moves without a button change nothing";

  // The strip picks the hue; the square then shows that hue.
  color.FormMouseDown(TMouseButton::mbLeft, 190, 4 + 64);
  color.FormMouseUp(TMouseButton::mbLeft, 190, 4 + 64);
  // The same corner gave red on hue row 0. Row 64 lies half way round the hue circle, so it now
  // gives cyan, the opposite of red.
  color.FormMouseDown(TMouseButton::mbLeft, 52 + 127, 4);
  color.FormMouseUp(TMouseButton::mbLeft, 52 + 127, 4);
  EXPECT_EQ(Control().GetForeColor(), 0xFF00FFFFu);
  EXPECT_EQ(color.LabelRGB.GetCaption(), "#00FFFF");
  // Cyan has unequal channels, so the density text is empty.
  EXPECT_EQ(color.LabelDensity.GetCaption(), "");
}

TEST_F(ColorWindowTest, TheSwatchSwapsTheColoursAndASecondClickRestoresThem) {
  TFormColor& color = Make();
  Control().SetForeColor(0xFF1A2B3Cu);
  // The point lies in the foreground square of the swatch. The background is still the start-up
  // white, which the swap brings to the front.
  color.FormMouseDown(TMouseButton::mbLeft, 10, 10);
  EXPECT_EQ(Control().GetForeColor(), 0xFFFFFFFFu);
  EXPECT_EQ(Control().GetBackColor(), 0xFF1A2B3Cu);
  EXPECT_EQ(color.LabelRGB.GetCaption(), "#FFFFFF");
  // A quick second click arrives as a double click: it swaps back as well.
  ASSERT_TRUE(color.OnDblClick);
  // The handler is called directly, since no real double click is sent here.
  color.OnDblClick();
  EXPECT_EQ(Control().GetForeColor(), 0xFF1A2B3Cu);
  EXPECT_EQ(Control().GetBackColor(), 0xFFFFFFFFu);
  // A busy document refuses the swap.
  SetEngineBusy(true);
  color.FormMouseDown(TMouseButton::mbLeft, 40, 40);
  // The busy flag is not owned by the window or the fixture, so it is cleared at once, before a
  // check can fail and before another test runs.
  SetEngineBusy(false);
  EXPECT_EQ(Control().GetForeColor(), 0xFF1A2B3Cu);
}

TEST_F(ColorWindowTest, TheColourTextsMenuCopiesSixHexDigits) {
  TFormColor& color = Make();
  Control().SetForeColor(0xFF1A2B3Cu);
  color.SyncForeColor();
  // A known text, so that an unwanted copy can be told from no copy.
  platform::PutClipboardText("before");
  // Released over another place: no menu.
  int popups = 0;
  // The chooser answers in place of a user: returning CopyItem picks that entry. It captures
  // popups and color by reference, so it has to be removed before this test ends.
  TPopupMenu::SetChooser([&](TPopupMenu&, int, int) {
    ++popups;
    return &color.CopyItem;
  });
  // This point lies over the square, not over the colour text.
  color.FormMouseUp(TMouseButton::mbLeft, 150, 60);
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(platform::GetClipboardText(), "before");
  // Released over the text, with any button: the menu, and its copy.
  color.FormMouseUp(TMouseButton::mbRight, color.LabelRGB.GetLeft() + 2, color.LabelRGB.GetTop() + 2);
  TPopupMenu::SetChooser(nullptr);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(platform::GetClipboardText(), "1A2B3C");
}

// The pixels a user sees: the square and strip at their places, the swatch
// with the foreground over the background.
TEST_F(ColorWindowTest, TheWindowShowsTheSquareTheStripAndTheSwatch) {
  TFormColor& color = Make();
  Control().SetForeColor(0xFFFF0000u);
  color.SyncForeColor();
  // Moves red to the background; setting green next then replaces only the foreground, so the two
  // squares can be told apart.
  Control().SwapColors();
  Control().SetForeColor(0xFF00A000u);  // fore green, back red
  color.PaintWindow();
  const QImage shot = color.Client()->grab().toImage();
  // Writes the picture only when the variable names a folder; a normal run leaves no file behind.
  if (const char* folder = std::getenv("KW_SAVE_GRABS")) shot.save(QString::fromUtf8(folder) + "/color-window.png");
  ASSERT_EQ(shot.width(), 206);
  ASSERT_EQ(shot.height(), 136);
  // Drops the alpha byte, so the comparisons below look at red, green and blue only.
  const auto rgb = [&shot](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(52, 4 + 127), 0x000000u) << "the square's bottom-left";
  EXPECT_EQ(rgb(52 + 60, 4), color.Palette.squareView.GetPixel(60, 0) & 0xFFFFFFu);
  EXPECT_EQ(rgb(184 + 15, 4 + 100), color.Palette.stripSource.GetPixel(15, 100) & 0xFFFFFFu) << "the strip";
  // The swatch starts at (6, 4). Its first pixel is the frame, which takes the background colour,
  // and 15 pixels further in both ways is the foreground fill.
  EXPECT_EQ(rgb(6 + 15, 4 + 15), 0x00A000u) << "the foreground square";
  EXPECT_EQ(rgb(6, 4), 0xFF0000u) << "its red frame";
  EXPECT_EQ(rgb(6 + 35, 4 + 35), 0xFF0000u) << "the background square below it";
  // A point in the margin, left of the swatch and above the content, must keep the panel colour.
  EXPECT_EQ(rgb(2, 2), GetPanelColor() & 0xFFFFFFu);
}

TEST_F(ColorWindowTest, WithNoStoredPlaceItOpensLeftOfTheNavigatorAndTheToolbarLeftOfIt) {
  TFormColor& color = Make();
  const TFormNavi& navi = *form_->FormNavi;
  EXPECT_TRUE(color.GetVisible());
  // The three windows line up from the right: navigator, then colour window touching it, then
  // toolbar with a gap of 2 pixels.
  EXPECT_EQ(color.GetLeft(), navi.GetLeft() - color.GetWidth());
  EXPECT_EQ(color.GetTop(), navi.GetTop());
  const TFormToolbar& toolbar = *form_->FormToolbar;
  EXPECT_EQ(toolbar.GetLeft(), color.GetLeft() - toolbar.GetWidth() - 2) << "the toolbar opens beside it";
  EXPECT_EQ(toolbar.GetTop(), color.GetTop());

  // Closing clears WindowShown, and SavePosition stores that as Visible. The place is stored all
  // the same, so the window can later return to it.
  color.Close();
  EXPECT_FALSE(color.WindowShown);
  CConfigFile config;
  color.SavePosition(config);
  std::int32_t left = 0;
  bool visible = true;
  EXPECT_TRUE(config.GetNum("ColorWindow", "Left", &left));
  EXPECT_EQ(left, color.GetLeft());
  EXPECT_TRUE(config.GetBool("ColorWindow", "Visible", &visible));
  EXPECT_FALSE(visible);
  form_->ToolWindow(TTabWindow::kColor).showFromTab(true);
  EXPECT_FALSE(color.GetVisible()) << "the Tab key shows only what the user left shown";
  color.ResetPosition();
  // After the reset the window counts as shown by the user. Hiding it through the Tab key does not
  // change that, so the following true brings it back.
  form_->ToolWindow(TTabWindow::kColor).showFromTab(false);
  EXPECT_FALSE(color.GetVisible());
  form_->ToolWindow(TTabWindow::kColor).showFromTab(true);
  EXPECT_TRUE(color.GetVisible());
}

TEST_F(ColorWindowTest, AStoredPlaceIsTakenAsStored) {
  // The stored values must be in place before Make, because the window takes its position while it
  // is being created.
  form_->Config.SetNum("ColorWindow", "Left", 140);
  form_->Config.SetNum("ColorWindow", "Top", 90);
  form_->Config.SetBool("ColorWindow", "Visible", false);
  TFormColor& color = Make();
  EXPECT_EQ(color.GetLeft(), 140);
  EXPECT_EQ(color.GetTop(), 90);
  EXPECT_FALSE(color.GetVisible());
  EXPECT_FALSE(color.WindowShown);
}

}  // namespace
}  // namespace tesk
