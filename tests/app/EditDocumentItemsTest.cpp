// The document-wide Edit items and the File menu's rasterising: what each
// dialog is primed with, what OK does to the document (one undo step), and
// that a value that is no number keeps the dialog open and the document as
// it was.
#include "tests/app/MainWindowFixture.h"

#include "app/EditDialogs.h"
#include "program/EditMenuCommands.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "platform/CClipboard.h"
#include "platform/TextConvert.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <string>

namespace tesk {
namespace {

using platform::Utf8ToSjis;

// Drives the real edit dialogs through their menu items and checks the document and its undo list
// afterwards. A menu item's OnClick blocks while its dialog is modal, so a test first calls
// Answer, which queues the steps and the closing button, and then clicks the item. Once the click
// returns, the test reads what the queued steps left in shown_ and stayedOpen_, along with the
// document size, pixels and undo label. Some tests skip the modal loop, call a Prepare method and
// work the controls directly.
class EditDocumentItemsTest : public testing::MainWindowFixture {
protected:
  // The edit commands are installed on the form before CreateWindows runs. The tests then use
  // dialogs such as FormResample through the form without checking them for null.
  EditDocumentItemsTest() {
    TShellSeams seams;
    InstallEditMenuCommands(seams);
    seams.installWindows(*form_);
    form_->Windows().CreateWindows();
    platform::Clipboard().Clear();
  }
  ~EditDocumentItemsTest() override { platform::Clipboard().Clear(); }

  // The cast is unchecked, so the button's widget must really be a QAbstractButton. click() does
  // nothing on a disabled button.
  static void Click(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

  // Once the modal dialog shows: the steps on it, then OK (or Cancel). A
  // refused OK leaves it open; Cancel then closes it.
  template <class Form>
  void Answer(Form& dialog, bool ok, std::function<void(Form&)> action = {}) {
    // A zero timer fires when an event loop next runs, here the dialog's own modal loop. Answer
    // has returned by then, so action is captured by copy, while the dialog is held by reference
    // and must still exist.
    QTimer::singleShot(0, [this, &dialog, ok, action] {
      shown_ = dialog.IsModal();
      if (action) action(dialog);
      Click(ok ? dialog.BitBtnOk : dialog.BitBtnCancel);
      // No modal result after the click means the dialog refused to close. Without the Cancel that
      // follows, the modal loop would go on and the menu click would never return.
      if (dialog.GetModalResult() == mrNone) {
        stayedOpen_ = true;
        Click(dialog.BitBtnCancel);
      }
    });
  }

  // Reads the newest undo record without taking it off the list. An empty list gives an empty
  // label, so a comparison fails instead of following a null pointer.
  static std::string TopLabel(const TMDIChild& child) {
    const TUndoData* record = child.Undo.PeekUndo();
    return record != nullptr ? record->label : std::string();
  }

  // Each answered dialog overwrites shown_, but stayedOpen_ is only ever set to true. A test that
  // answers several dialogs has to reset it in between.
  bool shown_ = false;
  bool stayedOpen_ = false;
};

TEST_F(EditDocumentItemsTest, ResampleKeepsTheAspectAndRecordsOneStep) {
  TMDIChild* child = Open(kLayerKind32);  // 64 x 48
  CMangaEngine& doc = *child->Engine;
  doc.SetDpi(300);
  TFormResample& dialog = *form_->FormResample;
  // The Cancel round checks how the dialog is primed and that nothing is recorded. The OK round
  // further down then starts from an unchanged 64 x 48 document.
  Answer<TFormResample>(dialog, false);
  form_->EditResampleItem.OnClick();
  EXPECT_TRUE(shown_);
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(25));
  EXPECT_EQ(dialog.EditDpi.GetText(), "300");
  EXPECT_TRUE(dialog.EditDpi.GetEnabled());
  EXPECT_EQ(dialog.EditWidth.GetText(), "64") << "priming does not fire the aspect lock";
  EXPECT_EQ(child->Undo.GetCount(), 0) << "Cancel";

  Answer<TFormResample>(dialog, true, [](TFormResample& d) {
    // The key handler is called by hand after the text is set, and it is what carries the width
    // over to the height: 128 * 48 / 64 = 96.
    d.EditWidth.SetText("128");
    d.EditWidthKeyUp();
    EXPECT_EQ(d.EditHeight.GetText(), "96");
  });
  form_->EditResampleItem.OnClick();
  EXPECT_EQ(doc.GetWidth(), 128);
  EXPECT_EQ(doc.GetHeight(), 96);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(TopLabel(*child), "Resolution");
}

TEST_F(EditDocumentItemsTest, ResampleUnitsMoveTogetherAndInchesKeepTheirSize) {
  TMDIChild* child = Open(kLayerKind32);
  child->Engine->SetDpi(300);
  TFormResample& dialog = *form_->FormResample;
  // Prepare is called without showing the dialog and is given its own size of 600 x 300 pixels. At
  // 300 dpi that is 2 x 1 inches, whatever the size of the open document.
  dialog.Prepare(child->Engine.get(), 600, 300, 0, "x", true);
  dialog.ComboBoxX.SetItemIndex(2);  // inch
  dialog.ComboBoxXSelect();
  EXPECT_EQ(dialog.ComboBoxY.GetItemIndex(), 2);
  EXPECT_EQ(dialog.EditWidth.GetText(), "2");
  // With inches chosen, a new resolution keeps the printed size and changes the pixels: 2 * 600 =
  // 1200 wide and 1 * 600 = 600 high.
  dialog.EditDpi.SetText("600");
  dialog.EditDpiKeyUp();
  EXPECT_EQ(dialog.EditWidth.GetText(), "2");
  EXPECT_DOUBLE_EQ(dialog.SizeEdit.WidthPixels, 1200.0);
  EXPECT_DOUBLE_EQ(dialog.SizeEdit.HeightPixels, 600.0);
  dialog.ComboBoxX.SetItemIndex(0);
  dialog.ComboBoxXSelect();
}

TEST_F(EditDocumentItemsTest, TextThatIsNoNumberKeepsTheDialogOpenAndTheDocument) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  // Each row has one bad field beside a good one, so the message shows which field was refused.
  // The dpi text is reported as no valid integer, the width text as no valid number. The expected
  // texts are converted to Shift-JIS to match the message box.
  const struct {
    const char* width;
    const char* dpi;
    std::string message;
  } rows[] = {{"128", "abc", "'abc'" + Utf8ToSjis(" は正しい整数値ではありません")},
              {"12x", "300", "'12x'" + Utf8ToSjis(" は正しい数値ではありません")}};
  for (const auto& row : rows) {
    // Both results of the previous row are dropped here. Otherwise an old message or a leftover
    // true in stayedOpen_ would count for this row.
    ui_.messageBoxes.clear();
    stayedOpen_ = false;
    // Capturing the row by reference works because OnClick returns only after the dialog has
    // closed, while the row is still in scope.
    Answer<TFormResample>(*form_->FormResample, true, [&row](TFormResample& d) {
      d.EditWidth.SetText(row.width);
      d.EditDpi.SetText(row.dpi);
    });
    form_->EditResampleItem.OnClick();
    EXPECT_TRUE(stayedOpen_) << row.width << " " << row.dpi;
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes[0].text, row.message);
  }
  // The resize dialog must refuse in the same way, with the height as the field at fault and the
  // wording for numbers.
  ui_.messageBoxes.clear();
  stayedOpen_ = false;
  Answer<TFormResize2>(*form_->FormResize2, true, [](TFormResize2& d) { d.EditHeight.SetText(""); });
  form_->EditResizeItem.OnClick();
  EXPECT_TRUE(stayedOpen_);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, "''" + Utf8ToSjis(" は正しい数値ではありません"));
  // Checked once after the three refusals: each ended in Cancel, so none of them may have resized
  // the document or left an undo step.
  EXPECT_EQ(doc.GetWidth(), 64);
  EXPECT_EQ(doc.GetHeight(), 48);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(EditDocumentItemsTest, ResizeKeepsTheContentAtTheChosenAnchor) {
  TMDIChild* child = Open(kLayerKind32);  // 64 x 48
  CMangaEngine& doc = *child->Engine;
  // The marker sits in the right half, so it survives when the width is halved from the left.
  doc.GetCurrentLayer()->pixels32.SetPixel(40, 30, 0xFF00FF00u);
  TFormResize2& dialog = *form_->FormResize2;
  Answer<TFormResize2>(dialog, true, [](TFormResize2& d) {
    // The press at (59, 59) picks anchor 8. With the right edge fixed, going from 64 to 32 columns
    // drops the left 32, so the marker moves from x = 40 to x = 8. The height stays at 48, so y
    // does not move.
    d.PaintBoxMouseDown(59, 59);  // bottom right
    d.EditWidth.SetText("32");
    d.EditWidthKeyUp();
    EXPECT_EQ(d.EditHeight.GetText(), "48") << "the aspect lock starts off";
  });
  form_->EditResizeItem.OnClick();
  EXPECT_TRUE(shown_);
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(24));
  EXPECT_EQ(dialog.Anchor, 8);
  ASSERT_EQ(doc.GetWidth(), 32);
  EXPECT_EQ(doc.GetHeight(), 48);
  EXPECT_EQ(doc.GetCurrentLayer()->pixels32.GetPixel(40 - 32, 30), 0xFF00FF00u);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(TopLabel(*child), "Resize");
}

TEST_F(EditDocumentItemsTest, ResizePreviewOutlinesTheNewCanvas) {
  TMDIChild* child = Open(kLayerKind32);  // 64 x 48 fits 125 x 137 as 125 x 93
  TFormResize2& dialog = *form_->FormResize2;
  dialog.Prepare(child->Engine.get(), "x");
  EXPECT_EQ(dialog.Thumbnail.GetWidth(), 125);
  // With the size unchanged, the outline covers the thumbnail's whole width.
  const NRECT same = dialog.OutlineRect();
  EXPECT_EQ(same.x, 0);
  EXPECT_EQ(same.width, 125);
  // Anchor 4 is the centre, so a canvas of 128 over an image of 64 starts at (64 - 128) / 2 = -32.
  // The outline is this position times ScaleX, cut to an integer, and may lie outside the
  // thumbnail.
  dialog.PaintBoxMouseDown(30, 30);
  EXPECT_EQ(dialog.Anchor, 4);
  dialog.SizeEdit.SetWidthPixels(128, 600);  // twice as wide, centred: beyond the thumbnail
  const NRECT wide = dialog.OutlineRect();
  EXPECT_EQ(wide.x, static_cast<int>(-32 * dialog.ScaleX));
  EXPECT_EQ(wide.width, static_cast<int>(128 * dialog.ScaleX));
  dialog.PaintBoxMouseDown(0, 0);
  EXPECT_EQ(dialog.OutlineRect().x, 0) << "top left keeps the origin";
}

TEST_F(EditDocumentItemsTest, CombineAsksTheDepthTheDocumentNeeds) {
  TMDIChild* child = Open(kLayerKind8);
  CMangaEngine& doc = *child->Engine;
  int index = 0;
  // The new 32-bit layer becomes the current one, as the next line relies on. The document now
  // mixes an 8-bit and a 32-bit layer.
  ASSERT_NE(doc.AddLayer32(index), nullptr);
  doc.GetCurrentLayer()->pixels32.SetPixel(5, 5, 0xFFFF0000u);
  TFormRasterizeOption& dialog = *form_->FormRasterizeOption;
  // Index 1 is set beforehand so that the 0 found later must come from the command and not from an
  // earlier state of the list.
  dialog.ComboBoxBpp.SetItemIndex(1);
  Answer<TFormRasterizeOption>(dialog, false);
  form_->EditLayerCombineItem.OnClick();
  EXPECT_TRUE(shown_);
  EXPECT_EQ(dialog.ComboBoxBpp.GetItemIndex(), 0) << "a 32-bit layer needs colour";
  EXPECT_EQ(doc.GetLayerCount(), 2) << "Cancel";
  EXPECT_EQ(child->Undo.GetCount(), 0);

  // The OK round merges two layers into one of the 32-bit kind. The marker pixel must come through
  // with its exact colour, and the merge counts as a single undo step.
  Answer<TFormRasterizeOption>(dialog, true);
  form_->EditLayerCombineItem.OnClick();
  ASSERT_EQ(doc.GetLayerCount(), 1);
  EXPECT_EQ(doc.GetCurrentLayer()->kind, kLayerKind32);
  EXPECT_EQ(doc.GetCurrentLayer()->pixels32.GetPixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(TopLabel(*child), "Combine Layers");
}

TEST_F(EditDocumentItemsTest, RasterisingOpensANewDocumentOrFillsTheClipboard) {
  TMDIChild* child = Open(kLayerKind32);
  // The resolution of 350 and the pixel at (2, 3) mark the source, so the new document can be
  // checked for both.
  child->Engine->SetDpi(350);
  child->Engine->GetCurrentLayer()->pixels32.SetPixel(2, 3, 0xFF0000FFu);
  // Stops the test here if the command is not installed, before the checks on the new document
  // could fail for that reason.
  ASSERT_TRUE(form_->MainSeams.rasterizeToNewDocument);
  Answer<TFormRasterizeOption>(*form_->FormRasterizeOption, false);
  form_->FileRasterNewItem.OnClick();
  EXPECT_EQ(form_->ActiveChild(), child) << "Cancel";

  Answer<TFormRasterizeOption>(*form_->FormRasterizeOption, true);
  form_->FileRasterNewItem.OnClick();
  TMDIChild* made = form_->ActiveChild();
  ASSERT_NE(made, child);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Engine->GetDpi(), 350);
  EXPECT_EQ(made->Engine->GetWidth(), 64);
  EXPECT_EQ(made->Engine->GetCurrentLayer()->pixels32.GetPixel(2, 3), 0xFF0000FFu);
  EXPECT_EQ(child->Undo.GetCount(), 0) << "the source document is untouched";

  // The new document became the active one, so the source is activated again. Without this the
  // copy command would work on the new document.
  Activate(child);
  Answer<TFormRasterizeOption>(*form_->FormRasterizeOption, true);
  form_->FileRasterCopyItem.OnClick();
  // The fixture emptied the clipboard at the start, so an image found here was put there during
  // this test.
  EXPECT_TRUE(platform::Clipboard().Has(platform::TClipboardFormat::kDib));
}

// The merge sets the dialog from the document; printing project pages then
// asks for grey pages with the halftone box on, and leaves the colour box
// as the merge left it.
TEST_F(EditDocumentItemsTest, RasterOptionsByCaller) {
  TMDIChild* child = Open(kLayerKind32);
  TFormRasterizeOption& dialog = *form_->FormRasterizeOption;
  // Both flags start with the opposite of the expected value, so a callback that never ran would
  // fail the checks.
  bool depthOn = false, colorOn = true;
  Answer<TFormRasterizeOption>(dialog, false, [&](TFormRasterizeOption& d) {
    depthOn = d.ComboBoxBpp.GetEnabled();
    colorOn = d.CheckBoxColor.GetEnabled();
  });
  form_->EditLayerCombineItem.OnClick();
  EXPECT_TRUE(depthOn);
  EXPECT_FALSE(colorOn) << "no 1- or 8-bit layer of another colour";
  EXPECT_FALSE(dialog.CheckBoxHalftone.GetEnabled()) << "no halftone layer";

  // The same dialog object serves merging and printing, and its enabled states carry over from one
  // use to the next. Printing switches the depth list off, so the merge that follows has to switch
  // it on again.
  dialog.PrepareForPrint();
  EXPECT_FALSE(dialog.ComboBoxBpp.GetEnabled());
  EXPECT_EQ(dialog.ComboBoxBpp.GetItemIndex(), 1);
  EXPECT_TRUE(dialog.CheckBoxHalftone.GetEnabled());
  EXPECT_FALSE(dialog.CheckBoxColor.GetEnabled()) << "as the merge left it";

  Answer<TFormRasterizeOption>(dialog, false, [&](TFormRasterizeOption& d) { depthOn = d.ComboBoxBpp.GetEnabled(); });
  form_->EditLayerCombineItem.OnClick();
  EXPECT_TRUE(depthOn) << "the merge turns the depth list on again";
  EXPECT_EQ(dialog.ComboBoxBpp.GetItemIndex(), 0) << "a 32-bit document needs colour";
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
