// Folder listings: name order, depth first, lower-cased extension filters,
// no descent through links to folders, names without a Shift_JIS form left out.
#include "core/CFileEnum.h"

#include "core/CFolderEnum.h"
#include "tests/core/TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::WriteBytes;

// Each test gets its own temporary tree, so what one test adds cannot show up in another. root_
// ends with a separator, so the tests can append a bare name to it and Listed can cut it off by
// length.
class FolderTree : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = dir_.Path() + "tree/";
    // Parents stand before their children because mkdir makes one level at a time.
    for (const char* folder : {"tree", "tree/sub", "tree/sub/deeper", "tree/zsub"}) {
      ASSERT_EQ(mkdir((dir_ / folder).c_str(), 0755), 0) << folder;
    }
    // t.png sorts between the folders sub and zsub, so the recursive listing shows whether files
    // and folders are merged into one order or listed in two groups.
    for (const char* file : {"a.png", "b.PNG", "c.txt", "noext", ".hidden.png", "t.png", "sub/d.png",
                             "sub/deeper/e.png", "zsub/f.png",
                             "\xE8\xA1\xA8\xE3\x82\xBD.png",  // 表ソ: has a Shift_JIS form
                             "\xF0\x9F\x98\x80.png",           // an emoji: has none
                             "\xFF.png"}) {                       // not UTF-8 at all
      WriteBytes(root_ + file, "x");
    }
    // The target "." is resolved from the folder that holds the link, so loop leads back to tree,
    // and a walk that followed it would list the same files again one level deeper.
    ASSERT_EQ(symlink(".", (root_ + "loop").c_str()), 0) << "a link back to the folder itself";
    ASSERT_EQ(symlink("a.png", (root_ + "link.png").c_str()), 0);
    // The pipe's name passes the .png filter, so its absence from the listings shows that the kind
    // of entry is checked as well as the name.
    ASSERT_EQ(mkfifo((root_ + "fifo.png").c_str(), 0644), 0);
  }
  // Cuts the root off by its length and not by comparison, so each listed path must begin with
  // root_ exactly as it was passed to Enumerate.
  std::vector<std::string> Listed(const CFileEnum& files) {
    std::vector<std::string> result;
    for (int i = 0; i < files.GetCount(); ++i) result.push_back(files.GetFile(i).substr(root_.size()));
    return result;
  }
  testing::CTempFolder dir_;
  std::string root_;
};

TEST_F(FolderTree, RecursiveListingIsDepthFirstInNameOrder) {
  CFileEnum files;
  files.AddExtension(".png");
  files.Enumerate(root_, true);
  // The order is that of unsigned bytes: '.' is 0x2E, 'a' is 0x61, and the Japanese name starts
  // with 0xE8 and comes last. The contents of sub stand where the name sub sorts, between link.png
  // and t.png.
  const std::vector<std::string> expected = {
      ".hidden.png", "a.png",      "b.PNG",      "link.png",
      "sub/d.png",   "sub/deeper/e.png", "t.png", "zsub/f.png",
      "\xE8\xA1\xA8\xE3\x82\xBD.png",  // 表ソ.png: Japanese names with a Shift_JIS form stay
  };
  EXPECT_EQ(Listed(files), expected)
      << "order, upper-case extension, the link loop, the pipe or the names without Shift_JIS form";
  CFileEnum again;
  again.AddExtension(".png");
  again.Enumerate(root_, true);
  EXPECT_EQ(Listed(again), expected) << "a second run lists another order";
}

TEST_F(FolderTree, FlatListingAndFilters) {
  CFileEnum files;
  files.Enumerate(root_, false);
  EXPECT_EQ(Listed(files), (std::vector<std::string>{".hidden.png", "a.png", "b.PNG", "c.txt", "link.png",
                                                     "noext", "t.png", "\xE8\xA1\xA8\xE3\x82\xBD.png"}))
      << "without filters every file, none of a sub-folder";
  files.Clear();
  EXPECT_EQ(files.GetCount(), 0);
  // With two filters a file needs to match just one of them; .jpeg matches nothing here and must
  // not shut c.txt out.
  files.AddExtension(".txt");
  files.AddExtension(".jpeg");
  files.Enumerate(root_, false);
  EXPECT_EQ(Listed(files), std::vector<std::string>{"c.txt"});
  // The second run lists c.txt again without removing the first, so the count goes from 1 to 2. A
  // caller who wants a fresh list has to call Clear first.
  files.Enumerate(root_, false);
  EXPECT_EQ(files.GetCount(), 2) << "Enumerate appends";
  EXPECT_EQ(files.GetFile(-1), "");
  EXPECT_EQ(files.GetFile(files.GetCount()), "");
  files.Enumerate(root_ + "missing/", true);
  EXPECT_EQ(files.GetCount(), 2) << "a missing folder adds nothing";
}

TEST(CFileEnum, MatchesExtension) {
  CFileEnum files;
  EXPECT_TRUE(files.MatchesExtension(".anything"));
  EXPECT_TRUE(files.MatchesExtension("")) << "a file without a dot, with no filter";
  files.AddExtension(".png");
  EXPECT_TRUE(files.MatchesExtension(".png"));
  EXPECT_FALSE(files.MatchesExtension(".PNG")) << "byte for byte; Enumerate lower-cases first";
  EXPECT_FALSE(files.MatchesExtension(""));
}

TEST_F(FolderTree, FolderEnumListsDirectSubFolders) {
  // Added to the fixture's tree, this folder would be a third result beside sub and zsub. The
  // nested sub/deeper and the link loop must stay out as well.
  ASSERT_EQ(mkdir((root_ + "\xF0\x9F\x98\x80").c_str(), 0755), 0);
  CFolderEnum folders;
  folders.Enumerate(root_);
  ASSERT_EQ(folders.GetCount(), 2) << "the link, the file or the name without Shift_JIS form counted";
  EXPECT_EQ(folders.GetFolder(0), root_ + "sub") << "no trailing separator";
  EXPECT_EQ(folders.GetFolder(1), root_ + "zsub");
  EXPECT_EQ(folders.GetFolder(2), "");
  EXPECT_EQ(folders.GetFolder(-1), "");
}

}  // namespace
}  // namespace tesk
