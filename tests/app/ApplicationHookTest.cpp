// The application message hook: Alt and Space kept from the menus, pen
// packets to the document, the pen-tail eraser, the pen information, the
// global shortcut actions, the Tab toggle, the throttled edit actions and
// dropped files.
#include "tests/app/MainWindowFixture.h"

#include "brush/CMangaControl.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaAlign.h"
#include "engine/RefreshFlags.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <set>

namespace tesk {
namespace {

namespace vk = platform::vk;
using HookTest = testing::MainWindowFixture;

// The four rows bracket the limit: 401 ms after the last key the release is taken and the
// document's keyUp runs once, at 400 ms it is passed on and keyUp stays silent. The keyUp seam
// replaces the real handler, so the list holds just what the hook forwarded.
TEST_F(HookTest, AnAltReleaseCountsOnlyMoreThan400MsAfterTheLastKey) {
  TMDIChild* child = Open();
  std::vector<std::uint16_t> released;
  form_->DocumentSeams.keyUp = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t key) {
    released.push_back(key);
    return 0u;
  };
  struct TRow {
    std::uint32_t sinceLastKey;
    bool handled;
  };
  for (const TRow row : {TRow{500, true}, TRow{401, true}, TRow{400, false}, TRow{300, false}}) {
    SCOPED_TRACE(row.sinceLastKey);
    released.clear();
    // Restarting LastKeyTime in each row makes the gap exactly the row's number; without it the
    // advances would add up, and the second row would test 901 ms instead of 401.
    child->LastKeyTime = clock_.Now();
    clock_.Advance(row.sinceLastKey);
    EXPECT_EQ(Message(kMessageSysKeyUp, vk::kMenu), row.handled);
    EXPECT_EQ(released.size(), row.handled ? 1u : 0u) << "a quick release takes the system's own path";
  }
  // At least another second has gone by, so time cannot be the reason for the refusal: it comes
  // from the key being 'A'.
  clock_.Advance(1000);
  EXPECT_FALSE(Message(kMessageSysKeyUp, 'A')) << "only Alt's own release";
}

// Two things are kept apart here: the key the message carries, and the keys ui_ reports as held.
// Space is taken when Alt is reported held, and the same message is refused before that.
TEST_F(HookTest, AltAndSpaceTogetherReachTheControllerAndNotTheMenu) {
  Open();
  std::vector<std::uint16_t> pressed;
  form_->DocumentSeams.keyDown = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t key) {
    pressed.push_back(key);
    return 0u;
  };
  EXPECT_FALSE(Message(kMessageSysKeyDown, vk::kSpace)) << "Space without Alt held";
  ui_.SetKeyDown(vk::kMenu, true);
  EXPECT_TRUE(Message(kMessageSysKeyDown, vk::kSpace)) << "the press of Space itself, Alt held";
  ui_.SetKeyDown(vk::kSpace, true);
  EXPECT_TRUE(Message(kMessageSysKeyDown, vk::kSpace));
  // Both keys are held by now, and the message is Alt's own, so the pair is recognised whichever
  // of the two keys is reported.
  EXPECT_TRUE(Message(kMessageSysKeyDown, vk::kMenu));
  EXPECT_FALSE(Message(kMessageSysKeyDown, 'A')) << "other keys go on";
  // Three messages were taken and three presses are listed. The refused ones, Space without Alt
  // and 'A', left no entry, so a message that goes on to the system is not also given to the
  // controller.
  EXPECT_EQ(pressed, (std::vector<std::uint16_t>{vk::kSpace, vk::kSpace, vk::kMenu}));
}

// The sign of the altitude tells the pen's ends apart: negative is the tail, positive the tip. The
// switch overwrites the live ToolState, so the way back depends on the user's choice having been
// kept elsewhere.
TEST_F(HookTest, ThePenTailSwitchesTheLiveToolToTheEraserAndBack) {
  OpenTablet();
  TMDIChild* child = Open();
  form_->ToolState.group = 1;
  form_->ToolState.sub1 = 2;
  // Copied before the first packet, because the tail changes group and sub0 in ToolState itself.
  const TMangaToolState choice = form_->ToolState;
  std::vector<std::string> calls;
  form_->MainSeams.reselectCurrentTool = [&] { calls.push_back("reselect"); };
  form_->MainSeams.reselectCurrentToolTemporary = [&] { calls.push_back("temporary"); };

  Pen(300, -900);
  EXPECT_TRUE(form_->TailActive);
  EXPECT_EQ(form_->ToolState.group, 0);
  EXPECT_EQ(form_->ToolState.sub0, 3) << "the eraser";
  EXPECT_EQ(form_->ToolState.sub1, 2) << "the other groups' choices stay";
  // A second tail packet while the tail is already active must not switch again. Otherwise the
  // eraser could be saved as the user's choice, and "temporary" would be listed twice below.
  Pen(300, -900);
  Pen(300, 900);
  EXPECT_FALSE(form_->TailActive);
  EXPECT_EQ(form_->ToolState.group, choice.group);
  EXPECT_EQ(form_->ToolState.sub0, choice.sub0) << "the user's choice comes back";
  EXPECT_EQ(calls, (std::vector<std::string>{"temporary", "reselect"}));

  // During a stroke the tail waits for the stroke to end.
  child->Event.stroking = 1;
  Pen(300, -900);
  EXPECT_FALSE(form_->TailActive);
  child->Event.stroking = 0;
  // The same reading that was ignored during the stroke now takes effect, so the condition is
  // tested again with each packet and not just when the pen is turned over.
  Pen(300, -900);
  EXPECT_TRUE(form_->TailActive);
  Pen(300, 900);

  // With the selection pen the tail is the selection eraser.
  form_->MangaSystem.view.quickMask = true;
  // Group 4 with quickMask on is the selection pen. Here the tail moves sub4 from 6 to 7 and keeps
  // the group, where the earlier case went to group 0 with sub0 set to 3.
  form_->ToolState.group = 4;
  form_->ToolState.sub4 = 6;
  Pen(300, -900);
  EXPECT_EQ(form_->ToolState.group, 4);
  EXPECT_EQ(form_->ToolState.sub4, 7);
  Pen(300, 900);
  EXPECT_EQ(form_->ToolState.sub4, 6) << "the selection pen again";

  // Set after the tip has come back, so TailActive starts out false and the check shows that the
  // tail packet did not raise it.
  form_->TailMode = 0;
  Pen(300, -900);
  EXPECT_FALSE(form_->TailActive) << "mode 0 never switches";
}

// The altitude is given as 5000, while 900 already reads as 1.000 in the status bar test below.
// The reading is clamped to 1.0 and stays positive, so it counts as the tip and sub0 keeps its
// value.
TEST_F(HookTest, AnAltitudeGlitchIsNotTheTailEnd) {
  OpenTablet();
  Open();
  Pen(300, 5000);
  EXPECT_DOUBLE_EQ(form_->Tablet->altitude, 1.0);
  EXPECT_FALSE(form_->TailActive) << "a reading past the range kept its sign";
  EXPECT_EQ(form_->ToolState.sub0, 0);
}

TEST_F(HookTest, WithoutADocumentThePenShowsInTheStatusBar) {
  OpenTablet();
  // The arguments are pressure, altitude, x and y. The pressure is shown raw against its maximum,
  // 512/1024, and the position is cut to whole numbers: 10.7 appears as 10, where rounding would
  // give 11.
  Pen(512, 900, 10.7, 20.2);
  EXPECT_EQ(platform::SjisToUtf8(form_->StatusBar.Panels().Items(1)->GetText()),
            "タブレット情報 :  p 512/1024 x 10 y 20 alt 1.000");
  platform::TTabletPacket leave;
  leave.kind = platform::TTabletPacketKind::kProximityLeave;
  // Queuing just stores the packet; the message that follows makes the hook read it, and the panel
  // then changes from the last reading to the notice that no pen is detected.
  form_->Tablet->QueuePacket(leave);
  Message(kTabletPacketMessage);
  EXPECT_EQ(platform::SjisToUtf8(form_->StatusBar.Panels().Items(1)->GetText()), "ペンが認識されていません");
  EXPECT_FALSE(Message(0x200)) << "other messages pass untouched";
}

// This goes the whole way from a toolkit event to the document's sample handler, instead of
// queuing a packet by hand. The event is sent to the top-level window, so finding the document and
// its canvas point is left to the program.
TEST_F(HookTest, ATabletEventReachesTheDocumentAtItsCanvasPoint) {
  OpenTablet();
  TMDIChild* child = Open();
  std::vector<std::pair<double, double>> samples;
  double pressure = -1.0;
  form_->DocumentSeams.tabletSample = [&](CMangaEvent& event, platform::TWindowHandle, double x, double y) {
    EXPECT_EQ(&event, &child->Event);
    samples.emplace_back(x, y);
    pressure = form_->Tablet->pressure;
    return 0u;
  };
  // Mapped by the toolkit from the global position: whatever frame and
  // caption the document window has.
  const QPoint global = child->Client()->mapToGlobal(QPoint(30, 20));
  QPointingDevice pen("pen", 7, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  // The local position (1, 1) deliberately disagrees with the global one. A sample of (30, 20) can
  // therefore come just from the global point, and the pressure of 0.5 must arrive unscaled.
  QTabletEvent event(QEvent::TabletMove, &pen, QPointF(1, 1), QPointF(global), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                     Qt::LeftButton, Qt::LeftButton);
  QWindow* window = form_->Widget()->windowHandle();
  // A widget has no window handle until its native window exists, so the test stops here rather
  // than send the event to a null receiver.
  ASSERT_NE(window, nullptr);
  QCoreApplication::sendEvent(window, &event);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0], std::make_pair(30.0, 20.0));
  EXPECT_DOUBLE_EQ(pressure, 0.5);
}

// The set named down plays the keyboard: isShortcutDown answers by action number, and a call of
// HandleGlobalShortcuts acts on whatever is in the set. The steps share one form, so the tool,
// snaps and recorded refreshes left by one step are the starting point of the next.
TEST_F(HookTest, ShortcutActionsFollowTheCurrentTool) {
  TMDIChild* child = Open();
  std::set<int> down;
  form_->MainSeams.isShortcutDown = [&](int action) { return down.count(action) != 0; };
  std::vector<std::uint32_t> refreshes;
  form_->SetRefreshHandler(TRefreshEffect::Snap, [&] { refreshes.push_back(kRefreshSnap); });
  form_->SetRefreshHandler(TRefreshEffect::ForeColor, [&] { refreshes.push_back(kRefreshForeColor); });
  int snapStatus = 0;
  form_->MainSeams.updateSnapStatus = [&] { ++snapStatus; };

  down = {46};  // Snap2
  form_->ToolState.group = 5;
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->Align.GetShapeSnap(), 0) << "nothing with the move tool";
  EXPECT_EQ(form_->Align.GetBrushSnap(), 0);
  EXPECT_TRUE(refreshes.empty());

  form_->ToolState.group = 4;
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->Align.GetShapeSnap(), 2) << "a selection tool sets the shape snap";
  EXPECT_EQ(form_->Align.GetBrushSnap(), 0);
  EXPECT_EQ(refreshes, std::vector<std::uint32_t>{kRefreshSnap});

  form_->MangaSystem.view.quickMask = true;  // the selection pen
  // Group 4 and action 46 are unchanged; quickMask alone moves the effect from the shape snap to
  // the brush snap. The status counter was installed before the earlier steps, so a count of 1
  // also shows that neither of them updated the snap status.
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->Align.GetBrushSnap(), 2) << "the selection pen sets the brush snap";
  EXPECT_EQ(snapStatus, 1);
  form_->MangaSystem.view.quickMask = false;

  form_->ToolState.group = 0;
  down = {44};
  // Starts from 3 so that the change to 0 can be seen.
  form_->Align.SetBrushSnap(3);
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->Align.GetBrushSnap(), 0) << "Snap0 ends direction input and the snap";

  child->Event.stroking = 1;
  down = {50};
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->Align.GetBrushSnap(), 0) << "nothing while a stroke is tracked";
  child->Event.stroking = 0;

  int redraw = 0;
  form_->MainSeams.stepBrushRedraw = [&] { ++redraw; };
  down = {43};
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(redraw, 1);
  // The run stamps LastShortcutTime, from which the watch timer measures its 150 ms pause when no
  // document is open.
  EXPECT_EQ(form_->LastShortcutTime, clock_.Now());

  refreshes.clear();
  // A colour that is neither black nor white, so the reset by action 31 shows. Action 30 then
  // swaps the pair, which puts white in front. Each action asks for one refresh, while this direct
  // call asks for none: the list was cleared just before it and ends with two entries.
  form_->MangaControl->SetForeColor(0xFF123456);
  down = {31};
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->MangaControl->GetForeColor(), 0xFF000000u);
  EXPECT_EQ(form_->MangaControl->GetBackColor(), 0xFFFFFFFFu);
  down = {30};
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(form_->MangaControl->GetForeColor(), 0xFFFFFFFFu) << "swapped";
  EXPECT_EQ(refreshes, (std::vector<std::uint32_t>{kRefreshForeColor, kRefreshForeColor}));

  std::vector<int> toolSlots;
  form_->MainSeams.selectToolSlot = [&](int slot) { toolSlots.push_back(slot); };
  std::vector<int> brushes;
  form_->MainSeams.selectBrush = [&](int step) { brushes.push_back(step); };
  // One pass handles all the held actions, not just the first. Actions 0 and 29 reach
  // selectToolSlot under their own numbers, and 33 and 34 become the brush steps -1 and 1.
  down = {0, 29, 33, 34};
  form_->HandleGlobalShortcuts();
  EXPECT_EQ(toolSlots, (std::vector<int>{0, 29}));
  EXPECT_EQ(brushes, (std::vector<int>{-1, 1}));

  form_->MainSeams.scene3DWindowShown = [] { return true; };
  toolSlots.clear();
  // The same keys are still held, so the empty list is due to the 3D window alone.
  form_->HandleGlobalShortcuts();
  EXPECT_TRUE(toolSlots.empty()) << "the 3D window keeps the keys";
}

// The fake clock stops one millisecond short of each limit and then on it: 299 and 300 ms for the
// Tab toggle, 149 and 150 ms for the edit actions. The limit itself is already long enough.
TEST_F(HookTest, TabToggleAndEditActionsAreThrottled) {
  std::vector<std::pair<TTabWindow, bool>> shown;
  for (int i = 0; i < kTabWindowCount; ++i) {
    const auto window = static_cast<TTabWindow>(i);
    // Each callback captures its window by value, since the loop variable is gone by the time the
    // toggle calls it. The form's callbacks write to the local list, so their order can be
    // compared too.
    form_->RegisterToolWindow(window, {.showFromTab = [&shown, window](bool show) { shown.emplace_back(window, show); }});
  }
  // These flags choose what a hiding toggle touches. Showing does not consult them in the same
  // way: it calls all ten windows, as checked below.
  form_->TabWindows.fill(false);
  form_->TabWindows[static_cast<std::size_t>(TTabWindow::kLayer)] = true;
  form_->TabWindows[static_cast<std::size_t>(TTabWindow::kAlign)] = true;
  clock_.Advance(1000);
  form_->ToggleToolWindows();
  EXPECT_EQ(shown, (std::vector<std::pair<TTabWindow, bool>>{{TTabWindow::kLayer, false}, {TTabWindow::kAlign, false}}))
      << "hides the windows the Tab settings name";
  EXPECT_FALSE(form_->ToolWindowsShown);
  shown.clear();
  clock_.Advance(299);
  form_->ToggleToolWindows();
  EXPECT_TRUE(shown.empty()) << "within 300 ms";
  // 299 + 1 makes 300 ms since the toggle that worked. The refused call in between must not
  // restart the wait, or just 1 ms would have passed here.
  clock_.Advance(1);
  form_->ToggleToolWindows();
  EXPECT_EQ(shown.size(), 10u) << "shows all ten as each was left";
  EXPECT_TRUE(form_->ToolWindowsShown);

  // Each press of Tab toggles, also a tap that was over before the next
  // watch tick; its repeats while held keep to the 300 ms rule; not with
  // Ctrl, nor while another program (or a dialog) is active.
  clock_.Advance(300);
  EXPECT_FALSE(Message(kMessageKeyDown, platform::vk::kTab)) << "the key goes on";
  Message(kMessageKeyUp, platform::vk::kTab);
  form_->TimerWatchTimer();
  EXPECT_FALSE(form_->ToolWindowsShown) << "a tap";
  clock_.Advance(100);
  Message(kMessageKeyDown, platform::vk::kTab);
  EXPECT_TRUE(form_->ToolWindowsShown) << "a second tap brings them back, however quick";
  // Built by hand to set the repeat flag, which is what separates a held key from a new press and
  // brings in the 300 ms rule.
  const auto repeat = [this] {
    TAppMessage m;
    m.message = kMessageKeyDown;
    m.key = platform::vk::kTab;
    m.repeat = true;
    form_->ApplicationMessage(m);
  };
  clock_.Advance(40);
  repeat();
  EXPECT_TRUE(form_->ToolWindowsShown) << "a repeat within 300 ms";
  // 40 + 260 gives 300 ms since the second tap, so the repeat refused at 40 ms did not restart the
  // wait either.
  clock_.Advance(260);
  repeat();
  EXPECT_FALSE(form_->ToolWindowsShown) << "a repeat 300 ms on";
  // With the wait over, Ctrl must be what stops the next press. The windows are hidden at this
  // point, so a toggle would show as true.
  clock_.Advance(300);
  ui_.SetKeyDown(platform::vk::kControl, true);
  Message(kMessageKeyDown, platform::vk::kTab);
  EXPECT_FALSE(form_->ToolWindowsShown) << "Ctrl+Tab";
  ui_.SetKeyDown(platform::vk::kControl, false);
  form_->MainSeams.isAppWindowActive = [] { return false; };
  Message(kMessageKeyDown, platform::vk::kTab);
  EXPECT_FALSE(form_->ToolWindowsShown) << "no window of the program active";
  form_->MainSeams.isAppWindowActive = [] { return true; };

  int fills = 0;
  form_->MainSeams.fillSelected = [&](TMDIChild&) {
    ++fills;
    return 0u;
  };
  form_->DoEditFill();
  EXPECT_EQ(fills, 0) << "no document";
  // The call without a document does not use up the wait: the first fill after opening one goes
  // through at once.
  Open();
  form_->DoEditFill();
  clock_.Advance(149);
  form_->DoEditFill();
  EXPECT_EQ(fills, 1);
  clock_.Advance(1);
  form_->DoEditFill();
  EXPECT_EQ(fills, 2);

  int clears = 0;
  form_->MainSeams.clearSelected = [&](TMDIChild&) {
    ++clears;
    return 0u;
  };
  // A full 150 ms passes first, so the wait after the last fill cannot hold back the clear.
  clock_.Advance(150);
  form_->DoEditClear();
  EXPECT_EQ(clears, 1);
}

// Local files dropped on the main window, as the file manager sends them.
void Drop(QWidget* target, const std::vector<std::string>& paths) {
  // The events below keep a pointer to this data and do not own it, so it has to live until both
  // have been delivered.
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The toolkit delivers a drop only where the drag entered and was accepted.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // Checked here because a refused drag would otherwise show up merely as files that never opened.
  EXPECT_TRUE(enter.isAccepted());
  QCoreApplication::sendEvent(target, &drop);
}

TEST_F(HookTest, DroppedFilesOpenInDropOrderWithTheirWholePaths) {
  // 5 + 300 + 4 makes a path of 309 bytes, well past 259. Sitting between two ordinary paths, it
  // also shows that a long name does not disturb its neighbours.
  const std::string longName = "/tmp/" + std::string(300, 'n') + ".png";
  Drop(form_->Widget(), {"/tmp/a.png", longName, "/tmp/ページ.vkp"});
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "/tmp/a.png");
  EXPECT_EQ(opened[1], longName) << "a path past 259 bytes is not cut to another file's name";
  EXPECT_EQ(opened[2], "/tmp/ページ.vkp") << "paths stay in the system's encoding";
}

TEST_F(HookTest, DropsDuringALongOperationWaitAndQuitIsRefused) {
  {
    // The guard marks the engine busy for as long as it lives. The inner block ends it before the
    // final tick, which is what lets the waiting files open.
    const CEngineBusyGuard busy;
    Drop(form_->Widget(), {"/tmp/b.png"});
    // A path handed over joins the same queue as a dropped one, and the two later open in the
    // order they arrived.
    form_->OpenHandedOver("/tmp/c.png");
    EXPECT_TRUE(opened.empty()) << "no second document inside the running operation";
    EXPECT_EQ(form_->PendingOpenCount(), 2u);
    form_->TimerWatchTimer();
    EXPECT_TRUE(opened.empty());
    form_->Close();
    EXPECT_FALSE(form_->IsClosed()) << "quitting would delete what the operation works on";
  }
  // The watch timer is what opens the waiting files: the same tick did nothing inside the block,
  // and now it empties the queue.
  form_->TimerWatchTimer();
  EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/b.png", "/tmp/c.png"}));
  EXPECT_EQ(form_->PendingOpenCount(), 0u);
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

using HookTest = testing::MainWindowFixture;

// OpenTablet is not called here, so the reader object exists with its context closed. Code that
// uses Tablet has to cope with both states seen in this test: present but closed, and null once
// the form has closed.
TEST_F(HookTest, WithoutAPenDeviceTheReaderStaysClosedAndTheStatusSaysSo) {
  ASSERT_NE(form_->Tablet, nullptr);
  EXPECT_FALSE(form_->Tablet->IsContextOpen());
  EXPECT_EQ(platform::SjisToUtf8(form_->StatusBar.Panels().Items(0)->GetText()), "タブレットは接続されていません");
  EXPECT_FALSE(Pen(500, -900));
  EXPECT_FALSE(form_->TailActive);
  form_->Close();
  EXPECT_EQ(form_->Tablet, nullptr) << "deleted at shut-down";
  EXPECT_FALSE(Message(kMessageSysKeyUp, platform::vk::kMenu)) << "messages after shut-down pass untouched";
}

// The release enters as a toolkit event at the top-level window, not through the Message helper.
// The 500 ms put it past the 400 ms limit, so the hook takes it, and sendEvent returns true
// because the event was filtered.
TEST_F(HookTest, AnAltReleaseFromTheToolkitIsTakenBeforeAnyWidgetSeesIt) {
  TMDIChild* child = Open();
  int releases = 0;
  form_->DocumentSeams.keyUp = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t) {
    ++releases;
    return 0u;
  };
  child->LastKeyTime = clock_.Now();
  clock_.Advance(500);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QWindow* window = form_->Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(QCoreApplication::sendEvent(window, &release)) << "filtered out";
  EXPECT_EQ(releases, 1) << "once, by the hook; the document's own key handler never saw it";
}

// A held key may be reported as a stream of releases and presses marked as automatic repeats.
// Counting those as releases would end a key's action while the finger is still on it.
TEST_F(HookTest, AHeldKeysRepeatedReleasesAreNoReleases) {
  Open();
  int releases = 0;
  form_->DocumentSeams.keyUp = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t) {
    ++releases;
    return 0u;
  };
  QWindow* window = form_->Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Space}) {
    // The last argument marks the event as an automatic repeat.
    QKeyEvent repeated(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(window, &repeated);
  }
  EXPECT_EQ(releases, 0);
}

// ForwardKeyDown calls the document's handler first and then goes through the shortcut actions;
// ForwardKeyUp calls the handler alone. All three seams write to one list, so the order between
// them can be checked.
TEST_F(HookTest, ForwardedKeysReachTheDocumentAndRunTheShortcuts) {
  std::vector<std::string> calls;
  form_->DocumentSeams.keyDown = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t key) {
    calls.push_back("down " + std::to_string(key));
    return 0u;
  };
  form_->DocumentSeams.keyUp = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t key) {
    calls.push_back("up " + std::to_string(key));
    return 0u;
  };
  // Answering false logs each question without any action being carried out.
  form_->MainSeams.isShortcutDown = [&](int action) {
    calls.push_back("shortcut " + std::to_string(action));
    return false;
  };
  form_->ForwardKeyDown('B');
  EXPECT_TRUE(calls.empty()) << "nothing without a document";
  Open();
  form_->ForwardKeyDown('B');
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "down 66");
  // Finding the prefix at position 0 is a starts-with test, so the check does not depend on which
  // action is asked about first.
  EXPECT_EQ(calls[1].rfind("shortcut ", 0), 0u) << "then the shortcut actions";
  calls.clear();
  form_->ForwardKeyUp('B');
  EXPECT_EQ(calls, std::vector<std::string>{"up 66"});
  calls.clear();
  form_->DocumentSeams.layerEmphasised = [] { return true; };
  form_->ForwardKeyDown('B');
  form_->ForwardKeyUp('B');
  EXPECT_TRUE(calls.empty()) << "the layer window's emphasis keeps the keys";
}

// With no document there is no forwarded key to start the shortcuts, so the timer does it. Action
// 5 counts as held throughout, and the stamp in LastShortcutTime keeps each tick from choosing the
// tool again: nothing at 149 ms, once at 150.
TEST_F(HookTest, ShortcutsWithoutADocumentRunFromTheWatchTimerAtMostEvery150Ms) {
  int toolChoices = 0;
  form_->MainSeams.isShortcutDown = [](int action) { return action == 5; };
  form_->MainSeams.selectToolSlot = [&](int) { ++toolChoices; };
  form_->LastShortcutTime = clock_.Now();
  clock_.Advance(149);
  form_->TimerWatchTimer();
  EXPECT_EQ(toolChoices, 0);
  clock_.Advance(1);
  form_->TimerWatchTimer();
  EXPECT_EQ(toolChoices, 1);
  form_->MainSeams.isAppWindowActive = [] { return false; };
  // Far more than 150 ms, so the unchanged count comes from the focus and not from the wait.
  clock_.Advance(1000);
  form_->TimerWatchTimer();
  EXPECT_EQ(toolChoices, 1) << "another program has the focus";
}

// State that could be stale after the program was away is set up first, a pen in proximity and a
// hand scroll in progress, and the restore must clear both.
TEST_F(HookTest, RestoringTheApplicationReopensTheTabletAndResetsTheDocument) {
  OpenTablet();
  TMDIChild* child = Open();
  Pen(300, 900);
  ASSERT_TRUE(form_->Tablet->inProximity);
  child->Event.keyMode = kKeyModeHandScroll;
  // Changed before the restore, so the mapping checked below shows that reopening picks up the
  // current mode.
  form_->TabletMode = 1;
  form_->ApplicationRestore();
  EXPECT_FALSE(form_->Tablet->inProximity);
  EXPECT_EQ(form_->Tablet->mapping, CTablet::kMapPrimaryScreen);
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone);
  form_->Tablet->QueuePacket({});
  // Flipping the stored flag makes TrackPointer find a difference from the real pointer position,
  // which it takes for a crossing of the canvas edge.
  child->PointerInCanvas = !child->PointerInCanvas;
  child->TrackPointer();
  EXPECT_EQ(form_->Tablet->QueuedPackets(), 0u) << "the pen crossing the canvas edge drops stale packets";
}

// One counter serves key presses, key releases and pen samples, so the final 0 covers all three
// routes. What must go on during the operation is the bookkeeping: Alt is still swallowed and the
// tablet still takes in the pressure.
TEST_F(HookTest, WhileALongOperationRunsTheControllerGetsNoKeysOrSamples) {
  OpenTablet();
  TMDIChild* child = Open();
  int calls = 0;
  const auto count = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t) {
    ++calls;
    return 0u;
  };
  form_->DocumentSeams.keyDown = count;
  form_->DocumentSeams.keyUp = count;
  form_->DocumentSeams.tabletSample = [&](CMangaEvent&, platform::TWindowHandle, double, double) {
    ++calls;
    return 0u;
  };
  // Lives to the end of the test, so every call below runs while the engine is busy.
  const CEngineBusyGuard busy;
  child->LastKeyTime = clock_.Now();
  clock_.Advance(500);
  EXPECT_TRUE(Message(kMessageSysKeyUp, vk::kMenu)) << "still kept from the menus";
  EXPECT_FALSE(Pen(400, 900)) << "packets are never marked handled: they go on to the window";
  EXPECT_DOUBLE_EQ(form_->Tablet->pressure, 400.0 / 1024) << "the pen state still follows";
  form_->ForwardKeyDown('B');
  form_->ForwardKeyUp('B');
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tesk
