// The selection: a new document's empty selection, clearing and previews,
// the thumbnail size, the change stamp and the memory figure.
#include "engine/CMangaSelect.h"

#include "engine/CMangaEngine.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

bool ThumbnailIsAll(const CImage8& image, std::uint8_t value) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y) != value) return false;
  return image.GetWidth() > 0;
}

// A w x h selection with sized mipmap and thumbnail, previews full.
void MakeFullPreviews(CMangaSelect& selection, int w, int h) {
  ASSERT_TRUE(selection.mask.Resize(w, h));
  ASSERT_TRUE(selection.mipmap.Resize());
  selection.ResizeThumbnail();
  selection.FillPreviews();
}

TEST(CMangaSelect, ANewDocumentHasOneEmptySelection) {
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.Reset(1000, 500));
  EXPECT_EQ(engine.GetLayerCount(), 0);
  ASSERT_EQ(engine.GetSelectionCount(), 1);
  const CMangaSelect& selection = *engine.GetSelection();
  EXPECT_EQ(selection.mask.GetWidth(), 1000);
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  EXPECT_EQ(selection.shapeState, kSelectNone);
  EXPECT_TRUE(selection.ants.segments.empty());
  EXPECT_EQ(selection.thumbnail.GetWidth(), 50) << "a 1000 x 500 mask gets a 50 x 25 thumbnail";
  EXPECT_EQ(selection.thumbnail.GetHeight(), 25);
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 0));
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetWidth(), 500) << "the mipmap is sized to the mask";
  EXPECT_EQ(selection.ants.clipWidth, 99999);
  EXPECT_EQ(selection.ants.scale, 1.0);
}

TEST(CMangaSelect, ClearLeavesTheThumbnailUntilClearPreviews) {
  CMangaSelect selection;
  MakeFullPreviews(selection, 300, 300);
  selection.mask.SetPixel(10, 10, 255);
  selection.ants.segments.push_back(TAntsData{10, 10, 1});
  selection.shapeState = kSelectAll;

  selection.Clear();
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  EXPECT_EQ(selection.mipmap.GetLevel(1)->CountTiles(), 0);
  EXPECT_TRUE(selection.ants.segments.empty());
  EXPECT_EQ(selection.shapeState, kSelectNone);
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 255)) << "Clear must not touch the thumbnail";
  selection.ClearPreviews();
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 0));
}

TEST(CMangaSelect, FillPreviewsFillsEveryLevelButNotTheMask) {
  CMangaSelect selection;
  MakeFullPreviews(selection, 600, 300);
  EXPECT_EQ(selection.mask.CountTiles(), 0);
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) {
    SCOPED_TRACE(k);
    const CImageTile8& level = *selection.mipmap.GetLevel(k);
    EXPECT_EQ(level.CountTiles(), level.GetTileCount()) << "every tile allocated";
    EXPECT_EQ(level.GetPixel(level.GetWidth() - 1, level.GetHeight() - 1), 255);
  }
  EXPECT_TRUE(ThumbnailIsAll(selection.thumbnail, 255));
  // 300 x 150 on level 1 is 3 x 2 tiles, 150 x 76 on level 2 is 2, the other five one each.
  EXPECT_EQ(selection.GetMemorySize(), (6u + 2u + 5u) * 16384u);
  selection.mask.SetPixel(0, 0, 1);
  EXPECT_EQ(selection.GetMemorySize(), (1u + 6u + 2u + 5u) * 16384u);
}

TEST(CMangaSelect, SetChangedNowStampsTheClock) {
  platform::testing::CManualClock clock(777);
  CMangaSelect selection;
  EXPECT_FALSE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 0u);
  EXPECT_EQ(selection.SetChangedNow(), 777u);
  EXPECT_TRUE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 777u);
  selection.SetChanged(false);
  EXPECT_FALSE(selection.IsChanged());
  EXPECT_EQ(selection.GetChangeTime(), 777u);
}

}  // namespace
}  // namespace tesk
