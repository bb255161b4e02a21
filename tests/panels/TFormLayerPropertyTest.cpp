// The layer property dialog and the two property commands: what the dialog
// shows of a layer, its live edits and their undo step or restore, the
// halftone command, and the rules of its readouts and of the preview drag.
#include "panels/TFormLayerProperty.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "panels/TFormLayer.h"
#include "platform/TextConvert.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace tesk {
namespace {

using testing::DocumentDigest;

class LayerPropertyTest : public testing::MainWindowFixture {
protected:
  TFormLayer& MakeWindow() {
    // The holder is filled by CreateWindows, so the window can be handed out only after that call.
    holder_ = InstallLayerWindow(*form_);
    form_->Windows().CreateWindows();
    return **holder_;
  }
  // A document of a 32-bit layer below one of `kind`, the upper current and inked.
  TMDIChild* Document(std::int8_t kind) {
    // Open makes layer 0 and the added one becomes layer 1, the index that the tests pass to
    // GetLayer and EditLayerProperty.
    TMDIChild* child = Open(kLayerKind32);
    CMangaEngine& engine = *child->Engine;
    int index = 0;
    CMangaLayer* layer = kind == kLayerKind8 ? engine.AddLayer8(index)
                         : kind == kLayerKind1 ? engine.AddLayer1(index)
                         : kind == kLayerKindVector ? engine.AddLayerVector(index)
                                                    : engine.AddLayer32(index);
    // The kind is part of the loop condition, so other layers skip the fill. The ramp runs from 0
    // to 49 * 5 = 245, which fits a byte and gives a halftone screen different tones to turn into
    // dots.
    for (int y = 0; y < 40 && layer->kind == kLayerKind8; ++y) {
      for (int x = 0; x < 50; ++x) layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(x * 5));
    }
    layer->RefreshAll();
    layer->SetName("Before");
    engine.SetActiveLayer(1);
    // Cleared after the setup, so a modified document later on is the work of the dialog. The
    // timer call below lets the layer window notice the new active document.
    engine.modified = false;
    form_->TimerWatchTimer();
    return child;
  }
  // Runs `inside` in the dialog's modal loop, then presses the button.
  void InDialog(TFormLayer& w, bool ok, std::function<void(TFormLayerProperty&)> inside) {
    // The timer must be set before the command that opens the dialog, because that command returns
    // only when the dialog closes. The dialog is looked up inside the timer, since the pointer is
    // null until the first opening.
    QTimer::singleShot(0, [&w, ok, inside] {
      TFormLayerProperty& d = *w.FormLayerProperty;
      if (inside) inside(d);
      static_cast<QAbstractButton*>((ok ? d.BitBtnOk : d.BitBtnCancel).Widget())->click();
    });
  }
  static std::string TopLabel(TMDIChild* child) {
    const TUndoData* top = child->Undo.PeekUndo();
    return top != nullptr ? top->label : std::string("(none)");
  }

  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
};

TEST_F(LayerPropertyTest, OkRecordsOneStepThatUndoesNameOpacityAndScreen) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  CMangaEngine& engine = *child->Engine;
  const std::string before = DocumentDigest(engine);
  // Starts with the value the test does not expect, so the check below also fails when the steps
  // in the dialog were not run.
  bool lineBoxEnabled = true;
  InDialog(w, true, [&](TFormLayerProperty& d) {
    EXPECT_EQ(d.EditName.GetText(), "Before");
    lineBoxEnabled = d.ComboBoxHalftoneLine.GetEnabled();
    EXPECT_EQ(d.ComboBoxHalftoneLine.GetText(), "60") << "the line count shows without a screen";
    d.EditName.SetText("After");
    d.ComboBoxMode.SetItemIndex(2);
    d.CheckBoxHalftone.SetChecked(true);
    d.CheckBoxHalftoneClick();
    d.ComboBoxHalftoneLine.SetText("30");
    d.CheckBoxDraft.SetChecked(true);
  });
  w.LayerPropertyItem.OnClick();
  EXPECT_FALSE(lineBoxEnabled) << "the line list waits for the check box";
  const CMangaLayer& layer = *engine.GetLayer(1);
  EXPECT_EQ(layer.prop.name, "After");
  EXPECT_EQ(layer.prop.mode, 2);
  EXPECT_TRUE(layer.prop.draft);
  EXPECT_EQ(layer.prop.halftoneType, 1);
  EXPECT_EQ(layer.prop.halftoneLine, 30);
  EXPECT_EQ(TopLabel(child), "Layer Property");
  EXPECT_TRUE(child->IsModified());
  // Taken before the undo, so the redo can be compared with the complete state after OK and not
  // just with the fields checked above.
  const std::string after = DocumentDigest(engine);

  form_->EditUndoItemClick();
  EXPECT_EQ(DocumentDigest(engine), before) << "name, properties and halftone dots";
  EXPECT_FALSE(child->IsModified());
  form_->EditRedoItemClick();
  EXPECT_EQ(DocumentDigest(engine), after);
}

TEST_F(LayerPropertyTest, AScreenNeedsAUsableRulingSwitchingItOffNone) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  layer.SetHalftone(1, 40, true);
  layer.UpdateHalftone();
  // The number of boxes so far. The refused OK adds one and the later OK with the screen off adds
  // none, so the total must grow by exactly one.
  const std::size_t messages = ui_.messageBoxes.size();
  bool refused = false;
  InDialog(w, true, [&](TFormLayerProperty& d) {
    d.ComboBoxHalftoneLine.SetText("0");
    // The handler is called directly, so the dialog can be looked at while it is still open: a
    // refusal leaves the modal result at mrNone and the loop running.
    d.BitBtnOkClick();
    refused = d.IsModal() && d.GetModalResult() == mrNone;
    // Then OK with the screen off and the 0 still typed.
    d.CheckBoxHalftone.SetChecked(false);
  });
  w.LayerPropertyItem.OnClick();
  EXPECT_TRUE(refused) << "a screen of 0 lines";
  EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
  EXPECT_EQ(layer.prop.halftoneType, 0);
  // The typed 0 is neither refused nor stored when the screen is off: the type becomes 0 and the
  // ruling stays at the 40 set above.
  EXPECT_EQ(layer.prop.halftoneLine, 40) << "the layer's own ruling kept";
}

TEST_F(LayerPropertyTest, CancelPutsBackWhatTheDialogChangedLive) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  CMangaEngine& engine = *child->Engine;
  const std::string before = DocumentDigest(engine);
  int liveAlpha = -1;
  std::uint32_t liveColor = 0;
  std::string label;
  InDialog(w, false, [&](TFormLayerProperty& d) {
    // The mouse handlers take coordinates of the form and not of the paint box, so the box's own
    // position is added to each point.
    const int y = d.PaintBoxAlpha.GetTop() + 8;
    d.FormMouseDown(d.PaintBoxAlpha.GetLeft() + 1, y);
    d.FormMouseMove(d.PaintBoxAlpha.GetLeft() + d.PaintBoxAlpha.GetWidth() / 2, y);
    EXPECT_EQ(engine.GetLayer(1)->prop.alpha, 255) << "the opacity waits for the release";
    // Read between the move and the release: at this moment the label already follows the drag
    // while the layer still has its opacity of 255.
    label = d.LabelAlpha.GetCaption();
    d.FormMouseUp();
    liveAlpha = engine.GetLayer(1)->prop.alpha;
    d.FormMouseDown(d.PaintBoxGrad.GetLeft() + 100, d.PaintBoxGrad.GetTop() + 10);
    d.FormMouseUp();
    liveColor = engine.GetLayer(1)->prop.color;
    d.EditName.SetText("Dropped");
  });
  w.EditLayerProperty(1);
  EXPECT_NE(label, "100%") << "the label follows the thumb";
  EXPECT_GT(liveAlpha, 0);
  EXPECT_LT(liveAlpha, 255) << "released, the opacity reached the layer";
  EXPECT_NE(liveColor, 0xFF000000u) << "the picker coloured the layer";
  // The digest covers the opacity and the colour that had already reached the layer, so Cancel has
  // to put back more than the text fields.
  EXPECT_EQ(DocumentDigest(engine), before);
  EXPECT_EQ(TopLabel(child), "(none)");
  EXPECT_FALSE(child->IsModified());
}

TEST_F(LayerPropertyTest, TheDialogKeepsToItsDocumentWhileNoDocumentWindowIsActive) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  int liveAlpha = -1;
  InDialog(w, true, [&](TFormLayerProperty& d) {
    // What a window system does while a modal dialog has the focus.
    form_->MdiArea()->setActiveSubWindow(nullptr);
    // A failing ASSERT leaves only this function. InDialog still presses OK afterwards, so the
    // modal loop ends and the test does not hang.
    ASSERT_EQ(form_->ActiveChild(), nullptr);
    const int y = d.PaintBoxAlpha.GetTop() + 8;
    d.FormMouseDown(d.PaintBoxAlpha.GetLeft() + 1, y);
    d.FormMouseUp();
    liveAlpha = layer.prop.alpha;
    d.EditName.SetText("Kept");
  });
  w.EditLayerProperty(1);
  EXPECT_LT(liveAlpha, 255) << "the live edit reached the layer";
  EXPECT_EQ(layer.prop.name, "Kept") << "OK applied with no document window active";
  EXPECT_EQ(TopLabel(child), "Layer Property");
}

TEST_F(LayerPropertyTest, TheDialogShowsTheLayer) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind32);
  CMangaLayer& layer = *child->Engine->GetLayer(1);
  layer.prop.ofsx = -120;
  layer.prop.ofsy = 35;
  std::string r, status;
  // These start as true and are overwritten in the dialog, so the checks for false below also
  // prove that the dialog was opened and read.
  bool halftone = true, gradEnabled = true, labelEnabled = true, aa = true;
  std::uint32_t swatchCorner = 0;
  InDialog(w, false, [&](TFormLayerProperty& d) {
    r = d.LabelR.GetCaption();
    labelEnabled = d.LabelR.GetEnabled();
    halftone = d.CheckBoxHalftone.GetEnabled() || d.ComboBoxHalftoneLine.GetEnabled();
    gradEnabled = d.HasColor();
    aa = d.ComboBoxAA.GetEnabled();
    status = d.StatusBar.GetSimpleText();
    // The pixel just inside the corner is taken from what the swatch really paints. The mask used
    // in the check drops the alpha byte and compares the colour alone.
    swatchCorner = d.PaintBox.Client()->grab().toImage().pixel(1, 1);
  });
  w.EditLayerProperty(1);
  EXPECT_EQ(r, "R : ---");
  EXPECT_FALSE(labelEnabled);
  EXPECT_FALSE(halftone) << "screens are for 8-bit layers";
  EXPECT_FALSE(gradEnabled);
  EXPECT_FALSE(aa) << "anti-aliasing is for vector layers";
  EXPECT_EQ(status, "ofsx:-120 ofsy:35");
  EXPECT_EQ(swatchCorner & 0xFFFFFFu, 0xFFFFFFu) << "a checkerboard, not a red outline";
}

TEST_F(LayerPropertyTest, CtrlOrAltOpensNothingAndTheEmphasisEnds) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  // Should the dialog open after all, it is closed rather than left waiting.
  for (const std::uint16_t key : {std::uint16_t{17}, std::uint16_t{18}}) {
    ui_.SetKeyDown(key, true);
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    w.EditLayerProperty(1);
    ui_.SetKeyDown(key, false);
    EXPECT_EQ(w.FormLayerProperty, nullptr) << key;
    // When the dialog stays closed, as expected, the zero timer is still waiting. It is run here,
    // or it would fire in the next modal loop and close that dialog instead.
    QApplication::processEvents();
  }
  // Set by hand as if the pointer had left layer 0 emphasised. Opening the dialog has to reset it
  // to -1, even when the dialog is cancelled.
  w.EmphasizedLayer = 0;
  InDialog(w, false, {});
  w.EditLayerProperty(1);
  EXPECT_EQ(w.EmphasizedLayer, -1);
  EXPECT_EQ(TopLabel(child), "(none)");
}

TEST_F(LayerPropertyTest, TheHalftoneCommandRecordsOnOkAndRestoresOtherwise) {
  TFormLayer& w = MakeWindow();
  TMDIChild* child = Document(kLayerKind8);
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetLayer(1);
  layer.SetHalftone(1, 40, true);
  layer.UpdateHalftone();
  const std::string before = DocumentDigest(engine);
  struct TCase {
    const char* name;
    int result;
    const char* lines;
    int expectLines;
    const char* label;
  } const cases[] = {
      {"OK without a change", mrOk, "40", 40, "Layer Property (Halftone)"},
      {"OK with a ruling of 0", mrOk, "0", 40, "Layer Property (Halftone)"},
      {"OK with letters", mrOk, "abc", 40, "Layer Property (Halftone)"},
      {"cancelled after a live change", mrCancel, "10", 40, "(none)"},
      {"OK with a new ruling", mrOk, "25", 25, "Layer Property (Halftone)"},
  };
  // Each case starts from the 40-line screen, because the ones before it put that screen back. The
  // case that really changes the ruling to 25 therefore has to stay last.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool sawChecked = false;
    std::string sawLines;
    // Stands in for the dialog: the check mark and the text come in with the layer's values, and
    // the text goes back as if typed. The result tells the command whether to record or to
    // restore.
    w.Seams.runHalftoneDialog = [&](CMangaLayer& l, bool& checked, std::string& lines) {
      sawChecked = checked;
      sawLines = lines;
      // The dialog previews on the layer itself.
      l.SetHalftone(1, 10, true);
      l.UpdateHalftone();
      lines = c.lines;
      return c.result;
    };
    const int steps = child->Undo.GetCount();
    w.EditLayerHalftone(1);
    EXPECT_TRUE(sawChecked);
    EXPECT_EQ(sawLines, "40");
    // The 10 lines of the live preview must not survive in any case. An unusable "0" or "abc"
    // falls back to 40 and still records a step, since the result was mrOk.
    EXPECT_EQ(layer.prop.halftoneLine, c.expectLines);
    EXPECT_EQ(child->Undo.GetCount(), steps + (c.result == mrOk ? 1 : 0));
    if (c.result == mrOk) {
      EXPECT_EQ(TopLabel(child), c.label);
    }
    if (c.expectLines == 40) {
      EXPECT_EQ(DocumentDigest(engine), before) << "the screen as it was, dots included";
    }
  }
  // One undo takes back the last step alone, the change from 40 to 25; the steps recorded before
  // it hold no visible change.
  form_->EditUndoItemClick();
  EXPECT_EQ(DocumentDigest(engine), before) << "undo brings the 40-line screen back";
}

TEST(LayerPropertyRulesTest, ReadoutsFrameAndThePreviewDrag) {
  // The density is the distance from white, cut to a whole number: (255 - 128) * 100 / 255 = 49.8
  // gives 49. A colour with unequal channels, such as 80 80 81, is no grey and gives an empty
  // text.
  EXPECT_EQ(LayerDensityText(0xFF808080u), "[ 49 % ]");
  EXPECT_EQ(LayerDensityText(0xFF000000u), "[ 100 % ]");
  EXPECT_EQ(LayerDensityText(0xFFFFFFFFu), "[ 0 % ]");
  EXPECT_EQ(LayerDensityText(0xFF808081u), "");
  EXPECT_EQ(LayerOffsetText(0, 0), "");
  EXPECT_EQ(LayerOffsetText(-120, 35), "ofsx:-120 ofsy:35");

  EXPECT_FALSE(LayerCanvasFrame(185, 138, 64, 48, 0, 0, 64, 48)) << "the layer is the canvas";
  // The thumbnail shows a layer of 200 x 100 at half size. The layer starts 100 pixels left of the
  // canvas, so the canvas begins at 100 / 2 = 50 in the thumbnail, and its 100 x 100 pixels become
  // 50 x 50.
  const auto frame = LayerCanvasFrame(100, 50, 200, 100, -100, 0, 100, 100);
  ASSERT_TRUE(frame);
  EXPECT_EQ(*frame, NRECT(50, 0, 50, 50));

  // A layer twice the canvas's width starting 64 pixels left of it: the
  // middle of its thumbnail is the layer's middle, canvas x 64 - 64 = 0.
  const auto centre = PreviewToCanvas(92 + 50, 10 + 25, 92, 10, 100, 128, -64, 0);
  ASSERT_TRUE(centre);
  EXPECT_DOUBLE_EQ((*centre)[0], 0.0);
  // Both axes use the scale of the width, 128 / 100 = 1.28, so 25 pixels down the thumbnail are 25
  // * 1.28 = 32 on the canvas.
  EXPECT_DOUBLE_EQ((*centre)[1], 32.0);
  EXPECT_FALSE(PreviewToCanvas(10, 10, 0, 0, 0, 128, 0, 0)) << "an empty thumbnail maps nowhere";
}

}  // namespace
}  // namespace tesk
