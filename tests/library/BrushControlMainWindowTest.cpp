// The brush control window under the program's main window: the bar the
// user drags sets the width of the next stroke on a document.
#include "app/TMDIChild.h"
#include "app/TFormToolbar.h"
#include "app/TMainForm.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaLayer.h"
#include "program/InstallLibrary.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace tesk {
namespace {

class BrushControlMainWindowTest : public testing::FreshMainFormTest {
protected:
  BrushControlMainWindowTest() {
    TShellSeams seams = DefaultShellSeams();
    InstallLibrary(seams);
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
    form_->MangaSystem.view.rulerShow = false;
    form_->Windows().CreateWindows();
    form_->Show();
  }

  TMDIChild* OpenPage() {
    form_->ChildWidth = 160 + 260;
    form_->ChildHeight = 120 + 200;
    TMDIChild* child = form_->CreateChildWindow("page");
    if (!child->Engine->Create(160, 120, kLayerKind32)) return nullptr;
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    child->View.GetInfo().SetZoom(1.0);
    child->View.CenterCanvas();
    child->FormResize();
    return child;
  }

  QWidget* BrushControlClient() const {
    for (QMainWindow* window : form_->Widget()->findChildren<QMainWindow*>()) {
      if (window->windowTitle() == QString::fromUtf8("ブラシコントロール")) return window->centralWidget();
    }
    return nullptr;
  }

  static void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  static void Click(QWidget* widget, QPoint at) {
    Send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }

  // A straight stroke along canvas row y by the mouse.
  static void DrawRow(TMDIChild& child, double y) {
    QWidget* client = child.Client();
    auto at = [&child](double x, double yy) {
      double wx = 0.0, wy = 0.0;
      child.View.CanvasToWindow(x, yy, &wx, &wy);
      return QPoint(static_cast<int>(wx), static_cast<int>(wy));
    };
    Send(client, QEvent::MouseButtonPress, at(20.0, y), Qt::LeftButton, Qt::LeftButton);
    for (double x = 20.0; x <= 140.0; x += 4.0) Send(client, QEvent::MouseMove, at(x, y), Qt::NoButton, Qt::LeftButton);
    Send(client, QEvent::MouseButtonRelease, at(140.0, y), Qt::LeftButton, Qt::NoButton);
  }

  // Inked rows of canvas column 80 between rows y0 and y1.
  static int InkedRows(const TMDIChild& child, int y0, int y1) {
    const CImageTile32& layer = child.Engine->GetCurrentLayer()->pixels32;
    int rows = 0;
    for (int y = y0; y < y1; ++y) rows += (layer.GetPixel(80, y) >> 24) >= 128 ? 1 : 0;
    return rows;
  }
};

TEST_F(BrushControlMainWindowTest, TheSizeBarSetsTheWidthOfTheNextStroke) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  CMangaControl& control = *form_->MangaControl;
  ASSERT_NE(control.GetCurrentBrush(), nullptr);
  EXPECT_EQ(control.stroke.GetBrushInfo(), control.GetCurrentBrush()) << "the stroke uses the chosen brush";
  QWidget* bar = BrushControlClient();
  ASSERT_NE(bar, nullptr) << "the brush control window is made at start-up";

  // The diameter bar: x = 83 + size x 120 / 100.
  Click(bar, QPoint(83 + 12, 10));
  EXPECT_DOUBLE_EQ(control.GetCurrentBrush()->size, 10.0);
  DrawRow(*child, 30.0);
  Click(bar, QPoint(83 + 36, 10));
  EXPECT_DOUBLE_EQ(control.GetCurrentBrush()->size, 30.0);
  DrawRow(*child, 80.0);

  const int thin = InkedRows(*child, 0, 55);
  const int thick = InkedRows(*child, 55, 120);
  EXPECT_NEAR(thin, 10, 2);
  EXPECT_NEAR(thick, 30, 2);
}

TEST_F(BrushControlMainWindowTest, TheEraserAndTheStampBringTheirOwnBrushes) {
  CMangaControl& control = *form_->MangaControl;
  ASSERT_NE(form_->FormToolbar, nullptr);
  QWidget* bar = BrushControlClient();
  ASSERT_NE(bar, nullptr);
  CBrushInfo* pen = control.GetCurrentBrush();
  form_->FormToolbar->SelectToolSlot(1, false);  // the eraser
  EXPECT_EQ(control.stroke.GetBrushInfo(), &control.eraserBrush);
  Click(bar, QPoint(83 + 60, 10));
  EXPECT_DOUBLE_EQ(control.eraserBrush.size, 50.0) << "the bars edit the eraser's brush";
  EXPECT_NE(pen->size, 50.0);
  form_->FormToolbar->SelectToolSlot(3, false);  // the stamp
  EXPECT_EQ(control.stroke.GetBrushInfo(), &control.stampBrush);
  form_->FormToolbar->SelectToolSlot(0, false);  // the brush again
  EXPECT_EQ(control.stroke.GetBrushInfo(), pen);
}

TEST_F(BrushControlMainWindowTest, ChoosingABrushBindsTheStrokeAndForgetsTheSnapPoints) {
  CMangaControl& control = *form_->MangaControl;
  CBrushInfo* first = control.GetCurrentBrush();
  form_->Align.basePoint = {5.0, 6.0};
  form_->Align.baseCursor = {7.0, 8.0};
  ASSERT_TRUE(form_->MainSeams.selectBrush);
  form_->MainSeams.selectBrush(1);
  EXPECT_NE(control.GetCurrentBrush(), first);
  EXPECT_EQ(control.stroke.GetBrushInfo(), control.GetCurrentBrush()) << "the next stroke draws with it";
  EXPECT_EQ(form_->Align.basePoint.x, -1.0);
  EXPECT_EQ(form_->Align.basePoint.y, -1.0);
  EXPECT_EQ(form_->Align.baseCursor.x, -1.0);
  EXPECT_EQ(form_->Align.baseCursor.y, -1.0);
}

TEST_F(BrushControlMainWindowTest, TheBrushWindowShowsThePatternPaneForTheStamp) {
  ASSERT_NE(form_->FormToolbar, nullptr);
  QMainWindow* brushWindow = nullptr;
  for (QMainWindow* window : form_->Widget()->findChildren<QMainWindow*>()) {
    if (window->windowTitle() == QString::fromUtf8("ブラシ")) brushWindow = window;
  }
  ASSERT_NE(brushWindow, nullptr);
  form_->FormToolbar->SelectToolSlot(3, false);  // the stamp
  EXPECT_EQ(brushWindow->windowTitle(), QString::fromUtf8("パターン"));
  form_->FormToolbar->SelectToolSlot(0, false);
  EXPECT_EQ(brushWindow->windowTitle(), QString::fromUtf8("ブラシ"));
}

// The Window menu shows, hides and places both brush windows, each keeping
// its remembered visibility.
TEST_F(BrushControlMainWindowTest, TheWindowMenuTogglesAndPlacesBothBrushWindows) {
  const std::pair<TMenuItem*, TTabWindow> rows[] = {{&form_->WindowBrushItem, TTabWindow::kBrush},
                                                    {&form_->WindowBrushControlItem, TTabWindow::kBrushControl}};
  for (const auto& [item, which] : rows) {
    form_->WindowItemClick();
    const bool before = item->GetChecked();
    item->OnClick();
    form_->WindowItemClick();
    EXPECT_NE(item->GetChecked(), before) << int(which);
    ASSERT_TRUE(form_->ToolWindow(which).visible);
    EXPECT_EQ(form_->ToolWindow(which).visible(), !before);
    if (item->GetChecked()) item->OnClick();
    form_->WindowItemClick();
    EXPECT_FALSE(item->GetChecked()) << int(which);
    // Hidden by the user, the Tab key does not bring it back.
    form_->ToolWindow(which).showFromTab(true);
    EXPECT_FALSE(form_->ToolWindow(which).visible()) << int(which);
    form_->ToolWindow(which).resetPosition();
    EXPECT_TRUE(form_->ToolWindow(which).visible()) << "placed and shown " << int(which);
  }
}

}  // namespace
}  // namespace tesk
