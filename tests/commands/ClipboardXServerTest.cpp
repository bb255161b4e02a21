// The clipboard under a real X server: an image copied by the program is
// read by xclip as a PNG, and a PNG xclip offers pastes as a layer. This
// process starts Xvfb and runs its own disabled test under it, since the
// test process's application already runs offscreen.
#include "commands/ClipboardCommands.h"

#include "commands/ClipboardImages.h"
#include "platform/CClipboard.h"
#include "platform_qt/CQtClipboard.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <string>

namespace tesk::testing_commands {
namespace {

// Runs the event loop, which also answers other programs' clipboard
// requests, until done() holds or a bound far past any real wait passes.
template <class Done>
bool PumpUntil(Done done, int boundMs = 60000) {
  QEventLoop loop;
  QTimer poll;
  QTimer guard;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.setSingleShot(true);
  poll.start(5);
  guard.start(boundMs);
  if (!done()) loop.exec();
  return done();
}

void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(10000);
  }
}

// Pixels of the copy: opaque, partly transparent and clear.
constexpr std::uint32_t kOpaque = 0xFF204060;
constexpr std::uint32_t kHalf = 0x80A0B0C0;

TEST(ClipboardXServer, DISABLED_RunsUnderTheServerItsParentStarted) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const auto clipboard = platform_qt::InstallQtClipboard();
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  ASSERT_FALSE(xclip.isEmpty());

  TCommandDoc source(kLayerKind32, 40, 30);
  source.Layer().pixels32.SetPixel(5, 5, kOpaque);
  source.Layer().pixels32.SetPixel(14, 12, kHalf);
  source.Select(5, 5, 10, 8);
  CopyLayerToClipboard(source.event, nullptr);

  QProcess reader;
  reader.start(xclip, {"-selection", "clipboard", "-t", "image/png", "-o"});
  ASSERT_TRUE(PumpUntil([&] { return reader.state() == QProcess::NotRunning; }));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QImage read = QImage::fromData(reader.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(read.size(), QSize(10, 8));
  EXPECT_EQ(read.pixel(0, 0), kOpaque);
  EXPECT_EQ(read.pixel(9, 7), kHalf);
  EXPECT_EQ(qAlpha(read.pixel(4, 4)), 0);

  QImage offered(6, 4, QImage::Format_ARGB32);
  offered.fill(0);
  offered.setPixel(0, 0, 0xFF102030);
  offered.setPixel(5, 3, 0xFFFFFFFF);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && offered.save(&buffer, "PNG"));
  QProcess writer;
  // -quiet keeps xclip in the foreground, serving until it is stopped.
  writer.start(xclip, {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i"});
  ASSERT_TRUE(writer.waitForStarted(30000));
  writer.write(png);
  writer.closeWriteChannel();
  EXPECT_TRUE(PumpUntil([] { return !platform::ClipboardHasOwnImage() && ClipboardHasDib(); }));

  TCommandDoc target(kLayerKind8, 40, 30);
  target.ui.QueueAnswer(platform::msgbox::kAnswerYes);  // keep the other program's alpha
  EXPECT_EQ(PasteFromClipboard(target.event, nullptr), kPasteFlags);
  Stop(writer);
  ASSERT_EQ(target.engine.GetLayerCount(), 2);
  const CMangaLayer& pasted = target.Layer();
  ASSERT_EQ(pasted.kind, kLayerKind32);
  EXPECT_EQ(pasted.pixels32.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(pasted.pixels32.GetPixel(5, 3), 0xFFFFFFFFu);
  EXPECT_EQ(pasted.pixels32.GetPixel(1, 0) >> 24, 0u);
  EXPECT_EQ(PaintedBounds(pasted), NRECT(0, 0, 6, 4));
}

TEST(ClipboardXServer, OtherProgramsReadCopiesAndTheirImagesPaste) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  if (xvfb.isEmpty() || xclip.isEmpty()) GTEST_SKIP() << "Xvfb or xclip is not installed (scripts/setup installs both)";

  // -displayfd: the server picks a free display and names it once it accepts clients.
  QProcess server;
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  QByteArray display;
  const bool ready = server.waitForStarted(30000) && PumpUntil([&] {
    display += server.readAllStandardOutput();
    return display.contains('\n') || server.state() == QProcess::NotRunning;
  });
  if (!ready || !display.contains('\n')) {
    const std::string why = server.readAllStandardError().toStdString();
    Stop(server);
    GTEST_SKIP() << "no X server could start here: " << why;
  }

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=ClipboardXServer.DISABLED_*"});
  const bool finished = PumpUntil([&] { return child.state() == QProcess::NotRunning; }, 300000);
  if (!finished) Stop(child);
  const std::string output = child.readAll().toStdString();
  Stop(server);
  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
}  // namespace tesk::testing_commands
