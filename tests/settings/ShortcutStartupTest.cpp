// The shortcut table through a real main window's life: shortcut.xml read at
// start-up into the View menu's captions and the shortcut test of the key
// handler, written back at closing, and an unreadable file kept for the user.
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "core/FileUtil.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "settings/ShortcutFile.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutTable.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr int kViewZoomIn = 41;
constexpr int kToolBrush = 0;

std::string ShortcutFile(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shortcuts>" + entries + "</Shortcuts>\n";
}

class ShortcutStartupTest : public testing::SettingsWindowTest {
protected:
  void SetUp() override { ResetShortcuts(); }
  void TearDown() override { ResetShortcuts(); }

  std::string ShortcutPath() { return SettingsFolder() / "shortcut.xml"; }
  void Hold(std::initializer_list<std::uint16_t> keys) {
    for (int k = 0; k < 256; ++k) ui_.SetKeyDown(static_cast<std::uint16_t>(k), false);
    for (const std::uint16_t k : keys) ui_.SetKeyDown(k, true);
  }
};

TEST_F(ShortcutStartupTest, UsersFileSetsCaptionsAndKeysAndIsWrittenBackAtClose) {
  testing::WriteBytes(ShortcutPath(), ShortcutFile("<Data type=\"ViewZoomIn\" vkey=\"120\" shift=\"true\"/>"
                                                   "<Data type=\"ToolBrush\" vkey=\"75\" shift=\"false\"/>"));
  auto form = Start();
  EXPECT_EQ(form->ViewZoomInItem.GetCaption(), platform::Utf8ToSjis("ズームイン(&I)\tShift+F9 / Ctrl+ +"));
  // Not in the file: no key.
  EXPECT_EQ(form->ViewZoomOutItem.GetCaption(), platform::Utf8ToSjis("ズームアウト(&O)\tCtrl+ -"));
  EXPECT_EQ(form->ViewMirrorItem.GetCaption(), platform::Utf8ToSjis("左右反転(&M)\t"));

  // The snap menus of the document window name the keys with their Shift flag.
  ASSERT_TRUE(form->MainSeams.shortcutKeyName);
  EXPECT_EQ(form->MainSeams.shortcutKeyName(kViewZoomIn), "Shift+F9");
  EXPECT_EQ(form->MainSeams.shortcutKeyName(kToolBrush), "K");

  ASSERT_TRUE(form->MainSeams.isShortcutDown);
  Hold({vk::kShift, vk::kF1 + 8});
  EXPECT_TRUE(form->MainSeams.isShortcutDown(kViewZoomIn));
  Hold({0x4B});  // K
  EXPECT_TRUE(form->MainSeams.isShortcutDown(kToolBrush));
  Hold({0x42});  // B, the built-in key, no longer
  EXPECT_FALSE(form->MainSeams.isShortcutDown(kToolBrush));

  GlobalShortcuts().vkey[2] = 0x44;  // as the preferences would
  form->FormClose();
  ResetShortcuts();
  ShortcutTable back;
  ASSERT_TRUE(LoadShortcuts(back, ShortcutPath()));
  EXPECT_EQ(back.vkey[kViewZoomIn], 0x78);
  EXPECT_TRUE(back.shift[kViewZoomIn]);
  EXPECT_EQ(back.vkey[kToolBrush], 0x4B);
  EXPECT_EQ(back.vkey[2], 0x44);
}

TEST_F(ShortcutStartupTest, HeldShortcutKeysRunTheirActions) {
  testing::WriteBytes(ShortcutPath(), ShortcutFile("<Data type=\"ToolBrush\" vkey=\"75\" shift=\"false\"/>"
                                                   "<Data type=\"ForeBGChange\" vkey=\"88\" shift=\"false\"/>"));
  auto form = Start();
  std::vector<int> chosen;
  form->MainSeams.selectToolSlot = [&](int slot) { chosen.push_back(slot); };
  form->MangaControl->SetForeColor(0x123456);
  Hold({0x4B});  // K, the user's key of the brush
  form->HandleGlobalShortcuts();
  Hold({0x42});  // B, the built-in one, now nothing
  form->HandleGlobalShortcuts();
  EXPECT_EQ(chosen, std::vector<int>{0});
  Hold({0x58});  // X swaps the colours
  form->HandleGlobalShortcuts();
  EXPECT_EQ(form->MangaControl->GetBackColor(), 0xFF123456u);
  Hold({0x58, vk::kControl});  // Ctrl belongs to the canvas modes
  form->HandleGlobalShortcuts();
  EXPECT_EQ(form->MangaControl->GetBackColor(), 0xFF123456u);
  form->FormClose();
}

TEST_F(ShortcutStartupTest, WithoutAFileTheBuiltInKeysStandAndAreWritten) {
  auto form = Start();
  EXPECT_EQ(form->ViewZoomInItem.GetCaption(), platform::Utf8ToSjis("ズームイン(&I)\tPageUp / Ctrl+ +"));
  EXPECT_EQ(form->ViewZoomOutItem.GetCaption(), platform::Utf8ToSjis("ズームアウト(&O)\tPageDown / Ctrl+ -"));
  EXPECT_EQ(form->ViewMirrorItem.GetCaption(), platform::Utf8ToSjis("左右反転(&M)\tDown"));
  EXPECT_EQ(form->ViewAllEndItem.GetCaption(), platform::Utf8ToSjis("回転・反転の解除(&N)\tUp"));
  EXPECT_EQ(form->ViewRotEndItem.GetCaption(), platform::Utf8ToSjis("回転の解除(&E)\t無変換")) << "its fixed hint only";
  form->FormClose();
  ShortcutTable back;
  back.Clear();
  ASSERT_TRUE(LoadShortcuts(back, ShortcutPath()));
  const ShortcutTable defaults;
  EXPECT_EQ(back.vkey, defaults.vkey);
  EXPECT_EQ(back.shift, defaults.shift);
}

TEST_F(ShortcutStartupTest, UnreadableFileIsNotReplacedByTheBuiltInKeys) {
  const std::string damaged = "<?xml version=\"1.0\"?><Shortcuts><Data type=\"ToolBrush\" vkey=\"7";
  testing::WriteBytes(ShortcutPath(), damaged);
  {
    auto form = Start();
    EXPECT_EQ(GlobalShortcuts().vkey[kToolBrush], 0x42);  // the built-in keys for this run
    form->FormClose();
  }
  EXPECT_EQ(testing::ReadBytes(ShortcutPath()), damaged);
  EXPECT_FALSE(IsFileExists(ShortcutPath() + ".bad"));

  // Changed on purpose: the new table is written, the old file kept aside.
  auto form = Start();
  GlobalShortcuts().vkey[kToolBrush] = 0x4B;
  form->FormClose();
  EXPECT_EQ(testing::ReadBytes(ShortcutPath() + ".bad"), damaged);
  ShortcutTable back;
  ASSERT_TRUE(LoadShortcuts(back, ShortcutPath()));
  EXPECT_EQ(back.vkey[kToolBrush], 0x4B);
}

// The eraser has E: a brush on Shift+E must not read "E" as well.
TEST_F(ShortcutStartupTest, TheToolbarShowsAToolKeyWithItsShiftFlag) {
  TShellSeams seams;
  InstallSettings(seams);
  ASSERT_TRUE(seams.window.toolKeyName);
  bool shift = false;
  const int eraserKey = ShortcutKeyToComboIndex(1, &shift);  // E
  SetShortcutKeyFromComboIndex(kToolBrush, eraserKey, true);
  ASSERT_NE(ShortcutKeyToComboIndex(kToolBrush, &shift), 0);
  ASSERT_TRUE(shift);
  EXPECT_EQ(seams.window.toolKeyName(kToolBrush), "Shift+E");
  EXPECT_EQ(seams.window.toolKeyName(1), "E");
  EXPECT_EQ(ShortcutKeyName(kToolBrush), "Shift+E") << "as the menus show it";
  SetShortcutKeyFromComboIndex(kToolBrush, 0, false);
  EXPECT_EQ(seams.window.toolKeyName(kToolBrush), "");
}

}  // namespace
}  // namespace tesk
