// The web export's dialog: the two size boxes linked and held to 5000, and
// what the export reads from it.
#include "app/TFormProjectWeb.h"

#include "project/CMangaViewProject.h"
#include "project/ProjectExport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>

namespace tesk::projectwebtest {
namespace {

// Checks the size boxes by calling their handlers on a dialog that is not shown, and the whole
// question by running it with a zero timer that types and presses a button inside its event loop.
// Both go through a table with a new dialog for each row, so no text carries over to the next.
void Click(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

TEST(TFormProjectWeb, TheSizeBoxesFollowEachOtherWithinTheLimit) {
  struct Row {
    const char* why;
    bool linked, typeWidth;
    const char* typed;
    const char* width;
    const char* height;
  };
  const Row cases[] = {
      {"6000 in the width: both read 5000", true, true, "6000", "5000", "5000"},
      {"6000 in the height: both read 5000", true, false, "6000", "5000", "5000"},
      {"a text that is no number is copied as it is", true, true, "abc", "abc", "abc"},
      {"5000 itself stays", true, true, "5000", "5000", "5000"},
      {"unlinked, the other box keeps its text", false, true, "7000", "5000", "512"},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TFormProjectWeb dialog;
    dialog.CheckBoxAspect.SetChecked(c.linked);
    TComboBox& typed = c.typeWidth ? dialog.ComboBoxWidth : dialog.ComboBoxHeight;
    typed.SetText(c.typed);
    // The handler for the typed box is called by hand. It holds that box to 5000 even when
    // unlinked, as 7000 shows, and copies it to the other box only while the aspect box is
    // checked.
    c.typeWidth ? dialog.WidthChanged() : dialog.HeightChanged();
    EXPECT_EQ(dialog.ComboBoxWidth.GetText(), c.width);
    EXPECT_EQ(dialog.ComboBoxHeight.GetText(), c.height);
  }
}

TEST(TFormProjectWeb, TheExportReadsClampedSizesAndRefusesOtherTexts) {
  struct Row {
    const char* why;
    const char* width;
    const char* height;
    bool ok;
    int maxWidth, maxHeight;
  };
  const Row cases[] = {
      {"sizes taken as typed", "800", "600", true, 800, 600},
      {"0 and below count as 1", "0", "-5", true, 1, 1},
      {"past the limit: 5000", "7000", "512", true, 5000, 512},
      {"no whole number: nothing is exported", "abc", "512", false, 0, 0},
  };
  CMangaViewProject project;
  project.nombre = false;
  TForm owner;
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TFormProjectWeb dialog;
    // Unlinked, so that 7000 and 512 stay two different sizes.
    dialog.CheckBoxAspect.SetChecked(false);
    // Set to 0 on purpose: reading 1 once the dialog is up shows that AskWebOptions chose grey
    // itself.
    dialog.ComboBoxBpp.SetItemIndex(0);
    bool numbersOff = false, greyShown = false;
    QTimer::singleShot(0, [&] {
      numbersOff = !dialog.CheckBoxNombre.GetEnabled();
      greyShown = dialog.ComboBoxBpp.GetItemIndex() == 1;
      dialog.ComboBoxWidth.SetText(c.width);
      dialog.ComboBoxHeight.SetText(c.height);
      Click(dialog.BitBtnOk);
    });
    TPageExportOptions options;
    // Zeros make a refusal visible: with "abc" as the width, the valid height 512 is not written
    // either.
    options.maxWidth = options.maxHeight = 0;
    EXPECT_EQ(AskWebOptions(dialog, owner, project, options), c.ok);
    EXPECT_TRUE(numbersOff) << "the project numbers no page";
    EXPECT_TRUE(greyShown);
    EXPECT_EQ(options.maxWidth, c.maxWidth);
    EXPECT_EQ(options.maxHeight, c.maxHeight);
    if (c.ok) {
      EXPECT_TRUE(options.grey && options.cut && options.ignoreHalftone && options.forceColour);
    }
  }
  TFormProjectWeb dialog;
  QTimer::singleShot(0, [&] { Click(dialog.BitBtnCancel); });
  TPageExportOptions options;
  EXPECT_FALSE(AskWebOptions(dialog, owner, project, options));
}

}  // namespace
}  // namespace tesk::projectwebtest
