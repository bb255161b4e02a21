// A small form built from the control layer alone — a caption, a button, an
// edit, a track bar and a paint box drawn through its canvas — as a user
// sees it (each control at its position and size in the grab) and as the
// events arrive when the mouse goes through the window system.
#include "platform/TextConvert.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TTrackBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

namespace tesk {
namespace {

constexpr QRgb kFrame = 0xFF0000FFu;  // the box's pen, blue
constexpr QRgb kFill = 0xFFFFFF00u;   // its brush, yellow
constexpr QRgb kBand = 0xFF00FF00u;   // the filled band, lime
constexpr QRgb kLine = 0xFFFF0000u;   // the diagonal, red

class TDemonstrationForm : public TForm {
public:
  TDemonstrationForm() {
    SetCaption(platform::Utf8ToSjis("デモ"));
    SetClientSize(320, 200);
    Title.SetAutoSize(false);
    Title.SetBounds(10, 8, 120, 16);
    Title.SetCaption(platform::Utf8ToSjis("見出し"));
    Button.SetBounds(10, 30, 90, 26);
    Button.SetCaption(platform::Utf8ToSjis("実行(&R)"));
    Edit.SetBounds(110, 30, 100, 22);
    Edit.SetText("abc");
    Track.SetBounds(10, 66, 200, 30);
    Box.SetBounds(220, 100, 80, 60);
    Box.OnPaint = [this] { BoxPaint(); };
  }

  // Pen and brush, a framed rectangle, a band, a diagonal and a text.
  void BoxPaint() {
    TCanvas& c = Box.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, Box.GetWidth(), Box.GetHeight()});
    c.Pen.Color = clBlue;
    c.Brush.Color = RGB(255, 255, 0);
    c.Rectangle(0, 0, Box.GetWidth(), Box.GetHeight());
    c.Brush.Color = clLime;
    c.FillRect({10, 40, 70, 50});
    c.Pen.Color = clRed;
    c.MoveTo(2, 2);
    c.LineTo(30, 30);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = clBlack;
    c.TextOut(34, 4, "Hi");
    c.Brush.Style = TBrushStyle::bsSolid;
  }

  TLabel Title{this};
  TButton Button{this};
  TEdit Edit{this};
  TTrackBar Track{this};
  TPaintBox Box{this};
};

class DemonstrationForm : public ::testing::Test {
protected:
  DemonstrationForm() {
    form_.Show();
    QApplication::processEvents();
  }

  // The client as the user sees it.
  QImage Shot() {
    form_.Client()->repaint();
    return form_.Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A point of a control in the top-level window's coordinates.
  QPoint InWindow(const TControl& control, QPoint at) const {
    return control.Client()->mapTo(form_.MainWindow(), at);
  }

  void Log(const std::string& s) { log_.push_back(s); }
  void LogEvents(TControl& c) {
    c.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) {
      Log("down " + std::to_string(x) + "," + std::to_string(y));
    };
    c.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Log("up"); };
    c.OnClick = [this] { Log("click"); };
    c.OnDblClick = [this] { Log("dblclick"); };
  }

  TDemonstrationForm form_;
  std::vector<std::string> log_;
};

TEST_F(DemonstrationForm, EachControlIsWhereItsBoundsSay) {
  ASSERT_TRUE(form_.MainWindow()->windowHandle());
  EXPECT_EQ(form_.GetClientWidth(), 320);
  EXPECT_EQ(form_.GetClientHeight(), 200);
  const std::vector<std::pair<const char*, TControl*>> controls = {
      {"label", &form_.Title}, {"button", &form_.Button}, {"edit", &form_.Edit},
      {"track bar", &form_.Track}, {"paint box", &form_.Box},
  };
  const std::vector<QRect> bounds = {{10, 8, 120, 16}, {10, 30, 90, 26}, {110, 30, 100, 22}, {10, 66, 200, 30},
                                     {220, 100, 80, 60}};
  ASSERT_EQ(controls.size(), bounds.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i].first);
    const TControl& c = *controls[i].second;
    EXPECT_EQ(QRect(c.GetLeft(), c.GetTop(), c.GetWidth(), c.GetHeight()), bounds[i]);
    EXPECT_EQ(c.Widget()->geometry(), bounds[i]) << "what Qt shows";
    EXPECT_TRUE(c.Widget()->isVisible());
  }
  EXPECT_EQ(form_.Title.GetCaption(), platform::Utf8ToSjis("見出し"));
}

TEST_F(DemonstrationForm, ThePaintBoxShowsItsDrawingAtItsPlaceInTheGrab) {
  const QImage shot = Shot();
  const QPoint o(220, 100);  // the box's top-left corner in the client
  struct Probe {
    const char* fault;
    QPoint at;  // in the box
    QRgb expected;
  };
  const std::vector<Probe> probes = {
      {"top-left corner of the frame missing or moved", {0, 0}, kFrame},
      {"top-right corner: frame a pixel too wide or narrow", {79, 0}, kFrame},
      {"bottom-left corner of the frame missing", {0, 59}, kFrame},
      {"bottom-right corner of the frame missing", {79, 59}, kFrame},
      {"brush not inside the frame", {60, 20}, kFill},
      {"band's first pixel", {10, 40}, kBand},
      {"band's last pixel (right and bottom left out)", {69, 49}, kBand},
      {"band past its right edge", {70, 45}, kFill},
      {"band past its bottom edge", {40, 50}, kFill},
      {"line's start", {2, 2}, kLine},
      {"line's last pixel", {29, 29}, kLine},
      {"line's end point drawn", {30, 30}, kFill},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.fault);
    EXPECT_EQ(shot.pixel(o + p.at), p.expected);
  }
  // Outside the box the form's background shows, not the drawing.
  EXPECT_NE(shot.pixel(o + QPoint(-1, 0)), kFrame);
  EXPECT_NE(shot.pixel(o + QPoint(80, 59)), kFrame);
  EXPECT_NE(shot.pixel(o + QPoint(0, 60)), kFrame);
  // The text's black pixels are in its cell.
  bool dark = false;
  for (int y = 4; y < 20 && !dark; ++y) {
    for (int x = 34; x < 60 && !dark; ++x) dark = qGray(shot.pixel(o + QPoint(x, y))) < 100;
  }
  EXPECT_TRUE(dark) << "TextOut drew nothing";
}

TEST_F(DemonstrationForm, TheButtonCoversItsBoundsInTheGrab) {
  const QImage shot = Shot();
  const QImage alone = form_.Button.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(alone.size(), QSize(90, 26));
  // The button's own picture is what the form shows at its bounds.
  EXPECT_EQ(shot.copy(10, 30, 90, 26), alone);
  // Its face differs from the form around it: something is drawn there.
  int differing = 0;
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 90; ++x) differing += alone.pixel(x, y) != shot.pixel(5, 150);
  }
  EXPECT_GT(differing, 90) << "no button drawn";
}

TEST_F(DemonstrationForm, MouseEventsThroughTheWindowSystemArriveInTheVclOrder) {
  QWindow* window = form_.MainWindow()->windowHandle();
  ASSERT_TRUE(window);
  LogEvents(form_.Box);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(form_.Box, {12, 7}));
  EXPECT_EQ(log_, (std::vector<std::string>{"down 12,7", "click", "up"}));
  log_.clear();
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(form_.Box, {5, 6}));
  EXPECT_EQ(log_, (std::vector<std::string>{"down 5,6", "click", "up", "dblclick", "up"}));

  // The button clicks once for a click, and its mouse events come too.
  log_.clear();
  LogEvents(form_.Button);
  int clicks = 0;
  form_.Button.OnClick = [&] { ++clicks; };
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(form_.Button, {45, 13}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"down 45,13", "up"}));
}

TEST_F(DemonstrationForm, TheEditAndTheTrackBarTakeTheUsersInput) {
  QWindow* window = form_.MainWindow()->windowHandle();
  ASSERT_TRUE(window);
  int changes = 0;
  form_.Edit.OnChange = [&] { ++changes; };
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(form_.Edit, {90, 11}));
  QTest::keyClick(window, Qt::Key_D);
  EXPECT_EQ(form_.Edit.GetText(), "abcd");
  EXPECT_EQ(changes, 1);
  int moves = 0;
  form_.Track.OnChange = [&] { ++moves; };
  form_.Track.SetFocus();
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_EQ(form_.Track.GetPosition(), 1);
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace tesk
