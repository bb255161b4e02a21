// What a project learns of its page documents: the list picture fitted to
// the thumbnail box, the guide frame counted, a reader's failure keeping the
// cache, and a real page document probed without a temporary file.
#include "project/CMangaViewProject.h"

#include "docfile/DocumentContainer.h"
#include "docfile/QuickReaders.h"
#include "tests/docfile/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::WriteBytes;

// Readers that answer what the test sets and count their calls.
struct TFakeReaders {
  // Both readers add to this one counter, so a page read through both counts two. The tests
  // compare the total with an earlier value or with zero, which proves that no document was
  // opened.
  int calls = 0;
  bool thumbnailOk = true;
  bool frameOk = true;
  int thumbW = 256, thumbH = 181;
  int docW = 4960, docH = 7016;
  TComicFrameInfo frame;

  // The lambdas capture this and look the fields up at each call, so a test can change an answer
  // after the readers were handed over. The struct must therefore stay at its address for as long
  // as the project holds them.
  TPageReaders Readers() {
    return {[this](CImage32& image, const std::string&, int& w, int& h) {
              ++calls;
              // The call is counted before the failure is reported, and the outputs stay
              // untouched, as with a reader that gave up early.
              if (!thumbnailOk) return false;
              image.Resize(thumbW, thumbH);
              w = docW;
              h = docH;
              return true;
            },
            [this](const std::string&, TComicFrameInfo& info) {
              ++calls;
              if (!frameOk) return false;
              info = frame;
              return true;
            }};
  }
};

class PageInfoTest : public ::testing::Test {
protected:
  // The file holds plain text, not a document: the fake readers never open it, so it only has to
  // exist beside the project file. Page 1 is left without a filename for the tests that need a
  // page with no document.
  PageInfoTest() {
    project_.pageReaders = fake_.Readers();
    project_.projectPath = folder_ / "book.vkps";
    WriteBytes(folder_ / "0001.vkp", "a page document");
    project_.SetPageCount(2);
    project_.pages[0].filename = "0001.vkp";
    fake_.frame.dpi = 350;
    fake_.frame.comicCount = 1;
    fake_.frame.frame.cutSize = 0.5;
  }

  CTempFolder folder_;
  TFakeReaders fake_;
  CMangaViewProject project_;
  bool missing_ = false;
};

TEST_F(PageInfoTest, ThePagePictureFitsTheBoxAndFollowsTheThumbnailSizeWithoutReading) {
  project_.ReadPageInfo(0, &missing_);
  const CMangaPage& page = project_.pages[0];
  EXPECT_FALSE(missing_);
  // The wider side fills the box and the other follows, rounded down: 181 * 64 / 256 is 45.25, so
  // 45.
  EXPECT_EQ(page.thumbnail.GetWidth(), 64) << "256 x 181 in the 64-pixel box of size 70";
  EXPECT_EQ(page.thumbnail.GetHeight(), 45);
  EXPECT_EQ(page.docThumbnail.GetWidth(), 256);
  EXPECT_EQ((std::vector<int>{page.docWidth, page.docHeight, page.docDpi}), (std::vector<int>{4960, 7016, 350}));
  EXPECT_TRUE(page.hasGuideFrame);
  EXPECT_DOUBLE_EQ(page.guideFrame.cutSize, 0.5);
  // The count is taken after the first read, so the comparison at the end covers only the size
  // changes.
  const int calls = fake_.calls;
  struct Row {
    int size, w, h;
  };
  // The widths are 92 percent of the size rounded down, and the heights follow from the 256 x 181
  // picture: size 110 gives 101.2, so 101, and 101 * 181 / 256 is 71.4, so 71.
  for (const Row& row : {Row{150, 138, 97}, Row{110, 101, 71}, Row{200, 184, 130}}) {
    SCOPED_TRACE(row.size);
    project_.SetThumbSize(row.size);
    project_.RebuildThumbnails();
    EXPECT_EQ(page.thumbnail.GetWidth(), row.w);
    EXPECT_EQ(page.thumbnail.GetHeight(), row.h);
  }
  EXPECT_EQ(fake_.calls, calls) << "no document was read again";
}

TEST_F(PageInfoTest, AGuideFrameCountsOnlyWhenItIsTheOnlyOneAndANumber) {
  struct Row {
    const char* what;
    int count;
    double cut;
    bool has;
  };
  const std::vector<Row> rows = {
      {"one frame", 1, 0.3, true},
      {"two frames cannot place a page number", 2, 0.3, false},
      {"none", 0, 0.3, false},
      {"a size that is no number", 1, std::numeric_limits<double>::quiet_NaN(), false},
  };
  // All rows read the same page of the same project. The first row sets the flag, so the later
  // ones pass only if a read also clears it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fake_.frame.comicCount = row.count;
    fake_.frame.frame.cutSize = row.cut;
    project_.ReadPageInfo(0, &missing_);
    EXPECT_EQ(project_.pages[0].hasGuideFrame, row.has);
  }
}

TEST_F(PageInfoTest, AReaderThatFailsKeepsWhatThePageHeld) {
  project_.ReadPageInfo(0, &missing_);
  // The thumbnail reader now fails while the frame reader works. The new width of 10 must not
  // arrive, but the new 72 dpi must, because each reader's part is taken or kept by itself.
  fake_.thumbnailOk = false;
  fake_.frame.dpi = 72;
  fake_.docW = 10;
  project_.ReadPageInfo(0, &missing_);
  const CMangaPage& page = project_.pages[0];
  EXPECT_EQ(page.thumbnail.GetWidth(), 64);
  EXPECT_EQ(page.docWidth, 4960);
  EXPECT_EQ(page.docDpi, 72) << "the other reader's part is taken";
  fake_.thumbnailOk = true;
  // The roles are swapped: the width of 10 is now taken, and 96 dpi is refused, so the 72 of the
  // read before stays.
  fake_.frameOk = false;
  fake_.frame.dpi = 96;
  project_.ReadPageInfo(0, &missing_);
  EXPECT_EQ(page.docWidth, 10);
  EXPECT_EQ(page.docDpi, 72);
  EXPECT_FALSE(missing_);
  EXPECT_EQ(page.filename, "0001.vkp");
}

TEST_F(PageInfoTest, SizesFromADocumentStayWithinTheLimits) {
  // One value below the range, one far above it and one negative: 0 becomes 1, 1 << 30 becomes
  // 32760 and -5 becomes 1.
  fake_.docW = 0;
  fake_.docH = 1 << 30;
  fake_.frame.dpi = -5;
  project_.ReadPageInfo(0, &missing_);
  const CMangaPage& page = project_.pages[0];
  EXPECT_EQ((std::vector<int>{page.docWidth, page.docHeight, page.docDpi}), (std::vector<int>{1, 32760, 1}));
}

TEST_F(PageInfoTest, NoPageOrNoDocumentChangesNothing) {
  // Index -1 lies before the list, 1 is a page without a filename and 2 is one past the end of the
  // two pages. The flag starts as true so that a call which wrote false would show.
  for (int i : {-1, 1, 2}) {
    SCOPED_TRACE(i);
    bool missing = true;
    project_.ReadPageInfo(i, &missing);
    EXPECT_TRUE(missing) << "the flag is left alone";
  }
  EXPECT_EQ(fake_.calls, 0);
  // A name whose file is not in the folder sets the flag and is dropped from the page, and this is
  // settled before either reader is called.
  project_.pages[0].filename = "0009.vkp";
  project_.ReadPageInfo(0, &missing_);
  EXPECT_TRUE(missing_);
  EXPECT_FALSE(project_.pages[0].HasFile());
  EXPECT_EQ(fake_.calls, 0);
}

// The native readers over a page the document writer made: its size,
// resolution and stored thumbnail, with nothing written to the temporary
// folder on the way.
TEST(PageInfo, APageDocumentIsProbedInMemory) {
  // No fake readers are installed, so the project uses the ones it was built with. The private
  // temporary folder is set up before any work, so a file left there by packing or probing would
  // be listed at the end.
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  testing::TTestDocument doc;
  doc.engine.Create(2480, 3508, kLayerKind8);
  doc.engine.SetDpi(300);
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "0001.vkp", nullptr));
  CMangaViewProject project;
  project.projectPath = folder / "book.vkps";
  project.SetPageCount(1);
  project.pages[0].filename = "0001.vkp";
  bool missing = false;
  project.ReadAllPageInfo(&missing);
  const CMangaPage& page = project.pages[0];
  EXPECT_FALSE(missing);
  EXPECT_EQ((std::vector<int>{page.docWidth, page.docHeight, page.docDpi}), (std::vector<int>{2480, 3508, 300}));
  EXPECT_EQ(page.docThumbnail.GetHeight(), 256);
  EXPECT_EQ(page.thumbnail.GetHeight(), 64);
  // The height is the longer side and fills the 64-pixel box: 64 * 2480 / 3508 is 45.2, so 45.
  EXPECT_EQ(page.thumbnail.GetWidth(), 45);
  EXPECT_FALSE(page.hasGuideFrame);
  EXPECT_TRUE(tmp.Entries().empty());
}

}  // namespace
}  // namespace tesk
