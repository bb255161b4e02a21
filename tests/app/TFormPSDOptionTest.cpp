// The PSD options dialog: the combine choice kept across runs and nothing
// else, the depth and halftone boxes following the active document, the
// document save's preparation and reading, and the tab order.
#include "app/TFormPSDOption.h"

#include "app/DocumentWriters.h"
#include "core/CConfigFile.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tesk::psdoptiontest {
namespace {

// Tests the PSD options dialog alone and through the two calls that show it, AskPsdOptions and
// AskProjectPsdOptions. The dialog asks a callback for the active document and derives the depth
// and halftone controls from its layers, so a test changes the document and then has the controls
// updated. The two calls block while the dialog is open; the tests therefore queue a timer first,
// which inspects the boxes and presses a button from inside the dialog's event loop. Results come
// back in a choice structure.
class CPsdTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// The dialog over a document that the test builds.
class TFormPSDOptionTest : public ::testing::Test {
protected:
  TFormPSDOptionTest() {
    EXPECT_TRUE(document_.Create(40, 30, kLayerKind1));
    // Asked anew on each use, so a test can take the document away by clearing hasDocument_
    // without building another dialog.
    dialog_.ActiveDocument = [this]() -> const CMangaEngine* { return hasDocument_ ? &document_ : nullptr; };
  }
  // Kinds other than the 32-bit one give an 8-bit layer. The document owns the layer; the
  // reference is for changing it in place.
  CMangaLayer& Add(std::int8_t kind) {
    int index = 0;
    CMangaLayer* layer = kind == kLayerKind32 ? document_.AddLayer32(index) : document_.AddLayer8(index);
    return *layer;
  }
  // 0 is 32bpp colour and 1 is 8bpp grey.
  int Item() const { return dialog_.ComboBoxBpp.GetItemIndex(); }

  CConfigFile config_;
  // Declared before the document, which keeps its address, and so destroyed after it.
  CPsdTestSystem system_;
  CMangaEngine document_{nullptr, &system_};
  bool hasDocument_ = true;
  TFormPSDOption dialog_{config_};
};

TEST(TFormPSDOption, OnlyTheCombineChoiceIsKeptAcrossRuns) {
  CConfigFile config;
  {
    TFormPSDOption first(config);
    EXPECT_TRUE(first.CheckBoxCombine.GetChecked()) << "checked without a stored entry";
    EXPECT_TRUE(first.CheckBoxCompress.GetChecked());
    EXPECT_FALSE(first.CheckBoxColor.GetChecked());
    EXPECT_FALSE(first.CheckBoxHalftone.GetChecked());
    EXPECT_EQ(first.ComboBoxBpp.GetItemIndex(), 0);
    EXPECT_EQ(first.ComboBoxBpp.Items().Count(), 2);
    // Three boxes are moved away from their defaults, so the second dialog shows which of them was
    // stored.
    first.CheckBoxCombine.SetChecked(false);
    first.CheckBoxCompress.SetChecked(false);
    first.CheckBoxColor.SetChecked(true);
    first.SaveSettings(config);
  }
  // Starts as the opposite of the expected value, so the check below proves that the entry was
  // read.
  bool stored = true;
  ASSERT_TRUE(config.GetBool("PSDOptionWindow", "LayerCombine", &stored));
  EXPECT_FALSE(stored);
  const TFormPSDOption second(config);
  EXPECT_FALSE(second.CheckBoxCombine.GetChecked()) << "the stored choice comes back";
  EXPECT_TRUE(second.CheckBoxCompress.GetChecked()) << "compression is not stored";
  EXPECT_FALSE(second.CheckBoxColor.GetChecked());
}

TEST_F(TFormPSDOptionTest, TheDepthFollowsWhatTheDocumentNeedsWhileCombining) {
  CMangaLayer& grey = Add(kLayerKind8);
  grey.prop.color = 0xFFFFFFFF;  // white ink needs no colour
  // The layer was changed directly, so the dialog is told to look at the document again.
  dialog_.UpdateControls();
  EXPECT_EQ(Item(), 1) << "black and white layers: 8bpp grey";
  CMangaLayer& colour = Add(kLayerKind32);
  dialog_.UpdateControls();
  EXPECT_EQ(Item(), 0) << "a visible 32-bit layer: 32bpp colour";
  colour.prop.visible = false;
  dialog_.UpdateControls();
  EXPECT_EQ(Item(), 1) << "only visible layers count";

  // Unchecking keeps the selection and disables the list; checking re-selects.
  colour.prop.visible = true;
  // Setting the box runs its click handler, which is why no UpdateControls follows. The document
  // needs colour again at this point, so a grey item shows that unchecking does not consult it.
  dialog_.CheckBoxCombine.SetChecked(false);
  EXPECT_FALSE(dialog_.ComboBoxBpp.GetEnabled());
  EXPECT_FALSE(dialog_.LabelDepth.GetEnabled());
  EXPECT_EQ(Item(), 1) << "the click ran without touching the item";
  dialog_.CheckBoxCombine.SetChecked(true);
  EXPECT_TRUE(dialog_.ComboBoxBpp.GetEnabled());
  EXPECT_TRUE(dialog_.LabelDepth.GetEnabled());
  EXPECT_EQ(Item(), 0) << "re-selected from the document";

  hasDocument_ = false;
  // With the colour layer hidden the document would ask for grey. The item staying at 0 shows that
  // the handler stops when there is no document.
  colour.prop.visible = false;
  dialog_.CheckBoxCombine.SetChecked(false);
  EXPECT_EQ(Item(), 0) << "without a document nothing changes";
  EXPECT_TRUE(dialog_.ComboBoxBpp.GetEnabled()) << "nor is the list disabled";
}

TEST_F(TFormPSDOptionTest, TheHalftoneBoxNeedsAHalftoneLayerWhateverTheCombineBox) {
  for (const bool combine : {true, false}) {
    SCOPED_TRACE(combine);
    dialog_.CheckBoxCombine.SetChecked(combine);
    dialog_.UpdateControls();
    EXPECT_FALSE(dialog_.CheckBoxHalftone.GetEnabled());
  }
  // One halftone layer is enough; the 1-bit layer from the fixture stays as it was.
  Add(kLayerKind8).SetHalftone(1, 60, true);
  for (const bool combine : {true, false}) {
    SCOPED_TRACE(combine);
    dialog_.CheckBoxCombine.SetChecked(combine);
    dialog_.UpdateControls();
    EXPECT_TRUE(dialog_.CheckBoxHalftone.GetEnabled());
  }
}

// Goes through Qt's click, so the button's connected handlers run as for a user. The cast is
// unchecked and relies on the widget being a QAbstractButton.
void Press(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

TEST_F(TFormPSDOptionTest, TheSavePreparesTheBoxesAndReadsThemOnOk) {
  Add(kLayerKind32);
  dialog_.CheckBoxCombine.SetChecked(false);
  TPsdDialogChoice choice;
  choice.colorEnabled = false;
  choice.combineEnabled = false;  // one layer: the box keeps its state
  // Starts true, so the check after the call fails if the timer did not run.
  bool shownEnabled = true;
  // Has to be queued before the call below, which does not return until a button closes the
  // dialog. The captured locals are still alive then, as the timer fires inside that call.
  QTimer::singleShot(0, [&] {
    shownEnabled = dialog_.CheckBoxColor.GetEnabled() || dialog_.CheckBoxCombine.GetEnabled();
    dialog_.CheckBoxCompress.SetChecked(false);
    dialog_.CheckBoxHalftone.SetChecked(true);
    Press(dialog_.BitBtnOk);
  });
  ASSERT_TRUE(AskPsdOptions(dialog_, choice));
  EXPECT_FALSE(shownEnabled) << "both boxes shown disabled";
  EXPECT_FALSE(choice.compress);
  EXPECT_FALSE(choice.combine) << "read although disabled";
  EXPECT_TRUE(choice.halftone);
  EXPECT_FALSE(choice.color);

  choice.colorEnabled = true;
  choice.combineEnabled = true;
  QTimer::singleShot(0, [&] {
    shownEnabled = dialog_.CheckBoxColor.GetEnabled() && dialog_.CheckBoxCombine.GetEnabled();
    // The box was unticked by the first save, so this runs the handler, which picks the depth for
    // the visible 32-bit layer.
    dialog_.CheckBoxCombine.SetChecked(true);
    Press(dialog_.BitBtnOk);
  });
  ASSERT_TRUE(AskPsdOptions(dialog_, choice));
  EXPECT_TRUE(shownEnabled);
  EXPECT_TRUE(choice.combine);
  EXPECT_EQ(choice.bppIndex, 0) << "the depth the document needs";

  QTimer::singleShot(0, [&] { Press(dialog_.BitBtnCancel); });
  EXPECT_FALSE(AskPsdOptions(dialog_, choice));
}

TEST_F(TFormPSDOptionTest, TheProjectExportAlwaysCombinesAndOffersGreyFirst) {
  struct Row {
    const char* why;
    bool hasDocument, colourLayer, combineBefore;
    int item;
  };
  // The call selects grey first and ticks the combine box second. Ticking a box that was off runs
  // its handler, which replaces grey by what the document needs; a box already on changes nothing.
  // The rows with a colour layer stand last, because a layer once added stays for the rows after
  // it.
  const Row cases[] = {
      {"no document: grey stands", false, false, false, 1},
      {"the tick's handler takes a 1-bit document's depth", true, false, false, 1},
      {"already ticked: the handler does not run, grey stands", true, true, true, 1},
      {"the tick's handler takes a colour document's depth", true, true, false, 0},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    hasDocument_ = c.hasDocument;
    // Adds the layer once: the count is 1 while the document has just its first layer.
    if (c.colourLayer && document_.GetLayerCount() == 1) Add(kLayerKind32);
    dialog_.CheckBoxCombine.SetChecked(c.combineBefore);
    // The previous round left the box locked, so it is released before each call.
    dialog_.CheckBoxCombine.SetEnabled(true);
    dialog_.CheckBoxColor.SetChecked(false);
    // Set after the combine box, whose handler may move the item. Starting from 0 means that a 1
    // must come from the call.
    dialog_.ComboBoxBpp.SetItemIndex(0);
    bool combineLocked = false, colourOn = false, halftoneOn = false;
    int shownItem = -1;
    QTimer::singleShot(0, [&] {
      // Ticked and disabled at once: the user sees that layers are combined but cannot change it.
      combineLocked = dialog_.CheckBoxCombine.GetChecked() && !dialog_.CheckBoxCombine.GetEnabled();
      colourOn = dialog_.CheckBoxColor.GetChecked() && dialog_.CheckBoxColor.GetEnabled();
      halftoneOn = dialog_.CheckBoxHalftone.GetEnabled() && dialog_.ComboBoxBpp.GetEnabled();
      shownItem = Item();
      Press(dialog_.BitBtnOk);
    });
    TPsdDialogChoice choice;
    ASSERT_TRUE(AskProjectPsdOptions(dialog_, choice));
    EXPECT_TRUE(combineLocked);
    EXPECT_TRUE(colourOn);
    EXPECT_TRUE(halftoneOn);
    EXPECT_EQ(shownItem, c.item);
    // The value handed back is the one the dialog showed.
    EXPECT_EQ(choice.bppIndex, c.item);
    EXPECT_TRUE(choice.color);
  }
  QTimer::singleShot(0, [&] { Press(dialog_.BitBtnCancel); });
  TPsdDialogChoice choice;
  EXPECT_FALSE(AskProjectPsdOptions(dialog_, choice));
}

TEST_F(TFormPSDOptionTest, TabsRunFromTheColourBoxToCancel) {
  dialog_.Show();
  // Lets Qt handle the show and focus events before the chain is walked.
  QCoreApplication::processEvents();
  const std::vector<TControl*> order{&dialog_.CheckBoxColor, &dialog_.CheckBoxCompress, &dialog_.CheckBoxCombine,
                                     &dialog_.ComboBoxBpp,   &dialog_.CheckBoxHalftone, &dialog_.BitBtnOk,
                                     &dialog_.BitBtnCancel};
  // Compares neighbours, so seven controls give six steps and the last one has no successor to
  // check.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    SCOPED_TRACE(i);
    // The label takes no focus and the list's parts belong to it: the chain
    // goes on to the next control that Tab stops at.
    QWidget* control = order[i]->Widget();
    QWidget* next = control->nextInFocusChain();
    while (next != nullptr && (next->focusPolicy() == Qt::NoFocus || control->isAncestorOf(next))) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, order[i + 1]->Widget()) << (next != nullptr ? next->metaObject()->className() : "none");
  }
  // A widget has focus only in an active window, and some platforms do not activate a test's
  // window, so the focus is required just when the window is active.
  EXPECT_TRUE(dialog_.BitBtnOk.Widget()->hasFocus() || !dialog_.Widget()->isActiveWindow())
      << "OK has the keyboard when the dialog is active";
  dialog_.Widget()->hide();
}

}  // namespace
}  // namespace tesk::psdoptiontest
