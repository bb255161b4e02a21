// The Object menu's creation commands on the real object window: each kind
// as one undo step with its label, the placement rules, the text command's
// placeholder, the image file and the scanner, and the object exchange file
// out and back in with its failures.
#include "panels/ObjectAddCommands.h"

#include "program/ProgramCommands.h"
#include "program/ProgramReaders.h"
#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "core/MessageTable.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoExecute.h"
#include "image/CImage8.h"
#include "panels/TFormObjectAdd.h"
#include "panels/TFormObjectAddPolygon.h"
#include "panels/TFormObjectComic.h"
#include "panels/TFormObjectText.h"
#include "platform/TextConvert.h"
#include "tests/panels/ObjectWindowFixture.h"
#include "tests/vector/FakeScene3D.h"

#include <QImage>

#include <tinyxml2.h>

#include <cmath>
#include <fstream>

namespace tesk {
namespace {

// While a test runs, the 3D factory is replaced by fakes and the command seams by the program's
// own. Each setter returns what it replaced, and the destructor puts that back, so later tests in
// the process start from the earlier services.
class ObjectAddTest : public testing_panels::ObjectWindowFixture {
protected:
  ObjectAddTest() {
    scenesBefore_ = SetScene3DFactory(
        {[]() -> std::unique_ptr<CObjects3DListBase> { return std::make_unique<testing_vector::CFakeList>(); },
         []() -> std::unique_ptr<CScene3DBase> { return std::make_unique<testing_vector::CFakeScene>(); }});
  }
  ~ObjectAddTest() override {
    // This body runs before the base fixture is torn down, so the earlier services are already
    // back when the fixture's own members are destroyed.
    SetScene3DFactory(scenesBefore_);
    SetCommandSeams(std::move(servicesBefore_));
  }

  // An active document of the given size whose current layer is a vector layer.
  TMDIChild* OpenVector(int width, int height) {
    TMDIChild* child = form_->CreateChildWindow("page");
    // EXPECT and not ASSERT: a fatal check returns without a value, and this method must return
    // the child.
    EXPECT_TRUE(child->Engine->Create(width, height, kLayerKind32));
    form_->FitZoomOnOpen(*child);
    Activate(child);
    int index = 0;
    // The vector layer is added to the document Create made and must end up current, because Layer
    // and At read the current layer.
    child->Engine->AddLayerVector(index);
    child->Engine->SetActiveLayer(index);
    form_->TimerWatchTimer();
    return child;
  }
  CMangaLayer& Layer(TMDIChild* child) { return *child->Engine->GetCurrentLayer(); }
  // i must name an existing vector object, since the result of the cast is dereferenced at once.
  CMangaVector& At(TMDIChild* child, int i) { return *dynamic_cast<CMangaVector*>(Layer(child).GetObjectAt(i)); }
  std::string LastLabel(TMDIChild* child) {
    // With an empty history there is no step to peek at; the empty text then fails the label check
    // instead of crashing the test.
    const auto* step = child->Undo.PeekUndo();
    return step != nullptr ? step->label : std::string();
  }
  void Undo(TMDIChild* child) { ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo); }
  // The add dialog answers OK with the typed position, size and placement.
  void AnswerAdd(TFormObject& w, int mode, double x, double y, double width, double height) {
    // The values are captured by copy, because the window calls this after AnswerAdd has returned.
    // The cast to a reference throws for another dialog, so this answer suits just the commands
    // that open TFormObjectAdd.
    w.runAddDialog = [=](TForm& form) {
      auto& dialog = dynamic_cast<TFormObjectAdd&>(form);
      dialog.PositionEdit.WidthPixels = x;
      dialog.PositionEdit.HeightPixels = y;
      dialog.SizeEdit.WidthPixels = width;
      dialog.SizeEdit.HeightPixels = height;
      dialog.ComboBoxPos.SetItemIndex(mode);
      return mrOk;
    };
  }

  TScene3DFactory scenesBefore_;
  // The shape commands make their objects through the program's services.
  TCommandSeams servicesBefore_ = SetCommandSeams(ProgramCommandSeams());
};

TEST_F(ObjectAddTest, EachShapeIsOneStepOfItsLabelInTheForegroundColour) {
  TFormObject& w = Make();
  TMDIChild* child = OpenVector(400, 300);
  child->Event.control->SetForeColor(0xFF123456);
  // One answer for all five commands: the cast gives null for a dialog that is not TFormObjectAdd,
  // and that dialog is accepted with the values it opened with.
  w.runAddDialog = [](TForm& form) {
    if (auto* add = dynamic_cast<TFormObjectAdd*>(&form)) {
      add->PositionEdit.WidthPixels = 10;
      add->PositionEdit.HeightPixels = 20;
      add->SizeEdit.WidthPixels = 100;
      add->SizeEdit.HeightPixels = 50;
      add->ComboBoxPos.SetItemIndex(kAddAtTypedPosition);
    }
    return mrOk;
  };
  struct Case {
    TMenuItem* item;
    std::int8_t kind;
    const char* label;
  };
  // The commands run in this order on one layer, so the objects end up at 0 to 4 and the checks
  // after the loop find the rectangle at 0 and the frame at 3.
  const Case cases[] = {{&w.ObjectAddRectItem, kVectorKindRectangle, "Add (Rect)"},
                        {&w.ObjectAddEllipseItem, kVectorKindEllipse, "Add (Ellipse)"},
                        {&w.ObjectAddRectFrameItem, kVectorKindRectFrame, "Add (RectFrame)"},
                        {&w.ObjectAddFrameItem, kVectorKindPolygonFrame, "Add (Frame)"},
                        {&w.ObjectAddPolygonItem, kVectorKindPolygon, "Add (Polygon)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int objects = Layer(child).GetObjectCount();
    const int steps = child->Undo.GetCount();
    // Stands for opening the menu, which decides the enabled items, so it comes before the check
    // of the item.
    w.ObjectItemClick();
    ASSERT_TRUE(c.item->GetEnabled());
    c.item->OnClick();
    ASSERT_EQ(Layer(child).GetObjectCount(), objects + 1);
    EXPECT_EQ(child->Undo.GetCount(), steps + 1);
    EXPECT_EQ(LastLabel(child), c.label);
    const CMangaVector& made = At(child, Layer(child).objects.objects.GetCurrentIndex());
    EXPECT_EQ(made.GetKind(), c.kind);
    EXPECT_EQ(made.GetColor(), 0xFF123456u);
  }
  EXPECT_EQ(At(child, 0).bounds, NRECT(10, 20, 100, 50));
  // The frame stores corners instead of a size: from (10, 20) with 100 by 50 the opposite corner
  // is (110, 70), and the list goes round from the top left by way of the top right.
  EXPECT_EQ(At(child, 3).points, (std::vector<CVector2<double>>{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));

  // Cancel: nothing.
  w.runAddDialog = [](TForm&) { return mrCancel; };
  const int steps = child->Undo.GetCount();
  w.ObjectAddRectItemClick();
  w.ObjectAddPolygonItemClick();
  w.ObjectAddComicItemClick();
  EXPECT_EQ(Layer(child).GetObjectCount(), 5);
  EXPECT_EQ(child->Undo.GetCount(), steps);
}

TEST_F(ObjectAddTest, PlacementByTheViewCentreAndTheCanvasCentre) {
  TFormObject& w = Make();
  // Odd sizes put the canvas centre on a half pixel: 500.5 less half the width, 50, is 450.5, and
  // the object lands on 450. Vertically, 400.5 less 25 gives 375.
  TMDIChild* child = OpenVector(1001, 801);
  AnswerAdd(w, kAddAtCanvasCenter, 0, 0, 100, 50);
  w.ObjectAddRectItemClick();
  EXPECT_EQ(At(child, 0).bounds, NRECT(450, 375, 100, 50));

  double cx = 0.0, cy = 0.0;
  child->View.WindowCenterToCanvas(&cx, &cy);
  // The odd size is halved in whole numbers, 101 to 50 and 51 to 25, before it is taken from the
  // centre. The result is cut toward zero, not rounded.
  AnswerAdd(w, kAddAtViewCenter, 0, 0, 101, 51);
  w.ObjectAddRectItemClick();
  EXPECT_EQ(At(child, 1).bounds.x, static_cast<int>(std::trunc(cx - 50)));
  EXPECT_EQ(At(child, 1).bounds.y, static_cast<int>(std::trunc(cy - 25)));

  AnswerAdd(w, kAddAtTypedPosition, -30, -40, 20, 20);
  w.ObjectAddEllipseItemClick();
  EXPECT_EQ(At(child, 2).bounds, NRECT(-30, -40, 20, 20)) << "positions off the canvas are kept";
}

TEST_F(ObjectAddTest, ComicTemplateAndSceneGoAfterTheCurrentObject) {
  CMangaVector* shown = nullptr;
  NRECT shownTarget;
  TObjectWindowSeams hooks;
  hooks.scene3D = [&](const NRECT& target, CMangaVector& object) {
    shown = &object;
    shownTarget = target;
    return true;
  };
  TFormObject& w = Make(std::move(hooks));
  TMDIChild* child = OpenVector(2000, 1000);
  Add(child, Rect);
  Add(child, Rect);
  // The first of two objects is made current, so an insertion after it gives index 1, where an
  // append at the end would give 2.
  Layer(child).objects.Select(0);

  w.runAddDialog = [](TForm&) { return mrOk; };
  w.ObjectAddComicItemClick();
  EXPECT_EQ(At(child, 1).GetKind(), kVectorKindComicTemplate);
  EXPECT_EQ(At(child, 1).GetProp().name, "Custom");
  EXPECT_EQ(Layer(child).objects.objects.GetCurrentIndex(), 1);
  EXPECT_EQ(LastLabel(child), "Vector (Add Template)");
  EXPECT_TRUE(child->Engine->modified);

  w.ObjectItemClick();
  ASSERT_TRUE(w.ObjectAdd3DItem.GetEnabled());
  w.ObjectAdd3DItem.OnClick();
  ASSERT_EQ(Layer(child).GetObjectCount(), 4);
  // The hook must be given the very object that stays in the layer; what it changed on a copy
  // would be lost.
  EXPECT_EQ(shown, &At(child, 2));
  EXPECT_EQ(At(child, 2).GetKind(), kVectorKindScene3D);
  EXPECT_EQ(At(child, 2).GetProp().name, GetUiMessage(46));
  EXPECT_EQ(LastLabel(child), "Vector (3D)");
  // Without a selection the target is 640 by 480 around the view centre, once that centre is
  // clamped to the canvas: a centre of (1000, 500) gives the corner (680, 260).
  double cx = 0.0, cy = 0.0;
  child->View.WindowCenterToCanvas(&cx, &cy);
  int x = 0, y = 0;
  ClampToCanvas(*child->Engine, cx, cy, x, y);
  EXPECT_EQ(At(child, 2).bounds, NRECT(x - 320, y - 240, 640, 480));
  EXPECT_EQ(shownTarget, At(child, 2).bounds);

  // A selection gives its bounds; a window that is cancelled adds nothing.
  CMangaSelect* selection = child->Engine->GetSelection();
  ASSERT_NE(selection, nullptr);
  // Two opposite corner pixels set the bounds, both ends counted: columns 100 to 139 make 40 and
  // rows 200 to 229 make 30. The centre passed in has no effect here.
  selection->mask.SetPixel(100, 200, 255);
  selection->mask.SetPixel(139, 229, 255);
  EXPECT_EQ(Scene3DTarget(*child->Engine, cx, cy), NRECT(100, 200, 40, 30));
  w.Seams.scene3D = [](const NRECT&, CMangaVector&) { return false; };
  const int steps = child->Undo.GetCount();
  w.ObjectAdd3DItemClick();
  EXPECT_EQ(Layer(child).GetObjectCount(), 4);
  EXPECT_EQ(child->Undo.GetCount(), steps);
  EXPECT_EQ(Layer(child).objects.objects.GetCurrentIndex(), 2) << "the selection is as it was";

  // Undo takes the scene out again.
  w.Seams.scene3D = {};
  // The cancelled attempt recorded no step, so the newest one is still the accepted scene, and
  // three objects remain.
  Undo(child);
  EXPECT_EQ(Layer(child).GetObjectCount(), 3);
}

TEST_F(ObjectAddTest, TextPlaceholderStandsOnlyWhileTheDialogIsUp) {
  std::vector<std::string> seen;  // the layer's names while the dialog was up
  NRECT placeholderBox;
  bool answer = false;
  TObjectWindowSeams hooks;
  // Called while the dialog would be up, so the layer still holds the placeholder. answer is
  // captured by reference: false cancels now, and setting it to true later makes the same hook
  // accept.
  hooks.newText.show = [&](const CMangaVector& placeholder) {
    const CMangaLayer* layer = form_->ActiveChild()->Engine->GetCurrentLayer();
    seen.clear();
    for (int i = 0; i < layer->GetObjectCount(); ++i) seen.push_back(layer->GetObjectAt(i)->GetProp().name);
    placeholderBox = placeholder.bounds;
    return answer;
  };
  hooks.newText.fill = [](CMangaVector& object) {
    object.SetName("hello");
    object.text.AddLine("hello");
  };
  TFormObject& w = Make(std::move(hooks));
  TMDIChild* child = OpenVector(300, 200);
  Add(child, Rect);
  Add(child, Rect);
  Add(child, Rect);
  // Two selected, the first current: the placeholder follows the higher one.
  CMangaLayer& layer = Layer(child);
  layer.objects.Select(0);
  // Objects 0 and 2 are selected and 0 is current. The placeholder goes above the highest selected
  // one, to index 3, but the finished text goes after the current one, to index 1.
  layer.objects.flags.SetAt(2, true);
  const int steps = child->Undo.GetCount();
  const bool modified = child->Engine->modified;

  w.AddTextObject(15, 25);
  const std::string editing = GetUiMessage(9);
  EXPECT_EQ(seen, (std::vector<std::string>{"o1", "o2", "o3", editing}));
  EXPECT_EQ(placeholderBox.x, 15);
  EXPECT_EQ(placeholderBox.y, 25);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1", "o2", "o3"})) << "cancelled";
  EXPECT_EQ(layer.objects.objects.GetCurrentIndex(), 0);
  EXPECT_EQ(layer.objects.CountSelected(), 1);
  EXPECT_EQ(child->Undo.GetCount(), steps);
  EXPECT_EQ(child->Engine->modified, modified);

  // The cancelled call left a single object selected, so the second flag is set again to give the
  // accepted call the same start.
  layer.objects.flags.SetAt(2, true);
  answer = true;
  w.AddTextObject(15, 25);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"o1", "hello", "o2", "o3"}))
      << "right after the object that was current";
  EXPECT_EQ(At(child, 1).GetKind(), kVectorKindText);
  EXPECT_EQ(At(child, 1).bounds.x, 15);
  EXPECT_EQ(At(child, 1).bounds.y, 25);
  EXPECT_EQ(LastLabel(child), "Vector (Add Text)");
  EXPECT_EQ(child->Undo.GetCount(), steps + 1);

  // The text tool's click and the menu's clamped view centre.
  ASSERT_TRUE(form_->DocumentSeams.addTextAt);
  // The text made just before is current at 1, so this one is found at 2; answer is still true.
  form_->DocumentSeams.addTextAt(7, 9);
  EXPECT_EQ(At(child, 2).bounds.x, 7);
  EXPECT_EQ(At(child, 2).bounds.y, 9);
  int x = -1, y = -1;
  // The far edge is included: 500.2 becomes 200, the canvas height, not 199. Inside the canvas the
  // fraction is dropped, as 12.9 becomes 12 below.
  ClampToCanvas(*child->Engine, -20.7, 500.2, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 200);
  ClampToCanvas(*child->Engine, 12.9, -0.5, x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 0);
}

// The window's own text dialog: its memo's text becomes the object's; the
// 3D item waits for a 3D window.
TEST_F(ObjectAddTest, TextThroughTheTextDialogAndNoSceneWithoutItsWindow) {
  TFormObject& w = Make();
  TMDIChild* child = OpenVector(100, 100);
  w.ObjectItemClick();
  EXPECT_TRUE(w.ObjectAddNameItem.GetEnabled());
  // The fixture's fake 3D factory is installed here too, yet the item is off: it depends on the
  // scene3D hook, which this test does not pass.
  EXPECT_FALSE(w.ObjectAdd3DItem.GetEnabled());
  w.runAddDialog = [&](TForm& form) {
    auto& dialog = dynamic_cast<TFormObjectText&>(form);
    EXPECT_EQ(dialog.GetCaption(), GetUiMessage(204));
    EXPECT_EQ(Layer(child).GetObjectCount(), 1) << "the placeholder";
    // The memo holds Shift-JIS bytes, so the UTF-8 literal is converted, and the name is compared
    // in the same encoding.
    dialog.Memo.SetText(platform::Utf8ToSjis("こんにちは"));
    return mrOk;
  };
  w.ObjectAddNameItem.OnClick();
  ASSERT_EQ(Layer(child).GetObjectCount(), 1);
  EXPECT_EQ(At(child, 0).GetKind(), kVectorKindText);
  EXPECT_EQ(At(child, 0).GetProp().name, platform::Utf8ToSjis("こんにちは"));
  EXPECT_EQ(LastLabel(child), "Vector (Add Text)");
}

TEST_F(ObjectAddTest, ImageFileBecomesAnObjectOrAMessage) {
  TFormObject& w = Make();
  form_->Readers().ImportImageFile = ProgramReaders().ImportImageFile;
  TMDIChild* child = OpenVector(200, 200);
  child->Engine->SetDpi(350);
  Add(child, Rect);
  const std::string png = home_.Path() + "/photo.png";
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(QColor(10, 200, 30));
  ASSERT_TRUE(picture.save(QString::fromStdString(png)));
  ui_.QueueFiles({{png}, 1});
  w.ObjectAddImageItemClick();
  ASSERT_EQ(Layer(child).GetObjectCount(), 2);
  const CMangaVector& image = At(child, 1);
  EXPECT_EQ(image.GetKind(), kVectorKindImage);
  EXPECT_EQ(image.GetProp().name, "photo.png");
  EXPECT_EQ(image.GetProp().dpi, 350);
  EXPECT_EQ(image.bounds.x, 0);
  EXPECT_EQ(image.bounds.y, 0);
  EXPECT_EQ(LastLabel(child), "Vector (Add)");
  ASSERT_FALSE(ui_.fileDialogs.empty());
  EXPECT_EQ(ui_.fileDialogs.back().filter, form_->MangaSystem.GetImageFilter());

  const std::string broken = home_.Path() + "/broken.png";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // import opens the file.
  std::ofstream(broken) << "not a picture";
  ui_.QueueFiles({{broken}, 1});
  const int steps = child->Undo.GetCount();
  w.ObjectAddImageItemClick();
  EXPECT_EQ(Layer(child).GetObjectCount(), 2);
  EXPECT_EQ(child->Undo.GetCount(), steps);
  ASSERT_FALSE(ui_.messageBoxes.empty());
  EXPECT_EQ(ui_.messageBoxes.back().text, GetUiMessage(87) + "\n\n" + broken);
}

// A scanned image arrives as an undoable image object that marks the document changed.
TEST_F(ObjectAddTest, ScanBecomesAnUndoableImageObject) {
  TFormObject& w = Make();
  TMDIChild* child = OpenVector(200, 200);
  // Four objects with index 2 current tell an insertion at 3 from an append at 4.
  for (int i = 0; i < 4; ++i) Add(child, Rect);
  Layer(child).objects.Select(2);
  // Cleared after the setup, so the check for true below can be answered by the scan alone.
  child->Engine->modified = false;
  // Three images are offered and bpp tells which one was filled: 8 goes with i8. The resolution
  // also comes back from the scan, so the object carries its 300.
  w.acquireScan = [](CImage32*, CImage8* i8, CImage1*, int& bpp, int& dpi) {
    i8->Resize(16, 8);
    bpp = 8;
    dpi = 300;
    return true;
  };
  const int steps = child->Undo.GetCount();
  w.ObjectImportTwainItemClick();
  ASSERT_EQ(Layer(child).GetObjectCount(), 5);
  const CMangaVector& scan = At(child, 3);
  EXPECT_EQ(scan.GetKind(), kVectorKindImage);
  EXPECT_EQ(scan.bpp, 8);
  EXPECT_EQ(scan.GetProp().name, GetUiMessage(0));
  EXPECT_EQ(scan.GetProp().dpi, 300);
  EXPECT_EQ(Layer(child).objects.objects.GetCurrentIndex(), 3);
  EXPECT_EQ(Layer(child).objects.CountSelected(), 1);
  EXPECT_EQ(child->Undo.GetCount(), steps + 1);
  EXPECT_EQ(LastLabel(child), "Vector (Add)");
  EXPECT_TRUE(child->Engine->modified);
  Undo(child);
  EXPECT_EQ(Layer(child).GetObjectCount(), 4);

  w.acquireScan = [](CImage32*, CImage8*, CImage1*, int&, int&) { return false; };
  w.ObjectImportTwainItemClick();
  EXPECT_EQ(Layer(child).GetObjectCount(), 4);
}

TEST_F(ObjectAddTest, ExchangeFileRoundTripAndItsFailures) {
  TFormObject& w = Make();
  TMDIChild* from = OpenVector(2000, 3000);
  Add(from, Rect);
  Add(from, Polygon);
  Add(from, [](CMangaVector& o) { o.MakeEllipse(100, 200, 30, 40); });
  const std::string path = home_.Path() + "/shapes.qvl";
  // The name is queued without an extension, while path, with .qvl, is where the file is expected.
  ui_.QueueFiles({{home_.Path() + "/shapes"}, 1});
  EXPECT_TRUE(w.ExportObjectsDialog());
  ASSERT_FALSE(ui_.fileDialogs.empty());
  EXPECT_TRUE(ui_.fileDialogs.back().save);
  EXPECT_EQ(ui_.fileDialogs.back().filter, "QVL (*.qvl)|*.qvl");
  // The file is read as plain XML, apart from the import: a VL root with the document's size and
  // one S for each object.
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << "the default extension was added";
  const tinyxml2::XMLElement* root = doc.FirstChildElement("VL");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Attribute("w"), "2000");
  EXPECT_STREQ(root->Attribute("h"), "3000");
  int shapes = 0;
  for (const auto* s = root->FirstChildElement("S"); s != nullptr; s = s->NextSiblingElement("S")) ++shapes;
  EXPECT_EQ(shapes, 3);

  TMDIChild* to = OpenVector(1000, 1000);
  // Five objects here against three in the file: a count of 3 afterwards shows that the import
  // replaces the layer's objects and does not add to them.
  for (int i = 0; i < 5; ++i) Add(to, Rect);
  ui_.QueueFiles({{path}, 1});
  w.ObjectImportFileItemClick();
  ASSERT_EQ(Layer(to).GetObjectCount(), 3);
  EXPECT_EQ(Names(to), (std::vector<std::string>{"o1", "o2", "o3"}));
  EXPECT_EQ(At(to, 2).bounds, NRECT(100, 200, 30, 40)) << "stored coordinates, whatever the document size";
  // Imported objects must belong to the document they arrive in, not to the one they were exported
  // from.
  EXPECT_EQ(At(to, 0).GetEngine(), to->Engine.get());
  EXPECT_EQ(LastLabel(to), "Vector (Import)");
  Undo(to);
  EXPECT_EQ(Layer(to).GetObjectCount(), 5);

  // A file that is not an object file leaves the layer, records nothing and says so.
  struct Bad {
    const char* name;
    const char* content;
  };
  // Three ways to fail: text that is not XML, XML whose root is not VL, and no file at all. Each
  // must give one message with the full path.
  for (const Bad& bad : {Bad{"text.qvl", "just some words"}, Bad{"other.qvl", "<?xml version=\"1.0\"?><X/>"},
                         Bad{"missing.qvl", nullptr}}) {
    SCOPED_TRACE(bad.name);
    const std::string file = home_.Path() + "/" + bad.name;
    // A null content writes nothing, so missing.qvl is never created.
    if (bad.content != nullptr) std::ofstream(file) << bad.content;
    const int steps = to->Undo.GetCount();
    const std::size_t boxes = ui_.messageBoxes.size();
    EXPECT_FALSE(w.ImportObjects(file));
    EXPECT_EQ(Layer(to).GetObjectCount(), 5);
    EXPECT_EQ(to->Undo.GetCount(), steps);
    ASSERT_EQ(ui_.messageBoxes.size(), boxes + 1);
    EXPECT_EQ(ui_.messageBoxes.back().text, GetUiMessage(87) + "\n\n" + file);
  }

  // A write that fails says so, and answers false.
  const std::size_t boxes = ui_.messageBoxes.size();
  EXPECT_FALSE(w.ExportObjects(home_.Path() + "/no/such/folder/x.qvl"));
  ASSERT_EQ(ui_.messageBoxes.size(), boxes + 1);
  EXPECT_EQ(ui_.messageBoxes.back().text, GetUiMessage(12));
  // No file is queued for this dialog, and that counts as a cancel.
  EXPECT_FALSE(w.ExportObjectsDialog()) << "cancelled";
}

}  // namespace
}  // namespace tesk
