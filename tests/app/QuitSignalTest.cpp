// The session's end request: a signal closes the main window through its
// close handler once the program is at rest, and a refused close leaves the
// program running, ready for the next request.
#include "app/QuitSignal.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/BusyFlag.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <signal.h>

#include <functional>
#include <memory>

namespace tesk {
namespace {

bool HandlerIsDefault(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

class QuitSignalTest : public testing::FreshMainFormTest {
protected:
  void Make() {
    TShellSeams seams = DefaultShellSeams();
    seams.saveConfig = [this](TMainForm&) { ++saves_; };
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
  }
  // The events that are there now, a bounded number of rounds.
  void Pump() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // Waits for events (the retry timer keeps coming while a request waits)
  // until the window is closed; a bounded number of rounds.
  void WaitClosed() {
    for (int i = 0; i < 1000 && !form_->IsClosed(); ++i) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

  int saves_ = 0;
};

TEST_F(QuitSignalTest, TermAndHangUpCloseTheWindowThroughItsCloseHandler) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Make();
    saves_ = 0;
    {
      const CQuitSignal quit(*form_);
      ASSERT_FALSE(HandlerIsDefault(signal));
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(HandlerIsDefault(signal)) << "a second request while the first waits ends the process";
      Pump();
      EXPECT_TRUE(form_->IsClosed());
      EXPECT_EQ(saves_, 1);
    }
    EXPECT_TRUE(HandlerIsDefault(signal));
    form_.reset();
  }
}

TEST_F(QuitSignalTest, ModalDialogOrLongOperationEndsBeforeTheWindowCloses) {
  struct TCase {
    const char* name;
    std::function<void()> begin, end;
  };
  QWidget dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  const TCase cases[] = {
      {"long operation", [] { SetEngineBusy(true); }, [] { SetEngineBusy(false); }},
      {"modal dialog", [&] { dialog.show(); }, [&] { dialog.hide(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    saves_ = 0;
    {
      const CQuitSignal quit(*form_);
      c.begin();
      ASSERT_EQ(raise(SIGTERM), 0);
      Pump();
      EXPECT_FALSE(form_->IsClosed());
      EXPECT_TRUE(quit.IsPending());
      c.end();
      WaitClosed();
      EXPECT_TRUE(form_->IsClosed());
      EXPECT_EQ(saves_, 1);
    }
    form_.reset();
  }
}

TEST_F(QuitSignalTest, RefusedCloseKeepsRunningAndAsksAgainNextTime) {
  Make();
  const CQuitSignal quit(*form_);
  TMDIChild* child = form_->CreateChildWindow("page");
  ASSERT_NE(child, nullptr);
  int asked = 0;
  bool keep = true;
  child->OnCloseQuery = [&](bool& canClose) {
    ++asked;
    canClose = !keep;
  };
  ASSERT_EQ(raise(SIGTERM), 0);
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form_->IsClosed());
  EXPECT_FALSE(quit.IsPending());
  EXPECT_FALSE(HandlerIsDefault(SIGTERM)) << "the next request asks again instead of killing";
  keep = false;
  ASSERT_EQ(raise(SIGTERM), 0);
  Pump();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(form_->IsClosed());
  EXPECT_EQ(saves_, 1);
}

}  // namespace
}  // namespace tesk
