// The document window: its owned objects and placement, the close question,
// release after closing, the canvas shown through the view, input routed to
// the controller's handlers, cursors, the popups, the caption and status
// line, the transform panel, fitting, the first zoom and the export prompt.
#include "app/TMDIChild.h"

#include "app/DocumentStatus.h"
#include "app/EditMenuRules.h"
#include "program/ProgramReaders.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"
#include "app/TFormExport.h"
#include "app/TMainForm.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/RefreshFlags.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CCursors.h"
#include "tests/app/FreshMainForm.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tesk {
namespace {

using platform::testing::CRecordingUiServices;
using testing::CTempFolder;
namespace mb = platform::msgbox;

// Makes a new main window for each test, opens document windows in it, then calls their handlers
// or sends Qt events and checks the documents, views and texts that result. Lambdas in
// DocumentSeams take the place of saving, input handling and lock files, so a test decides their
// answers and records their calls; message boxes are answered from a queue and kept. Open makes
// and activates a blank page, and Edit adds an undo step and sets the modified flag, a change that
// closing asks about. The export tests at the end drive a modal dialog by timer.
class DocumentWindowTest : public testing::FreshMainFormTest {
protected:
  DocumentWindowTest() {
    form_ = std::make_unique<TMainForm>(startup_);
    // Fitting takes 20 pixels off the width and the height for the rulers, so they are off unless
    // a test turns them on.
    form_->MangaSystem.view.rulerShow = false;
    form_->Show();
  }

  // A new window with a 32-bit document, active.
  TMDIChild* Open(int width = 64, int height = 48) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(width, height, kLayerKind32));
    EXPECT_EQ(child->Engine->GetName(), kUntitledName);
    // Activated explicitly, because menus, refreshes and the close question work on the active
    // document; with none active, a close is allowed unasked.
    Activate(child);
    return child;
  }

  void Activate(TMDIChild* child) {
    // The document window's widget is the sub-window itself and not something inside it, hence the
    // cast.
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
  }

  // A step the history can take back, as an edit records it.
  static void Edit(TMDIChild& child) {
    TUndoData* record = child.Undo.NewRecord();
    record->type = kUndoResolution;
    child.Undo.Commit();
    // The flag goes with the committed step: set alone, with the history at its saved state, it
    // does not make closing ask.
    child.Engine->modified = true;
  }
};

TEST_F(DocumentWindowTest, OwnsItsObjectsWiredToTheMainWindow) {
  TMDIChild* child = Open();
  EXPECT_EQ(child->Event.view, &child->View);
  EXPECT_EQ(child->Event.undo, &child->Undo);
  // Compared by address: the tool state, the control and the snap settings are the main window's
  // own objects, so a change there reaches each document without being copied.
  EXPECT_EQ(child->Event.toolState, &form_->ToolState);
  EXPECT_EQ(child->Event.control, form_->MangaControl.get());
  EXPECT_EQ(child->Event.strokeAnalyzer, &child->StrokeAnalyzer);
  EXPECT_EQ(child->Event.dataFolder, form_->SettingsFolder);
  EXPECT_EQ(child->View.GetEngine(), child->Engine.get());
  EXPECT_EQ(child->View.horizontalBar, &child->ScrollBarX);
  EXPECT_EQ(child->Engine->GetSnap(), &form_->Align) << "every document snaps to the same settings";
  EXPECT_EQ(child->Engine->GetSystem(), &form_->MangaSystem);
  // Ready turns true when the first zoom is set or an open is finished, and Open does neither.
  EXPECT_FALSE(child->Ready);
  ASSERT_EQ(child->StatusBar.Panels().Count(), 5);
  EXPECT_EQ(child->StatusBar.Panels().Items(1)->GetWidth(), 110);
  EXPECT_FALSE(child->PanelTransform.GetVisible());
  EXPECT_TRUE(child->CheckBoxFilter.GetChecked());
  EXPECT_EQ(platform::SjisToUtf8(child->ItemSnapCurve.GetCaption()), "曲線にスナップ(&7)\t7");
  EXPECT_EQ(platform::SjisToUtf8(child->ItemShapeRuler2.GetCaption()), "ルーラーでスナップ/mm(&4)\t4");
  EXPECT_FALSE(child->Client()->testAttribute(Qt::WA_InputMethodEnabled)) << "keys go to the tools";

  // The view fills the client but for the scroll bars (the centred view
  // takes even sizes).
  EXPECT_NEAR(child->View.GetClientWidth(), child->GetClientWidth() - 19, 1);
  EXPECT_NEAR(child->View.GetClientHeight(), child->GetClientHeight() - 18, 1);
  EXPECT_GT(child->GetClientWidth(), 500) << "laid out at the stored size, not the design size";
}

TEST_F(DocumentWindowTest, ThirdWindowOpensFiftyPixelsFromTheStoredPlace) {
  form_->ChildLeft = 30;
  form_->ChildTop = 40;
  form_->ChildWidth = 400;
  form_->ChildHeight = 300;
  Open();
  Open();
  TMDIChild* third = Open();
  // With two windows already open, the third stands at 30 + 50 = 80 and 40 + 50 = 90, while its
  // size is the stored one unchanged.
  EXPECT_EQ(third->GetLeft(), 80);
  EXPECT_EQ(third->GetTop(), 90);
  EXPECT_EQ(third->GetWidth(), 400);
  EXPECT_EQ(third->GetHeight(), 300);
}

TEST_F(DocumentWindowTest, TheCloseQuestionAsksOnlyForUnsavedChanges) {
  std::vector<std::string> saves;
  bool saveAsAnswer = false;
  // Plays both ends of Save As: given up, it returns false and leaves the document changed;
  // completed, it marks the document saved before it returns true.
  form_->DocumentSeams.saveAs = [&](TMDIChild& child) {
    saves.push_back("save as");
    if (saveAsAnswer) child.MarkSaved();  // as a native save leaves it
    return saveAsAnswer;
  };
  form_->DocumentSeams.save = [&](TMDIChild& child, const std::string& name, bool recent) {
    saves.push_back("save " + name + (recent ? " recent" : ""));
    child.MarkSaved();
    return true;
  };
  TMDIChild* child = Open();
  // The flag starts as true, so a false can come only from the handler.
  const auto query = [&] {
    bool canClose = true;
    child->FormCloseQuery(canClose);
    return canClose;
  };

  EXPECT_TRUE(query());
  EXPECT_TRUE(ui_.messageBoxes.empty()) << "an unchanged document closes without asking";
  child->Engine->modified = true;
  EXPECT_TRUE(query()) << "the modified flag alone, with the history at the saved state, asks nothing";
  Edit(*child);
  child->Undo.TakeUndo(*child->Engine);
  EXPECT_TRUE(query()) << "every change undone: nothing to save";
  EXPECT_TRUE(ui_.messageBoxes.empty());

  Edit(*child);
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(query()) << "Cancel keeps the window";
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // The text is message 86, an empty line and the document's name.
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(86) + "\n\nUntitled");
  EXPECT_EQ(platform::SjisToUtf8(GetUiMessage(86)), "閉じる前に保存しますか？");
  EXPECT_EQ(ui_.messageBoxes[0].icon, mb::kIconQuestion);
  EXPECT_EQ(ui_.messageBoxes[0].buttons, mb::kButtonsYesNoCancel);
  EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].caption), kProductName);

  ui_.QueueAnswer(mb::kAnswerOk);  // not a button of the box: as if it were closed without an answer
  EXPECT_FALSE(query()) << "only No drops the changes";
  ui_.QueueAnswer(mb::kAnswerNo);
  EXPECT_TRUE(query()) << "No closes without saving";
  // Answering No saved nothing, so the document is still changed and the next query asks again;
  // each question uses up one queued answer.
  ui_.QueueAnswer(mb::kAnswerYes);
  EXPECT_FALSE(query()) << "an untitled document goes through Save As; cancelling it keeps the window";
  saveAsAnswer = true;
  ui_.QueueAnswer(mb::kAnswerYes);
  EXPECT_TRUE(query());
  // Two entries: the Save As that was given up and the one that was completed.
  EXPECT_EQ(saves, (std::vector<std::string>{"save as", "save as"}));

  // With a real name in place of the untitled one, Yes goes to save under that name and no longer
  // to Save As.
  child->Engine->name = "/docs/page.vkp";
  Edit(*child);
  form_->DocumentSeams.isProjectPage = [](const std::string& name) { return name == "/docs/page.vkp"; };
  ui_.QueueAnswer(mb::kAnswerYes);
  EXPECT_TRUE(query());
  EXPECT_EQ(saves.back(), "save /docs/page.vkp") << "a page of the open project stays off the recent list";
  EXPECT_TRUE(query()) << "saved: no question";
  // Without this seam no name counts as a project page, so the same file is now saved with the
  // recent flag. The new edit is needed because the save before left nothing to ask about.
  form_->DocumentSeams.isProjectPage = nullptr;
  ui_.QueueAnswer(mb::kAnswerYes);
  Edit(*child);
  EXPECT_TRUE(query());
  EXPECT_EQ(saves.back(), "save /docs/page.vkp recent");
}

TEST_F(DocumentWindowTest, ANewEditAfterSaveAndUndoStillAsks) {
  TMDIChild* child = Open();
  Edit(*child);
  child->MarkSaved();
  child->Engine->modified = false;  // as the save leaves it
  child->Undo.TakeUndo(*child->Engine);
  Edit(*child);
  // Saving puts the level at 0, the undo takes it to -1 and the new edit brings it back to 0,
  // although the new step is not the one that was saved. Whether to ask must therefore not rest on
  // the level alone.
  EXPECT_EQ(child->Undo.GetEditLevel(), 0) << "the counter alone would call this unchanged";
  ui_.QueueAnswer(mb::kAnswerCancel);
  bool canClose = true;
  child->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(ui_.messageBoxes.size(), 1u);
}

// Whether closing asks, for each way a document comes to be: only work that
// no file holds (nor the blank page it was made as) makes it ask.
TEST_F(DocumentWindowTest, ClosingAsksForWhatNoFileHolds) {
  CImage32 picture;
  ASSERT_TRUE(picture.Resize(40, 30));
  ASSERT_TRUE(picture.Fill(0xFF336699));
  // Stands for work that came from no file: its pixels are kept nowhere else, so it must ask even
  // with nothing in its history.
  const auto made = [&] { return form_->NewDocumentFromImage(&picture, nullptr, nullptr, 72); };
  const auto undone = [&](TMDIChild* child) {
    Edit(*child);
    child->Undo.TakeUndo(*child->Engine);
    return child;
  };
  // Each row holds a function and not a document, so that its window is made when its turn comes
  // and is the active one during its checks.
  const struct {
    const char* why;
    std::function<TMDIChild*()> make;
    bool asks;
  } rows[] = {
      {"a blank new page", [&] { form_->NewDocument(64, 48, 600, kLayerKind32, -1); return form_->ActiveChild(); },
       false},
      {"a blank new page whose edits were all undone",
       [&] {
         form_->NewDocument(64, 48, 600, kLayerKind32, -1);
         return undone(form_->ActiveChild());
       },
       false},
      {"a blank new page edited",
       [&] {
         form_->NewDocument(64, 48, 600, kLayerKind32, -1);
         Edit(*form_->ActiveChild());
         return form_->ActiveChild();
       },
       true},
      {"a capture, a scan or the clipboard, untouched", made, true},
      {"a capture whose edits were undone", [&] { return undone(made()); }, true},
      {"a capture saved to a native file",
       [&] {
         TMDIChild* child = made();
         child->MarkSaved();
         return child;
       },
       false},
      {"a picture opened from its file, edited and undone",
       [&] {
         TMDIChild* child = made();
         // Finishing the open under a file's name is what sets this row apart from the capture
         // whose edits were undone: the same picture now has a file to fall back on.
         form_->FinishDocumentOpen(child, home_.Path() + "picture.png", false);
         return undone(child);
       },
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    TMDIChild* child = row.make();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->IsModified(), row.asks);
    // Queued only where a question is due, so that no answer is left over for a later row.
    if (row.asks) ui_.QueueAnswer(mb::kAnswerCancel);
    bool canClose = true;
    child->FormCloseQuery(canClose);
    EXPECT_EQ(canClose, !row.asks);
    EXPECT_EQ(ui_.messageBoxes.size(), row.asks ? 1u : 0u);
    // The boxes are kept until cleared; without this the counts of the rows would add up.
    ui_.messageBoxes.clear();
  }
}

TEST_F(DocumentWindowTest, ClosingIsRefusedSilentlyWhileWorkRuns) {
  bool progress = false;
  form_->DocumentSeams.progressShown = [&] { return progress; };
  TMDIChild* child = Open();
  Edit(*child);
  const auto query = [&] {
    bool canClose = true;
    child->FormCloseQuery(canClose);
    return canClose;
  };
  {
    // The engine is busy for this block only. Each reason is taken back before the next is tried,
    // or a refusal could come from the wrong one.
    const CEngineBusyGuard busy;
    EXPECT_FALSE(query()) << "busy engine";
  }
  child->View.previewActive = true;
  EXPECT_FALSE(query()) << "filter preview";
  child->View.previewActive = false;
  progress = true;
  EXPECT_FALSE(query()) << "progress window";
  EXPECT_TRUE(ui_.messageBoxes.empty());

  // The document still holds its edit, so the close allowed below comes from there being no active
  // window and not from an unchanged document.
  form_->MdiArea()->setActiveSubWindow(nullptr);
  progress = false;
  EXPECT_TRUE(query()) << "no active document window: the close is allowed without asking";
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

TEST_F(DocumentWindowTest, APendingTransformSurvivesACancelledQuestion) {
  TMDIChild* child = Open();
  // A marked pixel that the transform takes up from the layer; giving the transform up must put it
  // back in its place with the same value.
  child->Engine->GetCurrentLayer()->pixels32.SetPixel(5, 5, 0xFF112233);
  child->View.BeginTransform();
  ASSERT_TRUE(child->View.transformActive);
  // Shown by hand, because the transform was started on the view directly and not through the main
  // window's command, which shows the panel too.
  child->PanelTransform.SetVisible(true);
  Edit(*child);
  ui_.QueueAnswer(mb::kAnswerCancel);
  bool canClose = true;
  child->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(child->View.transformActive) << "the user kept the window, and with it the transform";
  EXPECT_TRUE(child->PanelTransform.GetVisible());

  // The edit is still unsaved after the Cancel, so the question comes a second time. The transform
  // may be given up only after its answer, since a Cancel would otherwise cost the user the
  // transform as well.
  ui_.QueueAnswer(mb::kAnswerNo);
  canClose = true;
  child->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(child->View.transformActive) << "given up once the close was agreed";
  EXPECT_EQ(child->Engine->GetCurrentLayer()->pixels32.GetPixel(5, 5), 0xFF112233u) << "the pixels went back";
}

TEST_F(DocumentWindowTest, AClosedWindowIsReleasedAfterItsCloseReturns) {
  std::vector<std::string> locks;
  // Records each lock file the close gives up: with FileLock on, only the closed document's name
  // may appear.
  form_->DocumentSeams.removeLockFile = [&](const std::string& name) { locks.push_back(name); };
  form_->FileLock = true;
  TMDIChild* first = Open();
  TMDIChild* second = Open();
  second->Engine->name = "/docs/b.vkp";
  // A QPointer becomes null when its widget is deleted, so it can still be asked once the window
  // is gone; the plain pointer to the second window must not be followed after that.
  QPointer<QWidget> widget = second->Widget();
  second->Close();
  EXPECT_EQ(locks, std::vector<std::string>{"/docs/b.vkp"});
  EXPECT_NE(form_->ActiveChild(), second) << "a closed window is never the active document";
  // Close has to return into the window's own code, so the deletion waits as a posted event and is
  // carried out here.
  QApplication::sendPostedEvents();
  EXPECT_TRUE(widget.isNull()) << "deleted once the events ran";
  EXPECT_EQ(form_->GetMDIChildCount(), 1);
  Activate(first);
  EXPECT_EQ(form_->ActiveChild(), first);
  EXPECT_EQ(form_->ActiveView(), &first->View);
}

TEST_F(DocumentWindowTest, TheWindowShowsTheDocumentThroughTheView) {
  form_->ChildWidth = 420;
  form_->ChildHeight = 320;
  TMDIChild* child = Open(96, 64);
  CMangaLayer* layer = child->Engine->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  // Blocks of 8 x 8 in colours of their own: a reduced copy keeps them.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      // bx runs from 0 to 11 and by from 0 to 7, so red reaches 220, green 210 and blue 18 * 9 =
      // 162: no channel runs over into the next, and no two blocks share a colour.
      const std::uint32_t bx = x / 8, by = y / 8;
      layer->pixels32.SetPixel(x, y, 0xFF000000u | (bx * 20) << 16 | (by * 30) << 8 | ((bx + by) * 9 & 0xFF));
    }
  }
  // The pixels were written straight into the layer, so the change is announced by hand for the
  // whole page before the view draws from it.
  layer->UpdateRect(0, 0, 96, 64);
  child->Engine->SetModified();
  form_->FitZoomOnOpen(*child);
  for (const double zoom : {1.0, 0.5}) {
    SCOPED_TRACE(zoom);
    // Set straight on the view's info, the zoom moves nothing else, so centring and the resize
    // handler run after it and before the canvas is grabbed.
    child->View.GetInfo().SetZoom(zoom);
    child->View.CenterCanvas();
    child->FormResize();
    const QImage shot = child->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Beside the test binary, for a look by hand.
    if (zoom == 1.0) child->Widget()->grab().save(QCoreApplication::applicationDirPath() + "/TMDIChild.png");
    int probes = 0;
    for (int by = 0; by < 8; ++by) {
      for (int bx = 0; bx < 12; ++bx) {
        // The probe is the middle of a block, 4 canvas pixels from its edges. At half size that is
        // still 2 window pixels, out of reach of the blending along the edges.
        const int cx = bx * 8 + 4, cy = by * 8 + 4;
        double wx = 0.0, wy = 0.0;
        // The place to look comes from the view's own mapping, so the check covers drawing and
        // mapping together; floor then picks the pixel holding that point.
        child->View.CanvasToWindow(cx, cy, &wx, &wy);
        const int px = static_cast<int>(std::floor(wx)), py = static_cast<int>(std::floor(wy));
        ASSERT_TRUE(shot.rect().contains(px, py)) << px << ", " << py;
        const std::uint32_t expected = child->Engine->GetCompositePixel(cx, cy) & 0xFFFFFFu;
        EXPECT_EQ(shot.pixel(px, py) & 0xFFFFFFu, expected) << "canvas " << cx << ", " << cy;
        ++probes;
      }
    }
    EXPECT_EQ(probes, 96);
  }
}

TEST_F(DocumentWindowTest, InputReachesTheControllerAndItsFlagsRefresh) {
  // One call that reached a handler; for a key press, button holds the key's code.
  struct TCall {
    std::string what;
    int button, x, y;
  };
  std::vector<TCall> calls;
  std::vector<std::uint32_t> refreshed;
  // Each effect notes its own flag, so the list shows which handler's return value led to a
  // refresh, and in what order.
  form_->SetRefreshHandler(TRefreshEffect::Navi, [&] { refreshed.push_back(kRefreshNavi); });
  form_->SetRefreshHandler(TRefreshEffect::Snap, [&] { refreshed.push_back(kRefreshSnap); });
  auto& seams = form_->DocumentSeams;
  seams.mouseDown = [&](CMangaEvent& event, platform::TWindowHandle, std::uint8_t b, int x, int y) {
    calls.push_back({"down", b, x, y});
    event.pressWinPos = {double(x), double(y)};
    return kRefreshNavi;
  };
  seams.mouseMove = [&](CMangaEvent& event, platform::TWindowHandle, std::uint8_t b, int x, int y) {
    calls.push_back({"move", b, x, y});
    event.posText = "x 3 y 4";
    return kRefreshSnap;
  };
  seams.mouseUp = [&](CMangaEvent&, platform::TWindowHandle, std::uint8_t b, int x, int y) {
    calls.push_back({"up", b, x, y});
    return 0u;
  };
  seams.keyDown = [&](CMangaEvent& event, platform::TWindowHandle, std::uint16_t key) {
    calls.push_back({"key", key, 0, 0});
    event.keyWarnText = "warn";
    event.hintText = "hint";
    return kRefreshNavi;
  };
  TMDIChild* child = Open();
  // Drops what opening the window may have refreshed, so that the list starts with the press
  // below.
  refreshed.clear();

  // The controller knows the middle button as number 2. The window keeps it from the press,
  // because a move brings no button of its own.
  child->FormMouseDown(TMouseButton::mbMiddle, 0, 12, 13);
  EXPECT_EQ(child->MouseButton, 2);
  EXPECT_EQ(child->MouseDownX, 12);
  child->FormMouseMove(0, 14, 15);
  std::uint16_t key = 'B';
  child->FormKeyDown(key, 0);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what + std::to_string(calls[0].button), "down2");
  EXPECT_EQ(calls[1].what + std::to_string(calls[1].button), "move2") << "a move reports the pressed button";
  EXPECT_EQ(calls[1].x, 14);
  EXPECT_EQ(calls[2].button, 'B');
  // The press returned Navi, the move Snap and the key Navi; each flag was acted on in that order.
  EXPECT_EQ(refreshed, (std::vector<std::uint32_t>{kRefreshNavi, kRefreshSnap, kRefreshNavi}));
  // The position goes to the document's own fifth panel, the warning and the hint to the first two
  // of the main window.
  EXPECT_EQ(child->StatusBar.Panels().Items(4)->GetText(), "x 3 y 4");
  EXPECT_EQ(form_->StatusBar.Panels().Items(0)->GetText(), "warn");
  EXPECT_EQ(form_->StatusBar.Panels().Items(1)->GetText(), "hint");

  calls.clear();
  {
    const CEngineBusyGuard busy;
    child->FormMouseDown(TMouseButton::mbLeft, 0, 1, 1);
    child->FormMouseUp(TMouseButton::mbLeft, 0, 1, 1);
    child->FormKeyDown(key, 0);
    child->FormMouseMove(0, 2, 2);
  }
  ASSERT_EQ(calls.size(), 1u) << "a busy engine takes only the move, for the cursor and status";
  EXPECT_EQ(calls[0].what, "move");
  child->View.previewActive = true;
  // Engine idle again, preview on: the count stays at the 1 left by the move, so this press was
  // dropped as well.
  child->FormMouseDown(TMouseButton::mbLeft, 0, 1, 1);
  EXPECT_EQ(calls.size(), 1u) << "nor while a filter preview runs";
}

TEST_F(DocumentWindowTest, KeyTimesAndTheMiddleClockFollowTheMillisecondClock) {
  // From 5000 the clock moves by 10, 10 and 5, so each time names the event that set it: 5000 the
  // Alt press, 5020 the release, 5025 the middle button.
  platform::testing::CManualClock clock(5000);
  TMDIChild* child = Open();
  std::uint16_t alt = platform::vk::kMenu;
  child->FormKeyDown(alt, 0);
  EXPECT_EQ(child->LastKeyTime, 5000u) << "an Alt press is a key time for the Alt rule";
  clock.Advance(10);
  std::uint16_t key = 'B';
  child->FormKeyDown(key, 0);
  EXPECT_EQ(child->LastKeyTime, 5000u) << "another press is not";
  child->Event.keyMode = kKeyModeHandScroll;
  child->FormKeyDown(alt, 0);
  EXPECT_EQ(child->LastKeyTime, 5000u) << "nor Alt while a key mode runs";
  clock.Advance(10);
  child->FormKeyUp(key, 0);
  EXPECT_EQ(child->LastKeyTime, 5020u) << "every release is";
  clock.Advance(5);
  child->FormMouseDown(TMouseButton::mbMiddle, 0, 1, 1);
  EXPECT_EQ(child->MiddleDownTime, 5025u);
}

TEST_F(DocumentWindowTest, TheMainWindowsRefreshReachesTheActiveDocument) {
  int navi = 0;
  form_->SetRefreshHandler(TRefreshEffect::Navi, [&] { ++navi; });
  TMDIChild* child = Open(1000, 1000);
  child->UpdateStatus();
  // This changes the number only; the caption still shows the former zoom until the canvas refresh
  // rewrites it.
  child->View.GetInfo().SetZoom(0.25);
  form_->RefreshAllWindows(kRefreshCanvas);
  EXPECT_EQ(child->GetCaption(), "Untitled ( 25% )") << "the canvas redraw rewrites the status";

  form_->RefreshAllWindows(kRefreshScrollBars);
  // A bar without a range could not move, and the comparison of origins below would then prove
  // nothing.
  ASSERT_GT(child->ScrollBarX.GetMax(), 0);
  const double origin = child->View.GetInfo().originX;
  navi = 0;
  // Setting the Qt bar itself sends the same valueChanged signal as a drag. Qt sends none when the
  // value stays the same, hence the step of 40.
  child->ScrollBarX.Widget()->setValue(child->ScrollBarX.GetPosition() + 40);  // as the user drags the bar
  EXPECT_NE(child->View.GetInfo().originX, origin) << "the view takes its origin from the bars";
  EXPECT_EQ(navi, 1) << "and the navigator follows";

  TEditMenuInput in;
  in.hasDocument = true;
  child->View.BeginTransform();
  form_->DescribeActiveDocument(in);
  EXPECT_TRUE(in.pendingTransform);
}

TEST_F(DocumentWindowTest, TheCursorFollowsTheControllersNumber) {
  TMDIChild* child = Open();
  const auto& screen = platform_qt::ScreenCursors();
  // Number 1 leads to screen cursor 5 and number 64 to 66, offsets of 4 and 2, so adding one
  // constant cannot replace the mapping.
  child->SetToolCursor(1);
  EXPECT_TRUE(platform_qt::SameCursor(child->Client()->cursor(), screen.Cursor(5)));
  child->SetToolCursor(64);
  EXPECT_TRUE(platform_qt::SameCursor(child->Client()->cursor(), screen.Cursor(66)));
  // This number and the next lead to standard Qt cursors, so the shape alone is enough to compare.
  child->SetToolCursor(21);
  EXPECT_EQ(child->Client()->cursor().shape(), Qt::ForbiddenCursor);
  child->SetToolCursor(9);
  EXPECT_EQ(child->Client()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DocumentWindowTest, ARightClickOpensTheSnapMenuSetUpForTheMoment) {
  form_->DocumentSeams.mouseDown = [](CMangaEvent& event, platform::TWindowHandle, std::uint8_t, int x, int y) {
    // The release is compared with pressWinPos, in window pixels, to tell a click from a drag;
    // pressPos is the place on the canvas that a new snap centre is taken from.
    event.pressWinPos = {double(x), double(y)};
    event.pressPos = {7.9, 8.2};
    return 0u;
  };
  bool frame = false;
  form_->DocumentSeams.findFrameAt = [&](TMDIChild&, int, int) { return frame; };
  // The key name carries the action's number, so the text after the tab shows which action an item
  // is tied to: 44 for no snapping, 32 for its direction.
  form_->MainSeams.shortcutKeyName = [](int action) { return "K" + std::to_string(action); };
  int buttons = 0;
  form_->DocumentSeams.snapButtons = [&] { ++buttons; };
  TMDIChild* child = Open();

  std::vector<TPopupMenu*> shown;
  TMenuItem* choose = nullptr;
  // Answers in place of the user: it notes the menu that was about to open and returns the item to
  // pick, or null for a menu closed without a choice.
  TPopupMenu::SetChooser([&](TPopupMenu& menu, int, int) {
    shown.push_back(&menu);
    return choose;
  });
  // The press is fixed at 40, 30, so the release point alone decides whether this is a click.
  const auto click = [&](TMouseButton button, int x, int y) {
    child->FormMouseDown(button, 0, 40, 30);
    child->FormMouseUp(button, 0, x, y);
  };

  form_->Align.SetBrushSnap(kBrushSnapRadial);
  click(TMouseButton::mbRight, 40, 30);
  ASSERT_EQ(shown, std::vector<TPopupMenu*>{&child->PopupMenuBrush});
  EXPECT_EQ(platform::SjisToUtf8(child->ItemSnapNone.GetCaption()), "スナップしない\tK44");
  EXPECT_EQ(platform::SjisToUtf8(child->ItemSnapWay.GetCaption()), "スナップの方向を指定\tK32");
  EXPECT_TRUE(child->ItemSnapRad.GetChecked());
  EXPECT_FALSE(child->ItemSnapNone.GetChecked());
  EXPECT_TRUE(child->ItemSnapCenter.GetEnabled()) << "the centre belongs to the radial snap";
  EXPECT_FALSE(child->ItemSnapWay.GetEnabled());
  EXPECT_FALSE(child->RowDivItem2.GetEnabled()) << "no panel under the pointer";

  click(TMouseButton::mbRight, 41, 30);
  EXPECT_EQ(shown.size(), 1u) << "moved by a pixel: a drag, no menu";

  frame = true;
  choose = &child->ItemSnapCenter;
  click(TMouseButton::mbRight, 40, 30);
  EXPECT_TRUE(child->RowDivItem2.GetEnabled());
  // The centre is the press at 7.9, 8.2 cut to whole pixels; rounding would give 8 for both.
  EXPECT_EQ(form_->Align.centerX, 7);
  EXPECT_EQ(form_->Align.centerY, 8);

  choose = &child->ItemSnapPara;
  click(TMouseButton::mbRight, 40, 30);
  EXPECT_EQ(form_->Align.GetBrushSnap(), kBrushSnapParallel);
  EXPECT_EQ(buttons, 1);

  // The tool group decides which menu opens: 4 brings PopupMenuShape and 2, further down,
  // PopupMenuDiv, while the group the window starts with brought PopupMenuBrush.
  form_->ToolState.group = 4;
  choose = &child->ItemShapeGrid;
  click(TMouseButton::mbRight, 40, 30);
  EXPECT_EQ(shown.back(), &child->PopupMenuShape);
  EXPECT_EQ(platform::SjisToUtf8(child->ItemShapeRuler.GetCaption()), "ルーラーでスナップ/cm\tK46");
  EXPECT_EQ(form_->Align.GetShapeSnap(), kShapeSnapGrid);

  form_->ToolState.group = 2;
  choose = nullptr;
  click(TMouseButton::mbRight, 40, 30);
  EXPECT_EQ(shown.back(), &child->PopupMenuDiv);
  // The chooser is set for the whole class of popup menus and refers to locals of this test, so it
  // has to go before they do.
  TPopupMenu::SetChooser(nullptr);
}

TEST_F(DocumentWindowTest, StatusLineAndCaption) {
  TMDIChild* child = Open(2480, 3508);
  // At 350 dpi, 2480 pixels are 2480 / 350 * 2.54 = 18.00 cm and 3508 pixels are 25.46 cm, the
  // sizes expected in the third panel.
  child->Engine->SetDpi(350);
  child->Engine->name = "/work/page01.vkp";
  child->View.GetInfo().SetZoom(0.5);
  child->UpdateStatus();
  EXPECT_EQ(child->GetCaption(), "page01.vkp - /work/page01.vkp ( 50% )");
  EXPECT_EQ(child->StatusBar.Panels().Items(0)->GetText(), "50% B");
  EXPECT_EQ(child->StatusBar.Panels().Items(1)->GetText(), "2480 * 3508 pixel");
  EXPECT_EQ(child->StatusBar.Panels().Items(2)->GetText(), "18.00 * 25.46 cm");
  EXPECT_EQ(child->StatusBar.Panels().Items(3)->GetText(), "350dpi");
  // With newView off, the zoom panel ends with the mark for a mirrored view, flip.x at -1, where
  // it ended with B before.
  form_->MangaSystem.view.newView = false;
  child->View.GetInfo().flip.x = -1.0;
  child->UpdateStatus();
  EXPECT_EQ(platform::SjisToUtf8(child->StatusBar.Panels().Items(0)->GetText()), "50% (反転)");
}

TEST_F(DocumentWindowTest, AnUnchangedTextIsNotWrittenAgain) {
  TMDIChild* child = Open();
  child->UpdateStatus();
  // Behind the panels' backs: a rewrite would replace these.
  QLabel* zoom = child->StatusBar.Panels().Items(0)->Label();
  QLabel* hint = form_->StatusBar.Panels().Items(1)->Label();
  zoom->setText("unchanged");
  hint->setText("unchanged");
  child->UpdateStatus();
  EXPECT_EQ(zoom->text(), "unchanged");
  EXPECT_EQ(hint->text(), "unchanged");
  // Now the zoom's text differs and its label is rewritten, while the hint, still the same, keeps
  // the text put in by hand.
  child->View.GetInfo().SetZoom(2.0);
  child->UpdateStatus();
  EXPECT_EQ(zoom->text().toStdString(), "200% B");
  EXPECT_EQ(hint->text(), "unchanged");
}

TEST_F(DocumentWindowTest, WheelAndKeysOverTheTransformPanelReachTheDocument) {
  std::vector<std::uint16_t> keys;
  form_->DocumentSeams.keyDown = [&](CMangaEvent&, platform::TWindowHandle, std::uint16_t key) {
    keys.push_back(key);
    return 0u;
  };
  TMDIChild* child = Open();
  child->PanelTransform.SetVisible(true);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  // Sent to the check box and not to the canvas, because a key goes first to the control that has
  // the focus.
  QApplication::sendEvent(child->CheckBoxFilter.Widget(), &press);
  EXPECT_EQ(keys, std::vector<std::uint16_t>{'B'}) << "the check box never swallows a tool's key";

  const double before = child->View.GetInfo().zoom;
  // An angle of -120 is one notch of the wheel towards the user; the pixel delta is left empty, so
  // the angle is all there is to go by.
  QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(child->Client(), &down);
  EXPECT_GT(child->View.GetInfo().zoom, before) << "turning the wheel towards the user zooms in";
  QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(child->CheckBoxFilter.Widget(), &up);
  // Compared as equal and not as near: one notch in and one notch out must end on the very zoom
  // they began with.
  EXPECT_EQ(child->View.GetInfo().zoom, before) << "and over the check box as well";
  {
    const CEngineBusyGuard busy;
    QApplication::sendEvent(child->Client(), &down);
  }
  EXPECT_EQ(child->View.GetInfo().zoom, before) << "not while the engine is busy";
}

TEST_F(DocumentWindowTest, TheTransformPanelTurnsByRightAngles) {
  TMDIChild* child = Open();
  child->View.BeginTransform();
  child->RotateTransform90(false);
  // Angles are kept from 0 up to a full turn, so a quarter turn left of 0 reads 1.5 pi.
  EXPECT_NEAR(child->View.GetTransformAngle(), 1.5 * std::numbers::pi, 1e-12) << "-90 is kept as 270";
  EXPECT_TRUE(child->BitBtnOk.GetEnabled());
  child->RotateTransform90(true);
  child->RotateTransform90(true);
  EXPECT_NEAR(child->View.GetTransformAngle(), 0.5 * std::numbers::pi, 1e-12)
      << "270 right gives 360 = 0, then 90: a stored angle a hair below a right angle still counts as one";
  child->RotateTransform90(true);
  EXPECT_NEAR(child->View.GetTransformAngle(), std::numbers::pi, 1e-12);
}

// In a maximised document window, Enter applies the transform (an
// unchanged one it only ends) and Escape cancels it; the panel keeps clear
// of a tool window lying over the canvas's bottom right corner.
TEST_F(DocumentWindowTest, TheTransformPanelFinishesWithEnterOrEscapeAndStaysInSight) {
  TMDIChild* child = Open();
  child->Widget()->showMaximized();
  // Maximising takes effect through events, so they have to run before the sizes are read.
  QApplication::processEvents();
  // The view takes even sizes.
  EXPECT_NEAR(child->View.GetClientWidth(), child->GetClientWidth() - 19, 1) << "the maximised window lays out anew";
  EXPECT_NEAR(child->View.GetClientHeight(), child->GetClientHeight() - 18, 1);
  std::vector<bool> applied;  // the filter flag of each apply
  form_->DocumentSeams.applyPendingTransform = [&](TMDIChild& document, bool filter) {
    // Records the filter flag and ends the transform as an apply does; the 0 it returns asks for
    // no refresh.
    applied.push_back(filter);
    document.View.EndTransform();
    return 0u;
  };
  QWidget* canvas = child->Client();
  // The canvas area: the client but for the scroll bars.
  const QRect area(canvas->mapToGlobal(QPoint(0, 0)), QSize(child->GetClientWidth() - 19, child->GetClientHeight() - 18));
  QWidget cover(form_->Widget(), Qt::Tool);
  // Starts 120 pixels left of the area's right edge and 200 above its bottom, and with its 300 x
  // 300 runs past both, so it hides the corner that a panel of full width would reach.
  cover.setGeometry(area.right() - 120, area.bottom() - 200, 300, 300);
  cover.show();
  QApplication::processEvents();
  // A failed ASSERT in here leaves only this lambda and not the test, so the checks after the call
  // still run.
  const auto begin = [&] {
    form_->BeginSelectionTransform();
    ASSERT_TRUE(child->PanelTransform.GetVisible());
    ASSERT_TRUE(child->View.transformActive);
  };
  const auto key = [&](std::uint16_t code) { child->FormKeyDown(code, 0); };

  begin();
  const QWidget* panel = child->PanelTransform.Widget();
  const QRect bar(panel->mapToGlobal(QPoint(0, 0)), panel->size());
  // Taken together, the three checks leave the panel on the bottom edge but clear of the covered
  // corner, so it cannot have the full width here.
  EXPECT_FALSE(bar.intersects(cover.frameGeometry())) << "the tool window leaves the panel in sight";
  EXPECT_TRUE(area.contains(bar)) << "on the canvas area";
  EXPECT_EQ(bar.bottom(), area.bottom()) << "along its bottom edge";
  for (const TControl* button : {static_cast<const TControl*>(&child->BitBtnOk), static_cast<const TControl*>(&child->BitBtnCancel)}) {
    EXPECT_TRUE(panel->rect().contains(button->Widget()->geometry())) << "the buttons lie on the panel";
  }
  key(platform::vk::kReturn);
  EXPECT_FALSE(child->PanelTransform.GetVisible()) << "Enter on an unchanged transform ends it";
  EXPECT_FALSE(child->View.transformActive);
  EXPECT_TRUE(applied.empty()) << "nothing to apply";

  begin();
  // The quarter turn makes this a changed transform; without it Enter would only end it, as above,
  // and nothing would be applied.
  child->RotateTransform90(true);
  child->CheckBoxFilter.SetChecked(false);
  key(platform::vk::kReturn);
  EXPECT_EQ(applied, std::vector<bool>{false}) << "Enter applies, with the panel's filter choice";
  EXPECT_FALSE(child->PanelTransform.GetVisible());

  begin();
  child->RotateTransform90(true);
  key(platform::vk::kEscape);
  EXPECT_EQ(applied.size(), 1u) << "Escape applies nothing";
  EXPECT_FALSE(child->PanelTransform.GetVisible());
  EXPECT_FALSE(child->View.transformActive) << "it cancels";

  // The tool window moved away: the next tick of the tablet timer gives the
  // panel the whole bottom edge again.
  begin();
  cover.move(area.right() + 400, area.bottom() + 400);
  // Called by hand in place of waiting for the timer; moved 400 pixels past both edges, the cover
  // no longer overlaps the canvas.
  form_->TimerTabletTimer();
  EXPECT_EQ(panel->width(), area.width());
  key(platform::vk::kEscape);
}

// The brush-size outline left on the canvas when the pointer crosses its
// edge goes with it.
TEST_F(DocumentWindowTest, TheBrushOutlineGoesWhenThePointerLeavesTheCanvas) {
  TMDIChild* child = Open(200, 150);
  QWidget* canvas = child->Client();
  const QPoint middle(child->View.GetClientWidth() / 2, child->View.GetClientHeight() / 2);
  QCursor::setPos(canvas->mapToGlobal(middle));
  if (QCursor::pos() != canvas->mapToGlobal(middle)) GTEST_SKIP() << "this platform does not move the pointer";
  // Nothing tells the window that the pointer was moved by code, so it is made to look; the leave
  // below can only be noticed once the pointer counts as inside.
  child->TrackPointer();
  ASSERT_TRUE(child->PointerInCanvas);
  // The page is drawn first and the outline over it, so the black pixels counted next belong to
  // the outline.
  child->RedrawCanvas();
  ASSERT_TRUE(child->View.SetBrushCursorSize(30));
  child->View.SetBrushCursorPos(middle.x(), middle.y());
  child->View.DrawBrushCursor(child->CanvasHandle(), false, false, 0, 0);
  const auto blackPixels = [&] {
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    // Only the 41 x 41 pixels around the middle are counted, so black elsewhere in the window
    // cannot upset the final count of 0.
    for (int y = middle.y() - 20; y <= middle.y() + 20; ++y) {
      for (int x = middle.x() - 20; x <= middle.x() + 20; ++x) count += (shown.pixel(x, y) & 0xFFFFFFu) == 0;
    }
    return count;
  };
  ASSERT_GT(blackPixels(), 0) << "the outline is shown";
  QCursor::setPos(canvas->mapToGlobal(QPoint(canvas->width() + 50, middle.y())));
  // Finding the pointer outside, this call clears the flag and takes the outline off the canvas;
  // no mouse event is needed for it.
  child->TrackPointer();
  EXPECT_FALSE(child->PointerInCanvas);
  EXPECT_EQ(blackPixels(), 0) << "and gone once the pointer has left";
}

TEST_F(DocumentWindowTest, FitToWindowZoomsTheCanvasIntoTheView) {
  form_->ChildWidth = 420;
  form_->ChildHeight = 320;
  TMDIChild* child = Open(1000, 800);
  const int w = child->View.GetClientWidth(), h = child->View.GetClientHeight();
  child->FitToWindow();
  // The smaller of the two ratios lets both sides fit, and the factor 0.99 leaves a narrow margin
  // around the canvas.
  EXPECT_DOUBLE_EQ(child->View.GetInfo().zoom, 0.99 * std::min(w / 1000.0, h / 800.0));
  double cx = 0.0, cy = 0.0;
  child->View.WindowCenterToCanvas(&cx, &cy);
  EXPECT_NEAR(cx, 500.0, 1.0);
  EXPECT_NEAR(cy, 400.0, 1.0);

  form_->MangaSystem.view.rulerShow = true;
  child->FitToWindow();
  // With the rulers shown, 20 pixels come off the width and the height before the ratios are
  // formed.
  EXPECT_DOUBLE_EQ(child->View.GetInfo().zoom, 0.99 * std::min((w - 20) / 1000.0, (h - 20) / 800.0));

  child->View.SetClientSize(28, 200);
  // Fitting into the remaining 8 pixels would give 0.99 * 8 / 1000, about 0.008, so a zoom still
  // at 2.0 shows that nothing was done.
  child->View.GetInfo().SetZoom(2.0);
  child->FitToWindow();
  EXPECT_EQ(child->View.GetInfo().zoom, 2.0) << "with the rulers 28 pixels leave 8: nothing happens";
}

TEST_F(DocumentWindowTest, TheFirstZoomFitsOnlyLargeCanvasesAndMakesTheWindowReady) {
  form_->ChildWidth = 420;
  form_->ChildHeight = 320;
  form_->MangaSystem.fitZoom = true;
  TMDIChild* large = Open(2000, 3000);
  // The largest zoom at which the whole page fits. The opening zoom is a step of the table and may
  // therefore lie below it.
  const double ratio = std::min(large->View.GetClientWidth() / 2000.0, large->View.GetClientHeight() / 3000.0);
  form_->FitZoomOnOpen(*large);
  const double zoom = large->View.GetInfo().zoom;
  EXPECT_LE(zoom, ratio);
  int step = -1;
  bool exact = false;
  large->View.GetInfo().FindZoomStep(zoom, &step, &exact);
  EXPECT_TRUE(exact) << "a step of the zoom table";
  // The next step up must already be too large, which rules out a step that fits but is smaller
  // than need be.
  EXPECT_GT(large->View.GetInfo().GetZoomStep(step + 1), ratio) << "the largest step that fits";
  EXPECT_TRUE(large->Ready);

  TMDIChild* small = Open(100, 80);
  form_->FitZoomOnOpen(*small);
  EXPECT_EQ(small->View.GetInfo().zoom, 1.0) << "a canvas that fits is never enlarged";
  EXPECT_TRUE(small->Ready);
  // With fitting switched off, the same large page opens at 100 % and the window becomes ready all
  // the same.
  form_->MangaSystem.fitZoom = false;
  TMDIChild* plain = Open(2000, 3000);
  form_->FitZoomOnOpen(*plain);
  EXPECT_EQ(plain->View.GetInfo().zoom, 1.0);
  EXPECT_TRUE(plain->Ready);
  EXPECT_EQ(form_->ActiveReadyChild(), plain);
}

TEST_F(DocumentWindowTest, FinishingAnOpenNamesTheDocumentAndFillsTheRecentLists) {
  TMDIChild* child = Open();
  // The last argument decides about the recent lists: true enters the file and also its folder,
  // which keeps its closing slash.
  form_->FinishDocumentOpen(child, "/docs/comic/page.vkp", true);
  EXPECT_TRUE(child->Ready);
  EXPECT_EQ(child->Engine->GetName(), "/docs/comic/page.vkp");
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), "/docs/comic/page.vkp");
  EXPECT_EQ(form_->MRUFolders.GetEntry(0), "/docs/comic/");
  TMDIChild* other = Open();
  form_->FinishDocumentOpen(other, "/docs/t.vkp", false);
  EXPECT_EQ(form_->MRUFiles.GetCount(), 1) << "a template stays off the lists";
  // A null document is accepted and changes nothing, although the flag asks for an entry.
  form_->FinishDocumentOpen(nullptr, "/x.vkp", true);
  EXPECT_EQ(form_->MRUFiles.GetCount(), 1);
}

TEST_F(DocumentWindowTest, ForgettingHeldKeysClearsTheActiveHistory) {
  int buttons = 0;
  form_->DocumentSeams.naviButtons = [&] { ++buttons; };
  form_->ForgetHeldKeys();
  EXPECT_EQ(buttons, 1) << "the navigator follows even without a document";
  TMDIChild* child = Open();
  // A held key and a running key mode are set together, because both must go: a mode left behind
  // would have no held key to end it.
  child->Event.keys.KeyDown('A');
  child->Event.keyMode = kKeyModeLayerPick;
  form_->ForgetHeldKeys();
  EXPECT_TRUE(child->Event.keys.NoKeyDown());
  EXPECT_EQ(child->Event.keyMode, kKeyModeNone);
  EXPECT_EQ(buttons, 2);
}

TEST_F(DocumentWindowTest, UndoIsOfferedOnlyBetweenStrokes) {
  TMDIChild* child = Open();
  EXPECT_FALSE(child->CanUndo());
  Edit(*child);
  EXPECT_TRUE(child->CanUndo());
  child->Event.stroking = 1;
  EXPECT_FALSE(child->CanUndo());
  // The stroke is over before the points are set, so each of the two is seen to block undo by
  // itself.
  child->Event.stroking = 0;
  child->Event.points1.push_back({1.0, 1.0});
  EXPECT_FALSE(child->CanUndo()) << "a click-by-click shape is being placed";
  child->Event.points1.clear();
  child->Undo.TakeUndo(*child->Engine);
  EXPECT_TRUE(child->CanRedo());
  TEditMenuInput in;
  // The caller says that there is a document; DescribeActiveDocument then fills in the history and
  // layer fields from the active one.
  in.hasDocument = true;
  form_->DescribeActiveDocument(in);
  EXPECT_TRUE(in.canRedo);
  EXPECT_FALSE(in.canUndo);
  EXPECT_EQ(in.layerCount, 1);
}

TEST_F(DocumentWindowTest, CutAndTheCombinedCopyNeedASelectedPixel) {
  TMDIChild* child = Open(300, 200);
  CMangaSelect* selection = child->Engine->GetSelection();
  ASSERT_NE(selection, nullptr);
  // The case that matters is a grid without tiles: a rule that looked at the tile count would take
  // this empty mask for a selection.
  ASSERT_GT(selection->mask.GetTileCount(), 0) << "the mask's grid is laid out, all of it empty";
  ASSERT_FALSE(selection->mask.HasAnyTile());
  // Qt sends aboutToShow before a menu opens, and the items are enabled or greyed in answer to it,
  // so sending it runs the rules without a menu on the screen.
  const auto open = [this] { Q_EMIT form_->EditItem.Action()->menu()->aboutToShow(); };
  open();
  for (TMenuItem* item : {&form_->EditCutItem, &form_->EditCopyCombinedItem, &form_->EditSelectCutItem}) {
    EXPECT_FALSE(item->GetEnabled()) << platform::SjisToUtf8(item->GetCaption()) << ": nothing is selected";
  }
  EXPECT_TRUE(form_->EditCopyItem.GetEnabled());
  // A single pixel is enough to turn all three items on.
  selection->mask.SetPixel(150, 100, 255);
  open();
  for (TMenuItem* item : {&form_->EditCutItem, &form_->EditCopyCombinedItem, &form_->EditSelectCutItem}) {
    EXPECT_TRUE(item->GetEnabled()) << platform::SjisToUtf8(item->GetCaption());
  }
}

TEST_F(DocumentWindowTest, APictureOpensAsADocumentThroughTheProgramReaders) {
  // Gives the main window the program's own file readers, so that decoding is part of what is
  // checked.
  form_->Readers() = ProgramReaders();
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(0xFF2040C0);
  // Half-transparent red tells the two ways of storing alpha apart: multiplied by its alpha, the
  // red would be 0x80 and not 0xFF.
  picture.setPixel(3, 4, 0x80FF0000);
  const std::string path = home_.Path() + "pic.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  const TShellSeams seams = DefaultShellSeams();
  ASSERT_TRUE(seams.openDocument(*form_, path, true, false));
  TMDIChild* child = form_->ActiveChild();
  ASSERT_NE(child, nullptr) << "the new document is the active one";
  EXPECT_TRUE(child->Ready);
  EXPECT_EQ(child->Engine->GetWidth(), 40);
  EXPECT_EQ(child->Engine->GetName(), path);
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  EXPECT_EQ(layer->pixels32.GetPixel(0, 0), 0xFF2040C0u);
  EXPECT_EQ(layer->pixels32.GetPixel(3, 4), 0x80FF0000u) << "straight alpha, as the layers hold it";
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);

  // Sides beyond the canvas limit are refused before decoding.
  const std::string wide = home_.Path() + "wide.png";
  // One pixel more than the largest side, 32760.
  ASSERT_TRUE(QImage(32761, 1, QImage::Format_RGB32).save(QString::fromStdString(wide)));
  const std::string broken = home_.Path() + "broken.png";
  // The first eight bytes are a proper PNG signature and the rest is no PNG data, so the start
  // looks right and only reading on fails.
  testing::WriteBytes(broken, "\x89PNG\r\n\x1a\nnot really");
  for (const std::string& bad : {wide, broken}) {
    SCOPED_TRACE(bad);
    ui_.messageBoxes.clear();
    EXPECT_FALSE(seams.openDocument(*form_, bad, true, false));
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(87) + "\n\n" + bad);
  }
  // Still the one good picture: a failed open leaves no empty window behind.
  EXPECT_EQ(form_->GetMDIChildCount(), 1);
}

// A PSD opens as its layers; a grey one first asks whether to read it as
// ink, a colour one does not; a damaged one says the read failed and the
// program goes on.
TEST_F(DocumentWindowTest, APsdOpensAsItsLayersThroughTheProgramReaders) {
  form_->Readers() = ProgramReaders();
  const auto layer = [](std::uint8_t grey) {
    testing::TPsdBuildLayer l;
    l.right = 4;
    l.bottom = 2;
    // A layer of 4 x 2 pixels needs 8 bytes for each channel. Channel id 0xFFFF is -1 in 16 bits,
    // which a PSD uses for transparency, and 0 is its first colour channel.
    l.channels = {{0xFFFF, testing::TBytes(8, 255)}, {0, testing::TBytes(8, grey)}};
    return l;
  };
  testing::TPsdBuild grey;
  // PSD mode 1 is greyscale with one plane; mode 3, set for the second file, is RGB with three.
  grey.mode = 1;
  grey.channels = 1;
  grey.layers = {layer(0), layer(255)};
  grey.layers[0].name = "ink";
  grey.planes = {testing::TBytes(8, 0)};
  // Copied from the grey file with its layers, so the two differ only in mode, channel count and
  // planes, and a different outcome must come from those.
  testing::TPsdBuild colour = grey;
  colour.mode = 3;
  colour.channels = 3;
  colour.planes.assign(3, testing::TBytes(8, 0));
  const TShellSeams seams = DefaultShellSeams();
  const struct {
    const char* name;
    const testing::TPsdBuild& build;
    bool asked;
  } rows[] = {{"grey.psd", grey, true}, {"colour.psd", colour, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = home_.Path() + row.name;
    testing::WriteFile(path, testing::BuildPsd(row.build));
    ui_.messageBoxes.clear();
    // Queued for both files; the colour one must open without using it, which the count of message
    // boxes shows.
    ui_.QueueAnswer(mb::kAnswerYes);
    ASSERT_TRUE(seams.openDocument(*form_, path, true, false));
    ASSERT_EQ(ui_.messageBoxes.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(13)) << "the grey question";
    }
    const CMangaEngine& document = *form_->ActiveChild()->Engine;
    ASSERT_EQ(document.GetLayerCount(), 2);
    EXPECT_EQ(document.GetLayer(0)->prop.name, "ink");
    // Read as ink, the white layer is empty; in colour it is white.
    EXPECT_EQ(document.GetLayer(1)->pixels1.HasAnyTile(), !row.asked);
  }
  const int windows = form_->GetMDIChildCount();
  testing::TBytes cut = testing::BuildPsd(colour);
  // The first half still begins with a valid header, so the reader gets as far as the layers
  // before it runs out of data.
  cut.resize(cut.size() / 2);  // inside the layers' channel data
  const std::string broken = home_.Path() + "broken.psd";
  testing::WriteFile(broken, cut);
  ui_.messageBoxes.clear();
  ui_.QueueAnswer(mb::kAnswerYes);
  EXPECT_FALSE(seams.openDocument(*form_, broken, true, false));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(87) + "\n\n" + broken);
  EXPECT_EQ(form_->GetMDIChildCount(), windows);
}

// Adds what is needed to drive a modal dialog. An action handed to WhenShown runs in the dialog's
// own event loop, so it has to be queued before the dialog opens, and it must press a button, or
// the call that shows the dialog does not return.
class ExportOptionsTest : public DocumentWindowTest {
protected:
  // Runs what the user does once the dialog is shown.
  static void WhenShown(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
  static void Press(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }
};

TEST_F(ExportOptionsTest, AFormatWithoutOptionsAsksNothing) {
  TMDIChild* child = Open(40000, 20);
  int w = 0, h = 0, quality = 0;
  bool alpha = false;
  // The sizes come out of the document and not from the zeros passed in; the width of 40000 asked
  // for in Open has become the canvas limit.
  EXPECT_TRUE(child->AskExportOptions(w, h, false, alpha, quality));
  EXPECT_FALSE(form_->FormExport().GetVisible());
  EXPECT_EQ(w, 32760) << "clamped as the canvas is";
  EXPECT_EQ(h, 20);
}

TEST_F(ExportOptionsTest, TheDialogOpensInTheMiddleOfTheScreen) {
  TMDIChild* child = Open(300, 200);
  TFormExport& dialog = form_->FormExport();
  QRect shown;
  WhenShown([&] {
    // Taken while the dialog is up, because it is closed again by the time AskExportOptions
    // returns.
    shown = dialog.Widget()->frameGeometry();
    Press(dialog.BitBtnCancel);
  });
  int w = 0, h = 0, quality = 80;
  bool alpha = false;
  child->AskExportOptions(w, h, true, alpha, quality);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Being centred says something only about a dialog narrower than the screen.
  ASSERT_LT(shown.width(), screen.width());
  // Within the frame the window system adds once the window is shown.
  constexpr int kFrame = 8;
  EXPECT_LE(std::abs(shown.center().x() - screen.center().x()), kFrame) << "left at " << shown.x();
  EXPECT_LE(std::abs(shown.center().y() - screen.center().y()), kFrame) << "top at " << shown.y();
}

TEST_F(ExportOptionsTest, QualityBelowEightyReadsInRedAndCancelKeepsTheValues) {
  TMDIChild* child = Open(300, 200);
  TFormExport& dialog = form_->FormExport();
  std::string value, size;
  std::uint32_t colour = 0;
  bool alphaEnabled = true;
  WhenShown([&] {
    value = dialog.LabelJpegValue.GetCaption();
    // The colour is read from the label's palette, as Qt draws the text; its top byte is alpha, so
    // the checks below mask it off.
    colour = static_cast<QLabel*>(dialog.LabelJpegValue.Widget())->palette().color(QPalette::WindowText).rgb();
    size = dialog.StatusBar.GetSimpleText();
    alphaEnabled = dialog.CheckBoxAlpha.GetEnabled();
    // Moved to 90 so that Cancel has a changed value to drop; the caller's 70 must still be there
    // afterwards.
    dialog.TrackBarJpeg.SetPosition(90);
    Press(dialog.BitBtnCancel);
  });
  int w = 0, h = 0, quality = 70;
  bool alpha = true;
  // The third argument says whether the format takes alpha: false greys the check box, and the
  // caller's true is left as it was.
  EXPECT_FALSE(child->AskExportOptions(w, h, false, alpha, quality));
  EXPECT_EQ(value, "70%");
  EXPECT_EQ(colour & 0xFFFFFFu, 0xFF0000u) << "red";
  EXPECT_EQ(size, "300 * 200 (32bpp)");
  EXPECT_FALSE(alphaEnabled);
  EXPECT_EQ(quality, 70) << "Cancel leaves the values";
  EXPECT_TRUE(alpha);

  WhenShown([&] {
    colour = static_cast<QLabel*>(dialog.LabelJpegValue.Widget())->palette().color(QPalette::WindowText).rgb();
    dialog.CheckBoxAlpha.SetChecked(true);
    dialog.TrackBarJpeg.SetPosition(100);
    Press(dialog.BitBtnOk);
  });
  // 80 is the lowest value shown in the normal colour; a limit that took in 80 itself would turn
  // the label red here.
  quality = 80;
  alpha = false;
  EXPECT_TRUE(child->AskExportOptions(w, h, true, alpha, quality));
  EXPECT_NE(colour & 0xFFFFFFu, 0xFF0000u) << "80 reads in the normal colour";
  EXPECT_EQ(quality, 95) << "the track bar stops at 95";
  EXPECT_TRUE(alpha);
}

}  // namespace
}  // namespace tesk
