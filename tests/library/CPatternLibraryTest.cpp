// The pattern library on disk: group folders, side files made once and then
// used as they stand, screentone folders and the group list.
#include "library/CPatternLibrary.h"

#include "library/PatternFile.h"
#include "platform_qt/CDesktopServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::TBytes;

class CPatternLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::InstallProgramPatternDecoders();
    for (const char* group : {"--", "A", "B", "C", "D", "E"}) {
      std::filesystem::create_directories(settings_ / (std::string("pattern/") + group + "/thumb"));
      std::filesystem::create_directories(settings_ / (std::string("pattern/") + group + "/loop"));
    }
  }
  std::string Group(const std::string& name) const { return settings_ / ("pattern/--/" + name); }
  const CTextureInfo* Find(const std::string& name) const {
    for (const CTextureInfo& entry : library_.Patterns) {
      if (entry.FileName == name) return &entry;
    }
    return nullptr;
  }
  testing::CTempFolder settings_;
  CPatternLibrary library_{settings_.Path()};
};

TEST_F(CPatternLibraryTest, FoldersOfTheGroups) {
  EXPECT_EQ(library_.GetPatternFolder(0), settings_ / "pattern/--/");
  EXPECT_EQ(library_.GetPatternFolder(5), settings_ / "pattern/E/");
  EXPECT_EQ(library_.GetPatternFolder(-1), settings_.Path());
  EXPECT_EQ(library_.GetPatternFolder(6), "");  // no tone groups listed yet
  std::filesystem::create_directories(settings_ / "tone/dots");
  library_.RebuildGroups({}, 0);
  EXPECT_EQ(library_.GetPatternFolder(6), settings_ / "tone/dots/");
}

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
  EXPECT_EQ(bmp->Thumbnail.GetPixel(25, 25), 0xFF00FF00u);
  EXPECT_EQ(bmp->SmallThumbnail.GetWidth(), 25);
  EXPECT_EQ(bmp->SmallLoopImage.GetWidth(), 25);
  EXPECT_EQ(bmp->ToneName, "");
}

TEST_F(CPatternLibraryTest, SideFilesAreMadeOnlyWhenMissing) {
  testing::WriteFile(Group("a.png"), testing::MakePng({.width = 1, .height = 1, .rows = {{255, 0, 0}}}));
  library_.ScanPatternFolder(0);
  const TBytes thumb = testing::ReadFile(Group("thumb/a_png.bmp"));
  ASSERT_FALSE(thumb.empty());
  // Editing the pattern keeps the old side files...
  testing::WriteFile(Group("a.png"), testing::MakePng({.width = 1, .height = 1, .rows = {{0, 0, 255}}}));
  library_.ScanPatternFolder(0);
  EXPECT_EQ(testing::ReadFile(Group("thumb/a_png.bmp")), thumb);
  ASSERT_EQ(library_.Patterns.size(), 1u);
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetPixel(25, 25), 0xFFFF0000u);
  // ...and a side file removed by hand is made anew from the pattern as it is now.
  std::filesystem::remove(Group("thumb/a_png.bmp"));
  library_.ScanPatternFolder(0);
  EXPECT_NE(testing::ReadFile(Group("thumb/a_png.bmp")), thumb);
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetPixel(25, 25), 0xFF0000FFu);
}

TEST_F(CPatternLibraryTest, ScreentoneNamesOnlyForTheLowerCaseExtension) {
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

TEST_F(CPatternLibraryTest, UnreadablePatternStaysListedWithoutSideFiles) {
  testing::WriteFile(Group("broken.png"), {'n', 'o', 't'});
  library_.ScanPatternFolder(0);
  ASSERT_EQ(library_.Patterns.size(), 1u);
  EXPECT_EQ(library_.Patterns[0].Thumbnail.GetWidth(), 1);
  EXPECT_EQ(library_.Patterns[0].LoopImage.GetWidth(), 1);
  EXPECT_FALSE(std::filesystem::exists(Group("thumb/broken_png.bmp")));
  EXPECT_FALSE(std::filesystem::exists(Group("loop/broken_png.bmp")));
}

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

TEST_F(CPatternLibraryTest, GroupListHoldsLabelsThenToneFoldersUpTo250) {
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "t%03d", i);
    std::filesystem::create_directories(settings_ / (std::string("tone/") + name));
  }
  testing::WriteFile(settings_ / "tone/file.tn1", {'x'});  // files are not groups
  const std::int32_t current = library_.RebuildGroups({"Dots", "", "", "", "", "Mine"}, 7);
  EXPECT_EQ(current, 7);
  ASSERT_EQ(library_.GroupCount(), 250);
  const std::vector<std::string> head{"Dots", "A", "B", "C", "D", "Mine", "t000", "t001"};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(library_.GroupTexts()[i], head[i]) << i;
  EXPECT_EQ(library_.GroupTexts()[249], "t243");
  std::filesystem::remove_all(settings_ / "tone");
  EXPECT_EQ(library_.RebuildGroups({}, 7), -1);
  EXPECT_EQ(library_.GroupCount(), 6);
  EXPECT_EQ(library_.GroupTexts()[0], "--");
}

TEST_F(CPatternLibraryTest, ToneGroupReadsItsPatternFiles) {
  std::filesystem::create_directories(settings_ / "tone/dots");
  std::filesystem::create_directories(settings_ / "tone/lines");
  testing::TTn1Image ink{.number = 2, .width = 3, .height = 1, .rows = {{0, 9, 255}}};
  testing::TTn1Image thumb{.number = 3, .width = 4, .height = 4, .rows = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  testing::TTn1Image loop{.number = 4, .width = 6, .height = 2, .rows = {{255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
  testing::WriteFile(settings_ / "tone/dots/x.tn1", testing::MakeTn1({ink, thumb, loop}));
  testing::WriteFile(settings_ / "tone/dots/y.TN1", testing::MakeTn1({ink, thumb, loop}));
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
  EXPECT_EQ(y->Thumbnail.GetWidth(), 1);
  EXPECT_EQ(y->LoopImage.GetWidth(), 1);
  EXPECT_FALSE(std::filesystem::exists(settings_ / "tone/dots/thumb"));
}

TEST_F(CPatternLibraryTest, OpenGroupFolderHandsTheFolderToTheDesktopAsAUrl) {
  std::vector<QUrl> opened;
  const platform_qt::TUrlOpener previous = platform_qt::SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  std::filesystem::create_directories(settings_ / "tone/a b;$(x)");
  library_.RebuildGroups({}, 0);
  library_.OpenGroupFolder(1);
  library_.OpenGroupFolder(6);
  platform_qt::SetUrlOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(opened[0].isLocalFile());
  const auto folder = [](const QUrl& url) {
    std::string path = url.toLocalFile().toStdString();
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
  };
  EXPECT_EQ(folder(opened[0]), settings_ / "pattern/A/");
  EXPECT_EQ(folder(opened[1]), settings_ / "tone/a b;$(x)/");
}

}  // namespace
}  // namespace tesk
