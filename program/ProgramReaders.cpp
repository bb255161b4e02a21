// The readers of the folders above the shell, put together for the program.
#include "program/ProgramReaders.h"

#include "docfile/CKWX2Decoder.h"
#include "docfile/CKestrawindDecoder.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/PsdReader.h"
#include "docfile/QuickReaders.h"
#include "image/CImage32.h"
#include "imageio/BmpFile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/ImportImageFile.h"
#include "imageio/JpegFile.h"
#include "imageio/PreviewImage.h"
#include "imageio/PsdDecode.h"
#include "imageio/RowsToTiles.h"
#include "imageio/TiffFile.h"
#include "vector/CMangaVector.h"

#include <memory>

namespace tesk {
namespace {

// A stored thumbnail is small: a JPEG whose header claims more is not decoded.
constexpr int kMaxThumbnailSide = 4096;

}  // namespace

// Builds a new table on each call. Functions whose parameters already match their seam are
// assigned directly; the lambdas reorder arguments, add fixed ones or unpack results. A seam not
// set here keeps the default of TDocumentReaders.
TDocumentReaders ProgramReaders() {
  TDocumentReaders readers;
  readers.LoadPackedDocument = [](CMangaEngine& document, const std::string& path, const CFontList& fonts,
                                  ProgressCallback progress) {
    // The loader wants a place for its load details, but the seam has no parameter for them, so
    // they are dropped on return and only the loader's result gets through. LoadDocumentXml below
    // is treated the same way.
    TDocumentLoadInfo info;
    return LoadPackedDocument(document, path, &fonts, info, std::move(progress));
  };
  readers.LoadPackedDocumentThumbnail = LoadPackedDocumentThumbnail;
  readers.LoadDocumentXml = [](CMangaEngine& document, const std::string& path, const CFontList& fonts,
                               ProgressCallback progress) {
    TDocumentLoadInfo info;
    return LoadDocumentXml(document, path, &fonts, info, progress);
  };
  readers.LoadDocumentXmlThumbnail = LoadDocumentXmlThumbnail;
  readers.DecodeKwx = [](CMangaEngine& document, const std::string& path, const CFontList& fonts,
                         ProgressCallback progress) { return DecodeKwxFile(document, path, &fonts, progress); };
  readers.DecodeKw2 = [](CMangaEngine& document, const std::string& path, const CFontList& fonts,
                         ProgressCallback progress) { return DecodeKw2File(document, path, &fonts, progress); };
  readers.DecodeKw2Preview = DecodeKw2Preview;
  readers.IsGrayscalePsd = IsPsdGrayscale;
  readers.ReadPsdLayered = [](const std::string& path, CMangaEngine& document, bool ignoreColor,
                              ProgressCallback progress) {
    return ReadPsdLayered(path, document, true, ignoreColor, progress);
  };
  readers.ReadPsdThumbnail = [](CImage32& thumbnail, const std::string& path, int& width, int& height) {
    // The PSD reader gets its JPEG decoder as a callback, which also sets the limit on the
    // thumbnail's side.
    return ReadPsdThumbnail(path, thumbnail, width, height, [](CImage32& image, const std::uint8_t* data, int size) {
      // The size is tested before the cast to unsigned: -1 would otherwise become 4294967295 and
      // let the decoder read far past the data. An empty block counts as a failed decode.
      return size > 0 && DecodeJpegFromMemory(&image, data, static_cast<std::uint32_t>(size), kMaxThumbnailSide);
    });
  };
  readers.ImportImageFile = [](CImage32& image, const std::string& path, const std::string& extension,
                               int& resolution) { return ImportImageFile(image, path, extension, resolution); };
  readers.ReadPreviewImage = [](CImage32& preview, const std::string& path, const std::string& extension,
                                int maxSide, int& width, int& height, bool& overBudget, TTaskWatch* watch) {
    // The three outputs are written even when reading fails, so the caller can look at overBudget
    // after a false result. They then hold whatever the reader left in size.
    TPreviewSize size;
    const bool ok = ReadPreviewImage(preview, path, extension, maxSide, size, watch);
    width = size.width;
    height = size.height;
    overBudget = size.overBudget;
    return ok;
  };
  readers.OpenPng = [](const std::string& path, int& bitsPerPixel, int& colorType) -> std::shared_ptr<CPngDecoder> {
    auto decoder = std::make_shared<CPngDecoder>();
    // On failure the caller gets null and both outputs keep their old values, so they may be read
    // only after testing the pointer. On success the decoder is returned already open and lives
    // until its last holder lets go.
    if (!decoder->Open(path)) return nullptr;
    bitsPerPixel = decoder->bitsPerPixel;
    colorType = decoder->colorType;
    return decoder;
  };
  readers.ProbeBmpFile = [](const std::string& path, int& bitCount, bool& compressed, bool& hasColor) {
    return ProbeBmpFile(path, bitCount, compressed, hasColor);
  };
  readers.ReadTiff = ReadTiff;
  readers.PngToTiles8 = PngToTiles8;
  readers.PngToTiles32 = PngToTiles32;
  readers.BmpToTiles32 = BmpToTiles32;
  readers.BmpPaletteToTiles32 = BmpPaletteToTiles32;
  readers.BmpGrayToTiles8 = BmpGrayToTiles8;
  readers.Bmp1ToTiles1 = Bmp1ToTiles1;
  readers.MakeComicTemplate = [](CMangaVectorBase& object, const std::string& name, bool smallSizes, bool spread) {
    // Objects of another class are passed over silently, since the seam has no result to report
    // it.
    auto* vector = dynamic_cast<CMangaVector*>(&object);
    if (vector == nullptr) return;
    // A reference into the object's own properties: the resets below change the object itself.
    // MakeComicTemplate receives only the name, so the size has to be in place before it is
    // called.
    TComicTemplateSize& size = vector->prop.templateSize;
    if (smallSizes) size.ResetSmall();
    else size.Reset();
    // Set after the reset, so that the reset cannot overwrite the caller's choice.
    size.open = spread;
    vector->MakeComicTemplate(name);
  };
  return readers;
}

}  // namespace tesk
