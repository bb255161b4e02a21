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
#include "imageio/TgaFile.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/JpegCodec.h"
#include "imageio/internal/TgaCodec.h"
#include "imageio/internal/TiffDecode.h"

namespace tesk {
namespace {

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

constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }

bool ImportTiff(CImage32& image, std::span<const std::uint8_t> bytes, int& resolution) {
  CImage8 ink8;
  CImage1 ink1;
  int depth = 0;
  if (!imageio::DecodeTiff(bytes, &image, &ink8, &ink1, resolution, depth, nullptr)) return false;
  if (depth == 24) return true;
  const CImageBase& ink = depth == 8 ? static_cast<const CImageBase&>(ink8) : ink1;
  if (!image.Resize(ink.GetWidth(), ink.GetHeight())) return false;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::uint32_t* row = image.GetPtr(0, y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      row[x] = depth == 8 ? Grey(255u - ink8.GetPixel(x, y)) : ink1.GetPixel(x, y) ? Grey(0) : Grey(255);
    }
  }
  return true;
}

}  // namespace

bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution) {
  resolution = 600;
  switch (FormatOf(extension)) {
    case TPictureFormat::kBmp: return ReadBmpImage(&image, path);
    case TPictureFormat::kJpeg: return ReadJpegImage(&image, path);
    case TPictureFormat::kPng: {
      CPngDecoder decoder;
      if (!decoder.Open(path)) return false;
      return decoder.ReadImage(&image, nullptr);
    }
    case TPictureFormat::kTga: return ReadTgaImage(&image, path);
    case TPictureFormat::kTiff: {
      CFileRead file;
      return file.Load(path) && ImportTiff(image, file.GetBytes(), resolution);
    }
    case TPictureFormat::kPsd:  // the PSD reader is not connected yet
    case TPictureFormat::kNone: break;
  }
  return false;
}

bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution) {
  resolution = 600;
  int width = 0;
  int height = 0;
  switch (FormatOf(extension)) {
    case TPictureFormat::kBmp: return imageio::DecodeBmp(bytes, image, width, height) == imageio::TBmpResult::kOk;
    case TPictureFormat::kJpeg:
      return imageio::DecodeJpeg(bytes.data(), bytes.size(), image, width, height) == imageio::TJpegResult::kOk;
    case TPictureFormat::kPng: {
      CPngDecoder decoder;
      return decoder.OpenBytes(bytes) && decoder.ReadImage(&image, nullptr);
    }
    case TPictureFormat::kTga: return imageio::DecodeTga(bytes, image) == imageio::TTgaResult::kOk;
    case TPictureFormat::kTiff: return ImportTiff(image, bytes, resolution);
    case TPictureFormat::kPsd:
    case TPictureFormat::kNone: break;
  }
  return false;
}

}  // namespace tesk
