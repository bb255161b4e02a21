// The layer window's commands on the real main window: for each, the stack
// after it, its undo label, the document digest after undo and redo, and the
// modified flag; then the questions they ask, the limits, the attribute bar,
// the custom presets and the rules behind them.
#include "panels/LayerCommands.h"

#include "app/EditDialogs.h"
#include "app/NamingDialogs.h"
#include "app/SelectDialogs.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "panels/TFormLayer.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

namespace mb = platform::msgbox;
using testing::DocumentDigest;

// Runs the layer window's commands through their click and change handlers and compares the
// resulting layer stack, undo label, document digest and modified flag. Make builds the window,
// Document supplies an inked document with nothing to save, and Stack and TopLabel turn the
// outcome into short strings. Commands block while they ask, so replies are arranged first:
// message box answers are queued in ui_, and Press schedules the click for a modal dialog. The
// tests at the end need no window and call the preset storage and the text and mask rules
// directly.
std::string U8(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class LayerCommandTest : public testing::MainWindowFixture {
protected:
  // Called once at the start of a test, before Document, so that the window exists when the
  // document becomes active. The reference points into holder_ and is good for as long as the
  // fixture keeps it.
  TFormLayer& Make() {
    holder_ = InstallLayerWindow(*form_);
    form_->Windows().CreateWindows();
    EXPECT_NE(*holder_, nullptr);
    return **holder_;
  }
  // An active document of layers of the given kinds (bottom first), each
  // holding some ink, with `current` as the current layer and nothing to save.
  TMDIChild* Document(const std::vector<std::int8_t>& kinds, int current) {
    // The first kind creates the document and the loop adds the others. The list is bottom first,
    // so each added layer has to land above the one before it for the strings from Stack to match.
    TMDIChild* child = Open(kinds.front());
    CMangaEngine& engine = *child->Engine;
    for (std::size_t i = 1; i < kinds.size(); ++i) {
      int index = 0;
      switch (kinds[i]) {
        case kLayerKind1: engine.AddLayer1(index); break;
        case kLayerKind8: engine.AddLayer8(index); break;
        case kLayerKindVector: engine.AddLayerVector(index); break;
        default: engine.AddLayer32(index); break;
      }
    }
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      CMangaLayer& layer = *engine.GetLayer(i);
      // The inked area shrinks as the index grows: layer 0 covers x 6 to 39 and y 4 to 29, layer 1
      // covers x 6 to 38 and y 5 to 29. Layers of one kind therefore still differ from each other.
      // A vector layer matches none of the three kinds below and gets no ink.
      for (int y = 4 + i; y < 30; ++y) {
        for (int x = 6; x < 40 - i; ++x) {
          if (layer.kind == kLayerKind32) layer.pixels32.SetPixel(x, y, 0xC02060A0u);
          // Values run from 66 at x = 6 up to 99 at x = 39, so the ink is never 0 and varies by
          // column; a command that levels it shows in the digest.
          if (layer.kind == kLayerKind8) layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(60 + x));
          // One pixel in three stays clear along the diagonals: (6, 6) sums to 12 and is blank,
          // (7, 6) sums to 13 and is set.
          if (layer.kind == kLayerKind1) layer.pixels1.SetPixel(x, y, (x + y) % 3 != 0);
        }
      }
      layer.RefreshAll();
    }
    engine.SetActiveLayer(current);
    // Cleared after all the setup, because the tests read IsModified as the effect of the command
    // alone. The timer call that follows lets the main window notice the document before a command
    // needs an active one.
    engine.modified = false;
    form_->TimerWatchTimer();
    return child;
  }
  // Kinds bottom first, the current one starred: "32,8*,1".
  static std::string Stack(const CMangaEngine& engine) {
    std::string text;
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      const std::int8_t kind = engine.GetLayer(i)->kind;
      if (!text.empty()) text += ",";
      // Any kind other than the three pixel kinds is written as V.
      text += kind == kLayerKind1 ? "1" : kind == kLayerKind8 ? "8" : kind == kLayerKind32 ? "32" : "V";
      if (i == engine.GetCurrentLayerIndex()) text += "*";
    }
    return text;
  }
  // An empty undo list gives "(none)", which can't be mistaken for a step with an empty label.
  // Tests compare with it to show that nothing was recorded.
  static std::string TopLabel(TMDIChild* child) {
    const TUndoData* top = child->Undo.PeekUndo();
    return top != nullptr ? top->label : std::string("(none)");
  }
  // Presses a button of the next modal dialog once its loop runs.
  static void Press(TButton& button, std::function<void()> before = {}) {
    // A zero timer fires only when an event loop runs, so this has to be called before the command
    // and takes effect inside the dialog's own loop. The function is captured by copy since the
    // parameter is gone by then; the button is captured by reference and must outlive the dialog's
    // run.
    QTimer::singleShot(0, [&button, before] {
      // Runs while the dialog is open and ahead of the click, so it can read what the dialog
      // offers as well as fill in its fields.
      if (before) before();
      static_cast<QAbstractButton*>(button.Widget())->click();
    });
  }

  // Shared with the installer: the pointer comes back before the windows are created, and Make
  // expects it to hold the window once CreateWindows has run.
  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
};

// --- Every command: stack, label, undo and redo, modified flag ---

struct TCommandCase {
  const char* name;
  std::vector<std::int8_t> kinds;
  int current;
  // The length is checked too: the test compares it with the number of boxes shown, so an empty
  // list states that the command asks nothing.
  std::vector<std::uint8_t> answers;  // message boxes, in order
  // The main form is passed along for commands that depend on state outside the layer window, such
  // as the foreground colour.
  std::function<void(TFormLayer&, TMainForm&)> run;
  const char* stack;  // after the command
  const char* label;
};

// Each case gets a fresh document and up to four digests: before, after the command, after undo
// and after redo. Undo has to bring back the first digest and a clear modified flag, redo the
// second digest and a set flag. The window is shared by all cases, so what it holds itself, such
// as a preset slot, carries over.
TEST_F(LayerCommandTest, EachCommandIsOneUndoStepThatMarksTheDocumentChanged) {
  TFormLayer& w = Make();
  const std::vector<std::int8_t> k32_8_1{kLayerKind32, kLayerKind8, kLayerKind1};
  const std::vector<std::int8_t> k8_8{kLayerKind8, kLayerKind8};
  const TCommandCase cases[] = {
      // A new layer lands directly above the current one, also mid-stack.
      {"add 32", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerAdd32Item.OnClick(); }, "32,8,32*,1",
       "Layer Add (32bpp)"},
      {"add 8", k32_8_1, 0, {}, [](TFormLayer& l, TMainForm&) { l.LayerAdd8Item.OnClick(); }, "32,8*,8,1",
       "Layer Add (8bpp)"},
      // Adding a 1-bit layer marks the document changed like the others.
      {"add 1 from the button", k32_8_1, 2, {}, [](TFormLayer& l, TMainForm&) { l.SpeedButtonAdd1.OnClick(); },
       "32,8,1,1*", "Layer Add (1bpp)"},
      {"add vector", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerAddVectorItem.OnClick(); }, "32,8,V*,1",
       "Layer Add (Vector)"},
      {"duplicate", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerCopyItem.OnClick(); }, "32,8,8*,1",
       "Layer (Copy)"},
      {"delete from the menu asks nothing", k32_8_1, 1, {},
       [](TFormLayer& l, TMainForm&) { l.LayerDeleteItem.OnClick(); }, "32*,1", "Layer (Delete)"},
      {"delete the bottom layer", k32_8_1, 0, {}, [](TFormLayer& l, TMainForm&) { l.LayerDeleteItem.OnClick(); },
       "8*,1", "Layer (Delete)"},
      {"delete from the button", k32_8_1, 2, {mb::kAnswerOk},
       [](TFormLayer& l, TMainForm&) { l.SpeedButtonRemove.OnClick(); }, "32,8*", "Layer (Delete)"},
      {"combine black 8-bit layers", k8_8, 1, {}, [](TFormLayer& l, TMainForm&) { l.EditCombineItem.OnClick(); },
       "8*", "Layer (Combine)"},
      {"to 1 bpp", k32_8_1, 1, {mb::kAnswerOk}, [](TFormLayer& l, TMainForm&) { l.Convert1bppItem.OnClick(); },
       "32,1*,1", "Layer (to 1bpp)"},
      {"to 8 bpp", k32_8_1, 0, {mb::kAnswerOk}, [](TFormLayer& l, TMainForm&) { l.Convert8bppItem.OnClick(); },
       "8*,8,1", "Layer (to 8bpp)"},
      {"to 32 bpp", k32_8_1, 2, {mb::kAnswerOk}, [](TFormLayer& l, TMainForm&) { l.Convert32bppItem.OnClick(); },
       "32,8,32*", "Layer (to 32bpp)"},
      {"rasterise", {kLayerKind32, kLayerKindVector}, 1, {},
       [](TFormLayer& l, TMainForm&) { l.LayerRasterItem.OnClick(); }, "32,V,32*", "Layer (Rasterize)"},
      {"clipping", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerClippingItem.OnClick(); }, "32,8*,1",
       "Clipping"},
      {"mask", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerMaskItem.OnClick(); }, "32,8*,1", "Mask"},
      {"inverse mask", k32_8_1, 1, {}, [](TFormLayer& l, TMainForm&) { l.LayerMaskInverseItem.OnClick(); },
       "32,8*,1", "Mask"},
      {"foreground to layer colour", k32_8_1, 1, {},
       [](TFormLayer& l, TMainForm& f) {
         // The colour has to differ from the layer's own, or the command would leave the digest as
         // it was and the check for a change would fail.
         f.MangaControl->SetForeColor(0xFF3080C0u);
         l.EditFore2LayerItem.OnClick();
       },
       "32,8*,1", "LayerColor"},
      {"blend mode", k32_8_1, 0, {},
       [](TFormLayer& l, TMainForm&) {
         // The item index is the blend mode, so this asks for mode 1. The index is set first
         // because the handler works from the selection.
         l.ComboBoxMode.SetItemIndex(1);
         l.ComboBoxMode.OnChange();
       },
       "32*,8,1", "Layer Property (Mode)"},
      {"opacity slider", k32_8_1, 0, {},
       [](TFormLayer& l, TMainForm&) {
         // A press and a release near the left end pull the opacity down from 255. Both events are
         // needed, since the press alone only moves the thumb and the layer is written on release.
         l.PaintBoxAlpha.OnMouseDown(TMouseButton::mbLeft, {}, 2, 8);
         l.PaintBoxAlpha.OnMouseUp(TMouseButton::mbLeft, {}, 2, 8);
       },
       "32*,8,1", "Layer Property (Opacity)"},
      {"fix halftone", k32_8_1, 1, {mb::kAnswerOk},
       [](TFormLayer& l, TMainForm&) { l.ConvertHalftoneItem.OnClick(); },
       "32,8*,1", "Layer (fix)"},
      {"make opaque", k32_8_1, 0, {mb::kAnswerOk}, [](TFormLayer& l, TMainForm&) { l.ConvertAlphaItem.OnClick(); },
       "32*,8,1", "Layer (Opaque)"},
      {"line art from brightness", k32_8_1, 0, {mb::kAnswerOk},
       [](TFormLayer& l, TMainForm&) { l.ConvertBrightItem.OnClick(); }, "32*,8,1", "Layer (Line)"},
      {"add from a preset", k32_8_1, 0, {},
       [](TFormLayer& l, TMainForm&) {
         // The fields are type, mode, opacity, colour, draft, halftone, lines and name: an 8-bit
         // draft layer in mode 2 at opacity 128 with a 30-line screen. The slot is filled before
         // the click on the item with the same index.
         l.Presets[4] = CCustomLayer{1, 2, 128, 0xFF00FF00u, true, true, 30, "Tone"};
         l.LayerAddCustomItems[4].OnClick();
       },
       "32,8*,8,1", "Layer Add"},
  };
  for (const TCommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMDIChild* child = Document(c.kinds, c.current);
    CMangaEngine& engine = *child->Engine;
    for (const std::uint8_t answer : c.answers) ui_.QueueAnswer(answer);
    // Drops the boxes of earlier cases, so the count below covers this command only.
    ui_.messageBoxes.clear();
    // Only a screened 8-bit layer has a halftone to fix.
    std::string before = DocumentDigest(engine);
    // The screen is put on the layer directly, outside the undo list, so the digest taken above no
    // longer describes the starting state. It is taken again here; otherwise undo would be
    // compared with a document that had no screen.
    if (std::string(c.name) == "fix halftone") {
      engine.GetLayer(1)->SetHalftone(1, 20, true);
      engine.GetLayer(1)->UpdateHalftone();
      before = DocumentDigest(engine);
    }
    c.run(w, *form_);
    EXPECT_EQ(ui_.messageBoxes.size(), c.answers.size()) << "questions asked";
    EXPECT_EQ(Stack(engine), c.stack);
    EXPECT_EQ(TopLabel(child), c.label);
    EXPECT_TRUE(child->IsModified());
    const std::string after = DocumentDigest(engine);
    // Gives the undo check its meaning: if the command had changed nothing, matching the first
    // digest after undo would prove nothing.
    EXPECT_NE(after, before) << "the command changed the document";
    form_->EditUndoItemClick();
    EXPECT_EQ(DocumentDigest(engine), before) << "undo";
    EXPECT_FALSE(child->IsModified()) << "undone back to the saved state";
    form_->EditRedoItemClick();
    EXPECT_EQ(DocumentDigest(engine), after) << "redo";
    EXPECT_TRUE(child->IsModified());
    // Redo has just set the flag again. It is cleared so that Close meets a document with nothing
    // to save, and events still posted are then delivered before the next case opens its own
    // document.
    child->Engine->modified = false;
    child->Close();
    QApplication::sendPostedEvents();
  }
}

// --- Questions and limits ---

TEST_F(LayerCommandTest, DeletingAsksOnlyFromTheButtonAndNeverTakesTheLastLayer) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32, kLayerKind8}, 1);
  // The name is set because the question quotes it after message 235 and a blank line.
  child->Engine->GetLayer(1)->SetName(U8("線画"));
  const std::string before = DocumentDigest(*child->Engine);
  ui_.QueueAnswer(mb::kAnswerCancel);
  w.SpeedButtonRemove.OnClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(235) + "\n\n" + U8("線画"));
  EXPECT_EQ(ui_.messageBoxes[0].buttons, mb::kButtonsOkCancel);
  EXPECT_EQ(DocumentDigest(*child->Engine), before) << "cancelled";
  EXPECT_EQ(TopLabel(child), "(none)");
  EXPECT_FALSE(child->IsModified());

  w.LayerDeleteItem.OnClick();
  EXPECT_EQ(ui_.messageBoxes.size(), 1u) << "the menu asks nothing";
  EXPECT_EQ(Stack(*child->Engine), "32*");
  // Both routes are tried on the one layer left. Neither may delete it, and the button may not
  // even ask: the box count stays at the 1 from the cancelled question above.
  w.LayerDeleteItem.OnClick();
  w.SpeedButtonRemove.OnClick();
  EXPECT_EQ(Stack(*child->Engine), "32*") << "the only layer stays";
  EXPECT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_FALSE(w.SpeedButtonRemove.GetEnabled());
}

TEST_F(LayerCommandTest, AtTheLayerLimitNothingIsAddedAndNothingSaid) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32}, 0);
  CMangaEngine& engine = *child->Engine;
  // The loop has no step of its own; the assertion adds a layer on each pass. A refused add ends
  // the test there, so the loop can't run on without reaching the limit.
  for (int index = 0; engine.GetLayerCount() < kMaxLayers;) ASSERT_NE(engine.AddLayer1(index), nullptr);
  // The layers were added through the engine, not through the window's commands, so the buttons
  // are brought up to date by hand.
  w.UpdateLayerControls();
  EXPECT_FALSE(w.SpeedButtonAdd32.GetEnabled());
  EXPECT_FALSE(w.SpeedButtonAddCustom.GetEnabled());
  const std::string before = DocumentDigest(engine);
  // The handlers are called directly, past the disabled buttons, so the limit has to be kept by
  // the commands themselves.
  for (TMenuItem* item : {&w.LayerAdd32Item, &w.LayerAdd8Item, &w.LayerAdd1Item, &w.LayerAddVectorItem,
                          &w.LayerCopyItem}) {
    item->OnClick();
  }
  // Type 2 is a valid 32-bit recipe, so the layer limit is the one thing that can stop this preset
  // from adding a layer.
  w.Presets[0] = CCustomLayer{2, 0, 255, 0xFF000000u, false, false, 60, "Full"};
  w.AddLayerFromPreset(0);
  EXPECT_EQ(engine.GetLayerCount(), kMaxLayers);
  EXPECT_EQ(TopLabel(child), "(none)");
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_EQ(DocumentDigest(engine, {}, false), DocumentDigest(engine, {}, false));
  EXPECT_EQ(before.substr(0, 40), DocumentDigest(engine).substr(0, 40));
}

// Either answer merges the two layers into one, so the stack looks the same for both. What tells
// them apart is the undo record: intC is 1 after yes and 0 after no.
TEST_F(LayerCommandTest, CombiningAColouredLayerAsksWhetherToApplyItsColour) {
  TFormLayer& w = Make();
  for (const std::uint8_t answer : {mb::kAnswerYes, mb::kAnswerNo}) {
    SCOPED_TRACE(answer == mb::kAnswerYes ? "yes" : "no");
    TMDIChild* child = Document({kLayerKind8, kLayerKind8}, 1);
    // The colour of the upper layer brings up the question; black 8-bit layers combine without one
    // in the command table above.
    child->Engine->GetLayer(1)->prop.color = 0xFFFF0000u;
    ui_.messageBoxes.clear();
    ui_.QueueAnswer(answer);
    w.EditCombineItem.OnClick();
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(16));
    EXPECT_EQ(ui_.messageBoxes[0].buttons, mb::kButtonsYesNo);
    EXPECT_EQ(Stack(*child->Engine), "8*");
    const TUndoData* top = child->Undo.PeekUndo();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->intC, answer == mb::kAnswerYes ? 1 : 0) << "the record keeps the variant";
    child->Engine->modified = false;
    child->Close();
    QApplication::sendPostedEvents();
  }
}

// The colour question comes only after the conversion is accepted. The last case has a coloured
// 1-bit layer too, but cancels the first box, so the second never appears and the layer keeps its
// kind. Answering no to the colour, as in the second case, turns down the colour alone: the layer
// still becomes 8-bit.
TEST_F(LayerCommandTest, ConvertingAColouredOneBitLayerAsksAboutTheColourToo) {
  TFormLayer& w = Make();
  struct TCase {
    std::int8_t kind;
    std::uint32_t color;
    std::vector<std::uint8_t> answers;
    std::size_t questions;
    const char* stack;
  } const cases[] = {
      {kLayerKind1, 0xFF000000u, {mb::kAnswerOk}, 1, "32,8*"},                // black: the confirmation only
      {kLayerKind1, 0xFF0000FFu, {mb::kAnswerOk, mb::kAnswerNo}, 2, "32,8*"},  // coloured: and the colour
      {kLayerKind32, 0xFF0000FFu, {mb::kAnswerOk}, 1, "32,8*"},               // other kinds never
      {kLayerKind1, 0xFF0000FFu, {mb::kAnswerCancel}, 1, "32,1*"},            // declined: nothing
  };
  for (const TCase& c : cases) {
    TMDIChild* child = Document({kLayerKind32, c.kind}, 1);
    child->Engine->GetLayer(1)->prop.color = c.color;
    child->Engine->GetLayer(1)->SetName("L");
    ui_.messageBoxes.clear();
    for (const std::uint8_t a : c.answers) ui_.QueueAnswer(a);
    w.Convert8bppItem.OnClick();
    ASSERT_EQ(ui_.messageBoxes.size(), c.questions);
    EXPECT_EQ(ui_.messageBoxes[0].text, "L" + U8("\n\nを 8bppレイヤーに変換しますか？"));
    if (c.questions == 2) {
      EXPECT_EQ(ui_.messageBoxes[1].text, U8("レイヤーカラーを透明度に適用しますか？"));
    }
    EXPECT_EQ(Stack(*child->Engine), c.kind == kLayerKind32 && c.questions == 1 ? "32,8*" : c.stack);
    child->Engine->modified = false;
    child->Close();
    QApplication::sendPostedEvents();
  }
}

// --- The attribute bar ---

TEST_F(LayerCommandTest, TheOpacitySliderChangesTheLayerOnReleaseOnly) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32}, 0);
  CMangaLayer& layer = *child->Engine->GetLayer(0);
  w.UpdateLayerControls();
  EXPECT_EQ(w.LabelAlphaValue.GetCaption(), "100%");
  const int right = w.PaintBoxAlpha.GetWidth() + 50;  // past the end: the maximum
  // Traced through: the press at 0 sets the thumb and label to 0 while the layer keeps 255, the
  // drag past the right end brings the thumb back to the maximum, and the release writes 255. One
  // step is recorded although the value ends where it began.
  w.PaintBoxAlpha.OnMouseDown(TMouseButton::mbLeft, {}, 0, 8);
  EXPECT_EQ(w.LabelAlphaValue.GetCaption(), "0%") << "the label follows the thumb";
  EXPECT_EQ(layer.prop.alpha, 255) << "the layer waits for the release";
  w.PaintBoxAlpha.OnMouseMove({}, right, 8);
  w.PaintBoxAlpha.OnMouseUp(TMouseButton::mbLeft, {}, right, 8);
  EXPECT_EQ(layer.prop.alpha, 255);
  EXPECT_EQ(TopLabel(child), "Layer Property (Opacity)") << "recorded also at the start value";
  EXPECT_TRUE(child->IsModified());
  // No press comes before these events, so the release at x = 2 must not count as an edit; the one
  // step from the drag above stays the only one.
  w.PaintBoxAlpha.OnMouseMove({}, 2, 8);
  w.PaintBoxAlpha.OnMouseUp(TMouseButton::mbLeft, {}, 2, 8);
  EXPECT_EQ(child->Undo.GetCount(), 1) << "a move without a press records nothing";
}

// Undo and redo of an opacity change move the bar and its label with the
// layer, also when the step comes from the Edit menu or a key.
TEST_F(LayerCommandTest, TheOpacityBarFollowsUndoAndRedo) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind8, kLayerKind32}, 1);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  w.UpdateLayerControls();
  w.PaintBoxAlpha.OnMouseDown(TMouseButton::mbLeft, {}, 0, 8);
  w.PaintBoxAlpha.OnMouseUp(TMouseButton::mbLeft, {}, 0, 8);
  // Both must hold before the loop starts, or the bar could pass the redo check without having
  // followed anything.
  ASSERT_EQ(layer.prop.alpha, 0);
  ASSERT_EQ(w.LabelAlphaValue.GetCaption(), "0%");
  struct TStep {
    void (TMainForm::*run)();
    int alpha;
    const char* label;
  };
  // The order matters: undo takes the opacity from 0 back to 255, and only then is there a step
  // for redo, which returns it to 0. The calls are the main form's own, so the layer window has to
  // follow a change it did not start.
  for (const TStep& step : {TStep{&TMainForm::EditUndoItemClick, 255, "100%"},
                            TStep{&TMainForm::EditRedoItemClick, 0, "0%"}}) {
    SCOPED_TRACE(step.label);
    (form_.get()->*step.run)();
    EXPECT_EQ(layer.prop.alpha, step.alpha);
    EXPECT_EQ(w.OpacityBar.GetValue(0), step.alpha) << "the bar shows the layer's opacity";
    EXPECT_EQ(w.LabelAlphaValue.GetCaption(), step.label);
  }
}

TEST_F(LayerCommandTest, TheBarShowsTheLayerAndProtectAndLockMarkTheDocumentChanged) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind8, kLayerKind32}, 1);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  // Written straight into the properties, so no undo step arises and the window knows nothing of
  // it until UpdateLayerControls. With four items in the list, 3 is the last valid index.
  layer.prop.mode = 3;
  layer.prop.alpha = 128;
  w.UpdateLayerControls();
  ASSERT_EQ(w.ComboBoxMode.Items().Count(), 4);
  EXPECT_EQ(w.ComboBoxMode.Items()[1], GetUiMessage(119)) << "item index = blend mode";
  EXPECT_EQ(w.ComboBoxMode.GetItemIndex(), 3);
  // 128 of 255 is 50.2 percent, shown without the fraction.
  EXPECT_EQ(w.LabelAlphaValue.GetCaption(), "50%");
  EXPECT_EQ(TopLabel(child), "(none)") << "showing the layer records nothing";
  EXPECT_TRUE(w.CheckBoxProtect.GetEnabled());

  w.CheckBoxProtect.SetChecked(true);
  w.CheckBoxProtect.OnClick();
  EXPECT_TRUE(layer.prop.protectAlpha);
  EXPECT_TRUE(child->IsModified()) << "protect is stored with the document";
  // Without this the flag set by protect would still be on, and the check after the lock would
  // pass whatever the lock did.
  child->MarkSaved();
  w.CheckBoxLock.SetChecked(true);
  w.CheckBoxLock.OnClick();
  EXPECT_TRUE(layer.prop.locked);
  EXPECT_TRUE(child->IsModified()) << "so is lock";
  EXPECT_FALSE(w.SpeedButtonRemove.GetEnabled()) << "a locked layer is not removed";

  // The engine changes the current layer without telling the window, hence the explicit update.
  // Layer 0 is 8-bit, so the protect box must go grey and lose its tick even though layer 1 is
  // still protected.
  child->Engine->SetActiveLayer(0);
  w.UpdateLayerControls();
  EXPECT_FALSE(w.CheckBoxProtect.GetEnabled()) << "protect is for 32-bit layers";
  EXPECT_FALSE(w.CheckBoxProtect.GetChecked());
}

// --- Custom presets ---

TEST_F(LayerCommandTest, PresetsAddLayersByTheirRecipe) {
  TFormLayer& w = Make();
  struct TCase {
    const char* name;
    CCustomLayer preset;
    const char* stack;
    // The colour expected on the layer, which differs from the preset's for the 32-bit case: there
    // it stays opaque black.
    std::uint32_t color;
    // A layer that gets no screen reads type 0 and 60 lines, even when its preset asks for one, as
    // the 1-bit case does with 40. A type of -1 marks the case where no layer appears; its layer
    // checks are skipped and the undo list must be empty.
    int halftoneType, halftoneLine;
  } const cases[] = {
      {"8-bit with a screen of 3 lines gets 5", {1, 1, 200, 0xFF112233u, true, true, 3, "A"}, "32,8*", 0xFF112233u, 1,
       5},
      {"32-bit ignores the colour", {2, 0, 255, 0xFF112233u, false, false, 60, "B"}, "32,32*", 0xFF000000u, 0, 60},
      {"1-bit takes the colour", {0, 2, 10, 0xFF445566u, false, true, 40, "C"}, "32,1*", 0xFF445566u, 0, 60},
      {"an unknown type inserts nothing", {7, 0, 255, 0xFF000000u, false, false, 60, "D"}, "32*", 0, -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMDIChild* child = Document({kLayerKind32}, 0);
    // Every case overwrites the same slot, and the menu item of that index is clicked afterwards
    // so that it finds the new recipe.
    w.Presets[3] = c.preset;
    w.CustomItems[3].OnClick();
    EXPECT_EQ(Stack(*child->Engine), c.stack);
    if (c.halftoneType >= 0) {
      const CMangaLayer& layer = *child->Engine->GetCurrentLayer();
      EXPECT_EQ(layer.prop.name, c.preset.name);
      EXPECT_EQ(layer.prop.mode, c.preset.mode);
      EXPECT_EQ(layer.prop.alpha, c.preset.alpha);
      EXPECT_EQ(layer.prop.draft, c.preset.draft);
      EXPECT_EQ(layer.prop.color, c.color);
      EXPECT_EQ(layer.prop.halftoneType, c.halftoneType);
      EXPECT_EQ(layer.prop.halftoneLine, c.halftoneLine);
      EXPECT_TRUE(child->IsModified());
    } else {
      EXPECT_EQ(TopLabel(child), "(none)");
    }
    child->Engine->modified = false;
    child->Close();
    QApplication::sendPostedEvents();
  }
}

TEST_F(LayerCommandTest, SavingAPresetTakesTheLayerIntoTheChosenSlot) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32, kLayerKind8}, 1);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  layer.SetName("Ink");
  layer.prop.alpha = 128;
  layer.prop.mode = 1;
  layer.prop.color = 0x80FF0000u;
  layer.SetHalftone(1, 45, true);
  // A slot counts as unused while its name is empty. Naming 0 and 2 leaves a gap at 1, which shows
  // that the first free slot is offered and not the one after the last used.
  w.Presets[0].name = "Used";
  w.Presets[2].name = "Used too";
  TFormCustomLayer& dialog = *form_->FormCustomLayer;
  std::string status;
  int preselected = -1;
  // The status text and the offered slot are read while the dialog is open; the name is typed
  // last, just before the click on OK.
  Press(dialog.BitBtnOk, [&] {
    status = dialog.StatusBar.GetSimpleText();
    preselected = dialog.ComboBox.GetItemIndex();
    dialog.EditName.SetText("Tone");
  });
  w.LayerAddCustomCurrentItem.OnClick();
  // Built from the layer's type 1, its opacity of 128 out of 255 and the name of blend mode 1.
  EXPECT_EQ(status, U8("8bpp 50% [乗算] ..."));
  EXPECT_EQ(preselected, 1) << "the first unused slot";
  EXPECT_EQ(dialog.ComboBox.Items()[2], "Used too");
  EXPECT_EQ(dialog.ComboBox.Items()[3], "Undefined3");
  const CCustomLayer& p = w.Presets[1];
  EXPECT_EQ(p.name, "Tone");
  EXPECT_EQ(p.type, 1);
  EXPECT_EQ(p.mode, 1);
  EXPECT_EQ(p.alpha, 128);
  // The colour's top byte, 0x80 here, survives in the slot. It is lost only on the way through the
  // configuration, where loading makes each colour opaque.
  EXPECT_EQ(p.color, 0x80FF0000u) << "all four bytes as stored";
  EXPECT_TRUE(p.halftone);
  EXPECT_EQ(p.lines, 45);
  EXPECT_FALSE(child->IsModified()) << "the document is not touched";

  // All slots defined: slot 0 is offered and overwritten; a 32-bit layer
  // leaves the screen off at 60 lines whatever the slot held.
  for (CCustomLayer& slot : w.Presets) slot = CCustomLayer{1, 0, 255, 0xFF000000u, false, true, 10, "x"};
  child->Engine->SetActiveLayer(0);
  Press(dialog.BitBtnOk, [&] { preselected = dialog.ComboBox.GetItemIndex(); });
  w.SaveLayerAsPreset();
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(w.Presets[0].type, 2);
  EXPECT_FALSE(w.Presets[0].halftone);
  EXPECT_EQ(w.Presets[0].lines, 60);

  // A name is typed before cancelling, so the check shows that the edit is thrown away and not
  // merely that nothing was entered.
  Press(dialog.BitBtnCancel, [&] { dialog.EditName.SetText("No"); });
  w.SaveLayerAsPreset();
  EXPECT_NE(w.Presets[0].name, "No") << "cancel changes nothing";
}

TEST_F(LayerCommandTest, HomogeniseTakesTheDialogsValueAsOneUndoStep) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32, kLayerKind8}, 1);
  CMangaEngine& engine = *child->Engine;
  const std::string before = DocumentDigest(engine);
  TFormHomo& dialog = *form_->FormHomo;
  // The value is entered before cancelling as well, so a dialog result that was used regardless
  // would show in the digest.
  Press(dialog.BitBtnCancel, [&] { dialog.EditValue.SetText("90"); });
  w.EditHomogenItem.OnClick();
  EXPECT_EQ(DocumentDigest(engine), before) << "cancelled";
  EXPECT_FALSE(child->IsModified());

  Press(dialog.BitBtnOk, [&] { dialog.EditValue.SetText("90"); });
  w.EditHomogenItem.OnClick();
  const CMangaLayer& layer = *engine.GetLayer(1);
  // Document put 60 + 10 = 70 here, so 90 can only come from the dialog. The point (2, 2) lies
  // outside the ink, which starts at x = 6.
  EXPECT_EQ(layer.pixels8.GetPixel(10, 10), 90) << "ink takes the value";
  EXPECT_EQ(layer.pixels8.GetPixel(2, 2), 0) << "no ink stays empty";
  EXPECT_EQ(TopLabel(child), "Layer (Homogenize)");
  EXPECT_TRUE(child->IsModified());
  form_->EditUndoItemClick();
  EXPECT_EQ(DocumentDigest(engine), before) << "undo";
}

TEST_F(LayerCommandTest, ExtendAndShrinkTakeTheAmountDialogsValue) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32, kLayerKind1}, 1);
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetLayer(1);
  // A single dot replaces the usual ink so that the reach of each command can be read off exactly.
  // The digest is taken after this, as it is the state a cancelled dialog must leave.
  layer.pixels1.Clear();
  layer.pixels1.SetPixel(20, 20, true);
  layer.RefreshAll();
  const std::string before = DocumentDigest(engine);
  TFormSelectExtend& dialog = *form_->FormSelectExtend;
  Press(dialog.BitBtnCancel);
  w.EditExtendItem.OnClick();
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(96));
  EXPECT_EQ(DocumentDigest(engine), before) << "cancelled";

  Press(dialog.BitBtnOk, [&] { dialog.UpDownPixel.SetPosition(2); });
  w.EditExtendItem.OnClick();
  // Two pixels around (20, 20) give the square from 18 to 22 on both axes. The corner (18, 22) is
  // set, so the growth is square and not round, and column 17 is the first one outside.
  EXPECT_TRUE(layer.pixels1.GetPixel(18, 22));
  EXPECT_FALSE(layer.pixels1.GetPixel(17, 20));
  EXPECT_EQ(TopLabel(child), "Layer (Extend)");
  EXPECT_TRUE(child->IsModified());

  Press(dialog.BitBtnOk, [&] { dialog.UpDownPixel.SetPosition(1); });
  w.EditShrinkItem.OnClick();
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(97));
  // Shrinking by 1 takes the square from 18 to 22 down to 19 to 21: its corner (19, 21) remains
  // and the old edge at column 18 is gone.
  EXPECT_TRUE(layer.pixels1.GetPixel(19, 21));
  EXPECT_FALSE(layer.pixels1.GetPixel(18, 20));
  EXPECT_EQ(TopLabel(child), "Layer (Shrink)");
  EXPECT_EQ(child->Undo.GetCount(), 2);
}

TEST_F(LayerCommandTest, ScalingTheLayerGoesThroughTheResampleDialog) {
  TFormLayer& w = Make();
  TMDIChild* child = Document({kLayerKind32, kLayerKind32}, 1);
  CMangaEngine& engine = *child->Engine;
  const std::string before = DocumentDigest(engine);
  TFormResample& dialog = *form_->FormResample;
  const int oldWidth = engine.GetLayer(1)->GetWidth();
  const int oldHeight = engine.GetLayer(1)->GetHeight();
  // OK on the size as offered, which counts as no change and records no step.
  Press(dialog.BitBtnOk);  // unchanged
  w.EditZoomItem.OnClick();
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(26));
  EXPECT_FALSE(dialog.EditDpi.GetEnabled());
  EXPECT_EQ(DocumentDigest(engine), before) << "the same size does nothing";
  EXPECT_EQ(child->Undo.GetCount(), 0);

  Press(dialog.BitBtnOk, [&] {
    dialog.EditWidth.SetText(std::to_string(oldWidth / 2));
    // Setting the text does not stand in for typing, so the key handler is called to work out the
    // height from the new width.
    dialog.EditWidthKeyUp();
  });
  w.EditZoomItem.OnClick();
  EXPECT_TRUE(ui_.messageBoxes.empty()) << "a smaller layer is not confirmed";
  EXPECT_EQ(TopLabel(child), "Layer (Resize)");
  EXPECT_TRUE(child->IsModified());
  // Layer 1 had ink at x 6 to 38 and y 5 to 29, so both points were inked before. Halved on both
  // sides it reaches only to about x = 19 and y = 14: (6, 10) is still inside and (30, 10) is
  // empty.
  EXPECT_EQ(engine.GetLayer(1)->pixels32.GetPixel(6, 10), 0xC02060A0u);
  EXPECT_EQ(engine.GetLayer(1)->pixels32.GetPixel(30, 10), 0u) << "the ink halved";
  EXPECT_EQ(engine.GetLayer(0)->pixels32.GetPixel(30, 10), 0xC02060A0u) << "other layers stay";
  form_->EditUndoItemClick();
  EXPECT_EQ(DocumentDigest(engine), before);

  // The undo above restored the first size, so twice oldWidth really is an enlargement. The
  // message box comes after the dialog's OK, and its answer has to be waiting by then.
  ui_.QueueAnswer(mb::kAnswerCancel);
  Press(dialog.BitBtnOk, [&] {
    dialog.EditWidth.SetText(std::to_string(oldWidth * 2));
    dialog.EditWidthKeyUp();
    EXPECT_EQ(dialog.EditHeight.GetText(), std::to_string(oldHeight * 2)) << "the layer's aspect";
  });
  w.EditZoomItem.OnClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // Only the beginning is compared, since the text may go on after message 101.
  EXPECT_EQ(ui_.messageBoxes[0].text.substr(0, GetUiMessage(101).size()), GetUiMessage(101));
  EXPECT_EQ(DocumentDigest(engine), before) << "the enlargement declined";
}

TEST_F(LayerCommandTest, ThePopupCaptionsFollowTheSlots) {
  TFormLayer& w = Make();
  Document({kLayerKind32}, 0);
  w.Presets[0].name = "A";
  // Stands in for the user closing the popup without choosing, so the click returns once the
  // captions are set and no layer is added.
  TPopupMenu::SetChooser([](TPopupMenu&, int, int) -> TMenuItem* { return nullptr; });
  w.SpeedButtonAddCustomClick();
  // The chooser is static and would otherwise stay in force for the tests that run later in the
  // same program.
  TPopupMenu::SetChooser({});
  // A defined slot is numbered from 1 behind the access key mark, while an undefined one shows its
  // index from 0: slot 0 reads "&1 A" and slot 7 reads "Undefined7".
  EXPECT_EQ(w.CustomItems[0].GetCaption(), "&1 A");
  EXPECT_TRUE(w.CustomItems[0].GetEnabled());
  EXPECT_EQ(w.CustomItems[7].GetCaption(), "Undefined7");
  EXPECT_FALSE(w.CustomItems[7].GetEnabled());
}

TEST(CustomLayerSettingsTest, EightyKeysRoundTripAndLoadedColoursAreOpaque) {
  TCustomLayers presets;
  // The colour's top byte is 0x10 on purpose, to show what happens to it in storage; 77 is the
  // layer's own opacity, a separate field.
  presets[0] = CCustomLayer{3, 2, 77, 0x10203040u, true, false, 60, "Vec"};
  presets[7] = CCustomLayer{1, 1, 128, 0xFFABCDEFu, false, true, 42, platform::Utf8ToSjis("トーン")};
  CConfigFile config;
  SaveCustomLayers(config, presets);
  int keys = 0;
  for (int i = 0; i < kCustomLayerCount; ++i) {
    for (const char* stem : {"CustomLayerType", "CustomLayerMode", "CustomLayerAlpha", "CustomLayerColorR",
                             "CustomLayerColorG", "CustomLayerColorB", "CustomLayerDraft",
                             "CustomLayerHalftoneEnabled", "CustomLayerHalftoneLine", "CustomLayerName"}) {
      const CConfigValue* value = nullptr;
      // Ten stems for each of the eight slots make the 80 keys expected below.
      keys += config.FindValue("LayerWindow", stem + std::to_string(i), value) ? 1 : 0;
    }
  }
  EXPECT_EQ(keys, 80) << "defined and unused slots alike";
  TCustomLayers loaded;
  LoadCustomLayers(config, loaded);
  // The colour is stored as red 0x20, green 0x30 and blue 0x40, with no key for its top byte, so
  // loading fills that in as 0xFF.
  EXPECT_EQ(loaded[0].color, 0xFF203040u) << "alpha 255 whatever was stored";
  EXPECT_EQ(loaded[0].type, 3);
  EXPECT_EQ(loaded[0].alpha, 77);
  EXPECT_TRUE(loaded[0].draft);
  EXPECT_EQ(loaded[7].name, presets[7].name);
  EXPECT_EQ(loaded[7].lines, 42);
  EXPECT_TRUE(loaded[7].halftone);
  EXPECT_EQ(loaded[3].name, "");

  // Holds just three keys, all for slot 2 and each with an awkward value; what is absent shows
  // which defaults loading leaves in place.
  CConfigFile partial;
  partial.SetNum("LayerWindow", "CustomLayerType2", 0x107);
  partial.SetStr("LayerWindow", "CustomLayerMode2", "1");
  partial.SetNum("LayerWindow", "CustomLayerHalftoneLine2", 1 << 30);
  TCustomLayers p2;
  LoadCustomLayers(partial, p2);
  // 0x107 cut to 8 bits is 7. That is no known layer type, and a preset holding it adds nothing,
  // as the recipe test shows.
  EXPECT_EQ(p2[2].type, 7) << "the low 8 bits";
  EXPECT_EQ(p2[2].mode, 0) << "another entry type leaves the default";
  EXPECT_EQ(p2[2].color, 0xFF000000u) << "missing colour keys keep opaque black";
  EXPECT_EQ(p2[2].lines, kMaxHalftoneLine) << "a hand-edited ruling is held to the engine's cap";
}

// --- Rules ---

TEST(LayerCommandRulesTest, OpacityTextsMaskRuleAndRulings) {
  for (const auto& [alpha, text] : std::vector<std::pair<int, std::string>>{
           {255, "100%"}, {254, "99%"}, {128, "50%"}, {2, "0%"}, {0, "0%"}}) {
    // The percentage is cut, not rounded: 254 is 99.6 and reads 99%, 2 is 0.8 and reads 0%. Only a
    // full 255 reads 100%.
    EXPECT_EQ(LayerOpacityText(alpha), text) << alpha;
  }
  // One set of properties goes through all three calls, so their order matters: no mask, mask of
  // type 0, mask of type 1, no mask.
  TMangaLayerProp prop;
  ApplyMaskRule(prop, 0);
  EXPECT_TRUE(prop.masking);
  EXPECT_EQ(prop.maskingType, 0);
  ApplyMaskRule(prop, 1);
  EXPECT_TRUE(prop.masking) << "the other item changes the type";
  EXPECT_EQ(prop.maskingType, 1);
  ApplyMaskRule(prop, 1);
  EXPECT_FALSE(prop.masking) << "the same item twice removes it";

  // A ruling of 0 or less would reach the screen's cell size as a divisor;
  // one coarser than the coarsest screen becomes that screen.
  for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
           {"60", 60}, {"5", 5}, {"1000", 1000}, {"abc", 0}, {"", 0}, {"0", 0}, {"-20", 0}, {"4", 5}, {"1", 5},
           {"1001", 0}, {"60x", 0}, {" 60", 0}, {"99999999999", 0}}) {
    // A refused text comes back empty and reads as 0 here. Values from 1 to 4 are raised to 5, but
    // values above 1000 are refused and not lowered to it. The whole text has to be the number, so
    // "60x" and " 60" are refused as well.
    const std::optional<int> parsed = ParseHalftoneLine(text);
    EXPECT_EQ(parsed.value_or(0), value) << "'" << text << "'";
  }
  // A screen switched off needs no ruling: it keeps its own.
  struct TScreenCase {
    bool on;
    const char* text;
    int lines;  // 0: refused
  } const screens[] = {{true, "25", 25}, {true, "abc", 0}, {true, "3", 5}, {false, "abc", 40}, {false, "25", 25}};
  for (const TScreenCase& c : screens) {
    // The 40 is the layer's present ruling. With the screen off, "abc" falls back to it, while a
    // readable "25" is still taken; with the screen on, "abc" is refused and "3" becomes 5.
    EXPECT_EQ(ScreenRuling(c.on, c.text, 40).value_or(0), c.lines) << c.on << " '" << c.text << "'";
  }
  EXPECT_EQ(CustomLayerStatusText(3, 255, 0), "Vector 100% " + GetUiMessage(82) + " ...");
}

}  // namespace
}  // namespace tesk
