// The main window's timers: deferred histograms, navigator image and
// selection flag, the change of active document, the ants' interval, the
// edge scroll of drags and the desktop capture.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormProgress.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/DesktopGrab.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QWidget>

namespace tesk {
namespace {

using TimersTest = testing::MainWindowFixture;

// Walks one edited layer through the watch timer's stages on a clock that moves only when told to.
// The steps build on each other: status text, changed flag and navigator count carry over from row
// to row, so the rows cannot be reordered.
TEST_F(TimersTest, AnEditedLayerGetsItsHistogramAfterFiveSecondsAndTheMessageGoesAfterTen) {
  TMDIChild* child = Open();
  std::string status;
  // Both seams work on one string, so the window reads back the very text it last set.
  form_->MainSeams.objectStatus = [&] { return status; };
  form_->MainSeams.setObjectStatus = [&](const std::string& text) { status = text; };
  int navi = 0;
  form_->MainSeams.naviRefreshThumbnail = [&] { ++navi; };
  CMangaLayer* layer = child->Engine->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  layer->MarkChanged();
  const std::uint32_t edited = clock_.Now();

  struct TStep {
    std::uint32_t at;  // ms after the edit
    bool stroke;
    bool busy;
    bool changed;
    const char* status;
    int navi;
  };
  // A stroke holds up both jobs, while a busy engine holds up the histogram only: at 5002 the
  // navigator count still rises. The message goes at 10001, just 4998 ms after it appeared, so its
  // ten seconds count from the edit. It says 0 ms because the clock stands still during the
  // calculation.
  const TStep steps[] = {
      {999, false, false, true, "", 0},
      {1001, true, false, true, "", 0},      // nothing while a stroke is tracked
      {1002, false, false, true, "", 1},     // the navigator image after a second
      {5001, true, false, true, "", 1},
      {5002, false, true, true, "", 2},      // nor while the engine is busy
      {5003, false, false, false, "Histogram updated (0 [ms])", 3},
      {9999, false, false, false, "Histogram updated (0 [ms])", 4},
      {10001, false, false, false, "", 5},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.at);
    clock_.Set(edited + step.at);
    child->Event.stroking = step.stroke ? 1 : 0;
    {
      // The guard lives in this block only, so the engine is free again before the results are
      // checked and the next step begins.
      std::unique_ptr<CEngineBusyGuard> busy;
      if (step.busy) busy = std::make_unique<CEngineBusyGuard>();
      form_->TimerWatchTimer();
    }
    EXPECT_EQ(layer->IsChanged(), step.changed);
    EXPECT_EQ(status, step.status);
    EXPECT_EQ(navi, step.navi);
  }
}

TEST_F(TimersTest, AVectorLayerWaitsThreeSecondsForTheNavigator) {
  TMDIChild* child = Open(kLayerKindVector);
  int navi = 0;
  form_->MainSeams.naviRefreshThumbnail = [&] { ++navi; };
  std::string status;
  form_->MainSeams.setObjectStatus = [&](const std::string& text) { status = text; };
  child->Engine->GetCurrentLayer()->MarkChanged();
  clock_.Advance(2999);
  form_->TimerWatchTimer();
  EXPECT_EQ(navi, 0);
  clock_.Advance(2);
  form_->TimerWatchTimer();
  EXPECT_EQ(navi, 1);
  // Now 8001 ms after the edit: late enough for a histogram message to have been set, and too
  // early for one to have been cleared again. An empty status therefore means that none was
  // written.
  clock_.Advance(5000);
  form_->TimerWatchTimer();
  EXPECT_EQ(status, "") << "no histogram message for a vector layer";
}

TEST_F(TimersTest, TheSelectionFlagIsClearedFiveSecondsAfterItsChange) {
  TMDIChild* child = Open();
  int index = 0;
  CMangaSelect* selection = child->Engine->AddSelection(index);
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(child->Engine->GetSelection(), selection);
  int memory = 0;
  form_->MainSeams.layerMemoryText = [&] { ++memory; };
  selection->SetChangedNow();
  // The limit is exclusive: at exactly 5000 ms the flag stays, and one more millisecond clears it.
  clock_.Advance(5000);
  form_->TimerWatchTimer();
  EXPECT_TRUE(selection->IsChanged());
  clock_.Advance(1);
  form_->TimerWatchTimer();
  EXPECT_FALSE(selection->IsChanged());
  EXPECT_GE(memory, 1);
}

TEST_F(TimersTest, ChangingTheActiveDocumentResetsItsControllerOnce) {
  std::vector<TMDIChild*> changes;
  form_->MainSeams.activeDocumentChanged.Add([&](TMDIChild* document) { changes.push_back(document); });
  TMDIChild* first = Open();
  TMDIChild* second = Open();
  // The change is noticed by the tick, not by the activation. The first window came and went
  // between ticks and is not reported, and the second tick finds nothing new.
  form_->TimerWatchTimer();
  form_->TimerWatchTimer();
  EXPECT_EQ(changes, std::vector<TMDIChild*>{second}) << "once per change";

  // Leaves stale input in the window that is about to become active: a hand scroll mode and a
  // Space key that never came up.
  first->Event.keyMode = kKeyModeHandScroll;
  first->Event.keys.KeyDown(platform::vk::kSpace);
  Activate(first);
  form_->StatusBar.Panels().Items(0)->SetText("x");
  // Moves the time on, so that LastWatchTime can only match if this very tick sets it.
  clock_.Advance(70);
  form_->TimerWatchTimer();
  EXPECT_EQ(changes.back(), first);
  EXPECT_EQ(first->Event.keyMode, kKeyModeNone) << "the new document's input state starts afresh";
  EXPECT_TRUE(first->Event.keys.NoKeyDown());
  EXPECT_EQ(first->LastWatchTime, clock_.Now());
  EXPECT_EQ(form_->StatusBar.Panels().Items(0)->GetText(), "");

  first->Close();
  second->Close();
  // No event loop runs here, so whatever the closings posted has to be delivered by hand before
  // the active window is asked for.
  QApplication::sendPostedEvents();
  ASSERT_EQ(form_->ActiveChild(), nullptr);
  form_->StatusBar.Panels().Items(1)->SetText("y");
  form_->TimerWatchTimer();
  EXPECT_EQ(changes.back(), nullptr) << "closing the last document is a change too";
  EXPECT_EQ(form_->StatusBar.Panels().Items(1)->GetText(), "");
}

// A clock that moves by a set step at every reading: a drawing between two
// readings takes exactly that long.
std::uint32_t g_antsClock = 0;
std::uint32_t g_antsStep = 0;
std::uint32_t SteppingClock() { return g_antsClock += g_antsStep; }

TEST_F(TimersTest, TheAntsIntervalFollowsTheTimeTheirDrawingTook) {
  TMDIChild* child = Open();
  // SetTickSource returns the source it replaces, which is kept to be put back at the end.
  const platform::TTickSource before = platform::SetTickSource(SteppingClock);
  struct TRow {
    std::uint32_t took;
    int interval;
  };
  // The order makes the interval fall as well as rise. 100 and 101 sit on either side of a limit:
  // 100 ms still gives 200, 101 ms gives 500. The last row leaves 200, the value the paused ticks
  // below must keep.
  for (const TRow row : {TRow{250, 1000}, TRow{80, 200}, TRow{101, 500}, TRow{301, 1500}, TRow{100, 200}}) {
    SCOPED_TRACE(row.took);
    g_antsStep = row.took;
    form_->TimerAntTimer();
    EXPECT_EQ(form_->TimerAnt.GetInterval(), row.interval);
  }
  const std::uint32_t phase = form_->AntPhase;
  EXPECT_EQ(phase, 5u) << "one phase further per drawn tick";

  // Paused: the interval and the phase stay.
  g_antsStep = 400;
  // Each reason to pause is set, ticked once and cleared again, so that each has to stop the ants
  // by itself. A drawing timed at 400 ms would have lengthened the interval.
  child->Event.strokeStarted = 1;
  form_->TimerAntTimer();
  child->Event.strokeStarted = 0;
  child->Event.handScroll = 1;  // a hand drag with Space runs
  child->Event.keyMode = kKeyModeHandScroll;
  child->Event.pressed = 1;
  form_->TimerAntTimer();
  child->Event.handScroll = 0;
  child->Event.keyMode = kKeyModeNone;
  child->Event.pressed = 0;
  form_->FormProgress->Show();
  form_->TimerAntTimer();
  form_->FormProgress->Hide();
  platform::SetTickSource(before);
  EXPECT_EQ(form_->TimerAnt.GetInterval(), 200);
  EXPECT_EQ(form_->AntPhase, phase);
}

// The black dashes of the ants in the canvas window (the page is white).
QRect BlackBounds(const QImage& shown) {
  // Starts as a null rectangle, which takes on the first pixel united with it. A picture without
  // black gives an empty result, which the caller checks for; black at (8, 8) and (27, 23) alone
  // would give 20 x 16 pixels from (8, 8).
  QRect bounds;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // The mask drops the alpha byte, so only the colour decides.
      if ((shown.pixel(x, y) & 0xFFFFFFu) == 0) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST_F(TimersTest, ADraggedSelectionOutlineMarchesWhereThePointerTookIt) {
  TMDIChild* child = Open();
  int index = 0;
  CMangaSelect* selection = child->Engine->GetSelection() ? child->Engine->GetSelection()
                                                          : child->Engine->AddSelection(index);
  ASSERT_NE(selection, nullptr);
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 28; ++x) selection->mask.SetPixel(x, y, 255);
  }
  // The mask was written pixel by pixel, so the outline that the ants follow is built from it
  // here.
  BuildSelectionOutline(selection->ants, selection->mask);
  CMangaEvent& event = child->Event;
  event.pressed = 1;  // a press holds: the outline shows whatever the display mode
  // The grab comes last, after the tick that draws the dashes over the freshly drawn canvas.
  const auto tick = [&] {
    child->RedrawCanvas();
    form_->TimerAntTimer();
    return BlackBounds(child->Client()->grab().toImage());
  };
  const QRect still = tick();
  ASSERT_FALSE(still.isEmpty()) << "the outline is drawn";

  // The selection tool pressed inside the selection drags its outline.
  event.movingSelection = 1;
  event.pressPos = {10.0, 10.0};
  event.cursorPos = {22.4, 15.6};
  const QRect dragged = tick();
  const double zoom = child->View.GetInfo().zoom;
  // The move is 22.4 - 10 = 12.4 and 15.6 - 10 = 5.6, rounded in canvas pixels first and scaled to
  // window pixels after. At a zoom of 2 the outline would shift by (24, 12).
  EXPECT_EQ(dragged, still.translated(static_cast<int>(12 * zoom), static_cast<int>(6 * zoom)))
      << "the drag offset rounds to (12, 6) canvas pixels";
  event.movingSelection = 0;
  event.pressed = 0;
}

TEST_F(TimersTest, ARectangleDragAtTheWindowEdgeScrollsFortyPixelsPerTick) {
  TMDIChild* child = Open(kLayerKind32);
  form_->ToolState.group = 4;  // rectangle selection
  form_->ToolState.sub4 = 0;
  child->Event.stroking = 1;
  QWidget* canvas = child->Client();
  // One pixel in from the left edge and halfway down, so only the horizontal direction is near an
  // edge.
  QCursor::setPos(canvas->mapToGlobal(QPoint(1, canvas->height() / 2)));
  // The timer reads the real pointer, so the test means nothing where the platform ignores setPos.
  if (QCursor::pos() != canvas->mapToGlobal(QPoint(1, canvas->height() / 2))) {
    GTEST_SKIP() << "this platform does not move the pointer";
  }
  // The drag's last move reached the handlers there too.
  child->Event.lastX = 1;
  child->Event.lastY = canvas->height() / 2;
  const double x0 = child->View.GetInfo().originX;
  const double y0 = child->View.GetInfo().originY;
  form_->TimerTabletTimer();
  EXPECT_FALSE(child->PointerInCanvas);
  EXPECT_DOUBLE_EQ(std::abs(child->View.GetInfo().originX - x0), 40.0);
  EXPECT_DOUBLE_EQ(child->View.GetInfo().originY, y0);

  // Taken after the first scroll, as the resting position for both checks that follow.
  const double x1 = child->View.GetInfo().originX;
  child->Event.keys.KeyDown(platform::vk::kMenu);
  form_->TimerTabletTimer();
  EXPECT_DOUBLE_EQ(child->View.GetInfo().originX, x1) << "not with Alt held";
  child->Event.keys.KeyUp(platform::vk::kMenu);

  // Alt is up again by now, so the missing stroke is the one thing left that can stop the scroll.
  child->Event.stroking = 0;
  form_->TimerTabletTimer();
  EXPECT_DOUBLE_EQ(child->View.GetInfo().originX, x1) << "not without a drag";
}

// The edge scroll follows the live pointer, and only over the strip between
// the canvas area and the document window's border: resting on the menu bar
// or beside the window leaves the view where it is, whatever the drag's
// last move saw.
TEST_F(TimersTest, TheEdgeScrollFollowsTheLivePointerOnlyOverTheWindowsEdge) {
  TMDIChild* child = Open(kLayerKind32);
  QWidget* canvas = child->Client();
  // The size of the canvas area, not of the whole window: w + 5 and h + 5 in the places below land
  // on the scroll bars beyond it.
  const int w = child->View.GetClientWidth();
  const int h = child->View.GetClientHeight();
  const QPoint probe = canvas->mapToGlobal(QPoint(1, h / 2));
  QCursor::setPos(probe);
  if (QCursor::pos() != probe) GTEST_SKIP() << "this platform does not move the pointer";

  struct TTool {
    const char* name;
    std::uint8_t group, sub;
    bool clicks;  // a click-by-click tool with a point placed, else a drag
  };
  const TTool tools[] = {{"rectangle fill", 1, 0, false},
                         {"rectangle selection", 4, 0, false},
                         {"ruler line", 6, 5, false},
                         {"polygon fill", 1, 2, true}};
  struct TPlace {
    const char* where;
    QPoint at;  // in the canvas window
    int dx, dy;  // the view's scroll per tick
  };
  // The origin grows by 40 at the left edge and shrinks by 40 at the right and bottom. The corner
  // place is one pixel from the right edge and below the canvas area, so it scrolls both ways in
  // one tick.
  const TPlace places[] = {
      {"on the left edge", {1, h / 2}, 40, 0},
      {"on the vertical scroll bar", {w + 5, h / 2}, -40, 0},
      {"on the horizontal scroll bar, right corner", {w - 1, h + 5}, -40, -40},
      {"over the canvas", {w / 2, h / 2}, 0, 0},
      {"above the window, on the menu bar", {w / 2, -30}, 0, 0},
      {"beside the window", {canvas->width() + 200, h / 2}, 0, 0},
  };
  for (const TTool& tool : tools) {
    form_->ToolState.group = tool.group;
    form_->ToolState.SetSubTool(tool.sub);
    // A click-by-click tool has no stroke between its clicks; a point already placed marks it as
    // under way. The points are emptied for the drag tools, so that only the stroke flag speaks
    // for them.
    child->Event.stroking = tool.clicks ? 0 : 1;
    child->Event.points1 = tool.clicks ? std::vector<CVector2<double>>{{5.0, 5.0}} : std::vector<CVector2<double>>{};
    for (const TPlace& place : places) {
      SCOPED_TRACE(std::string(tool.name) + ", pointer " + place.where);
      QCursor::setPos(canvas->mapToGlobal(place.at));
      // The drag's last move stayed on the edge: only the live pointer counts.
      child->Event.lastX = 1;
      child->Event.lastY = h / 2;
      // Read anew for each place, since the scrolls of earlier places stay in the view.
      const double x0 = child->View.GetInfo().originX;
      const double y0 = child->View.GetInfo().originY;
      form_->TimerTabletTimer();
      EXPECT_DOUBLE_EQ(child->View.GetInfo().originX - x0, place.dx);
      EXPECT_DOUBLE_EQ(child->View.GetInfo().originY - y0, place.dy);
    }
  }
  child->Event.stroking = 0;
  child->Event.points1.clear();
}

TEST_F(TimersTest, TheDesktopCaptureFiresOnceIntoANewDocumentOfTheWholeDesktop) {
  form_->FileCaptureDesktopItemClick();
  EXPECT_TRUE(form_->TimerCapture.GetEnabled());
  EXPECT_EQ(form_->TimerCapture.GetInterval(), 5000);
  const int before = form_->GetMDIChildCount();
  // Calls the handler directly instead of waiting out the five seconds.
  form_->TimerCaptureTimer();
  EXPECT_FALSE(form_->TimerCapture.GetEnabled()) << "one shot";
  CImage32 probe;
  // The test takes its own grab to learn whether the screen can be read. The one-shot check stands
  // before this, so it holds on platforms that skip the rest.
  if (!GrabDesktop(probe)) GTEST_SKIP() << "this platform cannot read the screen";
  ASSERT_EQ(form_->GetMDIChildCount(), before + 1);
  TMDIChild* document = form_->ActiveChild();
  ASSERT_NE(document, nullptr);
  const NRECT desktop = GetVirtualDesktop();
  // The whole virtual desktop, from its own corner, not the primary screen's.
  EXPECT_EQ(document->Engine->GetWidth(), desktop.width);
  EXPECT_EQ(document->Engine->GetHeight(), desktop.height);
  EXPECT_EQ(document->Engine->GetDpi(), 600);
  EXPECT_EQ(document->Engine->GetCurrentLayer()->pixels32.GetPixel(0, 0) >> 24, 0xFFu) << "opaque";
}

}  // namespace
}  // namespace tesk
