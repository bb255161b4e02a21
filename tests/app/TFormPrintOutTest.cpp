// The print-options dialog and the print command against a recording
// printer and recording UI services.
#include "app/TFormPrintOut.h"

#include "app/CMangaSystem.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/app/RecordingPrinter.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Tests the print dialog's figures and preview, and the print command around it, without a real
// printer. The recording printer reports fixed paper data and counts the jobs; the UI recorder
// collects message boxes and progress calls. Prepare fills the labels and the thumbnail from
// printer and document, and DrawPreview places the thumbnail on the paper. PrintCommand takes a
// callback in place of the modal dialog, whose result decides whether a job starts.
class TFormPrintOutTest : public ::testing::Test {
protected:
  TFormPrintOutTest() {
    printer.caps.name = "desk";
    printer.caps.dpiX = printer.caps.dpiY = 600;
    printer.caps.paperWidth = 4960;
    printer.caps.paperHeight = 7016;
    printer.caps.offsetX = 100;
    printer.caps.offsetY = 120;
    // Half the paper's size on each side, and at the printer's resolution, so the document takes
    // up a quarter of the sheet.
    EXPECT_TRUE(engine.Create(2480, 3508, kLayerKind32));
    engine.SetDpi(600);
  }

  platform::testing::CRecordingUiServices ui;
  testing::CRecordingPrinter printer;
  // Declared before the engine, which is given its address, so it outlives it.
  CMangaSystem system;
  CMangaEngine engine{nullptr, &system};
  TFormPrintOut dialog;
};

TEST_F(TFormPrintOutTest, PrepareShowsThePrinterAndThePaper) {
  ASSERT_TRUE(dialog.Prepare(printer, engine, nullptr));
  EXPECT_EQ(dialog.LabelPrinterName.GetCaption(), "desk");
  // 4960 / 600 × 2.54 = 20.997, shown with one decimal. The margin of 100 pixels gives 0.42 cm and
  // that of 120 gives 0.51.
  EXPECT_EQ(dialog.LabelPaperX.GetCaption(), "21.0cm (4960px)");
  EXPECT_EQ(dialog.LabelPaperY.GetCaption(), "29.7cm (7016px)");
  EXPECT_EQ(dialog.LabelMarginX.GetCaption(), "0.4cm (100px)");
  EXPECT_EQ(dialog.LabelMarginY.GetCaption(), "0.5cm (120px)");
  EXPECT_EQ(dialog.LabelDpi.GetCaption(), "600 dpi");
  // Half of the 180 x 256 paper on the preview.
  EXPECT_EQ(dialog.DocumentImage.GetWidth(), 90);
  EXPECT_EQ(dialog.DocumentImage.GetHeight(), 128);
  EXPECT_TRUE(ui.messageBoxes.empty());

  // The preview: the paper (180 x 256) centred in 200 x 256, the document at
  // the printable corner, or centred on the paper.
  // A black thumbnail, so that its place shows on the preview.
  dialog.DocumentImage.Fill(0xFF000000u);
  dialog.DrawPreview();
  // (200 - 180) / 2.
  const int paperX = 10;
  const int cornerX = paperX + static_cast<int>(100 * dialog.PreviewScaleX);
  const int cornerY = static_cast<int>(120 * dialog.PreviewScaleY);
  // The scale is about 180 / 4960, so 100 pixels become 3 and the corner is at 13; 120 pixels
  // become 4. Two pixels further in is clear of the edge.
  EXPECT_EQ(dialog.Preview.GetPixel(cornerX + 2, cornerY + 2) & 0xFFFFFFu, 0u);
  EXPECT_EQ(dialog.Preview.GetPixel(cornerX - 1, cornerY + 2), 0xFFFFFFFFu) << "paper left of the margin";
  dialog.ComboBoxPos.SetItemIndex(kPrintCentred);
  dialog.DrawPreview();
  // Centred, the picture starts near 55, 64, so the old corner is bare paper and the middle of the
  // preview is covered.
  EXPECT_EQ(dialog.Preview.GetPixel(cornerX + 2, cornerY + 2), 0xFFFFFFFFu);
  EXPECT_EQ(dialog.Preview.GetPixel(100, 128) & 0xFFFFFFu, 0u);
}

TEST_F(TFormPrintOutTest, NoPrinterWarnsAndPrintsNothing) {
  printer.present = false;
  // The callback would accept, so the missing printer alone stops the job.
  EXPECT_FALSE(PrintCommand(dialog, printer, engine, nullptr, [](TFormPrintOut&) { return true; }));
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, platform::Utf8ToSjis("プリンタが取得できませんでした"));
  EXPECT_EQ(ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
  EXPECT_EQ(ui.messageBoxes[0].buttons, platform::msgbox::kButtonsOk);
  EXPECT_EQ(printer.begun, 0);
}

TEST_F(TFormPrintOutTest, CopiesGoToThePrinterAsOneJob) {
  EXPECT_FALSE(PrintCommand(dialog, printer, engine, nullptr, [](TFormPrintOut&) { return false; }));
  EXPECT_EQ(printer.begun, 0) << "Cancel prints nothing";

  ASSERT_TRUE(PrintCommand(dialog, printer, engine, nullptr, [](TFormPrintOut& d) {
    // The dialog has been prepared by the time the callback runs, and the count starts at one
    // copy.
    EXPECT_EQ(d.UpDownNum.GetPosition(), 1);
    d.UpDownNum.SetPosition(3);
    return true;
  }));
  EXPECT_EQ(printer.copies, 3);
  // The printer is told the number of copies; the document is not sent three times.
  EXPECT_EQ(printer.begun, 1);
  EXPECT_EQ(printer.ended, 1);
  // White areas are not sent, so a blank page still makes a job but without strips.
  EXPECT_TRUE(printer.strips.empty()) << "a white page";
  EXPECT_EQ(ui.progressBegins, std::vector<bool>{false}) << "the progress window without Cancel";
  // Matches the single begin, so the progress window is closed again.
  EXPECT_EQ(ui.progressEnds, 1);
}

}  // namespace
}  // namespace tesk
