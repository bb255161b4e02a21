// shortcut.xml: its exact written form, reading it back, entries that are
// skipped, and files that must leave the table or the old file alone.
#include "settings/ShortcutFile.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tesk {
namespace {

// Saves shortcut tables to an XML file in a temporary folder and loads them back, and also loads
// hand-written texts. A load that succeeds replaces the whole table, while one that returns false
// must leave table and file as they were. Most loads therefore start from a marked table, in which
// both a slot wrongly kept and a slot wrongly cleared show up.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Entries go in verbatim, so a caller that compares the result with saved output has to supply the
// indent and the line breaks itself.
std::string FileOf(const std::string& entries) { return std::string(kHead) + "<Shortcuts>\n" + entries + "</Shortcuts>\n"; }

// A table unlike the defaults, so that a read that changes nothing shows.
ShortcutTable Marked() {
  ShortcutTable table;
  table.Clear();
  table.vkey[5] = 0x55;
  table.shift[5] = true;
  table.shift[9] = true;  // keyless slot with a flag
  return table;
}

// Keys and flags are compared apart, so a flag left on a slot without a key counts as a difference
// too.
void ExpectSameTable(const ShortcutTable& actual, const ShortcutTable& expected) {
  EXPECT_EQ(actual.vkey, expected.vkey);
  EXPECT_EQ(actual.shift, expected.shift);
}

class ShortcutFileTest : public ::testing::Test {
 protected:
  testing::CTempFolder folder_;
  // Must stay declared after folder_, because members are initialised in declaration order and
  // this one reads folder_.
  std::string path_ = folder_ / "shortcut.xml";
};

TEST_F(ShortcutFileTest, WritesTheExactLayoutAndReadsItBackByteForByte) {
  ShortcutTable table;
  table.Clear();
  table.vkey[0] = 66;
  table.vkey[37] = 39;
  table.shift[37] = true;
  table.shift[3] = true;  // no key: neither written nor read back
  table.vkey[52] = -5;    // kept bit for bit
  ASSERT_TRUE(SaveShortcuts(table, path_));
  const std::string written = testing::ReadBytes(path_);
  // Elements follow slot order, here 0, 37 and 52, and the code is written as a signed decimal.
  EXPECT_EQ(written, FileOf("    <Data type=\"ToolBrush\" vkey=\"66\" shift=\"false\"/>\n"
                            "    <Data type=\"ViewRotRight15\" vkey=\"39\" shift=\"true\"/>\n"
                            "    <Data type=\"Redo\" vkey=\"-5\" shift=\"false\"/>\n"));

  // Slots 5 and 9 carry marks but have no element in the file, so the load has to empty them.
  ShortcutTable loaded = Marked();
  ASSERT_TRUE(LoadShortcuts(loaded, path_));
  table.shift[3] = false;
  ExpectSameTable(loaded, table);
  ASSERT_TRUE(SaveShortcuts(loaded, path_));
  EXPECT_EQ(testing::ReadBytes(path_), written);

  ShortcutTable defaults;
  ASSERT_TRUE(SaveShortcuts(defaults, path_));
  // The table still holds the keys of the previous load here, so stale slots would show against
  // the defaults.
  ASSERT_TRUE(LoadShortcuts(loaded, path_));
  ExpectSameTable(loaded, defaults);

  ShortcutTable empty;
  empty.Clear();
  ASSERT_TRUE(SaveShortcuts(empty, path_));
  // Without any keyed slot the root is a single self-closing element, not a pair of tags.
  EXPECT_EQ(testing::ReadBytes(path_), std::string(kHead) + "<Shortcuts/>\n");
}

TEST_F(ShortcutFileTest, ReadsEntriesOneByOneAndSkipsWhatItCannotUse) {
  // The slot, key and flag name the one slot that may differ from an empty table after the load.
  struct Case {
    const char* entries;
    int slot;
    int key;
    bool shift;
  };
  // Entries apply in order, so in the second case 71 with its flag outlasts five malformed
  // successors. A missing "vkey" is not a malformed one: the entry still counts and sets the flag
  // on key 0. Only the exact text "true" sets the flag. The number is not limited to real key
  // codes, as 70000 shows. Names match by exact case, and a Data element nested inside another is
  // not read.
  const Case cases[] = {
      {"<Data type=\"Snap0\" vkey=\"70\" shift=\"true\"/>", 44, 70, true},
      // A "vkey" that is no whole decimal number drops its entry, not the earlier one.
      {"<Data type=\"Snap0\" vkey=\"71\" shift=\"true\"/><Data type=\"Snap0\" vkey=\" 66\"/>"
       "<Data type=\"Snap0\" vkey=\"0x42\"/><Data type=\"Snap0\" vkey=\"66 \"/><Data type=\"Snap0\" vkey=\"x\"/>"
       "<Data type=\"Snap0\" vkey=\"99999999999\"/>",
       44, 71, true},
      {"<Data type=\"Snap0\" shift=\"true\"/>", 44, 0, true},
      {"<Data type=\"Snap0\" vkey=\"70\" shift=\"TRUE\"/>", 44, 70, false},
      {"<Data type=\"Snap0\" vkey=\"70\" shift=\"1\"/>", 44, 70, false},
      {"<Data type=\"Snap0\" vkey=\"70\"/><Data type=\"Snap0\" vkey=\"72\" shift=\"true\"/>", 44, 72, true},
      {"<Data type=\"Snap0\" vkey=\"70000\"/>", 44, 70000, false},
      {"<Data type=\"snap0\" vkey=\"70\"/><Data type=\"Snap00\" vkey=\"70\"/><Data vkey=\"70\"/>", 44, 0, false},
      {"<Other type=\"Snap0\" vkey=\"70\"/><Data><Data type=\"Snap0\" vkey=\"70\"/></Data>", 44, 0, false},
  };
  for (const Case& c : cases) {
    testing::WriteBytes(path_, FileOf(c.entries));
    ShortcutTable table = Marked();
    // The load succeeds even where no entry is usable; skipped entries do not make the file
    // unreadable.
    ASSERT_TRUE(LoadShortcuts(table, path_)) << c.entries;
    ShortcutTable expected;
    expected.Clear();
    expected.vkey[c.slot] = c.key;
    expected.shift[c.slot] = c.shift;
    ExpectSameTable(table, expected);
  }
}

// The root name is case-sensitive too. A well-formed file with another root counts as read and
// gives an empty table, so its Snap0 entry has no effect.
TEST_F(ShortcutFileTest, ParsedFileWithoutShortcutsClearsTheTable) {
  for (const char* text : {"<shortcuts><Data type=\"Snap0\" vkey=\"70\"/></shortcuts>", "<Shortcuts/>"}) {
    testing::WriteBytes(path_, text);
    ShortcutTable table = Marked();
    ASSERT_TRUE(LoadShortcuts(table, path_)) << text;
    for (int i = 0; i < kShortcutActionCount; ++i) EXPECT_TRUE(table.vkey[i] == 0 && !table.shift[i]) << text << i;
  }
}

TEST_F(ShortcutFileTest, UnreadableFileLeavesTableAndFileUnchanged) {
  const std::string good = FileOf("    <Data type=\"ToolBrush\" vkey=\"66\" shift=\"false\"/>\n");
  // In the last text Data is still open when Shortcuts closes, which is not well-formed XML,
  // although its one entry could be understood.
  const std::string cases[] = {
      "",
      good.substr(0, good.size() / 2),  // cut off mid-tag
      "not xml at all",
      std::string(kHead) + "<Shortcuts><Data type=\"ToolBrush\" vkey=\"66\"></Shortcuts>",
  };
  for (const std::string& bytes : cases) {
    testing::WriteBytes(path_, bytes);
    ShortcutTable table = Marked();
    EXPECT_FALSE(LoadShortcuts(table, path_)) << bytes;
    ExpectSameTable(table, Marked());
    EXPECT_EQ(testing::ReadBytes(path_), bytes);
  }
  ShortcutTable table = Marked();
  EXPECT_FALSE(LoadShortcuts(table, folder_ / "missing.xml"));
  // A path that exists but is a directory has to fail in the same way as a missing file.
  std::filesystem::create_directory(folder_ / "folder.xml");
  EXPECT_FALSE(LoadShortcuts(table, folder_ / "folder.xml"));
  ExpectSameTable(table, Marked());
}

TEST_F(ShortcutFileTest, HugeEntryCountsAreReadInOneWalkAndOversizedFilesAreRefused) {
  // Many entries within the size limit: all read, the last one for an action wins.
  std::string entries;
  const std::string entry = "<Data type=\"Redo\" vkey=\"70\"/>";
  // The 200 bytes held back leave room for the header, the root tags and the extra length of the
  // last entry. The loop starts at 1 because one of the counted places goes to that differing
  // entry.
  const std::size_t count = (kMaxShortcutFileBytes - 200) / entry.size();
  entries.reserve(kMaxShortcutFileBytes);
  for (std::size_t i = 1; i < count; ++i) entries += entry;
  entries += "<Data type=\"Redo\" vkey=\"71\" shift=\"true\"/>";
  testing::WriteBytes(path_, FileOf(entries));
  ASSERT_LE(std::filesystem::file_size(path_), kMaxShortcutFileBytes);
  ShortcutTable table = Marked();
  ASSERT_TRUE(LoadShortcuts(table, path_));
  EXPECT_EQ(table.vkey[52], 71);
  EXPECT_TRUE(table.shift[52]);

  // One byte past the limit is no shortcut file: the table is kept.
  testing::WriteBytes(path_, FileOf(entries + std::string(kMaxShortcutFileBytes, ' ')));
  table = Marked();
  EXPECT_FALSE(LoadShortcuts(table, path_));
  ExpectSameTable(table, Marked());
}

// The first save must survive byte for byte when a later one fails, so saving must not truncate or
// overwrite the target before the new content is complete.
TEST_F(ShortcutFileTest, FailedWriteKeepsThePreviousFile) {
  ShortcutTable defaults;
  ASSERT_TRUE(SaveShortcuts(defaults, path_));
  const std::string before = testing::ReadBytes(path_);
  {
    testing::CFileSizeLimit limit(64);  // the full file is larger: the write fails midway
    EXPECT_FALSE(SaveShortcuts(defaults, path_));
  }
  EXPECT_EQ(testing::ReadBytes(path_), before);
  EXPECT_EQ(testing::NamesIn(folder_.Path()), std::vector<std::string>{"shortcut.xml"}) << "no temporary left";
  EXPECT_FALSE(SaveShortcuts(defaults, folder_ / "no-such-folder/shortcut.xml"));
}

}  // namespace
}  // namespace tesk
