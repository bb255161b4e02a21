// The brush windows under the program's main window: the bar the user drags
// sets the width of the next stroke on a document and rings that size on the
// canvas while it is held; the tool options' pattern stamp brings the brush
// window and its pattern import; the pattern popup stands beside the brush
// window and yields to the paste dialog.
#include "app/SettingsFolder.h"
#include "app/TFormControl.h"
#include "app/TMDIChild.h"
#include "app/TFormToolbar.h"
#include "app/TMainForm.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaLayer.h"
#include "library/TFormBrush.h"
#include "library/TFormPatternPreview.h"
#include "program/InstallLibrary.h"
#include "tests/app/FreshMainForm.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <memory>

namespace tesk {
namespace {

// The fixture starts a full main form with the library installed and drives it by mouse events and
// direct handler calls. Events go straight to the receiving widget and are handled before the
// helper returns, so a test can check brush sizes, layer pixels or a screen image on its next
// line.
class BrushControlMainWindowTest : public testing::FreshMainFormTest {
protected:
  // InstallLibrary fills the seams before they are moved into the form, because the local copy
  // must not be used after the move. The windows are created before the form is shown, and the
  // tests look them up afterwards.
  BrushControlMainWindowTest() {
    TShellSeams seams = DefaultShellSeams();
    InstallLibrary(seams);
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
    form_->MangaSystem.view.rulerShow = false;
    form_->Windows().CreateWindows();
    form_->Show();
  }

  // Returns null when the engine cannot make the page, so callers assert on the result before
  // using it. Zoom 1.0 makes one canvas pixel one window pixel, and the ring test's radius in
  // screen pixels relies on that.
  TMDIChild* OpenPage() {
    // The page is 160 x 120 and the window 420 x 320, which leaves 260 and 200 pixels around the
    // canvas.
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

  // The window is found by its title, and its central widget is returned because the bar positions
  // used in the tests are relative to that widget. The result is null if no window bears the
  // title.
  QWidget* BrushControlClient() const {
    for (QMainWindow* window : form_->Widget()->findChildren<QMainWindow*>()) {
      if (window->windowTitle() == QString::fromUtf8("ブラシコントロール")) return window->centralWidget();
    }
    return nullptr;
  }

  // As Qt expects, button is the one that changed and held is the state after the event: a press
  // passes left in both, a move passes no button with left held, and a release passes left with
  // nothing held. sendEvent does not queue, so the event may live on the stack.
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
    // The stroke runs from canvas x 20 to 140, so column 80, where InkedRows measures, lies 60
    // pixels from both ends and the shape of the ends does not affect the count.
    QWidget* client = child.Client();
    auto at = [&child](double x, double yy) {
      double wx = 0.0, wy = 0.0;
      child.View.CanvasToWindow(x, yy, &wx, &wy);
      return QPoint(static_cast<int>(wx), static_cast<int>(wy));
    };
    Send(client, QEvent::MouseButtonPress, at(20.0, y), Qt::LeftButton, Qt::LeftButton);
    // Steps of 4 give 31 moves, the first at the point of the press and the last at the point of
    // the release.
    for (double x = 20.0; x <= 140.0; x += 4.0) Send(client, QEvent::MouseMove, at(x, y), Qt::NoButton, Qt::LeftButton);
    Send(client, QEvent::MouseButtonRelease, at(140.0, y), Qt::LeftButton, Qt::NoButton);
  }

  // Inked rows of canvas column 80 between rows y0 and y1.
  static int InkedRows(const TMDIChild& child, int y0, int y1) {
    const CImageTile32& layer = child.Engine->GetCurrentLayer()->pixels32;
    int rows = 0;
    // The top byte of the pixel must be at least 128, so a faint edge row of a smoothed stroke is
    // not counted.
    for (int y = y0; y < y1; ++y) rows += (layer.GetPixel(80, y) >> 24) >= 128 ? 1 : 0;
    return rows;
  }

  // Both pictures of a comparison get the same pixel format, so comparing pixels or whole images
  // compares their colours.
  static QImage Shown(TMDIChild& child) {
    return child.Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The cast gives null if the window's form is of another type, hence the null checks in the
  // tests that use the pointer directly.
  TFormBrush* Brush() const { return dynamic_cast<TFormBrush*>(form_->ToolWindowForm(TTabWindow::kBrush)); }

  // A screentone with a 4 x 3 tone picture in the first group, chosen anew.
  void AddScreentone() {
    // The folder is worked out from the same start-up paths that the fixture passes to the form,
    // so the file lands where the program looks for patterns.
    const std::string group =
        ChooseSettingsFolder(startup_.programFolder, startup_.xdgConfigHome, startup_.home) + "pattern/--/";
    std::filesystem::create_directories(group);
    testing::TToneChunk tone;
    tone.data.assign(1, 0xAA);
    testing::TToneChunk preview;
    preview.kind = 1;
    preview.compression = 0;
    preview.width = 4;
    preview.height = 3;
    // Twelve bytes are one per pixel of the 4 x 3 picture, stored with compression 0. The popup
    // test later recognises the picture by this size.
    preview.data.assign(12, 200);
    testing::WriteFile(group + "dots.tq2", testing::MakeTq2("dots", {tone, preview}));
    // The entry is selected after the file is written, so that the list shown for it includes the
    // new tone.
    Brush()->SelectPatternEntry(0);
  }

  // Selects the tool first and the mode second. Setting the index is not relied on to run the
  // mode's handler: tests that need it call ComboBoxStampModeSelect themselves. The reference
  // belongs to the form and is valid while the form lives.
  TFormControl& StampOptions(int mode) {
    form_->FormToolbar->SelectToolSlot(3, false);  // the stamp
    TFormControl& options = *form_->FormControl;
    options.ComboBoxStampMode.SetItemIndex(mode);
    return options;
  }
};

// Checks the whole way from the bar to the pixels: a click changes the brush, the stroke holds
// that same brush, and the inked height on the layer follows.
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
  // The click was 12 pixels past the bar's origin, and 12 x 100 / 120 = 10.
  EXPECT_DOUBLE_EQ(control.GetCurrentBrush()->size, 10.0);
  DrawRow(*child, 30.0);
  // 36 x 100 / 120 = 30.
  Click(bar, QPoint(83 + 36, 10));
  EXPECT_DOUBLE_EQ(control.GetCurrentBrush()->size, 30.0);
  DrawRow(*child, 80.0);

  // The strokes are centred on rows 30 and 80, so they cover about rows 25 to 35 and 65 to 95.
  // Splitting at row 55 counts each alone, and the tolerance of 2 allows for the edge rows.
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
  // Kept from before the tool changes, to show later that the eraser leaves the pen alone and that
  // the brush tool returns to this very object.
  CBrushInfo* pen = control.GetCurrentBrush();
  form_->FormToolbar->SelectToolSlot(1, false);  // the eraser
  EXPECT_EQ(control.stroke.GetBrushInfo(), &control.eraserBrush);
  // 60 x 100 / 120 = 50.
  Click(bar, QPoint(83 + 60, 10));
  EXPECT_DOUBLE_EQ(control.eraserBrush.size, 50.0) << "the bars edit the eraser's brush";
  // This tells something only because the pen does not itself start at size 50.
  EXPECT_NE(pen->size, 50.0);
  form_->FormToolbar->SelectToolSlot(3, false);  // the stamp
  EXPECT_EQ(control.stroke.GetBrushInfo(), &control.stampBrush);
  form_->FormToolbar->SelectToolSlot(0, false);  // the brush again
  EXPECT_EQ(control.stroke.GetBrushInfo(), pen);
}

TEST_F(BrushControlMainWindowTest, ChoosingABrushBindsTheStrokeAndForgetsTheSnapPoints) {
  CMangaControl& control = *form_->MangaControl;
  CBrushInfo* first = control.GetCurrentBrush();
  // The points are set to values other than -1, so the checks below see a real reset and not a
  // starting state.
  form_->Align.basePoint = {5.0, 6.0};
  form_->Align.baseCursor = {7.0, 8.0};
  ASSERT_TRUE(form_->MainSeams.selectBrush);
  // The index must name a brush other than the current one, so the list needs at least two.
  form_->MainSeams.selectBrush(1);
  EXPECT_NE(control.GetCurrentBrush(), first);
  EXPECT_EQ(control.stroke.GetBrushInfo(), control.GetCurrentBrush()) << "the next stroke draws with it";
  EXPECT_EQ(form_->Align.basePoint.x, -1.0);
  EXPECT_EQ(form_->Align.basePoint.y, -1.0);
  EXPECT_EQ(form_->Align.baseCursor.x, -1.0);
  EXPECT_EQ(form_->Align.baseCursor.y, -1.0);
}

// One window serves both panes and changes its title with the tool. The pointer is therefore
// looked up once under the starting title and kept, since a later search for that title would miss
// the window while the stamp is chosen.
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
  // Each menu item is paired with the window it governs, and both pairs go through the same
  // sequence.
  const std::pair<TMenuItem*, TTabWindow> rows[] = {{&form_->WindowBrushItem, TTabWindow::kBrush},
                                                    {&form_->WindowBrushControlItem, TTabWindow::kBrushControl}};
  for (const auto& [item, which] : rows) {
    // Runs before each series of reads of the check mark, because the mark is brought up to date
    // here and not by the item's own click.
    form_->WindowItemClick();
    const bool before = item->GetChecked();
    item->OnClick();
    form_->WindowItemClick();
    EXPECT_NE(item->GetChecked(), before) << int(which);
    ASSERT_TRUE(form_->ToolWindow(which).visible);
    EXPECT_EQ(form_->ToolWindow(which).visible(), !before);
    // Brings both cases to the hidden state: a window that started hidden was just shown and is
    // clicked once more, while one that started visible is already hidden.
    if (item->GetChecked()) item->OnClick();
    form_->WindowItemClick();
    EXPECT_FALSE(item->GetChecked()) << int(which);
    // Hidden by the user, the Tab key does not bring it back.
    form_->ToolWindow(which).showFromTab(true);
    EXPECT_FALSE(form_->ToolWindow(which).visible()) << int(which);
    // Unlike the Tab key, resetting the position shows a window even if the user had hidden it.
    form_->ToolWindow(which).resetPosition();
    EXPECT_TRUE(form_->ToolWindow(which).visible()) << "placed and shown " << int(which);
  }
}

TEST_F(BrushControlMainWindowTest, DraggingTheSizeBarRingsTheSizeOnTheCanvasUntilTheRelease) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  QWidget* bar = BrushControlClient();
  ASSERT_NE(bar, nullptr);
  // The canvas is drawn afresh before the first picture, so that later differences come from the
  // drag alone.
  child->RedrawCanvas();
  const QImage before = Shown(*child);

  // The diameter bar: x = 83 + size x 120 / 100.
  Send(bar, QEvent::MouseButtonPress, QPoint(83 + 24, 10), Qt::LeftButton, Qt::LeftButton);
  // The press stood at 24 pixels, which is size 20, and the move goes to 48 pixels, where 48 x 100
  // / 120 = 40.
  Send(bar, QEvent::MouseMove, QPoint(83 + 48, 10), Qt::NoButton, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(form_->MangaControl->GetCurrentBrush()->size, 40.0);
  const QImage during = Shown(*child);
  // The ring of radius 20 about the middle of the canvas area, nothing else.
  const CMangaView& view = child->View;
  // The middle is that of the overlay buffer, shifted by the place where the view puts it in the
  // window. The halves are whole-number divisions.
  const double cx = view.blitX + view.overlayBuffer->GetWidth() / 2;
  const double cy = view.blitY + view.overlayBuffer->GetHeight() / 2;
  int ring = 0, stray = 0;
  for (int y = 0; y < during.height(); ++y) {
    for (int x = 0; x < during.width(); ++x) {
      if (during.pixel(x, y) == before.pixel(x, y)) continue;
      // Size 40 at zoom 1.0 means a radius of 20. The band from 16.5 to 20.5 leaves room for the
      // line's thickness on the inner side.
      const double d = std::hypot(x - cx, y - cy);
      (d >= 16.5 && d <= 20.5 ? ring : stray) += 1;
    }
  }
  // A circle of radius 20 is about 126 pixels round, so the limit of 60 still holds if part of the
  // line matches the colours beneath it.
  EXPECT_GT(ring, 60) << "the ring is shown";
  // A ring left over from the press at size 20 would lie about 10 pixels from the middle and be
  // counted here.
  EXPECT_EQ(stray, 0);

  Send(bar, QEvent::MouseButtonRelease, QPoint(83 + 48, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Shown(*child), before) << "the release takes the ring away";
}

TEST_F(BrushControlMainWindowTest, ThePatternStampBringsTheBrushWindowAndItsImport) {
  TFormBrush* brush = Brush();
  ASSERT_NE(brush, nullptr);
  // The window is hidden and its flag cleared first, so that both can be seen to come back through
  // the choice of mode.
  brush->Hide();
  brush->VisibleFlag = false;
  TFormControl& options = StampOptions(0);
  options.ComboBoxStampModeSelect();
  EXPECT_FALSE(brush->GetVisible()) << "the copy stamp needs no pattern";
  // In mode 0 the click must open no file dialog; ui_ records each one that is asked for.
  options.PaintBoxStampClick();
  EXPECT_TRUE(ui_.fileDialogs.empty());

  // Mode 1 is the pattern stamp. The handler is called after the index is set because it acts on
  // the selected mode.
  options.ComboBoxStampMode.SetItemIndex(1);
  options.ComboBoxStampModeSelect();
  EXPECT_TRUE(brush->GetVisible());
  EXPECT_TRUE(brush->VisibleFlag) << "shown as the user's own choice";

  // No pattern to be current: the preview's click asks for a pattern file.
  options.PaintBoxStampClick();
  // An assertion and not an expectation, since the next line reads the first entry.
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_NE(ui_.fileDialogs[0].filter.find("*.tq2"), std::string::npos);
}

// The counterpart of the test above: the same click in the same mode opens no dialog once a
// pattern is current.
TEST_F(BrushControlMainWindowTest, AStampPreviewWithACurrentPatternAsksForNothing) {
  AddScreentone();
  TFormControl& options = StampOptions(1);
  options.UpdateToolOptions();  // the pattern chosen in the brush window becomes current
  const CImage32* p32 = nullptr;
  const CImage8* p8 = nullptr;
  const CImage1* p1 = nullptr;
  // Without this the last check would say little, as it is the current pattern that keeps the
  // click from asking for a file.
  ASSERT_TRUE(options.Seams.currentPattern(p32, p8, p1));
  options.PaintBoxStampClick();
  EXPECT_TRUE(ui_.fileDialogs.empty());
}

TEST_F(BrushControlMainWindowTest, ThePopupStandsBesideTheBrushWindowAndYieldsToThePasteDialog) {
  TFormBrush* brush = Brush();
  ASSERT_NE(brush, nullptr);
  TFormPatternPreview* popup = brush->PatternPopup;
  ASSERT_NE(popup, nullptr) << "made at start-up and given to the brush window";
  EXPECT_FALSE(popup->GetVisible());
  EXPECT_FALSE(popup->Timer.GetEnabled());
  // The popup's left edge touches the brush window's right edge, and their tops are level.
  EXPECT_EQ(popup->GetLeft(), brush->GetLeft() + brush->GetWidth());
  EXPECT_EQ(popup->GetTop(), brush->GetTop());

  // The stamp is chosen before the tone is added, which puts the brush window into its pattern
  // pane, mode 1, before an entry is picked there.
  StampOptions(1);
  AddScreentone();
  ASSERT_EQ(brush->GetPaneMode(), 1);
  ASSERT_NE(brush->PatternView, nullptr);
  // The middle of the first tile of the list.
  const int x = brush->TreeWidth + TFormBrush::kSplitterWidth + 12;
  const int y = brush->PanelTexture.GetHeight() + 12;
  brush->FormMouseMove(x, y);
  ASSERT_EQ(brush->PatternView->HoverIndex(), 0);
  // The size is that of the preview picture written by AddScreentone, so the popup shows the
  // hovered tone.
  EXPECT_EQ(popup->Image.GetWidth(), 4);
  EXPECT_EQ(popup->Image.GetHeight(), 3);
  EXPECT_TRUE(brush->IsOverPatternAt(x, y));

  QWidget* paste = nullptr;
  // The paste dialog is searched among the application's top-level windows, not among the main
  // form's children as the brush windows are.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowTitle() == QString::fromUtf8("パターン貼り付け")) paste = window;
  }
  ASSERT_NE(paste, nullptr);
  paste->show();
  // The point has not changed, only the dialog's visibility. The answer turns back once the dialog
  // is hidden, so nothing of its having been open is remembered.
  EXPECT_FALSE(brush->IsOverPatternAt(x, y));
  paste->hide();
  EXPECT_TRUE(brush->IsOverPatternAt(x, y));
}

}  // namespace
}  // namespace tesk
