// The clipboard over QClipboard: text, images with alpha, the own block, and
// what other programs may have left there.
#include "platform_qt/CQtClipboard.h"

#include "image/CDIB.h"
#include "image/CImage32.h"
#include "platform/TextConvert.h"
#include "platform_qt/internal/ClipboardImage.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::platform_qt {
namespace {

using platform::TClipboardFormat;
using TBytes = std::vector<std::uint8_t>;

// Writes clipboard data from one side, either CQtClipboard with the platform functions or
// QClipboard directly, and reads it from the other. DIBs are built byte by byte with PutLe, so the
// expected data does not come from the converter under test. Each fixture test starts with a
// cleared system clipboard and a newly installed CQtClipboard, which the platform functions then
// use. Private data counts only beside this process's token, so the forging tests either invent a
// token or borrow the real one from an earlier put.
void PutLe(TBytes& b, std::uint32_t v, int bytes) {
  // Least significant byte first: 40 written in 4 bytes is 28 00 00 00 in hex.
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 32-bit bottom-up DIB of 0xAARRGGBB words given top row first.
TBytes Dib32(int w, int h, const std::vector<std::uint32_t>& topDown) {
  TBytes b;
  // The fields add up to the 40 bytes stated first: size, width and height (12), planes and bit
  // count (4), compression and image size (8), and four zero words (16).
  PutLe(b, 40, 4);
  PutLe(b, static_cast<std::uint32_t>(w), 4);
  PutLe(b, static_cast<std::uint32_t>(h), 4);
  PutLe(b, 1, 2);
  PutLe(b, 32, 2);
  PutLe(b, 0, 4);
  PutLe(b, static_cast<std::uint32_t>(w * h * 4), 4);
  for (int i = 0; i < 4; ++i) PutLe(b, 0, 4);
  // A positive height in the header means that the bottom row is stored first, so for a 3 x 2
  // image topDown[3] is the first pixel written. Rows of 32-bit pixels always end on a 4-byte
  // boundary and need no padding.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) PutLe(b, topDown[std::size_t(y * w + x)], 4);
  }
  return b;
}

std::vector<std::uint32_t> PixelsOf(const TBytes& dib) {
  const CDIB parsed(dib);
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns one.
  EXPECT_TRUE(parsed.IsValid());
  CImage32 image(parsed.GetWidth(), parsed.GetHeight());
  EXPECT_TRUE(parsed.ToImage32(image));
  return {image.Pixels().begin(), image.Pixels().end()};
}

// Partly transparent pixels, including colour under alpha 0.
const std::vector<std::uint32_t> kAlphaPixels = {0x00FF0000, 0x80123456, 0xFF00FF00, 0x01FFFFFF, 0x7F000000,
                                                 0xFEABCDEF};

class QtClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Cleared before installing, so that no test sees data left by the one before it.
    QGuiApplication::clipboard()->clear();
    clipboard_ = InstallQtClipboard();
  }
  QClipboard& System() { return *QGuiApplication::clipboard(); }
  // Owns the object that platform::Clipboard() refers to while it is installed; a test that resets
  // it has to install another before using the platform functions again.
  std::unique_ptr<CQtClipboard> clipboard_;
};

TEST_F(QtClipboardTest, InstallingLeavesWhatTheClipboardHolds) {
  // Takes down the fixture's instance first, so the text is already there when the new one is
  // installed.
  clipboard_.reset();
  System().setText(QStringLiteral("left by another program"));
  clipboard_ = InstallQtClipboard();
  EXPECT_EQ(&platform::Clipboard(), clipboard_.get());
  EXPECT_EQ(System().text(), QStringLiteral("left by another program"));
  EXPECT_EQ(platform::GetClipboardText(), "left by another program");
  clipboard_.reset();
  EXPECT_NE(&platform::Clipboard(), static_cast<platform::CClipboard*>(nullptr));
}

TEST_F(QtClipboardTest, TextRoundTripsAsShiftJisInsideAndUtf8Outside) {
  const std::vector<std::string> utf8Rows = {
      "12,34,56",                                    // a colour value
      "\xE4\xB8\x8D\xE9\x80\x8F\xE6\x98\x8E\xE5\xBA\xA6",  // Japanese
      "\xEF\xBD\x9E wave dash",                      // U+FF5E, which code page 932 keeps as 81 60
      "",
  };
  for (const std::string& utf8 : utf8Rows) {
    SCOPED_TRACE(utf8);
    const std::string sjis = platform::Utf8ToSjis(utf8);
    // The same text is then checked on both sides: Qt must see it as Unicode, and reading it back
    // must give the original Shift-JIS bytes.
    ASSERT_TRUE(platform::PutClipboardText(sjis));
    EXPECT_EQ(System().text(), QString::fromUtf8(utf8.c_str()));
    EXPECT_EQ(platform::GetClipboardText(), sjis);
  }
}

TEST_F(QtClipboardTest, OwnImageKeepsItsAlphaAndIsReadableByOthers) {
  const TBytes dib = Dib32(3, 2, kAlphaPixels);
  ASSERT_TRUE(clipboard_->Put(TClipboardFormat::kDib, dib, true));
  platform::TClipboardHeader marker;
  marker.type = platform::kBlockOwnImage;
  // The last argument false adds the block beside the DIB. Replacing the contents here would lose
  // the DIB that is read back below.
  ASSERT_TRUE(platform::PutClipboardBlock(marker, {}, false));

  // Both forms stay, as a copy of an image leaves them.
  EXPECT_TRUE(platform::ClipboardHasOwnImage());
  const auto back = clipboard_->Get(TClipboardFormat::kDib);
  ASSERT_TRUE(back);
  // Equal byte for byte, including the red stored under alpha 0, which a conversion through
  // premultiplied pixels would lose.
  EXPECT_EQ(*back, dib);

  // Another program sees an image with the same unpremultiplied pixels.
  const QImage seen = System().image().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(seen.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const std::uint32_t expected = kAlphaPixels[std::size_t(y * 3 + x)];
      // How much can be compared depends on alpha. At 0 the colour may be gone, at 255 it must be
      // exact, and in between only alpha is checked, because premultiplying rounds: at alpha 1 a
      // channel can hold just 0 or 1, too little to restore most colours.
      if ((expected >> 24) == 0) {
        EXPECT_EQ(qAlpha(seen.pixel(x, y)), 0);
      } else if ((expected >> 24) == 255) {
        EXPECT_EQ(seen.pixel(x, y), expected);
      } else {
        EXPECT_EQ(std::uint32_t(qAlpha(seen.pixel(x, y))), expected >> 24);
      }
    }
  }
}

TEST_F(QtClipboardTest, ImagesOfOtherProgramsArriveAsDibsOfTheirDepthClass) {
  struct Row {
    const char* what;
    QImage image;
    int bitCount;
  };
  QImage argb(3, 2, QImage::Format_ARGB32);
  // Fills row by row: index 4 goes to (4 % 3, 4 / 3) = (1, 1).
  for (int i = 0; i < 6; ++i) argb.setPixel(i % 3, i / 3, kAlphaPixels[std::size_t(i)]);
  // An odd width makes row padding matter: 5 pixels of 3 bytes are 15, which a DIB row rounds up
  // to 16.
  QImage opaque(5, 1, QImage::Format_RGB32);
  opaque.fill(qRgb(10, 20, 30));
  QImage mono(9, 2, QImage::Format_Mono);
  mono.fill(1);
  QImage grey(3, 3, QImage::Format_Grayscale8);
  grey.fill(200);
  // Only two colours are in the table, yet the depth follows the 8-bit format and not the number
  // of colours.
  QImage indexed(2, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  indexed.fill(1);
  const std::vector<Row> rows = {
      {"alpha channel: 32 bits", argb, 32},
      {"premultiplied alpha: 32 bits", argb.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32},
      {"opaque: 24 bits", opaque, 24},
      {"monochrome, 9 wide: 1 bit", mono, 1},
      {"grey: 8 bits", grey, 8},
      {"indexed: 8 bits", indexed, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    System().setImage(row.image);
    ASSERT_TRUE(clipboard_->Has(TClipboardFormat::kDib));
    // An image set directly through Qt carries no marker block, so it must not count as one of our
    // own.
    EXPECT_FALSE(platform::ClipboardHasOwnImage());
    const auto dib = clipboard_->Get(TClipboardFormat::kDib);
    ASSERT_TRUE(dib);
    const CDIB parsed(*dib);
    ASSERT_TRUE(parsed.IsValid());
    EXPECT_EQ(parsed.GetBitCount(), row.bitCount);
    EXPECT_EQ(parsed.GetWidth(), row.image.width());
    EXPECT_EQ(parsed.GetHeight(), row.image.height());
  }
  // The 32-bit one keeps its alpha exactly, colour under full transparency aside.
  System().setImage(argb);
  const auto pixels = PixelsOf(*clipboard_->Get(TClipboardFormat::kDib));
  ASSERT_EQ(pixels.size(), kAlphaPixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i] >> 24, kAlphaPixels[i] >> 24) << i;
  // Pixel 2 is opaque green, so here the colour can be compared along with the alpha.
  EXPECT_EQ(pixels[2], kAlphaPixels[2]);
}

TEST_F(QtClipboardTest, MonochromeDibHasZeroPaddingAndInkAsIndexZero) {
  QImage mono(9, 1, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(1);
  mono.setPixel(8, 0, 0);  // the ninth pixel is ink
  const auto dib = internal::DibFromImage(mono);
  ASSERT_TRUE(dib);
  // 40-byte header, 2 palette entries, then one row of 4 bytes.
  ASSERT_EQ(dib->size(), 40u + 8u + 4u);
  // The row starts at 40 + 8 = 48. Eight pixels of index 1 fill the first byte, and the ninth,
  // index 0, is the top bit of the second. Its other seven bits are padding and must be 0, even
  // where the source image was filled with ones.
  EXPECT_EQ(TBytes(dib->begin() + 48, dib->end()), (TBytes{0xFF, 0x00, 0x00, 0x00}));
}

TEST_F(QtClipboardTest, UnusableImagesAndDibsAreRefused) {
  EXPECT_FALSE(internal::DibFromImage(QImage()));
  // One pixel over the largest side; the height of 1 keeps the test image small.
  EXPECT_FALSE(internal::DibFromImage(QImage(internal::kMaxClipboardSide + 1, 1, QImage::Format_ARGB32)));
  System().setText(QStringLiteral("kept"));
  struct Row {
    const char* what;
    TBytes dib;
  };
  // 40 header bytes and 4 pixels make 56 bytes, so the truncated copy has 55 and its last pixel is
  // incomplete.
  const TBytes whole = Dib32(2, 2, {1, 2, 3, 4});
  const TBytes truncated(whole.begin(), whole.end() - 1);
  TBytes huge = Dib32(1, 1, {0});
  // Byte 4 is the low byte of the width. A row would then need 255 * 4 = 1020 bytes where only 4
  // are present.
  huge[4] = 0xFF;  // width 255, rows far beyond the data
  const std::vector<Row> rows = {{"empty", {}}, {"header only", TBytes(40, 0)}, {"one byte short", truncated},
                                 {"width beyond the data", huge}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(internal::ImageFromDib(row.dib).isNull());
    // The put asks to replace the contents, so the DIB has to be checked before anything is
    // cleared; otherwise the text expected below would be gone.
    EXPECT_FALSE(clipboard_->Put(TClipboardFormat::kDib, row.dib, true));
    EXPECT_EQ(System().text(), QStringLiteral("kept"));
  }
}

// Data under the private types without this process's token came from
// another process: never taken, also when it is a sound block or DIB.
TEST_F(QtClipboardTest, PrivateDataOfAnotherProcessIsNeverTaken) {
  const TBytes dib = Dib32(1, 1, {0x80FF0000});
  // A raw pointer, because QClipboard::setMimeData takes ownership of it.
  auto* foreign = new QMimeData;
  foreign->setData(QLatin1String(kOwnDibMime),
                   QByteArray(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size())));
  // The explicit length is needed because the literal contains zero bytes, where a plain C string
  // would end.
  foreign->setData(QLatin1String(kOwnBlockMime), QByteArray("TESK\0\0\xFF\0\0\0\0\0", 12));
  // The length is that of a real token, 16 bytes, so it has to be refused for its content.
  foreign->setData(QLatin1String(kOwnTokenMime), QByteArray(16, 'x'));
  System().setMimeData(foreign);
  platform::TClipboardHeader header;
  EXPECT_FALSE(clipboard_->Has(TClipboardFormat::kDib));
  EXPECT_FALSE(clipboard_->Get(TClipboardFormat::kDib));
  EXPECT_FALSE(clipboard_->Has(TClipboardFormat::kOwnBlock));
  // Reported as absent and not as damaged: a block without the right token counts as not being
  // there.
  EXPECT_EQ(platform::ReadClipboardBlock(header, nullptr), platform::TBlockResult::kAbsent);
  EXPECT_FALSE(platform::ClipboardHasOwnImage());

  // Adding our block to that clipboard does not make the foreign DIB ours.
  platform::TClipboardHeader marker;
  marker.type = platform::kBlockOwnImage;
  // Adding writes our own token next to the block. If the foreign DIB were carried along, that
  // token would vouch for it, so its private type must be gone afterwards.
  ASSERT_TRUE(platform::PutClipboardBlock(marker, {}, false));
  EXPECT_TRUE(platform::ClipboardHasOwnImage());
  EXPECT_FALSE(System().mimeData()->hasFormat(QLatin1String(kOwnDibMime)));
  EXPECT_FALSE(clipboard_->Get(TClipboardFormat::kDib));
}

// With this process's token the data is still checked as any input.
TEST_F(QtClipboardTest, ForgedPrivateDataIsNeverTaken) {
  platform::TClipboardHeader marker;
  // A genuine put leaves the process's real token on the clipboard, where the test can pick it up
  // for the forged sets.
  ASSERT_TRUE(platform::PutClipboardBlock(marker, {}, true));
  const QByteArray token = System().mimeData()->data(QLatin1String(kOwnTokenMime));
  ASSERT_EQ(token.size(), 16);
  const auto withToken = [&](QMimeData* mime) {
    // Every forged set gets the real token, so a refusal below is due to the data itself.
    mime->setData(QLatin1String(kOwnTokenMime), token);
    System().setMimeData(mime);
  };
  auto* forged = new QMimeData;
  forged->setData(QLatin1String(kOwnDibMime), QByteArray("not a dib at all"));
  // One letter of the magic is wrong; the length of 12 is that of a bare header.
  forged->setData(QLatin1String(kOwnBlockMime), QByteArray("TESX\0\0\0\0\0\0\0\0", 12));
  withToken(forged);
  EXPECT_FALSE(clipboard_->Get(TClipboardFormat::kDib));
  platform::TClipboardHeader header;
  EXPECT_EQ(platform::ReadClipboardBlock(header, nullptr), platform::TBlockResult::kBadMagic);

  auto* lying = new QMimeData;
  // 17 bytes less the 12-byte header leave 5 bytes of payload, fewer than the header claims. The
  // payload vector must stay empty and not receive those 5.
  lying->setData(QLatin1String(kOwnBlockMime), QByteArray("TESK\x64\0\0\0\x10\0\0\0short", 17));
  withToken(lying);
  std::vector<std::uint8_t> payload;
  EXPECT_EQ(platform::ReadClipboardBlock(header, &payload), platform::TBlockResult::kSizeBeyondData);
  EXPECT_TRUE(payload.empty());

  auto* oversized = new QMimeData;
  // One byte over the limit. The header is sound and claims no payload, so only the total size can
  // lead to the refusal.
  QByteArray big(qsizetype(platform::kMaxClipboardBlock) + 1, 'x');
  big.replace(0, 12, QByteArray("TESK\0\0\0\0\0\0\0\0", 12));
  oversized->setData(QLatin1String(kOwnBlockMime), big);
  withToken(oversized);
  EXPECT_EQ(platform::ReadClipboardBlock(header, nullptr), platform::TBlockResult::kAbsent);
}

TEST_F(QtClipboardTest, OwnBlockRoundTripsUnderItsMimeType) {
  platform::TClipboardHeader header;
  header.type = platform::kBlockObjectsCut;
  const TBytes payload = {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  // The test states the size in the header itself, and it has to match the payload.
  header.size = static_cast<std::uint32_t>(payload.size());
  ASSERT_TRUE(platform::PutClipboardBlock(header, payload, true));
  const QByteArray raw = System().mimeData()->data(QLatin1String(kOwnBlockMime));
  // A 12-byte header followed by the 20 payload bytes.
  ASSERT_EQ(raw.size(), 12 + 20);
  EXPECT_EQ(raw.left(4), QByteArray("TESK"));
  platform::TClipboardHeader read;
  TBytes back;
  ASSERT_TRUE(platform::GetClipboardBlock(read, &back));
  EXPECT_EQ(read.type, platform::kBlockObjectsCut);
  EXPECT_EQ(back, payload);
  EXPECT_FALSE(clipboard_->Has(TClipboardFormat::kDib));
  ASSERT_TRUE(clipboard_->Clear());
  EXPECT_FALSE(clipboard_->Has(TClipboardFormat::kOwnBlock));
}

}  // namespace
}  // namespace tesk::platform_qt
