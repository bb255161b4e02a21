// Printing into a PDF file through the toolkit's printer, read back with
// poppler's tools: which image strips the file holds and where the ink lands
// on the rendered page.
#include "app/PrintLayout.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "platform_qt/CQtPrinter.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Prints small black squares into a PDF and checks the result from outside with command-line
// tools. The engine's document goes through the Qt printer into a file in a temporary folder,
// where pdfimages lists the embedded strips and pdftoppm renders the page into a grey image.
// Printer and rendering both run at 600 dpi, so a rendered pixel is a printer dot and the ink's
// box can be compared with the geometry directly. Each print goes to the same path, so a result
// has to be read before the next print.
class CPdfTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// A rendered page as grey bytes.
struct TPage {
  int width = 0;
  int height = 0;
  // One byte per pixel, row after row without padding.
  std::vector<unsigned char> grey;
};

// A binary PGM ("P5", maxval 255) as pdftoppm writes it.
bool ReadPgm(const std::string& path, TPage& page) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> page.width >> page.height >> maxval;
  // Reading maxval stops before the single whitespace byte that ends the header. Left in place, it
  // would shift every pixel by one.
  in.get();
  // Checked before the resize, where a negative size would turn into a huge one. A missing file
  // ends here too, since its stream has already failed.
  if (!in || magic != "P5" || maxval != 255 || page.width <= 0 || page.height <= 0) return false;
  page.grey.resize(static_cast<std::size_t>(page.width) * page.height);
  in.read(reinterpret_cast<char*>(page.grey.data()), static_cast<std::streamsize>(page.grey.size()));
  // A file cut short delivers fewer bytes than the header promises and is refused.
  return static_cast<std::size_t>(in.gcount()) == page.grey.size();
}

// The box around the dark pixels (below half grey).
NRECT DarkBox(const TPage& page) {
  int x0 = page.width, y0 = page.height, x1 = -1, y1 = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // Half grey is the border, so a softened edge moves the box by a pixel at most sides, which
      // the comparisons allow for.
      if (page.grey[static_cast<std::size_t>(y) * page.width + x] >= 128) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? NRECT{} : NRECT{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The "image" rows of `pdfimages -list` as "width x height".
std::vector<std::string> ImagesOf(const std::string& pdf) {
  int status = -1;
  const std::string listing = testing::RunTool("pdfimages -list '" + pdf + "'", status);
  EXPECT_EQ(status, 0) << listing;
  std::vector<std::string> images;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height;
    fields >> page >> num >> type >> width >> height;
    // The third field drops the table's heading, where it reads "type", and the dashed line, where
    // it is empty. Masks are kept because a strip stored with transparency would add a second
    // entry and fail the count of one. Entries look like "image 2480x256".
    if (type == "image" || type == "smask") images.push_back(type + " " + width + "x" + height);
  }
  return images;
}

class PrintPdfTest : public ::testing::Test {
protected:
  PrintPdfTest() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(600);
    // Margins go left, top, right, bottom. They differ between the axes so that a swap would show.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10.0, 15.0, 10.0, 15.0), QPageLayout::Millimeter));
  }

  // The pixels are the same at any dpi. At 600 the page covers half of the paper each way, at 300
  // the whole of it.
  void MakeDocument(int dpi) {
    ASSERT_TRUE(engine.Create(2480, 3508, kLayerKind32));
    engine.SetDpi(dpi);
    CMangaLayer* layer = engine.GetCurrentLayer();
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) layer->pixels32.SetPixel(x, y, 0xFF000000u);
    }
  }

  // The -singlefile option keeps the page number out of the file name, so the result is the prefix
  // with ".pgm".
  TPage Render() {
    int status = -1;
    const std::string prefix = folder.Path() + "page";
    const std::string out =
        testing::RunTool("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + prefix + "'", status);
    EXPECT_EQ(status, 0) << out;
    TPage page;
    EXPECT_TRUE(ReadPgm(prefix + ".pgm", page));
    return page;
  }

  testing::CTempFolder folder;
  // Members are built in the order of declaration: the path needs the folder, the device needs the
  // printer and the engine needs the system.
  const std::string pdf = folder.Path() + "print.pdf";
  QPrinter printer{QPrinter::HighResolution};
  platform_qt::CQtPrinter device{printer};
  CPdfTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

TEST_F(PrintPdfTest, TheSquareLandsAtThePrintableCornerInOneStripImage) {
  ASSERT_TRUE(testing::HasTool("pdfimages") && testing::HasTool("pdftoppm")) << "scripts/setup installs poppler-utils";
  TPrinterGeometry geometry;
  ASSERT_TRUE(ReadPrinterGeometry(device, geometry));
  EXPECT_EQ(geometry.DpiX, 600);
  EXPECT_EQ(geometry.DpiY, 600);
  // 10 and 15 mm at 600 dpi, as the page layout rounds them.
  EXPECT_NEAR(geometry.OffsetX, 236, 6);
  EXPECT_NEAR(geometry.OffsetY, 354, 6);
  // Only the centimetres are compared, as the pixel count depends on how the page layout rounds.
  EXPECT_EQ(LengthLabel(geometry.PaperWidthCm, geometry.PaperWidth).substr(0, 7), "21.0cm ");

  struct Row {
    const char* what;
    int dpi;
    int side;  // printed side of the square
    // Null where the strip spans the printable width, which is known only from the geometry.
    const char* image;
  };
  const Row rows[] = {
      {"at the printer's resolution", 600, 100, "image 2480x256"},
      {"scaled from 300 dpi", 300, 200, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MakeDocument(row.dpi);
    ASSERT_TRUE(PrintDocument(device, engine, geometry, kPrintTopLeft, nullptr));
    const std::vector<std::string> images = ImagesOf(pdf);
    ASSERT_EQ(images.size(), 1u) << "one strip image for the one inked band";
    if (row.image != nullptr) EXPECT_EQ(images[0], row.image);
    else EXPECT_EQ(images[0], "image " + std::to_string(geometry.PrintableWidth) + "x256");
    const TPage page = Render();
    ASSERT_NEAR(page.width, 4960, 1);
    const NRECT box = DarkBox(page);
    // The offset must appear once. If the margin were added to the job's origin again, the square
    // would start near 472 instead of 236.
    EXPECT_NEAR(box.x, geometry.OffsetX, 1);
    EXPECT_NEAR(box.y, geometry.OffsetY, 1);
    EXPECT_NEAR(box.width, row.side, 1);
    EXPECT_NEAR(box.height, row.side, 1);
  }
}

TEST_F(PrintPdfTest, AWhitePageHoldsNoImage) {
  ASSERT_TRUE(engine.Create(600, 600, kLayerKind32));
  TPrinterGeometry geometry;
  ASSERT_TRUE(ReadPrinterGeometry(device, geometry));
  ASSERT_TRUE(PrintDocument(device, engine, geometry, kPrintCentred, nullptr));
  // ImagesOf also expects the tool to succeed, so an empty list means a readable PDF without
  // images and not a missing file.
  EXPECT_TRUE(ImagesOf(pdf).empty());
}

}  // namespace
}  // namespace tesk
