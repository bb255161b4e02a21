// The tool slots without a window: the record each slot writes and the slot
// a record shows, the tool names, the hit test, the icon format and the
// pixels of the grid, its frame and the option window's icon box.
#include "app/ToolSlots.h"

#include "app/ToolIcons.h"
#include "image/CImage32.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

TEST(ToolSlotsTest, EverySlotWritesItsToolAndIsShownAgain) {
  // Group and sub-tool of each slot, as the toolbar's table gives them.
  constexpr int kExpected[kToolSlotCount][2] = {
      {0, 0}, {0, 3}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 7},
      {2, 2}, {3, -1}, {1, 5}, {2, 0}, {5, 0}, {5, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
      {4, 4}, {4, 5}, {4, 6}, {4, 7}, {6, 2}, {6, 5}, {6, 0}, {6, 1}, {6, 3}, {6, 4}};
  // One record is used for all slots, so the sub-tool bytes pile up as they would over a session,
  // and the checks after the loop can read what each group was left with.
  TMangaToolState state;
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(WriteToolSlot(state, slot));
    EXPECT_EQ(state.group, kExpected[slot][0]);
    // Slots of one group differ only in their sub-tool, so finding the same slot again also shows
    // that the right sub-tool was written.
    EXPECT_EQ(ToolSlotFromState(state), slot);
  }
  // The bucket is slot 12 but belongs to the shape group, so it writes sub1 after the six shapes
  // of slots 4 to 9. In the same way slot 13 overwrites the 2 that slot 10 left in sub2.
  EXPECT_EQ(state.sub1, 5) << "the shape group keeps its last shape, the bucket";
  EXPECT_EQ(state.sub2, 0);
  EXPECT_TRUE(state.IsToolZoomOut());
  const TMangaToolState before = state;
  EXPECT_FALSE(WriteToolSlot(state, -1));
  EXPECT_FALSE(WriteToolSlot(state, kToolSlotCount));
  EXPECT_EQ(state.group, before.group) << "a slot outside writes nothing";
}

TEST(ToolSlotsTest, GroupsKeepTheirSubToolsAndTheObjectToolKeepsItsMode) {
  TMangaToolState state;
  WriteToolSlot(state, 5);  // ellipse
  WriteToolSlot(state, 1);  // eraser
  WriteToolSlot(state, 0);  // brush
  EXPECT_EQ(state.sub0, 0);
  EXPECT_EQ(state.sub1, 1) << "the shape group still holds the ellipse";
  // The mode is put into the record directly, because no slot stands for it. Slot 14 then leaves
  // the group and slot 11 returns to it, writing the group but not sub3.
  state.group = 3;
  state.sub3 = 4;  // the option window's width mode
  WriteToolSlot(state, 14);
  WriteToolSlot(state, 11);
  EXPECT_EQ(state.group, 3);
  EXPECT_EQ(state.sub3, 4) << "the object tool's mode survives the tool change";
  EXPECT_EQ(ToolSlotFromState(state), 11);
}

TEST(ToolSlotsTest, StatesWithoutASlotShowTheBrush) {
  for (const auto& [group, sub] : {std::pair{1, 6}, std::pair{2, 1}, std::pair{7, 0}, std::pair{0, 9}}) {
    TMangaToolState state;
    // Starting from slot 20 puts a real tool in the record, so the answer 0 below comes from the
    // fallback and not from a fresh record.
    WriteToolSlot(state, 20);
    // The group goes in before the sub-tool, so that SetSubTool changes the byte of the group
    // under test.
    state.group = static_cast<std::uint8_t>(group);
    state.SetSubTool(static_cast<std::uint8_t>(sub));
    EXPECT_EQ(ToolSlotFromState(state), 0) << group << "/" << sub;
  }
}

TEST(ToolSlotsTest, ToolNamesFollowTheRecord) {
  struct TRow {
    int group, sub;
    const char* name;  // UTF-8; "" for a state without a name
  };
  const TRow rows[] = {
      {0, 0, "ブラシ"},        {0, 3, "消しゴム"},        {0, 1, "ドットブラシ"},     {0, 2, "スタンプ"},
      {1, 0, "矩形描画"},      {1, 1, "楕円描画"},        {1, 2, "多角形描画"},       {1, 3, "ライン描画"},
      {1, 4, "フレーム描画"},  {1, 5, "塗りつぶし"},      {1, 7, "矩形フレーム描画"}, {3, 0, "オブジェクト操作"},
      {3, 5, "オブジェクト操作"}, {2, 0, "グラデーション"}, {2, 2, "テキストの追加"},  {5, 0, "移動"},
      {5, 1, "回転"},          {4, 0, "矩形選択"},        {4, 1, "楕円選択"},         {4, 2, "多角形選択"},
      {4, 3, "投げなわ選択"},  {4, 4, "自動選択"},        {4, 5, "色域選択"},         {4, 6, "選択ペン"},
      {4, 7, "選択消し"},      {6, 0, "手のひら"},        {6, 1, "手のひら (回転)"},  {6, 3, "拡大表示"},
      {6, 4, "縮小表示"},      {6, 2, "スポイト"},        {6, 5, "定規"},
      // No names: the pairs without a slot and a group past the last.
      {1, 6, ""},              {2, 1, ""},                {7, 0, ""},
  };
  for (const TRow& row : rows) {
    TMangaToolState state;
    state.group = static_cast<std::uint8_t>(row.group);
    state.SetSubTool(static_cast<std::uint8_t>(row.sub));
    // The names are written here in UTF-8 but the caption comes back in Shift-JIS, so the expected
    // text is converted before the comparison.
    EXPECT_EQ(ToolCaptionText(state), platform::Utf8ToSjis(row.name)) << row.group << "/" << row.sub;
  }
  // The name is the one of the group's own sub-tool byte.
  TMangaToolState state;
  // The colour range selection is left in group 4's byte while group 6 is active. Reading the
  // wrong byte would give another name or none.
  state.sub4 = 5;
  state.group = 6;
  state.sub6 = 1;
  EXPECT_EQ(ToolCaptionText(state), platform::Utf8ToSjis("手のひら (回転)"));
}

TEST(ToolSlotsTest, HitTestFindsTheCellUnderThePoint) {
  struct TRow {
    int x, y, slot;
  };
  // Cells are 24 pixels wide after a border of 1, so x 1..24 is the first column and 25..48 the
  // second. The point 25,349 gives column 1 and row 348 / 24 = 14, hence slot 14 * 2 + 1 = 29. The
  // border needs its own test: for x = 0 the integer division (0 - 1) / 24 gives 0, which would
  // look like the first column.
  const TRow rows[] = {
      {0, 5, -1},    // the left border
      {5, 0, -1},    // the top border
      {49, 5, -1},   // right of the second column
      {1, 1, 0},     {24, 24, 0}, {25, 1, 1}, {48, 1, 1}, {1, 25, 2},
      {25, 349, 29}, // the last cell
      {1, 361, -1},  // below the last row
      {-30, -30, -1},
  };
  for (const TRow& row : rows) {
    EXPECT_EQ(HitTestToolSlot(row.x, row.y, 2, kToolSlotCount), row.slot) << row.x << "," << row.y;
  }
  EXPECT_EQ(HitTestToolSlot(25, 1, 1, kToolSlotCount), -1) << "one column: no second one";
  // The point lies in column 1 of row 1, which is slot 3, while only slots 0 to 2 exist.
  EXPECT_EQ(HitTestToolSlot(25, 25, 2, 3), -1) << "past the slots loaded";
}

TEST(ToolSlotsTest, TheGridNeedsItsBorder) {
  // Two columns of 24 plus a border pixel on each side make 50. Thirty slots fill 15 rows, so the
  // height is 15 * 24 + 2 = 362.
  EXPECT_EQ(ToolGridWidth(2), 50);
  EXPECT_EQ(ToolGridHeight(2, 30), 362);
  EXPECT_EQ(ToolGridHeight(2, 29), 362) << "a half row takes a whole one";
}

TEST(ToolSlotsTest, IconPicturesBecomeGreyAtTheirOpacity) {
  CImage32 picture(24, 24);
  picture.Fill(0xFF000000);
  // In a source picture red is the opacity and green the grey level. Red 0xC8 becomes the alpha
  // and green 0x32 goes into all three colour channels, giving 0xC8323232. The black background
  // has red 0 and so becomes fully transparent.
  picture.SetPixel(3, 4, 0xFFC83207);  // red 200, green 50, blue 7
  picture.SetPixel(5, 6, 0x00FF80FF);
  CImage32 icon;
  ASSERT_TRUE(ConvertToolIcon(picture, icon));
  EXPECT_EQ(icon.GetWidth(), 24);
  EXPECT_EQ(icon.GetPixel(3, 4), 0xC8323232u);
  EXPECT_EQ(icon.GetPixel(5, 6), 0xFF808080u) << "blue and the picture's alpha byte are not read";
  EXPECT_EQ(icon.GetPixel(0, 0), 0x00000000u);
}

TEST(ToolSlotsTest, EveryToolHasAPicture) {
  // Keeps the pixels of each picture drawn so far, so every new one is compared with all earlier
  // ones and each pair of tools is covered.
  std::vector<std::vector<std::uint32_t>> seen;
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    CImage32 picture;
    ASSERT_TRUE(DrawToolIconPicture(slot, picture));
    ASSERT_EQ(picture.GetWidth(), 24);
    ASSERT_EQ(picture.GetHeight(), 24);
    int opaque = 0;
    int clear = 0;
    for (const std::uint32_t p : picture.Pixels()) {
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_EQ(p & 0xFF, 0u) << "blue is unused";
      // Red is the opacity in these pictures, so the two counts measure solid and see-through
      // pixels. The limits are loose, which lets an icon be redrawn without touching the test.
      if ((p >> 16 & 0xFF) >= 200) ++opaque;
      if ((p >> 16 & 0xFF) == 0) ++clear;
    }
    EXPECT_GT(opaque, 20) << "something is drawn";
    EXPECT_GT(clear, 100) << "the background shows through";
    const std::vector<std::uint32_t> pixels(picture.Pixels().begin(), picture.Pixels().end());
    for (const auto& other : seen) EXPECT_NE(pixels, other) << "two tools look the same";
    seen.push_back(pixels);
  }
  CImage32 picture;
  EXPECT_FALSE(DrawToolIconPicture(kToolSlotCount, picture));
}

TEST(ToolSlotsTest, TheSelectionFrameHasSoftCorners) {
  CImage32 image(30, 30);
  image.Fill(0x80FFFFFF);  // half transparent: the corners keep it
  // The origin 3,2 is neither zero nor symmetric, so swapped or ignored offsets would move the
  // frame and fail the checks.
  DrawToolSelectionFrame(image, 3, 2);
  // The solid part of each side runs from 2 to 21 within the 24 pixel cell; these are its end
  // points.
  for (const auto& [x, y] : {std::pair{2, 0}, std::pair{21, 0}, std::pair{2, 23}, std::pair{21, 23},
                             std::pair{0, 2}, std::pair{0, 21}, std::pair{23, 2}, std::pair{23, 21}}) {
    EXPECT_EQ(image.GetPixel(3 + x, 2 + y), kToolFrameColor) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{22, 22},
                             std::pair{23, 22}, std::pair{22, 23}}) {
    // Next to the corners the frame colour is mixed half and half with what is there: red (49 +
    // 255) / 2 = 152 and blue (197 + 255) / 2 = 226. The tolerance of 2 leaves room for rounding
    // in the blend.
    const std::uint32_t p = image.GetPixel(3 + x, 2 + y);
    EXPECT_EQ(p >> 24, 0x80u) << "the corner keeps the alpha under it";
    EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), (0x31 + 0xFF) / 2, 2) << x << "," << y;
    EXPECT_NEAR(static_cast<int>(p & 0xFF), (0xC5 + 0xFF) / 2, 2) << x << "," << y;
  }
  // The outermost corner pixels, the middle of the cell and the first column to its right must
  // stay untouched.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{23, 23}, std::pair{12, 12}, std::pair{24, 2}}) {
    EXPECT_EQ(image.GetPixel(3 + x, 2 + y), 0x80FFFFFFu) << x << "," << y;
  }
}

// Six icons, each clear but for one black dot, make three rows of two. The dot shows at a single
// pixel how strongly an icon was painted.
class ToolGridTest : public ::testing::Test {
protected:
  ToolGridTest() {
    for (CImage32& icon : icons_) {
      icon.Resize(24, 24);
      icon.Fill(0x00000000);
      icon.SetPixel(12, 12, 0xFF000000);  // one black dot in the middle
    }
  }
  // The dot is at 12,12 in the icon and the grid's border adds 1, hence 13 from the start of the
  // cell.
  std::uint32_t CentreOf(const CImage32& back, int slot) const {
    return back.GetPixel((slot % 2) * 24 + 13, (slot / 2) * 24 + 13);
  }
  std::vector<CImage32> icons_ = std::vector<CImage32>(6);
};

TEST_F(ToolGridTest, TheHoveredIconIsHalfShownUnlessItIsCurrent) {
  // The exact size for six slots in two columns: 2 * 24 + 2 by 3 * 24 + 2.
  CImage32 back(50, 74);
  TToolGridState grid;
  grid.current = 2;
  grid.hover = 3;
  grid.background = 0xFFFFFFFF;
  PaintToolGrid(back, icons_, grid);
  EXPECT_EQ(back.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(CentreOf(back, 0), 0xFF000000u);
  // Black at half opacity over the white background gives about 127.
  EXPECT_NEAR(static_cast<int>(CentreOf(back, 3) & 0xFF), 127, 2) << "hovered: half opacity";
  // Slot 2 starts at 1,25. The probe sits 2 pixels in along the top edge, where the frame is solid
  // and not softened.
  EXPECT_EQ(back.GetPixel(1 + 2, 1 + 24), kToolFrameColor) << "the current slot's frame";
  EXPECT_EQ(back.GetPixel(25 + 2, 1 + 24), 0xFFFFFFFFu) << "no frame on the others";
  grid.hover = 2;
  // The second paint goes over the same image, so the half-shown icon and the old state must be
  // covered completely; the painter may not count on a cleared image.
  PaintToolGrid(back, icons_, grid);
  EXPECT_EQ(CentreOf(back, 2), 0xFF000000u) << "the current tool is never faded";
  EXPECT_EQ(CentreOf(back, 3), 0xFF000000u) << "the previous hover is gone";
}

TEST(ToolSlotsTest, TheIconBoxIsWhiteWithAFaintOutline) {
  CImage32 icon(24, 24);
  // The icon is transparent except for one opaque pixel, so the box's own white shows everywhere
  // else.
  icon.Fill(0x00000000);
  icon.SetPixel(10, 10, 0xFF323232);
  CImage32 box;
  ASSERT_TRUE(BuildToolIconBox(box, icon));
  EXPECT_EQ(box.GetWidth(), 24);
  EXPECT_EQ(box.GetPixel(10, 10), 0xFF323232u);
  EXPECT_EQ(box.GetPixel(5, 5), 0xFFFFFFFFu);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{23, 0}, std::pair{0, 23}, std::pair{23, 23},
                             std::pair{12, 0}, std::pair{0, 12}}) {
    const std::uint32_t p = box.GetPixel(x, y);
    EXPECT_EQ(p >> 24, 0xFFu);
    // The outline darkens the white by 64, to about 191, and stays opaque. Unlike the selection
    // frame it includes the corner pixels.
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 255 - 64, 2) << x << "," << y;
  }
}

}  // namespace
}  // namespace tesk
