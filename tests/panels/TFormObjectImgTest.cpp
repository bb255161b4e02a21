// The image object dialog: its label and placement rules, the all-or-nothing
// store (the resolution checked first, the zoom kept unless changed), what it
// shows of an object, the slider dragged with the mouse applying live, the
// refused OK.
#include "panels/TFormObjectImg.h"

#include "image/CImage1.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/panels/DialogSteps.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>

namespace tesk {
namespace {

// Tests the rules as plain functions first: the opacity label, the centring and the store of the
// typed values. The dialog is then driven over a real image object, whose two zooms differ so that
// a lost zoomy shows up. Releasing the mouse sends the control values through the store; if the
// resolution is good the object changes and the callback runs, otherwise one message appears and
// the object stays as it was.
TEST(ImageObjectRules, OpacityLabelTruncatesThePercentage) {
  // The percentage is value * 100 / 255 with the fraction cut off: 127 gives 49.8 and shows 49%.
  // The value itself is not cut first, since 2.6 gives 1.02 and shows 1%, while 2 would give 0.78
  // and show 0%.
  const struct {
    double value;
    const char* text;
  } cases[] = {{255, "100%"}, {128, "50%"}, {127, "49%"}, {0, "0%"}, {2.6, "1%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OpacityPercentText(c.value), c.text);
  }
}

TEST(ImageObjectRules, PictureIsCentredWithHalvesTruncated) {
  // Each half is truncated before the subtraction. For width 101 that is 150/2 - 101/2 = 75 - 50 =
  // 25, whereas (150 - 101)/2 would give 24.
  const struct {
    int w, h, x, y;
  } cases[] = {{150, 100, 0, 40}, {101, 181, 25, 0}, {1, 1, 75, 90}, {150, 181, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    int x = -1, y = -1;
    CenteredPicturePosition(150, 181, c.w, c.h, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// The two zooms differ, as do the two repeats, so a store that writes one axis into the other is
// noticed.
TMangaVectorProp UnevenImage() {
  TMangaVectorProp p;
  p.kind = kVectorKindImage;
  p.alpha = 200;
  p.dpi = 300;
  p.zoomx = 1.5;
  p.zoomy = 0.5;
  p.repeatx = 2;
  p.repeaty = 3;
  return p;
}

// Compares the doubles exactly, because a refused store must not touch them at all. Name and
// colour are left out of the comparison.
bool SameImageFields(const TMangaVectorProp& a, const TMangaVectorProp& b) {
  return a.alpha == b.alpha && a.dpi == b.dpi && a.zoomx == b.zoomx && a.zoomy == b.zoomy && a.repeatx == b.repeatx &&
         a.repeaty == b.repeaty;
}

TEST(ImageObjectRules, AResolutionThatIsRefusedStoresNothing) {
  // Each text would once have left the other values half stored.
  for (const char* text : {"", "abc", "0", "-5", "9601", "150x", " 150", "1e3", "99999999999"}) {
    SCOPED_TRACE(text);
    TMangaVectorProp p = UnevenImage();
    // Every value here differs from what UnevenImage holds, and 400 against a loaded 150 counts as
    // a changed zoom. Writing even one field before the resolution is checked would therefore
    // show.
    TImageObjectValues v;
    v.alpha = 10;
    v.dpiText = text;
    v.zoomPercent = 400;
    v.loadedZoomPercent = 150;
    v.repeatX = 7;
    v.repeatY = 8;
    EXPECT_FALSE(StoreImageObjectValues(v, p));
    EXPECT_TRUE(SameImageFields(p, UnevenImage()));
  }
  // 1 and 9600 are the two ends of the accepted range; 0 and 9601 were refused above.
  for (const char* text : {"1", "9600", "600"}) {
    SCOPED_TRACE(text);
    TMangaVectorProp p = UnevenImage();
    TImageObjectValues v;
    v.dpiText = text;
    EXPECT_TRUE(StoreImageObjectValues(v, p));
    EXPECT_EQ(std::to_string(p.dpi), text);
  }
}

TEST(ImageObjectRules, TheZoomIsWrittenOnlyWhenItChanged) {
  // The shown zoom is compared with the one noted at loading, not with the object's zoomx. In the
  // last row 150 equals zoomx but differs from the loaded 100, so zoomy moves from 0.5 to 1.5.
  const struct {
    int shown, loaded;
    double zoomx, zoomy;
    const char* why;
  } cases[] = {
      {150, 150, 1.5, 0.5, "unchanged: the uneven zoom stays"},
      {200, 150, 2.0, 2.0, "changed: both axes take it"},
      {150, 100, 1.5, 1.5, "changed back to what zoomx shows: both axes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TMangaVectorProp p = UnevenImage();
    TImageObjectValues v;
    v.dpiText = "300";
    v.alpha = 127.9;
    v.zoomPercent = c.shown;
    v.loadedZoomPercent = c.loaded;
    v.repeatX = 4;
    v.repeatY = 5;
    ASSERT_TRUE(StoreImageObjectValues(v, p));
    EXPECT_EQ(p.zoomx, c.zoomx);
    EXPECT_EQ(p.zoomy, c.zoomy);
    EXPECT_EQ(p.alpha, 127) << "the slider's value truncated";
    EXPECT_EQ(p.repeatx, 4);
    EXPECT_EQ(p.repeaty, 5);
  }
}

class ImageObjectDialogTest : public ::testing::Test {
protected:
  // The whole property record is assigned after the picture is made, so UnevenImage has to carry
  // the image kind. Name and colour follow the assignment, which would otherwise overwrite them.
  ImageObjectDialogTest() {
    CImage8 ink(300, 200);
    ink.Fill(255);
    EXPECT_TRUE(object_.MakeImage8(ink, kVectorKindImage));
    object_.prop.Reset();
    object_.prop = UnevenImage();
    object_.prop.name = "pic";
    object_.prop.color = 0xFFFF0000;
  }
  // A press, a move and a release of the left button at form points.
  void Drag(TFormObjectImg& d, QPoint from, QPoint to) {
    QWidget* client = d.Client();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, from);
    // A drag in Qt is a move whose own button is NoButton while LeftButton is among the held ones,
    // so the event is built by hand with exactly that.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), client->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(client, &move);
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, to);
  }

  platform::testing::CRecordingUiServices ui_;
  CMangaVector object_;
  int applied_ = 0;
};

TEST_F(ImageObjectDialogTest, ShowsTheObjectAndStoresItBack) {
  TFormObjectImg d;
  EXPECT_EQ(d.ComboBoxDpi.GetText(), "150") << "as made";
  EXPECT_EQ(d.LabelAlpha.GetCaption(), "100%");
  d.LoadObject(object_);
  EXPECT_EQ(d.EditName.GetText(), "pic");
  EXPECT_EQ(d.AlphaBar.GetValue(0), 200.0);
  EXPECT_EQ(d.ComboBoxDpi.GetText(), "300");
  EXPECT_EQ(d.UpDownZoom.GetPosition(), 150) << "zoomx shown, zoomy not";
  EXPECT_EQ(d.UpDownRepeatX.GetPosition(), 2);
  EXPECT_EQ(d.UpDownRepeatY.GetPosition(), 3);

  d.EditName.SetText("renamed");
  TMangaVectorProp p = object_.prop;
  ASSERT_TRUE(d.StoreObject(p));
  EXPECT_TRUE(SameImageFields(p, object_.prop)) << "nothing changed, nothing lost: zoomy stays 0.5";
  EXPECT_EQ(p.name, "pic") << "the name is the caller's";

  d.LoadPicture(object_);
  EXPECT_EQ(d.StatusBar.GetSimpleText(), "300 * 200 (8bpp)");
  // The 300 by 200 picture has to fit 150 by 181. The width is the tighter limit: 150/300 = 0.5,
  // which gives 150 by 100.
  EXPECT_EQ(d.Picture.GetWidth(), 150);
  EXPECT_EQ(d.Picture.GetHeight(), 100);
  EXPECT_EQ(d.Picture.GetPixel(75, 50), 0xFFFF0000u) << "ink painted in the object's colour";
  d.PaintPreview();
  EXPECT_EQ(d.PictureX, 0);
  EXPECT_EQ(d.PictureY, 40);
  EXPECT_EQ(d.PreviewImage.GetPixel(1, 1), 0xFFFFFFFFu) << "checkerboard: white at the corner";
  EXPECT_EQ(d.PreviewImage.GetPixel(5, 1), 0xFFE0E0E0u);
  // The picture starts at y = 40, so its row 50 lands on preview row 90, the red pixel checked
  // above.
  EXPECT_EQ(d.PreviewImage.GetPixel(75, 90), 0xFFFF0000u);
}

TEST_F(ImageObjectDialogTest, OneBitAndColourPictures) {
  TFormObjectImg d;
  CMangaVector mono;
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(30, 60));
  ASSERT_TRUE(mono.MakeImage1(bits, kVectorKindImage));
  d.LoadPicture(mono);
  EXPECT_EQ(d.StatusBar.GetSimpleText(), "30 * 60 (1bpp)");
  EXPECT_EQ(d.Picture.GetPixel(2, 2), 0xFFFFFFFFu) << "no ink: white";
  // Small pictures are enlarged too. For 30 by 60 the height is the limit, and a factor of 181/60
  // fills the full 181 rows.
  EXPECT_EQ(d.Picture.GetHeight(), 181);

  CMangaVector colour;
  CImage32 pixels(40, 20);
  pixels.Fill(0xFF00FF00);
  ASSERT_TRUE(colour.MakeImage32(pixels, kVectorKindImage));
  d.LoadPicture(colour);
  EXPECT_EQ(d.StatusBar.GetSimpleText(), "40 * 20 (32bpp)");
  EXPECT_EQ(d.Picture.GetPixel(10, 10), 0xFF00FF00u);
}

TEST_F(ImageObjectDialogTest, DraggingTheSliderAppliesOnRelease) {
  // The callback receives object_ itself, not a copy: LoadObject holds on to the object and each
  // release writes into it. The object therefore has to outlive its use by the dialog.
  TFormObjectImg d([this](CMangaVector& edited) {
    EXPECT_EQ(&edited, &object_);
    ++applied_;
  });
  d.Show();
  d.LoadObject(object_);
  const NRECT bar = d.AlphaBar.Bounds;
  // The left end of the bar: value 0.
  Drag(d, QPoint(bar.x + 60, bar.y + bar.height / 2), QPoint(bar.x, bar.y + bar.height / 2));
  EXPECT_EQ(object_.prop.alpha, 0);
  EXPECT_EQ(d.LabelAlpha.GetCaption(), "0%");
  EXPECT_EQ(object_.prop.zoomy, 0.5) << "a release keeps the uneven zoom";
  EXPECT_EQ(applied_, 1);

  // A release anywhere over the form applies too.
  d.UpDownRepeatX.SetPosition(9);
  // This point lies away from the slider. The repeat count set just before reaches the object with
  // this release.
  QTest::mouseClick(d.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 190));
  EXPECT_EQ(object_.prop.repeatx, 9);
  EXPECT_EQ(applied_, 2);
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

TEST_F(ImageObjectDialogTest, AReleaseWithABadResolutionChangesNothingAndSaysSoOnce) {
  TFormObjectImg d([this](CMangaVector&) { ++applied_; });
  d.Show();
  d.LoadObject(object_);
  d.ComboBoxDpi.SetText("0");
  const TMangaVectorProp before = object_.prop;
  const NRECT bar = d.AlphaBar.Bounds;
  // The same bad text is met by two releases. The second one is refused as well, but without
  // another message.
  for (int i = 0; i < 2; ++i) Drag(d, QPoint(bar.x + 100, bar.y + 5), QPoint(bar.x + 10, bar.y + 5));
  EXPECT_TRUE(SameImageFields(object_.prop, before)) << "alpha, zoom and repeats not half stored";
  EXPECT_EQ(applied_, 0);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u) << "one message, not one per release";
  EXPECT_EQ(ui_.messageBoxes[0].text, ImageObjectDpiMessage("0"));

  d.ComboBoxDpi.SetText("72");
  // With a good resolution in the field the same drag goes through, so a refusal does not block
  // later releases.
  Drag(d, QPoint(bar.x + 100, bar.y + 5), QPoint(bar.x + 10, bar.y + 5));
  EXPECT_EQ(object_.prop.dpi, 72);
  EXPECT_EQ(applied_, 1);
}

TEST_F(ImageObjectDialogTest, OkIsRefusedWhileTheResolutionIsBad) {
  TFormObjectImg d;
  d.LoadObject(object_);
  const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
      d, d.BitBtnOk, d.BitBtnCancel, [&] { d.ComboBoxDpi.SetText("abc"); }, [&] { d.ComboBoxDpi.SetText("600"); });
  EXPECT_TRUE(answer.stayedOpen);
  EXPECT_EQ(answer.result, mrOk);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, ImageObjectDpiMessage("abc"));
}

}  // namespace
}  // namespace tesk
