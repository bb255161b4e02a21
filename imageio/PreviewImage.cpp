// The open dialog's preview pictures: each reader's rows averaged down as
// they are decoded, the file read through a source that fails once the
// preview was stopped, so that every reader ends as at a cut file.
#include "imageio/PreviewImage.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/TaskWatch.h"
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "imageio/PsdDecode.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CPreviewReducer.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/JpegCodec.h"
#include "imageio/internal/TgaCodec.h"
#include "imageio/internal/TiffDecode.h"

#include <array>
#include <cstring>

namespace tesk {
namespace {

using imageio::CByteSource;
using imageio::CPreviewReducer;

// The file, read where each reader asks; nothing once the watch says stop.
class CWatchedSource final : public CByteSource {
public:
  CWatchedSource(std::FILE* file, const TTaskWatch* watch) : file_(file), watch_(watch) {}
  std::uint64_t Size() const override { return file_.Size(); }
  bool Read(std::uint64_t at, std::uint8_t* out, std::size_t n) override {
    // The stop is looked at once per request, before the file is touched, so a read already under
    // way is completed first. A null watch means that nothing can stop the reading.
    return (watch_ == nullptr || !watch_->Stopped()) && file_.Read(at, out, n);
  }

private:
  imageio::CStreamSource file_;
  const TTaskWatch* watch_;
};

// Every row into the reducer; the size begun is what was decoded.
class CReducingSink final : public imageio::CRowSink32 {
public:
  // The size is kept by reference, so the caller sees the decoded size even when the preview fails
  // later.
  CReducingSink(int maxSide, TPreviewSize& size, TTaskWatch* watch) : maxSide_(maxSide), size_(size), watch_(watch) {}
  bool Begin(int width, int height) override {
    // Recorded before the reducer starts, because Report divides by the height and the caller may
    // want the size even if Start refuses.
    size_.decodedWidth = width;
    size_.decodedHeight = height;
    return reducer.Start(width, height, maxSide_);
  }
  void PutRow(int y, const std::uint32_t* row) override {
    reducer.PutRow(y, row);
    Report();
  }
  void PutSolidRows(int y, int count, std::uint32_t colour) override {
    reducer.PutSolidRows(y, count, colour);
    Report();
  }

  CPreviewReducer reducer;

private:
  void Report() {
    if (watch_ != nullptr && size_.decodedHeight > 0) {
      // Multiplying before dividing keeps the integer result useful: 150 of 600 rows give 25,
      // where dividing first would give 0. The test above keeps a height of 0 out of the division.
      watch_->SetPercent(static_cast<int>(reducer.GetRowsPut() * 100 / static_cast<std::uint64_t>(size_.decodedHeight)));
    }
  }

  int maxSide_;
  TPreviewSize& size_;
  TTaskWatch* watch_;
};

// The PNG decoder's rows (one byte a pixel, or B, G, R, A) as 32-bit rows.
struct TPngRows {
  CReducingSink* sink;
  std::array<std::uint32_t, 256> colours;
  bool indexed;
  // One row of scratch space that PreviewPng owns; it is overwritten for each row, so the sink has
  // to be done with it when PutRow returns.
  std::uint32_t* row;
  int width;
};

void PutPngRow(void* context, int y, const std::uint8_t* bytes) {
  auto& rows = *static_cast<TPngRows*>(context);
  if (rows.indexed) {
    // A byte cannot exceed 255 and the table has 256 entries, so each index finds a colour.
    for (int x = 0; x < rows.width; ++x) rows.row[x] = rows.colours[bytes[x]];
  } else {
    // On a little-endian machine B, G, R, A in memory is already the 32-bit value with alpha on
    // top, so a plain copy is enough.
    std::memcpy(rows.row, bytes, std::size_t{4} * static_cast<std::size_t>(rows.width));
  }
  rows.sink->PutRow(y, rows.row);
}

bool PreviewPng(CByteSource& in, CReducingSink& sink, TPreviewSize& size) {
  CPngDecoder decoder;
  if (!decoder.OpenSource(in)) return false;
  size.width = static_cast<int>(decoder.width);
  size.height = static_cast<int>(decoder.height);
  const bool indexed = decoder.bitsPerPixel == 8;
  // An interlaced image is had whole, or from its first pass when whole it
  // would pass the budget.
  const std::uint64_t rowBytes = (indexed ? 1u : 4u) * std::uint64_t{decoder.width};
  // The estimate for the whole image is its rows plus one pointer for each. At 4 bytes a pixel,
  // 4000 by 4000 needs 64,032,000 bytes and fits the budget of 67,108,864; 5000 by 5000 needs
  // 100,040,000 and falls back to the first pass.
  const bool firstPass =
      decoder.IsInterlaced() && (rowBytes + sizeof(void*)) * decoder.height > kPreviewBudgetBytes;
  // The sink must be begun with the size of the rows it will really get, while size keeps the
  // file's own dimensions.
  const int width = firstPass ? static_cast<int>(CPngDecoder::FirstPassSide(decoder.width)) : size.width;
  const int height = firstPass ? static_cast<int>(CPngDecoder::FirstPassSide(decoder.height)) : size.height;
  const TBlock<std::uint32_t> row = AllocateArray<std::uint32_t>(static_cast<std::size_t>(width), false);
  if (!row || !sink.Begin(width, height)) return false;
  TPngRows rows{&sink, decoder.GetIndexColours(), indexed, row.get(), width};
  return firstPass ? decoder.ReadFirstPassTo(PutPngRow, &rows) : decoder.ReadRowsTo(PutPngRow, &rows);
}

bool PreviewJpeg(CByteSource& in, CReducingSink& sink, int maxSide, TPreviewSize& size) {
  const imageio::TJpegResult result =
      imageio::DecodeJpegReduced(in, maxSide, static_cast<long>(kPreviewBudgetBytes), sink, size.width, size.height);
  // A width above 0 shows that the header was read, so running out of memory then means the
  // picture was too much for the budget.
  size.overBudget = result == imageio::TJpegResult::kOutOfMemory && size.width > 0;
  return result == imageio::TJpegResult::kOk;
}

}  // namespace

bool ReadPreviewImage(CImage32& preview, const std::string& path, const std::string& extension, int maxSide,
                      TPreviewSize& size, TTaskWatch* watch) {
  // Cleared first, so that an early return leaves no numbers from an earlier file.
  size = TPreviewSize{};
  if (watch != nullptr) watch->SetPercent(0);
  if (maxSide < 1) return false;
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  // The source and the sink only refer to the open file and to size. Being declared after file,
  // they are gone before it closes.
  CWatchedSource in(file.GetFile(), watch);
  CReducingSink sink(maxSide, size, watch);
  bool ok = false;
  if (extension == ".png") {
    ok = PreviewPng(in, sink, size);
  } else if (extension == ".jpg" || extension == ".jpeg") {
    ok = PreviewJpeg(in, sink, maxSide, size);
  } else if (extension == ".bmp") {
    ok = imageio::DecodeBmpRows(in, sink, size.width, size.height) == imageio::TBmpResult::kOk;
  } else if (extension == ".tga") {
    ok = imageio::DecodeTgaRows(in, sink, size.width, size.height) == imageio::TTgaResult::kOk;
  } else if (extension == ".tif" || extension == ".tiff") {
    ok = imageio::DecodeTiffRows(in, sink, size.width, size.height);
  } else if (extension == ".psd") {
    // No pixel limit is needed, as the rows are reduced one by one and the full picture is never
    // held.
    ok = DecodePsdMergedRows(in, sink, std::numeric_limits<std::int64_t>::max(), size.width, size.height);
  }
  return ok && sink.reducer.Finish(preview);
}

}  // namespace tesk
