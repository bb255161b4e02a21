// The recent-path lists over the configuration store.
#include "core/CMRU.h"

#include "core/CConfigFile.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tesk {
namespace {

// Reads the list through its public calls in index order, so the comparisons cover order and count
// at once.
std::vector<std::string> Entries(const CMRU& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetEntry(i));
  return entries;
}

TEST(CMRU, AddPutsTheMostRecentFirst) {
  CConfigFile store;
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.GetCount(), 0);
  // Add returns true when the list gains a new path. For a known one it returns false but still
  // moves it to the front, so false does not mean that nothing changed.
  EXPECT_TRUE(list.Add("A"));
  EXPECT_TRUE(list.Add("B"));
  EXPECT_TRUE(list.Add("C"));
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(list.Add("B")) << "a known path is not new";
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_FALSE(list.Add("")) << "an empty path";
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.Add("b")) << "paths differing in case are two entries";
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_TRUE(list.Contains("C"));
  EXPECT_FALSE(list.Contains("c"));
  EXPECT_FALSE(list.MoveToFront(-1));
  EXPECT_FALSE(list.MoveToFront(4));
  // Before this call the list is b, B, C, A. Index 3 takes A to the front and the others move down
  // by one. With four entries the valid indexes are 0 to 3, which is why -1 and 4 were refused.
  EXPECT_TRUE(list.MoveToFront(3));
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"A", "b", "B", "C"}));
  EXPECT_EQ(list.GetEntry(4), "");
}

TEST(CMRU, AFullListDropsItsOldestEntry) {
  CConfigFile store;
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  // Sixteen adds fill the list with file15 in front and file0 at the end. The seventeenth pushes
  // out file0, the one used longest ago, and file1 becomes the last.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(list.Add("file" + std::to_string(i)));
  EXPECT_TRUE(list.Add("file16"));
  EXPECT_EQ(list.GetCount(), 16);
  EXPECT_EQ(list.GetEntry(0), "file16");
  EXPECT_EQ(list.GetEntry(15), "file1");
  EXPECT_FALSE(list.Contains("file0"));
}

TEST(CMRU, LoadClosesUpGapsAndRepeats) {
  CConfigFile store;
  // Of the keys 0 to 15, number 1 is missing, 2 repeats A, 4 is a number and 5 is empty. None of
  // these may leave a hole or end the reading, so B and C move up to places 1 and 2. Key 16 lies
  // past a maximum of 16 because counting starts at 0.
  store.SetStr("Config", "MRUFiles0", "A");
  store.SetStr("Config", "MRUFiles2", "A");
  store.SetStr("Config", "MRUFiles3", "B");
  store.SetNum("Config", "MRUFiles4", 5);
  store.SetStr("Config", "MRUFiles5", "");
  store.SetStr("Config", "MRUFiles6", "C");
  store.SetStr("Config", "MRUFiles16", "beyond the maximum");
  store.SetStr("Config", "MRUFolders0", "F");
  CMRU files;
  files.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(files.Load());
  EXPECT_EQ(Entries(files), (std::vector<std::string>{"A", "B", "C"}))
      << "gaps, repeats, another type, empty texts or keys past the maximum";
  // Both lists live in the same section and are told apart by the key prefix alone, so F must not
  // appear among the files nor A among the folders.
  CMRU folders;
  folders.Init(&store, 8, "Config", "MRUFolders");
  ASSERT_TRUE(folders.Load());
  EXPECT_EQ(Entries(folders), std::vector<std::string>{"F"});
}

TEST(CMRU, SaveWritesOnlyTheEntriesInUse) {
  CConfigFile store;
  // Three entries are saved to keys 0 to 2, so key 3 lies just behind them and shows whether Save
  // touches keys it has no entry for.
  store.SetStr("Config", "MRUFiles3", "stale");
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  list.Add("A");
  list.Add("B");
  list.Add("C");
  ASSERT_TRUE(list.Save());
  std::string text;
  // The first element names std::pair so that the type of the list can be deduced; the bare braces
  // after it are converted to that type.
  for (const auto& [key, value] : {std::pair{"MRUFiles0", "C"}, {"MRUFiles1", "B"}, {"MRUFiles2", "A"},
                                   {"MRUFiles3", "stale"}}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.GetPath("Config", key, &text));
    EXPECT_EQ(text, value);
  }
  CMRU again;
  again.Init(&store, 16, "Config", "MRUFiles");
  again.Load();
  EXPECT_EQ(Entries(again), (std::vector<std::string>{"C", "B", "A", "stale"}))
      << "a stale key below the maximum is read again, as the store removes nothing";
}

// The lists hold the file system's paths: through config.xml they come back
// byte for byte, also what XML cannot carry as it is.
TEST(CMRU, PathsComeBackFromTheFileByteForByte) {
  const std::vector<std::string> paths = {
      "/home/u/\u3042\u3044\u3046.png",                // あいう.png: its bytes are no Shift_JIS text
      "/home/u/\u30CD\u30FC\u30E0\u7B2C1\u8A71/",   // ネーム第1話/
      "/home/u/\u539F\u7A3F\u301C" "1.vkp",            // 〜, which Shift_JIS turns into ～
      "/home/u/\U0001F600.vkp",                         // no Shift_JIS code
      "/srv/100%/a&b<c>\"d'.png",                       // what XML and the escape reserve
      "/srv/%41%zz.png",                                // escapes that are not
      "/tmp/\xFF\xFE-\xC3.vkp",                        // bytes that are not UTF-8
      "/tmp/tab\tline\nend",                           // controls XML keeps only as references
  };
  testing::CTempFolder dir;
  const std::string file = dir.Path() + "config.xml";
  {
    // The writing store and list end with this scope, and the reading below starts from new
    // objects, so the paths can come from nowhere but the file.
    CConfigFile store;
    CMRU list;
    list.Init(&store, 16, "Config", "MRUFiles");
    // Add puts each path in front, so adding them from last to first leaves the list in the order
    // of paths, and the comparison at the end needs no reversing.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) ASSERT_TRUE(list.Add(*it));
    ASSERT_TRUE(list.Save());
    ASSERT_TRUE(store.Save(file));
  }
  // Checked apart from the next step, so that a machine without the tool is not mistaken for a
  // file that is not well-formed XML.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint is missing: run scripts/setup";
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0) << testing::ReadBytes(file);
  CConfigFile store;
  ASSERT_TRUE(store.Load(file));
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Entries(list), paths);
}

// Earlier versions stored each path's bytes as if they were Shift_JIS text;
// such a list still reads back to its paths.
TEST(CMRU, AListAnEarlierVersionWroteStillReads) {
  // The character's UTF-8 bytes are E8 A1 A8. Shift_JIS reads E8 A1 as one two-byte character and
  // A8 as a half-width katakana, so the path passes as valid text in both encodings.
  const std::string kanji = "/home/u/\u8868.vkp";  // 表: its bytes happen to be Shift_JIS text
  // The test means something just as long as the path's bytes convert strictly from code page 932.
  // If they did not, the file built below would not hold what it is meant to hold.
  ASSERT_TRUE(platform::ConvertTextStrict(kanji, platform::TCharset::Cp932, platform::TCharset::Utf8));
  testing::CTempFolder dir;
  const std::string file = dir.Path() + "config.xml";
  // Running the path through SjisToUtf8 makes the stored form: the bytes taken for Shift_JIS and
  // turned into UTF-8. The second path is plain ASCII, which this step leaves alone, so reading
  // has to cope with both kinds in one list.
  testing::WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Config>\n    <Config>\n"
                            "        <MRUFiles0 type=\"str\" value=\"" + platform::SjisToUtf8(kanji) + "\" />\n"
                            "        <MRUFiles1 type=\"str\" value=\"/home/u/a.vkp\" />\n"
                            "    </Config>\n</Config>\n");
  CConfigFile store;
  ASSERT_TRUE(store.Load(file));
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Entries(list), (std::vector<std::string>{kanji, "/home/u/a.vkp"}));
}

}  // namespace
}  // namespace tesk
