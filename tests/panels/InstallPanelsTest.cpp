// The program's wiring of the layer and object windows: the free rotation
// asks its dialog, the application's dithering follows the active document
// in the style the binarisation dialog chose, and the tool options draw
// their gradation swatch with the object-fill panel.
#include "program/InstallPanels.h"

#include "app/TFormControl.h"
#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/CommandSeams.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaEngine.h"
#include "image/CDither.h"
#include "panels/TFormDither.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace tesk {
namespace {

class InstallPanelsTest : public testing::MainWindowFixture {
protected:
  InstallPanelsTest() : MainWindowFixture([](TShellSeams& seams) { InstallPanels(seams, nullptr); }) {
    form_->Windows().CreateWindows();
  }
  ~InstallPanelsTest() override { SetCommandSeams(seamsBefore_); }
  // An active document of the resolution, as the watch timer sees it.
  TMDIChild* Open(std::int8_t kind, int dpi) {
    TMDIChild* child = MainWindowFixture::Open(kind);
    child->Engine->SetDpi(dpi);
    form_->TimerWatchTimer();
    return child;
  }
  void Activate(TMDIChild* child) {
    MainWindowFixture::Activate(child);
    form_->TimerWatchTimer();
  }
  CDither& Dither() { return form_->MangaSystem.dither; }

  const TCommandSeams seamsBefore_ = CommandSeams();
};

TEST_F(InstallPanelsTest, TheDitheringFollowsTheActiveDocumentsResolution) {
  TMDIChild* fine = Open(kLayerKind1, 600);
  TMDIChild* coarse = Open(kLayerKind1, 300);
  EXPECT_EQ(Dither().GetDpi(), 300);
  const int cell300 = Dither().GetHalftone().GetCellWidth();
  Activate(fine);
  EXPECT_EQ(Dither().GetDpi(), 600);
  EXPECT_NE(Dither().GetHalftone().GetCellWidth(), cell300) << "the screen rebuilt for the resolution";
  (void)coarse;
}

// The tool options' swatch is the object-fill panel's, in the current
// colours: foreground at the ramp's start, background at its end.
TEST_F(InstallPanelsTest, TheGradationSwatchShowsTheCurrentColours) {
  ASSERT_NE(form_->FormControl, nullptr);
  TFormControl& options = *form_->FormControl;
  form_->MangaControl->SetForeColor(0xFFFF0000u);
  form_->MangaControl->backColor = 0xFF0000FFu;
  form_->FormToolbar->SelectToolSlot(13, false);  // the gradation
  options.RedrawPreviews();
  const CImage32& swatch = options.GradPreview;
  EXPECT_EQ(swatch.GetPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(swatch.GetPixel(40, 40), 0xFF0000FFu);
  const std::uint32_t middle = swatch.GetPixel(22, 22);
  EXPECT_GT(middle >> 16 & 0xFF, 0x40u);
  EXPECT_GT(middle & 0xFF, 0x40u);

  // Foreground only: the ramp fades into the checkerboard behind it.
  options.ComboBoxGradFill.SetItemIndex(1);
  options.RedrawPreviews();
  EXPECT_EQ(swatch.GetPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(swatch.GetPixel(40, 40) & 0xFFu, swatch.GetPixel(40, 40) >> 16 & 0xFFu) << "grey, not blue";
}

TEST(UpdateDitherSetupTest, RebuildsOnlyWhenTheHalftoneScreenWouldDiffer) {
  // The setup's ruling is changed without a rebuild first; a rebuild shows
  // as the cell of that ruling.
  struct TCase {
    const char* what;
    int chosen, current, setupDpi, documentDpi;
    bool force, rebuilt;
  } const cases[] = {
      {"halftone, same resolution", 0, 0, 600, 600, false, false},
      {"halftone, forced", 0, 0, 600, 600, true, true},
      {"halftone, another resolution", 0, 0, 600, 300, false, true},
      {"halftone chosen over another style", 0, 2, 600, 600, false, true},
      {"another style, same resolution", 1, 1, 600, 600, false, true},
      {"a matrix style", 3, 0, 600, 600, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFormDither dialog;
    dialog.ComboBoxStyle.SetItemIndex(c.chosen);
    CDither dither;
    dither.SetScreen(60, c.setupDpi);
    dither.SetDitherStyle(static_cast<std::uint8_t>(c.current));
    const int before = dither.GetHalftone().GetCellWidth();
    dither.SetScreen(20, c.setupDpi);
    UpdateDitherSetup(dialog, dither, c.documentDpi, c.force);
    EXPECT_EQ(dither.GetStyle(), c.rebuilt ? c.chosen : c.current);
    EXPECT_EQ(dither.GetDpi(), c.rebuilt ? c.documentDpi : c.setupDpi);
    if (c.chosen == 0) {
      EXPECT_EQ(dither.GetHalftone().GetCellWidth(),
                c.rebuilt ? CHalftoneData::CellSizeFor(20, c.documentDpi) : before);
    }
  }
}

TEST_F(InstallPanelsTest, TheFreeRotationAsksItsDialog) {
  TMDIChild* child = Open(kLayerKind32, 600);
  const auto& ask = CommandSeams().askRotationAngle;
  ASSERT_TRUE(ask) << "installed with the dialog";
  int shown = 0;
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      ++shown;
      QTest::keyClick(dialog, Qt::Key_Escape);
    }
  });
  double angle = 1.0;
  bool smooth = false;
  EXPECT_FALSE(ask(nullptr, *child->Engine->GetCurrentLayer(), angle, smooth)) << "Escape cancels";
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace tesk
