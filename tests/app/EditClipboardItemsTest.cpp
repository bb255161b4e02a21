// The Edit menu's clipboard items: which command each reaches, and the
// refusals the menu makes itself.
#include "tests/app/MainWindowFixture.h"

#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "platform/CClipboard.h"

#include <string>
#include <vector>

namespace tesk::testing {
namespace {

// Swaps the copy, combined copy, cut and paste commands of the main window for recorders that
// append a word to calls, then runs the menu's click handlers and compares the words in order. An
// empty list means the menu stopped the click before it reached a command. The owner window goes
// into the word as well, so a command reached without an owner fails the same comparison. The
// clipboard is shared beyond one test, so it is emptied before and after.
class EditClipboardItemsTest : public MainWindowFixture {
protected:
  EditClipboardItemsTest() {
    platform::Clipboard().Clear();
    // The inner lambda keeps the bare pointer, which is sound because the names passed below are
    // string literals and outlive the form.
    auto record = [this](const char* name) {
      return [this, name](CMangaEvent&, platform::TWindowHandle owner) -> std::uint32_t {
        calls.emplace_back(owner != nullptr ? name : "without owner");
        return 0;
      };
    };
    form_->MainSeams.copyLayer = record("copy");
    form_->MainSeams.copyCombined = record("combined");
    form_->MainSeams.cutLayer = record("cut");
    form_->MainSeams.pasteClipboard = [this](CMangaEvent&, platform::TWindowHandle owner) -> std::uint32_t {
      calls.emplace_back(owner != nullptr ? "paste" : "paste without owner");
      return 0;
    };
  }
  ~EditClipboardItemsTest() override { platform::Clipboard().Clear(); }
  void ClickAll() {
    form_->EditCutItemClick();
    form_->EditCopyItemClick();
    form_->EditCopyCombinedItemClick();
    form_->EditPasteItemClick();
  }
  std::vector<std::string> calls;
};

// The first round has no document and must record nothing, so the four words after Open come from
// the second round alone, in ClickAll's order.
TEST_F(EditClipboardItemsTest, RasterLayerReachesEveryCommand) {
  ClickAll();
  EXPECT_TRUE(calls.empty()) << "no document";
  Open(kLayerKind8);
  ClickAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"cut", "copy", "combined", "paste"}));
}

TEST_F(EditClipboardItemsTest, LockedLayerRefusesCutWithMessage139) {
  TMDIChild* child = Open(kLayerKind32);
  child->Engine->GetCurrentLayer()->prop.locked = true;
  form_->EditCutItemClick();
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(139));
}

// Objects of a vector layer are the object window's; an image on the
// clipboard still pastes as an image object.
TEST_F(EditClipboardItemsTest, VectorLayerPastesOnlyImages) {
  // With an empty clipboard the combined copy is the one command that gets through. Cut, copy and
  // paste stop in the menu.
  Open(kLayerKindVector);
  ClickAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"combined"}));
  calls.clear();
  // The zero bytes are enough, since the recorder standing in for paste never reads them. What
  // counts is that an image format is present.
  ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kDib, std::vector<std::uint8_t>(44, 0), true));
  form_->EditPasteItemClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"paste"}));
}

}  // namespace
}  // namespace tesk::testing
