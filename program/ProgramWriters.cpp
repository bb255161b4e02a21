// The writers of the folders above the shell, put together for the program.
#include "program/ProgramWriters.h"

#include "docfile/DocumentContainer.h"
#include "docfile/DocumentWriter.h"
#include "docfile/PsdWriter.h"
#include "image/CImage32.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/JpegFile.h"
#include "imageio/TgaFile.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <cstdint>

namespace tesk {

// Builds a new table on each call, like ProgramReaders. Writers that fit their seam are assigned
// directly; the lambdas mainly turn image references into the pointers the writers take, so those
// never receive null from here.
TDocumentWriters ProgramWriters() {
  TDocumentWriters writers;
  writers.PackDocumentFile = PackDocumentFile;
  writers.SaveDocumentXml = SaveDocumentXml;
  writers.WriteBmp32 = WriteBmp32;
  writers.WriteBmp8 = WriteBmp8;
  writers.WriteBmp1 = WriteBmp1;
  writers.WriteTiff32 = WriteTiff32;
  writers.WriteTiff8 = WriteTiff8;
  writers.WriteTiff1 = WriteTiff1;
  writers.WritePngGray8 = WritePngGray8;
  writers.WritePngMono = WritePngMono;
  writers.WritePngRgba = WritePngRgba;
  writers.WritePngRgb = WritePngRgb;
  writers.WritePngRgbImage = WritePngRgbImage;
  writers.WriteJpegFile = [](const CImage32& image, const std::string& path, int quality) {
    // Clamped before the cast to a byte: 300 becomes 100 and 0 becomes 1. The cast alone would
    // turn 300 into 44.
    return WriteJpegImage(&image, path, static_cast<std::uint8_t>(std::clamp(quality, 1, 100)));
  };
  writers.WriteTgaFile = [](const CImage32& image, const std::string& path) { return SaveTgaImage(&image, path); };
  writers.WritePsdFile = [](const std::string& path, CMangaEngine& document, const TPsdSaveOption& options,
                            const CImage32& thumbnail, const JpegEncodeCallback& encoder, ProgressCallback progress) {
    return WritePsdFile(path, document, options, &thumbnail, encoder, progress);
  };
  writers.EncodeThumbnailJpeg = [](const CImage32& image, std::uint8_t** data, std::uint32_t* length) {
    return EncodeJpegToMemory(&image, 90, data, length);
  };
  // The text side file reads the lines a text object holds.
  writers.TextObjectLines = [](const CMangaVectorBase& object, std::vector<std::string>& lines) {
    // False, with lines untouched, for an object that is not a CMangaVector or is of another kind
    // than text. A text object without lines gives true and empties the list.
    const auto* text = dynamic_cast<const CMangaVector*>(&object);
    if (text == nullptr || text->GetKind() != kVectorKindText) return false;
    // Replaces what the list held with a copy, so later changes to either side do not reach the
    // other.
    lines = text->text.lines;
    return true;
  };
  return writers;
}

}  // namespace tesk
