// The common dialogs without a desktop: filter texts, the default extension,
// the shared custom colours and what reaches the UI services.
#include "platform/CommonDialogs.h"

#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk::platform {
namespace {

using testing::CRecordingUiServices;
using Patterns = std::vector<std::string>;

// The rows are UTF-8 and reach the parser as code page 932, while the pairs must come back in
// UTF-8, so each row checks the split and the conversion together.
TEST(CommonDialogs, AFilterTextBecomesItsPairs) {
  const struct {
    const char* filter;  // UTF-8 here, given to the parser in code page 932
    std::vector<TFileFilter> pairs;
    const char* fault;
  } rows[] = {
      {"画像|*.png;*.jpg|すべて|*.*", {{"画像", {"*.png", "*.jpg"}}, {"すべて", {"*.*"}}}, "two pairs"},
      {"ポーズ|*.pose", {{"ポーズ", {"*.pose"}}}, "ポ is 83 7C: its second byte is no separator"},
      {"表示|*.vkp; ;*.vkl|", {{"表示", {"*.vkp", "*.vkl"}}}, "an empty pattern and a trailing bar are dropped"},
      {"説明だけ", {}, "a description without patterns"},
      {"空|", {}, "no patterns after the bar"},
      {"", {}, "no filter"},
      {"a|*.a|b", {{"a", {"*.a"}}}, "a last description without its patterns"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const std::vector<TFileFilter> pairs = ParseFileFilter(Utf8ToSjis(row.filter));
    ASSERT_EQ(pairs.size(), row.pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].description, row.pairs[i].description);
      EXPECT_EQ(pairs[i].patterns, row.pairs[i].patterns);
    }
  }
}

TEST(CommonDialogs, AVeryLongFilterIsReadUpToItsLimit) {
  std::string filter;
  // The text holds 1000 complete pairs, so this shows a cut only while kMaxFileFilters is below
  // 1000; a higher limit needs a longer text.
  for (int i = 0; i < 1000; ++i) filter += "d|*.x|";
  EXPECT_EQ(ParseFileFilter(filter).size(), kMaxFileFilters);
}

// Only a dot inside the last path component, and not at its start, marks an extension: in
// "/home/u.d/page" the dot comes before the last slash, so ".png" is still added. With or without
// its own dot, the extension is joined by a single one.
TEST(CommonDialogs, TheDefaultExtensionGoesOnlyToANameWithoutOne) {
  const struct {
    const char* path;
    const char* ext;
    const char* out;
    const char* fault;
  } rows[] = {
      {"/home/u/page", ".vkps", "/home/u/page.vkps", "given with its dot"},
      {"/home/u/page", "png", "/home/u/page.png", "given without"},
      {"/home/u/page.jpg", ".png", "/home/u/page.jpg", "a name with an extension keeps it"},
      {"/home/u.d/page", ".png", "/home/u.d/page.png", "a dot in a folder is no extension"},
      {"/home/u/.page", ".png", "/home/u/.page.png", "a leading dot is no extension"},
      {"/home/u/", ".png", "/home/u/", "no file name"},
      {"page", "", "page", "no extension to add"},
      {"ページ", ".vkp", "ページ.vkp", "a UTF-8 name"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(AddDefaultExt(row.path, row.ext), row.out);
  }
}

// The extension comes back without its dot, a form AddDefaultExt accepts. Only the first pattern
// counts, and an empty result means that it settles on no single extension.
TEST(CommonDialogs, AChosenPairGivesTheExtensionOfItsFirstPattern) {
  const struct {
    TFileFilter pair;
    const char* ext;
    const char* fault;
  } rows[] = {
      {{"PNG", {"*.png"}}, "png", "one pattern"},
      {{"JPEG", {"*.jpg", "*.jpeg"}}, "jpg", "the first of several"},
      {{"all", {"*.*"}}, "", "every file names no extension"},
      {{"all", {"*"}}, "", "nor does a bare star"},
      {{"some", {"*.jp?g"}}, "", "a wildcard in the extension"},
      {{"some", {"page.png"}}, "", "a pattern of one file"},
      {{"two", {"*.tar.gz"}}, "", "two extensions are no single one"},
      {{"none", {}}, "", "a pair without patterns"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(FilterExtension(row.pair), row.ext);
  }
}

TEST(CommonDialogs, TheColourDialogSharesItsCustomColoursAndDropsAlpha) {
  CRecordingUiServices ui;
  // The queued function stands in for the user: it edits the colour and the custom colours through
  // its references, and its return value tells whether the dialog was confirmed.
  ui.QueueColorAnswer([](TColorRef& color, TCustomColors& custom) {
    custom[3] = 0xFF123456;  // a custom colour the user set, with stray high bits
    color = 0xAA00FF00;
    return true;
  });
  // High bits are set on the way in as well: 0xFF0000FF must reach the dialog as 0x000000FF, and
  // the answer 0xAA00FF00 must come back as 0x0000FF00.
  TColorRef color = 0xFF0000FF;
  ASSERT_TRUE(ChooseColor(nullptr, color));
  EXPECT_EQ(color, 0x0000FF00u) << "a confirmed colour has no alpha bits";
  ASSERT_EQ(ui.colorStarts.size(), 1u);
  EXPECT_EQ(ui.colorStarts[0], 0x000000FFu) << "the dialog starts from the low 24 bits";

  // The second dialog reads slot 3 before it cancels: the 0xFF123456 stored by the first must
  // appear as 0x00123456, so custom colours lose their stray bits too.
  TColorRef seenCustom = 0;
  ui.QueueColorAnswer([&](TColorRef&, TCustomColors& custom) {
    seenCustom = custom[3];
    return false;  // cancelled
  });
  color = 0x00ABCDEF;
  EXPECT_FALSE(ChooseColor(nullptr, color));
  EXPECT_EQ(color, 0x00ABCDEFu) << "cancel leaves the colour";
  EXPECT_EQ(seenCustom, 0x00123456u) << "the next dialog offers the custom colour set in the last";
  EXPECT_EQ(CustomColors()[3], 0x00123456u);
  // Slot 0 must still be white. The custom colours outlive the dialog that changed them, so a test
  // that runs earlier and writes slot 0 would break this line.
  EXPECT_EQ(CustomColors()[0], 0x00FFFFFFu);
}

TEST(CommonDialogs, TheFileDialogPassesItsOptionsAndAChoiceOnlyWhenMade) {
  CRecordingUiServices ui;
  TFileDialogOptions options;
  options.save = true;
  options.filter = Utf8ToSjis("プロジェクト|*.vkps");
  options.defaultExt = ".vkps";
  TFileDialogResult result;
  // A path already in the result shows whether a refused dialog left it alone; an empty result
  // could not tell.
  result.files = {"/keep"};
  EXPECT_FALSE(ShowFileDialog(nullptr, options, result)) << "cancelled";
  EXPECT_EQ(result.files, Patterns{"/keep"});
  ui.QueueFiles({});
  EXPECT_FALSE(ShowFileDialog(nullptr, options, result)) << "a choice of no file is none";
  EXPECT_EQ(result.files, Patterns{"/keep"});
  ui.QueueFiles({{"/tmp/a.vkps"}, 1});
  ASSERT_TRUE(ShowFileDialog(nullptr, options, result));
  EXPECT_EQ(result.files, Patterns{"/tmp/a.vkps"});
  ASSERT_EQ(ui.fileDialogs.size(), 3u);
  EXPECT_TRUE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[0].filter, options.filter);
}

// No recorder is alive here, so the calls reach the headless services; this relies on the
// recorders of earlier tests having restored them.
TEST(CommonDialogs, WithoutADesktopEveryDialogIsCancelled) {
  TColorRef color = 5;
  EXPECT_FALSE(ChooseColor(nullptr, color));
  EXPECT_EQ(color, 5u);
  TFileDialogResult result;
  EXPECT_FALSE(ShowFileDialog(nullptr, {}, result));
}

}  // namespace
}  // namespace tesk::platform
