// The numbered cursor slots, their names, image cursors and setting a
// window's cursor only on a change.
#include "platform_qt/CCursors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace tesk::platform_qt {
namespace {

// The resource names by slot, as start-up loads them.
const std::vector<std::pair<int, std::string>> kNamed = {
    {5, "BRUSH"}, {6, "ERASER"}, {8, "SELECT"}, {9, "SELECTPLUS"}, {10, "SELECTMINUS"}, {11, "BUCKET"},
    {12, "SELECTWAND"}, {13, "SELECTWANDPLUS"}, {14, "SELECTWANDMINUS"}, {15, "ZOOMIN"}, {16, "ZOOMOUT"},
    {17, "SPOIT"}, {18, "RULER"}, {19, "STAMP"}, {20, "STAMPGET"}, {21, "SELECTRANGE"}, {22, "SELECTRANGEPLUS"},
    {23, "SELECTRANGEMINUS"}, {24, "BRUSHDIS"}, {25, "SELECTMOVE"}, {26, "BRUSHRULER"}, {27, "GRADATION"},
    {28, "BRUSHV"}, {29, "MYCROSS"}, {30, "BRUSHSTR"}, {31, "MOVESELECT"}, {32, "MOVESELECTCOPY"},
    {33, "LAYERACTIVE"}, {34, "SELECTROPE"}, {35, "SELECTROPEPLUS"}, {36, "SELECTROPEMINUS"},
    {37, "SELECTPOLYGON"}, {38, "SELECTPOLYGONPLUS"}, {39, "SELECTPOLYGONMINUS"}, {40, "SELECTELLIPSE"},
    {41, "SELECTELLIPSEPLUS"}, {42, "SELECTELLIPSEMINUS"}, {43, "PATH"}, {44, "PATHMOVE"}, {45, "PATHPLUS"},
    {46, "PATHMINUS"}, {47, "PATHWIDTH"}, {48, "PATH2"}, {49, "PATHMOVE2"}, {50, "PATHPLUS2"},
    {51, "PATHMINUS2"}, {52, "MOVE"}, {53, "ROT"}, {54, "PATHLR"}, {55, "PATHUD"}, {56, "STAMPTEX"},
    {57, "HANDMOVE"}, {58, "HANDROT"}, {60, "CLIP_ENABLE"}, {61, "CLIP_DISABLE"}, {62, "MASK_ENABLE"},
    {63, "MASK_DISABLE"}, {64, "LAYERLINK_ENABLE"}, {65, "LAYERLINK_DISABLE"}, {66, "MOVELINK"},
};

TEST(CursorsTest, EveryNamedSlotHasItsNameAndAToolShape) {
  // Slots 5 to 66 are 62 numbers; without the gaps 7 and 59 that leaves 60.
  ASSERT_EQ(kNamed.size(), 60u);
  const CCursors cursors;
  for (const auto& [slot, name] : kNamed) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CCursors::SlotName(slot), name);
    EXPECT_EQ(CCursors::SlotOf(name), slot);
    // The arrow is also the answer for a slot without a name, so a named slot still showing it
    // would look the same as one that was left out.
    EXPECT_NE(cursors.Cursor(slot).shape(), Qt::ArrowCursor);
  }
  EXPECT_EQ(cursors.Cursor(CCursors::SlotOf("HANDMOVE")).shape(), Qt::OpenHandCursor);
  EXPECT_EQ(cursors.Cursor(CCursors::SlotOf("BRUSHDIS")).shape(), Qt::ForbiddenCursor);
}

TEST(CursorsTest, EmptyAndUnknownSlotsAreTheArrow) {
  const CCursors cursors;
  // 4 and 67 lie just outside the named range, 7 and 59 are the gaps inside it, and -1 is what
  // SlotOf returns for an unknown name. Feeding that result straight into Cursor therefore gives
  // the arrow.
  for (const int slot : {-1, 0, 4, 7, 59, 67, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(CCursors::SlotName(slot), "");
    EXPECT_EQ(cursors.Cursor(slot).shape(), Qt::ArrowCursor);
  }
  // Names must match exactly: lower case or a trailing space is enough to miss.
  for (const char* name : {"", "brush", "BRUSH ", "NOTHING"}) EXPECT_EQ(CCursors::SlotOf(name), -1) << name;
}

TEST(CursorsTest, SystemCursors) {
  const std::vector<std::pair<TSystemCursor, Qt::CursorShape>> rows = {
      {TSystemCursor::kArrow, Qt::ArrowCursor},
      {TSystemCursor::kNotAllowed, Qt::ForbiddenCursor},
      {TSystemCursor::kHourglass, Qt::WaitCursor},
      {TSystemCursor::kIBeam, Qt::IBeamCursor},
  };
  for (const auto& [which, shape] : rows) EXPECT_EQ(CCursors::System(which).shape(), shape);
}

TEST(CursorsTest, ImageCursorReplacesANamedSlotOnly) {
  CCursors cursors;
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage has undefined pixels until it is filled. The half-transparent black lets the test
  // see below that the cursor's pixmap keeps an alpha channel.
  image.fill(qRgba(0, 0, 0, 128));
  const int brush = CCursors::SlotOf("BRUSH");
  // The two coordinates differ, so a hot spot with x and y swapped would be caught.
  ASSERT_TRUE(cursors.SetImage(brush, image, QPoint(7, 8)));
  EXPECT_EQ(cursors.Cursor(brush).shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursors.Cursor(brush).hotSpot(), QPoint(7, 8));
  EXPECT_TRUE(cursors.Cursor(brush).pixmap().hasAlphaChannel());

  struct Row {
    const char* what;
    int slot;
    QImage image;
    QPoint hotSpot;
  };
  // Each row breaks one condition and keeps the others valid. Columns of a 16-pixel image run from
  // 0 to 15, so x = 16 is the first one outside.
  const std::vector<Row> refused = {
      {"empty slot", 7, image, {0, 0}},
      {"outside the table", 67, image, {0, 0}},
      {"null image", 6, QImage(), {0, 0}},
      {"hot spot right of the image", 6, image, {16, 0}},
      {"hot spot above the image", 6, image, {0, -1}},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.what);
    // None of these slots holds an image yet, so a wrongly accepted one would change the shape to
    // BitmapCursor and fail the comparison below.
    const Qt::CursorShape before = cursors.Cursor(row.slot).shape();
    EXPECT_FALSE(cursors.SetImage(row.slot, row.image, row.hotSpot));
    EXPECT_EQ(cursors.Cursor(row.slot).shape(), before);
  }
}

TEST(CursorsTest, WindowCursorIsSetOnlyWhenItChanges) {
  QWidget window;
  CCursors cursors;
  const QCursor& brush = cursors.Cursor(CCursors::SlotOf("BRUSH"));
  EXPECT_TRUE(SetCursorIfDifferent(window, brush));
  // The same cursor again must report no change, since the window already has it.
  EXPECT_FALSE(SetCursorIfDifferent(window, brush));
  EXPECT_TRUE(SetCursorIfDifferent(window, cursors.Cursor(CCursors::SlotOf("HANDMOVE"))));
  EXPECT_EQ(window.cursor().shape(), Qt::OpenHandCursor);

  // Two image cursors differ by their image and by their hot spot.
  QImage a(8, 8, QImage::Format_ARGB32);
  a.fill(Qt::red);
  QImage b(8, 8, QImage::Format_ARGB32);
  b.fill(Qt::blue);
  // Slots 5 and 6 are BRUSH and ERASER. Both images get the same size and hot spot, so their
  // pixels are the one difference; comparing shapes alone would find BitmapCursor twice and miss
  // the change from 5 to 6.
  ASSERT_TRUE(cursors.SetImage(5, a, QPoint(1, 1)));
  ASSERT_TRUE(cursors.SetImage(6, b, QPoint(1, 1)));
  EXPECT_TRUE(SetCursorIfDifferent(window, cursors.Cursor(5)));
  EXPECT_FALSE(SetCursorIfDifferent(window, cursors.Cursor(5)));
  EXPECT_TRUE(SetCursorIfDifferent(window, cursors.Cursor(6)));
  // The reverse case: the pixmap is taken from slot 6 itself and just the hot spot differs, (2, 2)
  // against (1, 1).
  const QCursor moved(cursors.Cursor(6).pixmap(), 2, 2);
  EXPECT_FALSE(SameCursor(moved, cursors.Cursor(6)));
  // A window that never had a cursor set gets the arrow set explicitly.
  QWidget fresh;
  // A widget without a cursor of its own also reports the arrow, so comparing cursors alone would
  // skip the call. Setting it still matters, because a widget without its own cursor shows its
  // parent's.
  EXPECT_TRUE(SetCursorIfDifferent(fresh, CCursors::System(TSystemCursor::kArrow)));
}

TEST(CursorsTest, ScreenTableIsOneTable) {
  // Equal addresses show that each call returns the same object, so an image set through one call
  // is there for the next.
  EXPECT_EQ(&ScreenCursors(), &ScreenCursors());
  // The tests above put images into tables of their own, so slot 5 of the shared table still has
  // its built-in shape.
  EXPECT_EQ(ScreenCursors().Cursor(5).shape(), Qt::CrossCursor);
  // An image left in the table is released before the application ends.
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::green);
  // Slot 66 is used, not 5, so the shape check above still holds if the test is repeated in the
  // same process.
  EXPECT_TRUE(ScreenCursors().SetImage(66, image, QPoint(0, 0)));
}

}  // namespace
}  // namespace tesk::platform_qt
