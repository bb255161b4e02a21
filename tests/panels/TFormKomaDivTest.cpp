// The panel division dialog: the gap texts, the picture of the division,
// the OK rule as rows and columns are typed, the gaps from the settings at
// the first showing and on "初期化", and the document window's division
// item dividing the frame under its pop-up point through the dialog.
#include "panels/TFormKomaDiv.h"

#include "program/ProgramCommands.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "tests/app/MainWindowFixture.h"
#include "vector/CMangaVector.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tesk {
namespace {

// Both outputs start at 99, so a 0 afterwards shows that the function wrote it. The texts are read
// x first: a bad or empty x gives 0 and 0 although y holds "5" or "7", while "3" with "5.5" keeps
// the 3 and gives 0 for y. The negative -2 passes unchanged.
TEST(ReadDivisionGaps, StopsAtTheFirstTextThatIsNoWholeNumber) {
  const struct {
    const char *x, *y;
    int gapX, gapY;
  } cases[] = {{"3", "5", 3, 5}, {"x", "5", 0, 0}, {"3", "5.5", 3, 0}, {"", "7", 0, 0}, {"-2", "40", -2, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " / " << c.y);
    int gx = 99, gy = 99;
    ReadDivisionGaps(c.x, c.y, gx, gy);
    EXPECT_EQ(gx, c.gapX);
    EXPECT_EQ(gy, c.gapY);
  }
}

// The rows and columns of the preview that hold ink, across its middle.
std::vector<int> InkedColumns(const CImage32& image) {
  std::vector<int> columns;
  // The outermost pixels are left out because the outline is black too. Row 20 here, and column 10
  // in the function below, lie off the dividing lines expected by the tests (row 40, columns 25
  // and 50), so a line running the other way is not taken for ink.
  for (int x = 1; x < image.GetWidth() - 1; ++x) {
    if (image.GetPixel(x, 20) == 0xFF000000u) columns.push_back(x);
  }
  return columns;
}
std::vector<int> InkedRows(const CImage32& image) {
  std::vector<int> rows;
  for (int y = 1; y < image.GetHeight() - 1; ++y) {
    if (image.GetPixel(10, y) == 0xFF000000u) rows.push_back(y);
  }
  return rows;
}

class PanelDivisionDialogTest : public testing::MainWindowFixture {
protected:
  PanelDivisionDialogTest() { InstallVectorObjects(); }
  ~PanelDivisionDialogTest() override {
    // The main window goes while the seams and the vector factory are still installed. Left to the
    // base class, it would be destroyed after they had been swapped back.
    form_.reset();
    SetCommandSeams(std::move(servicesBefore_));
    SetVectorFactory(factoryBefore_);
  }

  static void Click(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }
  static void Type(TEdit& edit, const char* text) {
    // Cleared first, since typed keys add to the text that is there. Typing passes through the
    // empty text, so the dialog has to cope with that on the way.
    edit.SetText("");
    QTest::keyClicks(edit.Widget(), text);
  }
  // Once the dialog shows: the steps, then OK (or Cancel).
  void Answer(TFormKomaDiv& d, bool ok, std::function<void(TFormKomaDiv&)> steps) {
    // Call this before the click that opens the dialog: the zero timer waits until the dialog's
    // modal loop handles events, and the button press at its end lets that loop return. The dialog
    // is captured by reference and must outlive the timer.
    QTimer::singleShot(0, [&d, ok, steps, this] {
      shown_ = d.IsModal();
      if (steps) steps(d);
      Click(ok ? d.BitBtnOk : d.BitBtnCancel);
    });
  }
  // A 600-dpi document whose vector layer holds the frame.
  TMDIChild* WithFrame(const NRECT& frame) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(1200, 1600, kLayerKindVector));
    child->Engine->SetDpi(600);
    Activate(child);
    std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
    // The cast to a reference throws std::bad_cast if the installed factory makes another class,
    // so a wrong factory ends the test here.
    dynamic_cast<CMangaVector&>(*made).MakeRectFrame(frame.x, frame.y, frame.width, frame.height, 2);
    int index = 0;
    EXPECT_NE(child->Engine->GetCurrentLayer()->AppendObject(std::move(made), index), nullptr);
    return child;
  }
  std::vector<NRECT> Frames(TMDIChild* child) {
    std::vector<NRECT> frames;
    const CMangaLayer& layer = *child->Engine->GetCurrentLayer();
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      NRECT r;
      if (layer.GetObjectAt(i)->GetRectFrame(r)) frames.push_back(r);
    }
    return frames;
  }

  // Empties the factory slot and keeps what was in it. Member initializers run before the
  // constructor body, so InstallVectorObjects fills the slot only after the earlier factory has
  // been saved for the destructor.
  TMangaVectorFactory factoryBefore_ = SetVectorFactory(nullptr);
  TCommandSeams servicesBefore_ = SetCommandSeams(ProgramCommandSeams());
  TViewSettings settings_;
  bool shown_ = false;
};

TEST_F(PanelDivisionDialogTest, PreviewAndOkFollowTheTypedCounts) {
  TFormKomaDiv d(settings_);
  d.Show();
  EXPECT_EQ(d.UpDownRow.GetPosition(), 2);
  EXPECT_EQ(d.UpDownColumn.GetPosition(), 1);
  EXPECT_TRUE(d.BitBtnOk.GetEnabled());
  EXPECT_EQ(InkedRows(d.PreviewImage), std::vector<int>{40}) << "2 rows: one line across the middle";
  EXPECT_TRUE(InkedColumns(d.PreviewImage).empty());
  EXPECT_EQ(d.PreviewImage.GetPixel(0, 0), 0xFF000000u) << "outlined";
  EXPECT_EQ(d.PreviewImage.GetPixel(74, 79), 0xFF000000u);

  Type(d.EditRow, "1");
  EXPECT_FALSE(d.BitBtnOk.GetEnabled()) << "1 x 1 divides nothing";
  EXPECT_TRUE(InkedRows(d.PreviewImage).empty());
  Type(d.EditColumn, "3");
  EXPECT_TRUE(d.BitBtnOk.GetEnabled());
  // The picture is 75 pixels wide, its last column being 74, so three equal columns part at 75 / 3
  // = 25 and at 50. In the same way 80 / 2 = 40 gave the line for two rows.
  EXPECT_EQ(InkedColumns(d.PreviewImage), (std::vector<int>{25, 50}));
}

TEST_F(PanelDivisionDialogTest, GapsComeFromTheSettingsAtTheFirstShowingAndOnInitialise) {
  settings_.frameMarginX = 7;
  settings_.frameMarginY = 11;
  settings_.frameMarginUnit = 1;
  TFormKomaDiv d(settings_);
  EXPECT_EQ(d.EditFrameMarginX.GetText(), "3") << "as made";
  d.Show();
  EXPECT_EQ(d.EditFrameMarginX.GetText(), "7");
  EXPECT_EQ(d.EditFrameMarginY.GetText(), "11");
  EXPECT_EQ(d.ComboBoxFrameMarginUnit.GetItemIndex(), 1);
  Type(d.EditFrameMarginX, "20");
  d.Hide();
  // Changed while the dialog is hidden, so a second reading of the settings at the next showing
  // would turn the typed 20 into 8.
  settings_.frameMarginX = 8;
  d.Show();
  EXPECT_EQ(d.EditFrameMarginX.GetText(), "20") << "later showings keep what was typed";
  Click(d.ButtonInit);
  EXPECT_EQ(d.EditFrameMarginX.GetText(), "8");
  EXPECT_EQ(d.Division().gapX, 8);
}

TEST_F(PanelDivisionDialogTest, TheDocumentsDivisionItemDividesTheFrameUnderThePopupPoint) {
  // The holder is shared with the installer and gets its dialog when CreateWindows runs, so it
  // must not be dereferenced before that.
  const auto holder = InstallPanelDivisionDialog(*form_);
  form_->Windows().CreateWindows();
  ASSERT_NE(*holder, nullptr) << "made at start-up";
  TFormKomaDiv& d = **holder;
  TMDIChild* child = WithFrame(NRECT(100, 100, 1000, 1400));
  child->Event.moveSnapPos = {500.9, 700.2};

  Answer(d, false, nullptr);
  child->KomaDivItem.OnClick();
  EXPECT_TRUE(shown_);
  EXPECT_EQ(Frames(child).size(), 1u) << "Cancel divides nothing";
  EXPECT_EQ(child->Undo.GetCount(), 0);

  // 2 x 1 with 3 mm gaps at 600 dpi: 0.3 cm x 600 / 2.54 = 70.87, 70 pixels.
  shown_ = false;
  Answer(d, true, [](TFormKomaDiv& dialog) {
    EXPECT_EQ(dialog.EditFrameMarginX.GetText(), "2") << "the settings' gaps at the first showing";
    Type(dialog.EditFrameMarginX, "3");
    Type(dialog.EditFrameMarginY, "3");
  });
  child->KomaDivItem2.OnClick();
  EXPECT_TRUE(shown_);
  std::vector<NRECT> cells = Frames(child);
  // Sorted from top to bottom, so the test does not depend on the order of the new frames in the
  // layer.
  std::sort(cells.begin(), cells.end(), [](const NRECT& a, const NRECT& b) { return a.y < b.y; });
  // One gap between two rows: (1400 - 70) / 2 = 665 high, and the second cell starts at 100 + 665
  // + 70 = 835. With a single column the x gap takes nothing from the width of 1000.
  EXPECT_EQ(cells, (std::vector<NRECT>{NRECT(100, 100, 1000, 665), NRECT(100, 835, 1000, 665)}));
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Div Frame");

  // Three columns of a frame 100 wide with 70-pixel gaps would be narrower than a pixel.
  TMDIChild* narrow = WithFrame(NRECT(100, 100, 100, 1400));
  narrow->Event.moveSnapPos = {150, 150};
  Answer(d, true, [](TFormKomaDiv& dialog) {
    Type(dialog.EditRow, "1");
    Type(dialog.EditColumn, "3");
    Type(dialog.EditFrameMarginX, "70");
    dialog.ComboBoxFrameMarginUnit.SetItemIndex(1);
  });
  narrow->KomaDivItem3.OnClick();
  // Two gaps of 70 need 140 pixels of a width of 100, so the frame stays whole although OK was
  // pressed, and no undo step is recorded.
  EXPECT_EQ(Frames(narrow), std::vector<NRECT>{NRECT(100, 100, 100, 1400)});
  EXPECT_EQ(narrow->Undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
