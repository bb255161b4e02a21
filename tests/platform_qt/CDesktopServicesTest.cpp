// Opening addresses, files and folders: what reaches the desktop, and what is
// refused before anything is started.
#include "platform_qt/CDesktopServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tesk::platform_qt {
namespace {

// Records the URLs instead of starting programs.
class DesktopServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUrlOpener hands back the opener it replaces, which is kept for TearDown. The lambda
    // captures this fixture, so leaving it installed after the test would leave a call into a
    // destroyed object.
    previous_ = SetUrlOpener([this](const QUrl& url) {
      opened.push_back(url);
      return answer;
    });
  }
  void TearDown() override { SetUrlOpener(std::move(previous_)); }
  std::vector<QUrl> opened;
  // The lambda reads this at each call, so a test can change it after SetUp has run.
  bool answer = true;
  TUrlOpener previous_;
};

TEST_F(DesktopServicesTest, WebAddressesOnlyOverHttpWithAHost) {
  struct Row {
    const char* address;
    TOpenResult expected;
  };
  const std::vector<Row> rows = {
      {"https://example.org/help/index.html?a=1;b=2", TOpenResult::kOpened},
      {"http://example.org", TOpenResult::kOpened},
      {"HTTPS://example.org/", TOpenResult::kOpened},  // schemes are case-blind
      {"javascript:alert(1)", TOpenResult::kRefused},
      {"file:///usr/bin/xterm", TOpenResult::kRefused},
      {"ftp://example.org/", TOpenResult::kRefused},
      {"mailto:someone@example.org", TOpenResult::kRefused},
      {"https://", TOpenResult::kRefused},
      {"/usr/bin/xterm", TOpenResult::kRefused},
      {"example.org", TOpenResult::kRefused},
      {"", TOpenResult::kRefused},
      {"https://exa mple.org/", TOpenResult::kRefused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    opened.clear();
    EXPECT_EQ(OpenWebAddress(row.address), row.expected);
    // The count matters as much as the result: a refused address must not reach the opener at all,
    // and an accepted one must reach it exactly once.
    EXPECT_EQ(opened.size(), row.expected == TOpenResult::kOpened ? 1u : 0u);
  }
  // The address has 20 characters, followed by a NUL and an x. The explicit length 22 keeps them;
  // without it the string would end at the NUL and become an acceptable address.
  EXPECT_EQ(OpenWebAddress(std::string("https://example.org/\0x", 22)), TOpenResult::kRefused);
}

TEST_F(DesktopServicesTest, PathsWithShellCharactersReachTheDesktopAsTheSameFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Spaces, quotes, a semicolon and $( ) are legal in Unix file names but would split or run as
  // commands if the path passed through a shell.
  const std::string folder = dir.path().toStdString() + "/a b \"c\";rm -rf x & $(touch y)";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string file = folder + "/help 'index'`id`.html";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anything opens it.
  std::ofstream(file) << "help";

  struct Row {
    const char* what;
    std::string path;
    bool asFolder;
    TOpenResult expected;
  };
  // The kind is checked as well as existence: the same two paths are refused when asked for as the
  // other kind. In the last row, code that stopped at the NUL would see the existing folder and
  // open it.
  const std::vector<Row> rows = {
      {"folder", folder, true, TOpenResult::kOpened},
      {"file", file, false, TOpenResult::kOpened},
      {"a file is no folder", file, true, TOpenResult::kRefused},
      {"a folder is no file", folder, false, TOpenResult::kRefused},
      {"missing", folder + "/missing.html", false, TOpenResult::kRefused},
      {"relative", "help/index.html", false, TOpenResult::kRefused},
      {"empty", "", true, TOpenResult::kRefused},
      {"embedded NUL", folder + std::string("\0/x", 3), true, TOpenResult::kRefused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    opened.clear();
    EXPECT_EQ(row.asFolder ? OpenLocalFolder(row.path) : OpenLocalFile(row.path), row.expected);
    if (row.expected != TOpenResult::kOpened) {
      EXPECT_TRUE(opened.empty());
      // Nothing was recorded for a refused path, so reading opened[0] below would go past the end.
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // toLocalFile undoes the URL's percent-encoding, so equality shows that no character was lost
    // or reinterpreted on the way.
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), row.path);
  }
}

TEST_F(DesktopServicesTest, DesktopThatCannotOpenIsReportedAsFailed) {
  answer = false;
  // kFailed differs from kRefused in that the address passed the checks and the opener was called,
  // as the count of 1 below shows, but it returned false.
  EXPECT_EQ(OpenWebAddress("https://example.org/"), TOpenResult::kFailed);
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace tesk::platform_qt
