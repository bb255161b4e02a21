// The page outputs: which pages go out under which names, how a page's
// document is loaded, the web export's cut and fit, and the export itself:
// the files written, a failed page counted while the others go on, Cancel,
// the pool's files equal to a one-core run's, and an independent reader's
// view of the PSD files.
#include "project/ProjectExport.h"

#include "core/ParallelRun.h"
#include "docfile/DocumentContainer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "project/CMangaViewProject.h"
#include "tests/core/TestFiles.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/imageio/ImageFixtures.h"
#include "vector/CTextBalloon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::NamesIn;
using testing::ReadBytes;

// A project in a folder of its own whose pages are small documents with a
// checker of 4-pixel ink cells, and an output folder beside it.
struct TBook {
  // Documents and output have separate folders, so a listing of the output shows what the export
  // left there and nothing else.
  CTempFolder folder;
  CTempFolder out;
  testing::CDocumentTestSystem system;
  CMangaViewProject project;
  TPageExportOptions options;
  TPageExportSeams seams;

  // Numbers are off by default, which spares most tests a renderer. The seams keep a pointer to
  // the book's own system object, so a book must not be copied or moved.
  explicit TBook(int pages, int begin = 1) {
    project.projectPath = folder / "book.vkps";
    project.SetPageCount(pages);
    project.begin = begin;
    project.nombre = false;
    project.width = 40;
    project.height = 30;
    options.folder = out.Path();
    seams.system = &system;
  }
  // The file is named after the index and not the page number, so output names cannot come from
  // the document's name by accident. A failed ASSERT leaves only this function; the calling test
  // goes on.
  void AddPage(int i, int w = 40, int h = 30, int dpi = 254, const std::string& extension = ".vkp") {
    CMangaEngine document{nullptr, &system};
    CImageTile8 ink;
    ASSERT_TRUE(ink.Resize(w, h));
    for (int y = 0; y < h; ++y) {
      // The cell at the corner is 0 and the next one is 255, which is ink. Pixel (4, 0) is
      // therefore black in the output and (0, 0) is white.
      for (int x = 0; x < w; ++x) ink.SetPixel(x, y, ((x / 4 + y / 4) % 2) * 255);
    }
    document.NewFromImage8(ink);
    document.SetDpi(dpi);
    const std::string name = "p" + std::to_string(i) + extension;
    ASSERT_TRUE(PackDocumentFile(document, folder / name, nullptr));
    project.pages[static_cast<std::size_t>(i)].filename = name;
  }
  // The options are read at each call, so a test can export the same book again with another kind,
  // size or folder.
  TPageExportResult Export() { return ExportProjectPages(project, options, seams); }
};

// EXPECT is used because ASSERT cannot leave a function that returns a value. After a failed read
// the caller gets whatever the image holds, so the tests check the size before they rely on
// pixels.
CImage32 ReadPng(const std::string& path) {
  CImage32 image;
  CPngDecoder decoder;
  EXPECT_TRUE(decoder.Open(path)) << path;
  EXPECT_TRUE(decoder.ReadImage(&image, nullptr)) << path;
  return image;
}

TEST(ProjectExport, PageNumbersMakeFourDigitNames) {
  // Four digits are a minimum and not a limit: 12 is filled up to 0012, while 10000 keeps all
  // five.
  const std::pair<int, const char*> cases[] = {
      {1, "0001"}, {12, "0012"}, {123, "0123"}, {1234, "1234"}, {9999, "9999"}, {10000, "10000"}};
  for (const auto& [number, stem] : cases) {
    EXPECT_EQ(PageFileNamePsd(number), std::string(stem) + ".psd");
    EXPECT_EQ(PageFileNamePng(number), std::string(stem) + ".png");
  }
}

TEST(ProjectExport, SelectionSkipsSpreadPartnersAndOptionallyEmptyPages) {
  // Six pages from number 1: sheets pair indices 1-2 and 3-4.
  struct Row {
    const char* why;
    bool withEmpty;
    std::vector<int> files, spreads, expected;
  };
  // Indices 0 and 5 are alone on their sheets. The result holds indices and not page numbers, and
  // keeps the order of the list whatever was left out.
  const Row cases[] = {
      {"every page, empty ones too", true, {}, {}, {0, 1, 2, 3, 4, 5}},
      {"empty pages left out leave gaps", false, {0, 3}, {}, {0, 3}},
      {"a spread covers its partner after it", true, {1}, {1}, {0, 1, 3, 4, 5}},
      {"and its partner before it", true, {4}, {4}, {0, 1, 2, 4, 5}},
      {"a spread flag on a page alone on its sheet hides nothing", true, {0}, {0}, {0, 1, 2, 3, 4, 5}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    CMangaViewProject project;
    project.SetPageCount(6);
    // The file does not exist and the project has no path: the selection goes by the name alone.
    for (int i : c.files) project.pages[static_cast<std::size_t>(i)].filename = "x.vkp";
    for (int i : c.spreads) project.pages[static_cast<std::size_t>(i)].spread = true;
    EXPECT_EQ(SelectOutputPages(project, c.withEmpty), c.expected);
  }
}

TEST(ProjectExport, FirstPageWithFileFallsBackToPageZero) {
  CMangaViewProject project;
  project.SetPageCount(3);
  // The answer 0 also stands for a project without any document, so a caller cannot conclude from
  // it that page 0 has a file.
  EXPECT_EQ(FirstPageWithFile(project), 0);
  project.pages[2].filename = "c.vkp";
  EXPECT_EQ(FirstPageWithFile(project), 2);
}

TEST(ProjectExport, LoadPageDocumentTakesOnlyTheProjectsOwnDocuments) {
  TBook book(2);
  book.AddPage(0, 24, 16, 300, ".VKP");
  // The paper differs in size from the document, so the dimensions show whether blank paper or the
  // file was loaded.
  book.project.width = 50;
  book.project.height = 70;
  struct Row {
    const char* why;
    std::string name;
    bool loads;
    int w, h, dpi;
  };
  // An empty name is a valid request and succeeds with blank paper, while a name that cannot be
  // used fails. The export relies on the difference: an empty page is written, a missing document
  // is not replaced by a blank one.
  const Row cases[] = {
      {"no document: blank paper at 600 dpi", "", true, 50, 70, 600},
      {"an extension in capitals still reads the document", "p0.VKP", true, 24, 16, 300},
      {"another extension loads nothing and is skipped", "p0.psd", false, 0, 0, 0},
      {"a name out of the folder never reaches the disk", "../p0.VKP", false, 0, 0, 0},
      {"a document that is not there", "gone.vkp", false, 0, 0, 0},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    CMangaEngine engine{nullptr, &book.system};
    ASSERT_EQ(LoadPageDocument(book.project, engine, c.name, nullptr, nullptr), c.loads);
    // After a refusal the engine's contents are not checked, and a caller should not use them.
    if (!c.loads) continue;
    EXPECT_EQ(engine.GetWidth(), c.w);
    EXPECT_EQ(engine.GetHeight(), c.h);
    EXPECT_EQ(engine.GetDpi(), c.dpi);
    EXPECT_EQ(engine.GetLayerCount(), 1);
  }
}

TEST(ProjectExport, WebGeometryCutsToTheTrimAndFitsTheBox) {
  struct Fit {
    int w, h, maxW, maxH, outW, outH;
  };
  // The side that reaches the box first sets the scale and the other is rounded down: 512 * 2480 /
  // 3508 is 361.96, so 361, and 1000 * 200 / 300 is 666.7, so 666. In the third row the height
  // would come to 0 and is raised to 1.
  const Fit fits[] = {
      {2480, 3508, 512, 512, 361, 512},  // a portrait page fills the height
      {300, 200, 1000, 1000, 1000, 666},  // small pages are enlarged
      {1000, 10, 1, 1, 1, 1},             // never below one pixel
      {4000, 3000, 1024, 512, 682, 512},  // a spread's doubled width
  };
  for (const Fit& f : fits) {
    int w = 0, h = 0;
    WebFitSize(f.w, f.h, f.maxW, f.maxH, w, h);
    EXPECT_EQ(w, f.outW) << f.w << "x" << f.h;
    EXPECT_EQ(h, f.outH) << f.w << "x" << f.h;
  }
  struct Cut {
    const char* why;
    double outerWidth, outerHeight, openOffset;
    bool open;
    bool ok;
    int w, h, factor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Centimetres become pixels at 600 dpi, rounded down: 18.2 / 2.54 * 600 is 4299.2. An open frame
  // has two widths and the offset on both sides of the middle, 36.4 + 0.6 = 37 cm, which gives
  // 8740. The factor is 2 for a spread and also doubles the width limit, from 32760 to 65520.
  const Cut cuts[] = {
      {"a single page's trim", 18.2, 25.7, 0.0, false, true, 4299, 6070, 1},
      {"a spread is both pages and the gap between them", 18.2, 25.7, 0.3, true, true, 8740, 6070, 2},
      {"a hostile size stops at the canvas limit", 1e12, 25.7, 0.0, false, true, 32760, 6070, 1},
      {"a spread may reach twice as far", 1e12, 25.7, 0.0, true, true, 65520, 6070, 2},
      {"no finite size: the page goes out whole", nan, 25.7, 0.0, false, false, 0, 0, 0},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.why);
    CMangaPage page;
    page.hasGuideFrame = true;
    page.guideFrame.outerWidth = c.outerWidth;
    page.guideFrame.outerHeight = c.outerHeight;
    page.guideFrame.openOffset = c.openOffset;
    page.guideFrame.open = c.open;
    int w = 0, h = 0, factor = 0;
    ASSERT_EQ(WebCutSize(page, 600, w, h, factor), c.ok);
    // When no cut is possible the three outputs mean nothing, so the zeros in that row are never
    // compared.
    if (!c.ok) continue;
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(factor, c.factor);
  }
  // A new page has no guide frame, and without one there is nothing to cut to.
  CMangaPage frameless;
  int w = 0, h = 0, factor = 0;
  EXPECT_FALSE(WebCutSize(frameless, 600, w, h, factor));
}

TEST(ProjectExport, PagesGoOutUnderTheirNumbersOnceEach) {
  struct Row {
    const char* why;
    int begin;
    bool withEmpty;
    int spread;  // -1 none
    std::vector<std::string> names;
  };
  // Index 1 has no document in any row. In the last row it carries the spread flag and covers
  // index 2, so no 0003 is written although that page has a document. The names are in text order,
  // which puts 10000 before 9998.
  const Row cases[] = {
      {"numbers past 9999 get no zeros", 9998, true, -1, {"10000.psd", "9998.psd", "9999.psd"}},
      {"the empty page is skipped", 1, false, -1, {"0001.psd", "0003.psd"}},
      {"a spread document once, under its own number", 1, true, 1, {"0001.psd", "0002.psd"}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TBook book(3, c.begin);
    book.AddPage(0);
    book.AddPage(2);
    book.options.withEmpty = c.withEmpty;
    if (c.spread != -1) book.project.pages[static_cast<std::size_t>(c.spread)].spread = true;
    const TPageExportResult result = book.Export();
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.written, static_cast<int>(c.names.size()));
    EXPECT_EQ(NamesIn(book.out.Path()), c.names);
  }
}

TEST(ProjectExport, APageThatCannotBeWrittenIsCountedAndTheOthersGoOn) {
  TBook book(3);
  for (int i = 0; i < 3; ++i) book.AddPage(i);
  // A folder where the second file belongs: it cannot be put in place.
  std::filesystem::create_directory(book.out / "0002.psd");
  const TPageExportResult result = book.Export();
  EXPECT_EQ(result.written, 2);
  EXPECT_EQ(result.failed, 1);
  // The folder still stands under the second name, so three entries are listed for two written
  // files. The exact list also shows that the failed page left no partial file behind.
  EXPECT_EQ(NamesIn(book.out.Path()), (std::vector<std::string>{"0001.psd", "0002.psd", "0003.psd"}));
  EXPECT_TRUE(std::filesystem::is_directory(book.out / "0002.psd"));
}

TEST(ProjectExport, CancelStopsAfterThePagesUnderWayWithoutPartialFiles) {
  struct Row {
    const char* why;
    bool oneCore;
  };
  for (const Row& c : {Row{"one core: the page done is the last", true}, Row{"the pool: those under way finish", false}}) {
    SCOPED_TRACE(c.why);
    // Three times as many pages as there are slots, so that the pool cannot have them all under
    // way when the first report comes. Otherwise nothing would be left for Cancel to stop.
    const int pages = 3 * ParallelSlots();
    TBook book(pages);
    for (int i = 0; i < pages; ++i) book.AddPage(i);
    std::vector<int> told;
    // Returning false asks for Cancel, here at the very first report. The vector is filled without
    // a lock, so the test counts on reports that do not overlap.
    book.seams.progress = [&](int done, int total) {
      told.push_back(done);
      EXPECT_EQ(total, pages);
      return false;
    };
    // The optional opens the one-core scope only for the row that wants it, and the reset closes
    // it before the results are checked.
    std::optional<COneCoreScope> oneCore;
    if (c.oneCore) oneCore.emplace();
    const TPageExportResult result = book.Export();
    oneCore.reset();
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(told.size(), 1u) << "no report after Cancel";
    // Pages already under way at the Cancel still finish and count as written, though nobody is
    // told of them. The total may thus exceed the number reported, but on one core it is exactly
    // 1.
    EXPECT_GE(result.written, told[0]);
    if (c.oneCore) {
      EXPECT_EQ(result.written, 1);
    }
    EXPECT_LT(result.written, pages);
    const std::vector<std::string> names = NamesIn(book.out.Path());
    // As many names as written pages, each ending in .psd, means that no half-written file stayed
    // in the folder.
    EXPECT_EQ(static_cast<int>(names.size()), result.written);
    for (const std::string& name : names) EXPECT_EQ(name.substr(name.size() - 4), ".psd") << name;
  }
}

TEST(ProjectExport, FilesOfThePoolEqualThoseOfOneCore) {
  struct Row {
    const char* why;
    TPageFileKind kind;
    bool grey;
  };
  const Row cases[] = {{"grey PSD", TPageFileKind::kPsd, true},
                       {"colour PSD", TPageFileKind::kPsd, false},
                       {"grey PNG", TPageFileKind::kPng, true},
                       {"colour PNG", TPageFileKind::kPng, false}};
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TBook book(6);
    // Pages 0, 2 and 4 get documents of 40 x 30, 56 x 38 and 72 x 46, and the others stay blank.
    // Threads that mixed up their pages or shared a buffer would then write different bytes.
    for (int i = 0; i < 6; i += 2) book.AddPage(i, 40 + i * 8, 30 + i * 4);
    book.options.kind = c.kind;
    book.options.grey = c.grey;
    // A box of 37 is smaller than every page here, so the PNG rows also compare the scaling.
    book.options.maxWidth = book.options.maxHeight = 37;
    ASSERT_EQ(book.Export().written, 6);
    CTempFolder alone;
    book.options.folder = alone.Path();
    {
      // The scope covers only the second export; the first one ran on the pool.
      const COneCoreScope oneCore;
      ASSERT_EQ(book.Export().written, 6);
    }
    const std::vector<std::string> names = NamesIn(book.out.Path());
    // The names must agree before the bytes are compared, since the loop takes each name from the
    // first folder and opens it in both.
    ASSERT_EQ(names, NamesIn(alone.Path()));
    for (const std::string& name : names) {
      EXPECT_EQ(ReadBytes(book.out / name), ReadBytes(alone / name)) << name;
    }
  }
}

TEST(ProjectExport, WebPagesAreEnlargedByNearestPixel) {
  TBook book(1);
  book.AddPage(0, 300, 200);
  book.options.kind = TPageFileKind::kPng;
  // The scale is 1000 / 300, which is not a whole number, so cell borders fall between output
  // pixels. Averaging would make in-between greys there, while taking the nearest pixel leaves the
  // checker's two colours.
  book.options.maxWidth = book.options.maxHeight = 1000;
  ASSERT_EQ(book.Export().written, 1);
  const CImage32 png = ReadPng(book.out / "0001.png");
  ASSERT_EQ(png.GetWidth(), 1000);
  ASSERT_EQ(png.GetHeight(), 666);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < png.GetHeight(); ++y) {
    for (int x = 0; x < png.GetWidth(); ++x) colours.insert(png.GetPixel(x, y));
  }
  EXPECT_EQ(colours.size(), 2u) << "an averaged pixel between the checker's two colours";
}

TEST(ProjectExport, ATrimBeyondThePageIsPaperWhite) {
  for (const bool grey : {true, false}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    TBook book(1);
    book.AddPage(0, 40, 30, 254);
    CMangaPage& page = book.project.pages[0];
    page.hasGuideFrame = true;
    page.guideFrame.outerWidth = 0.8;  // 80 x 60 pixels at 254 dpi
    page.guideFrame.outerHeight = 0.6;
    book.options.kind = TPageFileKind::kPng;
    book.options.grey = grey;
    // The box equals the trim's 80 x 60 pixels, so nothing is scaled and single pixels can be
    // checked.
    book.options.maxWidth = book.options.maxHeight = 80;
    ASSERT_EQ(book.Export().written, 1);
    const CImage32 png = ReadPng(book.out / "0001.png");
    ASSERT_EQ(png.GetWidth(), 80);
    ASSERT_EQ(png.GetHeight(), 60);
    EXPECT_EQ(png.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(png.GetPixel(79, 59), 0xFFFFFFFFu);
    // The page sits in the middle: its first cell is ink.
    EXPECT_EQ(png.GetPixel(24, 15), 0xFF000000u);
  }
}

TEST(ProjectExport, NumbersAreDrawnOnlyWhenTheProjectAndTheOutputAskForThem) {
  struct Row {
    const char* why;
    bool projectNumbers, outputNumbers, drawn;
  };
  const Row cases[] = {
      {"both on", true, true, true},
      {"the web dialog's box off", true, false, false},
      {"the project's numbers off, whatever the box says", false, true, false},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.why);
    TBook book(1);
    book.AddPage(0, 40, 30, 254);
    CMangaPage& page = book.project.pages[0];
    page.hasGuideFrame = true;  // the trim frame is the page: 0.4 x 0.3 cm
    page.guideFrame.outerWidth = 0.4;
    page.guideFrame.outerHeight = 0.3;
    book.project.nombre = c.projectNumbers;
    book.options.nombre = c.outputNumbers;
    book.options.kind = TPageFileKind::kPng;
    // Without the cut, and with a box of the page's own size, the PNG is the page pixel for pixel,
    // so the place of the number can be worked out.
    book.options.cut = false;
    book.options.maxWidth = 40;
    book.options.maxHeight = 30;
    // A number is a 5 x 8 block of opaque red, centred at the foot of the frame.
    book.seams.nombre.render = [](const CTextBalloon&, CImage32& out, int) {
      out.Resize(5, 8);
      out.Fill(0xFFFF0000u);
    };
    // In grey output the red block would lose its colour and the test could not tell it from ink.
    book.options.grey = false;
    ASSERT_EQ(book.Export().written, 1);
    const CImage32 png = ReadPng(book.out / "0001.png");
    // The block starts at x = 20 - 2 = 18 and y = 30 - 8 = 22 and reaches (22, 29), so this point
    // lies inside it. The checker has no red, so the colour appears only if the number was drawn.
    EXPECT_EQ(png.GetPixel(20, 28) == 0xFFFF0000u, c.drawn);
  }
}

TEST(ProjectExport, AnIndependentReaderSeesThePsdAsThePngExport) {
  TBook book(2);
  book.AddPage(0, 40, 30);
  book.AddPage(1, 48, 32);
  // The PSD files are written once, before the options switch to PNG and to another folder, and
  // both passes of the loop read them.
  ASSERT_EQ(book.Export().written, 2);
  CTempFolder png;
  book.options.kind = TPageFileKind::kPng;
  book.options.cut = false;
  book.options.folder = png.Path();
  for (const int i : {0, 1}) {
    SCOPED_TRACE(i);
    const CMangaPage& page = book.project.pages[static_cast<std::size_t>(i)];
    CMangaEngine engine{nullptr, &book.system};
    ASSERT_TRUE(LoadPageDocument(book.project, engine, page.filename, nullptr, nullptr));
    // The box of the page's own size: the PNG is the composite as it is.
    book.options.maxWidth = engine.GetWidth();
    book.options.maxHeight = engine.GetHeight();
    ASSERT_EQ(book.Export().written, 2);
    const CImage32 expected = ReadPng(png / PageFileNamePng(i + 1));
    CTempFolder read;
    // Starts as a failure, so a tool that was never run cannot count as a success.
    int status = -1;
    const std::string psd = book.out / PageFileNamePsd(i + 1);
    const std::string said = testing::RunTool("/usr/bin/python3 " KW_PSD_READ " '" + psd + "' '" + read.Path() + "'", status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(said.substr(0, said.find('\n')),
              "header " + std::to_string(expected.GetWidth()) + " " + std::to_string(expected.GetHeight()) + " 1 8 1");
    const std::string rgba = ReadBytes(read / "composite.rgba");
    // Four bytes for each pixel, row after row with no padding. The size is checked first because
    // the loop below indexes the string without a bounds check.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(expected.GetWidth() * expected.GetHeight() * 4));
    // Differing pixels are counted and reported once, so a wrong image does not flood the log with
    // a message for each pixel.
    int differ = 0;
    for (int y = 0; y < expected.GetHeight(); ++y) {
      for (int x = 0; x < expected.GetWidth(); ++x) {
        const std::size_t at = static_cast<std::size_t>((y * expected.GetWidth() + x) * 4);
        const std::uint32_t p = expected.GetPixel(x, y);
        // The cast matters where char is signed: a byte of 255 would read as -1 and never equal
        // the masked colour.
        const auto byte = [&](int k) { return static_cast<unsigned char>(rgba[at + static_cast<std::size_t>(k)]); };
        // The file's bytes come as red, green, blue, while the pixel holds red in bits 16 to 23
        // and blue lowest. The fourth byte, alpha, is not compared.
        if (byte(0) != ((p >> 16) & 0xFF) || byte(1) != ((p >> 8) & 0xFF) || byte(2) != (p & 0xFF)) ++differ;
      }
    }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace tesk
