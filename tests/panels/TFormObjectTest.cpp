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
#include "platform/CClipboard.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/RefreshFlags.h"
#include "engine/UndoExecute.h"
#include "panels/ObjectMenuRules.h"
#include "panels/ShapeExtent.h"
#include "panels/TFormMove.h"
#include "panels/TFormObjectFill.h"
#include "panels/TFormObjectImg.h"
#include "panels/TFormZoom.h"
#include "tests/panels/DialogSteps.h"
#include "platform/TextConvert.h"
#include "platform_qt/TPopupMenu.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/panels/ObjectWindowFixture.h"
#include "vector/CMangaVector.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint16_t kObjectWinCtrl = 17;
constexpr int kObjectWinRow = CMangaViewObject::kRowHeight;

using ObjectWindowTest = testing_panels::ObjectWindowFixture;

TEST_F(ObjectWindowTest, CaptionAndMenusFollowTheCurrentLayer) {
  TFormObject& w = Make();
  EXPECT_EQ(w.GetCaption(), GetUiMessage(76)) << "no document";
  EXPECT_FALSE(w.ObjectItem.GetEnabled());
  EXPECT_FALSE(w.SelectItem.GetEnabled());

  TMDIChild* child = OpenWith(kLayerKindVector);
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
  EXPECT_FALSE(ObjectMenuState(&engine).addComic.value_or(true));
  EXPECT_FALSE(ObjectMenuState(&engine).transformEntries.value_or(true));

  EXPECT_FALSE(ObjectMenuState(nullptr).remove);
  engine.SetActiveLayer(0);
  const TObjectMenuState raster = ObjectMenuState(&engine);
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
  EXPECT_EQ(frame.points, (std::vector<CVector2<double>>{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
  EXPECT_EQ(frame.GetProp().width, 3) << "keeps its own line width";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Vector Convert");
  w.ObjectItemClick();
  EXPECT_TRUE(w.ObjectConvertFrameRectItem.GetEnabled()) << "an axis-aligned outline";
  w.ObjectConvertFrameRectItem.OnClick();
  EXPECT_EQ(frame.GetKind(), kVectorKindRectFrame);
  EXPECT_EQ(frame.bounds, NRECT(10, 20, 100, 50));
  ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo);
  auto* back = dynamic_cast<CMangaVector*>(child->Engine->GetCurrentLayer()->GetObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), kVectorKindPolygonFrame);

  // A turned square is no rectangle: nothing happens, nothing is recorded.
  back->MakeFrame({{5, 0}, {10, 5}, {5, 10}, {0, 5}}, 2);
  const int steps = child->Undo.GetCount();
  w.ObjectItemClick();
  EXPECT_FALSE(w.ObjectConvertFrameRectItem.GetEnabled());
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
  form_->RefreshAllWindows(kRefreshObjectLayout);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1", "o2"}));
  EXPECT_EQ(RowObject(w, 1), 0);
}

TEST_F(ObjectWindowTest, ScaleDialogRefusesTextThatIsNoNumber) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  std::string typedX = "abc";
  std::string caption;
  w.runZoomDialog = [&](TFormZoom& dialog) {
    caption = dialog.GetCaption();
    EXPECT_EQ(dialog.EditX.GetText(), "100") << "each opening starts at 100";
    dialog.EditX.SetText(typedX);
    dialog.EditY.SetText("50");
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
  EXPECT_EQ(dither.GetDpi(), child->Engine->GetDpi());

  choose("");
  w.FormMouseUp(TMouseButton::mbLeft, 30, 30);
  EXPECT_EQ(popups, 1) << "a plain left button";
  ui_.SetKeyDown(kObjectWinCtrl, true);
  w.FormMouseUp(TMouseButton::mbLeft, 30, 30);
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
    CConfigFile out;
    w.SaveSettings(out);
    bool visible = true;
    EXPECT_TRUE(out.GetBool(kObjectSection, "Visible", &visible));
    EXPECT_FALSE(visible) << "closed with its close box";
  }
  form_->Config.SetNum(kObjectSection, "Left", 120);
  form_->Config.SetNum(kObjectSection, "Top", 130);
  form_->Config.SetBool(kObjectSection, "Visible", false);
  TFormObject second(*form_);
  EXPECT_EQ(second.GetLeft(), 120);
  EXPECT_EQ(second.GetTop(), 130);
  EXPECT_FALSE(second.GetVisible());
  EXPECT_FALSE(second.WantVisible);

  form_->Config = CConfigFile();
  form_->Config.SetNum(kObjectSection, "Width", 400);
  TObjectWindowHooks hooks;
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
    dialog.EditXKeyUp();
    dialog.EditY.SetText("-5");
    dialog.EditYKeyUp();
    return mrOk;
  };
  w.ObjectMoveItem.OnClick();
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
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(ObjectWindowTest, MoveDialogRefusesAnOffsetBeyondTheRange) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  bool stayedOpen = false;
  w.runMoveDialog = [&stayedOpen](TFormMove& d) {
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
    dialog.CheckBox.SetChecked(false);
    dialog.EditX.SetText("50");
    dialog.EditY.SetText("200");
    return mrOk;
  };
  w.ObjectZoomFixedItem.OnClick();
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 4, 8)) << "0.5 across, 2.0 down, the corner kept";
  locked = false;
  w.ObjectZoomFixedItem.OnClick();
  EXPECT_EQ(rect.bounds, NRECT(20, 10, 2, 16));
}

TEST_F(ObjectWindowTest, ScaleDialogRefusesPercentagesOutOfRange) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  CMangaVector& rect = Add(child, [](CMangaVector& o) { o.MakeRect(20, 10, 8, 4); });
  for (const char* text : {"0", "-50", "1e308", "10001", "nan", "inf"}) {
    SCOPED_TRACE(text);
    w.runZoomDialog = [text](TFormZoom& dialog) {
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
  CMangaVector& image = Add(child, [](CMangaVector& o) {
    CImage32 pixels(16, 16);
    pixels.Fill(0xFF0000FF);
    ASSERT_TRUE(o.MakeImage32(pixels, kVectorKindImage));
  });
  image.prop.alpha = 200;
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  layer.RasterizeVectors();
  child->Engine->modified = false;
  TFormObjectImg& d = w.FormObjectImg();
  EXPECT_EQ(&d, &w.FormObjectImg()) << "made once and kept";

  // What the property command does around the dialog.
  d.LoadObject(image);
  d.SavedProp = image.prop;
  const std::uint32_t before = layer.vectorCache.GetPixel(8, 8);
  d.AlphaBar.SetValue(0, 0);
  d.FormMouseUp(0, 0);
  EXPECT_EQ(image.prop.alpha, 0);
  EXPECT_NE(layer.vectorCache.GetPixel(8, 8), before) << "the canvas shows the live opacity";
  EXPECT_FALSE(child->Engine->modified) << "a live preview is not yet an edit";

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
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9);
  dialog.ComboBoxX.SetItemIndex(CUnitSizeEdit::kPixel);
  dialog.ComboBoxXSelect();
  EXPECT_EQ(dialog.EditX.GetText(), "236");
  dialog.ComboBoxX.SetItemIndex(CUnitSizeEdit::kInch);
  dialog.ComboBoxXSelect();
  EXPECT_EQ(dialog.EditX.GetText(), "0.39");
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9) << "switching units does not round the value";
  dialog.EditX.SetText("x");
  dialog.EditXKeyUp();
  EXPECT_NEAR(dialog.OffsetEdit.WidthPixels, 600 / 2.54, 1e-9) << "no number: the last value stays";
}

TEST_F(ObjectWindowTest, ImageCopyPutsTheObjectsPictureOnTheClipboard) {
  TFormObject& w = Make();
  TMDIChild* child = OpenWith(kLayerKindVector);
  platform::Clipboard().Clear();
  Add(child, Rect);
  w.ObjectItemClick();
  EXPECT_FALSE(w.ObjectConvertImageItem.GetEnabled()) << "a rectangle has no picture";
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
  TObjectWindowHooks hooks;
  hooks.editLayerHalftone = [&](int layer) { opened.push_back(layer); };
  holder_ = InstallObjectWindow(*form_, hooks);
  form_->Windows().CreateWindows();
  TFormObject& w = **holder_;
  TMDIChild* child = OpenWith(kLayerKind8);
  w.FormResize();
  w.FormMouseMove(100, 30);
  w.FormDblClick();
  EXPECT_TRUE(opened.empty()) << "the histogram box";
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
  form_->ToggleToolWindow(TTabWindow::kObject);
  EXPECT_FALSE(w.GetVisible());
  EXPECT_FALSE(w.WantVisible) << "hidden by the user";
  form_->ToggleToolWindow(TTabWindow::kObject);
  EXPECT_TRUE(w.GetVisible());
  EXPECT_TRUE(w.WantVisible);
  ASSERT_TRUE(form_->MainSeams.showToolWindow);
  form_->MainSeams.showToolWindow(TTabWindow::kObject, false);
  EXPECT_FALSE(w.GetVisible());
  EXPECT_TRUE(w.WantVisible) << "the Tab key only hides it for now";
  form_->MainSeams.showToolWindow(TTabWindow::kObject, true);
  EXPECT_TRUE(w.GetVisible());

  TMDIChild* child = OpenWith(kLayerKindVector);
  Add(child, Rect);
  Add(child, Rect);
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
  w.ScrollBarYScroll();
  EXPECT_EQ(child->Engine->GetCurrentLayer()->objectListScroll, 2 * kObjectWinRow);
  EXPECT_EQ(RowObject(w, 0), 9) << "scrolled by two rows";
  int other = 0;
  child->Engine->AddLayerVector(other);
  child->Engine->SetActiveLayer(other);
  w.FormResize();
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 0);
  child->Engine->SetActiveLayer(other - 1);
  w.FormResize();
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 2 * kObjectWinRow) << "back to where this layer was";
}

TEST(AddRecentFontTo, MovesToTheFrontAndDropsTheLast) {
  using TFonts = std::array<std::string, 10>;
  const TFonts start{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  TFonts fonts = start;
  AddRecentFontTo(fonts, "e");
  EXPECT_EQ(fonts, (TFonts{"e", "a", "b", "c", "d", "f", "g", "h", "i", "j"}));
  fonts = start;
  AddRecentFontTo(fonts, "new");
  EXPECT_EQ(fonts, (TFonts{"new", "a", "b", "c", "d", "e", "f", "g", "h", "i"}));
  fonts = start;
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
  w.PollPointerAt(false);
  EXPECT_EQ(w.ListPanel->GetHoveredObject(), 0) << "a press held in the list";
  w.FormMouseUp(TMouseButton::mbLeft, 100, 20);
  w.PollPointerAt(true);
  w.PollPointerAt(false);
  EXPECT_EQ(w.ListPanel->GetHoveredObject(), -1);
}

TEST_F(ObjectWindowTest, TheFillWindowPassesKeysAndWheelToTheDocument) {
  std::vector<std::uint16_t> keys;
  std::vector<bool> wheels;
  TObjectFillHooks hooks;
  hooks.keyDown = [&](std::uint16_t key) { keys.push_back(key); };
  hooks.keyUp = [&](std::uint16_t key) { keys.push_back(static_cast<std::uint16_t>(key + 1000)); };
  hooks.wheel = [&](bool down) { wheels.push_back(down); };
  TFormObjectFiller fill(form_->Config, hooks);
  std::uint16_t key = 65;
  ASSERT_TRUE(fill.OnKeyDown);
  fill.OnKeyDown(key, TShiftState{});
  fill.OnKeyUp(key, TShiftState{});
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{65, 1065}));
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(fill.Client(), &wheel);
  EXPECT_EQ(wheels, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace tesk
