// The print geometry and the strip job against a recording printer.
#include "app/PrintLayout.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "tests/app/RecordingPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

using testing::CRecordingPrinter;

// Runs the print geometry, the placement and the strip job against a printer that records what it
// is sent, so that results can be compared in exact device pixels. Device values from A4 pass
// through Geometry into the geometry that placement, preview and printing take. The fixture draws
// a black square into a document, prints it and reads the recorded strips back as bounding boxes.
// Progress reports land in variables shared by the whole namespace, which the fixture resets for
// each test and which record a strip walk once walkTotal is set before printing.
class CPrintTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// The paper is given in pixels at 600 dpi and rescaled per axis: 1200 dpi vertically makes 7016 *
// 1200 / 600 = 14032 rows. The margins stay 100 and 120 device pixels at any resolution. The
// printable size is not filled in here, so the geometry has to derive it from the margins.
platform::TPrinterCaps A4(int dpiX = 600, int dpiY = 600) {
  platform::TPrinterCaps caps;
  caps.name = "test";
  caps.dpiX = dpiX;
  caps.dpiY = dpiY;
  caps.paperWidth = 4960 * dpiX / 600;
  caps.paperHeight = 7016 * dpiY / 600;
  caps.offsetX = 100;
  caps.offsetY = 120;
  return caps;
}

// A function that returns a value cannot use ASSERT_TRUE, so a refused read is reported and the
// caller goes on with the geometry as it was constructed.
TPrinterGeometry Geometry(const platform::TPrinterCaps& caps) {
  CRecordingPrinter printer;
  printer.caps = caps;
  TPrinterGeometry g;
  EXPECT_TRUE(ReadPrinterGeometry(printer, g));
  return g;
}

// The strips walked: reports of the strip walk (the composite before the
// scaled walk reports its own).
std::vector<int> walked;
// The total that the strip walk reports, which is the row count divided by 256 in whole numbers:
// 3508 rows give 13, 512 rows give 2. Tests that leave it at -1 do not look at the walk.
int walkTotal = -1;
bool RecordStrip(ProgressInfo info) {
  // Both conditions are needed, as other steps of the same job report through this callback too.
  if (info.kind == 1 && info.total == walkTotal) walked.push_back(info.done);
  return true;
}

// Pixels are compared as whole 32-bit values, so a white or black pixel that is not fully opaque
// matches neither constant.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class PrintDocumentTest : public ::testing::Test {
protected:
  PrintDocumentTest() {
    walked.clear();
    walkTotal = -1;
  }

  // A one-layer 32-bit document with a black square of side `square` at
  // (sx, sy) (none for 0).
  void MakeDocument(int width, int height, int dpi, int square, int sx = 0, int sy = 0) {
    // A failed assertion leaves only this helper, not the test that called it. The engine may be
    // given a new document several times in one test.
    ASSERT_TRUE(engine.Create(width, height, kLayerKind32));
    engine.SetDpi(dpi);
    CMangaLayer* layer = engine.GetCurrentLayer();
    // Callers keep the square inside the page: the lowest one starts at row 270 with side 20 and
    // ends at row 289 of 300.
    for (int y = sy; y < sy + square; ++y) {
      for (int x = sx; x < sx + square; ++x) layer->pixels32.SetPixel(x, y, kBlack);
    }
  }

  // The black pixels of a strip as their bounding box in printable-area
  // coordinates; every other pixel must be white.
  static NRECT BlackBox(const CRecordingPrinter::TStrip& strip) {
    // The box starts inside out, so the first inked pixel sets all four edges and x1 stays -1 if
    // there is none.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = 0; y < strip.height; ++y) {
      for (int x = 0; x < strip.width; ++x) {
        const std::uint32_t p = strip.At(x, y);
        if (p == kWhite) continue;
        // A grey pixel, as smoothing while scaling would make, fails the test but still widens the
        // box.
        EXPECT_EQ(p, kBlack) << x << ", " << y;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return {};
    // The edges are inclusive, hence the + 1: columns 0 to 99 are 100 wide. The strip's own
    // position is added so that boxes of different strips share one coordinate system.
    return {strip.x + x0, strip.y + y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // Declared before the engine, which takes its address on construction and is destroyed first.
  CPrintTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CRecordingPrinter printer;
};

// With no printable area given, the margin is taken off both sides: 4960 - 2 * 100 = 4760. Labels
// round to one decimal, so 4960 / 600 * 2.54 = 20.997 shows as 21.0cm.
TEST(PrinterGeometry, FieldsAndLabelsFromTheDevice) {
  const TPrinterGeometry g = Geometry(A4());
  EXPECT_EQ(g.PrintableWidth, 4960 - 200);
  EXPECT_EQ(g.PrintableHeight, 7016 - 240);
  EXPECT_DOUBLE_EQ(g.PaperWidthInch, 4960.0 / 600);
  EXPECT_DOUBLE_EQ(g.OffsetYCm, 120.0 / 600 * 2.54);
  EXPECT_DOUBLE_EQ(g.PrintableWidthCm, 4760.0 / 600 * 2.54);
  EXPECT_EQ(LengthLabel(g.PaperWidthCm, g.PaperWidth), "21.0cm (4960px)");
  EXPECT_EQ(LengthLabel(g.PaperHeightCm, g.PaperHeight), "29.7cm (7016px)");
  EXPECT_EQ(LengthLabel(g.OffsetXCm, g.OffsetX), "0.4cm (100px)");
  EXPECT_EQ(DpiLabel(g.DpiX), "600 dpi");

  // A device that knows its printable area (margins need not be equal).
  platform::TPrinterCaps caps = A4();
  // A printable size from the device replaces the derived one: 100 of margin and 4000 of width
  // leave 860 on the right.
  caps.printableWidth = 4000;
  caps.printableHeight = 512;
  const TPrinterGeometry h = Geometry(caps);
  EXPECT_EQ(h.PrintableWidth, 4000);
  EXPECT_EQ(h.PrintableHeight, 512);
}

TEST(PrinterGeometry, PagesNoPrinterHasAreRefused) {
  struct Row {
    const char* what;
    void (*change)(platform::TPrinterCaps&);
  };
  // Each row spoils one field of a good page, so the refusal can only come from that field. A
  // margin of 2480 taken twice uses up all 4960 columns. A printable width of 4900 would fit by
  // itself, but starting at 100 it ends at 5000.
  const Row rows[] = {
      {"no resolution", [](platform::TPrinterCaps& c) { c.dpiX = 0; }},
      {"negative vertical resolution", [](platform::TPrinterCaps& c) { c.dpiY = -600; }},
      {"no paper", [](platform::TPrinterCaps& c) { c.paperHeight = 0; }},
      {"huge paper", [](platform::TPrinterCaps& c) { c.paperWidth = 2000000000; }},
      {"margin past the paper", [](platform::TPrinterCaps& c) { c.offsetX = 5000; }},
      {"negative margin", [](platform::TPrinterCaps& c) { c.offsetY = -1; }},
      {"margins eat the paper", [](platform::TPrinterCaps& c) { c.offsetX = 2480; }},
      {"printable area past the paper", [](platform::TPrinterCaps& c) { c.printableWidth = 4900; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CRecordingPrinter printer;
    printer.caps = A4();
    row.change(printer.caps);
    TPrinterGeometry g;
    // A marker that no row uses: finding it afterwards shows that the refused read did not write
    // this field.
    g.DpiX = 7;
    EXPECT_FALSE(ReadPrinterGeometry(printer, g));
    EXPECT_EQ(g.DpiX, 7) << "geometry left alone";
  }
  CRecordingPrinter none;
  none.present = false;
  TPrinterGeometry g;
  EXPECT_FALSE(ReadPrinterGeometry(none, g));
}

// The printed size is the document's pixels times the printer's dpi over the document's dpi, so
// 3508 rows at 300 dpi become 14032 at 1200. A print counts as unscaled only if both axes match
// the document. A print larger than the printable area is still centred and gets a negative
// position: the last row expects 2380 - 2480 = -100 and 6896 - 7016 = -120.
TEST(PrintPlacement, PositionsAndScalesPerAxis) {
  struct Row {
    const char* what;
    int dpiX, dpiY, docDpi, placement;
    int width, height, x, y;
    bool unscaled;
  };
  // Printable area 4760 x 6776 at 600 dpi (7016 x 2 rows at 1200 dpi).
  const Row rows[] = {
      // The printable area's corner is the job's origin: top left is (0, 0),
      // not the margin again.
      {"top left at the printer's resolution", 600, 600, 600, kPrintTopLeft, 2480, 3508, 0, 0, true},
      {"top left scaled", 600, 600, 300, kPrintTopLeft, 4960, 7016, 0, 0, false},
      {"centred", 600, 600, 600, kPrintCentred, 2480, 3508, 4760 / 2 - 1240, 6776 / 2 - 1754, true},
      // Each axis by its own resolution.
      {"taller dots", 600, 1200, 600, kPrintTopLeft, 2480, 7016, 0, 0, false},
      {"taller dots centred", 600, 1200, 300, kPrintCentred, 4960, 14032, 4760 / 2 - 2480,
       (14032 - 240) / 2 - 7016, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TPrinterGeometry g = Geometry(A4(row.dpiX, row.dpiY));
    TPrintPlacement p;
    ASSERT_TRUE(PlacePrint(g, 2480, 3508, row.docDpi, row.placement, p));
    EXPECT_EQ(p.width, row.width);
    EXPECT_EQ(p.height, row.height);
    EXPECT_EQ(p.x, row.x);
    EXPECT_EQ(p.y, row.y);
    EXPECT_EQ(p.unscaled, row.unscaled);
  }
  const TPrinterGeometry g = Geometry(A4());
  TPrintPlacement p;
  // The document's resolution is the divisor of the scale, so zero has to be refused before any
  // size is worked out.
  EXPECT_FALSE(PlacePrint(g, 2480, 3508, 0, kPrintTopLeft, p)) << "a document without resolution";
  EXPECT_FALSE(PlacePrint(g, 0, 3508, 600, kPrintTopLeft, p));
}

TEST(PrintPlacement, ThePreviewShowsWhereThePrintLands) {
  const TPrinterGeometry g = Geometry(A4());
  TPrintPreview top;
  // Height is the tighter side: 256 * 4960 / 7016 = 180.98, cut to 180. The document takes half of
  // the paper each way, 90 x 128.
  ASSERT_TRUE(PlacePrintPreview(g, 200, 256, 2480, 3508, 600, kPrintTopLeft, top));
  // The paper fitted into 200 x 256 with its aspect: 180 x 256.
  EXPECT_EQ(top.paperWidth, 180);
  EXPECT_EQ(top.paperHeight, 256);
  EXPECT_DOUBLE_EQ(top.scaleX, 180.0 / 4960);
  EXPECT_EQ(top.docWidth, static_cast<int>(180 * (2480.0 / 4960)));
  EXPECT_EQ(top.docHeight, static_cast<int>(256 * (3508.0 / 7016)));
  // The printable corner: the margin on the paper.
  EXPECT_EQ(top.docX, static_cast<int>(100 * top.scaleX));
  EXPECT_EQ(top.docY, static_cast<int>(120 * top.scaleY));

  TPrintPreview centred;
  ASSERT_TRUE(PlacePrintPreview(g, 200, 256, 2480, 3508, 600, kPrintCentred, centred));
  // One pixel of slack, because sizes and positions are cut to whole preview pixels. The margins
  // are equal on opposite sides, so the centre of the printable area is that of the paper.
  EXPECT_NEAR(centred.docX + centred.docWidth / 2.0, centred.paperWidth / 2.0, 1.0);
  EXPECT_NEAR(centred.docY + centred.docHeight / 2.0, centred.paperHeight / 2.0, 1.0);

  // Taller dots: the paper keeps its shape and the document its share.
  TPrintPreview tall;
  // The paper is now 4960 x 14032 dots. Fitting by dots would make it 90 wide, so the preview has
  // to go by real lengths.
  ASSERT_TRUE(PlacePrintPreview(Geometry(A4(600, 1200)), 200, 256, 2480, 3508, 600, kPrintTopLeft, tall));
  EXPECT_EQ(tall.paperWidth, top.paperWidth);
  EXPECT_EQ(tall.paperHeight, top.paperHeight);
  EXPECT_EQ(tall.docWidth, top.docWidth);
  EXPECT_EQ(tall.docHeight, top.docHeight);
}

// A strip is 256 rows high and as wide as the document, however little of it is inked: the
// 100-pixel square travels in a 2480 x 256 strip. Blank strips are still walked and reported.
TEST_F(PrintDocumentTest, UnscaledSendsOneStripPerInkedBandAtThePrintableCorner) {
  MakeDocument(2480, 3508, 600, 100);
  walkTotal = 13;
  ASSERT_TRUE(PrintDocument(printer, engine, Geometry(A4()), kPrintTopLeft, &RecordStrip));
  EXPECT_EQ(printer.begun, 1);
  EXPECT_EQ(printer.ended, 1);
  ASSERT_EQ(printer.strips.size(), 1u) << "white strips are not sent";
  const auto& strip = printer.strips[0];
  EXPECT_EQ(strip.x, 0);
  EXPECT_EQ(strip.y, 0);
  EXPECT_EQ(strip.width, 2480);
  EXPECT_EQ(strip.height, 256);
  const NRECT box = BlackBox(strip);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 100);
  EXPECT_EQ(box.height, 100);
  // 3508 rows: 13 whole strips and a cut one, each walked.
  std::vector<int> all;
  for (int i = 0; i <= 13; ++i) all.push_back(i);
  EXPECT_EQ(walked, all);
}

TEST_F(PrintDocumentTest, UnscaledLastStripStopsAtTheDocument) {
  // Ink in the last, short strip: rows 256 .. 299 only.
  MakeDocument(64, 300, 600, 20, 10, 270);
  ASSERT_TRUE(PrintDocument(printer, engine, Geometry(A4()), kPrintCentred, &RecordStrip));
  ASSERT_EQ(printer.strips.size(), 1u);
  const auto& strip = printer.strips[0];
  // The second strip holds 300 - 256 = 44 rows. Ink from row 270 on is therefore at row 14 within
  // it.
  EXPECT_EQ(strip.height, 44);
  EXPECT_EQ(strip.x, 4760 / 2 - 32);
  EXPECT_EQ(strip.y, 6776 / 2 - 150 + 256);
  const NRECT box = BlackBox(strip);
  EXPECT_EQ(box.x, strip.x + 10);
  EXPECT_EQ(box.y, strip.y + 14);
}

TEST_F(PrintDocumentTest, AWhitePageSendsNothing) {
  // 600 dpi prints unscaled and 300 dpi scaled, so both paths are covered. The job counters add up
  // over the two passes, while the strips are cleared.
  for (int dpi : {600, 300}) {
    SCOPED_TRACE(dpi);
    printer.strips.clear();
    MakeDocument(300, 600, dpi, 0);
    ASSERT_TRUE(PrintDocument(printer, engine, Geometry(A4()), kPrintTopLeft, nullptr));
    EXPECT_TRUE(printer.strips.empty());
  }
  EXPECT_EQ(printer.begun, 2);
  EXPECT_EQ(printer.ended, 2);
}

TEST_F(PrintDocumentTest, ScaledStripsCoverThePrintableArea) {
  platform::TPrinterCaps caps = A4();
  caps.printableWidth = 1000;
  caps.printableHeight = 512;
  MakeDocument(300, 200, 300, 100, 0, 0);
  // 512 / 256 is exactly 2, so the walk also visits strip 2, which starts at the end of the area
  // and has no rows to send.
  walkTotal = 2;
  ASSERT_TRUE(PrintDocument(printer, engine, Geometry(caps), kPrintTopLeft, &RecordStrip));
  // A printable height of 512 walks strips 0, 1 and 2; only the first has ink.
  EXPECT_EQ(walked, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(printer.strips.size(), 1u);
  const auto& strip = printer.strips[0];
  EXPECT_EQ(strip.x, 0);
  EXPECT_EQ(strip.y, 0);
  // A scaled strip is as wide as the printable area, not as the document, which would be 600 here.
  EXPECT_EQ(strip.width, 1000);
  EXPECT_EQ(strip.height, 256);
  const NRECT box = BlackBox(strip);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 200);
  EXPECT_EQ(box.height, 200);
}

TEST_F(PrintDocumentTest, NonSquarePrinterResolutionKeepsTheShape) {
  // 600 x 1200 dpi: a 300 dpi square becomes 200 dots wide and 400 high.
  MakeDocument(300, 300, 300, 100, 0, 0);
  ASSERT_TRUE(PrintDocument(printer, engine, Geometry(A4(600, 1200)), kPrintTopLeft, nullptr));
  // The 400 rows of ink cross the border at row 256 and split into 256 and 144. A vertical scale
  // taken from the horizontal dpi would give 200 rows and a single strip.
  ASSERT_EQ(printer.strips.size(), 2u);
  const NRECT first = BlackBox(printer.strips[0]);
  const NRECT second = BlackBox(printer.strips[1]);
  EXPECT_EQ(first.width, 200);
  EXPECT_EQ(first.y, 0);
  EXPECT_EQ(first.height, 256);
  EXPECT_EQ(second.y, 256);
  EXPECT_EQ(second.height, 144);
}

TEST_F(PrintDocumentTest, RefusalsEndEveryJobThatBegan) {
  MakeDocument(64, 64, 600, 10);
  printer.startOk = false;
  EXPECT_FALSE(PrintDocument(printer, engine, Geometry(A4()), kPrintTopLeft, nullptr));
  // The recorder counts the attempt even when it refuses it, so 1 begun and 0 ended tell a refused
  // start from one that was not tried.
  EXPECT_EQ(printer.begun, 1);
  EXPECT_EQ(printer.ended, 0) << "a job that did not start is not ended";
  EXPECT_TRUE(printer.strips.empty());
}

}  // namespace
}  // namespace tesk
