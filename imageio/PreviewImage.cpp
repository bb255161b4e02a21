// The open dialog's preview pictures: each reader's rows averaged down as
// they are decoded, with the memory they need checked against the budget
// before anything is read.
#include "imageio/PreviewImage.h"

#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "core/FileUtil.h"
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/CPreviewReducer.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/JpegCodec.h"
#include "imageio/internal/LittleEndian.h"
#include "imageio/internal/TgaCodec.h"
#include "imageio/internal/TiffDecode.h"

#include <array>
#include <cstring>

namespace tesk {
namespace {

using imageio::CPreviewReducer;

// Every row into the reducer; the size begun is what was decoded.
class CReducingSink final : public imageio::CRowSink32 {
public:
  CReducingSink(int maxSide, TPreviewSize& size) : maxSide_(maxSide), size_(size) {}
  bool Begin(int width, int height) override {
    size_.decodedWidth = width;
    size_.decodedHeight = height;
    return reducer.Start(width, height, maxSide_);
  }
  void PutRow(int y, const std::uint32_t* row) override { reducer.PutRow(y, row); }
  void PutSolidRows(int y, int count, std::uint32_t colour) override { reducer.PutSolidRows(y, count, colour); }

  CPreviewReducer reducer;

private:
  int maxSide_;
  TPreviewSize& size_;
};

// The PNG decoder's rows (one byte a pixel, or B, G, R, A) as 32-bit rows.
struct TPngRows {
  CReducingSink* sink;
  std::array<std::uint32_t, 256> colours;
  bool indexed;
  std::uint32_t* row;
  int width;
};

void PutPngRow(void* context, int y, const std::uint8_t* bytes) {
  auto& rows = *static_cast<TPngRows*>(context);
  if (rows.indexed) {
    for (int x = 0; x < rows.width; ++x) rows.row[x] = rows.colours[bytes[x]];
  } else {
    std::memcpy(rows.row, bytes, std::size_t{4} * static_cast<std::size_t>(rows.width));
  }
  rows.sink->PutRow(y, rows.row);
}

bool PreviewPng(const std::string& path, CReducingSink& sink, TPreviewSize& size) {
  CPngDecoder decoder;
  if (!decoder.Open(path)) return false;
  size.width = static_cast<int>(decoder.width);
  size.height = static_cast<int>(decoder.height);
  const bool indexed = decoder.bitsPerPixel == 8;
  // An interlaced image is only had whole.
  const std::uint64_t rowBytes = (indexed ? 1u : 4u) * std::uint64_t{decoder.width};
  if (decoder.IsInterlaced() && (rowBytes + sizeof(void*)) * decoder.height > kPreviewBudgetBytes) return false;
  const TBlock<std::uint32_t> row = AllocateArray<std::uint32_t>(decoder.width, false);
  if (!row || !sink.Begin(size.width, size.height)) return false;
  TPngRows rows{&sink, decoder.GetIndexColours(), indexed, row.get(), size.width};
  return decoder.ReadRowsTo(PutPngRow, &rows);
}

bool PreviewJpeg(const std::string& path, CReducingSink& sink, int maxSide, TPreviewSize& size) {
  const std::uint64_t fileBytes = FileSizeOf(path);
  if (fileBytes == 0 || fileBytes >= kPreviewBudgetBytes) return false;
  CFileRead file;
  if (!file.Load(path)) return false;
  const long workingMemory = static_cast<long>(kPreviewBudgetBytes - fileBytes);
  return imageio::DecodeJpegReduced(file.GetData(), file.GetSize(), maxSide, workingMemory, sink, size.width,
                                    size.height) == imageio::TJpegResult::kOk;
}

bool PreviewBmp(const std::string& path, CReducingSink& sink, TPreviewSize& size) {
  const std::uint64_t fileBytes = FileSizeOf(path);
  if (fileBytes == 0 || fileBytes > kPreviewBudgetBytes) return false;
  CFileRead file;
  if (!file.Load(path)) return false;
  return imageio::DecodeBmpRows(file.GetBytes(), sink, size.width, size.height) == imageio::TBmpResult::kOk;
}

// Targa has no row reader: the whole image, when it and the file fit the budget.
bool PreviewTga(const std::string& path, CReducingSink& sink, TPreviewSize& size) {
  const std::uint64_t fileBytes = FileSizeOf(path);
  std::uint8_t header[18];
  CFileSeek probe;
  if (!probe.OpenRead(path) || !probe.Read(header, sizeof header)) return false;
  const std::uint64_t w = imageio::LoadU16(header + 12);
  const std::uint64_t h = imageio::LoadU16(header + 14);
  if (w * h * 4 + fileBytes > kPreviewBudgetBytes) return false;
  CFileRead file;
  CImage32 image;
  if (!file.Load(path) || imageio::DecodeTga(file.GetBytes(), image) != imageio::TTgaResult::kOk) return false;
  size.width = image.GetWidth();
  size.height = image.GetHeight();
  if (!sink.Begin(size.width, size.height)) return false;
  for (int y = 0; y < size.height; ++y) sink.PutRow(y, image.GetPtr(0, y));
  return true;
}

}  // namespace

bool ReadPreviewImage(CImage32& preview, const std::string& path, const std::string& extension, int maxSide,
                      TPreviewSize& size) {
  size = TPreviewSize{};
  if (maxSide < 1) return false;
  CReducingSink sink(maxSide, size);
  bool ok = false;
  if (extension == ".png") {
    ok = PreviewPng(path, sink, size);
  } else if (extension == ".jpg" || extension == ".jpeg") {
    ok = PreviewJpeg(path, sink, maxSide, size);
  } else if (extension == ".bmp") {
    ok = PreviewBmp(path, sink, size);
  } else if (extension == ".tga") {
    ok = PreviewTga(path, sink, size);
  } else if (extension == ".tif" || extension == ".tiff") {
    ok = imageio::ReadTiffRows(path, sink, size.width, size.height);
  }
  return ok && sink.reducer.Finish(preview);
}

}  // namespace tesk
