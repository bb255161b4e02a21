// ImportImageFile and ImportImageBytes: the reader by extension, and the
// 1-bit and 8-bit TIFF images turned into the 32-bit image that every caller
// expects.
#include "imageio/ImportImageFile.h"

#include "core/CFileRead.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/BmpFile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/JpegFile.h"
#include "imageio/PsdDecode.h"
#include "imageio/TgaFile.h"
#include "core/FileUtil.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/JpegCodec.h"
#include "imageio/internal/TgaCodec.h"
#include "imageio/internal/TiffDecode.h"

namespace tesk {
namespace {

// Picks a reader from the extension and brings what it decodes into one 32-bit image. For most
// formats the size is first read from the header, compared with the caller's pixel limit, and only
// then are the pixels decoded, so a refused picture costs no pixel memory. PNG leaves this path
// early because its decoder knows the size once opened and can go on to the pixels itself. A PSD
// given by path also leaves it, since its own reader applies the limit. The file and the in-memory
// entry points share the same helpers and differ in where the bytes come from and in whether a
// message may appear.
enum class TPictureFormat { kNone, kBmp, kJpeg, kPng, kPsd, kTga, kTiff };

TPictureFormat FormatOf(const std::string& extension) {
  if (extension == ".bmp") return TPictureFormat::kBmp;
  if (extension == ".jpg" || extension == ".jpeg") return TPictureFormat::kJpeg;
  if (extension == ".png") return TPictureFormat::kPng;
  if (extension == ".psd") return TPictureFormat::kPsd;
  if (extension == ".tga") return TPictureFormat::kTga;
  if (extension == ".tif" || extension == ".tiff") return TPictureFormat::kTiff;
  return TPictureFormat::kNone;
}

// v must be 0 to 255: the multiplication copies it into the three colour bytes, so Grey(0x80) is
// 0xFF808080, while a larger v would carry into the neighbouring bytes.
constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }

// DecodeTiff is offered three targets and reports through depth which one it filled. At 24 the
// 32-bit image is already complete; at 8 the ink is in ink8, and any other depth is taken to be in
// ink1.
bool ImportTiff(CImage32& image, std::span<const std::uint8_t> bytes, int& resolution) {
  CImage8 ink8;
  CImage1 ink1;
  int depth = 0;
  if (!imageio::DecodeTiff(bytes, &image, &ink8, &ink1, resolution, depth, nullptr)) return false;
  if (depth == 24) return true;
  // The cast gives both branches the common base type, without which the conditional expression
  // would not compile. Only the size is read through the base.
  const CImageBase& ink = depth == 8 ? static_cast<const CImageBase&>(ink8) : ink1;
  if (!image.Resize(ink.GetWidth(), ink.GetHeight())) return false;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::uint32_t* row = image.GetPtr(0, y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Ink is the reverse of brightness: an 8-bit ink of 200 becomes Grey(55), which is
      // 0xFF373737, and a set 1-bit pixel becomes black.
      row[x] = depth == 8 ? Grey(255u - ink8.GetPixel(x, y)) : ink1.GetPixel(x, y) ? Grey(0) : Grey(255);
    }
  }
  return true;
}

// Only records the size that the header gives: the probe of ReadImageSize.
class CSizeProbe final : public imageio::CRowSink32 {
public:
  bool Begin(int width, int height) override {
    width_ = width;
    height_ = height;
    // The size is all that is wanted, so the decoder is told not to go on to the rows.
    return false;
  }
  void PutRow(int, const std::uint32_t*) override {}
  void PutSolidRows(int, int, std::uint32_t) override {}
  bool Found(int& width, int& height) const {
    width = width_;
    height = height_;
    // Both stay 0 when the decoder gave up before it called Begin, which is how an unreadable
    // header is told from a good one.
    return width_ > 0 && height_ > 0;
  }

private:
  int width_ = 0;
  int height_ = 0;
};

bool SizeOf(std::span<const std::uint8_t> bytes, TPictureFormat format, int& width, int& height) {
  width = height = 0;
  CSizeProbe probe;
  switch (format) {
    case TPictureFormat::kBmp:
      // The decoder's result is ignored on purpose: the probe refuses every picture, so only Found
      // can say whether the header was read. The TIFF case works the same way.
      imageio::DecodeBmpRows(bytes, probe, width, height);
      return probe.Found(width, height);
    case TPictureFormat::kJpeg:
      return imageio::ReadJpegSize(bytes.data(), bytes.size(), width, height) == imageio::TJpegResult::kOk;
    case TPictureFormat::kPng: {
      CPngDecoder decoder;
      if (!decoder.OpenBytes(bytes)) return false;
      width = static_cast<int>(decoder.width);
      height = static_cast<int>(decoder.height);
      return true;
    }
    case TPictureFormat::kTga: return imageio::ReadTgaSize(bytes, width, height);
    case TPictureFormat::kTiff:
      imageio::DecodeTiffRows(bytes, probe, width, height);
      return probe.Found(width, height);
    case TPictureFormat::kPsd: return ReadPsdSize(bytes, width, height);
    case TPictureFormat::kNone: break;
  }
  return false;
}

// The sides are multiplied in 64 bits, as 65536 by 65536 would already overflow 32. The limit
// itself is still accepted.
bool Within(std::int64_t width, std::int64_t height, std::int64_t maxPixels) { return width * height <= maxPixels; }

// The picture of a whole file in memory whose size passed; with messages,
// the out-of-memory box the file readers show.
bool Decode(std::span<const std::uint8_t> bytes, TPictureFormat format, CImage32& image, int& resolution,
            bool messages) {
  int width = 0;
  int height = 0;
  switch (format) {
    case TPictureFormat::kBmp: {
      const imageio::TBmpResult result = imageio::DecodeBmp(bytes, image, width, height);
      // The decoder fills width and height, so the message can name the size that did not fit.
      if (messages && result == imageio::TBmpResult::kOutOfMemory) imageio::ShowNotEnoughMemory(width, height);
      return result == imageio::TBmpResult::kOk;
    }
    case TPictureFormat::kJpeg: {
      const imageio::TJpegResult result = imageio::DecodeJpeg(bytes.data(), bytes.size(), image, width, height);
      if (messages && result == imageio::TJpegResult::kOutOfMemory) imageio::ShowNotEnoughMemory(width, height);
      return result == imageio::TJpegResult::kOk;
    }
    case TPictureFormat::kTga: return imageio::DecodeTga(bytes, image) == imageio::TTgaResult::kOk;
    case TPictureFormat::kTiff: return ImportTiff(image, bytes, resolution);
    // The caller has already compared the size with its own limit, so only the general one is
    // passed here.
    case TPictureFormat::kPsd: return ReadPsdMergedBytes(bytes, image, kAnyImagePixels);
    case TPictureFormat::kPng:  // read through the decoder that gave the size
    case TPictureFormat::kNone: break;
  }
  return false;
}

bool DecodePng(CPngDecoder& decoder, CImage32& image, std::int64_t maxPixels) {
  // The decoder must already be open, since its width and height come from the header; the limit
  // is tested before ReadImage is asked for the pixels.
  return Within(decoder.width, decoder.height, maxPixels) && decoder.ReadImage(&image, nullptr);
}

}  // namespace

bool ReadImageSize(std::span<const std::uint8_t> bytes, const std::string& extension, int& width, int& height) {
  return SizeOf(bytes, FormatOf(extension), width, height);
}

bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution,
                     std::int64_t maxPixels) {
  // Set before anything can fail, so the caller gets 600 even with a false result. Of the readers
  // here, only the TIFF one is handed the variable to change.
  resolution = 600;
  const TPictureFormat format = FormatOf(extension);
  if (format == TPictureFormat::kPng) {
    CPngDecoder decoder;
    return decoder.Open(path) && DecodePng(decoder, image, maxPixels);
  }
  // A PSD is read from the file as its rows need it, never whole.
  if (format == TPictureFormat::kPsd) return ReadPsdMerged(path, image, maxPixels);
  // An unknown extension is turned away before the disk is touched, and a folder before an attempt
  // is made to load it.
  if (format == TPictureFormat::kNone || IsFolderExists(path)) return false;
  CFileRead file;
  int width = 0;
  int height = 0;
  // The order matters: SizeOf needs the loaded bytes, Within needs the size it wrote, and Decode
  // relies on both having passed. The first failure ends the chain.
  return file.Load(path) && SizeOf(file.GetBytes(), format, width, height) && Within(width, height, maxPixels) &&
         Decode(file.GetBytes(), format, image, resolution, true);
}

bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution) {
  return ImportImageFile(image, path, extension, resolution, kAnyImagePixels);
}

bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution, std::int64_t maxPixels) {
  resolution = 600;
  const TPictureFormat format = FormatOf(extension);
  if (format == TPictureFormat::kPng) {
    CPngDecoder decoder;
    return decoder.OpenBytes(bytes) && DecodePng(decoder, image, maxPixels);
  }
  int width = 0;
  int height = 0;
  // Unlike the import by path, a PSD goes through here too, as its bytes are already in memory. An
  // extension without a reader fails in SizeOf.
  return SizeOf(bytes, format, width, height) && Within(width, height, maxPixels) &&
         Decode(bytes, format, image, resolution, false);
}

bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution) {
  return ImportImageBytes(bytes, extension, image, resolution, kAnyImagePixels);
}

}  // namespace tesk
