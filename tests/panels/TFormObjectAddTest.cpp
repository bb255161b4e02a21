// The two add dialogs: where a box shape goes by the position mode, the
// range a shape may have, the unit pairs across a change of resolution, the
// position controls by mode, the refused OK; the polygon's centre, its
// values and its preview, which keeps its size whatever the diameter.
#include "panels/TFormObjectAdd.h"
#include "panels/TFormObjectAddPolygon.h"
#include "panels/ShapeExtent.h"

#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/panels/DialogSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <limits>

namespace tesk {
namespace {

// A centre mode truncates the centre and half of each side separately, then subtracts. For the
// first case y is 300 - 25 = 275; subtracting before truncating would give 300.2 - 25.5 = 274.7,
// so 274. On the canvas centre, 1001 / 2 gives 500 and 500 - 50 = 450. A negative size moves the
// corner the other way: 500 - (-5) = 505.
TEST(ObjectAddRect, PlacesTheShapeByTheMode) {
  const TObjectAddPlace place{500.7, 300.2, 1001, 700};
  const struct {
    const char* why;
    int mode;
    double x, y, w, h;
    NRECT rect;
  } cases[] = {
      {"on the view's centre, each side truncated", kAddAtViewCenter, 0, 0, 101, 51, NRECT(450, 275, 101, 51)},
      {"on the canvas centre, halves truncated", kAddAtCanvasCenter, 0, 0, 100, 100, NRECT(450, 300, 100, 100)},
      {"as typed, truncated toward zero", kAddAtTypedPosition, 12.9, -3.7, 20.5, 10.99, NRECT(12, -3, 20, 10)},
      {"nothing limits it to the canvas", kAddAtTypedPosition, 5000, 6000, 10, 10, NRECT(5000, 6000, 10, 10)},
      {"a negative size is handed over", kAddAtCanvasCenter, 0, 0, -10, -4, NRECT(505, 352, -10, -4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    NRECT rect;
    ASSERT_TRUE(ObjectAddRect(c.mode, c.x, c.y, c.w, c.h, place, rect));
    EXPECT_EQ(rect, c.rect);
  }
}

// The values must be checked as doubles, since converting one that does not fit an int is
// undefined. 2147483648 is the first whole number above the int range, and NaN has to be refused
// although it compares false with every limit.
TEST(ObjectAddRect, RefusesValuesBeyondTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* why;
    int mode;
    double x, y, w, h;
    TObjectAddPlace place;
  } cases[] = {
      {"a huge width would not fit an int", kAddAtCanvasCenter, 0, 0, 1e300, 10, {}},
      {"2^31 pixels high", kAddAtCanvasCenter, 0, 0, 10, 2147483648.0, {}},
      {"a typed position far off", kAddAtTypedPosition, -3e9, 0, 10, 10, {}},
      {"not a number", kAddAtTypedPosition, nan, 0, 10, 10, {}},
      {"a view centre far off", kAddAtViewCenter, 0, 0, 10, 10, {1e12, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Recognisable values show that a refusal leaves the caller's rectangle untouched.
    NRECT rect(1, 2, 3, 4);
    EXPECT_FALSE(ObjectAddRect(c.mode, c.x, c.y, c.w, c.h, c.place, rect));
    EXPECT_EQ(rect, NRECT(1, 2, 3, 4));
  }
}

// Both ends are inclusive, so on this 100 by 50 canvas a centre may lie at x = 100 or y = 50. The
// 1e12 case needs the limit applied before the conversion to int.
TEST(PolygonAddCenter, TruncatedAndHeldToTheCanvas) {
  const struct {
    double cx, cy;
    int x, y;
  } cases[] = {{-30.5, 20.9, 0, 20}, {99.9, 49.99, 99, 49}, {150, 80, 100, 50}, {100, 50, 100, 50}, {1e12, -1e12, 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cx << ", " << c.cy);
    // No held centre can be -1, so an output that was never written fails the comparison.
    int x = -1, y = -1;
    PolygonAddCenter(c.cx, c.cy, 100, 50, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

class AddDialogTest : public ::testing::Test {
protected:
  // The old text is cleared first so that the keys do not add to it. Real key events are sent
  // because the dialogs read their fields at key release.
  static void Type(TEdit& edit, const char* text) {
    edit.SetText("");
    QTest::keyClicks(edit.Widget(), text);
  }
  // Being a fixture member, it starts afresh for each test, so the message box counts below cover
  // one test only.
  platform::testing::CRecordingUiServices ui_;
};

TEST_F(AddDialogTest, BoxDialogKeepsItsPixelsAcrossAResolutionChange) {
  TFormObjectAdd d;
  EXPECT_EQ(d.ComboBoxPos.GetItemIndex(), kAddAtViewCenter);
  EXPECT_EQ(d.EditW.GetText(), "100");
  EXPECT_EQ(d.EditX.GetText(), "0");
  d.Show();
  d.ComboBoxW.SetItemIndex(CUnitSizeEdit::kCm);
  d.ComboBoxWSelect();
  Type(d.EditW, "2");
  EXPECT_NEAR(d.SizeEdit.WidthPixels, 2 * 600 / 2.54, 1e-9) << "read at each key release";
  d.Prepare(platform::Utf8ToSjis("矩形"), 300);
  EXPECT_EQ(d.TabSheet.GetCaption(), platform::Utf8ToSjis("矩形"));
  EXPECT_EQ(d.Dpi, 300);
  EXPECT_EQ(d.EditW.GetText(), "4") << "the same pixels are 4 cm at 300 dpi";
  EXPECT_NEAR(d.SizeEdit.WidthPixels, 2 * 600 / 2.54, 1e-9);
  Type(d.EditH, "x");
  EXPECT_EQ(d.SizeEdit.HeightPixels, 100.0) << "no number: the last value stays";

  NRECT rect;
  // The first two values are the view's centre, the last two the canvas size. The width 472.44
  // becomes 472 and x is 0 - 236; the canvas centre would have given 500 - 236 = 264 instead.
  ASSERT_TRUE(d.GetRect({0, 0, 1000, 1000}, rect));
  EXPECT_EQ(rect, NRECT(-236, -50, 472, 100)) << "on the view's centre at the canvas origin";
}

TEST_F(AddDialogTest, PositionControlsFollowTheMode) {
  TFormObjectAdd d;
  const struct {
    int mode;
    bool enabled;
  } cases[] = {{kAddAtTypedPosition, true}, {kAddAtViewCenter, false}, {kAddAtCanvasCenter, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    d.ComboBoxPos.SetItemIndex(c.mode);
    // The selection handler is called directly, so the test does not depend on a change made in
    // code raising it.
    d.ComboBoxPosSelect();
    for (TControl* control : std::initializer_list<TControl*>{&d.EditX, &d.EditY, &d.ComboBoxX, &d.ComboBoxY}) {
      EXPECT_EQ(control->GetEnabled(), c.enabled);
    }
  }
  // The typed position takes the focus at the next showing.
  d.ComboBoxPos.SetItemIndex(kAddAtTypedPosition);
  d.ComboBoxPosSelect();
  QWidget* focused = nullptr;
  // ShowModal blocks, so the check is queued beforehand and runs inside its event loop. The
  // window's own focus widget is asked, as that is known even when the window is not the active
  // one.
  QTimer::singleShot(0, [&] {
    focused = d.EditX.Widget()->window()->focusWidget();
    // Without this click the modal loop would not end.
    testing_panels::ClickButton(d.BitBtn2);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(focused, d.EditX.Widget());
}

// The first entry is refused with one message and the dialog stays open; the second step then
// types 64, and OK is accepted without another message.
TEST_F(AddDialogTest, BoxDialogRefusesOkForASizeBeyondTheRange) {
  TFormObjectAdd d;
  const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
      d, d.BitBtn1, d.BitBtn2, [&] { Type(d.EditW, "99999999999"); }, [&] { Type(d.EditW, "64"); });
  EXPECT_TRUE(answer.stayedOpen);
  EXPECT_EQ(answer.result, mrOk);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, ShapeExtentMessage());
  EXPECT_EQ(d.SizeEdit.WidthPixels, 64.0);
}

// The preview's inked pixels.
int Inked(const CImage32& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) count += image.GetPixel(x, y) == 0xFF000000u;
  }
  return count;
}

TEST_F(AddDialogTest, PolygonValuesAndPreview) {
  TFormObjectAddPolygon d;
  d.Show();
  double radius = 0, ratio = 0;
  int corners = 0;
  ASSERT_TRUE(d.GetPolygonParams(radius, ratio, corners));
  EXPECT_EQ(radius, 50.0);
  EXPECT_EQ(ratio, 0.5);
  EXPECT_EQ(corners, 5);
  EXPECT_EQ(d.LabelPer.GetCaption(), "50%");

  // With three corners the ratio decides the outline. At 100% the points between the corners lie
  // on the same circle, which makes a hexagon; at 50% they fall on the middle of the triangle's
  // sides, because its inner radius is half the outer one.
  d.UpDown.SetPosition(3);
  d.TrackBar.SetPosition(100);
  EXPECT_EQ(d.LabelPer.GetCaption(), "100%");
  const int hexagon = Inked(d.PreviewImage);
  // Below the triangle's bottom side, above the hexagon's lowest corner.
  EXPECT_EQ(d.PreviewImage.GetPixel(50, 90), 0xFF000000u);
  d.TrackBar.SetPosition(50);
  const int triangle = Inked(d.PreviewImage);
  // With the centre near y = 50 and a radius of 45, the triangle's bottom side is at about 72.5
  // and the hexagon's lowest corner at about 95, so y = 90 tells them apart.
  EXPECT_NE(d.PreviewImage.GetPixel(50, 90), 0xFF000000u);
  EXPECT_EQ(d.PreviewImage.GetPixel(50, 50), 0xFF000000u);
  EXPECT_GT(hexagon, triangle);
  // Area of the triangle of circumradius 45 against its filled pixels.
  EXPECT_NEAR(triangle, 3 * std::sqrt(3.0) / 4 * 45 * 45, 60);

  // A copy is needed, since the next repaint changes the preview and a reference would compare the
  // image with itself.
  const std::vector<std::uint32_t> small(d.PreviewImage.Pixels().begin(), d.PreviewImage.Pixels().end());
  Type(d.EditR, "1000");
  ASSERT_TRUE(d.GetPolygonParams(radius, ratio, corners));
  EXPECT_EQ(radius, 500.0);
  EXPECT_EQ(corners, 3);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), d.PreviewImage.Pixels().begin()))
      << "the preview keeps its size whatever the diameter";
  EXPECT_EQ(d.PreviewImage.GetPixel(1, 1), 0xFFFFFFFFu) << "checkerboard: white at the corner";
  EXPECT_EQ(d.PreviewImage.GetPixel(5, 1), 0xFFE8E8E8u);

  d.Prepare(300, 0xFF00FF00, false);
  EXPECT_EQ(d.EditR.GetText(), "1000") << "pixels keep their text";
  d.ComboBox.SetItemIndex(CUnitSizeEdit::kInch);
  d.ComboBoxSelect();
  // 1000 pixels at 300 dpi are 3.333 inches, shown with two decimals.
  EXPECT_EQ(d.EditR.GetText(), "3.33");
  d.PaintPreview();
  EXPECT_EQ(d.PreviewImage.GetPixel(50, 50), 0xFF00FF00u) << "in the colour given";
}

// No correcting step is passed, so the dialog ends by Cancel. The refused text is still in the
// field afterwards, and reading the values fails again.
TEST_F(AddDialogTest, PolygonDialogRefusesADiameterBeyondTheRange) {
  TFormObjectAddPolygon d;
  const testing_panels::TRefusedOk answer =
      testing_panels::ShowWithRefusedOk(d, d.BitBtn1, d.BitBtn2, [&] { Type(d.EditR, "1e12"); });
  EXPECT_TRUE(answer.stayedOpen);
  EXPECT_EQ(answer.result, mrCancel);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  double radius = 0, ratio = 0;
  int corners = 0;
  EXPECT_FALSE(d.GetPolygonParams(radius, ratio, corners));
}

}  // namespace
}  // namespace tesk
