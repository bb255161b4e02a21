// The object window on the real main window: caption and menus by what the
// current layer is, the Object menu's states, its commands with their undo
// steps, the scale dialog's refused input, the halftone popup, the stored
// place, the recent fonts, the pointer leaving the list, and the object-fill
// window's key and wheel forwarding.
#include "panels/TFormObject.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/ClipboardImages.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/RefreshFlags.h"
#include "engine/UndoExecute.h"
#include "image/CDither.h"
#include "panels/ObjectMenuRules.h"
#include "panels/ShapeExtent.h"
#include "panels/TFormDither.h"
#include "panels/TFormMove.h"
#include "panels/TFormObjectComic.h"
#include "panels/TFormObjectFill.h"
#include "panels/TFormObjectImg.h"
#include "panels/TFormObjectProperty.h"
#include "panels/TFormObjectText.h"
#include "panels/TFormZoom.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/TPopupMenu.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/panels/DialogSteps.h"
#include "tests/panels/ObjectWindowFixture.h"
#include "tests/vector/FakeScene3D.h"
#include "vector/CMangaVector.h"
#include "view/CMangaView.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Runs the object window inside a main window with open documents: Make() gives the window,
// OpenWith() a document whose current layer has the wanted kind, and Add() puts an object on it. A
// test calls a menu or mouse handler and then reads the object, the undo list and the modified
// flag. The modal dialogs are replaced by callbacks that play the user and return mrOk or
// mrCancel. Menu items get their states in ObjectItemClick, so that call comes before reading
// them. After an undo the object is fetched from the layer again, not read through the old
// reference.
constexpr std::uint16_t kObjectWinCtrl = 17;
constexpr int kObjectWinRow = CMangaViewObject::kRowHeight;

using ObjectWindowTest = testing_panels::ObjectWindowFixture;

TEST_F(ObjectWindowTest, CaptionAndMenusFollowTheCurrentLayer) {
  TFormObject& w = Make();
  EXPECT_EQ(w.GetCaption(), GetUiMessage(76)) << "no document";
  EXPECT_FALSE(w.ObjectItem.GetEnabled());
  EXPECT_FALSE(w.SelectItem.GetEnabled());

  TMDIChild* child = OpenWith(kLayerKindVector);
  // RepaintList is what brings the caption and the two top menus up to date, so it is called after
  // each change of layer.
  w.RepaintList();
  EXPECT_EQ(w.GetCaption(), GetUiMessage(78));
  EXPECT_TRUE(w.ObjectItem.GetEnabled());
  EXPECT_TRUE(w.SelectItem.GetEnabled());

  child->Engine->SetActiveLayer(0);
  w.RepaintList();
  EXPECT_EQ(w.GetCaption(), GetUiMessage(77)) << "a 32-bit layer";
  EXPECT_FALSE(w.ObjectItem.GetEnabled());
  EXPECT_FALSE(w.SelectItem.GetEnabled());
}

TEST_F(ObjectWindowTest, ObjectMenuStatesBySelectionLockAndKinds) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetCurrentLayer();
  Add(child, Polygon);
  layer.prop.locked = true;
  w.ObjectItemClick();
  EXPECT_FALSE(w.ObjectAddItem.GetEnabled());
  EXPECT_FALSE(w.ObjectCopyItem.GetEnabled());
  EXPECT_FALSE(w.ObjectDeleteItem.GetEnabled());
  EXPECT_FALSE(w.ObjectImportItem.GetEnabled());
  EXPECT_FALSE(w.ObjectTransformItem.GetEnabled());
  EXPECT_FALSE(w.ObjectPropertyItem.GetEnabled());
  EXPECT_TRUE(w.ObjectConvertItem.GetEnabled()) << "conversion does not look at the lock";
  EXPECT_TRUE(w.ObjectConvertFrameItem.GetEnabled());
  // ObjectMenuState works the states out from the engine alone, so from here on they can be read
  // without going through the menu items.
  EXPECT_TRUE(ObjectMenuState(&engine).exportFile);
  layer.prop.locked = false;
  w.ObjectItemClick();
  EXPECT_TRUE(w.ObjectDeleteItem.GetEnabled());
  EXPECT_TRUE(w.ObjectCopyItem.GetEnabled());
  EXPECT_TRUE(w.ObjectMirrorItem.GetEnabled());
  EXPECT_TRUE(w.ObjectZoomItem.GetEnabled());
  EXPECT_FALSE(w.ObjectConvertPolygonItem.GetEnabled()) << "a polygon is no frame";

  // Property: one object, or only text objects.
  layer.ClearObjects();
  Add(child, Text);
  Add(child, Text);
  layer.SelectObjectsByIndex(std::vector<int>{0, 1});
  EXPECT_TRUE(ObjectMenuState(&engine).property) << "two texts";
  EXPECT_FALSE(ObjectMenuState(&engine).copy) << "duplicate wants one object";
  Add(child, Rect);
  layer.SelectObjectsByIndex(std::vector<int>{0, 2});
  EXPECT_FALSE(ObjectMenuState(&engine).property) << "a text and a rectangle";
  layer.SelectObjectsByIndex(std::vector<int>{2});
  EXPECT_TRUE(ObjectMenuState(&engine).property) << "one rectangle";

  // A comic template anywhere in the document: no second one, and the
  // template itself cannot be moved or scaled.
  EXPECT_TRUE(ObjectMenuState(&engine).addComic.value_or(false));
  int other = 0;
  engine.AddLayerVector(other);
  Add(child, [](CMangaVector& o) { o.MakeComicTemplate("Custom"); });
  // Both members are optional. The fallback is the opposite of the expected answer, so an empty
  // value fails just as a wrong one does.
  EXPECT_FALSE(ObjectMenuState(&engine).addComic.value_or(true));
  EXPECT_FALSE(ObjectMenuState(&engine).transformEntries.value_or(true));

  EXPECT_FALSE(ObjectMenuState(nullptr).remove);
  engine.SetActiveLayer(0);
  const TObjectMenuState raster = ObjectMenuState(&engine);
  // On a raster layer addComic holds no value at all, which is different from the false that a
  // second template gets.
  EXPECT_FALSE(raster.add || raster.remove || raster.exportFile || raster.addComic.has_value());
}

TEST_F(ObjectWindowTest, FrameConversionsAndTheirUndo) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& frame = Add(child, [](CMangaVector& o) { o.MakeRectFrame(10, 20, 100, 50, 3); });
  w.ObjectItemClick();
  EXPECT_TRUE(w.ObjectConvertFrameItem.GetEnabled());
  w.ObjectConvertFrameItem.OnClick();
  EXPECT_EQ(frame.GetKind(), kVectorKindPolygonFrame);
  // The corners run clockwise from the top left: x goes from 10 to 10 + 100, y from 20 to 20 + 50.
  EXPECT_EQ(frame.points, (std::vector<CVector2<double>>{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
  EXPECT_EQ(frame.GetProp().width, 3) << "keeps its own line width";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Vector Convert");
  w.ObjectItemClick();
  EXPECT_TRUE(w.ObjectConvertFrameRectItem.GetEnabled()) << "an axis-aligned outline";
  w.ObjectConvertFrameRectItem.OnClick();
  EXPECT_EQ(frame.GetKind(), kVectorKindRectFrame);
  EXPECT_EQ(frame.bounds, NRECT(10, 20, 100, 50));
  // One undo takes back the conversion to a rectangle and nothing more, so the object is a polygon
  // frame again and not the frame from the start.
  ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo);
  auto* back = dynamic_cast<CMangaVector*>(child->Engine->GetCurrentLayer()->GetObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), kVectorKindPolygonFrame);

  // A turned square is no rectangle: nothing happens, nothing is recorded.
  back->MakeFrame({{5, 0}, {10, 5}, {5, 10}, {0, 5}}, 2);
  const int steps = child->Undo.GetCount();
  w.ObjectItemClick();
  EXPECT_FALSE(w.ObjectConvertFrameRectItem.GetEnabled());
  // Calls the handler directly, past the disabled menu item, so the handler has to make its own
  // check for a rectangle.
  w.ObjectConvertFrameRectItemClick();
  EXPECT_EQ(back->GetKind(), kVectorKindPolygonFrame);
  EXPECT_EQ(child->Undo.GetCount(), steps);
  w.ObjectConvertPolygonItemClick();
  EXPECT_EQ(back->GetKind(), kVectorKindPolygon);
}

TEST_F(ObjectWindowTest, DeleteFromTheMenuChangesTheListAndUndoRestoresIt) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  Add(child, Polygon);
  // The rows are laid out here; RowObject reads that layout, so objects added after the last
  // resize or refresh would not be in it.
  w.FormResize();
  EXPECT_EQ(RowObject(w, 0), 1) << "the last object in the top row";
  EXPECT_EQ(RowObject(w, 1), 0);
  child->Engine->GetCurrentLayer()->objects.Select(1);
  w.ObjectItemClick();
  ASSERT_TRUE(w.ObjectDeleteItem.GetEnabled());
  w.ObjectDeleteItem.OnClick();
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1"}));
  EXPECT_EQ(RowObject(w, 1), -1) << "the list shows one row";
  ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo);
  // The undo puts the object back into the layer, and this refresh is requested before the rows
  // are read.
  form_->RefreshAllWindows(kRefreshObjectLayout);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1", "o2"}));
  EXPECT_EQ(RowObject(w, 1), 0);
}

TEST_F(ObjectWindowTest, ScaleDialogRefusesTextThatIsNoNumber) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  // Captured by reference in the callback below, so changing it later changes what the next
  // opening types.
  std::string typedX = "abc";
  std::string caption;
  w.runZoomDialog = [&](TFormZoom& dialog) {
    caption = dialog.GetCaption();
    EXPECT_EQ(dialog.EditX.GetText(), "100") << "each opening starts at 100";
    dialog.EditX.SetText(typedX);
    dialog.EditY.SetText("50");
    // Returns mrOk without pressing the dialog's own button, so the window itself has to refuse
    // the text after the dialog has closed.
    return mrOk;
  };
  w.ObjectZoomFixedItem.OnClick();
  EXPECT_EQ(caption, GetUiMessage(207));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("'abc' は正しい数値ではありません"));
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 8, 4));
  EXPECT_EQ(child->Undo.GetCount(), 0);

  typedX = "50";
  w.ObjectZoomItem.OnClick();
  EXPECT_EQ(caption, GetUiMessage(206));
  EXPECT_EQ(ui_.messageBoxes.size(), 1u);
  // This command scales about the canvas origin, so the position is halved with the size: 20, 10,
  // 8, 4 becomes 10, 5, 4, 2. The fixed variant used before leaves the corner where it is.
  EXPECT_EQ(rect.bounds, NRECT(10, 5, 4, 2));
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Transform Vector");
}

TEST_F(ObjectWindowTest, HalftonePopupOnOneBitLayersOnly) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKind1);
  CDither& dither = form_->MangaSystem.dither;
  dither.SetScreen(60, 600);
  dither.SetDitherStyle(0);
  int popups = 0;
  std::string checked;
  const auto choose = [&](const char* caption) {
    TPopupMenu::SetChooser([&, caption](TPopupMenu& menu, int, int) -> TMenuItem* {
      ++popups;
      TMenuItem* pick = nullptr;
      for (int i = 0; i < menu.Items().Count(); ++i) {
        TMenuItem* item = menu.Items().Items(i);
        if (item->GetChecked()) checked = item->GetCaption();
        if (item->GetCaption() == caption) pick = item;
      }
      return pick;
    });
  };
  choose("20L");
  w.FormMouseUp(TMouseButton::mbRight, 30, 30);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(checked, "60L");
  EXPECT_EQ(dither.GetLines(), 20);
  // The screen was set up for 600 dpi above. Picking a ruling also brings in the document's own
  // resolution.
  EXPECT_EQ(dither.GetDpi(), child->Engine->GetDpi());

  choose("");
  w.FormMouseUp(TMouseButton::mbLeft, 30, 30);
  EXPECT_EQ(popups, 1) << "a plain left button";
  ui_.SetKeyDown(kObjectWinCtrl, true);
  w.FormMouseUp(TMouseButton::mbLeft, 30, 30);
  // The key is let go again so that the checks that follow do not run with Ctrl held.
  ui_.SetKeyDown(kObjectWinCtrl, false);
  EXPECT_EQ(popups, 2) << "Ctrl with the left button";
  EXPECT_EQ(checked, "20L");

  dither.SetDitherStyle(2);
  w.FormMouseUp(TMouseButton::mbRight, 30, 30);
  EXPECT_EQ(popups, 2) << "a matrix dither";
  dither.SetDitherStyle(0);
  child->Engine->SetActiveLayer(0);
  w.FormMouseUp(TMouseButton::mbRight, 30, 30);
  EXPECT_EQ(popups, 2) << "a 32-bit layer";
}

TEST_F(ObjectWindowTest, PlacementAndVisibilityAreStored) {
  {
    TFormObject& w = Make();
    EXPECT_EQ(w.GetWidth(), TFormObject::kDefaultWidth);
    EXPECT_EQ(w.GetHeight(), TFormObject::kDefaultHeight);
    EXPECT_TRUE(w.GetVisible());
    w.Close();
    // Closing the window changes its stored visibility, so the settings are saved after Close()
    // and the variable below starts at true to expose a missing entry.
    CConfigFile out;
    w.SaveSettings(out);
    bool visible = true;
    EXPECT_TRUE(out.GetBool(kObjectSection, "Visible", &visible));
    EXPECT_FALSE(visible) << "closed with its close box";
  }
  form_->Config.SetNum(kObjectSection, "Left", 120);
  form_->Config.SetNum(kObjectSection, "Top", 130);
  form_->Config.SetBool(kObjectSection, "Visible", false);
  // Place and visibility are read while the window is being made, so the settings have to be
  // filled in before this line.
  TFormObject second(*form_);
  EXPECT_EQ(second.GetLeft(), 120);
  EXPECT_EQ(second.GetTop(), 130);
  EXPECT_FALSE(second.GetVisible());
  EXPECT_FALSE(second.WantVisible);

  form_->Config = CConfigFile();
  // Width stands alone here, without Left. The stored place counts as absent, and the window falls
  // back to its default size beside the layer window.
  form_->Config.SetNum(kObjectSection, "Width", 400);
  TObjectWindowSeams hooks;
  hooks.layerWindowLeft = [] { return 500; };
  TFormObject third(*form_, hooks);
  EXPECT_EQ(third.GetWidth(), TFormObject::kDefaultWidth) << "without Left the stored size is ignored";
  EXPECT_EQ(third.GetLeft(), 500 - TFormObject::kDefaultWidth) << "its right edge on the layer window's left";
}

TEST_F(ObjectWindowTest, ClosingTheMainWindowTakesTheWindowAlong) {
  TFormObject& w = Make();
  OpenWith(kLayerKindVector);
  ASSERT_TRUE(w.GetVisible());
  form_->Close();
  // Closing may leave work in Qt's event queue; it is run here before the visibility is read.
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  EXPECT_FALSE(w.GetVisible());
}

TEST_F(ObjectWindowTest, MoveDialogMovesTheSelectedObjectsAsOneStep) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  w.runMoveDialog = [](TFormMove& dialog) {
    EXPECT_EQ(dialog.EditX.GetText(), "0") << "each opening starts at 0 pixels";
    dialog.EditX.SetText("15");
    // SetText puts the characters in the field, and the key-up handler takes them over into the
    // pixel offset, as it would after typing.
    dialog.EditXKeyUp();
    dialog.EditY.SetText("-5");
    dialog.EditYKeyUp();
    return mrOk;
  };
  w.ObjectMoveItem.OnClick();
  // The offset is added to the position alone: 20 + 15 = 35 and 10 - 5 = 5, with the size
  // unchanged.
  EXPECT_EQ(rect.bounds, NRECT(35, 5, 8, 4));
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Move Vector");
  EXPECT_EQ(child->Engine->GetCurrentLayer()->GetMoveDX(), 0.0) << "the offset is cleared";
  w.runMoveDialog = [](TFormMove&) { return mrCancel; };
  const int steps = child->Undo.GetCount();
  w.ObjectMoveItem.OnClick();
  EXPECT_EQ(child->Undo.GetCount(), steps);
}

TEST_F(ObjectWindowTest, MoveDialogOpensAtZeroPixelsWhateverWasTypedBefore) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  child->Engine->SetDpi(300);
  Add(child, Rect);
  int shown = 0;
  w.runMoveDialog = [&](TFormMove& dialog) {
    EXPECT_EQ(dialog.Dpi, 300) << "the document's resolution";
    // Item 0 is the unit an opening has to start with. The end of this callback selects another
    // one, so the second run fails if the dialog keeps it.
    for (TComboBox* units : {&dialog.ComboBoxX, &dialog.ComboBoxY}) EXPECT_EQ(units->GetItemIndex(), 0);
    EXPECT_EQ(dialog.EditX.GetText(), "0");
    EXPECT_EQ(dialog.EditY.GetText(), "0");
    EXPECT_EQ(dialog.OffsetEdit.WidthPixels, 0.0);
    // Leave inches and a value behind for the next opening.
    dialog.ComboBoxY.SetItemIndex(CUnitSizeEdit::kInch);
    dialog.ComboBoxYSelect();
    dialog.EditY.SetText("2");
    dialog.EditYKeyUp();
    ++shown;
    return mrCancel;
  };
  w.ObjectMoveItem.OnClick();
  w.ObjectMoveItem.OnClick();
  // Most checks of this test stand inside the callback, so this makes sure that it really ran both
  // times.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(ObjectWindowTest, MoveDialogRefusesAnOffsetBeyondTheRange) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  bool stayedOpen = false;
  w.runMoveDialog = [&stayedOpen](TFormMove& d) {
    // No mending callback is given, so the field still holds the refused value when the helper
    // ends the dialog.
    const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(d, d.BitBtn1, d.BitBtn2, [&d] {
      d.EditX.SetText("1e12");
      d.EditXKeyUp();
    });
    stayedOpen = answer.stayedOpen;
    return answer.result;
  };
  w.ObjectMoveItem.OnClick();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, ShapeExtentMessage());
  // Handed over all the same, the offset moves nothing.
  w.runMoveDialog = [](TFormMove& d) {
    // -3e9 is below -2147483648, the lowest 32-bit int. This callback skips the dialog's own
    // check, so the window has to test the range again before it moves anything.
    d.EditY.SetText("-3e9");
    d.EditYKeyUp();
    return mrOk;
  };
  w.ObjectMoveItem.OnClick();
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 8, 4));
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(ObjectWindowTest, ScaleDialogKeepsTheTwoPercentagesTogetherWhileLocked) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  // Holds the check box state expected at the next opening. The first run clears the box, so this
  // is set to false before the second.
  bool locked = true;
  w.runZoomDialog = [&](TFormZoom& dialog) {
    EXPECT_EQ(dialog.EditY.GetText(), "100") << "each opening starts at 100";
    EXPECT_EQ(dialog.CheckBox.GetChecked(), locked) << "the check box keeps its last state";
    dialog.EditX.SetText("50");
    dialog.EditXKeyUp();
    EXPECT_EQ(dialog.EditY.GetText(), locked ? "50" : "100");
    dialog.EditY.SetText("abc");
    dialog.EditYKeyUp();
    EXPECT_EQ(dialog.EditX.GetText(), locked ? "abc" : "50") << "the text is copied as typed";
    // With the box cleared the two fields can hold different values, 50 and 200, for the scaling
    // that follows.
    dialog.CheckBox.SetChecked(false);
    dialog.EditX.SetText("50");
    dialog.EditY.SetText("200");
    return mrOk;
  };
  w.ObjectZoomFixedItem.OnClick();
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 4, 8)) << "0.5 across, 2.0 down, the corner kept";
  locked = false;
  w.ObjectZoomFixedItem.OnClick();
  // Scales the result of the first run again: 4 * 0.5 = 2 and 8 * 2.0 = 16.
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 2, 16));
}

TEST_F(ObjectWindowTest, ScaleDialogRefusesPercentagesOutOfRange) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  // nan and inf are numbers to many text readers, so a range check has to catch them. Every
  // ordered comparison with nan is false, so a test for too small or too large alone would let it
  // through.
  for (const char* text : {"0", "-50", "1e308", "10001", "nan", "inf"}) {
    SCOPED_TRACE(text);
    w.runZoomDialog = [text](TFormZoom& dialog) {
      // X is valid here, so the refusal must come from Y, and the good half must not be applied
      // either.
      dialog.EditX.SetText("100");
      dialog.EditY.SetText(text);
      return mrOk;
    };
    const std::size_t messages = ui_.messageBoxes.size();
    w.ObjectZoomItem.OnClick();
    EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
    EXPECT_EQ(rect.bounds, NRECT(20, 10, 8, 4));
    EXPECT_EQ(child->Undo.GetCount(), 0);
  }
}

TEST_F(ObjectWindowTest, ImageDialogAppliesLiveAndTheCallersUndoStepHoldsTheStateBefore) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& image = AddImage(child, 16, 16);
  image.prop.alpha = 200;
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  // Draws the layer into its cache now, so the pixel taken before the change shows the image at
  // opacity 200.
  layer.RasterizeVectors();
  child->Engine->modified = false;
  TFormObjectImg& d = w.FormObjectImg();
  EXPECT_EQ(&d, &w.FormObjectImg()) << "made once and kept";

  // What the property command does around the dialog.
  d.LoadObject(image);
  // The property command keeps this copy so that it can take back the live changes. It has to be
  // taken before the slider moves.
  d.SavedProp = image.prop;
  const std::uint32_t before = layer.vectorCache.GetPixel(8, 8);
  d.AlphaBar.SetValue(0, 0);
  d.FormMouseUp(0, 0);
  EXPECT_EQ(image.prop.alpha, 0);
  EXPECT_NE(layer.vectorCache.GetPixel(8, 8), before) << "the canvas shows the live opacity";
  EXPECT_FALSE(child->Engine->modified) << "a live preview is not yet an edit";

  // The order matters: the properties go back to 200, then the undo step records them, then the
  // dialog's values are stored. If the step were pushed first, it would hold the live opacity 0
  // and undo would restore nothing.
  image.prop = d.SavedProp;
  child->Undo.PushVectorObject(image, child->Engine->GetCurrentLayerIndex(), 0, "Vector Property");
  ASSERT_TRUE(d.StoreObject(image.prop));
  EXPECT_EQ(image.prop.alpha, 0);
  ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo);
  EXPECT_EQ(layer.GetObjectAt(0)->GetProp().alpha, 200) << "undo returns to the state from before the dialog";
}

TEST_F(ObjectWindowTest, MoveDialogUnitsKeepTheValueInPixels) {
  TFormMove dialog;
  dialog.Dpi = 600;
  dialog.OffsetEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 0.0, 0.0, 600);
  dialog.ComboBoxX.SetItemIndex(CUnitSizeEdit::kCm);
  dialog.ComboBoxXSelect();
  dialog.EditX.SetText("1");
  dialog.EditXKeyUp();
  // One inch is 2.54 cm, so 1 cm at 600 dpi is 600 / 2.54 = 236.22 pixels.
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9);
  dialog.ComboBoxX.SetItemIndex(CUnitSizeEdit::kPixel);
  dialog.ComboBoxXSelect();
  EXPECT_EQ(dialog.EditX.GetText(), "236");
  dialog.ComboBoxX.SetItemIndex(CUnitSizeEdit::kInch);
  dialog.ComboBoxXSelect();
  // 236.22 / 600 is 0.3937, shown as 0.39. The tolerance below would catch a value taken back from
  // the shown text: 0.39 inch is 234 pixels.
  EXPECT_EQ(dialog.EditX.GetText(), "0.39");
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9) << "switching units does not round the value";
  dialog.EditX.SetText("x");
  dialog.EditXKeyUp();
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9) << "no number: the last value stays";
}

TEST_F(ObjectWindowTest, ImageCopyPutsTheObjectsPictureOnTheClipboard) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  // The clipboard outlives a single test, so it is emptied before the first check and again at the
  // end.
  platform::Clipboard().Clear();
  Add(child, Rect);
  w.ObjectItemClick();
  EXPECT_FALSE(w.ObjectConvertImageItem.GetEnabled()) << "a rectangle has no picture";
  // The item is disabled, yet the handler is called directly: with an object that has no picture
  // it must leave the clipboard empty.
  w.ObjectConvertImageItemClick();
  EXPECT_FALSE(ClipboardHasDib());
  CImage32 picture(6, 4);
  picture.Fill(0xFF336699u);
  Add(child, [&](CMangaVector& o) { EXPECT_TRUE(o.MakeImage32(picture, kVectorKindImage)); });
  w.ObjectItemClick();
  ASSERT_TRUE(w.ObjectConvertImageItem.GetEnabled());
  w.ObjectConvertImageItem.OnClick();
  EXPECT_TRUE(ClipboardHasDib());
  EXPECT_EQ(child->Undo.GetCount(), 0) << "no undo step";
  platform::Clipboard().Clear();
}

TEST_F(ObjectWindowTest, DoubleClickOnTheHalftoneSampleOpensTheLayersHalftoneDialog) {
  std::vector<int> opened;
  TObjectWindowSeams hooks;
  hooks.editLayerHalftone = [&](int layer) { opened.push_back(layer); };
  // Make() is not used here because the hooks have to be handed over before CreateWindows builds
  // the window.
  holder_ = InstallObjectWindow(*form_, hooks);
  form_->Windows().CreateWindows();
  TFormObject& w = **holder_;
  TMDIChild* child = OpenWith(kLayerKind8);
  w.FormResize();
  w.FormMouseMove(100, 30);
  w.FormDblClick();
  EXPECT_TRUE(opened.empty()) << "the histogram box";
  // The double click acts at the last position of the mouse. At height 30 that was the histogram,
  // at height 100 it is the halftone sample.
  w.FormMouseMove(100, 100);
  w.FormDblClick();
  EXPECT_EQ(opened, (std::vector<int>{child->Engine->GetCurrentLayerIndex()}));
  child->Engine->SetActiveLayer(0);
  w.FormMouseMove(100, 100);
  w.FormDblClick();
  EXPECT_EQ(opened.size(), 1u) << "a 32-bit layer has no halftone";
}

TEST_F(ObjectWindowTest, WindowMenuTabKeyAndEditClearReachTheWindow) {
  TFormObject& w = Make();
  // The window keeps two states: whether it is showing and whether the user wants it. The menu
  // command changes both, while the Tab key changes the first and leaves the second for the way
  // back.
  form_->ToggleToolWindow(TTabWindow::kObject);
  EXPECT_FALSE(w.GetVisible());
  EXPECT_FALSE(w.WantVisible) << "hidden by the user";
  form_->ToggleToolWindow(TTabWindow::kObject);
  EXPECT_TRUE(w.GetVisible());
  EXPECT_TRUE(w.WantVisible);
  ASSERT_TRUE(form_->ToolWindow(TTabWindow::kObject).showFromTab);
  form_->ToolWindow(TTabWindow::kObject).showFromTab(false);
  EXPECT_FALSE(w.GetVisible());
  EXPECT_TRUE(w.WantVisible) << "the Tab key only hides it for now";
  form_->ToolWindow(TTabWindow::kObject).showFromTab(true);
  EXPECT_TRUE(w.GetVisible());

  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  Add(child, Rect);
  // The rectangle added last is the selected one, so o2 goes and o1 stays.
  form_->DoEditClear();
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1"})) << "Edit > Clear deletes the selected object";
  child->Engine->GetCurrentLayer()->prop.locked = true;
  form_->DoEditClear();
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1"})) << "not on a locked layer";
}

TEST_F(ObjectWindowTest, EachLayerKeepsItsListScrollPosition) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  for (int i = 0; i < 12; ++i) Add(child, Rect);
  w.FormResize();
  ASSERT_TRUE(w.ScrollBarY.Widget()->isEnabled()) << "twelve rows do not fit";
  w.ScrollBarY.SetPosition(2 * kObjectWinRow);
  // The scroll handler copies the bar's position, in pixels, into the current layer. That is where
  // a later visit to this layer finds it.
  w.ScrollBarYScroll();
  EXPECT_EQ(child->Engine->GetCurrentLayer()->objectListScroll, 2 * kObjectWinRow);
  // Twelve objects have indexes 0 to 11 with 11 in the top row, so two rows further down the top
  // row shows 9.
  EXPECT_EQ(RowObject(w, 0), 9) << "scrolled by two rows";
  int other = 0;
  child->Engine->AddLayerVector(other);
  child->Engine->SetActiveLayer(other);
  // The resize makes the window read the current layer's own scroll value, which is 0 for the new
  // layer.
  w.FormResize();
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 0);
  // The new layer was put right after the first vector layer, so that one is at other - 1.
  child->Engine->SetActiveLayer(other - 1);
  w.FormResize();
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 2 * kObjectWinRow) << "back to where this layer was";
}

TEST(AddRecentFontTo, MovesToTheFrontAndDropsTheLast) {
  using TFonts = std::array<std::string, 10>;
  const TFonts start{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  TFonts fonts = start;
  // A font already in the list is moved, not added: e leaves its place, a to d shift down by one,
  // and f to j stay, so nothing is lost.
  AddRecentFontTo(fonts, "e");
  EXPECT_EQ(fonts, (TFonts{"e", "a", "b", "c", "d", "f", "g", "h", "i", "j"}));
  fonts = start;
  AddRecentFontTo(fonts, "new");
  EXPECT_EQ(fonts, (TFonts{"new", "a", "b", "c", "d", "e", "f", "g", "h", "i"}));
  fonts = start;
  // The font at the head is asked for again, and the list has to come out unchanged, without a
  // second a.
  AddRecentFontTo(fonts, "a");
  EXPECT_EQ(fonts, start);
}

TEST_F(ObjectWindowTest, LeavingTheListClearsTheHoverUnlessAPressIsHeld) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  w.FormResize();
  w.PollPointerAt(true);
  w.FormMouseMove(100, 20);
  ASSERT_EQ(w.ListPanel->GetHoveredObject(), 0);
  w.FormMouseDown(TMouseButton::mbLeft, 100, 20);
  // The pointer is reported outside the list while the button is still down. The hover has to
  // survive that, since the press belongs to the hovered row.
  w.PollPointerAt(false);
  EXPECT_EQ(w.ListPanel->GetHoveredObject(), 0) << "a press held in the list";
  w.FormMouseUp(TMouseButton::mbLeft, 100, 20);
  // Once the button is up, going in and out again clears the hover.
  w.PollPointerAt(true);
  w.PollPointerAt(false);
  EXPECT_EQ(w.ListPanel->GetHoveredObject(), -1);
}

// Keys pressed in the document window while the pointer rests on the
// visibility column of a row: with Shift the other rows show that a click
// would flip them, and without it again only the hovered one.
TEST_F(ObjectWindowTest, HeldKeysTypedInTheDocumentRepaintTheHoveredList) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  Add(child, Rect);
  w.FormResize();
  w.PollPointerAt(true);
  w.FormMouseMove(5, 20);
  ASSERT_NE(w.ListPanel->GetHoveredObject(), -1);
  // Samples the visibility column of the second row, one row height below the hovered one. A
  // change there means that a row without the pointer was repainted.
  const auto otherCell = [&] { return w.ListPanel->ListImage().GetPixel(10, CMangaViewObject::kRowHeight + 30); };
  const std::uint32_t plain = otherCell();
  std::uint16_t shift = 16;
  // The held state is changed before the key event in both directions, so a repaint during the
  // handler already sees the new state.
  ui_.SetKeyDown(shift, true);
  child->FormKeyDown(shift, 0);
  EXPECT_NE(otherCell(), plain) << "Shift marks the rows a click would flip";
  ui_.SetKeyDown(shift, false);
  child->FormKeyUp(shift, 0);
  EXPECT_EQ(otherCell(), plain);
}

TEST_F(ObjectWindowTest, TheFillWindowPassesKeysAndWheelToTheDocument) {
  std::vector<std::uint16_t> keys;
  std::vector<bool> wheels;
  TObjectFillSeams hooks;
  hooks.keyDown = [&](std::uint16_t key) { keys.push_back(key); };
  // Adds 1000 to a released key, so one list shows presses, releases and their order: 65 followed
  // by 1065.
  hooks.keyUp = [&](std::uint16_t key) { keys.push_back(static_cast<std::uint16_t>(key + 1000)); };
  hooks.wheel = [&](bool down) { wheels.push_back(down); };
  TFormObjectFiller fill(form_->Config, hooks);
  std::uint16_t key = 65;
  ASSERT_TRUE(fill.OnKeyDown);
  fill.OnKeyDown(key, TShiftState{});
  fill.OnKeyUp(key, TShiftState{});
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{65, 1065}));
  // A vertical angle of -120 is one notch towards the user, which the hook has to report as down.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(fill.Client(), &wheel);
  EXPECT_EQ(wheels, (std::vector<bool>{true}));
}

// --- The property command ---

void Undo(TMDIChild* child) { ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo); }

// The index must name a CMangaVector on the current layer, because the result of the cast is
// dereferenced at once.
const CMangaVector& ObjectAt(TMDIChild* child, int i) {
  return *dynamic_cast<const CMangaVector*>(child->Engine->GetCurrentLayer()->GetObjectAt(i));
}

TEST_F(ObjectWindowTest, ShapePropertiesApplyLiveAndOkIsOneUndoStepCancelNone) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, Rect);
  rect.prop.alpha = 200;
  rect.prop.color = 0xFF336699;
  // The document starts unmarked, so the flag seen after Cancel or OK comes from the property
  // command and not from the setup.
  child->Engine->modified = false;
  w.ObjectItemClick();
  ASSERT_TRUE(w.ObjectPropertyItem.GetEnabled()) << "Properties is bound";

  TFormObjectProperty& d = w.FormObjectProperty();
  bool liveSeen = false;
  // Cancel after live changes: the object as it was, the document unmarked.
  w.runPropertyDialog = [&](TForm& dialog) {
    EXPECT_EQ(&dialog, &d);
    // SetValue moves the slider; the object gets the value when the mouse-up handler runs.
    d.AlphaBar.SetValue(0, 10);
    d.FormMouseUp();
    liveSeen = rect.prop.alpha == 10;
    return mrCancel;
  };
  w.ObjectPropertyItem.OnClick();
  EXPECT_TRUE(liveSeen) << "the opacity reaches the object on release";
  EXPECT_EQ(rect.prop.alpha, 200);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_FALSE(child->Engine->modified);

  w.runPropertyDialog = [&](TForm&) {
    // The field shows the object's name at this opening, so what the dialog held before must not
    // survive into it.
    EXPECT_EQ(d.EditName.GetText(), "o1");
    d.EditName.SetText("renamed");
    d.AlphaBar.SetValue(0, 128);
    d.FormMouseUp();
    EXPECT_EQ(d.LabelAlpha.GetCaption(), "50%");
    d.CheckBoxRound.SetChecked(true);
    d.ComboBoxFillRound.SetText("55");
    return mrOk;
  };
  w.ObjectPropertyItem.OnClick();
  EXPECT_EQ(rect.prop.name, "renamed");
  EXPECT_EQ(rect.prop.alpha, 128);
  EXPECT_TRUE(rect.prop.round);
  // The curvature is typed as a percentage and stored as a fraction: 55 becomes 0.55.
  EXPECT_DOUBLE_EQ(rect.prop.roundRate, 0.55);
  // The live change on release and the final store together make one step, and the cancelled run
  // before made none.
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Vector Property");
  EXPECT_TRUE(child->Engine->modified);
  Undo(child);
  const TMangaVectorProp& back = ObjectAt(child, 0).prop;
  EXPECT_EQ(back.name, "o1");
  EXPECT_EQ(back.alpha, 200);
  EXPECT_FALSE(back.round);
}

TEST_F(ObjectWindowTest, AnObjectOutOfViewIsScrolledToTheMiddleUnlessSeveralAreSelected) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(50, 36, 10, 8); });
  Add(child, Rect);
  w.runPropertyDialog = [](TForm&) { return mrCancel; };
  CMangaView& view = child->View;
  // Gives the window position of the rectangle's middle: 50 + 10/2 = 55 and 36 + 8/2 = 40 on the
  // canvas.
  const auto centre = [&] {
    double x = 0.0, y = 0.0;
    view.CanvasToWindow(55, 40, &x, &y);
    return std::array<double, 2>{x, y};
  };
  // At zoom 16 the middle of the rectangle lies 880 pixels right of the canvas origin and 640
  // below it. The lambda returns nothing, as ASSERT_TRUE needs, and it checks that the rectangle
  // really is outside before the scrolling is tested.
  const auto hide = [&] {
    view.GetInfo().SetZoom(16.0);
    view.ScrollToCanvasPoint(0, 0);
    const std::array<double, 2> c = centre();
    ASSERT_TRUE(c[0] >= view.GetClientWidth() || c[1] >= view.GetClientHeight()) << "the rectangle is out of view";
  };
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  const int both[] = {0, 1};
  layer.SelectObjectsByIndex(both);
  hide();
  const std::array<double, 2> before = centre();
  w.DispatchVectorProperty(0);
  EXPECT_EQ(centre(), before) << "two objects selected: no scrolling";

  layer.objects.Select(0);
  hide();
  w.DispatchVectorProperty(0);
  const std::array<double, 2> after = centre();
  // The tolerance of 16 window pixels is one canvas pixel at this zoom.
  EXPECT_NEAR(after[0], view.GetClientWidth() / 2.0, 16.0);
  EXPECT_NEAR(after[1], view.GetClientHeight() / 2.0, 16.0);
  EXPECT_EQ(rect.prop.kind, kVectorKindRectangle);
}

TEST_F(ObjectWindowTest, ShapeDialogFieldsFollowTheKind) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  // Fixes the resolution for the unit change below: 60 pixels at 600 dpi are 0.1 inch, or 0.254
  // cm.
  child->Engine->SetDpi(600);
  CMangaVector& rect = Add(child, Rect);
  CMangaVector& ellipse = Add(child, [](CMangaVector& o) { o.MakeEllipse(2, 2, 9, 9); });
  CMangaVector& frame = Add(child, [](CMangaVector& o) { o.MakeRectFrame(2, 2, 20, 20, 60); });
  TFormObjectProperty& d = w.FormObjectProperty();

  d.LoadObject(rect);
  EXPECT_FALSE(d.CheckBoxAA.GetEnabled()) << "a rectangle without rounded corners";
  EXPECT_FALSE(d.EditLineWidth.GetEnabled());
  d.CheckBoxRound.SetChecked(true);
  EXPECT_TRUE(d.CheckBoxAA.GetEnabled());
  d.CheckBoxRound.SetChecked(false);
  EXPECT_FALSE(d.CheckBoxAA.GetEnabled());
  rect.prop.round = true;
  d.LoadObject(rect);
  EXPECT_TRUE(d.CheckBoxAA.GetEnabled()) << "a rounded rectangle may be anti-aliased";
  CMangaVector& polygon = Add(child, Polygon);
  d.LoadObject(polygon);
  // Rounding is switched on and off again because for a rectangle that takes anti-aliasing away;
  // for a polygon it must not.
  d.CheckBoxRound.SetChecked(true);
  d.CheckBoxRound.SetChecked(false);
  EXPECT_TRUE(d.CheckBoxAA.GetEnabled()) << "a polygon may be anti-aliased, rounded or not";

  const TMangaVectorProp before = ellipse.prop;
  d.LoadObject(ellipse);
  EXPECT_TRUE(d.CheckBoxAA.GetEnabled());
  EXPECT_FALSE(d.CheckBoxRound.GetEnabled());
  EXPECT_FALSE(d.ComboBoxFillRound.GetEnabled());
  EXPECT_EQ(ellipse.prop.alpha, before.alpha);
  EXPECT_EQ(ellipse.prop.round, before.round) << "opening changes nothing";

  d.LoadObject(frame);
  ASSERT_EQ(frame.prop.width, 60);
  EXPECT_EQ(d.EditLineWidth.GetText(), "60");
  d.ComboBoxWidth.SetItemIndex(CUnitSizeEdit::kCm);
  d.ComboBoxWidthChange();
  EXPECT_EQ(d.EditLineWidth.GetText(), "0.25") << "0.254 cm in the editor's two decimals";
  EXPECT_FALSE(d.UpDownLineWidth.GetEnabled());
  d.ComboBoxWidth.SetItemIndex(CUnitSizeEdit::kPixel);
  d.ComboBoxWidthChange();
  // The width goes back to 60 because the exact value is kept beside the text. Read from the shown
  // 0.25 cm it would be 59.06 pixels.
  EXPECT_EQ(d.EditLineWidth.GetText(), "60");
  EXPECT_TRUE(d.UpDownLineWidth.GetEnabled());
  d.EditLineWidth.SetText("1");
  d.EditLineWidthKeyUp();
  d.UpDownLineWidthClick(false);
  EXPECT_EQ(d.EditLineWidth.GetText(), "1") << "the lower arrow stops at 1";
  EXPECT_EQ(frame.prop.width, 1);

  EXPECT_EQ(RoundedOpacityText(128), "50%");
  // This label rounds: 254 of 255 is 99.6 percent and shows 100%, where cutting off the fraction
  // would give 99%.
  EXPECT_EQ(RoundedOpacityText(254), "100%");
  EXPECT_EQ(RoundedOpacityText(0), "0%");
}

TEST_F(ObjectWindowTest, ShapeDialogRefusesOutOfRangeValuesAndStoresNothing) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& frame = Add(child, [](CMangaVector& o) { o.MakeRectFrame(2, 2, 20, 20, 4); });
  CMangaVector& polygon = Add(child, Polygon);
  TFormObjectProperty& d = w.FormObjectProperty();
  // Each row names a text that OK must refuse and one that it must accept. The width is tested on
  // the frame and the curvature on the polygon.
  struct {
    CMangaVector* object;
    const char* what;
    void (*spoil)(TFormObjectProperty&);
    void (*mend)(TFormObjectProperty&);
  } rows[] = {
      {&frame, "width 0", [](TFormObjectProperty& f) { f.EditLineWidth.SetText("0"); },
       [](TFormObjectProperty& f) { f.EditLineWidth.SetText("2"); }},
      {&frame, "width letters", [](TFormObjectProperty& f) { f.EditLineWidth.SetText("wide"); },
       [](TFormObjectProperty& f) { f.EditLineWidth.SetText("2"); }},
      {&frame, "width too big", [](TFormObjectProperty& f) { f.EditLineWidth.SetText("100000"); },
       [](TFormObjectProperty& f) { f.EditLineWidth.SetText("2"); }},
      {&polygon, "curvature 101", [](TFormObjectProperty& f) { f.ComboBoxFillRound.SetText("101"); },
       [](TFormObjectProperty& f) { f.ComboBoxFillRound.SetText("40"); }},
      {&polygon, "curvature letters", [](TFormObjectProperty& f) { f.ComboBoxFillRound.SetText("round"); },
       [](TFormObjectProperty& f) { f.ComboBoxFillRound.SetText("40"); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    d.LoadObject(*row.object);
    const std::size_t messages = ui_.messageBoxes.size();
    const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
        d, d.BitBtnOk, d.BitBtnCancel, [&] { row.spoil(d); }, [&] { row.mend(d); });
    EXPECT_TRUE(answer.stayedOpen);
    EXPECT_EQ(answer.result, mrOk);
    // One new message per row: the spoiled value is refused once and the mended one raises
    // nothing.
    EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
  }
  d.EditLineWidth.SetText("0");
  d.LoadObject(frame);
  d.EditLineWidth.SetText("0");
  d.EditLineWidthKeyUp();
  // The rows above ended with an accepted 2 in the field, yet the frame still has 4: the dialog's
  // OK checks the value, and storing it is left to the caller.
  EXPECT_EQ(frame.prop.width, 4) << "a width OK refuses does not reach the object";
}

class ObjectTextPropertyTest : public ObjectWindowTest {
protected:
  // Registers the face used by AddText as installed. Otherwise the property command would first
  // ask about a missing face, as the test with Gone Face shows.
  ObjectTextPropertyTest() {
    platform::TFontFamily record;
    record.family = "IPAGothic";
    form_->FontList.Add("IPAGothic", record);
  }
  // The font, unit, size, line and position are set before RenderText draws the raster from them.
  // The line is added separately, since the text given to MakeText does not count as one of the
  // lines.
  CMangaVector& AddText(TMDIChild* child, const char* line) {
    return Add(child, [line](CMangaVector& o) {
      o.MakeText(line);
      o.text.SetFont("IPAGothic", 128);
      o.text.unit = kTextUnitPixel;
      o.text.charSize = 16;
      o.text.AddLine(line);
      o.bounds.Set(5, 6, 1, 1);
      o.RenderText();
    });
  }
};

TEST_F(ObjectTextPropertyTest, OneTextOkIsOneStepAndCancelAfterAPreviewRestoresTheRaster) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& text = AddText(child, "abc");
  // A full copy, raster included. After Cancel the object is compared with it pixel by pixel, so a
  // restore of the settings alone would not be enough.
  CMangaVector before;
  ASSERT_TRUE(before.Assign(text, child->Engine.get()));
  child->Engine->modified = false;
  TFormObjectText& d = w.FormObjectText();

  w.runPropertyDialog = [&](TForm& dialog) {
    EXPECT_EQ(&dialog, &d);
    EXPECT_EQ(d.GetCaption(), GetUiMessage(203));
    EXPECT_TRUE(d.Memo.GetVisible());
    // Calls the dialog's timer handler by hand instead of waiting for it to fire.
    d.TimerTimer();
    d.CheckBoxBold.SetChecked(true);
    d.EditRot.SetText("15");
    d.CheckBoxAA.SetChecked(true);  // a 32-bit raster now
    EXPECT_EQ(text.bpp, 32) << "previewed";
    return mrCancel;
  };
  w.ObjectPropertyItemClick();
  // The preview had turned the raster into 32 bits, so Cancel has to bring back the depth and the
  // one-bit picture as well.
  EXPECT_EQ(text.bpp, before.bpp);
  EXPECT_EQ(text.bounds, before.bounds);
  EXPECT_EQ(text.prop.kind, kVectorKindText);
  for (int y = 0; y < before.bounds.height; ++y)
    for (int x = 0; x < before.bounds.width; ++x) ASSERT_EQ(text.image1.GetPixel(x, y), before.image1.GetPixel(x, y));
  EXPECT_EQ(text.text.bold, 0);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_FALSE(child->Engine->modified);

  form_->RecentFonts = {"Other", "IPAGothic"};
  w.runPropertyDialog = [&](TForm&) {
    d.Memo.Lines().Clear();
    d.Memo.Lines().Add("one");
    d.Memo.Lines().Add("two");
    d.CheckBoxItalic.SetChecked(true);
    return mrOk;
  };
  w.ObjectPropertyItemClick();
  EXPECT_EQ(text.text.lines, (std::vector<std::string>{"one", "two"}));
  // The object takes its name from the first line of the new text.
  EXPECT_EQ(text.prop.name, "one");
  EXPECT_EQ(text.text.italic, 1);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Vector Property");
  EXPECT_TRUE(child->Engine->modified);
  EXPECT_EQ(form_->RecentFonts[0], "IPAGothic") << "the face moves to the head";
  EXPECT_EQ(form_->RecentFonts[1], "Other");
  Undo(child);
  EXPECT_EQ(ObjectAt(child, 0).text.lines, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(ObjectAt(child, 0).text.italic, 0);
}

TEST_F(ObjectTextPropertyTest, ADoubleClickOnATextWithTheTextToolOpensItsDialog) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  CMangaVector& text = AddText(child, "abc");
  int shown = 0;
  w.runPropertyDialog = [&](TForm& dialog) {
    EXPECT_EQ(&dialog, &w.FormObjectText());
    ++shown;
    return mrCancel;
  };
  const NRECT frame = text.GetBoundingFrame();
  // A point just inside the top left corner of the text's frame. The double click reads this
  // stored position, not one passed to it.
  child->Event.cursorPos = {frame.x + 1.5, frame.y + 1.5};
  child->FormDblClick();
  EXPECT_EQ(shown, 0) << "the brush is no text tool";
  EXPECT_EQ(child->Event.skipNextMove, 0);
  form_->ToolState.group = 2;
  form_->ToolState.sub2 = 2;
  child->FormDblClick();
  EXPECT_EQ(shown, 1);
  // The move after the dialog ends the press the double click began and
  // does nothing else.
  child->Event.stroking = 1;
  child->Event.posText = "before";
  child->Event.OnMouseMove(child->CanvasHandle(), 0, 30, 30);
  EXPECT_EQ(child->Event.stroking, 0);
  EXPECT_EQ(child->Event.posText, "before") << "the texts wait for the next move";
  // Five pixels beyond the right edge and still at the height of the text, so the frame's width is
  // what is tested.
  child->Event.cursorPos = {frame.x + frame.width + 5.0, frame.y + 1.5};
  child->FormDblClick();
  EXPECT_EQ(shown, 1) << "beside the text";
}

TEST_F(ObjectTextPropertyTest, SeveralSelectedTextsTakeTheStyleAndKeepTheirTextInOneLayerStep) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  AddText(child, "a");
  AddText(child, "b");
  Add(child, [](CMangaVector& o) { o.MakeLine({{1, 1}, {20, 20}}, false, 1.0, 2); });
  AddText(child, "c");
  AddText(child, "unselected");
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  // Picks the line as well, and leaves the last text out. The command has to skip the first and
  // must not touch the second.
  const int picked[] = {0, 1, 2, 3};
  layer.SelectObjectsByIndex(picked);
  const TMangaVectorProp line = ObjectAt(child, 2).prop;
  TFormObjectText& d = w.FormObjectText();
  w.runPropertyDialog = [&](TForm&) {
    EXPECT_EQ(d.GetCaption(), GetUiMessage(205));
    EXPECT_FALSE(d.Memo.GetVisible());
    EXPECT_FALSE(d.CheckBoxPreview.GetEnabled());
    d.CheckBoxUnder.SetChecked(true);
    d.ComboBoxSize.SetText("20");
    return mrOk;
  };
  // The index given is one of the selected texts, and the change still has to reach the others.
  w.DispatchVectorProperty(1);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  // Lines up with the object indexes; the line at 2 has no text, and the loop leaves it out.
  const char* texts[] = {"a", "b", nullptr, "c", "unselected"};
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ObjectAt(child, i).text.lines, (std::vector<std::string>{texts[i]}));
    EXPECT_EQ(ObjectAt(child, i).text.under, 1);
    EXPECT_DOUBLE_EQ(ObjectAt(child, i).text.charSize, 20.0);
  }
  EXPECT_EQ(ObjectAt(child, 4).text.under, 0) << "not selected";
  EXPECT_EQ(ObjectAt(child, 2).prop.width, line.width) << "the line is untouched";
  Undo(child);
  // One undo takes the style back from the three texts, so they were recorded as one step.
  for (int i : {0, 1, 3}) EXPECT_EQ(ObjectAt(child, i).text.under, 0);
}

TEST_F(ObjectTextPropertyTest, AFaceNotInstalledAsksFirstAndCancelChangesNothing) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& text = AddText(child, "x");
  // The object names a face that is not in the font list, which makes the command ask before it
  // opens the dialog.
  text.text.SetFont("Gone Face", 0);
  bool shown = false;
  w.runPropertyDialog = [&](TForm&) {
    shown = true;
    return mrOk;
  };
  // The answer is queued first, because the question is asked and answered while the click handler
  // runs.
  ui_.QueueAnswer(platform::msgbox::kAnswerCancel);
  const std::size_t messages = ui_.messageBoxes.size();
  w.ObjectPropertyItemClick();
  ASSERT_EQ(ui_.messageBoxes.size(), messages + 1);
  EXPECT_EQ(ui_.messageBoxes.back().text, GetUiMessage(91) + "\n\nGone Face");
  EXPECT_EQ(ui_.messageBoxes.back().buttons, platform::msgbox::kButtonsOkCancel);
  EXPECT_FALSE(shown);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  ui_.QueueAnswer(platform::msgbox::kAnswerOk);
  w.ObjectPropertyItemClick();
  EXPECT_TRUE(shown);
}

TEST_F(ObjectWindowTest, ImageAndTemplatePropertiesRecordTheStateFromBefore) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& image = AddImage(child, 30, 20);
  image.prop.alpha = 200;
  w.runPropertyDialog = [&](TForm&) {
    TFormObjectImg& d = w.FormObjectImg();
    EXPECT_EQ(d.StatusBar.GetSimpleText(), "30 * 20 (32bpp)");
    d.AlphaBar.SetValue(0, 40);
    d.FormMouseUp(0, 0);
    // Set after the release, so this value has not been applied live and reaches the object
    // through the final store.
    d.UpDownRepeatX.SetPosition(3);
    return mrOk;
  };
  w.ObjectPropertyItemClick();
  EXPECT_EQ(image.prop.alpha, 40);
  EXPECT_EQ(image.prop.repeatx, 3);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  // One undo has to take back both the live opacity and the repeat count stored at the end, giving
  // 200 and 1.
  Undo(child);
  EXPECT_EQ(ObjectAt(child, 0).prop.alpha, 200);
  EXPECT_EQ(ObjectAt(child, 0).prop.repeatx, 1);

  CMangaVector& page = Add(child, [](CMangaVector& o) { o.MakeComicTemplate("page"); });
  w.runPropertyDialog = [&](TForm&) {
    EXPECT_EQ(w.FormObjectComic().EditName.GetText(), "o2");
    w.FormObjectComic().EditName.SetText("spread");
    return mrOk;
  };
  w.ObjectPropertyItemClick();
  EXPECT_EQ(page.prop.name, "spread");
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Comic Template");
  w.runPropertyDialog = [&](TForm&) {
    w.FormObjectComic().EditName.SetText("dropped");
    return mrCancel;
  };
  w.ObjectPropertyItemClick();
  // The template is tested with OK first and then with Cancel, so the name stays at the one stored
  // by OK and not at the original o2.
  EXPECT_EQ(page.prop.name, "spread");
}

TEST_F(ObjectWindowTest, LockedLayersWarnAndOpenNothing) {
  TFormObject& w = Make();
  bool shown = false;
  w.runPropertyDialog = [&](TForm&) {
    shown = true;
    return mrOk;
  };
  for (std::int8_t kind : {kLayerKindVector, kLayerKind8}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TMDIChild* child = OpenWith(kind);
    if (kind == kLayerKindVector) Add(child, Rect);
    child->Engine->GetCurrentLayer()->prop.locked = true;
    const std::size_t messages = ui_.messageBoxes.size();
    // A vector layer is given the index of its object; a raster layer has no objects and gets -1.
    w.DispatchVectorProperty(kind == kLayerKindVector ? 0 : -1);
    ASSERT_EQ(ui_.messageBoxes.size(), messages + 1);
    EXPECT_EQ(ui_.messageBoxes.back().text, GetUiMessage(139));
    // With -1 the vector layer finds no object and returns before it looks at the lock, so its
    // count stays at one. The raster layer reaches the lock check again and warns a second time.
    w.DispatchVectorProperty(-1);
    EXPECT_EQ(ui_.messageBoxes.size(), messages + (kind == kLayerKindVector ? 1 : 2))
        << "a vector layer checks the index first";
  }
  EXPECT_FALSE(shown);
}

TEST_F(ObjectWindowTest, RasterInformationRowsOpenLevelsHalftoneOrTheDitherDialog) {
  std::vector<int> levels, halftones;
  TObjectWindowSeams hooks;
  hooks.executeFilterLevel = [&](int mode) { levels.push_back(mode); };
  hooks.editLayerHalftone = [&](int layer) { halftones.push_back(layer); };
  holder_ = InstallObjectWindow(*form_, hooks);
  form_->Windows().CreateWindows();
  TFormObject& w = **holder_;
  OpenWith(kLayerKind8);
  w.FormResize();
  // Three heights on the 8-bit layer: 30 opens the levels with mode 0, 100 opens the halftone, and
  // 250 opens nothing.
  for (int y : {30, 100, 250}) {
    w.FormMouseMove(100, y);
    w.FormDblClick();
  }
  EXPECT_EQ(levels, (std::vector<int>{0}));
  EXPECT_EQ(halftones.size(), 1u);
  TMDIChild* child = OpenWith(kLayerKind32);
  child->Engine->SetActiveLayer(0);
  w.FormResize();
  for (int y : {30, 100, 250}) {
    w.FormMouseMove(100, y);
    w.FormDblClick();
  }
  // The list still holds the 0 from the 8-bit layer. The 32-bit layer adds 0 and 1.
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 1}));
}

TEST_F(ObjectWindowTest, DitherDialogTakesARulingInRangeOnly) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKind1);
  child->Engine->SetDpi(300);
  CDither& dither = form_->MangaSystem.dither;
  TFormDither& d = w.FormDither();
  // A ruling coarser than any screen becomes the coarsest one.
  for (const auto& [text, lines] : {std::pair{"3", 5}, std::pair{"45", 45}}) {
    SCOPED_TRACE(text);
    // C++17 does not let a lambda capture a structured binding directly, so text is copied into a
    // capture of its own.
    w.runPropertyDialog = [&, text = text](TForm& dialog) {
      EXPECT_EQ(&dialog, &d);
      EXPECT_EQ(d.ComboBoxHalftoneLine.GetText(), std::to_string(dither.GetLines()));
      d.ComboBoxHalftoneLine.SetText(text);
      return mrOk;
    };
    w.DispatchVectorProperty(-1);
    // 3 is raised to 5 and accepted, while the zero and negative rulings below are refused.
    EXPECT_EQ(dither.GetLines(), lines);
    EXPECT_EQ(dither.GetDpi(), 300) << "the document's resolution";
    EXPECT_EQ(dither.GetHalftone().GetCellWidth(), CHalftoneData::CellSizeFor(lines, 300)) << "the screen rebuilt";
  }

  for (const char* text : {"0", "-5", "lines", "1001"}) {
    SCOPED_TRACE(text);
    // Puts the current setup back into the dialog, so no row starts from the text that the row
    // before left behind.
    d.LoadSetup(dither);
    const std::size_t messages = ui_.messageBoxes.size();
    const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
        d, d.BitBtnOk, d.BitBtnCancel, [&] { d.ComboBoxHalftoneLine.SetText(text); });
    EXPECT_TRUE(answer.stayedOpen) << "refused";
    EXPECT_EQ(answer.result, mrCancel);
    EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
    EXPECT_EQ(dither.GetLines(), 45) << "the setup as it was";
  }
  // Another style does not read the ruling.
  w.runPropertyDialog = [&](TForm&) {
    d.ComboBoxStyle.SetItemIndex(2);
    d.ComboBoxStyleChange();
    EXPECT_FALSE(d.ComboBoxHalftoneLine.GetEnabled());
    d.ComboBoxHalftoneLine.SetText("0");
    // Presses the dialog's OK handler for real: 0 would be refused for the halftone style, but
    // style 2 leaves the ruling unread.
    d.BitBtnOkClick();
    EXPECT_EQ(d.GetModalResult(), mrOk);
    return mrOk;
  };
  w.DispatchVectorProperty(-1);
  EXPECT_EQ(dither.GetStyle(), 2);
  EXPECT_EQ(dither.GetLines(), 45);
}

TEST_F(ObjectWindowTest, SceneObjectsGoThroughThe3DWindowSeam) {
  // The factory is shared by the whole program, so the old one is kept and set again at the end.
  // The fakes have to be in place before Make3D runs.
  const TScene3DFactory previous = SetScene3DFactory(
      {[]() -> std::unique_ptr<CObjects3DListBase> { return std::make_unique<testing_vector::CFakeList>(); },
       []() -> std::unique_ptr<CScene3DBase> { return std::make_unique<testing_vector::CFakeScene>(); }});
  int opened = 0;
  bool answer = false;
  TObjectWindowSeams hooks;
  // The hook calls beforeStore just before it changes the scene, and that call records the undo
  // step. On cancel it returns false without calling it, so nothing is recorded.
  hooks.editScene3D = [&](CMangaVector& object, const std::function<void()>& beforeStore) {
    ++opened;
    if (!answer) return false;
    beforeStore();
    static_cast<testing_vector::CFakeList&>(*object.objects3D).objects.push_back(7);
    return true;
  };
  holder_ = InstallObjectWindow(*form_, hooks);
  form_->Windows().CreateWindows();
  TFormObject& w = **holder_;
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& scene = Add(child, [](CMangaVector& o) { ASSERT_TRUE(o.Make3D("scene")); });
  w.ObjectPropertyItemClick();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(child->Undo.GetCount(), 0) << "cancelled";
  answer = true;
  w.ObjectPropertyItemClick();
  EXPECT_EQ(static_cast<testing_vector::CFakeList&>(*scene.objects3D).objects, std::vector<int>{7});
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Vector(3D)");
  EXPECT_TRUE(child->Engine->modified);
  Undo(child);
  // The step was recorded before 7 was added, so the restored scene has an empty list.
  const CMangaVector& back = ObjectAt(child, 0);
  EXPECT_TRUE(static_cast<const testing_vector::CFakeList&>(*back.objects3D).objects.empty());
  SetScene3DFactory(previous);
}

}  // namespace
}  // namespace tesk
