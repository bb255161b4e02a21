// A stroke drawn with the mouse on a document window, through the handlers
// the program installs: the layer holds what the brush renderer draws for
// the same points, the window shows it and the history gains one step.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaLayer.h"
#include "input/CTablet.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/app/FreshMainForm.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace tesk {
namespace {

class StrokeWindowTest : public testing::FreshMainFormTest {
protected:
  StrokeWindowTest() {
    form_ = std::make_unique<TMainForm>(startup_);
    form_->MangaSystem.view.rulerShow = false;
    form_->Show();
  }

  // A page of one 32-bit layer (160 x 120 unless given), active, at zoom 1
  // in the middle of its window.
  TMDIChild* OpenPage(int width = 160, int height = 120) {
    form_->ChildWidth = width + 260;
    form_->ChildHeight = height + 200;
    TMDIChild* child = form_->CreateChildWindow("page");
    if (!child->Engine->Create(width, height, kLayerKind32)) return nullptr;
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    child->View.GetInfo().SetZoom(1.0);
    child->View.CenterCanvas();
    child->FormResize();
    return child;
  }

  void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  // A straight stroke along canvas row y from x0 to x1 by the mouse; the
  // window points it passed.
  std::vector<QPoint> DrawRow(TMDIChild& child, double y, double x0, double x1) {
    std::vector<QPoint> window;
    for (double x = x0; x <= x1; x += 4.0) {
      double wx = 0.0, wy = 0.0;
      child.View.CanvasToWindow(x, y, &wx, &wy);
      window.emplace_back(static_cast<int>(wx), static_cast<int>(wy));
    }
    QWidget* client = child.Client();
    Send(client, QEvent::MouseButtonPress, window.front(), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& at : window) Send(client, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    Send(client, QEvent::MouseButtonRelease, window.back(), Qt::LeftButton, Qt::NoButton);
    return window;
  }

  static std::vector<std::uint32_t> Pixels(const TMDIChild& child) {
    const CImageTile32& layer = child.Engine->GetCurrentLayer()->pixels32;
    std::vector<std::uint32_t> out;
    for (int y = 0; y < layer.GetHeight(); ++y) {
      for (int x = 0; x < layer.GetWidth(); ++x) out.push_back(layer.GetPixel(x, y));
    }
    return out;
  }
};

TEST_F(StrokeWindowTest, AMouseStrokeDrawsWhatTheRendererDrawsAndAddsOneUndoStep) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  CMangaControl& control = *form_->MangaControl;
  CBrushInfo* brushInfo = control.stroke.GetBrushInfo();
  ASSERT_NE(brushInfo, nullptr);
  brushInfo->SetSize(6.0);
  const int undoBefore = child->Undo.GetCount();

  // Window points of a curve over the canvas, and the canvas points they
  // stand for; the steps are longer than the reach of the motion's smoothing.
  std::vector<QPoint> window;
  std::vector<CVector2<double>> canvas;
  for (int i = 0; i < 35; ++i) {
    double wx = 0.0, wy = 0.0;
    child->View.CanvasToWindow(20.0 + i * 4.0, 60.0 + 30.0 * std::sin(i * 0.2), &wx, &wy);
    window.emplace_back(static_cast<int>(wx), static_cast<int>(wy));
    CVector2<double> c;
    child->View.WindowToCanvas(window.back().x(), window.back().y(), &c.x, &c.y);
    canvas.push_back(c);
  }
  QWidget* client = child->Client();
  Send(client, QEvent::MouseButtonPress, window.front(), Qt::LeftButton, Qt::LeftButton);
  for (std::size_t i = 1; i < window.size(); ++i) {
    Send(client, QEvent::MouseMove, window[i], Qt::NoButton, Qt::LeftButton);
  }
  Send(client, QEvent::MouseButtonRelease, window.back(), Qt::LeftButton, Qt::NoButton);

  ASSERT_EQ(child->Undo.GetCount(), undoBefore + 1) << "one undo step";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Brush (" + child->Engine->GetCurrentLayer()->GetName() + ")");

  // The renderer on its own, fed the same points with the stroke's settings.
  CBrushStroke stroke;
  stroke.SetBrushInfo(brushInfo);
  stroke.smoothWindow = control.brushBuffer;
  stroke.minInterval = 25;
  stroke.minSpacing = 1.0;
  stroke.keepDuplicates = 1;
  stroke.curveInterpolation = static_cast<std::uint8_t>(control.brushBezier);
  stroke.smoothEmitted = 1;
  CImageTile32 target, backup, colour, blur;
  CImageTile8 coverageA, coverageB;
  for (auto* image : {&target, &backup, &colour, &blur}) ASSERT_TRUE(image->Resize(160, 120));
  for (auto* image : {&coverageA, &coverageB}) ASSERT_TRUE(image->Resize(160, 120));
  CMangaBrush brush;
  brush.SetKind(brushInfo->kind);
  brush.SetTarget32(&stroke, &target, &backup, &coverageA, &coverageB, &colour, nullptr, &blur);
  TStrokeDrawInfo info;
  info.width = brushInfo->WidthAtPressure(1.0);
  info.foreColour = control.GetForeColor();
  info.backColour = control.GetBackColor();
  info.antialias = control.brushAA;
  info.noise = control.brushDither;
  for (const CVector2<double>& c : canvas) {
    TStrokePoint p;
    p.x = c.x;
    p.y = c.y;
    p.pressure = 1.0;
    p.time = platform::TickMs();
    NRECT r;
    if (stroke.AddInputPoint(p, 1.0, false, false)) brush.DrawNewSegment(&stroke, &r, &info, true);
  }
  // The release, on the last move, draws the pieces held back for later points.
  ASSERT_GE(stroke.GetPointCount(), 4);
  NRECT r;
  brush.DrawStroke(&stroke, &r, &info, stroke.GetPointCount() - 3, stroke.GetPointCount() - 1);

  const CImageTile32& layer = child->Engine->GetCurrentLayer()->pixels32;
  int inked = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      ASSERT_EQ(layer.GetPixel(x, y), target.GetPixel(x, y)) << x << ", " << y;
      if (target.GetPixel(x, y) >> 24 == 0xFF) ++inked;
    }
  }
  EXPECT_GT(inked, 200) << "the stroke is there";

  // What the user sees: the window shows ink on the stroke's middle.
  const QImage shot = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint middle = window[17];
  ASSERT_TRUE(shot.rect().contains(middle));
  EXPECT_LT(qGray(shot.pixel(middle)), 64) << "dark ink under the stroke";
}

// A mouse drag in long steps: the ink reaches the point where the button
// was released, and stops there, whatever the curve and latency settings.
TEST_F(StrokeWindowTest, AMouseStrokeEndsWhereTheButtonIsReleased) {
  struct TCase {
    const char* what;
    int bezier;
    int latency;
    int lastMoveX;  // canvas x of the last move; the release is at 380
  };
  const TCase cases[] = {
      {"curves leave the last two samples undrawn", 1, 0, 380},
      {"straight chords leave the last sample undrawn", 0, 0, 380},
      {"averaged samples lag behind the pointer", 1, 3, 380},
      {"a release away from the last move", 1, 0, 320},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMDIChild* child = OpenPage(400, 100);
    ASSERT_NE(child, nullptr);
    CMangaControl& control = *form_->MangaControl;
    control.brushBezier = c.bezier;
    control.brushBuffer = c.latency;
    control.stroke.GetBrushInfo()->SetSize(6.0);
    const int undoBefore = child->Undo.GetCount();
    const auto window = [&](double x) {
      double wx = 0.0, wy = 0.0;
      child->View.CanvasToWindow(x, 50.0, &wx, &wy);
      return QPoint(static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy)));
    };
    QWidget* client = child->Client();
    Send(client, QEvent::MouseButtonPress, window(20), Qt::LeftButton, Qt::LeftButton);
    for (int x = 80; x <= c.lastMoveX; x += 60) Send(client, QEvent::MouseMove, window(x), Qt::NoButton, Qt::LeftButton);
    Send(client, QEvent::MouseButtonRelease, window(380), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(child->Undo.GetCount(), undoBefore + 1) << "one undo step";
    double releaseX = 0.0, releaseY = 0.0;
    child->View.WindowToCanvas(window(380).x(), window(380).y(), &releaseX, &releaseY);
    const CImageTile32& layer = child->Engine->GetCurrentLayer()->pixels32;
    const int row = static_cast<int>(releaseY);
    int inkEnd = -1;
    int inkStart = -1;
    for (int x = 0; x < 400; ++x) {
      if (layer.GetPixel(x, row) >> 24 == 0) continue;
      if (inkStart < 0) inkStart = x;
      inkEnd = x;
    }
    EXPECT_GE(inkEnd, static_cast<int>(releaseX)) << "the ink reaches the release point";
    EXPECT_LE(inkEnd - static_cast<int>(releaseX), 20 - inkStart + 1)
        << "and goes no further past it than the ink starts before the press";
    int gaps = 0;
    for (int x = 24; x < 376; ++x) gaps += layer.GetPixel(x, row) >> 24 == 0 ? 1 : 0;
    EXPECT_EQ(gaps, 0) << "the stroke is whole from the press on";
  }
}

// A pen stroke: the press comes as a mouse press, the points as tablet
// packets with their pressure, through the application's hook; the pen
// lifted ends the stroke, whatever mouse release follows.
TEST_F(StrokeWindowTest, APenStrokeDrawsFromTabletPackets) {
  const platform::TTabletDevice device{1024, 3600, 900, 3600};
  ASSERT_TRUE(form_->Tablet->Init(&device, CTablet::kMapVirtualScreen));
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  form_->MangaControl->stroke.GetBrushInfo()->SetSize(6.0);
  const int undoBefore = child->Undo.GetCount();

  std::vector<QPoint> window;
  for (int i = 0; i < 30; ++i) {
    double wx = 0.0, wy = 0.0;
    child->View.CanvasToWindow(20.0 + i * 4.0, 60.0, &wx, &wy);
    window.emplace_back(static_cast<int>(wx), static_cast<int>(wy));
  }
  QWidget* client = child->Client();
  QWindow* top = form_->Widget()->windowHandle();
  ASSERT_NE(top, nullptr);
  QPointingDevice pen("pen", 7, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  const auto packet = [&](QEvent::Type type, QPoint at, double pressure) {
    const QPointF global = client->mapToGlobal(QPointF(at));
    QTabletEvent event(type, &pen, QPointF(at), global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton,
                       pressure > 0.0 ? Qt::LeftButton : Qt::NoButton);
    QCoreApplication::sendEvent(top, &event);
  };
  packet(QEvent::TabletMove, window.front(), 0.0);  // the pen comes near
  Send(client, QEvent::MouseButtonPress, window.front(), Qt::LeftButton, Qt::LeftButton);
  for (const QPoint& at : window) packet(QEvent::TabletMove, at, 0.8);
  packet(QEvent::TabletRelease, window.back(), 0.0);  // the lifted pen ends the stroke
  Send(client, QEvent::MouseButtonRelease, window.back(), Qt::LeftButton, Qt::NoButton);

  EXPECT_EQ(child->Undo.GetCount(), undoBefore + 1) << "one undo step";
  const CImageTile32& layer = child->Engine->GetCurrentLayer()->pixels32;
  int inked = 0;
  for (int x = 30; x < 130; ++x) inked += layer.GetPixel(x, 60) >> 24 != 0 ? 1 : 0;
  EXPECT_GT(inked, 90) << "the pen's path is inked";
}

// Edit > Undo and Redo by their keys: the stroke leaves the layer and the
// window and comes back, and whether the document differs from its file
// follows the history.
TEST_F(StrokeWindowTest, CtrlZTakesTheStrokeBackAndCtrlYPutsItBack) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  form_->MangaControl->stroke.GetBrushInfo()->SetSize(6.0);
  QApplication::setActiveWindow(form_->Widget()->window());
  QWidget* client = child->Client();
  client->setFocus();
  // Opened with nothing to undo, the menu leaves its items off; the keys
  // must not go by that.
  Q_EMIT form_->EditItem.Action()->menu()->aboutToShow();
  ASSERT_FALSE(form_->EditUndoItem.GetEnabled());

  const std::vector<std::uint32_t> blank = Pixels(*child);
  const std::vector<QPoint> row = DrawRow(*child, 60.0, 20.0, 140.0);
  const std::vector<std::uint32_t> drawn = Pixels(*child);
  ASSERT_NE(drawn, blank);
  ASSERT_TRUE(child->IsModified());
  const QPoint middle = row[row.size() / 2];
  const auto shade = [&] { return qGray(client->grab().toImage().pixel(middle)); };
  ASSERT_LT(shade(), 64) << "the stroke is shown";

  QTest::keyClick(client, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Pixels(*child), blank) << "the stroke is still in the layer";
  EXPECT_GT(shade(), 192) << "the window still shows the stroke";
  EXPECT_FALSE(child->IsModified()) << "back at the state the document was made in";
  EXPECT_TRUE(child->CanRedo());

  QTest::keyClick(client, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Pixels(*child), drawn);
  EXPECT_LT(shade(), 64);
  EXPECT_TRUE(child->IsModified());

  // With Space held (the hand scroll's key) the keys and the items take no step.
  ui_.SetKeyDown(platform::vk::kSpace, true);
  QTest::keyClick(client, Qt::Key_Z, Qt::ControlModifier);
  form_->EditUndoItem.Click();
  EXPECT_EQ(Pixels(*child), drawn);
  ui_.SetKeyDown(platform::vk::kSpace, false);
  // Nor while a press is tracked: the stroke's pixels are not in the history yet.
  child->Event.stroking = 1;
  form_->EditUndoItem.Click();
  EXPECT_EQ(Pixels(*child), drawn);
  child->Event.stroking = 0;

  // Saved, then undone: the document differs from its file again.
  child->MarkSaved();
  child->Engine->modified = false;
  form_->EditUndoItem.Click();
  EXPECT_EQ(Pixels(*child), blank);
  EXPECT_TRUE(child->IsModified()) << "the file holds the stroke";
  form_->EditRedoItem.Click();
  EXPECT_EQ(Pixels(*child), drawn);
  EXPECT_FALSE(child->IsModified()) << "back at the saved state";
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// The navigator's picture after a stroke: the stroke's changed part brings
// it into the document's thumbnail, also after the canvas took that part
// for its own redraw.
TEST_F(StrokeWindowTest, TheNavigatorPictureShowsAStrokeOnceRefreshed) {
  form_->Windows().CreateWindows();
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  ASSERT_NE(form_->FormNavi, nullptr);
  form_->TimerWatchTimer();  // the navigator follows the new document
  form_->MangaControl->SetForeColor(0xFFFF0000u);
  DrawRow(*child, 60.0, 20.0, 140.0);
  ASSERT_FALSE(child->Engine->GetNaviDirtyRect().IsEmpty());
  child->RedrawCanvas();  // the canvas takes the changed part for its own redraw
  form_->MainSeams.naviRefreshThumbnail();
  const CImage32& thumbnail = *child->Engine->previewImage;
  int red = 0;
  for (int y = 0; y < thumbnail.GetHeight(); ++y) {
    for (int x = 0; x < thumbnail.GetWidth(); ++x) {
      const std::uint32_t p = thumbnail.GetPixel(x, y);
      red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 ? 1 : 0;
    }
  }
  EXPECT_GT(red, 10) << "the red stroke is in the picture";
}

}  // namespace
}  // namespace tesk
