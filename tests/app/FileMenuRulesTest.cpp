// The File menu's enabling rules and the recent lists' captions.
#include "app/FileMenuRules.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

// Checks two pure functions of the File menu, with no window involved: ComputeFileMenu, which
// turns an input record into the enabled items, and the caption builders for the recent lists.
// Document gives the input of an ordinary writable document and AllDocumentItems the state
// expected for it. The table test copies these two, changes what its case is about, and compares
// whole state records, so an item that is wrongly on fails as surely as one that is wrongly off.
TFileMenuInput Document() {
  TFileMenuInput in;
  in.hasDocument = true;
  in.writableName = true;
  in.recentFiles = 3;
  in.recentFolders = 2;
  return in;
}

// The state expected for Document(). newFromClipboard is left out because that input has no
// clipboard image.
TFileMenuState AllDocumentItems() {
  TFileMenuState s;
  s.save = s.saveAs = s.saveAsFolder = s.close = s.rasterNew = s.rasterCopy = s.print = true;
  s.recentFiles = s.recentFolders = true;
  return s;
}

TEST(FileMenuRules, StateTable) {
  struct Case {
    const char* name;
    TFileMenuInput in;
    TFileMenuState want;
  };
  TFileMenuInput foreign = Document();  // a ".kw2" document: read, never written
  foreign.writableName = false;
  TFileMenuState foreignWant = AllDocumentItems();
  foreignWant.save = false;

  // Save stays on although the name is not writable, so being untitled outweighs writableName.
  TFileMenuInput untitled = Document();
  untitled.untitled = true;
  untitled.writableName = false;

  TFileMenuInput transform = Document();
  transform.pendingTransform = true;
  // A pending transform leaves just the two recent lists on. The busy case below expects this same
  // state.
  TFileMenuState transformWant;
  transformWant.recentFiles = transformWant.recentFolders = true;

  TFileMenuInput busy = Document();
  busy.progressShown = true;

  // An empty folder list switches off two items: the list itself and saving into a recent folder.
  TFileMenuInput noFolders = Document();
  noFolders.recentFolders = 0;
  TFileMenuState noFoldersWant = AllDocumentItems();
  noFoldersWant.saveAsFolder = noFoldersWant.recentFolders = false;

  // Without a document, a clipboard image and one recent folder enable exactly one item each.
  TFileMenuInput none;
  none.clipboardImage = true;
  none.recentFolders = 1;
  TFileMenuState noneWant;
  noneWant.newFromClipboard = noneWant.recentFolders = true;

  const Case cases[] = {
      {"writable", Document(), AllDocumentItems()},
      {"foreign extension", foreign, foreignWant},
      {"untitled", untitled, AllDocumentItems()},
      {"pending transform", transform, transformWant},
      {"busy", busy, transformWant},
      {"no recent folder", noFolders, noFoldersWant},
      {"no document", none, noneWant},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeFileMenu(c.in), c.want) << c.name;
  }
}

// The shortcut follows the position: 0 to 8 give the digits 1 to 9, position 9 gives 0, and from
// 10 on come letters, with q at 10, r at 13 and y at 15. Position 16 and negative positions give
// an empty caption.
TEST(FileMenuRules, RecentCaptions) {
  const struct {
    int index;
    const char* want;
  } files[] = {{0, "&1  /a.vkp"}, {8, "&9  /a.vkp"}, {9, "&0  /a.vkp"}, {10, "&q  /a.vkp"},
               {13, "&r  /a.vkp"}, {15, "&y  /a.vkp"}, {16, ""}, {-1, ""}};
  for (const auto& c : files) EXPECT_EQ(RecentFileCaption(c.index, "/a.vkp"), c.want) << c.index;
  EXPECT_EQ(RecentFolderCaption(0, "/home/u/"), "&1  /home/u/");
  EXPECT_EQ(RecentFolderCaption(7, "/x/"), "&8  /x/");
}

}  // namespace
}  // namespace tesk
