// System colours: the palette's colours by the window system's numbers, red
// in the low byte.
#include "platform_qt/SysColors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace tesk {
namespace {

// Installs a palette of distinct colours for one test and puts the old one back.
class SysColors : public testing::Test {
protected:
  // Sets a colour for each listed role in both the Active and the Disabled group, so an answer
  // taken from the wrong role or group differs from the expected one.
  void SetUp() override {
    saved_ = QApplication::palette();
    QPalette palette;
    // Runs from 1 to 16 over the roles below and makes their colours differ. Button is the fifth
    // role, so its active colour is (5, 105, 155), which reads 0x009B6905 as a colour number.
    int n = 1;
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
          QPalette::ButtonText, QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid,
          QPalette::Shadow, QPalette::Highlight, QPalette::HighlightedText, QPalette::ToolTipBase,
          QPalette::ToolTipText, QPalette::Link}) {
      palette.setColor(QPalette::Active, role, QColor(n, n + 100, n + 150));
      // Disabled red runs from 51 to 66 and active red from 1 to 16, so the two groups never share
      // a colour.
      palette.setColor(QPalette::Disabled, role, QColor(n + 50, n + 60, n + 70));
      ++n;
    }
    QApplication::setPalette(palette);
  }
  // The application palette is shared by the whole process; left in place, the test colours would
  // reach the tests that run afterwards.
  void TearDown() override { QApplication::setPalette(saved_); }

  // What the colour number must answer: the active colour of the role as 0x00BBGGRR.
  static TColorRef Expected(QPalette::ColorGroup group, QPalette::ColorRole role) {
    // Reads the palette installed at the moment of the call, so it follows later setPalette calls.
    const QColor c = QApplication::palette().color(group, role);
    return static_cast<TColorRef>(c.blue() << 16 | c.green() << 8 | c.red());
  }

private:
  QPalette saved_;
};

TEST_F(SysColors, EachColourTheShellAsksForComesFromItsPaletteRole) {
  const struct {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  } rows[] = {
      {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
      {COLOR_WINDOW, QPalette::Active, QPalette::Base},
      {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
      {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
      {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
      {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
      {COLOR_3DSHADOW, QPalette::Active, QPalette::Dark},
      {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
      {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
      {COLOR_3DHIGHLIGHT, QPalette::Active, QPalette::Light},
      {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
      {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(GetSysColor(row.index), Expected(row.group, row.role));
  }
}

// Uses three different bytes to fix the byte order: red 0x12 ends up lowest and blue 0x56 highest,
// giving 0x00563412.
TEST_F(SysColors, RedIsTheLowByteAndUnknownNumbersAreBlack) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Active, QPalette::Button, QColor(0x12, 0x34, 0x56));
  QApplication::setPalette(palette);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0x00563412u);
  EXPECT_EQ(COLOR_BTNFACE, 15);
  EXPECT_EQ(COLOR_MENUBAR, 30);
  // 1 and 25 lie between valid numbers and still have no colour, 31 is one past COLOR_MENUBAR, and
  // -1 and 1000 are far from being usable as an index.
  for (const int index : {-1, 1, 25, 31, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(GetSysColor(index), 0u);
  }
}

}  // namespace
}  // namespace tesk
