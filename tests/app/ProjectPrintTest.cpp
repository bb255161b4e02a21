// The project printed into PDF files, read back with poppler's tools: one
// job per page an output takes, each a single sheet of the printer's paper,
// and a page at half the resolution printed at the same physical size.
#include "app/ProjectPrint.h"

#include "app/PrintLayout.h"
#include "docfile/DocumentContainer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "platform_qt/CQtPrinter.h"
#include "project/CMangaViewProject.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <regex>
#include <string>
#include <vector>

namespace tesk::projectprinttest {
namespace {

// Prints a three-page project through a real QPrinter into one PDF per job, then examines the PDFs
// with pdfinfo and pdftoppm. The device wrapper gives a job its own output file when the job
// begins and keeps the names in order, so job i can be compared with the i-th expected width. Ink
// is measured as the span of dark pixels in a 150 dpi rendering, which makes the result depend on
// physical size and not on a document's resolution. The printer geometry has to be read from the
// device before the pages are printed.
class CPrintTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// The toolkit's printer, each job into a file of its own.
class CFilePerJob final : public platform::CPrinterDevice {
public:
  CFilePerJob(QPrinter& printer, std::string folder) : printer_(printer), folder_(std::move(folder)) {}
  bool GetCaps(platform::TPrinterCaps& caps) override { return device_.GetCaps(caps); }
  void SetCopies(int copies) override { device_.SetCopies(copies); }
  // The name is set before the wrapped device begins, because the printer opens its output when
  // painting starts. The number is the list's size before the push, so the first job is job0.pdf,
  // and clearing the list starts the count again at 0.
  bool BeginJob() override {
    files.push_back(folder_ + "job" + std::to_string(files.size()) + ".pdf");
    printer_.setOutputFileName(QString::fromStdString(files.back()));
    return device_.BeginJob();
  }
  void DrawStrip(int x, int y, const platform::TPixelRows& rows) override { device_.DrawStrip(x, y, rows); }
  bool EndJob() override { return device_.EndJob(); }

  std::vector<std::string> files;

private:
  QPrinter& printer_;
  // Built from printer_, so it has to stay declared after that member: members are initialised in
  // declaration order.
  platform_qt::CQtPrinter device_{printer_};
  std::string folder_;
};

// The width of the ink on the job's page rendered at 150 dpi, in pixels.
int InkWidth(const std::string& pdf, const std::string& prefix) {
  int status = -1;
  const std::string out = testing::RunTool("pdftoppm -r 150 -gray -singlefile '" + pdf + "' '" + prefix + "'", status);
  EXPECT_EQ(status, 0) << out;
  const std::string pgm = testing::ReadBytes(prefix + ".pgm");
  // "P5\n<w> <h>\n255\n" then the rows.
  int w = 0, h = 0, header = 0;
  // %n stores how many characters were read and is not counted in the result, so 2 means a
  // complete header.
  EXPECT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d 255%n", &w, &h, &header), 2);
  // One whitespace byte follows the 255. For "P5\n300 200\n255\n" header is 14 and the pixels
  // start at 15.
  const std::size_t start = static_cast<std::size_t>(header) + 1;
  // These starting values mean no ink: the first dark pixel replaces both, and a right edge still
  // at -1 gives a width of 0.
  int left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * w + x;
      // The cast matters where char is signed: white, 255, would read as -1 and count as dark. The
      // size check keeps a short file from being read past its end.
      if (at < pgm.size() && static_cast<unsigned char>(pgm[at]) < 128) left = std::min(left, x), right = std::max(right, x);
    }
  }
  return right < 0 ? 0 : right - left + 1;
}

TEST(ProjectPrint, EveryPageIsAJobOfOneSheetAtItsPhysicalSize) {
  ASSERT_TRUE(testing::HasTool("pdfinfo") && testing::HasTool("pdftoppm")) << "scripts/setup installs poppler-utils";
  testing::CTempFolder folder;
  CPrintTestSystem system;
  CMangaViewProject project;
  project.projectPath = folder / "book.vkps";
  project.SetPageCount(3);
  project.nombre = false;
  // Pages 1 and 3: one inch of ink, at 600 and at 300 dpi; page 2 has no document.
  for (const auto& [index, dpi] : {std::pair{0, 600}, std::pair{2, 300}}) {
    CMangaEngine document{nullptr, &system};
    ASSERT_TRUE(document.Create(dpi * 2, dpi * 2, kLayerKind32));
    document.SetDpi(dpi);
    CMangaLayer* layer = document.GetCurrentLayer();
    for (int y = 0; y < dpi; ++y) {
      for (int x = 0; x < dpi; ++x) layer->pixels32.SetPixel(x, y, 0xFF000000u);
    }
    const std::string name = "p" + std::to_string(index) + ".vkp";
    ASSERT_TRUE(PackDocumentFile(document, folder / name, nullptr));
    project.pages[static_cast<std::size_t>(index)].filename = name;
  }
  QPrinter printer{QPrinter::HighResolution};
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(folder / "unused.pdf"));
  printer.setResolution(600);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10.0, 10.0, 10.0, 10.0), QPageLayout::Millimeter));
  CFilePerJob device(printer, folder.Path());
  TPrinterGeometry geometry;
  ASSERT_TRUE(ReadPrinterGeometry(device, geometry));
  TPageExportSeams seams;
  seams.system = &system;

  struct Row {
    const char* why;
    bool withEmpty;
    std::vector<int> inkWidths;  // of each job, in order: one inch is 150 pixels
  };
  const Row cases[] = {
      {"pages without a document left out", false, {150, 150}},
      {"and printed as blank paper", true, {150, 0, 150}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    // Numbering restarts here, so the second case writes over the first case's files.
    device.files.clear();
    TPageExportOptions options;
    options.withEmpty = c.withEmpty;
    const TPageExportResult result =
        PrintProjectPages(project, device, geometry, kPrintTopLeft, options, seams, nullptr);
    EXPECT_EQ(result.failed, 0);
    ASSERT_EQ(result.written, static_cast<int>(c.inkWidths.size()));
    ASSERT_EQ(device.files.size(), c.inkWidths.size()) << "one job per page";
    for (std::size_t i = 0; i < device.files.size(); ++i) {
      SCOPED_TRACE(device.files[i]);
      int status = -1;
      const std::string info = testing::RunTool("pdfinfo '" + device.files[i] + "'", status);
      ASSERT_EQ(status, 0) << info;
      std::smatch pages;
      ASSERT_TRUE(std::regex_search(info, pages, std::regex(R"(Pages:\s+(\d+))"))) << info;
      EXPECT_EQ(pages[1], "1") << "a job is one sheet";
      EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
      // Two pixels of tolerance allow for rounding and smoothing at the edges of the rendered ink.
      EXPECT_NEAR(InkWidth(device.files[i], folder / ("job" + std::to_string(i))), c.inkWidths[i], 2);
    }
  }
}

}  // namespace
}  // namespace tesk::projectprinttest
