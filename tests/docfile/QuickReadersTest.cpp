// The quick readers: the stored thumbnail as the writer rendered it, comic
// frame counts, and the lengths and sizes they refuse to trust.
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentWriter.h"
#include "docfile/QuickReaders.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/docfile/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::TTestBlock;
using testing::TTestDocument;

// A renderer that paints a gradient and keeps a copy of what it painted.
CImage32& RenderedThumbnail() {
  // The renderer is a plain function without a context argument, so its copy is kept in a static
  // that tests can reach. It stays until the next render in the same process.
  static CImage32 rendered;
  return rendered;
}
void PaintGradient(CMangaEngine*, CImage32* destination) {
  for (int y = 0; y < destination->GetHeight(); ++y) {
    for (int x = 0; x < destination->GetWidth(); ++x) {
      // At thumbnail sizes x fills the green byte and y the blue one, so no two pixels are alike
      // and a shifted, flipped or swapped picture cannot compare equal.
      destination->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
    }
  }
  RenderedThumbnail().Copy(*destination);
}

class CGradientRenderer {
public:
  // The renderer is global state. The setter returns the one it replaces, which the destructor
  // puts back even when an ASSERT leaves the test early. Copying is deleted because a second
  // object would restore it twice.
  CGradientRenderer() : previous_(SetDocumentThumbnailRenderer(&PaintGradient)) {}
  ~CGradientRenderer() { SetDocumentThumbnailRenderer(previous_); }
  CGradientRenderer(const CGradientRenderer&) = delete;
  CGradientRenderer& operator=(const CGradientRenderer&) = delete;

private:
  TDocumentThumbnailRenderer previous_;
};

TEST(QuickReaders, TheThumbnailIsTheOneTheWriterRendered) {
  // The renderer has to be in place before the document is packed, since the thumbnail is painted
  // during the save.
  CGradientRenderer renderer;
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument doc;
  doc.engine.Create(1000, 300, kLayerKind32);
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "t.vkp", nullptr));
  CImage32 thumb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(LoadPackedDocumentThumbnail(thumb, folder / "t.vkp", width, height));
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 300);
  ASSERT_EQ(thumb.GetWidth(), 256);
  // The longer side becomes 256 and the other follows the aspect, rounded down: 256 * 300 / 1000 =
  // 76.8 gives 76. The width and height returned beside the picture are the canvas size, not the
  // thumbnail's.
  ASSERT_EQ(thumb.GetHeight(), 76);
  ASSERT_EQ(RenderedThumbnail().GetWidth(), 256);
  EXPECT_TRUE(std::equal(thumb.Pixels().begin(), thumb.Pixels().end(), RenderedThumbnail().Pixels().begin()));
  // Packing and reading may use temporary files, but none may be left in the private folder.
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(QuickReaders, AThumbnailOfAThinCanvasStatesTheSizeItHolds) {
  CTempFolder folder;
  TTestDocument doc;
  // 256 * 1 / 32760 rounds down to 0, so the height has to be raised to 1, and the document must
  // state that raised size or the reader would refuse the block.
  doc.engine.Create(32760, 1, kLayerKind1);
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "thin.vkp", nullptr));
  CImage32 thumb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(LoadPackedDocumentThumbnail(thumb, folder / "thin.vkp", width, height))
      << "256 x 0 by the aspect alone would not match the one row stored";
  EXPECT_EQ(thumb.GetWidth(), 256);
  EXPECT_EQ(thumb.GetHeight(), 1);
}

// A pixel takes four bytes: ThumbBytes(11) is 44 bytes, one pixel short of the 48 that a 4 x 3
// thumbnail needs.
std::vector<std::uint8_t> ThumbBytes(int pixels) { return std::vector<std::uint8_t>(4u * pixels, 0x7F); }

// The canvas size and the picture are judged separately: a bad thumbnail still delivers the width
// from a sound root, while a bad root delivers nothing. The 5000 x 1 row has a block of the right
// length, so it is the limit on the side that refuses it, and "4px" shows that a number with text
// behind it does not pass as 4.
TEST(QuickReaders, TheThumbnailReaderTrustsNoSizeOrLength) {
  const std::string root = R"(<?xml version="1.0"?><Vorkel width="640" height="480">)";
  const struct {
    const char* why;
    std::string xml;
    std::vector<TTestBlock> blocks;
    bool found;
    int width;  // -1: not delivered
  } rows[] = {
      {"a sound thumbnail", root + R"(<Thumb width="4" height="3" bin="thumb"/></Vorkel>)",
       {{"thumb", ThumbBytes(12), kPackerModeZlib}}, true, 640},
      {"no Thumb: the size is delivered all the same", root + "</Vorkel>", {{"thumb", ThumbBytes(12)}}, false, 640},
      {"a block shorter than the stated size", root + R"(<Thumb width="4" height="3" bin="thumb"/></Vorkel>)",
       {{"thumb", ThumbBytes(11)}}, false, 640},
      {"a side past 256", root + R"(<Thumb width="5000" height="1" bin="thumb"/></Vorkel>)",
       {{"thumb", ThumbBytes(5000)}}, false, 640},
      {"a side of 0", root + R"(<Thumb width="0" height="3" bin="thumb"/></Vorkel>)", {{"thumb", ThumbBytes(1)}},
       false, 640},
      {"a missing thumb block", root + R"(<Thumb width="4" height="3" bin="other"/></Vorkel>)",
       {{"thumb", ThumbBytes(12)}}, false, 640},
      {"a thumb width that is not a number", root + R"(<Thumb width="4px" height="3" bin="thumb"/></Vorkel>)",
       {{"thumb", ThumbBytes(12)}}, false, 640},
      {"a root width that is not a number", R"(<Vorkel width="wide" height="3"/>)", {}, false, -1},
      {"no root", R"(<Other/>)", {}, false, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    testing::WriteBytes(folder / "q.vkl", row.xml);
    testing::WriteBlockFile(folder / "q.vklbin", row.blocks);
    CImage32 thumb;
    // The image starts at 2 x 2, a size no row stores, so a failed read that resized or cleared it
    // would be noticed. The -1 in width does the same for a size that was not delivered.
    thumb.Resize(2, 2);
    int width = -1;
    int height = -1;
    EXPECT_EQ(LoadDocumentXmlThumbnail(thumb, folder / "q.vkl", width, height), row.found);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(thumb.GetWidth(), row.found ? 4 : 2) << "the image changes only on success";
  }
}

// A container's thumbnail is read from the start of its block part, where
// the writer puts it; a file that has it behind megabytes of other blocks
// is read on to it, and a container cut short is refused either way.
TEST(QuickReaders, TheContainerThumbnailIsFoundWhereverItsBlockIs) {
  const std::string xml =
      R"(<?xml version="1.0"?><Vorkel width="640" height="480"><Thumb width="4" height="3" bin="thumb"/></Vorkel>)";
  const TTestBlock thumb{"thumb", ThumbBytes(12), kPackerModeZlib};
  // 3 << 20 is 3,145,728 bytes, enough to put the thumbnail far from the start of the block part
  // when this block comes first.
  const TTestBlock big{"big", std::vector<std::uint8_t>(3u << 20, 0x5A)};
  const struct {
    const char* why;
    std::vector<TTestBlock> blocks;
  } rows[] = {{"first, as written", {thumb, big}}, {"behind 3 MiB", {big, thumb}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    testing::WriteBlockFile(folder / "q.vklbin", row.blocks);
    // The blocks are written to a file and read back because the container takes the block part as
    // one run of bytes, in the form of the separate block file.
    const std::string blocks = testing::ReadBytes(folder / "q.vklbin");
    std::vector<std::uint8_t> container;
    ASSERT_TRUE(BuildContainer({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                               {reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size()}, container));
    testing::WriteBytes(folder / "q.vkp", std::string(container.begin(), container.end()));
    CImage32 image;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(LoadPackedDocumentThumbnail(image, folder / "q.vkp", width, height));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(width, 640);
    // One byte is missing at the very end. When the thumbnail comes first its own block is still
    // whole, so the refusal must come from checking the stated lengths against the file size.
    testing::WriteBytes(folder / "cut.vkp", std::string(container.begin(), container.end() - 1));
    EXPECT_FALSE(LoadPackedDocumentThumbnail(image, folder / "cut.vkp", width, height));
    TComicFrameInfo info;
    EXPECT_FALSE(LoadPackedDocumentComicFrame(folder / "cut.vkp", info)) << "the parts reach past the end";
    // The XML has no layers, and the whole container is still accepted: finding no comic frame is
    // not a failure.
    EXPECT_TRUE(LoadPackedDocumentComicFrame(folder / "q.vkp", info));
  }
}

TEST(QuickReaders, APreviewOfAPairWithoutItsBlockFileIsSilent) {
  // The recorder stands in for the user interface and must exist before the read, so that a
  // message box raised by it would be caught.
  platform::testing::CRecordingUiServices ui;
  CTempFolder folder;
  testing::WriteBytes(folder / "lone.vkl", R"(<Vorkel width="5" height="5"><Thumb width="1" height="1"/></Vorkel>)");
  CImage32 thumb;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(LoadDocumentXmlThumbnail(thumb, folder / "lone.vkl", width, height));
  EXPECT_TRUE(ui.messageBoxes.empty()) << "browsing previews must not raise boxes";
}

// The inner width is the one size that varies, which lets a test tell which of several objects was
// read. The other sizes are fixed and checked by value in the next test.
std::string ComicObject(double innerWidth) {
  return R"(<S type="comic" innerWidth=")" + DoubleToString(innerWidth) +
         R"(" innerHeight="27" outerWidth="22" outerHeight="31" cutSize="0.5" open="true" openOffset="1.5"/>)";
}

// Layers of each kind are counted, but comic objects only inside vector layers, and a later frame
// replaces an earlier one. A failed read keeps what it had counted: the bad frame size is met
// after its layer was counted, giving 1, and the bad dpi before any layer, giving 0.
TEST(QuickReaders, CountsComicObjectsOfVectorLayersOnly) {
  const std::string root = R"(<Vorkel width="2000" height="3000" dpi="350">)";
  const struct {
    const char* why;
    std::string xml;
    bool ok;
    int layers;
    int comics;
    double innerWidth;  // of the frame read, 18 when none
  } rows[] = {
      {"two comics in two vector layers: the later sizes",
       root + R"(<Layers><Layer type="vector">)" + ComicObject(10) + R"(</Layer><Layer type="8bpp"/>)" +
           R"(<Layer type="vector"><S type="text"/>)" + ComicObject(12.5) + "</Layer></Layers></Vorkel>",
       true, 3, 2, 12.5},
      {"a comic in a 32bpp layer is not counted",
       root + R"(<Layers><Layer type="32bpp">)" + ComicObject(10) + "</Layer></Layers></Vorkel>", true, 1, 0, 18},
      {"no Layers", root + "</Vorkel>", true, 0, 0, 18},
      {"a frame size that is not a number",
       root + R"(<Layers><Layer type="vector"><S type="comic" innerWidth="wide"/></Layer></Layers></Vorkel>)",
       false, 1, 0, 18},
      {"a dpi that is not a number", R"(<Vorkel width="1" height="1" dpi="x"/>)", false, 0, 0, 18},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    testing::WriteBytes(folder / "c.vkl", row.xml);
    TComicFrameInfo info;
    EXPECT_EQ(LoadDocumentXmlComicFrame(info, folder / "c.vkl"), row.ok);
    EXPECT_EQ(info.layerCount, row.layers);
    EXPECT_EQ(info.comicCount, row.comics);
    EXPECT_EQ(info.frame.innerWidth, row.innerWidth);
    // The sizes are checked where a frame was read; the other rows have roots with other values or
    // no comic that counts.
    if (row.ok && row.comics > 0) {
      EXPECT_EQ(info.width, 2000);
      EXPECT_EQ(info.dpi, 350);
      EXPECT_EQ(info.frame.cutSize, 0.5);
      EXPECT_TRUE(info.frame.open);
      EXPECT_EQ(info.frame.openOffset, 1.5);
    }
  }
}

TEST(QuickReaders, TheComicFrameOfAContainer) {
  // The factory has to be installed before the object is added and must last through packing, as
  // the fake object supplies the XML that the reader finds.
  testing::CFakeVectorFactory factory(&testing::MakeXmlFakeVector);
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument doc;
  doc.engine.Create(400, 300, kLayerKindVector);
  testing::CXmlFakeVector* comic = testing::AddFakeObject(*doc.engine.GetLayer(0), kVectorKindComicTemplate, 1, "p");
  ASSERT_NE(comic, nullptr);
  comic->frame.ResetSmall();
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "f.vkp", nullptr));
  TComicFrameInfo info;
  ASSERT_TRUE(LoadPackedDocumentComicFrame(folder / "f.vkp", info));
  EXPECT_EQ(info.comicCount, 1);
  // 25.7 is the outer height that ResetSmall set, unlike the 31 used in the XML above. The exact
  // comparison shows that the number survives being written as text and read back.
  EXPECT_EQ(info.frame.outerHeight, 25.7);
  EXPECT_EQ(info.width, 400);
  EXPECT_TRUE(tmp.Entries().empty());
}

}  // namespace
}  // namespace tesk
