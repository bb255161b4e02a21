// A new project: the project dialog's fields and what it writes into the
// project, File > 新規プロジェクト's refusal of a folder that already holds a
// project, and the project the program holds as the open command reads it.
#include "program/ProjectCommands.h"
#include "app/TFormNewProject.h"
#include "core/FileUtil.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "project/CMangaViewProject.h"
#include "tests/app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tesk::testing {
namespace {

namespace mb = platform::msgbox;

// Follows a new project from the dialog's fields into a CMangaViewProject, out to a .vkps file and
// back in through the open command. The first tests use the dialog alone; the later ones run on a
// main window whose file dialogs and message boxes are recorded and answered from a queue, so an
// answer has to be queued before the call that asks. Refusals are checked three ways: the message,
// the files on disk and the project already held. ReadText compares files byte for byte.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TFormNewProject, DefaultsPresetsAndTyping) {
  TFormNewProject dialog;
  // Values other than the defaults go in first, so the checks below show that SetDefaults writes
  // the fields and does not rely on a fresh dialog.
  dialog.ComboBoxX.SetItemIndex(2);
  dialog.EditWidth.SetText("3");
  dialog.SetDefaults();
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(dialog.ComboBoxY.GetItemIndex(), 1);
  EXPECT_EQ(dialog.EditWidth.GetText(), "25.8");
  EXPECT_EQ(dialog.EditHeight.GetText(), "36.4");
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 0);

  dialog.ComboBoxX.SetItemIndex(2);  // inch: the preset stays
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 0);
  dialog.ComboBoxType.SetItemIndex(1);
  // Selecting a preset also brings its unit along: the width unit goes from 2 back to 1 together
  // with the new size.
  dialog.Paper.TypeSelect();
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(dialog.EditWidth.GetText(), "21.0");
  EXPECT_EQ(dialog.EditHeight.GetText(), "29.8");
  dialog.EditWidth.SetText("21.5");  // the edit's change, as each key gives it
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), -1) << "typing clears the preset";
}

TEST(TFormNewProject, ApplySkipsTheRestOfAStepAtATextThatIsNoNumber) {
  TFormNewProject dialog;
  dialog.SetDefaults();
  dialog.ComboBoxFeed.SetItemIndex(1);
  dialog.CheckBoxNombre.SetChecked(true);
  dialog.ComboBoxLayer.SetItemIndex(2);
  dialog.ComboBoxPageNum.SetText("4");
  dialog.ComboBoxPageBegin.SetText("3");
  CMangaViewProject project;
  dialog.ApplyToProject(true, project);
  EXPECT_EQ(project.pages.size(), 4u);
  EXPECT_EQ(project.begin, 3);
  EXPECT_DOUBLE_EQ(project.width, 25.8);
  EXPECT_DOUBLE_EQ(project.height, 36.4);
  EXPECT_EQ(project.unitx, 1);
  EXPECT_EQ(project.type, 0);
  EXPECT_EQ(project.pageLayerType, 2);

  dialog.EditWidth.SetText("abc");
  dialog.EditHeight.SetText("10");
  dialog.ComboBoxDpi.SetText("350");
  dialog.ComboBoxFeed.SetItemIndex(0);
  dialog.ComboBoxPageNum.SetText("x");
  dialog.ComboBoxPageBegin.SetText("5");
  // The height 10 and the dpi 350 are valid numbers, but they come after the width in the same
  // step, so "abc" holds them back and 36.4 and 600 stay. The type still changes to -1, because
  // typing a size cleared the preset.
  dialog.ApplyToProject(true, project);
  EXPECT_DOUBLE_EQ(project.width, 25.8) << "the width and what follows it in its step stay";
  EXPECT_DOUBLE_EQ(project.height, 36.4);
  EXPECT_EQ(project.dpi, 600);
  EXPECT_EQ(project.pages.size(), 4u);
  EXPECT_EQ(project.begin, 3) << "the first page follows the page count in its step";
  EXPECT_EQ(project.dir, 0) << "the binding is its own step";
  EXPECT_EQ(project.type, -1);
}

class NewProjectTest : public MainWindowFixture {
protected:
  // The defaults matter to the tests below: they include the count of 8 pages that a created
  // project is expected to have.
  NewProjectTest() { dialog_.SetDefaults(); }
  CTempFolder folder_;
  TFormNewProject dialog_;
  CMangaViewProject project_;
};

TEST_F(NewProjectTest, TheChosenFileGetsTheProjectAndTheRecentLists) {
  const std::string path = folder_.Path() + "book.vkps";
  platform::TFileDialogResult chosen;
  chosen.files = {path};
  // The chosen file is queued before the call, since the save dialog is answered while
  // CreateProjectFromDialog runs.
  ui_.QueueFiles(chosen);
  int shown = 0;
  form_->Readers().ShowProjectTabs = [&] { ++shown; };
  ASSERT_TRUE(CreateProjectFromDialog(*form_, dialog_, project_));
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_TRUE(ui_.fileDialogs[0].save);
  EXPECT_TRUE(ui_.fileDialogs[0].overwritePrompt);
  EXPECT_EQ(ui_.fileDialogs[0].filter, "ケストラウィンドZELプロジェクト (*.vkps)|*.vkps");
  EXPECT_EQ(project_.pages.size(), 8u);
  EXPECT_EQ(project_.projectPath, path);
  // The file must be exactly the XML of the project in memory, so the project has its final values
  // when it is written.
  EXPECT_EQ(ReadText(path), project_.XmlText());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);
  EXPECT_EQ(form_->MRUFolders.GetEntry(0), folder_.Path());
}

TEST_F(NewProjectTest, AFolderWithAProjectOrAnUnusablePageCountGetsNothing) {
  // The bytes are no project at all, so it is the presence of a .vkps file under any name that
  // blocks the folder, not its content.
  WriteBytes(folder_.Path() + "old.vkps", "kept");
  // Three pages differ from the dialog's eight, so a project replaced by mistake would show in the
  // count.
  project_.SetPageCount(3);
  EXPECT_FALSE(CreateProjectAt(*form_, dialog_, project_, folder_.Path() + "new.vkps"));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("既存のプロジェクトがあるフォルダには作成できません"));
  EXPECT_FALSE(IsFileExists(folder_.Path() + "new.vkps"));
  EXPECT_EQ(ReadText(folder_.Path() + "old.vkps"), "kept");
  EXPECT_EQ(project_.pages.size(), 3u) << "the open project is untouched";
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);

  // A folder without any project leaves the page count as the one reason to refuse.
  CTempFolder empty;
  for (const char* count : {"0", "-2", "1000", "2000000000", "abc"}) {
    // Cleared each round, so that the count of 1 below belongs to this page count alone.
    ui_.messageBoxes.clear();
    dialog_.ComboBoxPageNum.SetText(count);
    EXPECT_FALSE(CreateProjectAt(*form_, dialog_, project_, empty.Path() + "p.vkps")) << count;
    EXPECT_EQ(ui_.messageBoxes.size(), 1u) << count;
    EXPECT_FALSE(IsFileExists(empty.Path() + "p.vkps")) << count;
    EXPECT_EQ(project_.pages.size(), 3u) << count;
  }
}

TEST_F(NewProjectTest, AProjectFileThatCannotBeWrittenIsReported) {
  project_.SetPageCount(3);
  {
    // The limit is far shorter than the project's XML, so the write fails partway. What was
    // written has to be removed again, and the open project may be replaced only after a write
    // that succeeded. The block ends the limit before the checks.
    const CFileSizeLimit full(16);  // as on a full disk
    EXPECT_FALSE(CreateProjectAt(*form_, dialog_, project_, folder_.Path() + "book.vkps"));
  }
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("プロジェクトファイルを書き込めませんでした"));
  EXPECT_FALSE(IsFileExists(folder_.Path() + "book.vkps"));
  EXPECT_EQ(project_.pages.size(), 3u) << "the open project is untouched";
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);
}

// The project the program holds, through the open command and a document
// window's page test.
class ProjectCommandsTest : public MainWindowFixture {
protected:
  // The project commands go in through the base constructor, which runs before folder_ and book_
  // exist, so the hook must not use either.
  ProjectCommandsTest() : MainWindowFixture([](TShellSeams& seams) { InstallProjectCommands(seams); }) {
    book_ = folder_.Path() + "book/";
    EXPECT_TRUE(std::filesystem::create_directory(book_));
    // The content is no real document: a project load looks for its pages but does not need to
    // parse them.
    WriteBytes(book_ + "0001.vkp", "a page document");
  }

  // Wraps the given page elements in a complete project file inside book_, so that relative page
  // names resolve against that folder.
  std::string Write(const std::string& name, const std::string& pages) {
    const std::string path = book_ + name;
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project begin=\"2\">" + pages + "</Project>");
    return path;
  }
  // Asks through the seam a document window uses, so the answer follows whichever project is open
  // at that moment.
  bool IsPage(const std::string& path) { return form_->DocumentSeams.isProjectPage(path); }

  CTempFolder folder_;
  std::string book_;
};

TEST_F(ProjectCommandsTest, AnOpenedProjectKnowsItsPagesAndAFileThatFailsToReadKeepsIt) {
  EXPECT_FALSE(IsPage(book_ + "0001.vkp")) << "no project is open at the start";
  // A page without a file name is an empty page, not a missing one, so this load asks nothing.
  const std::string a = Write("a.vkps", R"(<Page filename="0001.vkp"/><Page/>)");
  const std::string kept = ReadText(a);
  ASSERT_TRUE(form_->OpenDocument(a, true, false));
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), a);
  EXPECT_TRUE(IsPage(book_ + "0001.vkp"));
  EXPECT_TRUE(IsPage(folder_.Path() + "book/./0001.vkp")) << "the real paths are compared";
  EXPECT_FALSE(IsPage(book_ + "0002.vkp"));

  // XML cut off in the middle of a tag fails in parsing, and that must happen before the open
  // project is given up.
  const std::string broken = Write("broken.vkps", "<Page");
  EXPECT_FALSE(form_->OpenDocument(broken, true, false));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("ファイルの読み込みに失敗しました\n\n") + broken);
  EXPECT_TRUE(IsPage(book_ + "0001.vkp")) << "project A is still the open one";
  EXPECT_EQ(ReadText(a), kept);
}

TEST_F(ProjectCommandsTest, CancelAtMissingPagesLeavesNoProjectToWriteOver) {
  // The second page points outside the book folder to a file that does not exist, which is what
  // raises the question.
  const std::string path = Write("b.vkps", R"(<Page filename="0001.vkp"/><Page filename="../0009.vkp"/>)");
  const std::string kept = ReadText(path);
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(form_->OpenDocument(path, true, false));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("見つからないページがありますが、続行しますか？\n\n"
                                                           "続行するとページのリンクが外されます"));
  // Unlike a parse failure, cancelling comes after the load has filled the project, so it ends
  // with no project, not even the page that was found.
  EXPECT_FALSE(IsPage(book_ + "0001.vkp")) << "the project was reset";
  EXPECT_EQ(ReadText(path), kept);

  ui_.QueueAnswer(mb::kAnswerOk);
  EXPECT_TRUE(form_->OpenDocument(path, true, false));
  EXPECT_TRUE(IsPage(book_ + "0001.vkp")) << "OK keeps the pages that are there";
  EXPECT_EQ(ReadText(path), kept) << "a load is not written back";
}

}  // namespace
}  // namespace tesk::testing
