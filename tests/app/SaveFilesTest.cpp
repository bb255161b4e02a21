// The pieces of a save that need no window: the backup stamp and names,
// the folder names the settings give, the text side file's bytes, the
// thumbnail's size and the transparency test of a layer.
#include "app/SaveFiles.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// The stamp runs date, hour with minute, then seconds, and pads each field after the year to two
// digits: 9:07:03 on 5 January 2024 gives 20240105-0907-03.
TEST(SaveFilesTest, TheBackupStampAndNames) {
  EXPECT_EQ(MakeBackupStamp(TLocalTime{2024, 1, 5, 9, 7, 3}), "20240105-0907-03");
  EXPECT_EQ(MakeBackupStamp(TLocalTime{2031, 12, 31, 23, 59, 59}), "20311231-2359-59");
  EXPECT_EQ(MakeBackupStamp(TLocalTime{987, 10, 10, 0, 0, 0}), "9871010-0000-00") << "no leading zeros in the year";
  struct TRow {
    const char* path;
    const char* backup;
  };
  // Only the last extension is cut, so a.b.vkp keeps a.b, and a name without one still gets .vkp.
  // A path with no folder gives a relative result.
  for (const TRow row : {TRow{"/d/p01.vkp", "/d/_backup_/p01_S.vkp"}, {"/d/a.b.vkp", "/d/_backup_/a.b_S.vkp"},
                         {"/d/noext", "/d/_backup_/noext_S.vkp"}, {"p.vkp", "_backup_/p_S.vkp"}}) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(BackupPathOf(row.path, "_backup_", "S"), row.backup);
  }
}

TEST(SaveFilesTest, FolderNamesFromTheSettingsAreOneBareName) {
  for (const char* good : {"_backup_", "_thumb_", "バックアップ", ".hidden"}) EXPECT_TRUE(IsBareFolderName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "/tmp", "a/b"}) EXPECT_FALSE(IsBareFolderName(bad)) << bad;
  EXPECT_EQ(ThumbnailSidePathOf("/d/p01.vkp", true, "_thumb_"), "/d/_thumb_/p01.png");
  // With the flag false the folder name plays no part, so even a refused name gives a path beside
  // the document. With it true, the same name gives an empty path.
  EXPECT_EQ(ThumbnailSidePathOf("/d/p01.vkp", false, "../x"), "/d/p01_t.png");
  EXPECT_EQ(ThumbnailSidePathOf("/d/p01.vkp", true, "../x"), "") << "nothing is written elsewhere";
  EXPECT_EQ(TextSidePathOf("/d/p01.vkp"), "/d/p01_t.txt");
  EXPECT_EQ(FolderShownOf("/d/e/p.vkp"), "/d/e");
  EXPECT_EQ(FolderShownOf("/p.vkp"), "/") << "the root keeps its separator";
}

TEST(SaveFilesTest, TheTextSideFileHoldsEveryNonEmptyLineAndEndsEachObject) {
  bool found = false;
  EXPECT_EQ(MakeTextSideFile({{"A", "", "B"}, {"C"}}, found), "A\nB\n\nC\n\n");
  EXPECT_TRUE(found);
  // Two objects without text still yield one line end each, so the text is not empty and only the
  // flag tells the cases apart. The flag comes in true from the call before, so the call must
  // clear it.
  EXPECT_EQ(MakeTextSideFile({{"", ""}, {}}, found), "\n\n");
  EXPECT_FALSE(found) << "only empty lines: no file";
}

TEST(SaveFilesTest, TheThumbnailIsNeverLargerThanTheDocument) {
  // The longer document side caps the wanted side: 512 leaves 256 alone, 200 lowers it to 200. A
  // wanted side of 0 is raised to 1.
  EXPECT_EQ(ThumbnailSquareSide(256, 512, 300), 256);
  EXPECT_EQ(ThumbnailSquareSide(256, 200, 100), 200);
  EXPECT_EQ(ThumbnailSquareSide(0, 200, 100), 1);
}

}  // namespace
}  // namespace tesk
