// The configuration store: typed entries, the exact file it writes, loading
// rules, xmllint's verdict, and saves that fail or replace damaged files.
#include "core/CConfigFile.h"

#include "core/FileUtil.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Fills stores through the typed setters, saves them, compares the file byte for byte and loads it
// into a second store. Other tests start from a handwritten file, to fix what the loader skips,
// merges or reads as zero. Load adds to what a store already holds, and it also remembers whether
// the file was unusable, because the next Save of that same store then keeps a copy with the
// ending ".bad". Return values need care: false from Load means that entries were skipped, not
// that the file was damaged.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// An entry is found by section and key, and the typed getters also compare its type. A setter with
// another type replaces both type and value of the entry under that key, but not its place in the
// order.
TEST(CConfigFile, TypedEntriesReplaceInPlace) {
  CConfigFile store;
  store.SetNum("MainWindow", "Left", 5);
  store.SetBool("MainWindow", "Max", true);
  bool flag = false;
  std::int32_t num = -1;
  EXPECT_FALSE(store.GetBool("MainWindow", "Left", &flag)) << "a num read as bool";
  // A getter that fails must not write its out value, since callers can then preset a default and
  // ignore the result.
  EXPECT_FALSE(flag) << "out touched";
  EXPECT_TRUE(store.GetNum("MainWindow", "Left", &num));
  EXPECT_EQ(num, 5);
  EXPECT_FALSE(store.GetNum("MainWindow", "left", &num)) << "keys compare with their case";
  EXPECT_FALSE(store.GetNum("mainwindow", "Left", &num));
  EXPECT_FALSE(store.GetNum("Other", "Left", &num));
  EXPECT_FALSE(store.GetNum("MainWindow", "Left", nullptr));
  store.SetStr("MainWindow", "Left", "x");
  // Preset to a value that was never stored, so a getter that still finds the old 5 or writes a 0
  // is noticed.
  num = 77;
  EXPECT_FALSE(store.GetNum("MainWindow", "Left", &num)) << "the str entry still read as num";
  EXPECT_EQ(num, 77);
  const CConfigValue* value = nullptr;
  ASSERT_TRUE(store.FindValue("MainWindow", "Left", value));
  EXPECT_EQ(value->type, TConfigType::Str);
  int index = -1;
  ASSERT_TRUE(store.FindKey(0, "Left", index));
  EXPECT_EQ(index, 0) << "the replaced entry moved";
  double real = 0.0;
  // Only saving shortens a real to six digits; the round trip test below shows the shortened
  // value.
  store.SetReal("View", "Zoom", 0.123456789);
  ASSERT_TRUE(store.GetReal("View", "Zoom", &real));
  EXPECT_EQ(real, 0.123456789) << "in memory the exact double";
}

// A name is made of ASCII letters, digits and underscores and does not start with a digit. That is
// narrower than XML itself, which would also allow a hyphen or a dot.
TEST(CConfigFile, NamesThatCannotBeElementNamesAreRefused) {
  CConfigFile store;
  const struct {
    const char* name;
    bool valid;
  } rows[] = {{"MainWindow", true}, {"__", true},  {"_a1", true},     {"MRUFiles15", true}, {"", false},
              {"1abc", false},      {"a b", false}, {"a-b", false},   {"a.b", false},       {"a:b", false},
              {"<x>", false},       {"\xE7\xB5\xB5", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CConfigFile::IsValidName(row.name), row.valid);
    // Each name is tried as a section and as a key. The setters give no error for a refused name;
    // the entry is simply not there when it is asked for.
    store.SetNum(row.name, "Key", 1);
    store.SetNum("Section", row.name, 1);
    std::int32_t out = 0;
    EXPECT_EQ(store.GetNum(row.name, "Key", &out), row.valid);
    EXPECT_EQ(store.GetNum("Section", row.name, &out), row.valid);
  }
}

// The test framework builds a new fixture object for each test, so every test has its own folder
// and can reuse the name config.xml.
class ConfigFiles : public ::testing::Test {
protected:
  std::string Path(const char* name) { return dir_ / name; }
  CTempFolder dir_;
};

TEST_F(ConfigFiles, ANewStoreWritesAnEmptyRoot) {
  CConfigFile store;
  ASSERT_TRUE(store.Save(Path("config.xml")));
  // A store without sections still writes its root element, so the file loads again without being
  // taken for a damaged one.
  EXPECT_EQ(ReadBytes(Path("config.xml")), kDecl + "<Config />\n");
  CConfigFile again;
  EXPECT_TRUE(again.Load(Path("config.xml")));
  EXPECT_EQ(again.GetSectionCount(), 0);
}

TEST_F(ConfigFiles, RoundTripKeepsEveryType) {
  // SetStr and GetStr work with Shift_JIS text, while the file holds UTF-8. The string is
  // therefore converted before it goes in, and the expected file below shows it as plain UTF-8.
  const std::string japanese = platform::Utf8ToSjis("ケストラウィンド～①表");
  CConfigFile store;
  store.SetStr("Config", "Name", japanese);
  store.SetNum("Config", "Min", INT_MIN);
  store.SetNum("Config", "Max", INT_MAX);
  store.SetReal("Config", "Real", 0.123456789);
  // Six significant digits turn this into 1.23457e+06 in the file, so a large real loses its last
  // digits on a save.
  store.SetReal("Config", "Big", 1234567.0);
  store.SetBool("Config", "On", true);
  store.SetBool("Config", "Off", false);
  store.SetStr("Text", "Marks", "<&\"'>\t\n\r end");
  store.SetNum("Empty__", "Gone", 1);
  ASSERT_TRUE(store.Save(Path("config.xml")));

  const std::string file = ReadBytes(Path("config.xml"));
  // The whole file is compared, so indentation, attribute order and the space before the closing
  // slash are fixed too. Tab, line feed and carriage return are written as character references
  // because an XML parser turns the bare characters in an attribute into spaces.
  EXPECT_EQ(file,
            kDecl +
                "<Config>\n"
                "    <Config>\n"
                "        <Name type=\"str\" value=\"ケストラウィンド～①表\" />\n"
                "        <Min type=\"num\" value=\"-2147483648\" />\n"
                "        <Max type=\"num\" value=\"2147483647\" />\n"
                "        <Real type=\"real\" value=\"0.123457\" />\n"
                "        <Big type=\"real\" value=\"1.23457e+06\" />\n"
                "        <On type=\"bool\" value=\"true\" />\n"
                "        <Off type=\"bool\" value=\"false\" />\n"
                "    </Config>\n"
                "    <Text>\n"
                "        <Marks type=\"str\" value=\"&lt;&amp;&quot;&apos;&gt;&#x09;&#x0A;&#x0D; end\" />\n"
                "    </Text>\n"
                "    <Empty__>\n"
                "        <Gone type=\"num\" value=\"1\" />\n"
                "    </Empty__>\n"
                "</Config>\n");
  EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark";

  CConfigFile back;
  EXPECT_TRUE(back.Load(Path("config.xml")));
  std::string text;
  ASSERT_TRUE(back.GetStr("Config", "Name", &text));
  EXPECT_EQ(text, japanese);
  std::int32_t num = 0;
  ASSERT_TRUE(back.GetNum("Config", "Min", &num));
  EXPECT_EQ(num, INT_MIN);
  ASSERT_TRUE(back.GetNum("Config", "Max", &num));
  EXPECT_EQ(num, INT_MAX);
  double real = 0.0;
  ASSERT_TRUE(back.GetReal("Config", "Real", &real));
  // The file holds the text 0.123457, and reading it has to give the double nearest to that text,
  // so an exact comparison works.
  EXPECT_EQ(real, 0.123457) << "six significant digits after a save";
  bool flag = false;
  ASSERT_TRUE(back.GetBool("Config", "On", &flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(back.GetBool("Config", "Off", &flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(back.GetStr("Text", "Marks", &text));
  EXPECT_EQ(text, "<&\"'>\t\n\r end") << "escaped characters or line breaks changed";
}

TEST_F(ConfigFiles, XmllintAcceptsTheFile) {
  // A missing tool fails the test instead of skipping it, so the check cannot drop out unnoticed.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint is missing: run scripts/setup";
  CConfigFile store;
  store.SetStr("Config", "Name", platform::Utf8ToSjis("表ソ～"));
  store.SetStr("Config", "Marks", "<&\"'>\t\n\r");
  store.SetNum("Config", "Min", INT_MIN);
  // The product overflows to infinity. Whatever text is written for it, the file has to stay
  // well-formed.
  store.SetReal("Config", "Inf", 1e308 * 10);
  store.SetBool("__", "On", true);
  store.SetNum("EmptyLater", "X", 1);
  ASSERT_TRUE(store.Save(Path("config.xml")));
  // The path stands in single quotes so that the shell takes it as one word.
  const std::string command = "xmllint --noout '" + Path("config.xml") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(Path("config.xml"));
}

TEST_F(ConfigFiles, LoadingSkipsUnknownTypesAndReadsBoolsExactly) {
  // The first root is not Config and has to be passed over, along with comments and loose text. A
  // to D carry a type that is unknown, spelled with capitals or absent; these are the skipped
  // entries that make Load return false. E to K have a known type and are kept, even where the
  // value cannot be read.
  WriteBytes(Path("config.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!-- comment --><Other><S><K type=\"num\" value=\"9\"/></S></Other>\n"
             "<Config>text<!-- c -->\n"
             "  <S>\n"
             "    <A type=\"True\" value=\"1\"/><B type=\"Num\" value=\"2\"/><C type=\"bin\" value=\"3\"/>\n"
             "    <D value=\"4\"/>\n"
             "    <E type=\"bool\" value=\"True\"/><F type=\"bool\" value=\"1\"/>\n"
             "    <G type=\"bool\" value=\"true\"/>\n"
             "    <H type=\"num\"/><I type=\"num\" value=\" 5\"/><J type=\"real\" value=\"0,5\"/>\n"
             "    <K type=\"num\" value=\"1\" extra=\"x\"><child/></K>\n"
             "  </S>\n"
             "  <Empty/>\n"
             "</Config>\n");
  CConfigFile store;
  EXPECT_FALSE(store.Load(Path("config.xml"))) << "skipped entries reported";
  std::int32_t num = -1;
  for (const char* skipped : {"A", "B", "C", "D"}) {
    SCOPED_TRACE(skipped);
    const CConfigValue* value = nullptr;
    EXPECT_FALSE(store.FindValue("S", skipped, value));
  }
  // Preset to true, so the false below proves that the getter wrote its out value. The entry
  // exists as a bool; only the exact text "true" makes it true.
  bool flag = true;
  ASSERT_TRUE(store.GetBool("S", "E", &flag));
  EXPECT_FALSE(flag) << "\"True\" read as true";
  flag = true;
  ASSERT_TRUE(store.GetBool("S", "F", &flag));
  EXPECT_FALSE(flag) << "\"1\" read as true";
  ASSERT_TRUE(store.GetBool("S", "G", &flag));
  EXPECT_TRUE(flag);
  // A missing value attribute, and below it a number with a leading space, both count as 0. The
  // entries still exist, so the getter returns true and a caller's default is overwritten.
  ASSERT_TRUE(store.GetNum("S", "H", &num));
  EXPECT_EQ(num, 0) << "no value attribute";
  ASSERT_TRUE(store.GetNum("S", "I", &num));
  EXPECT_EQ(num, 0);
  double real = 1.0;
  ASSERT_TRUE(store.GetReal("S", "J", &real));
  EXPECT_EQ(real, 0.0) << "a decimal comma read";
  ASSERT_TRUE(store.GetNum("S", "K", &num));
  EXPECT_EQ(num, 1) << "extra attributes and children get in the way";
  int index = -1;
  EXPECT_TRUE(store.FindSection("Empty", index)) << "an empty section element makes its section";
  EXPECT_FALSE(store.FindSection("Other", index)) << "the first root not named Config was read";
}

// Loading works like a series of setter calls on the store as it is. A repeated key takes the
// later type and value but keeps its first place, and a repeated section is continued, not started
// again.
TEST_F(ConfigFiles, DuplicateKeysKeepTheFirstPlaceWithTheLaterValue) {
  WriteBytes(Path("config.xml"),
             "<Config><S><A type=\"num\" value=\"1\"/><B type=\"num\" value=\"2\"/>"
             "<A type=\"str\" value=\"later\"/></S><T/>"
             "<S><B type=\"num\" value=\"3\"/><C type=\"num\" value=\"4\"/></S>"
             "</Config>");
  CConfigFile store;
  store.SetNum("Before", "Keep", 8);
  store.SetNum("S", "Z", 9);
  // Duplicates are merged without being reported, so the result is true. In S, Z was there first;
  // A goes from 1 to "later" in place, B from 2 to 3, and C is appended.
  EXPECT_TRUE(store.Load(Path("config.xml")));
  // T came in with the file, so a section made after loading is written behind it.
  store.SetNum("After", "New", 1);
  ASSERT_TRUE(store.Save(Path("out.xml")));
  EXPECT_EQ(ReadBytes(Path("out.xml")),
            kDecl +
                "<Config>\n"
                "    <Before>\n"
                "        <Keep type=\"num\" value=\"8\" />\n"
                "    </Before>\n"
                "    <S>\n"
                "        <Z type=\"num\" value=\"9\" />\n"
                "        <A type=\"str\" value=\"later\" />\n"
                "        <B type=\"num\" value=\"3\" />\n"
                "        <C type=\"num\" value=\"4\" />\n"
                "    </S>\n"
                "    <T />\n"
                "    <After>\n"
                "        <New type=\"num\" value=\"1\" />\n"
                "    </After>\n"
                "</Config>\n");
}

TEST_F(ConfigFiles, ASaveThatCannotBeWrittenLeavesTheOldFile) {
  const std::string path = Path("config.xml");
  CConfigFile old;
  old.SetNum("Config", "Value", 1);
  ASSERT_TRUE(old.Save(path));
  const std::string before = ReadBytes(path);
  CConfigFile store;
  // 200 entries take far more than 100 bytes, so the write is sure to hit the limit below.
  for (int i = 0; i < 200; ++i) store.SetNum("Config", "Key" + std::to_string(i), i);
  bool saved = true;
  {
    // The folder takes no more than 100 bytes per file, as on a full disk.
    testing::CFileSizeLimit limit(100);
    // The result is kept in a variable and checked after the block, so the limit no longer applies
    // to what the test itself does next.
    saved = store.Save(path);
  }
  EXPECT_FALSE(saved) << "a failed save reported as success";
  EXPECT_EQ(ReadBytes(path), before) << "the old file was damaged";
  // The folder listing shows the one old file, so a failed save has to remove whatever it wrote
  // beside it.
  EXPECT_EQ(testing::NamesIn(dir_.Path()), std::vector<std::string>{"config.xml"}) << "a temporary was left";
  // An ordinary file stands where the path needs a folder, so nothing can be created below it.
  WriteBytes(Path("plain"), "x");
  EXPECT_FALSE(store.Save(Path("plain/config.xml"))) << "a folder that cannot hold files";
}

// A file with content that gives no Config root is copied to the same name with ".bad" before the
// new one takes its place. An empty file holds nothing to lose and a good one was read, so neither
// leaves a copy.
TEST_F(ConfigFiles, ADamagedFileIsKeptBesideTheNewOne) {
  const std::string damaged = "<Config><S><A type=\"num\" value=\"1\"/></S";  // cut short
  const struct {
    const char* name;
    std::string content;
    bool kept;
    const char* fault;
  } rows[] = {
      {"cut.xml", damaged, true, "a file cut short"},
      {"other.xml", "<Settings><S/></Settings>", true, "another program's file"},
      {"binary.xml", std::string("\0\1\2", 3), true, "not XML at all"},
      {"empty.xml", "", false, "an empty file has nothing to keep"},
      {"good.xml", "<Config><S/></Config>", false, "a good file copied"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const std::string path = Path(row.name);
    WriteBytes(path, row.content);
    CConfigFile store;
    // Load returns true for the damaged rows too. The result therefore cannot tell a caller that
    // the file was unusable; only the copy made by the next save shows it.
    EXPECT_TRUE(store.Load(path)) << "nothing was skipped";
    store.SetNum("Config", "New", 2);
    ASSERT_TRUE(store.Save(path));
    EXPECT_EQ(IsFileExists(path + ".bad"), row.kept);
    if (row.kept) {
      EXPECT_EQ(ReadBytes(path + ".bad"), row.content);
    }
    CConfigFile back;
    std::int32_t num = 0;
    ASSERT_TRUE(back.Load(path));
    EXPECT_TRUE(back.GetNum("Config", "New", &num));
    // The same store saves a second time, now over its own good file. The store must not treat
    // that file as the damaged one again, or the copy of the user's old content would be lost.
    ASSERT_TRUE(store.Save(path));
    if (row.kept) {
      EXPECT_EQ(ReadBytes(path + ".bad"), row.content) << "the copy was replaced by a good file";
    }
  }
}

// 100,000 keys in one section: a load that looked each key up by a scan
// took minutes here. Order and values come back as written.
TEST_F(ConfigFiles, AHundredThousandKeysLoadAndSaveInOrder) {
  constexpr int kKeys = 100000;
  std::string body;
  for (int i = 0; i < kKeys; ++i) body += "<K" + std::to_string(i) + " type=\"num\" value=\"" + std::to_string(i) + "\"/>";
  // T repeats the key K0 with another value, which shows that a key is looked up within its
  // section and not by its name alone.
  WriteBytes(Path("big.xml"), "<Config><S>" + body + "</S><T><K0 type=\"num\" value=\"-1\"/></T></Config>");
  // The elements around the body take less than 100 bytes, so this bounds the whole file.
  ASSERT_LE(body.size() + 100, kMaxConfigFileBytes) << "the case must be under the cap";
  CConfigFile store;
  ASSERT_TRUE(store.Load(Path("big.xml")));
  for (const int i : {0, 1, kKeys / 2, kKeys - 1}) {
    SCOPED_TRACE(i);
    std::int32_t num = -2;
    ASSERT_TRUE(store.GetNum("S", "K" + std::to_string(i), &num));
    EXPECT_EQ(num, i);
    int index = -1;
    // S is the first section of the file, so its index is 0, and key number i was written as the
    // i-th entry.
    ASSERT_TRUE(store.FindKey(0, "K" + std::to_string(i), index));
    EXPECT_EQ(index, i) << "the order of writing is lost";
  }
  std::int32_t other = 0;
  ASSERT_TRUE(store.GetNum("T", "K0", &other));
  EXPECT_EQ(other, -1) << "a key of another section mixed up";
  // Replacing a key in the middle must not move it, and the order has to hold through the save and
  // the second load.
  store.SetNum("S", "K7", -7);
  ASSERT_TRUE(store.Save(Path("big.xml")));
  CConfigFile back;
  ASSERT_TRUE(back.Load(Path("big.xml")));
  int index = -1;
  ASSERT_TRUE(back.FindKey(0, "K7", index));
  EXPECT_EQ(index, 7) << "a replaced entry moved";
  ASSERT_TRUE(back.FindKey(0, "K" + std::to_string(kKeys - 1), index));
  EXPECT_EQ(index, kKeys - 1);
}

// A settings file past the cap is not read (a 200 MB one took gigabytes):
// the store keeps what it held, and the file is kept beside the next save.
// What the store writes is under the cap, so it always reads again.
TEST_F(ConfigFiles, AFileOverTheCapIsRefusedAndKept) {
  // The entry stands before the padding, so a loader that read only the start of an oversized file
  // would show up as A turning into 5.
  const std::string entry = "<S><A type=\"num\" value=\"5\"/></S>";
  const std::string head = "<Config>" + entry + "<!--";
  const std::string tail = "--></Config>";
  const std::size_t cap = static_cast<std::size_t>(kMaxConfigFileBytes);
  const struct {
    std::size_t size;
    bool read;
  } rows[] = {{cap, true}, {cap + 1, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    // Spaces inside an XML comment bring the file to the exact size without adding entries. One
    // row has exactly the cap and is read, the other has one byte more and is refused.
    const std::string file = head + std::string(row.size - head.size() - tail.size(), ' ') + tail;
    ASSERT_EQ(file.size(), row.size);
    WriteBytes(Path("config.xml"), file);
    CConfigFile store;
    store.SetNum("S", "A", 1);
    store.SetNum("S", "B", 2);
    // A refused file also gives true, as no entry was skipped.
    EXPECT_TRUE(store.Load(Path("config.xml")));
    std::int32_t a = 0;
    std::int32_t b = 0;
    ASSERT_TRUE(store.GetNum("S", "A", &a));
    ASSERT_TRUE(store.GetNum("S", "B", &b));
    // The file's 5 replaces the 1 only if it was read. B is not in the file, so it stays 2 in both
    // rows.
    EXPECT_EQ(a, row.read ? 5 : 1);
    EXPECT_EQ(b, 2) << "a refused file changed the settings";
    ASSERT_TRUE(store.Save(Path("config.xml")));
    EXPECT_EQ(IsFileExists(Path("config.xml.bad")), !row.read);
    if (!row.read) {
      // Comparing inside EXPECT_TRUE keeps both huge strings out of the failure message.
      EXPECT_TRUE(ReadBytes(Path("config.xml.bad")) == file) << "the refused file was not kept";
    }
    std::remove(Path("config.xml.bad").c_str());
  }

  const std::string before = ReadBytes(Path("config.xml"));
  CConfigFile huge;
  // The value alone is as long as the cap, so the markup around it pushes the file over. Save has
  // to refuse before it touches the old file.
  huge.SetStr("S", "Long", std::string(cap, 'x'));
  EXPECT_FALSE(huge.Save(Path("config.xml"))) << "a file the next start would refuse was written";
  EXPECT_TRUE(ReadBytes(Path("config.xml")) == before) << "the old file was replaced";
}

// A path comes back as the same file: a Japanese name is written as the
// text it is, and a str entry of an earlier version (the name as text) reads
// as that name's UTF-8 bytes, not as its Shift_JIS code.
TEST_F(ConfigFiles, PathsComeBackAsTheFilesTheyName) {
  const std::string poster = "/home/u/\u30DD\u30B9\u30BF\u30FC.vkp";  // ポスター.vkp
  CConfigFile store;
  store.SetPath("MainWindow", "LastOpenFile", poster);
  ASSERT_TRUE(store.Save(Path("config.xml")));
  // SetPath writes its own type, "path", and the name goes into the file unchanged, without a
  // detour through Shift_JIS.
  EXPECT_NE(ReadBytes(Path("config.xml")).find("<LastOpenFile type=\"path\" value=\"" + poster + "\" />"),
            std::string::npos)
      << ReadBytes(Path("config.xml"));

  const std::string table = "/home/u/\u8868.vkp";  // 表: its UTF-8 bytes read as Shift_JIS text
  const struct {
    std::string stored;
    std::string path;
    const char* fault;
  } rows[] = {
      {poster, poster, "a name read as its Shift_JIS code"},
      {"/home/u/\u301C\U0001F600.vkp", "/home/u/\u301C\U0001F600.vkp", "a name without Shift_JIS code lost"},
      {"/home/u/a.vkp", "/home/u/a.vkp", "a plain name changed"},
      {platform::SjisToUtf8(table), table, "a recent list of the first versions no longer reads"},
  };
  std::string entries;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    entries += "<P" + std::to_string(i) + " type=\"str\" value=\"" + rows[i].stored + "\"/>";
  }
  // All entries have the type "str", so GetPath has to work out the name from text. Three rows
  // hold the name itself; the fourth holds what its UTF-8 bytes give when they are taken for
  // Shift_JIS, and has to lead back to the same name.
  WriteBytes(Path("old.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><S>" + entries + "</S></Config>");
  CConfigFile old;
  ASSERT_TRUE(old.Load(Path("old.xml")));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].fault);
    const std::string key = "P" + std::to_string(i);
    std::string path;
    ASSERT_TRUE(old.GetPath("S", key, &path));
    EXPECT_EQ(path, rows[i].path);
    // This replaces the str entry under the same key with one of type path, so the second load
    // below no longer depends on the reading of old text.
    old.SetPath("S", key, path);  // what the next shut-down writes
  }
  ASSERT_TRUE(old.Save(Path("old.xml")));
  CConfigFile again;
  ASSERT_TRUE(again.Load(Path("old.xml")));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].fault);
    std::string path;
    ASSERT_TRUE(again.GetPath("S", "P" + std::to_string(i), &path));
    EXPECT_EQ(path, rows[i].path) << "after a second start";
  }
}

TEST_F(ConfigFiles, TextThatXmlCannotCarryIsLeftOutAndReported) {
  CConfigFile store;
  // The literal is split because a hex escape takes every hex digit that follows, and the b would
  // become part of it. XML 1.0 has no way to write the character 07, not even as a reference.
  store.SetStr("Config", "Bell", "a\x07" "b");
  CConfigValue raw;
  // These bytes are not valid UTF-8. SetStrUtf8 takes the text as UTF-8 without a conversion from
  // Shift_JIS, so they reach the save as they are.
  raw.SetStrUtf8("Broken", "\xFF\xFE");
  store.SetValue("Config", raw);
  store.SetNum("Config", "Kept", 3);
  // False here does not mean that nothing was written: the file is replaced, without the two
  // entries it cannot carry. After a failed write, in contrast, the old file stays.
  EXPECT_FALSE(store.Save(Path("config.xml")));
  EXPECT_EQ(ReadBytes(Path("config.xml")),
            kDecl + "<Config>\n    <Config>\n        <Kept type=\"num\" value=\"3\" />\n    </Config>\n"
                    "</Config>\n");
}

}  // namespace
}  // namespace tesk
