// The pattern panel: grid and row hit tests, presses, the drag reorder and
// the preview; and the brush window listing a pattern folder in it.
#include "library/CMangaTextureView.h"

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "library/TFormBrush.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"
#include "tests/core/TestFiles.h"
#include "tests/library/PatternFixtures.h"

#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

std::vector<CTextureInfo> Entries(const std::string& names) {
  std::vector<CTextureInfo> list;
  for (char c : names) {
    CTextureInfo& entry = list.emplace_back();
    entry.FileName = std::string(1, c) + ".bmp";
  }
  return list;
}

std::string Names(const std::vector<CTextureInfo>& list) {
  std::string names;
  for (const CTextureInfo& entry : list) names += entry.FileName.substr(0, 1);
  return names;
}

class CMangaTextureViewTest : public ::testing::Test {
protected:
  // A view of the list at (left, top) of a list area width wide, painted
  // once so that the grid is known.
  void Show(const std::string& names, int mode, int width, int left = 0, int top = 0) {
    list_ = Entries(names);
    view_.Attach(&bar_, &list_);
    view_.SetSelected(-1);
    view_.SetViewMode(mode);
    view_.Place(left, top);
    view_.Resize(width, 200, 40, 20);
    view_.Compose();
  }

  QWidget parent_;
  TScrollBar bar_{&parent_, TScrollBar::TKind::kVertical};
  std::vector<CTextureInfo> list_;
  CMangaTextureView view_;
};

TEST_F(CMangaTextureViewTest, GridAndRowsHitTheEntryUnderThePoint) {
  struct TCase {
    const char* names;
    int mode, width, x, y, expected;
  } cases[] = {
      {"", 0, 200, 5, 5, -1},           // an empty list hits nothing
      {"abcde", 0, 100, 5, 5, 0},       // 100 pixels hold one column
      {"abcde", 0, 100, 55, 5, -1},
      {"abcde", 0, 101, 55, 5, 1},      // 101 hold two
      {"abcde", 0, 101, 5, 105, 4},     // third row, first cell
      {"abcde", 0, 101, 55, 105, -1},   // the empty sixth cell
      {"abcde", 2, 51, 30, 30, 3},      // tiles: two columns of 25
      {"abcde", 1, 80, 300, 30, 1},     // rows ignore the horizontal position
      {"abcde", 1, 80, 5, 130, -1},     // below the last row
  };
  for (const TCase& c : cases) {
    Show(c.names, c.mode, c.width);
    EXPECT_EQ(view_.HitTest(c.x, c.y), c.expected) << c.names << " mode " << c.mode << " at " << c.x << "," << c.y;
  }
  Show("abcde", 0, 101);
  EXPECT_EQ(view_.columns, 2);
  EXPECT_EQ(view_.rows, 3);
  Show("abcd", 0, 101);  // full rows get no extra empty one
  EXPECT_EQ(view_.rows, 2);
  Show("", 0, 101);
  EXPECT_EQ(view_.columns, 0);
  EXPECT_EQ(view_.rows, 1);
}

TEST_F(CMangaTextureViewTest, PointsOfTheTreeAndHeadBesideTheListHitNothing) {
  // The list starts right of a 100 pixel tree, below a 24 pixel head.
  for (int mode : {0, 1, 2}) {
    Show("abcde", mode, 200, 100, 24);
    EXPECT_EQ(view_.HitTest(90, 30), -1) << mode;   // on the tree
    EXPECT_EQ(view_.HitTest(105, 20), -1) << mode;  // on the head
    EXPECT_EQ(view_.HitTest(105, 30), 0) << mode;
  }
}

TEST_F(CMangaTextureViewTest, ScrolledRowsHitFurtherDown) {
  Show("abcdefghij", 1, 80);
  UpdateListScrollBar(bar_, 10, 25, 100);
  bar_.SetPosition(120);
  EXPECT_EQ(view_.HitTest(5, 10), 5);
}

TEST_F(CMangaTextureViewTest, PressesSelectPasteOrLeaveTheSelection) {
  Show("abc", 1, 80);
  view_.MouseMove(5, 30);
  EXPECT_EQ(view_.HoverIndex(), 1);
  TPatternListEvent e = view_.MouseDown(5, 30, false);
  EXPECT_EQ(e.action, 1);
  EXPECT_EQ(e.index, 1);
  EXPECT_EQ(view_.SelectedIndex(), 1);
  EXPECT_EQ(view_.HoverIndex(), -1);
  view_.MouseUp(5, 30, false);
  e = view_.MouseDown(5, 30, false);  // the chosen one again: paste
  EXPECT_EQ(e.action, 2);
  EXPECT_EQ(view_.SelectedIndex(), 1);
  e = view_.MouseDown(5, 55, true);  // a right press never selects
  EXPECT_EQ(e.action, 0);
  EXPECT_EQ(view_.SelectedIndex(), 1);
  EXPECT_EQ(view_.MouseDown(5, 180, false).action, 0);  // below the rows
  EXPECT_EQ(view_.SelectedIndex(), 1);
  EXPECT_EQ(view_.FileName(1), "b.bmp");
  EXPECT_EQ(view_.FileName(3), "");
}

TEST_F(CMangaTextureViewTest, DraggingAnEntryMovesItInTheList) {
  struct TCase {
    int from, to;
    const char* order;
  } cases[] = {{5, 1, "afbcde"}, {1, 4, "acdebf"}};
  for (const TCase& c : cases) {
    Show("abcdef", 1, 80);
    ASSERT_EQ(view_.MouseDown(5, c.from * 25 + 5, false).action, 1);
    view_.MouseMove(5, c.to * 25 + 5);
    const TPatternListEvent e = view_.MouseUp(5, c.to * 25 + 5, false);
    EXPECT_EQ(Names(list_), c.order);
    EXPECT_EQ(e.action, 1);
    EXPECT_EQ(e.index, c.to);
    EXPECT_EQ(view_.SelectedIndex(), c.to);
  }
  // A release on the pressed entry, outside the list or after the
  // selection was set anew moves nothing.
  Show("abc", 1, 80);
  view_.MouseDown(5, 5, false);
  EXPECT_EQ(view_.MouseUp(5, 5, false).action, 0);
  view_.MouseDown(5, 30, false);
  EXPECT_EQ(view_.MouseUp(5, 190, false).action, 0);
  view_.MouseDown(5, 55, false);
  view_.SetSelected(0);
  EXPECT_EQ(view_.MouseUp(5, 5, false).action, 0);
  EXPECT_EQ(Names(list_), "abc");
}

TEST_F(CMangaTextureViewTest, SelectionHoverAndModeKeepToValidValues) {
  Show("abc", 0, 200);
  view_.SetSelected(2);
  EXPECT_EQ(view_.SelectedIndex(), 2);
  view_.SetSelected(3);
  EXPECT_EQ(view_.SelectedIndex(), -1);
  view_.SetHover(1);
  view_.SetHover(7);
  EXPECT_EQ(view_.HoverIndex(), 1);
  view_.SetHover(-1);
  EXPECT_EQ(view_.HoverIndex(), -1);
  view_.SetViewMode(3);
  EXPECT_EQ(view_.ViewMode(), 0);
  view_.SetSelected(2);
  list_.pop_back();  // the list shrank under the selection
  view_.UpdatePreviewImage();
  EXPECT_EQ(view_.SelectedIndex(), -1);
}

TEST_F(CMangaTextureViewTest, PreviewRepeatsTheSelectedRepeatImage) {
  Show("ab", 0, 200);
  list_[1].LoopImage.Resize(4, 4);
  list_[1].LoopImage.Fill(0xFF0000FFu);
  view_.UpdatePreviewImage();
  EXPECT_NE(view_.PreviewImage().GetPixel(20, 10) & 0x00FFFFFFu, 0x0000FFu);  // nothing selected: checkerboard
  view_.SetSelected(1);
  view_.UpdatePreviewImage();
  EXPECT_EQ(view_.PreviewImage().GetPixel(20, 10) & 0x00FFFFFFu, 0x0000FFu);
  EXPECT_EQ(view_.PreviewImage().GetPixel(37, 15) & 0x00FFFFFFu, 0x0000FFu);
}

// The brush window over a settings folder whose first pattern group holds
// two small BMP patterns and whose tone folder holds one group.
class TFormBrushPatternListTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(settings_ / "pattern/--");
    std::filesystem::create_directories(settings_ / "tone/dots");
    testing::WriteFile(settings_ / "pattern/--/a.bmp", testing::SolidBmp24(8, 8, 0xFF0000));
    testing::WriteFile(settings_ / "pattern/--/b.bmp", testing::SolidBmp24(6, 4, 0x0000FF));
  }
  std::unique_ptr<TFormBrush> Make() {
    TBrushWindowSeams host;
    host.control = &control_;
    host.settingsFolder = settings_.Path();
    host.config = &config_;
    host.tool = &tool_;
    host.patternLabels = {"", "Dots", "", "", "", ""};
    auto form = std::make_unique<TFormBrush>(std::move(host));
    form->SetClientSize(300, 300);
    form->PatternViewMode = 1;
    form->PatternView->SetViewMode(1);
    tool_.group = 4;
    form->AutoPaneForTool();
    return form;
  }
  int RowOf(const TFormBrush& form, const std::string& name) const {
    const auto& list = form.PatternLibrary->Patterns;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].FileName == name) return static_cast<int>(i);
    }
    return -1;
  }

  platform::testing::CRecordingUiServices ui_;
  testing::CTempFolder settings_;
  CConfigFile config_;
  CMangaControl control_;
  TMangaToolState tool_;
};

TEST_F(TFormBrushPatternListTest, TheFirstGroupIsListedWithItsSideFilesMadeOnce) {
  auto form = Make();
  ASSERT_EQ(form->PatternPanel, form->PatternView.get());
  ASSERT_EQ(form->PatternLibrary->Patterns.size(), 2u);
  EXPECT_EQ(form->PatternView->SelectedIndex(), 0);
  const int a = RowOf(*form, "a.bmp");
  ASSERT_NE(a, -1);
  EXPECT_EQ(form->PatternLibrary->Patterns[static_cast<std::size_t>(a)].Thumbnail.GetWidth(), 50);
  const std::string thumb = settings_ / "pattern/--/thumb/a_bmp.bmp";
  ASSERT_TRUE(std::filesystem::is_regular_file(thumb));
  EXPECT_TRUE(std::filesystem::is_regular_file(settings_ / "pattern/--/loop/b_bmp.bmp"));
  // Side files are used as they stand on the next listing.
  testing::WriteFile(thumb, testing::SolidBmp24(50, 50, 0x00FF00));
  form->SelectPatternEntry(0);
  ASSERT_EQ(form->PatternLibrary->Patterns.size(), 2u);
  const CTextureInfo& entry = form->PatternLibrary->Patterns[static_cast<std::size_t>(RowOf(*form, "a.bmp"))];
  EXPECT_EQ(entry.Thumbnail.GetPixel(25, 25) & 0x00FFFFFFu, 0x00FF00u);
}

TEST_F(TFormBrushPatternListTest, GroupBoxAndTreeHoldTheLabelsAndToneFolders) {
  auto form = Make();
  ASSERT_EQ(form->ComboBoxTexture.Items().Count(), 7);
  ASSERT_EQ(form->GroupTree->topLevelItemCount(), 7);
  EXPECT_EQ(form->GroupTree->topLevelItem(1)->text(0).toStdString(), "Dots");
  EXPECT_EQ(form->GroupTree->topLevelItem(6)->text(0).toStdString(), "dots");
  form->SelectPatternEntry(1);
  EXPECT_EQ(form->GroupTree->indexOfTopLevelItem(form->GroupTree->currentItem()), 1);
  EXPECT_TRUE(form->PatternLibrary->Patterns.empty());
  form->TreeViewClick(0);
  EXPECT_EQ(form->ComboBoxTexture.GetItemIndex(), 0);
  EXPECT_EQ(form->PatternLibrary->Patterns.size(), 2u);
  EXPECT_EQ(form->ComboBoxTexture.Items()[0], "--");
  EXPECT_EQ(form->ComboBoxTexture.Items()[1], "Dots");
  EXPECT_EQ(form->ComboBoxTexture.Items()[6], "dots");
  EXPECT_EQ(form->ComboBoxTexture.GetItemIndex(), 0);
  form->SelectPatternEntry(6);  // an empty tone group
  EXPECT_TRUE(form->PatternLibrary->Patterns.empty());
  EXPECT_EQ(form->PatternView->SelectedIndex(), -1);
  std::filesystem::remove_all(settings_ / "tone");
  form->RebuildPatternTree();  // the chosen tone group is gone
  EXPECT_EQ(form->ComboBoxTexture.Items().Count(), 6);
  EXPECT_EQ(form->ComboBoxTexture.GetItemIndex(), -1);
}

TEST_F(TFormBrushPatternListTest, AClickOnARowSelectsItsPattern) {
  auto form = Make();
  ASSERT_EQ(form->GetPaneMode(), 1);
  const int b = RowOf(*form, "b.bmp");
  ASSERT_NE(b, -1);
  int x = 0, y = 0, w = 0, h = 0;
  form->ListArea(x, y, w, h);
  form->FormMouseDown(TMouseButton::mbLeft, x + 5, y + b * CMangaTextureView::kRowHeight + 5);
  form->FormMouseUp(TMouseButton::mbLeft, x + 5, y + b * CMangaTextureView::kRowHeight + 5);
  EXPECT_EQ(form->PatternView->SelectedIndex(), b);
  EXPECT_EQ(form->LabelTextureName.GetCaption(), "b.bmp");
}

}  // namespace
}  // namespace tesk
