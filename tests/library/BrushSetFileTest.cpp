// Brush-set files: what a file gives, what is held within range, and what
// is written.
#include "library/BrushSetFile.h"

#include "brush/script/BrushScriptHost.h"
#include "brush/script/CBrushScriptState.h"
#include "library/BrushScriptParameters.h"
#include "library/DefaultBrushes.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Wraps brush elements in the root that the reader asks for.
std::string Set(const std::string& brushes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brushes>" + brushes + "</Brushes>\n";
}

// Reads the given elements through a real file. A failed read is reported with its element but
// does not stop the test, so callers check the size before they use an entry.
std::vector<CBrushInfo> ReadOne(const std::string& element) {
  CTempFolder folder;
  WriteBytes(folder / "brush.xml", Set(element));
  std::vector<CBrushInfo> brushes;
  EXPECT_EQ(ReadBrushSet(folder / "brush.xml", brushes), TBrushSetRead::kRead) << element;
  return brushes;
}

TEST(BrushSetFile, MissingDamagedAndEmptyFiles) {
  CTempFolder folder;
  struct TRow {
    const char* what;
    const char* content;  // null: no file
    TBrushSetRead result;
    std::size_t after;  // brushes in the list afterwards (one was there)
  };
  // A missing or damaged file leaves the caller's list as it was, while a sound file without
  // brushes empties it. An empty file counts as damaged, not as an empty set. In the last row the
  // brush read replaces the one that was there.
  const TRow rows[] = {
      {"no file", nullptr, TBrushSetRead::kMissing, 1},
      {"not XML", "<Brushes><Brush", TBrushSetRead::kDamaged, 1},
      {"another root", "<Palette><Brush type=\"pen\"/></Palette>", TBrushSetRead::kDamaged, 1},
      {"empty file", "", TBrushSetRead::kDamaged, 1},
      {"root without brushes", "<Brushes><Other/></Brushes>", TBrushSetRead::kEmpty, 0},
      {"one brush", "<Brushes><Brush type=\"pen\" R=\"3\"/><Other/></Brushes>", TBrushSetRead::kRead, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = folder / (std::string(row.what) + ".xml");
    // The first row writes nothing, so its path stays missing.
    if (row.content != nullptr) WriteBytes(path, row.content);
    std::vector<CBrushInfo> brushes(1);
    brushes[0].name = "kept";
    EXPECT_EQ(ReadBrushSet(path, brushes), row.result);
    ASSERT_EQ(brushes.size(), row.after);
    // The row that is read also ends with one brush, but a new one, so its name is not compared.
    if (row.result != TBrushSetRead::kRead && row.after == 1) {
      EXPECT_EQ(brushes[0].name, "kept");
    }
  }
}

TEST(BrushSetFile, ValuesAreHeldWithinWhatTheSettersAllow) {
  struct TRow {
    const char* element;
    double size, minR, alpha, control;
    int option0;  // -1: not checked
  };
  // Sizes are held to 1 to 500, minR and alpha to 0 to 1, and control to 0.01 to 4. The round
  // brush has higher floors, 20 for the size and 0.6 for minR. An absent control gives 1, whereas
  // an unreadable one gives the lowest value. An alpha of 1e999 counts as unreadable and gives 0,
  // not 1.
  const TRow rows[] = {
      {R"(<Brush type="pen" R="15" minR="0.5" alpha="0.5" control="2"/>)", 15, 0.5, 0.5, 2, -1},
      {R"(<Brush type="pen"/>)", 1, 0, 0, 1, -1},  // nothing given: the smallest size, a linear curve
      {R"(<Brush type="pen" R="0" minR="-1" alpha="-2" control="0"/>)", 1, 0, 0, 0.01, -1},
      {R"(<Brush type="pen" R="9000" minR="7" alpha="3" control="100"/>)", 500, 1, 1, 4, -1},
      {R"(<Brush type="pen" R="abc" minR="x" alpha="1e999" control="nan"/>)", 1, 0, 0, 0.01, -1},
      {R"(<Brush type="round" R="5" minR="0.1" alpha="1"/>)", 20, 0.6, 1, 1, 60},
      {R"(<Brush type="edge" R="10" option0="2"/>)", 10, 0, 0, 1, 5},
      {R"(<Brush type="wc" R="10" option0="120"/>)", 10, 0, 0, 1, 100},
      {R"(<Brush type="wc" R="10" option0="-5"/>)", 10, 0, 0, 1, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.element);
    const std::vector<CBrushInfo> brushes = ReadOne(row.element);
    ASSERT_EQ(brushes.size(), 1u);
    const CBrushInfo& brush = brushes[0];
    EXPECT_DOUBLE_EQ(brush.size, row.size);
    // The file holds one size, R, and it sets both the current and the default size.
    EXPECT_DOUBLE_EQ(brush.defaultSize, row.size);
    EXPECT_DOUBLE_EQ(brush.minR, row.minR);
    EXPECT_DOUBLE_EQ(brush.alpha, row.alpha);
    EXPECT_DOUBLE_EQ(brush.control, row.control);
    if (row.option0 >= 0) {
      EXPECT_EQ(brush.property.value[0], row.option0);
    }
  }
}

TEST(BrushSetFile, KindsAndSoftEdge) {
  struct TRow {
    const char* type;
    const char* softEdge;  // null: absent
    int kind;
    bool soft;
  };
  // Soft edge matters for two types and each has its own default: wc is soft unless told false,
  // and erase is hard unless told exactly true, so TRUE does not count. A pen ignores the
  // attribute. Types are compared with case, and Pen falls back to a pen.
  const TRow rows[] = {
      {"wc", nullptr, kBrushWatercolour, true},     {"wc", "false", kBrushWatercolour, false},
      {"erase", nullptr, kBrushEraser, false},      {"erase", "true", kBrushEraser, true},
      {"erase", "TRUE", kBrushEraser, false},       {"air", nullptr, kBrushAirbrush, false},
      {"blur", nullptr, kBrushBlur, false},         {"program", nullptr, kBrushScript, false},
      {"bitmap", nullptr, kBrushBitmap, false},     {"Pen", nullptr, kBrushPen, false},
      {"pen", "true", kBrushPen, false},
  };
  for (const TRow& row : rows) {
    std::string element = std::string("<Brush type=\"") + row.type + "\" R=\"4\"";
    // The attribute is left out when the row has none, because absent and false mean different
    // things for wc.
    if (row.softEdge != nullptr) element += std::string(" softEdge=\"") + row.softEdge + "\"";
    element += "/>";
    SCOPED_TRACE(element);
    const std::vector<CBrushInfo> brushes = ReadOne(element);
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].kind, row.kind);
    EXPECT_EQ(brushes[0].softEdge, row.soft);
  }
}

TEST(BrushSetFile, NamesOfScriptsAndTipsAreBareFileNames) {
  // Both slashes and backslashes end a folder part, and only what follows the last of them is
  // kept. A name that ends in a separator or consists of dots becomes empty.
  const std::pair<const char*, const char*> rows[] = {
      {"dots.bs", "dots.bs"},
      {"..\\..\\secret.bs", "secret.bs"},
      {"/etc/passwd", "passwd"},
      {"sub/..", ""},
      {"..", ""},
      {"C:\\brushes\\", ""},
  };
  for (const auto& [file, bare] : rows) {
    SCOPED_TRACE(file);
    // Tips and scripts keep their names in different fields, so each row is read once as either
    // type.
    const std::vector<CBrushInfo> bitmap = ReadOne(std::string("<Brush type=\"bitmap\" file=\"") + file + "\"/>");
    ASSERT_EQ(bitmap.size(), 1u);
    EXPECT_EQ(bitmap[0].bitmapFile, bare);
    const std::vector<CBrushInfo> script = ReadOne(std::string("<Brush type=\"program\" file=\"") + file + "\"/>");
    ASSERT_EQ(script.size(), 1u);
    EXPECT_EQ(script[0].scriptFile, bare);
  }
  // A Shift_JIS name whose second byte is a backslash stays whole.
  const std::string sjis = platform::Utf8ToSjis("表.png");
  // Cutting the name at that byte would leave .png.
  EXPECT_EQ(BareBrushFileName(sjis), sjis);
}

// A script brush whose script is not there keeps its stored values, and the
// next save writes them back.
TEST(BrushSetFile, ScriptValuesSurviveAMissingScript) {
  CTempFolder folder;
  // The folder named here is not created, so the script cannot be found.
  SetBrushScriptFolder(folder / "bs");
  WriteBytes(folder / "brush.xml",
                Set(R"(<Brush type="program" name="s" R="12" file="gone.bs" option0="7" option2="90"/>)"));
  std::vector<CBrushInfo> brushes;
  ASSERT_EQ(ReadBrushSet(folder / "brush.xml", brushes), TBrushSetRead::kRead);
  ASSERT_EQ(brushes.size(), 1u);
  // The count reaches to the highest option given: option2 makes three slots, although option1 is
  // absent.
  EXPECT_EQ(brushes[0].property.count, 3);
  ASSERT_TRUE(WriteBrushSet(folder / "again.xml", brushes));
  const std::string written = ReadBytes(folder / "again.xml");
  EXPECT_NE(written.find("option0=\"7\""), std::string::npos) << written;
  EXPECT_NE(written.find("option2=\"90\""), std::string::npos) << written;
  SetBrushScriptFolder("");
}

// Scripts whose top level is busy: each script file runs once however many
// brushes name it, all of a set's scripts together within one call's work,
// and a brush left unread keeps its stored values until it is first used.
TEST(BrushSetFile, ScriptsAreReadOnceEachWithinOneBudgetForTheSet) {
  CTempFolder folder;
  std::filesystem::create_directories(folder / "bs");
  SetBrushScriptFolder(folder / "bs");
  // About a million units of work at the top level for each million rounds.
  const auto script = [](int millions) {
    // The empty loop costs work as soon as the file is read, which is how the test tells reading a
    // script from skipping it. The declared default is 40, so a stored 7 can be told apart from
    // it.
    return "for i = 1, " + std::to_string(millions) + "e6 do end\n"
           "function param1() return 'size', 0, 100, 40 end\nfunction main() end\n";
  };
  const auto read = [&](const std::vector<std::string>& files, std::vector<CBrushInfo>& brushes) {
    std::string elements;
    for (const std::string& file : files) elements += "<Brush type=\"program\" file=\"" + file + "\" option0=\"7\"/>";
    WriteBytes(folder / "brush.xml", Set(elements));
    // The counter covers the work of all script states together, so its growth over the call is
    // the cost of the whole set.
    const std::int64_t before = CBrushScriptState::WorkOfEveryState();
    EXPECT_EQ(ReadBrushSet(folder / "brush.xml", brushes), TBrushSetRead::kRead);
    EXPECT_EQ(brushes.size(), files.size());
    return CBrushScriptState::WorkOfEveryState() - before;
  };
  // The option's name comes from the script and not from the set file, so it shows whether the
  // script was read.
  const auto declared = [](const CBrushInfo& brush) { return brush.property.name[0] == "size"; };

  WriteBytes(folder / "bs/shared.bs", script(1));
  std::vector<CBrushInfo> shared;
  const std::int64_t once = read(std::vector<std::string>(40, "shared.bs"), shared);
  // One run costs a little over a million units. More than a million proves that the script ran,
  // and less than two million that the forty brushes shared that one run.
  EXPECT_GT(once, 1'000'000);
  EXPECT_LT(once, 2'000'000) << "the script ran more than once";
  for (const CBrushInfo& brush : shared) {
    EXPECT_TRUE(declared(brush));
    EXPECT_EQ(brush.property.count, 1);
    // The stored 7 wins over the script's default of 40.
    EXPECT_EQ(brush.property.value[0], 7);
  }

  std::vector<std::string> files;
  // Twelve scripts of about 3 million units each would need some 36 million, more than the set is
  // allowed.
  for (int i = 0; i < 12; ++i) {
    files.push_back("busy" + std::to_string(i) + ".bs");
    WriteBytes(folder / ("bs/" + files.back()), script(3));
  }
  std::vector<CBrushInfo> busy;
  const std::int64_t spent = read(files, busy);
  // The small extra allows for work done beyond the limit before the reading stops.
  EXPECT_LE(spent, TBrushScriptLimits{}.callWork + 100'000);
  const auto unread = std::count_if(busy.begin(), busy.end(), [&](const CBrushInfo& b) { return !declared(b); });
  // Between five and seven of the twelve scripts are left unread, so the budget is spent on the
  // others.
  EXPECT_GE(unread, 5);
  EXPECT_LE(unread, 7);
  CBrushInfo& last = busy.back();
  ASSERT_FALSE(declared(last));
  EXPECT_EQ(last.property.count, 1) << "the stored value stays in use";
  EXPECT_EQ(last.property.value[0], 7);
  // Read on its own, the script is no longer held back by what the rest of the set has used. The
  // brush gains its declared name and keeps the stored value of 7.
  ASSERT_TRUE(RefreshScriptParameters(last, false)) << "selected, the brush reads its script alone";
  EXPECT_TRUE(declared(last));
  EXPECT_EQ(last.property.value[0], 7);
  // The setting outlives the test, so it is cleared before the temporary folder is removed.
  SetBrushScriptFolder("");
}

TEST(BrushSetFile, DefaultBrushesAreWrittenAsExpectedAndReadBack) {
  CTempFolder folder;
  std::vector<CBrushInfo> defaults;
  CreateDefaultBrushes(defaults);
  defaults[0].size = 33.0;  // the current size is not stored
  ASSERT_TRUE(WriteBrushSet(folder / "brush.xml", defaults));
  const std::string text = ReadBytes(folder / "brush.xml");
  // The search moves forward only, so the types must appear in this order, and stepping past each
  // match makes the second pen a second element.
  std::size_t at = 0;
  for (const char* type : {"pen", "pen", "air", "wc", "edge", "round", "blur", "erase"}) {
    at = text.find(std::string("type=\"") + type + "\"", at);
    ASSERT_NE(at, std::string::npos) << type;
    ++at;
  }
  EXPECT_EQ(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), 0u);
  int softEdges = 0;
  for (std::size_t p = text.find("softEdge"); p != std::string::npos; p = text.find("softEdge", p + 1)) ++softEdges;
  // Two of the eight brushes carry the attribute; the other types do not write it.
  EXPECT_EQ(softEdges, 2);
  for (const char* option : {"option0=\"55\" option1=\"50\"", "option0=\"25\"", "option0=\"60\" option1=\"35\" option2=\"20\"",
                             "option0=\"40\""}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  EXPECT_NE(text.find("R=\"8.5\""), std::string::npos);
  EXPECT_NE(text.find("R=\"15\""), std::string::npos);

  std::vector<CBrushInfo> read;
  ASSERT_EQ(ReadBrushSet(folder / "brush.xml", read), TBrushSetRead::kRead);
  ASSERT_EQ(read.size(), defaults.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].kind, defaults[i].kind);
    EXPECT_EQ(read[i].name, defaults[i].name);
    // The size read is compared with the default size, since the first brush's current size was
    // changed to 33 before the write.
    EXPECT_DOUBLE_EQ(read[i].size, defaults[i].defaultSize);
    EXPECT_DOUBLE_EQ(read[i].minR, defaults[i].minR);
    EXPECT_EQ(read[i].pressTrans, defaults[i].pressTrans);
    EXPECT_EQ(read[i].softEdge, defaults[i].softEdge);
    EXPECT_EQ(read[i].property.count, defaults[i].property.count);
    EXPECT_EQ(read[i].property.value, defaults[i].property.value);
  }
}

// Several kinds share one text: 2 and 8 both give wc, and 3 and 9 both give air. The exact kind is
// therefore lost in the file, and reading gives one kind for each text.
TEST(BrushSetFile, KindTexts) {
  const std::pair<int, const char*> rows[] = {{0, "pen"},    {1, "erase"}, {2, "wc"},     {3, "air"},
                                              {4, "edge"},   {5, "blur"},  {6, "pen"},    {8, "wc"},
                                              {9, "air"},    {12, "pen"},  {13, "round"}, {14, "program"},
                                              {15, "bitmap"}, {16, "pen"}};
  for (const auto& [kind, text] : rows) EXPECT_STREQ(BrushKindText(kind), text) << kind;
}

// What the program writes it reads: a group far larger than a user keeps
// (the default brushes over and over, 200,000 of them, 27 MB) comes back
// whole...
TEST(BrushSetFile, ALargeSetReadsBack) {
  CTempFolder folder;
  std::vector<CBrushInfo> defaults;
  CreateDefaultBrushes(defaults);
  // The fill below takes a remainder by this size, so an empty list would divide by zero.
  ASSERT_FALSE(defaults.empty());
  std::vector<CBrushInfo> brushes;
  brushes.reserve(200'000);
  while (brushes.size() < 200'000) brushes.push_back(defaults[brushes.size() % defaults.size()]);
  ASSERT_TRUE(WriteBrushSet(folder / "brush.xml", brushes));
  std::vector<CBrushInfo> read;
  ASSERT_EQ(ReadBrushSet(folder / "brush.xml", read), TBrushSetRead::kRead);
  ASSERT_EQ(read.size(), brushes.size());
  // The last brush is compared as well as the count, so a set cut short or shifted at the end
  // would show.
  EXPECT_EQ(read.back().name, brushes.back().name);
  EXPECT_EQ(read.back().kind, brushes.back().kind);
}

// ...and one that would print past the reader's cap is not written at all.
TEST(BrushSetFile, ASetPrintingPastTheCapIsNotWritten) {
  CTempFolder folder;
  WriteBytes(folder / "brush.xml", "old");
  std::vector<CBrushInfo> brushes(1);
  // A quotation mark inside an attribute prints as six bytes, so a sixth of the cap in marks fills
  // about the whole cap, and the rest of the element pushes the text past it.
  brushes[0].name = std::string(kMaxBrushSetBytes / 6, '"');
  bool tooLarge = false;
  EXPECT_FALSE(WriteBrushSet(folder / "brush.xml", brushes, &tooLarge));
  // The flag tells the caller that the size was the reason, as distinct from a write that failed.
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(ReadBytes(folder / "brush.xml"), "old");
}

TEST(BrushSetFile, AFailedWriteKeepsTheOldFile) {
  CTempFolder folder;
  WriteBytes(folder / "brush.xml", "old");
  // The file becomes read-only while its folder stays writable. On a POSIX system renaming a new
  // file over it would still be allowed, so the writer has to respect the old file's own
  // permission to pass.
  std::filesystem::permissions(folder / "brush.xml", std::filesystem::perms::owner_read);
  EXPECT_FALSE(WriteBrushSet(folder / "brush.xml", std::vector<CBrushInfo>(1)));
  EXPECT_EQ(ReadBytes(folder / "brush.xml"), "old");
}

}  // namespace
}  // namespace tesk
