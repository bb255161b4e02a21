// The project file: the text written, the reading rules of each setting and
// page attribute, a file that fails to read leaving the open project as it
// was, hostile page names, and a save that cannot be made.
#include "project/CMangaViewProject.h"

#include "docfile/QuickReaders.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Saves and loads projects through real files in a temporary folder, then compares single fields
// or the whole XmlText. The fixture ties the steps together: Load writes the given text, reads it
// into one shared project and records whether page documents were missing. That project's page
// readers only count their calls and refuse, so a test can tell whether a document was opened at
// all. Some tests load project A first, so that a value left over from it would show. XmlText also
// serves as a snapshot of the state before a load that must fail.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Readers that count their calls and read nothing.
struct TCountingReaders {
  int calls = 0;
  TPageReaders Readers() {
    // The comma operator counts the call and then returns false. Both callbacks hold a pointer to
    // this object, so it must stay at its address for as long as a project may call them.
    return {[this](CImage32&, const std::string&, int&, int&) { return ++calls, false; },
            [this](const std::string&, TComicFrameInfo&) { return ++calls, false; }};
  }
};

// Project A: every setting away from its default, two pages.
std::string ProjectA() {
  // The literals join into one tag, so each piece that ends between two attributes needs its
  // trailing space. Both file names are blank, so loading A opens no page document.
  return std::string(kDeclaration) +
         R"(<Project begin="3" dir="1" nombre="false" width="25.8" height="36.4" unitx="1" unity="1" dpi="350" )"
         R"(type="0" nombreFont="Mincho" nombrePos="2" nombreSize="10.5" nombreAdjustX="3" nombreAdjustY="-4" )"
         R"(nombreEdgeEnabled="true" nombreEdgePixel="5"><Page filename="" spread="true" nombrePos="1"/>)"
         R"(<Page filename=""/></Project>)";
}

class ProjectFileTest : public ::testing::Test {
protected:
  // The readers must be in place before the first load, because LoadXml tries them on the pages it
  // links.
  ProjectFileTest() { project_.pageReaders = readers_.Readers(); }

  // The text as a file of the folder, loaded into the project.
  bool Load(const std::string& text, const std::string& name = "b.vkps") {
    // The default name differs from a.vkps, so a test can load A under that name and then try
    // other texts without overwriting A's file.
    WriteBytes(folder_ / name, text);
    return project_.LoadXml(folder_ / name, &missing_);
  }

  // Members are destroyed in reverse order: the project goes before the readers its callbacks
  // point to, and the folder goes last.
  CTempFolder folder_;
  TCountingReaders readers_;
  CMangaViewProject project_;
  // Starts as true so that a load which never sets it is noticed.
  bool missing_ = true;
};

TEST(ProjectFile, DefaultsAndPagesInTheirOrder) {
  CMangaViewProject project;
  ASSERT_EQ(project.pages.size(), 12u);
  project.SetPageCount(2);
  project.pages[0].filename = "p1.vkp";
  const std::string text = project.XmlText();
  // rfind with position 0 can match only at the very start, so this checks that the declaration
  // opens the text.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
  // One long literal pins the order and spacing of the attributes as well as their default values.
  EXPECT_NE(text.find("<Project begin=\"1\" dir=\"0\" nombre=\"true\" width=\"1024\" height=\"1024\" unitx=\"0\" "
                      "unity=\"0\" dpi=\"600\" type=\"-1\" nombreFont=\"\" nombrePos=\"0\" nombreSize=\"14\" "
                      "nombreAdjustX=\"0\" nombreAdjustY=\"0\" nombreEdgeEnabled=\"false\" nombreEdgePixel=\"2\">"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Page filename=\"p1.vkp\" spread=\"false\" nombrePos=\"-1\" nombreAdjustX=\"0\" "
                      "nombreAdjustY=\"0\" nombreDisabled=\"false\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Page filename=\"\" spread"), std::string::npos) << "a blank page keeps its place";

  project.width = 25.8;
  // Real numbers are written with six significant digits: 1234567 becomes 1.23457e+06, which
  // stands for 1234570, while 25.8 and 10.5 come out unchanged.
  project.height = 1234567.0;
  project.nombreInfo.nombreSize = 10.5;
  // The font name is held in Shift_JIS in memory and written as UTF-8, so the test converts it on
  // the way in and looks for the UTF-8 form in the text.
  project.nombreInfo.nombreFont = platform::Utf8ToSjis("ゴシック");
  const std::string changed = project.XmlText();
  for (const char* part : {"width=\"25.8\"", "height=\"1.23457e+06\"", "nombreSize=\"10.5\"",
                           "nombreFont=\"ゴシック\""}) {
    EXPECT_NE(changed.find(part), std::string::npos) << part;
  }
}

TEST_F(ProjectFileTest, WhatIsSavedIsReadBackTheSame) {
  CMangaViewProject saved;
  saved.SetPageCount(3);
  saved.begin = 2;
  saved.dir = 1;
  saved.width = 21.0;
  saved.unitx = 1;
  saved.dpi = 300;
  saved.nombreInfo.nombreFont = platform::Utf8ToSjis("ＭＳ 明朝");
  saved.nombreInfo.nombreEdgeEnabled = true;
  saved.pages[1].spread = true;
  saved.pages[2].nombrePos = 3;
  saved.pages[2].nombreAdjustY = -7;
  saved.pages[2].nombreDisabled = true;
  // SaveXml takes no path; it writes to projectPath, which therefore has to be set first.
  saved.projectPath = folder_ / "book.vkps";
  ASSERT_TRUE(saved.SaveXml());
  ASSERT_TRUE(project_.LoadXml(saved.projectPath, &missing_));
  EXPECT_FALSE(missing_);
  // Comparing the two texts covers every written setting and page attribute at once, including
  // those left at their defaults.
  EXPECT_EQ(project_.XmlText(), saved.XmlText()) << "the Japanese font name went to UTF-8 and back";
  EXPECT_EQ(project_.projectPath, saved.projectPath);
  EXPECT_EQ(project_.currentIndex, 0);
}

// Each file is read over project A: what the file lacks takes the default,
// never A's value.
TEST_F(ProjectFileTest, SettingsAreReadOverTheDefaultsAndStopAtTheFirstBadOne) {
  struct Row {
    const char* what;
    const char* attributes;
    std::vector<int> ints;  // begin, dir, unitx, unity, dpi, type, nombrePos, adjustX, adjustY, edge
    bool nombre;
    double width;
  };
  // Settings are read in a fixed order and the first bad one ends the reading. In the "abc" row
  // begin, dir, width, unitx and unity come before dpi and are taken as 5, 1, 30, 2 and 1, while
  // type and nombrePos come after it and stay at -1 and 0. Out-of-range numbers do not stop it: a
  // dpi of 1e9 becomes 10000, shifts end at -1000 or 1000, and an edge of 1000000000 becomes 64.
  const std::vector<Row> rows = {
      {"no attribute: every default, not A's", "", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, true, 1024.0},
      {"a real dpi is truncated", R"(dpi="600.9")", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, true, 1024.0},
      {"a dpi that is no number stops there: what follows keeps its default",
       R"(begin="5" dir="1" width="30" unitx="2" unity="1" dpi="abc" type="1" nombrePos="2")",
       {5, 1, 2, 1, 600, -1, 0, 0, 0, 2}, true, 30.0},
      {"TRUE is not true", R"(nombre="TRUE")", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, false, 1024.0},
      {"an empty text keeps the default", R"(nombre="" begin="")", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, true, 1024.0},
      {"a paper side of 0 is no size and stops the reading", R"(width="0" dpi="300")",
       {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, true, 1024.0},
      {"an endless side stops the reading", R"(width="1e999" dpi="300")", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2}, true,
       1024.0},
      {"an integer with a fraction stops the reading", R"(begin="1.5" dir="1")", {1, 0, 0, 0, 600, -1, 0, 0, 0, 2},
       true, 1024.0},
      {"hostile sizes are clamped to what the dialogs offer",
       R"(dpi="1e9" nombreAdjustX="-99999" nombreAdjustY="5000" nombreEdgePixel="1000000000")",
       {1, 0, 0, 0, 10000, -1, 0, -1000, 1000, 64}, true, 1024.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(Load(ProjectA(), "a.vkps"));
    // A bad setting does not make the load fail. It still returns true and the pages are still
    // read, which is why each row expects two of them.
    ASSERT_TRUE(Load(std::string(kDeclaration) + "<Project " + row.attributes + "><Page/><Page/></Project>"));
    const CMangaNombreInfo& n = project_.nombreInfo;
    EXPECT_EQ((std::vector<int>{project_.begin, project_.dir, project_.unitx, project_.unity, project_.dpi,
                                project_.type, n.nombrePos, n.nombreAdjustX, n.nombreAdjustY, n.nombreEdgePixel}),
              row.ints);
    EXPECT_EQ(project_.nombre, row.nombre);
    EXPECT_DOUBLE_EQ(project_.width, row.width);
    EXPECT_EQ(n.nombreFont, "") << "A's font is not taken";
    EXPECT_EQ(project_.GetPageCount(), 2);
    EXPECT_EQ(project_.currentIndex, 0);
  }
}

TEST_F(ProjectFileTest, PageAttributesThatAreAbsentOrBadKeepTheBlankPagesValues) {
  struct Row {
    const char* what;
    const char* attributes;
    bool spread;
    int pos, adjustX, adjustY;
    bool disabled;
  };
  // Unlike the project settings, a bad page attribute affects only itself. The text "x", the
  // fraction "1.5" and the leading blank in " 2" each fall back to the blank page's value. The two
  // kinds of range differ: a position of 7 is dropped for -1, but a shift of 99999 is clamped to
  // 1000.
  const std::vector<Row> rows = {
      {"absent: a blank page", "", false, -1, 0, 0, false},
      {"all given", R"(spread="true" nombrePos="2" nombreAdjustX="4" nombreAdjustY="-3" nombreDisabled="true")",
       true, 2, 4, -3, true},
      {"TRUE is not true", R"(spread="TRUE" nombreDisabled="TRUE")", false, -1, 0, 0, false},
      {"no numbers: the load goes on with the defaults",
       R"(nombrePos="x" nombreAdjustX="1.5" nombreAdjustY=" 2")", false, -1, 0, 0, false},
      {"a position that is none of the four", R"(nombrePos="7")", false, -1, 0, 0, false},
      {"shifts beyond the dialog's range", R"(nombreAdjustX="99999" nombreAdjustY="-99999")", false, -1, 1000,
       -1000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(Load(std::string(kDeclaration) + "<Project><Page " + row.attributes + "/></Project>"));
    ASSERT_EQ(project_.GetPageCount(), 1);
    const CMangaPage& page = project_.pages[0];
    EXPECT_EQ(page.spread, row.spread);
    EXPECT_EQ((std::vector<int>{page.nombrePos, page.nombreAdjustX, page.nombreAdjustY}),
              (std::vector<int>{row.pos, row.adjustX, row.adjustY}));
    EXPECT_EQ(page.nombreDisabled, row.disabled);
  }
}

TEST_F(ProjectFileTest, AProjectWithoutPagesHasNoSelectionAndSavesNoPage) {
  // The unknown element is skipped and does not count as a page.
  ASSERT_TRUE(Load(std::string(kDeclaration) + "<Project begin=\"1\"><Other/></Project>"));
  EXPECT_EQ(project_.GetPageCount(), 0);
  // With no page to select the index is -1, where a project with pages starts at 0.
  EXPECT_EQ(project_.currentIndex, -1);
  EXPECT_EQ(project_.XmlText().find("<Page"), std::string::npos);
}

// A file that does not read changes nothing: no later save can put an empty
// page list into the previous project's file.
TEST_F(ProjectFileTest, AFileThatFailsToReadLeavesTheOpenProjectAsItWas) {
  ASSERT_TRUE(Load(ProjectA(), "a.vkps"));
  // A successful load selects page 0, so choosing page 1 here would reveal a failed load that
  // resets the selection.
  project_.currentIndex = 1;
  const std::string before = project_.XmlText();
  std::string tooMany = std::string(kDeclaration) + "<Project>";
  // The <= makes one page more than the limit, the smallest count that has to be refused.
  for (int i = 0; i <= kMaxProjectPages; ++i) tooMany += "<Page/>";
  tooMany += "</Project>";
  struct Row {
    const char* what;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"not XML", "this is not a project"},
      {"an XML file that is no project", std::string(kDeclaration) + "<Vorkel/>"},
      {"a project cut short", std::string(kDeclaration) + "<Project><Page filename=\"x.vkp\""},
      {"more pages than a project holds", tooMany},
      {"an empty file", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set again for each row, because the previous load has already turned it to false.
    missing_ = true;
    EXPECT_FALSE(Load(row.text));
    EXPECT_FALSE(missing_) << "set to false at the start";
    EXPECT_EQ(project_.XmlText(), before);
    EXPECT_EQ(project_.projectPath, folder_ / "a.vkps");
    EXPECT_EQ(project_.currentIndex, 1);
  }
  EXPECT_FALSE(project_.LoadXml(folder_ / "none.vkps", &missing_));
  EXPECT_FALSE(project_.LoadXml(folder_.Path(), &missing_)) << "a folder is no project file";
  EXPECT_EQ(project_.XmlText(), before);
  // SaveXml goes to the path the project still holds. Had a failed load switched projectPath to
  // b.vkps, a.vkps would not receive this text.
  ASSERT_TRUE(project_.SaveXml());
  EXPECT_EQ(ReadBytes(folder_ / "a.vkps"), before) << "A's file gets A's pages back";
}

// A page name from a file is taken only as a bare .vkp name inside the
// project's folder; every other name unlinks its page unread, even where a
// file of that name is there to be found.
TEST_F(ProjectFileTest, HostilePageNamesReachNothingOutsideTheProjectFolder) {
  // Sits beside the book folder, so "../x.vkp" from the project leads exactly here.
  const std::string outside = folder_ / "x.vkp";
  const std::string planted = "planted, must stay untouched";
  WriteBytes(outside, planted);
  ASSERT_EQ(mkdir((folder_ / "book").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((folder_ / "book/sub").c_str(), 0700), 0);
  // These two files really exist under the names "sub/x.vkp" and "x.png", so a refusal comes from
  // the name and not from a file that is absent.
  WriteBytes(folder_ / "book/sub/x.vkp", planted);
  WriteBytes(folder_ / "book/x.png", planted);
  // The time of the last change is kept as well as the content, because rewriting the same bytes
  // would leave the content equal.
  struct stat before {};
  ASSERT_EQ(stat(outside.c_str(), &before), 0);
  // The list covers parent steps, absolute paths, subfolders and drive prefixes, with both kinds
  // of slash, then a wrong extension, an extension with nothing before it, and a control
  // character.
  const std::vector<std::string> names = {"../x.vkp", "..\\x.vkp", outside, "/etc/passwd", "sub/x.vkp",
                                          "sub\\x.vkp", "C:\\x.vkp", "C:x.vkp", "x.png", ".vkp", "..", "x\n.vkp"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    readers_.calls = 0;
    const std::string text = std::string(kDeclaration) + "<Project><Page filename=\"" + name +
                             "\"/><Page filename=\"\"/></Project>";
    ASSERT_TRUE(Load(text, "book/book.vkps"));
    // Each load first sets the flag to false, so true here comes from this name and not from the
    // one before. An unlinked page is reported, yet the load itself succeeds.
    EXPECT_TRUE(missing_);
    EXPECT_FALSE(project_.pages[0].HasFile()) << "the page is unlinked";
    EXPECT_EQ(readers_.calls, 0) << "nothing was opened";
    EXPECT_FALSE(IsBarePageName(name));
  }
  EXPECT_EQ(ReadBytes(outside), planted);
  struct stat after {};
  ASSERT_EQ(stat(outside.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The rule must not refuse too much: an upper-case extension, Japanese characters and two dots
  // inside a name are all accepted, since none of them leaves the folder.
  for (const char* name : {"0001.vkp", "PAGE.VKP", "ページ〜1.vkp", "a..b.vkp"}) EXPECT_TRUE(IsBarePageName(name)) << name;
}

TEST_F(ProjectFileTest, APageWhoseDocumentIsGoneIsUnlinkedAndReported) {
  ASSERT_EQ(mkdir((folder_ / "book").c_str(), 0700), 0);
  WriteBytes(folder_ / "book/0001.vkp", "a page document");
  // Three cases in one file: a document that exists but that both readers refuse, one that does
  // not exist, and a page with no name.
  ASSERT_TRUE(Load(std::string(kDeclaration) +
                       R"(<Project><Page filename="0001.vkp"/><Page filename="0002.vkp"/><Page/></Project>)",
                   "book/book.vkps"));
  EXPECT_TRUE(missing_);
  EXPECT_EQ(project_.pages[0].filename, "0001.vkp") << "a file that is there but does not read stays linked";
  EXPECT_FALSE(project_.pages[1].HasFile());
  EXPECT_FALSE(project_.pages[2].HasFile());
  // Two calls in total means that the absent document and the blank page never reached a reader.
  EXPECT_EQ(readers_.calls, 2) << "both readers tried the one document that is there";

  // The first load left the flag true, so this one also shows that it is cleared when no document
  // is gone.
  ASSERT_TRUE(Load(std::string(kDeclaration) + R"(<Project><Page filename="0001.vkp"/><Page/></Project>)",
                   "book/book.vkps"));
  EXPECT_FALSE(missing_) << "a blank page is not a missing one";
}

// The page of a document window is found by its real path: a link or a "."
// part reaches the same file, two names Shift_JIS cannot tell apart do not.
TEST_F(ProjectFileTest, PagesAreFoundByTheirRealPaths) {
  ASSERT_EQ(mkdir((folder_ / "book").c_str(), 0700), 0);
  // This name holds the wave dash U+301C and the second file a fullwidth tilde. Both exist on
  // disk, so a comparison made after conversion to Shift_JIS could mistake one for the other.
  const std::string wave = "波\u301c線.vkp";
  WriteBytes(folder_ / ("book/" + wave), "page");
  WriteBytes(folder_ / "book/波～線.vkp", "twin");
  // Gives the same folder a second path, which matches the project's only once the link is
  // resolved.
  ASSERT_EQ(symlink((folder_ / "book").c_str(), (folder_ / "link").c_str()), 0);
  ASSERT_TRUE(Load(std::string(kDeclaration) + "<Project><Page/><Page filename=\"" + wave + "\"/></Project>",
                   "book/book.vkps"));
  EXPECT_EQ(project_.GetPagePath(1), folder_ / ("book/" + wave));
  int index = -1;
  EXPECT_NE(project_.FindPageByPath(folder_ / ("book/" + wave), &index), nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(project_.FindPageOfFile(folder_ / ("link/./" + wave)), 1);
  EXPECT_TRUE(project_.HasPagePath(folder_ / ("book/../book/" + wave)));
  EXPECT_FALSE(project_.HasPagePath(folder_ / "book/波～線.vkp"));
  // Page 0 is blank, and joining the folder with its blank name would give this very path.
  EXPECT_FALSE(project_.HasPagePath(folder_ / "book/")) << "a blank page names no file";
}

// The folder cannot take a new file: the save says so and the old file stays.
TEST_F(ProjectFileTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  ASSERT_EQ(mkdir((folder_ / "book").c_str(), 0700), 0);
  CMangaViewProject project;
  project.projectPath = folder_ / "book/book.vkps";
  ASSERT_TRUE(project.SaveXml());
  const std::string old = ReadBytes(project.projectPath);
  // Changing the owner needs root, and root is not held back by permission bits, so the save has
  // to run as another user. A group of -1 leaves the group as it is.
  ASSERT_EQ(chown((folder_ / "book").c_str(), testing::UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chown(project.projectPath.c_str(), testing::UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
  // Read and search stay allowed but writing does not, so no new file can be created in the
  // folder.
  ASSERT_EQ(chmod((folder_ / "book").c_str(), 0555), 0);
  // The other user must be able to pass through the temporary folder to reach the book folder.
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0755), 0);
  // Changes the text from the default 12 pages to 3, so that a save which did go through would
  // alter the file.
  project.SetPageCount(3);
  const std::optional<bool> saved = testing::RunUnprivileged([&] { return project.SaveXml(); });
  // Restored before any assertion, because a failing ASSERT returns at once and would leave a
  // folder that cannot be emptied.
  chmod((folder_ / "book").c_str(), 0700);
  // The result is empty if the call gave no answer, so this is checked before it is dereferenced.
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(*saved);
  EXPECT_EQ(ReadBytes(project.projectPath), old);
  EXPECT_EQ(testing::NamesIn(folder_ / "book"), std::vector<std::string>{"book.vkps"}) << "no file left beside it";
}

}  // namespace
}  // namespace tesk
