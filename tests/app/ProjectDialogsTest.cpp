// The project dialog in its properties mode, the page-creation dialog, their
// shared rules (what a project shows, the guarded conversions, the page
// count, the names and the enabling) and the commands behind their OK.
#include "app/ProjectDialogRules.h"
#include "app/TFormNewProject.h"
#include "app/TFormPageAdd.h"
#include "core/FileUtil.h"
#include "platform/TextConvert.h"
#include "program/ProjectCommands.h"
#include "project/CMangaViewProject.h"
#include "tests/app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <string>

namespace tesk::testing {
namespace {

// Checks the project dialogs from the inside out: first the rules as plain functions over texts
// and flags, then the dialogs that use them, then the commands that carry a dialog's result into
// the project, its file and the windows. Project values become field texts on loading and are
// parsed back on applying, so what is shown decides what is stored. The page tests share a fixture
// with a real temporary folder, a project of four pages and a substitute thumbnail reader.
// Controls set from code do not run every handler, so the tests call some of them by hand.
TEST(ProjectDialogRules, APaperSideShowsAsTheProjectKeepsIt) {
  // The last value is far beyond an int. Converting it directly is undefined in C++, so it has to
  // be limited to 2147483647 first. Inches round in the fourth decimal, whereas pixels drop their
  // fraction.
  const struct {
    std::int32_t unit;
    double value;
    const char* shown;
  } rows[] = {
      {1, 25.8, "25.8"},       // cm: the typed number, not a pixel count
      {0, 1024.7, "1024"},     // pixels truncated, not rounded
      {2, 1.234567, "1.2346"}, // inch: four decimals at most
      {0, 1e12, "2147483647"}, // a hostile size gives an edge, never an overflow
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_EQ(PaperSideText(row.unit, row.value), row.shown);
  }
}

TEST(ProjectDialogRules, AStoredPresetOutsideTheListShowsNoneAndIsStoredBackAsNone) {
  CMangaViewProject project;
  project.type = 3;
  TProjectFields fields;
  // The second argument is the number of presets the dialog lists. With 2, the valid indices are 0
  // and 1, so 3 becomes -1; with 4, it is kept.
  LoadProjectFields(project, 2, fields);
  EXPECT_EQ(fields.type, -1);
  ApplyProjectFields(fields, false, project);
  EXPECT_EQ(project.type, -1);
  project.type = 3;
  LoadProjectFields(project, 4, fields);
  EXPECT_EQ(fields.type, 3) << "the page dialog lists four presets";
}

TEST(ProjectDialogRules, AWidthThatIsNoNumberKeepsItsStepAndAppliesTheRest) {
  CMangaViewProject project;
  project.width = 25.8;
  project.height = 36.4;
  project.dpi = 600;
  TProjectFields fields;
  // Width, height and dpi are applied as one step, and the text that fails comes first. The valid
  // "10" and "350" are therefore dropped with it, and 36.4 and 600 stay, while direction, units,
  // preset and layer are still taken over.
  fields.width = "abc";
  fields.height = "10";
  fields.dpi = "350";
  fields.feed = 1;
  fields.nombre = false;
  fields.unitx = 2;
  fields.unity = 0;
  fields.type = -1;
  fields.layer = 3;
  ApplyProjectFields(fields, false, project);
  EXPECT_DOUBLE_EQ(project.width, 25.8);
  EXPECT_DOUBLE_EQ(project.height, 36.4);
  EXPECT_EQ(project.dpi, 600);
  EXPECT_EQ(project.dir, 1);
  EXPECT_FALSE(project.nombre);
  EXPECT_EQ(project.unitx, 2);
  EXPECT_EQ(project.unity, 0);
  EXPECT_EQ(project.type, -1);
  EXPECT_EQ(project.pageLayerType, 3);
  // 12 is the page count of a newly made project. Passing false to ApplyProjectFields leaves it
  // alone.
  EXPECT_EQ(project.GetPageCount(), 12) << "the properties never touch the pages";
}

TEST(ProjectDialogRules, APageCountIsTakenIntoItsRange) {
  // Two rules look at the same text. ApplyProjectFields pulls a number into 1 to 999, so "0" gives
  // 1 page, while DialogPageCount returns no value for anything outside that range and lets the
  // command refuse it. Only "4" and "999" pass both unchanged.
  const struct {
    const char* text;
    int pages;      // after ApplyProjectFields on a project of 12
    bool accepted;  // by the new-project command
  } rows[] = {
      {"4", 4, true},
      {"0", 1, false},           // never a project without a page
      {"-1", 1, false},
      {"100000000", 999, false}, // never 10^8 page records
      {"999", 999, true},
      {"x", 12, false},          // not a number: the step ends, the pages stay
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CMangaViewProject project;
    TProjectFields fields;
    fields.pageCount = row.text;
    ApplyProjectFields(fields, true, project);
    EXPECT_EQ(project.GetPageCount(), row.pages);
    EXPECT_EQ(DialogPageCount(row.text).has_value(), row.accepted);
  }
}

TEST(ProjectDialogRules, PageCreationEnablingAndStatus) {
  using S = TPageAddSource;
  const char* taken = "ファイル名が重複しています";
  const char* invalid = "無効なファイル名です";
  const char* folderOnly = "プロジェクトと同一フォルダのファイルのみ、追加できます";
  // For a new page or a template the status names what is wrong and is empty once OK is enabled.
  // For an existing file it is a standing hint: the same text stays when a file is chosen and OK
  // is enabled. The name is ignored there, so even "a:b" does no harm.
  const struct {
    S source;
    const char* name;
    bool nameTaken, templateChosen, fileChosen;
    bool ok, nameRow;
    const char* status;
  } rows[] = {
      {S::kNew, "0003", false, false, false, true, true, ""},
      {S::kNew, "0001", true, false, false, false, true, taken},
      {S::kNew, "", false, false, false, false, true, invalid},
      {S::kNew, "a:b", false, false, false, false, true, invalid},
      {S::kNew, "../x", false, false, false, false, true, invalid},  // never a folder part
      {S::kNew, "..", false, false, false, false, true, invalid},
      {S::kTemplate, "0003", false, false, false, false, true, "テンプレートを選択してください"},
      {S::kTemplate, "0003", false, true, false, true, true, ""},
      {S::kTemplate, "0001", true, true, false, false, true, taken},
      {S::kFile, "", false, false, false, false, false, folderOnly},  // the name does not count
      {S::kFile, "a:b", false, false, true, true, false, folderOnly},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " on page " + std::to_string(static_cast<int>(row.source)));
    TPageAddInputs in;
    in.source = row.source;
    in.name = row.name;
    in.nameTaken = row.nameTaken;
    in.templateChosen = row.templateChosen;
    in.fileChosen = row.fileChosen;
    const TPageAddState state = PageAddState(in);
    EXPECT_EQ(state.okEnabled, row.ok);
    EXPECT_EQ(state.nameRowEnabled, row.nameRow);
    EXPECT_EQ(state.status, row.status);
  }
  TPageAddInputs own;
  // The paper fields follow this flag alone; the other inputs are left at their defaults.
  own.useProject = false;
  EXPECT_TRUE(PageAddState(own).paperEnabled);
  own.useProject = true;
  EXPECT_FALSE(PageAddState(own).paperEnabled);
}

TEST(TFormNewProject, PropertiesShowTheProjectAndApplyUnchangedKeepsIt) {
  TFormNewProject dialog;
  dialog.SetDefaults();
  CMangaViewProject project;
  project.width = 1024.7;
  project.unitx = 0;
  project.height = 36.4;
  project.unity = 1;
  project.dpi = 350;
  project.dir = 1;
  project.nombre = true;
  project.type = 1;
  project.pageLayerType = 2;
  dialog.LoadFromProject(project);
  EXPECT_EQ(dialog.EditWidth.GetText(), "1024");
  EXPECT_EQ(dialog.EditHeight.GetText(), "36.4");
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 0);
  EXPECT_EQ(dialog.ComboBoxY.GetItemIndex(), 1);
  EXPECT_EQ(dialog.ComboBoxDpi.GetText(), "350");
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 1) << "loading is not typing";
  EXPECT_TRUE(dialog.CheckBoxNombre.GetChecked());
  // The pixel size stays a fraction: 36.4 cm at 350 dpi is about 5015.75, which is not rounded.
  EXPECT_DOUBLE_EQ(dialog.Paper.SizeEdit.HeightPixels, 36.4 * 350 / 2.54);

  CMangaViewProject applied = project;
  // Applying reads the text in the edit, so the .7 that the display dropped is lost even though
  // nobody typed.
  dialog.ApplyToProject(false, applied);
  EXPECT_DOUBLE_EQ(applied.width, 1024.0) << "the width as shown";
  // The one expected difference is levelled out first. Comparing the whole XML text then covers
  // every other value that the project writes, without naming each.
  project.width = 1024.0;
  EXPECT_EQ(applied.XmlText(), project.XmlText()) << "everything else as it was";
}

class PageAddTest : public MainWindowFixture {
protected:
  // The project commands are put into the seams through the base class, so the form has them from
  // the start.
  PageAddTest() : MainWindowFixture([](TShellSeams& seams) { InstallProjectCommands(seams); }) {
    project_.width = 25.8;
    project_.height = 36.4;
    project_.unitx = project_.unity = 1;
    project_.dpi = 600;
    project_.type = 0;
    project_.SetPageCount(4);
    project_.projectPath = folder_.Path() + "book.vkps";
    project_.pageReaders = {};
    WriteBytes(folder_.Path() + "0001.vkp", "a page");
    WriteBytes(folder_.Path() + "broken.vkp", "no thumbnail");
    // Stands in for reading real page files, as the files written above hold only a few words. A
    // path containing "broken" fails; any other gives a 10 x 20 thumbnail of a 20 x 40 page.
    dialog_.readers.thumbnail = [](CImage32& image, const std::string& path, int& w, int& h) {
      if (path.find("broken") != std::string::npos) return false;
      w = 20;
      h = 40;
      return image.Resize(10, 20);
    };
    dialog_.projectFolder = folder_.Path();
    dialog_.templateFolder = templates_.Path();
    WriteBytes(templates_.Path() + "frame.vkp", "a template");
    // The files are written and both folders set before this call, so that the lists can hold
    // them.
    dialog_.FillFileLists();
    dialog_.LoadFromProject(project_);
    // A free name, as the folder has 0001.vkp but no 0002.vkp. OK is therefore enabled when a test
    // begins.
    dialog_.EditFilename.SetText("0002");
    dialog_.FormActivate();
  }
  // Looks the row up by name, so the tests do not depend on the order of the list.
  int Listed(const TListBox& list, const char* name) { return list.Items().IndexOf(name); }
  // The bar holds Shift-JIS, so expected texts are converted with Utf8ToSjis before they are
  // compared.
  std::string Status() const { return dialog_.StatusBar.GetSimpleText(); }

  CTempFolder folder_, templates_;
  CMangaViewProject project_;
  TFormPageAdd dialog_;
};

TEST_F(PageAddTest, TheProjectsPaperIsTakenWhileTheBoxIsTicked) {
  EXPECT_TRUE(dialog_.CheckBoxProject.GetChecked());
  for (TControl* c : std::initializer_list<TControl*>{&dialog_.GroupBoxPage, &dialog_.EditWidth, &dialog_.ComboBoxX,
                                                      &dialog_.ComboBoxType, &dialog_.ComboBoxDpi,
                                                      &dialog_.ComboBoxLayer}) {
    EXPECT_FALSE(c->GetEnabled());
  }
  // The edit keeps fractions and the project gives whole pixels: 25.8 cm at 600 dpi is 6094.49,
  // which is cut to 6094.
  EXPECT_EQ(static_cast<int>(dialog_.Paper.SizeEdit.WidthPixels), project_.GetPaperWidthPixels());
  EXPECT_EQ(static_cast<int>(dialog_.Paper.SizeEdit.HeightPixels), project_.GetPaperHeightPixels());
  EXPECT_TRUE(dialog_.ButtonOk.GetEnabled());

  dialog_.CheckBoxProject.SetChecked(false);
  EXPECT_TRUE(dialog_.EditWidth.GetEnabled());
  dialog_.ComboBoxType.SetItemIndex(2);  // 投稿漫画・見開き
  // Setting the index is followed by the handler that a user's choice would run. This preset
  // switches the unit to centimetres and gives 51.6 x 36.4, twice the width of the project's own
  // paper.
  dialog_.Paper.TypeSelect();
  EXPECT_EQ(dialog_.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(dialog_.EditWidth.GetText(), "51.6");
  EXPECT_EQ(dialog_.EditHeight.GetText(), "36.4");
  dialog_.ComboBoxDpi.SetText("300");  // typed, not chosen
  EXPECT_EQ(dialog_.EditWidth.GetText(), "51.6");
  // Typing a resolution changes neither the shown width nor the pixel size behind it, which still
  // counts with 600 dpi: about 12189 pixels, not the 6094 that 300 would give.
  EXPECT_DOUBLE_EQ(dialog_.Paper.SizeEdit.WidthPixels, 51.6 * 600 / 2.54);
  dialog_.CheckBoxProject.SetChecked(true);
  EXPECT_EQ(dialog_.EditWidth.GetText(), "25.8") << "ticking again takes the project's paper back";
}

TEST_F(PageAddTest, TheNameIsCheckedAgainstTheFolderAndTheFilePageNeedsAReadableFile) {
  // The free name comes last on purpose, since the file name checked after the loop is built from
  // the text left in the edit.
  const struct {
    const char* name;
    const char* status;
  } rows[] = {{"0001", "ファイル名が重複しています"}, {"a:b", "無効なファイル名です"}, {"", "無効なファイル名です"},
              {"0002", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dialog_.EditFilename.SetText(row.name);
    EXPECT_EQ(Status(), platform::Utf8ToSjis(row.status));
    // Changing the text is enough to refresh the status and OK. On this page OK is enabled exactly
    // when there is no message.
    EXPECT_EQ(dialog_.ButtonOk.GetEnabled(), *row.status == '\0');
  }
  EXPECT_EQ(dialog_.NewFileName(), "0002.vkp");

  dialog_.PageControl.SetActivePageIndex(2);
  // Switching the page from code needs this call to bring the state up to date. Index 1 is the
  // template page and index 2 the page for existing files.
  dialog_.UpdateState();
  EXPECT_EQ(Status(), platform::Utf8ToSjis("プロジェクトと同一フォルダのファイルのみ、追加できます"));
  EXPECT_FALSE(dialog_.EditFilename.GetEnabled());
  EXPECT_FALSE(dialog_.ButtonOk.GetEnabled());
  // The file is listed like any other, but its thumbnail cannot be read, so selecting it does not
  // count as a choice.
  dialog_.ListBox.SetItemIndex(Listed(dialog_.ListBox, "broken.vkp"));
  dialog_.ListBoxClick();
  EXPECT_FALSE(dialog_.ButtonOk.GetEnabled()) << "no thumbnail, no OK";
  dialog_.ListBox.SetItemIndex(Listed(dialog_.ListBox, "0001.vkp"));
  dialog_.ListBoxClick();
  EXPECT_TRUE(dialog_.ButtonOk.GetEnabled());
  // The bare name without the folder, which is the form a page link has in the project.
  EXPECT_EQ(dialog_.ChosenFile(), "0001.vkp");

  dialog_.PageControl.SetActivePageIndex(1);
  dialog_.UpdateState();
  EXPECT_FALSE(dialog_.ButtonOk.GetEnabled()) << "the template page needs a template";
  dialog_.ListBoxTemplate.SetItemIndex(Listed(dialog_.ListBoxTemplate, "frame.vkp"));
  dialog_.ListBoxTemplateClick();
  EXPECT_TRUE(dialog_.ButtonOk.GetEnabled());
  dialog_.FormActivate();
  EXPECT_FALSE(dialog_.ButtonOk.GetEnabled()) << "each showing starts without a choice";
}

TEST_F(PageAddTest, AFileOfTheFolderIsLinkedAndThePropertiesAreWritten) {
  dialog_.PageControl.SetActivePageIndex(2);
  dialog_.ListBox.SetItemIndex(Listed(dialog_.ListBox, "0001.vkp"));
  dialog_.ListBoxClick();
  // Page numbers count from 0, so this links the second page. The file already exists and is only
  // linked.
  ASSERT_TRUE(CreatePageDocument(*form_, dialog_, project_, 1));
  EXPECT_EQ(project_.GetPage(1)->filename, "0001.vkp");
  tinyxml2::XMLDocument written;
  ASSERT_EQ(written.LoadFile(project_.projectPath.c_str()), tinyxml2::XML_SUCCESS);
  // The second Page element is the one with index 1. Reading the file back shows that the link was
  // written to disk and not only set in memory.
  const tinyxml2::XMLElement* page = written.RootElement()->FirstChildElement("Page")->NextSiblingElement("Page");
  EXPECT_STREQ(page->Attribute("filename"), "0001.vkp");

  TFormNewProject properties;
  properties.LoadFromProject(project_);
  properties.ComboBoxType.SetItemIndex(1);
  properties.Paper.TypeSelect();
  ASSERT_TRUE(ApplyProjectProperties(*form_, properties, project_));
  ASSERT_EQ(written.LoadFile(project_.projectPath.c_str()), tinyxml2::XML_SUCCESS);
  // The preset's 21 x 29.8 replaces the fixture's 25.8 x 36.4. A whole number is written without
  // decimals.
  EXPECT_STREQ(written.RootElement()->Attribute("width"), "21");
  EXPECT_STREQ(written.RootElement()->Attribute("height"), "29.8");
  EXPECT_EQ(project_.GetPageCount(), 4);
}

TEST_F(PageAddTest, ANewPageIsSavedInTheFolderBeforeItIsLinked) {
  project_.width = 256.0;
  project_.height = 128.0;
  project_.unitx = project_.unity = 0;
  project_.dpi = 72;
  project_.pageLayerType = 2;
  project_.type = -1;  // no guide-frame template below the first layer
  // The fixture has already loaded the paper in centimetres, so the dialog has to take over the
  // changed project.
  dialog_.LoadFromProject(project_);
  dialog_.FormActivate();
  // The failure runs first, while the page has no link and there is no project file. After a
  // success both would exist, and the checks for their absence could not hold.
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "saved" : "the save fails");
    std::string saved;
    int width = 0, dpi = 0, kind = -1;
    // Takes the place of the file writer and notes the document's size, dpi and first layer during
    // the call. A file appears only in the pass that succeeds.
    form_->Writers().PackDocumentFile = [&](CMangaEngine& d, const std::string& path, ProgressCallback) {
      width = d.GetWidth();
      dpi = d.GetDpi();
      kind = d.GetLayer(0)->kind;
      if (written) WriteBytes(path, "a new page");
      saved = path;
      return written;
    };
    EXPECT_EQ(CreatePageDocument(*form_, dialog_, project_, 1), written);
    // The path is the same in both passes: the save is tried under the final name, and only its
    // result decides about the link.
    EXPECT_EQ(saved, folder_.Path() + "0002.vkp");
    EXPECT_EQ(width, 256);
    EXPECT_EQ(dpi, 72);
    EXPECT_EQ(kind, kLayerKind32) << "the project's first-layer kind";
    EXPECT_EQ(project_.GetPage(1)->filename, written ? "0002.vkp" : "");
    EXPECT_EQ(IsFileExists(project_.projectPath), written) << "the project file follows the link";
  }
}

TEST_F(PageAddTest, ALinkedPageOpensOnceThenItsWindowIsFocused) {
  form_->Readers().Project = &project_;
  int loads = 0;
  form_->Readers().LoadPackedDocument = [&loads](CMangaEngine& d, const std::string&, const CFontList&,
                                                 ProgressCallback) {
    ++loads;
    return d.Create(64, 48, kLayerKind32);
  };
  project_.GetPage(0)->filename = "0001.vkp";
  const std::string path = GetCanonicalPath(folder_.Path() + "0001.vkp");
  // The result is true only when a document was opened. Focusing a window that is already there
  // and a missing file both return false.
  ASSERT_TRUE(form_->MainSeams.openProjectPage(0)) << "opened";
  TMDIChild* page = form_->ActiveChild();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->DocumentFile(), path);
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0) << "a page is no recent file";

  // Another document comes to the front first; otherwise the page would be active anyway and the
  // focus check would prove nothing.
  Open();
  EXPECT_FALSE(form_->MainSeams.openProjectPage(0)) << "focused, not opened again";
  EXPECT_EQ(form_->ActiveChild(), page);
  EXPECT_EQ(loads, 1);

  project_.GetPage(2)->filename = "gone.vkp";
  EXPECT_FALSE(form_->MainSeams.openProjectPage(2));
  EXPECT_EQ(ui_.messageBoxes.size(), 1u) << "the missing file is told";
  EXPECT_EQ(project_.GetPage(2)->filename, "gone.vkp") << "the link stays";
}

TEST_F(PageAddTest, AProjectFileThatCannotBeWrittenKeepsTheProject) {
  TFormNewProject properties;
  properties.LoadFromProject(project_);
  properties.EditWidth.SetText("30");
  {
    // The limit lasts as long as this object, so the block ends it before the messages are
    // checked. The project's XML does not fit into so little space, and writing it fails.
    const CFileSizeLimit full(16);
    EXPECT_FALSE(ApplyProjectProperties(*form_, properties, project_));
  }
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("プロジェクトファイルを書き込めませんでした"));
  // The dialog held 30, but the project takes new values only if its file could be written.
  EXPECT_DOUBLE_EQ(project_.width, 25.8);
}

}  // namespace
}  // namespace tesk::testing
