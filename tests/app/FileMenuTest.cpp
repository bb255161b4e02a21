// The File menu under the main window: the recent lists as numbered items,
// reopening, the state of the items, and a document from the clipboard.
#include "tests/app/MainWindowFixture.h"

#include "app/DocumentStatus.h"
#include "brush/CMangaControl.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"

#include <string>

namespace tesk::testing {
namespace {

namespace mb = platform::msgbox;

// Runs the File menu of a real main window against a replaced document reader, so tests can reopen
// files and read the items without valid documents on disk. Captions, visibility and enabled
// states are brought up to date by FileItemClick, so a test changes the recent lists or the active
// document first, calls it, and then looks at the items. Refusals are checked through the messages
// and file dialogs the fixture records. The clipboard is emptied before and after each test
// because it is shared.
class FileMenuTest : public MainWindowFixture {
protected:
  FileMenuTest() {
    platform::Clipboard().Clear();
    form_->Readers().LoadPackedDocument = [](CMangaEngine& document, const std::string&, const CFontList&,
                                             ProgressCallback) { return document.Create(20, 10, kLayerKind32); };
  }
  ~FileMenuTest() override { platform::Clipboard().Clear(); }

  // The name is appended straight to the folder, so docs_.Path() has to end with a separator. The
  // same string is later expected as an entry of the recent folders.
  std::string File(const std::string& name) {
    const std::string path = docs_.Path() + name;
    WriteBytes(path, "x");
    return path;
  }

  CTempFolder docs_;
};

TEST_F(FileMenuTest, SeventeenRecentFilesKeepSixteenNewestFirst) {
  // Each Add goes to the front, so position p holds file 16 - p: position 9 shows f7 and position
  // 15 shows f1. The oldest, f0, has dropped out.
  for (int i = 0; i < 17; ++i) form_->MRUFiles.Add("/d/f" + std::to_string(i) + ".vkp");
  form_->FileItemClick();
  EXPECT_TRUE(form_->FileRecentFileItem.GetEnabled());
  EXPECT_EQ(form_->ReOpenItems[0].GetCaption(), "&1  /d/f16.vkp");
  EXPECT_EQ(form_->ReOpenItems[9].GetCaption(), "&0  /d/f7.vkp");
  EXPECT_EQ(form_->ReOpenItems[15].GetCaption(), "&y  /d/f1.vkp");
  for (const TMenuItem& item : form_->ReOpenItems) EXPECT_TRUE(item.GetVisible());
}

TEST_F(FileMenuTest, RecentItemsBeyondTheListAreHiddenAndDoNothing) {
  form_->MRUFiles.Add("/d/a.vkp");
  // One recent folder fills two menus, the one for opening from it and the one for saving into it.
  form_->MRUFolders.Add("/d/");
  form_->FileItemClick();
  EXPECT_TRUE(form_->ReOpenItems[0].GetVisible());
  EXPECT_FALSE(form_->ReOpenItems[1].GetVisible());
  EXPECT_EQ(form_->ReOpenFolders[0].GetCaption(), "&1  /d/");
  EXPECT_EQ(form_->ReSaveFolders[0].GetCaption(), "&1  /d/");
  EXPECT_FALSE(form_->ReOpenFolders[1].GetVisible());
  // Positions past the end and negative ones are refused quietly, with no message and no file
  // dialog. The save call below uses a valid position and is refused because no document is open.
  EXPECT_FALSE(form_->ReopenRecentFile(1));
  EXPECT_FALSE(form_->ReopenRecentFile(-1));
  EXPECT_FALSE(form_->OpenFromRecentFolder(1));
  EXPECT_FALSE(form_->SaveAsIntoRecentFolder(0)) << "no document";
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_TRUE(ui_.fileDialogs.empty());
}

TEST_F(FileMenuTest, ReopeningMovesTheEntryToTheFront) {
  const std::string first = File("first.vkp");
  const std::string second = File("second.vkp");
  form_->MRUFiles.Add(first);
  form_->MRUFiles.Add(second);
  // The file added first stands at position 1. Reopening moves its entry to the front without
  // adding a second one, so the count stays at 2, and its folder enters the recent folders.
  ASSERT_TRUE(form_->ReopenRecentFile(1));
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), first);
  EXPECT_EQ(form_->MRUFiles.GetCount(), 2);
  EXPECT_EQ(form_->MRUFolders.GetEntry(0), docs_.Path());
}

TEST_F(FileMenuTest, UnknownExtensionShowsMessage6AndKeepsTheList) {
  const std::string odd = File("notes.txt");
  form_->MRUFiles.Add(odd);
  // This second entry pushes the odd file to position 1, so the last check would notice if a
  // failed opening moved or removed it.
  form_->MRUFiles.Add("/d/b.vkp");
  EXPECT_FALSE(form_->ReopenRecentFile(1));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(6));
  EXPECT_EQ(form_->MRUFiles.GetEntry(1), odd);
}

TEST_F(FileMenuTest, ItemStatesFollowTheActiveDocument) {
  // First round without a document: save, close and the recent folder items must be off, and so
  // must the clipboard item, as the fixture emptied the clipboard.
  form_->FileItemClick();
  EXPECT_FALSE(form_->FileSaveItem.GetEnabled());
  EXPECT_FALSE(form_->FileCloseItem.GetEnabled());
  EXPECT_FALSE(form_->FileSaveAsFolderItem.GetEnabled());
  EXPECT_FALSE(form_->FileRecentFolderItem.GetEnabled());
  EXPECT_FALSE(form_->FileNewClipItem.GetEnabled());

  TMDIChild* child = Open();
  child->SetDocumentFile("/d/old.kw2");
  // Saving into a folder needs an entry in this list as well as a document, so one is added before
  // the items are read again.
  form_->MRUFolders.Add("/d/");
  form_->FileItemClick();
  EXPECT_FALSE(form_->FileSaveItem.GetEnabled()) << "a name the program does not write";
  EXPECT_TRUE(form_->FileSaveAsItem.GetEnabled());
  EXPECT_TRUE(form_->FileSaveAsFolderItem.GetEnabled());

  child->SetDocumentFile("/d/new.png");
  form_->FileItemClick();
  EXPECT_TRUE(form_->FileSaveItem.GetEnabled());
  child->Engine->name = kUntitledName;
  form_->FileItemClick();
  EXPECT_TRUE(form_->FileSaveItem.GetEnabled()) << "untitled: Save asks for a name";

  // Just the flag is set, with no transform behind it. That is enough for the menu to switch the
  // document's items off.
  child->View.transformActive = true;
  form_->FileItemClick();
  for (const TMenuItem* item : {&form_->FileSaveItem, &form_->FileSaveAsItem, &form_->FileSaveAsFolderItem,
                                &form_->FileRasterNewItem, &form_->FileRasterCopyItem, &form_->FilePrintItem,
                                &form_->FileCloseItem}) {
    EXPECT_FALSE(item->GetEnabled()) << item->GetCaption();
  }
  // The flag is taken back before the fixture closes the window, because there is no real
  // transform to finish or drop.
  child->View.transformActive = false;
}

TEST_F(FileMenuTest, MouseCoordinatesItemShowsAndTogglesTheTabletFlag) {
  form_->MangaControl->mouseCoordinates = true;  // as the settings load leaves it
  form_->FileItemClick();
  EXPECT_TRUE(form_->FileTabletMouseItem.GetChecked());
  // The click flips the flag and the item's check mark together. FileItemClick is not called
  // again, so the mark does not wait for the menu to be opened next time.
  form_->FileTabletMouseItem.Click();
  EXPECT_FALSE(form_->MangaControl->mouseCoordinates);
  EXPECT_FALSE(form_->FileTabletMouseItem.GetChecked());
  form_->FileTabletMouseItem.Click();
  EXPECT_TRUE(form_->MangaControl->mouseCoordinates);
}

TEST_F(FileMenuTest, ReopeningTheTabletNamesTheNewContextInTheStatusBar) {
  TStatusPanel* panel = form_->StatusBar.Panels().Items(0);
  // A known text in the panel makes the difference visible between a command that wrote nothing
  // and one that wrote the message.
  panel->SetText("before");
  form_->FileTabletInitItem.Click();
  EXPECT_EQ(panel->GetText(), "before") << "no pen device: nothing reopened";

  // With a pen device present, each reopening names a new context: #2 after the first click and #3
  // after the change of mapping. The mode item therefore reopens the tablet too.
  OpenTablet();
  form_->FileTabletInitItem.Click();
  EXPECT_EQ(panel->GetText(), GetUiMessage(27) + " (#2)");
  form_->FileTabletMode1Item.Click();
  EXPECT_EQ(form_->Tablet->mapping, CTablet::kMapPrimaryScreen);
  EXPECT_EQ(panel->GetText(), GetUiMessage(27) + " (#3)");
}

// Replaces the reading of the clipboard image with a fixed picture of two pixels, one with alpha 0
// and one with alpha 0x80. A test sets depth, the clipboard's owner mark and the answer to the
// question, then looks at the pixels the new document received.
class ClipboardDocumentTest : public FileMenuTest {
protected:
  ClipboardDocumentTest() {
    form_->MangaSystem.copyDpi = 350;
    form_->MainSeams.pasteClipboardAsNew = [this](CImage32* image32, CImage8*, CImage1*, int& got) {
      // Depth 0 plays an image that cannot be read: the call fails and leaves its output arguments
      // alone.
      if (depth == 0) return false;
      got = depth;
      // ASSERT_TRUE cannot be used here, because it returns without a value and this lambda
      // returns bool.
      EXPECT_TRUE(image32->Resize(2, 1));
      image32->SetPixel(0, 0, 0x00112233u);
      image32->SetPixel(1, 0, 0x80445566u);
      return true;
    };
  }
  // Runs the command and returns the pixels of the new document's layer, or null when no document
  // came out. The pointer belongs to that layer, so it must not be used after the document is
  // closed.
  const CImageTile32* NewDocumentPixels() {
    form_->FileNewClipItemClick();
    TMDIChild* child = form_->ActiveChild();
    if (child == nullptr || !child->Engine) return nullptr;
    EXPECT_EQ(child->Engine->GetDpi(), 350);
    EXPECT_EQ(child->Engine->GetCurrentLayer()->prop.name, GetUiMessage(1));
    return &child->Engine->GetCurrentLayer()->pixels32;
  }
  int depth = 32;
};

TEST_F(ClipboardDocumentTest, ForeignImageAsksAndNoMakesEveryPixelOpaque) {
  // The answer has to be queued before the command runs, since the question comes up inside that
  // call.
  ui_.QueueAnswer(mb::kAnswerNo);
  const CImageTile32* image = NewDocumentPixels();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(5));
  // The colours stay and the alpha becomes 0xFF in both pixels, also in the one that came with
  // alpha 0: 0x80445566 turns into 0xFF445566.
  EXPECT_EQ(static_cast<std::uint32_t>(image->GetPixel(0, 0)), 0xFF112233u);
  EXPECT_EQ(static_cast<std::uint32_t>(image->GetPixel(1, 0)), 0xFF445566u);
}

TEST_F(ClipboardDocumentTest, OwnImageKeepsItsAlphaWithoutAsking) {
  // A header with the own-image type and no data marks the clipboard as the program's own, and
  // that is enough to skip the question.
  platform::TClipboardHeader own;
  own.type = platform::kBlockOwnImage;
  ASSERT_TRUE(platform::PutClipboardBlock(own, {}, true));
  const CImageTile32* image = NewDocumentPixels();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_EQ(static_cast<std::uint32_t>(image->GetPixel(1, 0)), 0x80445566u);
}

TEST_F(ClipboardDocumentTest, UnreadableImageShowsMessage2AndMakesNoDocument) {
  depth = 0;
  form_->FileNewClipItemClick();
  EXPECT_EQ(form_->ActiveChild(), nullptr);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(2));
}

}  // namespace
}  // namespace tesk::testing
