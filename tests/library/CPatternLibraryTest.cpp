// The pattern library on disk: group folders, side files made once and then
// used as they stand, screentone folders and the group list.
#include "library/CPatternLibrary.h"
#include "library/PatternTiles.h"

#include "library/PatternFile.h"
#include "platform_qt/CDesktopServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tesk {
namespace {

using testing::TBytes;

class CPatternLibraryTest : public ::testing::Test {
protected:
  // Groups are addressed by number, and this order gives the numbers: 0 is "--", 1 is A and so on
  // to 5 for E. The thumb and loop folders stand ready but empty, so a side file found later was
  // written by the library or by the test itself.
  void SetUp() override {
    for (const char* group : {"--", "A", "B", "C", "D", "E"}) {
      std::filesystem::create_directories(settings_ / (std::string("pattern/") + group + "/thumb"));
      std::filesystem::create_directories(settings_ / (std::string("pattern/") + group + "/loop"));
    }
  }
  // Path of a file in group 0, the group used by the tests that need just one. A name such as
  // "thumb/a_png.bmp" reaches its side files.
  std::string Group(const std::string& name) const { return settings_ / ("pattern/--/" + name); }
  // Looks an entry up by file name, so a test need not rely on the listing order. The pointer
  // leads into library_.Patterns and must not be used after a scan or a command has changed that
  // list; nullptr means the file was not listed.
  const CTextureInfo* Find(const std::string& name) const {
    for (const CTextureInfo& entry : library_.Patterns) {
      if (entry.FileName == name) return &entry;
    }
    return nullptr;
  }
  // Must be declared before library_, whose initializer takes the path from it: members are built
  // in declaration order.
  testing::CTempFolder settings_;
  CPatternLibrary library_{settings_.Path()};
};

TEST_F(CPatternLibraryTest, FoldersOfTheGroups) {
  EXPECT_EQ(library_.GetPatternFolder(0), settings_ / "pattern/--/");
  EXPECT_EQ(library_.GetPatternFolder(5), settings_ / "pattern/E/");
  // The two ends of the range differ: a negative number gives the settings folder itself, a number
  // past the last group gives an empty string.
  EXPECT_EQ(library_.GetPatternFolder(-1), settings_.Path());
  EXPECT_EQ(library_.GetPatternFolder(6), "");  // no tone groups listed yet
  std::filesystem::create_directories(settings_ / "tone/dots");
  // Tone folders get numbers when the group list is built, not when they appear on disk. They
  // follow the six fixed groups, so the first one is number 6.
  library_.RebuildGroups({}, 0);
  EXPECT_EQ(library_.GetPatternFolder(6), settings_ / "tone/dots/");
}

// The two patterns share the stem "a". The extension goes into the side file name, giving
// a_png.bmp and a_bmp.bmp, so neither overwrites the other. The text file and the folder called
// sub.png must stay out of the list.
TEST_F(CPatternLibraryTest, ScanListsPatternFilesAndMakesTheirSideFiles) {
  testing::WriteFile(Group("a.png"), testing::MakePng({.width = 2, .height = 1, .rows = {{255, 0, 0, 0, 0, 255}}}));
  testing::WriteFile(Group("a.bmp"), testing::SolidBmp24(100, 40, 0x00FF00));
  testing::WriteFile(Group("b.txt"), {'x'});
  std::filesystem::create_directory(Group("sub.png"));
  library_.ScanPatternFolder(0);
  ASSERT_EQ(library_.Patterns.size(), 2u);
  EXPECT_EQ(library_.Selected, 0);
  for (const char* side : {"a_png.bmp", "a_bmp.bmp"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Group(std::string("thumb/") + side))) << side;
    EXPECT_TRUE(std::filesystem::is_regular_file(Group(std::string("loop/") + side))) << side;
  }
  const CTextureInfo* bmp = Find("a.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->FilePath, Group("a.bmp"));
  EXPECT_EQ(bmp->Thumbnail.GetWidth(), 50);
  EXPECT_EQ(bmp->LoopImage.GetWidth(), 256);
  EXPECT_EQ(bmp->LoopImage.GetHeight(), 128);
  // The middle of the 50 pixel thumbnail. Pixels read as alpha, red, green, blue from the top byte
  // down, so the 24 bit green of the file comes back opaque.
  EXPECT_EQ(bmp->Thumbnail.GetPixel(25, 25), 0xFF00FF00u);
  EXPECT_EQ(bmp->SmallThumbnail.GetWidth(), 25);
  EXPECT_EQ(bmp->SmallLoopImage.GetWidth(), 25);
  EXPECT_EQ(bmp->ToneName, "");
}

// The pattern goes from red to blue under the same name. A side file that exists wins over the
// pattern, so blue shows up once the old thumbnail is deleted, not when the pattern changes.
TEST_F(CPatternLibraryTest, SideFilesAreMadeOnlyWhenMissing) {
  testing::WriteFile(Group("a.png"), testing::MakePng({.width = 1, .height = 1, .rows = {{255, 0, 0}}}));
  library_.ScanPatternFolder(0);
  const TBytes thumb = testing::ReadFile(Group("thumb/a_png.bmp"));
  // Guards the comparisons below, which would say little about a thumbnail that had no bytes to
  // begin with.
  ASSERT_FALSE(thumb.empty());
  // Editing the pattern keeps the old side files...
  testing::WriteFile(Group("a.png"), testing::MakePng({.width = 1, .height = 1, .rows = {{0, 0, 255}}}));
  library_.ScanPatternFolder(0);
  EXPECT_EQ(testing::ReadFile(Group("thumb/a_png.bmp")), thumb);
  ASSERT_EQ(library_.Patterns.size(), 1u);
  // Still red although the file is blue by now: the picture in memory comes from the side file
  // too, not from the pattern.
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetPixel(25, 25), 0xFFFF0000u);
  // ...and a side file removed by hand is made anew from the pattern as it is now.
  std::filesystem::remove(Group("thumb/a_png.bmp"));
  library_.ScanPatternFolder(0);
  EXPECT_NE(testing::ReadFile(Group("thumb/a_png.bmp")), thumb);
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetPixel(25, 25), 0xFF0000FFu);
}

// Both spellings are listed and x.TQ2 even gets its thumbnail, but the tone name is taken from
// y.tq2 alone. The extension test for names is case sensitive while the one for listing is not.
TEST_F(CPatternLibraryTest, ScreentoneNamesOnlyForTheLowerCaseExtension) {
  // The first picture has 16 x 16 pixels in 32 bytes, one bit for each. The second is 2 x 1 with a
  // byte for each pixel, and it is the one expected in ToneImage: width 2, with the value 4 at x =
  // 1.
  const TBytes tone = testing::MakeTq2("net", {{.dpi = 600, .width = 16, .height = 16, .data = TBytes(32, 0x55)},
                                               {.width = 2, .height = 1, .kind = 1, .format = 1, .compression = 0, .data = {3, 4}}});
  testing::WriteFile(Group("x.TQ2"), tone);
  testing::WriteFile(Group("y.tq2"), tone);
  library_.ScanPatternFolder(0);
  ASSERT_EQ(library_.Patterns.size(), 2u);
  const CTextureInfo* upper = Find("x.TQ2");
  const CTextureInfo* lower = Find("y.tq2");
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(upper->ToneName, "");
  EXPECT_EQ(upper->Thumbnail.GetWidth(), 50);
  EXPECT_TRUE(std::filesystem::is_regular_file(Group("thumb/x_TQ2.bmp")));
  EXPECT_EQ(lower->ToneName, "net");
  ASSERT_EQ(lower->ToneImage.GetWidth(), 2);
  EXPECT_EQ(lower->ToneImage.GetPixel(1, 0), 4);
}

// A pattern that cannot be read keeps its entry with 1 x 1 placeholders. These must not reach the
// disk: an existing side file is used as it stands, so a saved placeholder would still be shown
// after the pattern was repaired.
TEST_F(CPatternLibraryTest, UnreadablePatternStaysListedWithoutSideFiles) {
  testing::WriteFile(Group("broken.png"), {'n', 'o', 't'});
  library_.ScanPatternFolder(0);
  ASSERT_EQ(library_.Patterns.size(), 1u);
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetWidth(), 1);
  EXPECT_EQ(library_.Patterns[0].LoopImage.GetWidth(), 1);
  EXPECT_FALSE(std::filesystem::exists(Group("thumb/broken_png.bmp")));
  EXPECT_FALSE(std::filesystem::exists(Group("loop/broken_png.bmp")));
}

// Three ways to have nothing to list: an empty folder, a folder that is gone and a group number
// that was never given out. None is an error; the list is simply empty.
TEST_F(CPatternLibraryTest, EmptyOrMissingGroupSelectsNothing) {
  library_.ScanPatternFolder(1);
  EXPECT_TRUE(library_.Patterns.empty());
  EXPECT_EQ(library_.Selected, -1);
  std::filesystem::remove_all(settings_ / "pattern/B");
  library_.RescanPatternGroup(2);
  EXPECT_TRUE(library_.Patterns.empty());
  library_.RescanPatternGroup(40);  // a tone group that is not there
  EXPECT_TRUE(library_.Patterns.empty());
}

// The limit covers the whole list, not just the tone folders: 250 less the 6 fixed groups leaves
// 244 places, so t000 to t243 are kept and t243 sits at index 249. The padded numbers make name
// order and number order the same.
TEST_F(CPatternLibraryTest, GroupListHoldsLabelsThenToneFoldersUpTo250) {
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "t%03d", i);
    std::filesystem::create_directories(settings_ / (std::string("tone/") + name));
  }
  testing::WriteFile(settings_ / "tone/file.tn1", {'x'});  // files are not groups
  // The second argument is the current group, and the return value is where it stands afterwards.
  // 7 is within the new list and is kept.
  const std::int32_t current = library_.RebuildGroups({"Dots", "", "", "", "", "Mine"}, 7);
  EXPECT_EQ(current, 7);
  ASSERT_EQ(library_.GroupCount(), 250);
  // An empty label falls back to the folder's name: groups 1 to 4 read A to D, while 0 and 5 show
  // the labels passed in.
  const std::vector<std::string> head{"Dots", "A", "B", "C", "D", "Mine", "t000", "t001"};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(library_.GroupTexts()[i], head[i]) << i;
  EXPECT_EQ(library_.GroupTexts()[249], "t243");
  std::filesystem::remove_all(settings_ / "tone");
  // With the tone folders gone the list ends at 5, so the current group 7 no longer exists and -1
  // says so.
  EXPECT_EQ(library_.RebuildGroups({}, 7), -1);
  EXPECT_EQ(library_.GroupCount(), 6);
  EXPECT_EQ(library_.GroupTexts()[0], "--");
}

// The picture's number inside the file decides where it goes: 2 to ToneImage, 3 to Thumbnail, 4 to
// LoopImage. ToneImage keeps the bytes as they are, while the other two become colours in which 0
// is white and 255 is black.
TEST_F(CPatternLibraryTest, ToneGroupReadsItsPatternFiles) {
  std::filesystem::create_directories(settings_ / "tone/dots");
  std::filesystem::create_directories(settings_ / "tone/lines");
  testing::TTn1Image ink{.number = 2, .width = 3, .height = 1, .rows = {{0, 9, 255}}};
  testing::TTn1Image thumb{.number = 3, .width = 4, .height = 4, .rows = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  testing::TTn1Image loop{.number = 4, .width = 6, .height = 2, .rows = {{255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
  testing::WriteFile(settings_ / "tone/dots/x.tn1", testing::MakeTn1({ink, thumb, loop}));
  testing::WriteFile(settings_ / "tone/dots/y.TN1", testing::MakeTn1({ink, thumb, loop}));
  // A picture format that a pattern group would list; a tone group must pass it over.
  testing::WriteFile(settings_ / "tone/dots/z.png", {'x'});
  ASSERT_EQ(library_.RebuildGroups({}, 0), 0);
  ASSERT_EQ(library_.GroupCount(), 8);
  EXPECT_EQ(library_.GroupTexts()[6], "dots");
  library_.RescanPatternGroup(6);
  ASSERT_EQ(library_.Patterns.size(), 2u);
  const CTextureInfo* x = Find("x.tn1");
  const CTextureInfo* y = Find("y.TN1");
  ASSERT_TRUE(x && y);
  ASSERT_EQ(x->ToneImage.GetWidth(), 3);
  EXPECT_EQ(x->ToneImage.GetPixel(2, 0), 255);
  ASSERT_EQ(x->Thumbnail.GetWidth(), 4);
  EXPECT_EQ(x->Thumbnail.GetPixel(1, 1), 0xFFFFFFFFu);   // white inside
  EXPECT_NE(x->Thumbnail.GetPixel(0, 0), 0xFFFFFFFFu);   // the half-black outline
  EXPECT_EQ(x->LoopImage.GetPixel(0, 0), 0xFF000000u);
  // An upper case TN1 is listed, but its pictures are not read and the placeholders stay.
  EXPECT_EQ(y->Thumbnail.GetWidth(), 1);
  EXPECT_EQ(y->LoopImage.GetWidth(), 1);
  // A tone group brings its pictures inside its files, so no side folder may be made there.
  EXPECT_FALSE(std::filesystem::exists(settings_ / "tone/dots/thumb"));
}

// Pictures read whole from tone files are kept within the side images'
// budget of 1024 x 1024 pixels; a larger one leaves the 1 x 1 placeholder.
TEST_F(CPatternLibraryTest, ToneFilePicturesAreKeptOnlyWithinTheSideBudget) {
  struct TCase {
    std::uint32_t width;
    std::uint32_t height;
    bool kept;
  };
  // The product counts, not the edges. 2048 x 512 is 1048576 pixels, the same as 1024 x 1024, and
  // is kept; one more column or row on 1024 x 1024 makes 1049600 and is refused.
  const TCase cases[] = {{1024, 1024, true}, {2048, 512, true}, {1025, 1024, false}, {1024, 1025, false}};
  std::filesystem::create_directories(settings_ / "tone/dots");
  // Run once before the loop, so that "dots" is known as group 6 when the loop rescans it.
  ASSERT_EQ(library_.RebuildGroups({}, 0), 0);
  for (const TCase& c : cases) {
    const int expected = c.kept ? static_cast<int>(c.width) : 1;
    // One byte for each pixel. The product is taken in std::size_t, the type of the vector's
    // length.
    const TBytes pixels(std::size_t{c.width} * c.height, 0);
    testing::WriteFile(Group("big.tq2"),
                       testing::MakeTq2("big", {{.width = c.width, .height = c.height, .kind = 1, .format = 1,
                                                 .compression = 0, .data = pixels}}));
    library_.ScanPatternFolder(0);
    ASSERT_EQ(library_.Patterns.size(), 1u);
    EXPECT_EQ(library_.Patterns[0].ToneImage.GetWidth(), expected) << c.width << "x" << c.height;

    std::vector<testing::TTn1Image> images;
    // The numbers that feed ToneImage, Thumbnail and LoopImage. All three pictures get the same
    // size, so each of the three readers meets the limit in every case.
    for (std::uint32_t number : {2u, 3u, 4u}) {
      images.push_back({.number = number, .width = c.width, .height = c.height,
                        .rows = std::vector<TBytes>(c.height, TBytes(c.width, 0)), .rowsPerStrip = 64});
    }
    testing::WriteFile(settings_ / "tone/dots/big.tn1", testing::MakeTn1(images));
    library_.RescanPatternGroup(6);
    ASSERT_EQ(library_.Patterns.size(), 1u);
    const CTextureInfo& tone = library_.Patterns[0];
    EXPECT_EQ(tone.ToneImage.GetWidth(), expected) << c.width << "x" << c.height;
    EXPECT_EQ(tone.Thumbnail.GetWidth(), expected) << c.width << "x" << c.height;
    EXPECT_EQ(tone.LoopImage.GetWidth(), expected) << c.width << "x" << c.height;
  }
}

TEST_F(CPatternLibraryTest, OpenGroupFolderHandsTheFolderToTheDesktopAsAUrl) {
  std::vector<QUrl> opened;
  // The opener is shared by the whole program. This one records the URL and reports success, so no
  // file manager starts during the test.
  const platform_qt::TUrlOpener previous = platform_qt::SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  // A space, a semicolon and $(x) mean something to a shell. The name has to come back unchanged,
  // which shows that the folder travels as a URL and not as a command line.
  std::filesystem::create_directories(settings_ / "tone/a b;$(x)");
  library_.RebuildGroups({}, 0);
  library_.OpenGroupFolder(1);
  library_.OpenGroupFolder(6);
  // Put back before the first ASSERT, which leaves the test when it fails: the lambda refers to
  // the local list and must not outlive it.
  platform_qt::SetUrlOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(opened[0].isLocalFile());
  // Adds the closing slash if the URL came without one, so the comparison does not depend on how
  // the library spells the folder.
  const auto folder = [](const QUrl& url) {
    std::string path = url.toLocalFile().toStdString();
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
  };
  EXPECT_EQ(folder(opened[0]), settings_ / "pattern/A/");
  EXPECT_EQ(folder(opened[1]), settings_ / "tone/a b;$(x)/");
}

// The pattern menu's commands: what each does on disk and in the list, and
// that a refused or failed one leaves both as they were.
class CPatternCommandTest : public CPatternLibraryTest {
protected:
  // A red 1 x 1 picture file at path, and its picture.
  CImage32 Picture(const std::string& path) {
    testing::WriteFile(path, testing::MakePng({.width = 1, .height = 1, .rows = {{255, 0, 0}}}));
    CImage32 image;
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_TRUE(LoadImageFile(image, path, kMaxPatternTilePixels));
    return image;
  }
  // A path in a folder beside the library's "pattern" folder, for import sources and link targets.
  // An empty name gives the folder itself with a closing slash.
  std::string Outside(const std::string& name) const { return settings_ / ("outside/" + name); }
  void SetUp() override {
    // The base class makes the group folders; without this call the override would leave the
    // library with none.
    CPatternLibraryTest::SetUp();
    std::filesystem::create_directories(settings_ / "outside");
  }
  // Returns copies, so a list taken before a command can be compared with the one after it.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CTextureInfo& entry : library_.Patterns) names.push_back(entry.FileName);
    return names;
  }
  // Follows links: a link that points to nothing counts as absent here.
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  std::string In(const char* group, const std::string& name) const {
    return settings_ / (std::string("pattern/") + group + "/" + name);
  }
  // Three listed patterns of group "--", in listing order.
  std::vector<std::string> ThreePatterns() {
    for (const char* name : {"a.png", "b.png", "c.png"}) Picture(Group(name));
    library_.ScanPatternFolder(0);
    return Names();
  }
};

TEST_F(CPatternCommandTest, ImportCopiesWritesSideFilesAppendsAndSelects) {
  const CImage32 image = Picture(Outside("dots.png"));
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("dots.png")).result, TPatternCommandResult::kDone);
  // The import is a copy of the file byte for byte, not a new encoding of the picture that is
  // passed along with it.
  EXPECT_EQ(testing::ReadFile(Group("dots.png")), testing::ReadFile(Outside("dots.png")));
  EXPECT_TRUE(Exists(Group("thumb/dots_png.bmp")));
  EXPECT_TRUE(Exists(Group("loop/dots_png.bmp")));
  ASSERT_EQ(Names(), std::vector<std::string>{"dots.png"});
  EXPECT_EQ(library_.Patterns[0].FilePath, Group("dots.png"));
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetWidth(), 50);
  EXPECT_EQ(library_.Patterns[0].SmallThumbnail.GetWidth(), 25);
  EXPECT_EQ(library_.Selected, 0);

  testing::WriteFile(Outside("dots.bmp"), testing::SolidBmp24(4, 4, 0x0000FF));
  // Same stem, other extension: neither the pattern nor its side files clash with those of
  // dots.png, so this is no taken name.
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("dots.bmp")).result, TPatternCommandResult::kDone);
  EXPECT_TRUE(Exists(Group("thumb/dots_bmp.bmp")));
  EXPECT_EQ(library_.Selected, 1);  // the new entry, the last one
  // What was imported is what the next listing shows.
  library_.ScanPatternFolder(0);
  EXPECT_EQ(library_.Patterns.size(), 2u);
}

TEST_F(CPatternCommandTest, ImportRefusalsChangeNothing) {
  const CImage32 image = Picture(Outside("dots.png"));
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("dots.png")).result, TPatternCommandResult::kDone);
  // Valid picture bytes under unsuitable names. The refusals below therefore rest on the name and
  // not on the contents.
  testing::WriteFile(Outside("x.tif"), testing::ReadFile(Outside("dots.png")));
  testing::WriteFile(Outside("noext"), testing::ReadFile(Outside("dots.png")));
  const struct {
    std::string path;
    TPatternCommandResult result;
    const char* why;
  } rows[] = {
      {Outside("dots.png"), TPatternCommandResult::kNameTaken, "the name is taken in the group"},
      {Group("dots.png"), TPatternCommandResult::kNameTaken, "a file of the group itself"},
      {Outside("x.tif"), TPatternCommandResult::kNotAPattern, "a picture the listing would not show"},
      {Outside("noext"), TPatternCommandResult::kNotAPattern, "no extension"},
      {Outside(".."), TPatternCommandResult::kBadName, "a climb out of the folder"},
      {Outside(""), TPatternCommandResult::kBadName, "no name"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(library_.ImportPatternFile(0, image, row.path).result, row.result);
    EXPECT_EQ(Names(), std::vector<std::string>{"dots.png"});
  }
  EXPECT_FALSE(Exists(Group("x.tif")));
  EXPECT_FALSE(Exists(Group("noext")));
  // Group 7 does not exist, and that is a different answer from the refusals above: there is no
  // target to act on, so nothing is reported as wrong with the file.
  EXPECT_EQ(library_.ImportPatternFile(7, image, Outside("dots.png")).result, TPatternCommandResult::kNothing);
}

TEST_F(CPatternCommandTest, ImportThatCannotCopyListsNothing) {
  const CImage32 image = Picture(Outside("dots.png"));
  // The group's folder is gone and a file stands in its place.
  std::filesystem::remove_all(settings_ / "pattern/A");
  // A plain file where the folder should be makes the copy fail for any user, which taking away
  // write permission would not do for an administrator.
  testing::WriteFile(settings_ / "pattern/A", {'x'});
  const TPatternCommand command = library_.ImportPatternFile(1, image, Outside("dots.png"));
  EXPECT_EQ(command.result, TPatternCommandResult::kDiskFailed);
  EXPECT_FALSE(command.error.empty());
  EXPECT_TRUE(library_.Patterns.empty());
  EXPECT_TRUE(Exists(Outside("dots.png")));
}

// The two sources differ only in the case of the extension, so this needs a file system that tells
// case apart. The import must follow the same naming rule as the scan, or an entry would change at
// the next listing.
TEST_F(CPatternCommandTest, ImportedScreentoneTakesItsNameOnlyFromTheLowerCaseExtension) {
  const TBytes tone = testing::MakeTq2("net", {{.dpi = 600, .width = 16, .height = 16, .data = TBytes(32, 0x55)}});
  testing::WriteFile(Outside("net.tq2"), tone);
  testing::WriteFile(Outside("net.TQ2"), tone);
  CImage32 image;
  ASSERT_TRUE(LoadImageFile(image, Outside("net.tq2"), kMaxPatternTilePixels));
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("net.tq2")).result, TPatternCommandResult::kDone);
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("net.TQ2")).result, TPatternCommandResult::kDone);
  ASSERT_EQ(library_.Patterns.size(), 2u);
  EXPECT_EQ(library_.Patterns[0].ToneName, "net");
  EXPECT_EQ(library_.Patterns[1].ToneName, "");
}

TEST_F(CPatternCommandTest, RenameKeepsTheExtensionAndCarriesTheSideFiles) {
  Picture(Group("dots.png"));
  library_.ScanPatternFolder(0);
  const TBytes thumb = testing::ReadFile(Group("thumb/dots_png.bmp"));
  // A stale side file under the new name must not stand for the pattern.
  testing::WriteFile(Group("loop/grid_png.bmp"), {'s'});
  // The arguments are the group, the index in the list and the new name without its extension:
  // "grid" turns dots.png into grid.png.
  ASSERT_EQ(library_.RenamePattern(0, 0, "grid").result, TPatternCommandResult::kDone);
  EXPECT_FALSE(Exists(Group("dots.png")));
  EXPECT_TRUE(Exists(Group("grid.png")));
  // Equal bytes show that the thumbnail went along under the new name.
  EXPECT_EQ(testing::ReadFile(Group("thumb/grid_png.bmp")), thumb);
  EXPECT_FALSE(Exists(Group("thumb/dots_png.bmp")));
  EXPECT_FALSE(Exists(Group("loop/dots_png.bmp")));
  // The stale one-byte file was replaced. Left in place, it would have been taken for the side
  // file of grid.png at the next scan.
  EXPECT_NE(testing::ReadFile(Group("loop/grid_png.bmp")), TBytes{'s'});
  EXPECT_EQ(Names(), std::vector<std::string>{"grid.png"});
  EXPECT_EQ(library_.Selected, 0);
}

TEST_F(CPatternCommandTest, RenameRefusalsAndFailuresChangeNothing) {
  Picture(Group("dots.png"));
  Picture(Group("other.png"));
  // A folder is not listed as a pattern, yet it occupies the name. A check against the list alone
  // would miss it.
  std::filesystem::create_directory(Group("folder.png"));
  // Seen from pattern/--, the name "../../outside/escape" with .png added leads exactly to this
  // file, so a rename that followed it would replace the one byte checked below.
  testing::WriteFile(Outside("escape.png"), {'x'});
  library_.ScanPatternFolder(0);
  // Two patterns are listed, so dots.png is at 0 or at 1; the test does not depend on which.
  const int dots = Names()[0] == "dots.png" ? 0 : 1;
  const struct {
    std::string name;
    TPatternCommandResult result;
    const char* why;
  } rows[] = {
      {"other", TPatternCommandResult::kNameTaken, "another pattern's name"},
      {"folder", TPatternCommandResult::kNameTaken, "a folder of that name"},
      {"", TPatternCommandResult::kBadName, "empty"},
      {"..", TPatternCommandResult::kBadName, "the parent folder"},
      {"../../outside/escape", TPatternCommandResult::kBadName, "a path out of the library"},
      {"a\\b", TPatternCommandResult::kBadName, "a backslash"},
      {"a\nb", TPatternCommandResult::kBadName, "a control byte"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(library_.RenamePattern(0, dots, row.name).result, row.result);
    EXPECT_TRUE(Exists(Group("dots.png")));
    EXPECT_TRUE(Exists(Group("thumb/dots_png.bmp")));
  }
  EXPECT_EQ(testing::ReadFile(Outside("escape.png")), TBytes{'x'});
  // Index 5 is past the two entries. As with a group that does not exist, the answer is kNothing.
  EXPECT_EQ(library_.RenamePattern(0, 5, "x").result, TPatternCommandResult::kNothing);
  // The file went away behind the library's back: the rename fails and says why.
  std::filesystem::remove(Group("dots.png"));
  const TPatternCommand failed = library_.RenamePattern(0, dots, "grid");
  EXPECT_EQ(failed.result, TPatternCommandResult::kDiskFailed);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_FALSE(Exists(Group("grid.png")));
  // The entry stays although its file is gone: a failed command leaves the list as it was and does
  // not scan again.
  EXPECT_EQ(library_.Patterns.size(), 2u);
}

TEST_F(CPatternCommandTest, MoveDropsTheSideFilesAndTheTargetMakesThemAnew) {
  Picture(Group("dots.png"));
  library_.ScanPatternFolder(0);
  testing::WriteFile(In("A", "thumb/dots_png.bmp"), {'s'});  // stale, of an older dots.png
  // The move clears the side files on both ends. Those of the source have lost their pattern, and
  // the stale one in A would otherwise stand for the newcomer.
  ASSERT_EQ(library_.MovePatternToGroup(0, 0, 1).result, TPatternCommandResult::kDone);
  EXPECT_FALSE(Exists(Group("dots.png")));
  EXPECT_TRUE(Exists(In("A", "dots.png")));
  EXPECT_FALSE(Exists(Group("thumb/dots_png.bmp")));
  EXPECT_FALSE(Exists(Group("loop/dots_png.bmp")));
  EXPECT_FALSE(Exists(In("A", "thumb/dots_png.bmp")));
  EXPECT_TRUE(library_.Patterns.empty());  // the current group, listed again
  // The target's side files appear here, when group A is first listed, and not during the move.
  library_.ScanPatternFolder(1);
  EXPECT_EQ(Names(), std::vector<std::string>{"dots.png"});
  EXPECT_TRUE(Exists(In("A", "thumb/dots_png.bmp")));
  EXPECT_TRUE(Exists(In("A", "loop/dots_png.bmp")));
  // Red is the colour of the moved pattern, so the thumbnail was drawn from it and not taken from
  // the stale file.
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetPixel(25, 25), 0xFFFF0000u);
}

TEST_F(CPatternCommandTest, MoveThatCannotGoKeepsTheSource) {
  Picture(Group("dots.png"));
  library_.ScanPatternFolder(0);
  testing::WriteFile(In("A", "dots.png"), {'t'});
  EXPECT_EQ(library_.MovePatternToGroup(0, 0, 1).result, TPatternCommandResult::kNameTaken);
  EXPECT_EQ(testing::ReadFile(In("A", "dots.png")), TBytes{'t'});
  EXPECT_TRUE(Exists(Group("dots.png")));
  // Moving to the group the pattern is already in, or to a number with no group, is neither done
  // nor an error.
  EXPECT_EQ(library_.MovePatternToGroup(0, 0, 0).result, TPatternCommandResult::kNothing);
  EXPECT_EQ(library_.MovePatternToGroup(0, 0, 6).result, TPatternCommandResult::kNothing);
  // The target group's folder is gone: nothing moves, nothing of the source is lost.
  std::filesystem::remove_all(settings_ / "pattern/B");
  const TPatternCommand failed = library_.MovePatternToGroup(0, 0, 2);
  EXPECT_EQ(failed.result, TPatternCommandResult::kDiskFailed);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_TRUE(Exists(Group("dots.png")));
  // The side files are still there too, so they may be dropped only once the pattern itself has
  // moved.
  EXPECT_TRUE(Exists(Group("thumb/dots_png.bmp")));
  EXPECT_EQ(Names(), std::vector<std::string>{"dots.png"});
}

TEST_F(CPatternCommandTest, DeleteRemovesFileSideFilesAndEntry) {
  const struct {
    int index;
    int selected;
    const char* why;
  } rows[] = {
      {2, 0, "the last of three: the first is selected"},
      {1, 1, "the second of three: the one that followed takes its place"},
      {0, 0, "the first of three"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    std::vector<std::string> names = ThreePatterns();
    ASSERT_EQ(names.size(), 3u);
    // A copy, because the erase below shifts the names and a reference would then show another
    // one.
    const std::string gone = names[static_cast<std::size_t>(row.index)];
    // Deleting index 2 of three leaves entries 0 and 1, so 2 is past the end and the selection
    // goes back to 0, not to the new last entry. Deleting index 1 leaves it at 1, where the former
    // third entry now stands.
    ASSERT_EQ(library_.DeletePattern(0, row.index).result, TPatternCommandResult::kDone);
    EXPECT_FALSE(Exists(Group(gone)));
    EXPECT_FALSE(Exists(Group("thumb/" + MakeThumbnailFileName(gone))));
    EXPECT_FALSE(Exists(Group("loop/" + MakeThumbnailFileName(gone))));
    names.erase(names.begin() + row.index);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(library_.Selected, row.selected);
    // Clears the remaining patterns so that the next row starts with its own three files.
    for (const std::string& name : names) std::filesystem::remove(Group(name));
  }
}

TEST_F(CPatternCommandTest, DeleteThatFailsKeepsTheEntry) {
  ThreePatterns();
  // A file already removed by hand: the entry goes, nothing to report.
  std::filesystem::remove(library_.Patterns[0].FilePath);
  // A file that is already gone counts as deleted, since the result is what was asked for.
  EXPECT_EQ(library_.DeletePattern(0, 0).result, TPatternCommandResult::kDone);
  ASSERT_EQ(library_.Patterns.size(), 2u);
  // Something that cannot be deleted stays listed.
  const std::string stuck = library_.Patterns[0].FilePath;
  std::filesystem::remove(stuck);
  // A folder with something in it under the pattern's path: a plain remove refuses it, so the
  // delete fails whatever rights the test runs with.
  std::filesystem::create_directories(stuck + "/inside");
  const TPatternCommand failed = library_.DeletePattern(0, 0);
  EXPECT_EQ(failed.result, TPatternCommandResult::kDiskFailed);
  EXPECT_EQ(library_.Patterns.size(), 2u);
  EXPECT_EQ(library_.DeletePattern(6, 0).result, TPatternCommandResult::kNothing);
}

// The library's writes do not follow links out of it. A side folder or side
// file that leads out, and a group folder that does, take no write, rename
// or delete; the patterns still list, their pictures drawn in memory. The
// decoy outside stands where each write through a link would land.
TEST_F(CPatternCommandTest, LinksOutOfTheLibraryTakeNoWrites) {
  namespace fs = std::filesystem;
  // Blue, and named like the thumbnail of a.png. Reading through the link would show blue instead
  // of red, and writing through it would change these bytes.
  const TBytes decoy = testing::SolidBmp24(4, 4, 0x0000FF);
  testing::WriteFile(Outside("a_png.bmp"), decoy);
  // Removes only an empty folder, which thumb still is before the first scan. The link then takes
  // its place.
  fs::remove(Group("thumb"));
  fs::create_directory_symlink(Outside(""), Group("thumb"));
  // A write through this link would create outside/made.bmp, which the check on names would catch.
  fs::create_symlink(Outside("made.bmp"), Group("loop/b_png.bmp"));  // a side file pointing nowhere
  Picture(Group("a.png"));
  Picture(Group("b.png"));
  // Run after each step that could write. The names reveal a file added, renamed or deleted
  // outside, the bytes one that was overwritten.
  const auto outsideUntouched = [&] {
    EXPECT_EQ(testing::NamesIn(Outside("")), std::vector<std::string>{"a_png.bmp"});
    EXPECT_EQ(testing::ReadFile(Outside("a_png.bmp")), decoy);
  };

  library_.ScanPatternFolder(0);
  outsideUntouched();
  // The steps below use index 0, so the order is fixed here first.
  ASSERT_EQ(Names(), (std::vector<std::string>{"a.png", "b.png"}));
  for (const CTextureInfo& entry : library_.Patterns) {
    SCOPED_TRACE(entry.FileName);
    // The pattern's own red, not the decoy's blue, and drawn, not 1 x 1.
    EXPECT_EQ(entry.Thumbnail.GetWidth(), 50);
    EXPECT_EQ(entry.Thumbnail.GetPixel(25, 25), 0xFFFF0000u);
    EXPECT_EQ(entry.LoopImage.GetWidth(), 256);
  }
  EXPECT_TRUE(fs::is_regular_file(Group("loop/a_png.bmp"))) << "the library's own side folder is written";

  // Carrying the side files along would here mean renaming the decoy, which the link makes visible
  // as thumb/a_png.bmp.
  ASSERT_EQ(library_.RenamePattern(0, 0, "c").result, TPatternCommandResult::kDone);
  outsideUntouched();
  ASSERT_EQ(library_.DeletePattern(0, 0).result, TPatternCommandResult::kDone);
  outsideUntouched();
  // Resolves to the settings folder itself. A source placed in "outside" would add a second name
  // there and upset the check.
  const CImage32 image = Picture(Outside("../dots.png"));
  ASSERT_EQ(library_.ImportPatternFile(0, image, Outside("../dots.png")).result, TPatternCommandResult::kDone);
  outsideUntouched();
  EXPECT_EQ(library_.Patterns.back().Thumbnail.GetPixel(25, 25), 0xFFFF0000u);

  // An import under the name of a link (to nowhere) would land where it points.
  fs::create_symlink(Outside("planted.png"), Group("e.png"));
  // There is no e.png at the source path, so the name is judged before anything is copied. The
  // test for a taken name must look at the link itself: asking whether its target exists would
  // call the name free.
  EXPECT_EQ(library_.ImportPatternFile(0, image, Outside("../e.png")).result, TPatternCommandResult::kNameTaken);
  outsideUntouched();

  // A group folder that is itself a link out: listed, never written.
  fs::remove_all(In("B", ""));
  fs::create_directory_symlink(Outside(""), settings_ / "pattern/B");
  // Through the link the decoy is itself a picture in the group. Side folders made for it would
  // show up as new names outside.
  library_.ScanPatternFolder(2);
  outsideUntouched();
  const TPatternCommand refused = library_.ImportPatternFile(2, image, Outside("../dots.png"));
  // Reported as a disk failure with a text, not as a bad or taken name: the file name is fine, the
  // folder is what cannot be written.
  EXPECT_EQ(refused.result, TPatternCommandResult::kDiskFailed);
  EXPECT_FALSE(refused.error.empty());
  outsideUntouched();
}

}  // namespace
}  // namespace tesk
