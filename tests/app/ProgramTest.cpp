// Two real starts of the program: the second hands its document to the first
// and ends; the first opens it and, closing, writes its settings.
#include "core/FileUtil.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <string>

namespace tesk {
namespace {

using testing::CTempFolder;

// Starts the program as separate processes that share a temporary home, runtime folder and working
// folder, and follows them through their standard output. The first start has to report that it is
// ready before a second one runs, or the second could take its place. Handing over a document
// makes the first report it and close itself.
class ProgramTest : public ::testing::Test {
protected:
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home_.Path()));
    // Without this variable the settings go below HOME, where the test looks for them.
    env.remove("XDG_CONFIG_HOME");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path()));  // instances of this test only
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }

  void Start(QProcess& process, const QStringList& arguments) const {
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(QString::fromStdString(work_.Path()));
    process.start(KW_PROGRAM_UNDER_TEST, arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  int RunSecond(const QStringList& arguments) const {
    QProcess second;
    Start(second, arguments);
    // Ending in time is the proof that the second start did not stay open as a program of its own.
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty()) << "a second start opens no window of its own";
    return second.exitCode();
  }

  CTempFolder home_;
  CTempFolder runtime_;
  CTempFolder work_;
};

TEST_F(ProgramTest, ASecondStartHandsItsDocumentToTheFirstAndEnds) {
  // An empty file will do, since the program under test only reports the path.
  testing::WriteBytes(work_ / "page.png", "");
  QProcess first;
  Start(first, {});
  ASSERT_TRUE(first.waitForReadyRead(30000));
  ASSERT_EQ(first.readLine().trimmed().toStdString(), "ready キャンセル") << "the standard buttons speak Japanese";

  EXPECT_EQ(RunSecond({}), 0) << "without an argument the first is only brought forward";
  EXPECT_EQ(first.state(), QProcess::Running);

  EXPECT_EQ(RunSecond({"page.png"}), 0);
  ASSERT_TRUE(first.waitForReadyRead(30000));
  EXPECT_EQ(first.readLine().trimmed().toStdString(), "open " + (work_ / "page.png") + " recent")
      << "a relative path names the file of the folder the second was started in";
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  // Checked after the exit, because the settings are written on closing.
  EXPECT_TRUE(IsFileExists(home_ / ".config/KestrawindZEL/config.xml")) << "closing wrote the settings";
}

}  // namespace
}  // namespace tesk
