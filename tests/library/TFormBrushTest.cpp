// The brush window: start-up in a settings folder, the brush sets at
// shut-down, the commands and the current brush, group state and placement.
#include "library/TFormBrush.h"

#include "tests/library/BrushWindowFixture.h"

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "library/BrushSetFile.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// folder_, config_, control_ and ui_ come from the base fixture. GoogleTest builds a new fixture
// object for each test, so the counters and the answer below start fresh.
class TFormBrushTest : public testing::CBrushWindowTest {
protected:
  // Files and settings that a test wants the window to find must be in folder_ and config_ before
  // this call. The two lambdas capture this, so the form must not outlive the fixture.
  std::unique_ptr<TFormBrush> Make() {
    TBrushWindowSeams host = BaseHost();
    // Stands in for the brush designer: it counts the call before looking at designAnswer_, so a
    // cancelled design counts as well.
    host.designBrush = [this](CBrushInfo& brush) {
      ++designs_;
      if (!designAnswer_) return false;
      brush.name = "designed";
      return true;
    };
    host.brushApplied = [this] { ++applied_; };
    return std::make_unique<TFormBrush>(std::move(host));
  }
  std::string File(const std::string& name) const { return folder_ / name; }
  // Gives the form's own vector, not a copy. Changes made through it bypass the form's commands,
  // and references to its elements last only until the vector grows or is cleared.
  std::vector<CBrushInfo>& Group(TFormBrush& form, int g) { return form.BrushGroups[static_cast<std::size_t>(g)]; }
  // The current brush is the selected element itself, or the control's own slot.
  void ExpectCurrentBrush(TFormBrush& form) {
    // Addresses are compared, not contents: two brushes may carry the same name, and a pointer
    // left over from before the vector moved its elements would show up here.
    CBrushInfo* selected = form.GetSelectedBrush();
    EXPECT_EQ(control_.GetCurrentBrush(), selected != nullptr ? selected : &control_.brushSlot);
  }
  // Clearing the vector invalidates pointers to its old brushes, so a test that goes on to check
  // the current brush selects and applies one again afterwards.
  void Fill(TFormBrush& form, int g, std::initializer_list<const char*> names) {
    Group(form, g).clear();
    for (const char* name : names) Group(form, g).emplace_back().name = name;
  }
  // Each name is followed by a comma, so two brushes give "a,b," and an empty group gives an empty
  // string. The names stay in the Shift_JIS bytes the window holds.
  std::string Names(TFormBrush& form, int g) {
    std::string names;
    for (const CBrushInfo& brush : Group(form, g)) names += brush.name + ",";
    return names;
  }

  int designs_ = 0;
  bool designAnswer_ = true;
  int applied_ = 0;
};

TEST_F(TFormBrushTest, AnEmptySettingsFolderGivesTheDefaultBrushes) {
  auto form = Make();
  // An assertion that stops the test, because the elements 0 and 7 are read next.
  ASSERT_EQ(Group(*form, 0).size(), 8u);
  EXPECT_EQ(Group(*form, 0)[0].name, platform::Utf8ToSjis("ペン"));
  EXPECT_EQ(Group(*form, 0)[7].name, platform::Utf8ToSjis("消しゴム"));
  for (int g = 1; g < kBrushGroupCount; ++g) EXPECT_TRUE(Group(*form, g).empty()) << g;
  EXPECT_EQ(form->BrushList->selectedIndex, 0);
  for (const char* folder : {"bs", "bb", "pattern", "pattern/--", "pattern/A/thumb", "pattern/E/loop"}) {
    EXPECT_TRUE(std::filesystem::is_directory(File(folder))) << folder;
  }
  EXPECT_FALSE(std::filesystem::exists(File("tone")));
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_FALSE(std::filesystem::exists(File("brush.xml"))) << "nothing is written at start-up";
  form->ApplySelectedBrush();
  EXPECT_EQ(control_.GetCurrentBrush(), &Group(*form, 0)[0]);
  // All default brushes share the one tip bitmap that the form owns, so their tip pointers are
  // valid no longer than the form.
  for (const CBrushInfo& brush : Group(*form, 0)) EXPECT_EQ(brush.tip, &form->TipBitmap);
}

TEST_F(TFormBrushTest, BrushXmlWithoutBrushesGivesTheDefaults) {
  // The flag says whether the content counts as damaged. A foreign root element does, just like
  // text that is no XML, while an empty Brushes element is a valid file with nothing in it. All
  // three lead to the default brushes.
  const std::pair<const char*, bool> rows[] = {
      {"not xml <", true}, {"<Other/>", true}, {"<Brushes/>", false}};
  for (const auto& [content, damaged] : rows) {
    SCOPED_TRACE(content);
    // Each row needs an empty folder: a brush.xml.bad left by the row before would push the next
    // one to another name, and the check of its bytes would read the wrong file.
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directory(folder_.Path());
    ui_.messageBoxes.clear();
    WriteBytes(File("brush.xml"), content);
    // A good file for the second group shows that falling back to the defaults in the first group
    // leaves the other groups as they were read.
    WriteBytes(File("brushA.xml"), R"(<Brushes><Brush type="pen" name="a1"/></Brushes>)");
    auto form = Make();
    EXPECT_EQ(Group(*form, 0).size(), 8u);
    EXPECT_EQ(Names(*form, 1), "a1,");
    EXPECT_EQ(ui_.messageBoxes.size(), damaged ? 1u : 0u);
    if (damaged) {
      EXPECT_EQ(ReadBytes(File("brush.xml.bad")), content);
    }
  }
}

TEST_F(TFormBrushTest, OneBrushInBrushXmlMeansNoDefaults) {
  WriteBytes(File("brush.xml"), R"(<Brushes><Brush type="edge" name="mine" R="3"/></Brushes>)");
  auto form = Make();
  EXPECT_EQ(Names(*form, 0), "mine,");
}

// A damaged group file is kept aside with its bytes and reported; quitting
// never deletes or replaces it.
TEST_F(TFormBrushTest, ADamagedGroupFileIsKeptAside) {
  // Cut off inside an attribute value, so the parser can't finish it.
  const std::string damaged = "<Brushes><Brush name=\"half";
  WriteBytes(File("brushA.xml"), damaged);
  // Occupies the first name for a file kept aside, which forces the window on to the next one,
  // ending in bad2.
  WriteBytes(File("brushA.xml.bad"), "an older one");
  auto form = Make();
  EXPECT_TRUE(Group(*form, 1).empty());
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_NE(ui_.messageBoxes[0].text.find("brushA.xml"), std::string::npos);
  EXPECT_NE(ui_.messageBoxes[0].text.find("brushA.xml.bad2"), std::string::npos);
  // The second group is empty, so saving has nothing to write for it, and its damaged file already
  // lies under another name. The first group holds the defaults and gets its file.
  EXPECT_TRUE(form->SaveBrushSets());
  EXPECT_EQ(ReadBytes(File("brushA.xml.bad2")), damaged);
  EXPECT_EQ(ReadBytes(File("brushA.xml.bad")), "an older one");
  EXPECT_FALSE(std::filesystem::exists(File("brushA.xml")));
  EXPECT_TRUE(std::filesystem::exists(File("brush.xml")));
}

TEST_F(TFormBrushTest, ShutDownWritesGroupsWithBrushesAndDeletesTheOthers) {
  // These files read without damage but hold no brushes, so their groups start empty. brushB.xml
  // is left out on purpose: saving has to create it.
  for (const char* stale : {"brushA.xml", "brushC.xml", "brushD.xml", "brushE.xml"}) {
    WriteBytes(File(stale), "<Brushes/>");
  }
  auto form = Make();
  Fill(*form, 2, {"b1", "b2"});
  EXPECT_TRUE(form->SaveBrushSets());
  std::vector<std::string> sets;
  for (const std::string& name : testing::NamesIn(folder_.Path())) {
    // A prefix test: rfind with position 0 can match only at the start. It leaves out the folders
    // made at start-up, such as bs and pattern.
    if (name.rfind("brush", 0) == 0) sets.push_back(name);
  }
  EXPECT_EQ(sets, (std::vector<std::string>{"brush.xml", "brushB.xml"}));
  std::vector<CBrushInfo> b;
  ASSERT_EQ(ReadBrushSet(File("brushB.xml"), b), TBrushSetRead::kRead);
  EXPECT_EQ(b.size(), 2u);

  // The first group follows the same rule as the others: with no brushes left, its file goes.
  Group(*form, 0).clear();
  EXPECT_TRUE(form->SaveBrushSets());
  EXPECT_FALSE(std::filesystem::exists(File("brush.xml"))) << "an emptied first group brings the defaults back";
}

// A group that would print past what the reader takes is not written: its
// old file stays and the message says why.
TEST_F(TFormBrushTest, AGroupTooLargeToReadBackIsReportedAndKeepsItsFile) {
  WriteBytes(File("brushC.xml"), "<Brushes><Brush type=\"pen\" name=\"old\"/></Brushes>");
  auto form = Make();
  Fill(*form, 3, {"a"});
  // A double quote takes six bytes as an XML entity, so a name of a sixth of the limit prints to
  // about the whole limit, and the markup around it goes past. The name in memory is far smaller,
  // so it is the printed size that counts.
  Group(*form, 3)[0].name = std::string(kMaxBrushSetBytes / 6, '"');
  EXPECT_FALSE(form->SaveBrushSets());
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // Message texts are Shift_JIS; they are converted so that the UTF-8 literals of this source can
  // be searched for.
  const std::string text = platform::SjisToUtf8(ui_.messageBoxes[0].text);
  EXPECT_NE(text.find("brushC.xml\n"), std::string::npos) << text;
  EXPECT_NE(text.find("読み込める大きさを超える"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(File("brushC.xml")), "<Brushes><Brush type=\"pen\" name=\"old\"/></Brushes>");
}

TEST_F(TFormBrushTest, CommandsKeepTheCurrentBrushOnTheSelection) {
  auto form = Make();
  // The fill replaces the default brushes, so the selection and the current brush must be set
  // again before the first step.
  Fill(*form, 0, {"a", "b", "c", "d"});
  form->BrushList->Select(0);
  form->ApplySelectedBrush();
  struct TStep {
    const char* what;
    std::function<void()> run;
    const char* names;
    int selected;
  };
  // Each step starts from the state the one before left, so the order matters. A copy goes to the
  // end and is selected, and copying a copy adds no second suffix. After a delete or a move the
  // selection goes to the brush before, but not below 0: moving index 2 out of a,b,c,d leaves
  // index 1, and moving index 0 leaves index 0, now b.
  const TStep steps[] = {
      {"next", [&] { form->SelectNextBrush(); }, "a,b,c,d,", 1},
      {"copy", [&] { form->CopySelectedBrush(); }, "a,b,c,d,bのコピー,", 4},
      {"copy of a copy", [&] { form->CopySelectedBrush(); }, "a,b,c,d,bのコピー,bのコピー,", 5},
      {"next at the end", [&] { form->SelectNextBrush(); }, "a,b,c,d,bのコピー,bのコピー,", 5},
      {"delete the last", [&] { ui_.QueueAnswer(platform::msgbox::kAnswerOk); form->DeleteSelectedBrush(); },
       "a,b,c,d,bのコピー,", 4},
      {"delete cancelled", [&] { ui_.QueueAnswer(platform::msgbox::kAnswerCancel); form->DeleteSelectedBrush(); },
       "a,b,c,d,bのコピー,", 4},
      {"move the fifth to B", [&] { form->MoveBrushToGroup(2); }, "a,b,c,d,", 3},
      {"previous", [&] { form->SelectPrevBrush(); }, "a,b,c,d,", 2},
      {"move the third to A", [&] { form->MoveBrushToGroup(1); }, "a,b,d,", 1},
      {"move onto its own group", [&] { form->MoveBrushToGroup(0); }, "a,b,d,", 1},
      {"add", [&] { CBrushInfo fresh; form->AddBrush(fresh); }, "a,b,d,designed,", 3},
      {"add cancelled", [&] { designAnswer_ = false; CBrushInfo fresh; form->AddBrush(fresh); }, "a,b,d,designed,", 3},
      {"previous to the first", [&] { form->SelectPrevBrush(); form->SelectPrevBrush(); form->SelectPrevBrush();
                                      // Three steps lead from index 3 to 0; this fourth finds no
                                      // earlier brush and must stay there.
                                      form->SelectPrevBrush(); }, "a,b,d,designed,", 0},
      {"move the first to C", [&] { form->MoveBrushToGroup(3); }, "b,d,designed,", 0},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(Names(*form, 0), platform::Utf8ToSjis(step.names));
    EXPECT_EQ(form->BrushList->selectedIndex, step.selected);
    // Checked after each step, because adding to or erasing from the vector can move the brush
    // that the control points to.
    ExpectCurrentBrush(*form);
  }
  EXPECT_EQ(Names(*form, 1), "c,");
  EXPECT_EQ(Names(*form, 2), platform::Utf8ToSjis("bのコピー,"));
  EXPECT_EQ(Names(*form, 3), "a,");
  // One box for the confirmed delete and one for the cancelled one: moves ask nothing.
  ASSERT_EQ(ui_.messageBoxes.size(), 2u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("ブラシを削除しますか？\n\nbのコピー"));
}

TEST_F(TFormBrushTest, EmptyGroupsAndTheOnlyBrush) {
  auto form = Make();
  Fill(*form, 0, {"only"});
  form->BrushList->Select(0);
  ui_.QueueAnswer(platform::msgbox::kAnswerOk);
  form->DeleteSelectedBrush();
  EXPECT_TRUE(Group(*form, 0).empty());
  EXPECT_EQ(form->BrushList->selectedIndex, -1);
  EXPECT_EQ(control_.GetCurrentBrush(), &control_.brushSlot);
  // With no brush, the three commands must neither select anything nor take the control off its
  // own slot.
  for (auto command : {&TFormBrush::SelectNextBrush, &TFormBrush::SelectPrevBrush, &TFormBrush::CopySelectedBrush}) {
    (form.get()->*command)();
    EXPECT_EQ(form->BrushList->selectedIndex, -1);
    EXPECT_EQ(control_.GetCurrentBrush(), &control_.brushSlot);
  }
  EXPECT_FALSE(form->EditSelectedBrush());
  EXPECT_EQ(designs_, 0) << "no designer without a brush";
  // Nothing is selected, so no empty brush may turn up in the target group.
  form->MoveBrushToGroup(1);
  EXPECT_TRUE(Group(*form, 1).empty());
}

TEST_F(TFormBrushTest, EachGroupRemembersItsSelectionAndScroll) {
  auto form = Make();
  form->SetClientSize(196, 200);
  // Thirty brushes make the list much taller than the 200 pixel window, so there is room to scroll
  // to 100.
  for (int i = 0; i < 30; ++i) Group(*form, 1).emplace_back().name = "a" + std::to_string(i);
  Fill(*form, 2, {"b0", "b1"});
  form->SelectGroup(1);
  form->BrushList->Select(3);
  form->FormResize();
  form->ScrollBarY.SetPosition(100);
  form->SaveBrushGroupState();
  // Secures the premise: had the bar cut the position down here, the comparison after the return
  // to this group would fail for a reason other than lost state.
  ASSERT_EQ(form->ScrollBarY.GetPosition(), 100);
  form->SelectGroup(2);
  EXPECT_EQ(form->BrushList->selectedIndex, 0);
  EXPECT_EQ(control_.GetCurrentBrush(), &Group(*form, 2)[0]);
  form->SelectGroup(1);
  EXPECT_EQ(form->BrushList->selectedIndex, 3);
  EXPECT_EQ(form->ScrollBarY.GetPosition(), 100);
  EXPECT_EQ(control_.GetCurrentBrush(), &Group(*form, 1)[3]);
}

TEST_F(TFormBrushTest, WindowStateRoundTripsAndDefaultsWithoutASection) {
  {
    // Built while config_ has no BrushWindow section; the block ends so that this form is gone
    // before the settings change.
    auto form = Make();
    EXPECT_EQ(form->GetWidth(), 212);
    EXPECT_EQ(form->GetHeight(), 220);
    EXPECT_TRUE(form->VisibleFlag);
    EXPECT_EQ(form->BrushList->GetViewMode(), 1);
    EXPECT_TRUE(form->BrushPreview);
  }
  config_.SetNum("BrushWindow", "Left", 40);
  config_.SetNum("BrushWindow", "Top", 50);
  config_.SetBool("BrushWindow", "Visible", false);
  config_.SetNum("BrushWindow", "BrushViewMode", 5);
  config_.SetBool("BrushWindow", "BrushPreview", false);
  config_.SetNum("BrushWindow", "TreeWidth", 120);
  auto form = Make();
  EXPECT_FALSE(form->VisibleFlag);
  EXPECT_FALSE(form->GetVisible());
  EXPECT_EQ(form->BrushList->GetViewMode(), 1) << "5 is no view mode";
  EXPECT_EQ(form->BrushList->top, 24);
  EXPECT_EQ(form->PanelBrush.GetHeight(), 24);
  // A new, empty file, so a value found in it can only come from SaveWindowState.
  CConfigFile saved;
  form->SaveWindowState(saved);
  std::int32_t value = 0;
  bool flag = true;
  EXPECT_TRUE(saved.GetNum("BrushWindow", "TreeWidth", &value));
  EXPECT_EQ(value, 120);
  EXPECT_TRUE(saved.GetBool("BrushWindow", "Visible", &flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(saved.GetBool("BrushWindow", "BrushPreview", &flag));
  EXPECT_FALSE(flag);
}

TEST_F(TFormBrushTest, ABitmapBrushWithAMissingTipStillBecomesCurrent) {
  auto form = Make();
  Group(*form, 0).front().SetBitmapPreset();
  Group(*form, 0).front().bitmapFile = "missing.png";
  // An unusual size that stays recognisable: choosing a brush whose picture can't be loaded must
  // leave the bitmap as it was.
  form->TipBitmap.tip.Resize(5, 5);
  form->BrushList->Select(0);
  form->ApplySelectedBrush();
  EXPECT_EQ(control_.GetCurrentBrush(), &Group(*form, 0).front());
  EXPECT_EQ(form->TipBitmap.tip.GetWidth(), 5);
  EXPECT_EQ(Group(*form, 0).front().tip, &form->TipBitmap);
}

TEST_F(TFormBrushTest, AClickChoosesABrushAndTheWindowIsGrabbed) {
  auto form = Make();
  form->Show();
  form->FormResize();
  // Rows are 20 pixels high in this view, so an offset of 2 * 20 + 5 lies 5 pixels inside the
  // third row, index 2.
  form->FormMouseDown(TMouseButton::mbLeft, 20, form->BrushList->top + 2 * 20 + 5);
  form->FormMouseUp(TMouseButton::mbLeft, 20, form->BrushList->top + 2 * 20 + 5);
  EXPECT_EQ(form->BrushList->selectedIndex, 2);
  EXPECT_EQ(control_.GetCurrentBrush(), &Group(*form, 0)[2]);
  EXPECT_EQ(form->LabelBrushName.GetCaption(), platform::Utf8ToSjis("エアブラシ"));
  const QImage shot = form->Widget()->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  // When the environment variable names a path, the picture is saved there to look at; otherwise
  // no file is written.
  if (const char* out = std::getenv("KW_BRUSH_GRAB")) shot.save(QString::fromUtf8(out));
}

}  // namespace
}  // namespace tesk
