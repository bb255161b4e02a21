// Canvas keys typed into a real document window, through the handlers and
// the shortcut table the program installs: Space and a drag scroll the
// view, Ctrl and Space and a click zoom in there, and the undo key takes
// back the last stroke.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "core/MathUtil.h"
#include "engine/RefreshFlags.h"
#include "engine/CMangaLayer.h"
#include "input/PressSeams.h"
#include "platform/VirtualKeys.h"
#include "program/InstallSettings.h"
#include "program/ProgramCommands.h"
#include "settings/ShortcutTable.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Each test builds a main form with the program's settings and commands installed, opens a page in
// it and sends Qt key and mouse events straight to the page's client widget. Delivery is
// synchronous, so a test can read the outcome on the next line: the key mode, the view's zoom and
// angle, the layer's pixels or the undo count. The helpers keep the simulated keyboard in step
// with the key events and convert between canvas and window points. The shortcut table and the
// command seams are shared by the whole process, so the fixture puts them back when a test ends.
constexpr int kActionUndo = 51;
// Both numbers index GlobalShortcuts().vkey; the undo test assigns its own keys to these entries.
constexpr int kActionRedo = 52;

// Holds the form set up as the program does it, plus the helpers that type, drag and read back.
// The form and the simulated keyboard come from the base class, so both still exist while this
// destructor runs.
class CanvasKeysTest : public testing::FreshMainFormTest {
protected:
  // The order matters: the settings must be in the seams before these are moved into the form, and
  // the commands take isShortcutDown from the form, so the form has to exist first.
  CanvasKeysTest() {
    TShellSeams seams = DefaultShellSeams();
    InstallSettings(seams);
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
    form_->MangaSystem.view.rulerShow = false;
    InstallProgramCommands(form_->MainSeams.isShortcutDown);
    form_->Show();
  }
  // Undoes what the constructor and the tests changed in process-wide state; without it the Z and
  // Y keys and the installed commands would carry over into later tests.
  ~CanvasKeysTest() override {
    ResetShortcuts();
    SetCommandSeams(servicesBefore_);
    SetPressCommands(pressBefore_);
  }

  // Opens a 160 x 120 page in a 420 x 320 window and makes it the active one, at zoom 1 and
  // centred. Returns nullptr when the engine cannot create the page, so callers assert on the
  // result before using it.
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

  // The key typed on the canvas; the keyboard state follows it.
  void Key(TMDIChild& child, QEvent::Type type, Qt::Key key, std::uint16_t code) {
    // The state changes before the event goes out, because sendEvent runs the handlers at once and
    // one that asks which keys are down must already see this key.
    ui_.SetKeyDown(code, type == QEvent::KeyPress);
    // The event carries no modifiers even while Ctrl or Alt is held, so a handler can learn of
    // them only from the keyboard state or from earlier key events.
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(child.Client(), &event);
  }
  void Press(TMDIChild& child, Qt::Key key, std::uint16_t code) { Key(child, QEvent::KeyPress, key, code); }
  void Release(TMDIChild& child, Qt::Key key, std::uint16_t code) { Key(child, QEvent::KeyRelease, key, code); }

  // `button` is the one that changed and `held` the set still down after the event, as Qt reports
  // them: a move has no changed button, and the release of the only button has none held.
  void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  // Presses at the first point, moves through every point including the first, and releases at the
  // last. A path of one point is therefore a click: press, a move on the spot, release. The path
  // must not be empty, since front() and back() need an element.
  void Drag(TMDIChild& child, const std::vector<QPoint>& path) {
    QWidget* client = child.Client();
    Mouse(client, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& at : path) Mouse(client, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    Mouse(client, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
  }
  // Cuts the window position to whole pixels, as a mouse event would give it, so the pixel can lie
  // a fraction away from the canvas point asked for. Tests that compare positions convert the
  // pixel back with CanvasOf.
  static QPoint WindowOf(const TMDIChild& child, double cx, double cy) {
    double wx = 0.0, wy = 0.0;
    child.View.CanvasToWindow(cx, cy, &wx, &wy);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }
  static CVector2<double> CanvasOf(const TMDIChild& child, QPoint at) {
    CVector2<double> c;
    child.View.WindowToCanvas(at.x(), at.y(), &c.x, &c.y);
    return c;
  }
  // Copies the current layer row by row, so a snapshot taken before an action stays unchanged and
  // can be compared with a later one.
  static std::vector<std::uint32_t> Pixels(const TMDIChild& child) {
    const CImageTile32& layer = child.Engine->GetCurrentLayer()->pixels32;
    std::vector<std::uint32_t> out;
    for (int y = 0; y < layer.GetHeight(); ++y) {
      for (int x = 0; x < layer.GetWidth(); ++x) out.push_back(layer.GetPixel(x, y));
    }
    return out;
  }

  // Member initialisers run before the constructor body, so these copies hold the seams as they
  // were before InstallProgramCommands.
  TCommandSeams servicesBefore_ = CommandSeams();
  TPressCommands pressBefore_ = PressCommands();
};

TEST_F(CanvasKeysTest, SpaceAndADragScrollTheView) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  const std::vector<std::uint32_t> before = Pixels(*child);
  const int undoBefore = child->Undo.GetCount();
  Press(*child, Qt::Key_Space, vk::kSpace);
  EXPECT_EQ(child->Event.keyMode, kKeyModeHandScroll);

  const QPoint from = WindowOf(*child, 40.0, 50.0);
  // Read back from the whole pixel and not taken as (40, 50), so the cut in WindowOf does not
  // enter the comparison and the tolerance can be 1e-9.
  const CVector2<double> grabbed = CanvasOf(*child, from);
  const QPoint to = from + QPoint(37, -21);
  Drag(*child, {from, from + QPoint(10, -5), from + QPoint(25, -15), to});
  const CVector2<double> under = CanvasOf(*child, to);
  EXPECT_NEAR(under.x, grabbed.x, 1e-9) << "the canvas followed the pointer";
  EXPECT_NEAR(under.y, grabbed.y, 1e-9);
  EXPECT_EQ(Pixels(*child), before) << "nothing was drawn";
  EXPECT_EQ(child->Undo.GetCount(), undoBefore);

  Release(*child, Qt::Key_Space, vk::kSpace);
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone);
  EXPECT_EQ(child->Event.spacePreview, 0);

  // Keys forgotten while another window had them end the hand mode too.
  Press(*child, Qt::Key_Space, vk::kSpace);
  ASSERT_EQ(child->Event.handScroll, 1);
  // Only the keyboard state changes and no release event is sent, so ForgetHeldKeys alone has to
  // end the mode.
  ui_.SetKeyDown(vk::kSpace, false);
  form_->ForgetHeldKeys();
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone);
  EXPECT_EQ(child->Event.handScroll, 0);
  // The same drag without Space draws instead of scrolling.
  Drag(*child, {from, to});
  // Shows that the earlier check for unchanged pixels means something: the same two end points do
  // leave a mark once the hand mode is off.
  EXPECT_NE(Pixels(*child), before);
}

// Held, Space repeats: X sends a release before each repeated press. The
// hand mode and its drag go on through them, as for a key held still.
TEST_F(CanvasKeysTest, AHeldSpacesRepeatsKeepTheHandDrag) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  Press(*child, Qt::Key_Space, vk::kSpace);
  const QPoint from = WindowOf(*child, 40.0, 50.0);
  const CVector2<double> grabbed = CanvasOf(*child, from);
  QWidget* client = child->Client();
  Mouse(client, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  QPoint at = from;
  for (int k = 1; k <= 4; ++k) {
    // The last argument marks the event as an auto-repeat. The keyboard state is left alone
    // throughout the loop, so Space still counts as down.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(client, &release);
    EXPECT_EQ(child->Event.keyMode, kKeyModeHandScroll) << "repeat " << k;
    EXPECT_EQ(child->Event.handScroll, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(client, &press);
    // Four steps of (9, 4) carry the pointer (36, 16) away from the press; if one repeat broke the
    // drag, the grabbed point would fall behind.
    at += QPoint(9, 4);
    Mouse(client, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  Mouse(client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  const CVector2<double> under = CanvasOf(*child, at);
  EXPECT_NEAR(under.x, grabbed.x, 1e-9) << "the canvas followed the pointer";
  EXPECT_NEAR(under.y, grabbed.y, 1e-9);
  Release(*child, Qt::Key_Space, vk::kSpace);
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone) << "the real release ends the mode";
}

TEST_F(CanvasKeysTest, CtrlSpaceClickZoomsInAtThePointer) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  form_->MangaSystem.view.zoomCenter = false;
  const std::vector<std::uint32_t> before = Pixels(*child);
  // Ctrl goes down first, so it is already held when the Space press arrives.
  Press(*child, Qt::Key_Control, vk::kControl);
  Press(*child, Qt::Key_Space, vk::kSpace);
  EXPECT_EQ(child->Event.keyMode, kKeyModeZoomIn);

  const double zoom = child->View.GetInfo().zoom;
  // Deliberately off the page's centre at (80, 60). A zoom about the centre would move this point:
  // doubling would bring about (95, 45) under the pointer, far outside the tolerance of 1.
  const QPoint at = WindowOf(*child, 110.0, 30.0);
  const CVector2<double> under = CanvasOf(*child, at);
  Drag(*child, {at});
  EXPECT_GT(child->View.GetInfo().zoom, zoom);
  const CVector2<double> after = CanvasOf(*child, at);
  EXPECT_NEAR(after.x, under.x, 1.0) << "the clicked point stays under the pointer";
  EXPECT_NEAR(after.y, under.y, 1.0);
  EXPECT_EQ(Pixels(*child), before);

  // With Alt as well the click zooms back out.
  Press(*child, Qt::Key_Alt, vk::kMenu);
  EXPECT_EQ(child->Event.keyMode, kKeyModeZoomOut);
  Drag(*child, {at});
  // One step out has to return the exact starting zoom.
  EXPECT_DOUBLE_EQ(child->View.GetInfo().zoom, zoom);
  for (const auto& [key, code] : {std::pair{Qt::Key_Alt, vk::kMenu}, std::pair{Qt::Key_Space, vk::kSpace},
                                  std::pair{Qt::Key_Control, vk::kControl}}) {
    Release(*child, key, code);
  }
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone);
}

TEST_F(CanvasKeysTest, TheUndoKeyTakesBackTheLastStrokeAndTheRedoKeyRestoresIt) {
  GlobalShortcuts().vkey[kActionUndo] = 'Z';
  GlobalShortcuts().vkey[kActionRedo] = 'Y';
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  form_->MangaControl->stroke.GetBrushInfo()->SetSize(6.0);
  const std::vector<std::uint32_t> blank = Pixels(*child);
  const int undoBefore = child->Undo.GetCount();

  std::vector<QPoint> path;
  // Steps of 4 from 20 to 140 give 31 points on a level line that stays inside the page.
  for (double x = 20.0; x <= 140.0; x += 4.0) path.push_back(WindowOf(*child, x, 60.0));
  Drag(*child, path);
  const std::vector<std::uint32_t> drawn = Pixels(*child);
  ASSERT_NE(drawn, blank);
  // The whole drag must make one undo entry, or a single key press could not bring back the blank
  // page.
  ASSERT_EQ(child->Undo.GetCount(), undoBefore + 1);

  Press(*child, Qt::Key_Z, 'Z');
  Release(*child, Qt::Key_Z, 'Z');
  EXPECT_EQ(Pixels(*child), blank) << "the stroke is taken back";
  Press(*child, Qt::Key_Z, 'Z');  // nothing more to take back
  Release(*child, Qt::Key_Z, 'Z');
  EXPECT_EQ(Pixels(*child), blank);

  // The idle second undo must not have cost the redo step.
  Press(*child, Qt::Key_Y, 'Y');
  Release(*child, Qt::Key_Y, 'Y');
  EXPECT_EQ(Pixels(*child), drawn);

  // With Ctrl held the key is not the shortcut.
  Press(*child, Qt::Key_Control, vk::kControl);
  Press(*child, Qt::Key_Z, 'Z');
  Release(*child, Qt::Key_Z, 'Z');
  Release(*child, Qt::Key_Control, vk::kControl);
  // Had Ctrl and Z undone the stroke, the layer would be blank again here.
  EXPECT_EQ(Pixels(*child), drawn);
}

TEST_F(CanvasKeysTest, TheNavigatorsRotateButtonsTurnByTheStep) {
  TMDIChild* child = OpenPage();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(form_->MainSeams.rotateViewStep);
  // 45 is no multiple of 30, which shows that a turn goes to the next multiple and does not add
  // the step: 45 becomes 60, not 75. The two turns the other way then go 60, 30, 0.
  child->View.GetInfo().angle = DegToRad(45.0);
  EXPECT_EQ(form_->MainSeams.rotateViewStep(*child, false, 30), kRefreshNavi);
  EXPECT_NEAR(RadToDeg(child->View.GetInfo().angle), 60.0, 1e-9);
  form_->MainSeams.rotateViewStep(*child, true, 30);
  form_->MainSeams.rotateViewStep(*child, true, 30);
  EXPECT_NEAR(RadToDeg(child->View.GetInfo().angle), 0.0, 1e-9);
}

}  // namespace
}  // namespace tesk
