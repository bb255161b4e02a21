// The comic guide-line dialog: the four templates, a typed size clearing the
// template choice, what it shows of an object and stores back, the
// all-or-nothing reading of the sizes and the refused OK, and what the next
// add starts from.
#include "panels/TFormObjectComic.h"

#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/panels/DialogSteps.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

namespace tesk {
namespace {

using platform::Utf8ToSjis;

// Works the dialog through its public controls: a test sets a control, calls the handler that goes
// with it, and reads the outcome through Fields() or from an object's properties. The four sizes
// stay texts in Fields() until ComicSizeFromFields turns them into numbers, so the text side and
// the numeric side are tested apart. Warnings are collected in ui_, where the refused OK can be
// counted.
class ComicDialogTest : public ::testing::Test {
protected:
  // Sets the index and then calls the select handler by hand, since that handler is what writes
  // the template's row into the other controls.
  static void Choose(TFormObjectComic& d, int item) {
    d.ComboBoxTemplate.SetItemIndex(item);
    d.ComboBoxTemplateSelect();
  }
  // Compares the AND with the OR of the four states. With three controls on and one off, all is
  // false and any is true, so a split group fails here whichever control is the odd one.
  static bool OffsetControlsEnabled(TFormObjectComic& d) {
    const bool all = d.LabelOpenOffset.GetEnabled() && d.EditOpen.GetEnabled() && d.UpDownOpen.GetEnabled() &&
                     d.LabelOpenMm.GetEnabled();
    const bool any = d.LabelOpenOffset.GetEnabled() || d.EditOpen.GetEnabled() || d.UpDownOpen.GetEnabled() ||
                     d.LabelOpenMm.GetEnabled();
    EXPECT_EQ(all, any) << "the four go together";
    return all;
  }
  platform::testing::CRecordingUiServices ui_;
};

TEST_F(ComicDialogTest, AsMade) {
  TFormObjectComic d;
  EXPECT_EQ(d.EditName.GetText(), "Custom");
  EXPECT_EQ(d.ComboBoxTemplate.GetItemIndex(), -1);
  EXPECT_EQ(d.Fields().sizes, (TComicSizeTexts{"10", "10", "12", "12"}));
  EXPECT_EQ(d.UpDownCut.GetPosition(), 3);
  EXPECT_EQ(d.UpDownOpen.GetPosition(), 0);
  EXPECT_FALSE(d.CheckBoxOpen.GetChecked());
  EXPECT_FALSE(OffsetControlsEnabled(d));
}

TEST_F(ComicDialogTest, EachTemplateWritesItsRow) {
  // Items 2 and 3 repeat the sizes of items 0 and 1; the name and the spread flag are what tell
  // them apart.
  const struct {
    int item;
    const char* name;
    TComicSizeTexts sizes;
    bool open;
  } rows[] = {
      {0, "投稿用", {"18.0", "27.0", "22.0", "31.0"}, false},
      {1, "同人誌用", {"15.0", "22.0", "18.2", "25.7"}, false},
      {2, "投稿用 (見開き)", {"18.0", "27.0", "22.0", "31.0"}, true},
      {3, "同人誌用 (見開き)", {"15.0", "22.0", "18.2", "25.7"}, true},
  };
  TFormObjectComic d;
  // Moves both values away from 3 and 0, so the first pass of the loop proves that choosing a
  // template resets them.
  d.UpDownCut.SetPosition(9);
  d.UpDownOpen.SetPosition(-7);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    Choose(d, row.item);
    EXPECT_EQ(d.EditName.GetText(), Utf8ToSjis(row.name));
    const TComicTemplateFields f = d.Fields();
    EXPECT_EQ(f.sizes, row.sizes);
    EXPECT_EQ(f.cutMm, 3);
    EXPECT_EQ(f.openMm, 0);
    EXPECT_EQ(f.open, row.open);
    EXPECT_EQ(OffsetControlsEnabled(d), row.open);
  }
}

TEST_F(ComicDialogTest, TypingInASizeClearsTheTemplateChoiceAndNothingElseDoes) {
  TFormObjectComic d;
  d.Show();
  for (TEdit* edit : {&d.EditInnerWidth, &d.EditInnerHeight, &d.EditOuterWidth, &d.EditOuterHeight}) {
    // The previous key press left the index at -1. Without choosing again, the next field would
    // pass even if typing in it did nothing.
    Choose(d, 1);
    QTest::keyClick(edit->Widget(), Qt::Key_5);
    EXPECT_EQ(d.ComboBoxTemplate.GetItemIndex(), -1);
  }
  Choose(d, 1);
  QTest::keyClick(d.EditName.Widget(), Qt::Key_A);
  d.UpDownCut.SetPosition(5);
  d.CheckBoxOpen.SetChecked(true);
  EXPECT_EQ(d.ComboBoxTemplate.GetItemIndex(), 1) << "the name, the bleed and the spread keep it";
  EXPECT_TRUE(OffsetControlsEnabled(d)) << "the spread box turns the offset on";
}

TEST_F(ComicDialogTest, LoadsWithTwoDecimalsAndStoresMillimetresAsCentimetres) {
  CMangaVector page;
  page.MakeComicTemplate("page");
  // 31.004 loses its last digit in the two-decimal text and comes back as 31.0. The offset of
  // -0.66 cm is -6.6 mm, which the whole-millimetre control shows as -7.
  page.prop.templateSize = {22.0, 31.004, 18.2, 25.7, 0.25, true, -0.66};
  TFormObjectComic d;
  d.ComboBoxTemplate.SetItemIndex(2);
  d.LoadObject(page);
  EXPECT_EQ(d.ComboBoxTemplate.GetItemIndex(), -1);
  const TComicTemplateFields f = d.Fields();
  EXPECT_EQ(f.sizes, (TComicSizeTexts{"22.00", "31.00", "18.20", "25.70"}));
  EXPECT_EQ(f.cutMm, 3) << "2.5 mm rounded half away from zero";
  EXPECT_EQ(f.openMm, -7);
  EXPECT_TRUE(f.open);
  EXPECT_TRUE(OffsetControlsEnabled(d));

  TMangaVectorProp p = page.prop;
  ASSERT_TRUE(d.StoreObject(p));
  // The store reads the rounded control, not the loaded value: 0.25 cm was shown as 3 mm and
  // returns as 0.3 cm.
  EXPECT_DOUBLE_EQ(p.templateSize.cutSize, 0.3);
  EXPECT_DOUBLE_EQ(p.templateSize.openOffset, -0.7);
  EXPECT_EQ(p.templateSize.innerWidth, 22.0);
  EXPECT_EQ(p.templateSize.innerHeight, 31.0);
  EXPECT_TRUE(p.templateSize.open);
}

TEST(ComicSizeFromFields, ASizeThatIsNoNumberStoresNothing) {
  const TComicTemplateSize before{1, 2, 3, 4, 0.5, false, 0.2};
  // Across the rows the bad text stands in each of the four places. 1e400 is too large for a
  // double, and 1001 is one above the 1000 accepted further down.
  const struct {
    TComicSizeTexts sizes;
    const char* bad;
  } cases[] = {
      {{"18", "27", "22", "x"}, "x"},
      {{"", "27", "22", "31"}, ""},
      {{"18", "27,5", "22", "31"}, "27,5"},
      {{"18", "27", "-1", "31"}, "-1"},
      {{"18", "1e400", "22", "31"}, "1e400"},
      {{"18", "27", "22", "1001"}, "1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    TComicTemplateFields f;
    f.sizes = c.sizes;
    f.open = true;
    f.cutMm = 9;
    TComicTemplateSize size = before;
    std::string bad;
    EXPECT_FALSE(ComicSizeFromFields(f, size, bad));
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(size.innerWidth, before.innerWidth) << "the sizes before the bad one are not stored either";
    EXPECT_EQ(size.innerHeight, before.innerHeight);
    EXPECT_EQ(size.cutSize, before.cutSize);
    EXPECT_FALSE(size.open);
  }
  TComicTemplateFields f;
  // 0 and 1000 are both taken, and an inner height of 27.5 passes beside an outer width of 0.
  f.sizes = {"18", "27.5", "0", "1000"};
  TComicTemplateSize size = before;
  std::string bad;
  ASSERT_TRUE(ComicSizeFromFields(f, size, bad)) << "any four numbers are taken, in no order";
  EXPECT_EQ(size.innerHeight, 27.5);
  EXPECT_EQ(size.outerWidth, 0.0);
}

TEST_F(ComicDialogTest, OkWaitsForSizesThatAreNumbers) {
  TFormObjectComic d;
  // The first callback spoils the field before OK is pressed, the second mends it. One message box
  // in total shows that the second OK passed without a warning.
  const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
      d, d.BitBtnOk, d.BitBtnCancel, [&] { d.EditOuterWidth.SetText("abc"); },
      [&] { d.EditOuterWidth.SetText("21"); });
  EXPECT_TRUE(answer.stayedOpen);
  EXPECT_EQ(answer.result, mrOk);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, ComicSizeMessage("abc"));
}

TEST_F(ComicDialogTest, ASecondAddStartsFromCustomWithThePreviousSizes) {
  TFormObjectComic d;
  Choose(d, 3);
  // Template 3 wrote 15.0 here, so finding 16.5 after PrepareAdd proves that the typed size is
  // kept and not the template's.
  d.EditInnerWidth.SetText("16.5");
  d.PrepareAdd();
  EXPECT_EQ(d.EditName.GetText(), "Custom");
  const TComicTemplateFields f = d.Fields();
  EXPECT_EQ(f.sizes, (TComicSizeTexts{"16.5", "22.0", "18.2", "25.7"}));
  EXPECT_TRUE(f.open);
}

}  // namespace
}  // namespace tesk
