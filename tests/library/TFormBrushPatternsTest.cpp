// The brush window's pattern menu as the user meets it: the menu state, the
// messages of the commands, the rename dialog and the preview box's press.
#include "library/TFormBrush.h"

#include "tests/library/BrushWindowFixture.h"

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "library/PatternFile.h"
#include "library/PatternTiles.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::TBytes;
namespace msgbox = platform::msgbox;

// The expected texts are written here in UTF-8 while the form's strings are Shift-JIS, so a direct
// comparison would fail on Japanese text.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Runs the form's own PatternView and PatternLibrary on files below folder_. Message boxes and
// file dialogs go to ui_, which records them and gives the answers queued before the click.
class TFormBrushPatternsTest : public testing::CBrushWindowTest {
protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "outside");
    std::filesystem::create_directories(folder_ / "tone/dots");
  }
  std::unique_ptr<TFormBrush> Make() {
    TBrushWindowSeams host = BaseHost();
    host.pastePattern = [this] { ++pastes_; };
    host.patternAdded = [this] { ++added_; };
    // The return value tells whether a document is open, here whether it has a name. documentPath_
    // stays empty in these tests, so the menu rows for Untitled and page.png differ by the name
    // alone.
    host.activeDocument = [this](std::string& name, std::string& path) {
      name = documentName_;
      path = documentPath_;
      return !documentName_.empty();
    };
    // Plays the user in the rename dialog. What the dialog shows is noted before any typing; an
    // empty typedName_ then means cancel. Otherwise the name goes in, ValidateName is run so that
    // the OK button judges the new text, and its state is the result, since a disabled OK can't be
    // pressed.
    host.showNameDialog = [this](TFormTextureName& dialog) {
      shownName_ = dialog.EditName.GetText();
      shownOk_ = dialog.BitBtnOk.GetEnabled();
      shownStatus_ = dialog.StatusBar.GetSimpleText();
      if (typedName_.empty()) return false;
      dialog.EditName.SetText(typedName_);
      dialog.ValidateName();
      return dialog.BitBtnOk.GetEnabled();
    };
    auto form = std::make_unique<TFormBrush>(std::move(host));
    form->SetPaneMode(1);
    return form;
  }
  // Makes the parent folders, writes the file and returns its full path. Files put before Make are
  // listed at once; one put later appears when its group is selected, as the last test shows.
  std::string Put(const std::string& where, const TBytes& bytes) {
    const std::string path = folder_ / where;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing::WriteFile(path, bytes);
    return path;
  }
  static TBytes Png() { return testing::MakePng({.width = 1, .height = 1, .rows = {{255, 0, 0}}}); }
  void QueueFile(const std::string& path) { ui_.QueueFiles({.files = {path}}); }
  std::vector<std::string> Names(TFormBrush& form) const {
    std::vector<std::string> names;
    for (const CTextureInfo& entry : form.PatternLibrary->Patterns) names.push_back(entry.FileName);
    return names;
  }
  std::string LastMessage() const { return ui_.messageBoxes.empty() ? "" : ui_.messageBoxes.back().text; }

  int pastes_ = 0;
  int added_ = 0;
  std::string documentName_;
  std::string documentPath_;
  std::string typedName_;
  std::string shownName_;
  // Starts as true, so a later false proves that the dialog was opened and its button read.
  bool shownOk_ = true;
  std::string shownStatus_;
};

TEST_F(TFormBrushPatternsTest, MenuStateFollowsTheGroupTheListAndTheDocument) {
  Put("pattern/A/a.png", Png());
  auto form = Make();
  const struct {
    int group;
    const char* document;
    bool list, add, addDocument;
    const char* why;
  } rows[] = {
      {0, "", false, true, false, "empty group, no document"},
      {1, "Untitled", true, true, false, "a new document has no file to add"},
      {1, "page.png", true, true, true, "a document with a file"},
      {6, "page.png", false, false, false, "a screentone group is read-only"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // TextureItemClick works out the menu state, so group and document have to be set before it.
    // Group 1 holds a.png and group 0 nothing, so list is false for 0: there is nothing to delete,
    // rename or move.
    form->SelectPatternEntry(row.group);
    documentName_ = row.document;
    form->TextureItemClick();
    EXPECT_EQ(form->TextureDeleteItem.GetEnabled(), row.list);
    EXPECT_EQ(form->TextureNameItem.GetEnabled(), row.list);
    EXPECT_EQ(form->TextureMoveItem.GetEnabled(), row.list);
    EXPECT_EQ(form->TextureAddFileItem.GetEnabled(), row.add);
    EXPECT_EQ(form->TextureAddDocumentItem.GetEnabled(), row.addDocument);
    EXPECT_TRUE(form->TextureFolderItem.GetEnabled());
    for (int g = 0; g < kPatternGroupCount; ++g) {
      // Only the shown group's own entry is off, even in the row for group 0, where the Move item
      // above these entries is disabled as a whole.
      EXPECT_EQ(form->TextureMoveItems[static_cast<std::size_t>(g)].GetEnabled(), g != row.group) << g;
    }
  }
}

TEST_F(TFormBrushPatternsTest, AddingFromAFileAndItsRefusals) {
  auto form = Make();
  const std::string dots = Put("outside/dots.png", Png());
  QueueFile(dots);
  form->AddPatternFromFile();
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  // The label shown to the user leaves out *.jpeg, while the matching part after the bar includes
  // it.
  EXPECT_EQ(ui_.fileDialogs[0].filter,
            GetUiMessage(19) + " (*.bmp;*.png;*.tga;*.jpg;*.psd;*.tq2)|*.bmp;*.png;*.tga;*.jpeg;*.jpg;*.psd;*.tq2");
  EXPECT_EQ(Names(*form), std::vector<std::string>{"dots.png"});
  EXPECT_EQ(form->PatternView->SelectedIndex(), 0);
  EXPECT_EQ(added_, 1);
  EXPECT_TRUE(ui_.messageBoxes.empty());

  // The same name again must neither overwrite nor list twice. added_ stays 1 because the host
  // hears only of patterns that came in.
  QueueFile(dots);
  form->AddPatternFromFile();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(LastMessage(), GetUiMessage(23) + "\n\ndots.png");
  EXPECT_EQ(ui_.messageBoxes.back().icon, msgbox::kIconInformation);
  EXPECT_EQ(Names(*form), std::vector<std::string>{"dots.png"});
  EXPECT_EQ(added_, 1);

  // A text file named like a picture is dropped without a word.
  QueueFile(Put("outside/text.png", {'h', 'i'}));
  // The contents decide, not the extension: the two bytes don't decode as a picture, and the one
  // box counted here is still the one from the duplicate.
  form->AddPatternFromFile();
  EXPECT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(Names(*form), std::vector<std::string>{"dots.png"});
  form->AddPatternFromFile();  // cancelled
  EXPECT_EQ(Names(*form), std::vector<std::string>{"dots.png"});
}

TEST_F(TFormBrushPatternsTest, DroppedFilesTheListingWouldNotShowAreRefused) {
  auto form = Make();
  // A picture the program reads, but under an extension the group does not
  // list: it would vanish from the list and block its name.
  const std::string tiff = Put("outside/photo.tif", testing::MakeTiff(testing::BaselineTiffEntries(1, 1, 24, 2), {255, 0, 0}));
  CImage32 picture;
  // Makes sure that the TIFF can be read, so its refusal below can't be put down to a broken
  // picture.
  ASSERT_TRUE(LoadImageFile(picture, tiff, kMaxPatternTilePixels));
  const std::string png = Put("outside/photo.png", Png());
  form->DropFiles({tiff, png});
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(LastMessage(), GetUiMessage(22) + "\n\nphoto.tif");
  EXPECT_EQ(Names(*form), std::vector<std::string>{"photo.png"});
  EXPECT_FALSE(std::filesystem::exists(folder_ / "pattern/--/photo.tif"));
}

TEST_F(TFormBrushPatternsTest, AFailedCopyIsReportedAndListsNothing) {
  auto form = Make();
  std::filesystem::remove_all(folder_ / "pattern/--");
  // A plain file takes the place of group 0's folder, so the copy has no folder to go into and
  // fails without any change of access rights.
  testing::WriteFile(folder_ / "pattern/--", {'x'});
  QueueFile(Put("outside/dots.png", Png()));
  form->AddPatternFromFile();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix test; what follows the
  // last line break is left open.
  EXPECT_EQ(LastMessage().rfind(Sjis("パターンを追加できませんでした") + "\n\ndots.png\n", 0), 0u);
  EXPECT_TRUE(Names(*form).empty());
}

TEST_F(TFormBrushPatternsTest, RenameThroughTheDialog) {
  Put("pattern/--/dots.png", Png());
  Put("pattern/--/other.png", Png());
  auto form = Make();
  const std::vector<std::string> names = Names(*form);
  ASSERT_EQ(names.size(), 2u);
  // The order of the listing isn't assumed: the index is looked up by name, and after the rename
  // the selection is expected at 0 whichever it was.
  form->PatternView->SetSelected(names[0] == "dots.png" ? 0 : 1);
  typedName_ = "grid";
  form->TextureNameItemClick();
  // The dialog opens on the pattern's own name, which is taken.
  EXPECT_EQ(shownName_, "dots");
  EXPECT_FALSE(shownOk_);
  EXPECT_EQ(shownStatus_, Sjis("ファイル名が重複しています"));
  EXPECT_EQ(form->FormTextureName->LabelExt.GetCaption(), ".png");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "pattern/--/grid.png"));
  // The thumbnail follows the pattern; its name is the file name with the dot turned into an
  // underscore, plus .bmp.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "pattern/--/thumb/grid_png.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "pattern/--/dots.png"));
  EXPECT_EQ(Names(*form).size(), 2u);
  EXPECT_EQ(form->PatternView->SelectedIndex(), 0);
  EXPECT_TRUE(ui_.messageBoxes.empty());

  // Names the dialog refuses: OK stays disabled, nothing changes.
  const struct {
    std::string typed;
    const char* status;
  } rows[] = {{"other", "ファイル名が重複しています"}, {"a?b", "不正なファイル名です"}, {"..", "不正なファイル名です"},
              {"a/b", "不正なファイル名です"}, {"", "不正なファイル名です"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    TFormTextureName& dialog = *form->FormTextureName;
    // Works for whichever file is first: "other" is taken both when it belongs to another pattern
    // and when it is the pattern's own name.
    dialog.SetPattern(form->PatternLibrary->Patterns[0].FilePath);
    dialog.EditName.SetText(row.typed);
    dialog.ValidateName();
    EXPECT_FALSE(dialog.BitBtnOk.GetEnabled());
    EXPECT_EQ(dialog.StatusBar.GetSimpleText(), Sjis(row.status));
  }
  // ソ ends in the byte of a backslash and is still one character of a valid name.
  form->FormTextureName->EditName.SetText("\x83\x5C");
  form->FormTextureName->ValidateName();
  EXPECT_TRUE(form->FormTextureName->BitBtnOk.GetEnabled());
  // Nothing selected: OK stays disabled whatever is typed.
  form->FormTextureName->SetPattern("");
  // No file has the name free, so the missing pattern is the only reason for the refusal.
  form->FormTextureName->EditName.SetText("free");
  form->FormTextureName->ValidateName();
  EXPECT_FALSE(form->FormTextureName->BitBtnOk.GetEnabled());
}

TEST_F(TFormBrushPatternsTest, MoveAndItsMessages) {
  Put("pattern/--/dots.png", Png());
  // This file isn't a picture, which doesn't matter here: a name that exists in the target is
  // enough to block the move.
  Put("pattern/A/dots.png", {'t'});
  Put("pattern/--/free.png", Png());
  auto form = Make();
  const std::vector<std::string> names = Names(*form);
  ASSERT_EQ(names.size(), 2u);
  const int dots = names[0] == "dots.png" ? 0 : 1;
  form->PatternView->SetSelected(dots);
  form->TextureMoveItems[1].Click();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(LastMessage(), Sjis("移動先に同名のファイルが存在しています"));
  EXPECT_EQ(ui_.messageBoxes.back().icon, msgbox::kIconWarning);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "pattern/--/dots.png"));
  form->PatternView->SetSelected(dots);
  form->MovePatternToGroup(2);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "pattern/B/dots.png"));
  EXPECT_EQ(Names(*form), std::vector<std::string>{"free.png"});
  EXPECT_EQ(ui_.messageBoxes.size(), 1u);
  // A target folder that is gone: reported, the source stays.
  std::filesystem::remove_all(folder_ / "pattern/C");
  // free.png is the only pattern left, hence index 0. The move doesn't create the folder anew but
  // fails, and the entry keeps its place in the list.
  form->PatternView->SetSelected(0);
  form->MovePatternToGroup(3);
  ASSERT_EQ(ui_.messageBoxes.size(), 2u);
  EXPECT_EQ(LastMessage().rfind(Sjis("パターンを移動できませんでした") + "\n\nfree.png\n", 0), 0u);
  EXPECT_EQ(Names(*form), std::vector<std::string>{"free.png"});
}

TEST_F(TFormBrushPatternsTest, DeleteAsksFirst) {
  Put("pattern/--/dots.png", Png());
  auto form = Make();
  ASSERT_EQ(form->PatternView->SelectedIndex(), 0);
  // The answer is queued first, because the box opens and closes inside the click.
  ui_.QueueAnswer(msgbox::kAnswerCancel);
  form->TextureDeleteItemClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(LastMessage(), GetUiMessage(21) + "\n\ndots.png");
  EXPECT_EQ(ui_.messageBoxes.back().buttons, msgbox::kButtonsOkCancel);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "pattern/--/dots.png"));
  ui_.QueueAnswer(msgbox::kAnswerOk);
  form->TextureDeleteItemClick();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "pattern/--/dots.png"));
  EXPECT_TRUE(Names(*form).empty());
  EXPECT_EQ(form->PatternView->SelectedIndex(), -1);
  // A screentone group is never changed.
  form->SelectPatternEntry(6);
  // The count stays at 2, one box for each click above, so the refusal comes before the question.
  form->TextureDeleteItemClick();
  EXPECT_EQ(ui_.messageBoxes.size(), 2u);
}

TEST_F(TFormBrushPatternsTest, ThePreviewBoxPastesOnlyASelectedPattern) {
  auto form = Make();
  form->PaintBoxTextureMouseDown();
  EXPECT_EQ(pastes_, 0);
  Put("pattern/A/a.png", Png());
  // Selecting the entry reads its folder, so the file written after Make is found and selected,
  // and the press can paste it.
  form->SelectPatternEntry(1);
  form->PaintBoxTextureMouseDown();
  EXPECT_EQ(pastes_, 1);
}

}  // namespace
}  // namespace tesk
