// JPEG decoding and encoding with libjpeg-turbo. Library errors longjmp back
// to the function that started the work; those functions hold nothing that
// needs a destructor, so the jump skips no clean-up. Pixels go straight
// between the image rows and the library as B, G, R, X.
#include "imageio/internal/JpegCodec.h"

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CPreviewReducer.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace tesk::imageio {
namespace {

// libjpeg's default error_exit calls exit(); this one jumps back instead.
struct TErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->jump, 1);
}
void SilentMessage(j_common_ptr) {}
// Warnings are damaged data (a cut scan, bytes where a marker belongs) that
// the library would paper over with grey: they end the decode like errors.
void EmitMessage(j_common_ptr info, int level) {
  if (level < 0) ErrorExit(info);
}

void InstallErrors(TErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.emit_message = EmitMessage;
  errors.pub.output_message = SilentMessage;
}

// Working memory the library may use beyond the output image: enough for a
// progressive file of the largest accepted size in 4:2:0, refused above.
constexpr long kMaxWorkingMemory = 1L << 30;

// A destination that grows a malloc block and remembers when it could not.
struct TGrowingDestination {
  jpeg_destination_mgr pub;
  std::uint8_t* data;
  std::size_t capacity;
  std::size_t used;
  bool outOfMemory;
};

void InitDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<TGrowingDestination*>(info->dest);
  d->pub.next_output_byte = d->data;
  d->pub.free_in_buffer = d->capacity;
}

boolean GrowDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<TGrowingDestination*>(info->dest);
  const std::size_t grown = d->capacity * 2;
  auto* bigger = static_cast<std::uint8_t*>(std::realloc(d->data, grown));
  if (!bigger) {
    d->outOfMemory = true;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  }
  d->data = bigger;
  d->pub.next_output_byte = bigger + d->capacity;
  d->pub.free_in_buffer = grown - d->capacity;
  d->capacity = grown;
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<TGrowingDestination*>(info->dest);
  d->used = d->capacity - d->pub.free_in_buffer;
}

}  // namespace

TJpegResult ReadJpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (!data || size == 0) return TJpegResult::kFailed;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  TErrorManager errors;
  InstallErrors(errors);
  info.err = &errors.pub;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return TJpegResult::kFailed;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxWorkingMemory;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool accepted = IsImageSizeAccepted(info.image_width, info.image_height);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  jpeg_destroy_decompress(&info);
  return accepted ? TJpegResult::kOk : TJpegResult::kFailed;
}

TJpegResult DecodeJpeg(const std::uint8_t* data, std::size_t size, CImage32& image, int& width, int& height) {
  if (!data || size == 0) return TJpegResult::kFailed;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  TErrorManager errors;
  InstallErrors(errors);
  info.err = &errors.pub;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return TJpegResult::kFailed;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxWorkingMemory;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!IsImageSizeAccepted(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return TJpegResult::kFailed;
  }
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  if (!image.Resize(width, height)) {
    jpeg_destroy_decompress(&info);
    return TJpegResult::kOutOfMemory;
  }
  info.out_color_space = JCS_EXT_BGRX;  // the filler byte is 0xFF: opaque
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height ||
      info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return TJpegResult::kFailed;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image.GetPtr(0, static_cast<int>(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return TJpegResult::kOk;
}

namespace {

// libjpeg's input from a byte stream: blocks as the library asks for them,
// long segments it passes over skipped without a read. The end of the data
// is an error, as in the library's own sources.
struct TStreamInput {
  jpeg_source_mgr pub;
  CByteStream* stream;
};

void InitInput(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr info) {
  auto* input = reinterpret_cast<TStreamInput*>(info->src);
  const std::span<const std::uint8_t> bytes = input->stream->Next(CByteStream::kBlockBytes);
  if (bytes.empty()) ErrorExit(reinterpret_cast<j_common_ptr>(info));
  input->pub.next_input_byte = bytes.data();
  input->pub.bytes_in_buffer = bytes.size();
  return TRUE;
}
void SkipInput(j_decompress_ptr info, long count) {
  auto* input = reinterpret_cast<TStreamInput*>(info->src);
  if (count <= 0) return;
  const auto n = static_cast<std::size_t>(count);
  if (n <= input->pub.bytes_in_buffer) {
    input->pub.next_input_byte += n;
    input->pub.bytes_in_buffer -= n;
    return;
  }
  input->stream->Skip(n - input->pub.bytes_in_buffer);
  input->pub.bytes_in_buffer = 0;
}
void TermInput(j_decompress_ptr) {}

// The coefficients a file of several scans keeps for the whole image: 64
// of two bytes for every block of every component.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  std::uint64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    bytes += std::uint64_t{component.width_in_blocks} * component.height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

enum class TReducedStart { kStarted, kFailed, kTooLarge };

// The header read and the decode started at the largest libjpeg reduction
// (1/8, 1/4, 1/2) that still gives at least what a maxSide preview needs.
TReducedStart StartReducedDecode(jpeg_decompress_struct& info, TErrorManager& errors, TStreamInput& input,
                                 int maxSide, long workingMemory) {
  if (setjmp(errors.jump)) return TReducedStart::kFailed;
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = workingMemory;
  input.pub.init_source = InitInput;
  input.pub.fill_input_buffer = FillInput;
  input.pub.skip_input_data = SkipInput;
  input.pub.resync_to_restart = jpeg_resync_to_restart;
  input.pub.term_source = TermInput;
  info.src = &input.pub;
  jpeg_read_header(&info, TRUE);
  if (!IsImageSizeAccepted(info.image_width, info.image_height)) return TReducedStart::kFailed;
  // Scans after the first refine the whole image: it cannot be read in rows.
  if (jpeg_has_multiple_scans(&info) && CoefficientBytes(info) > static_cast<std::uint64_t>(workingMemory)) {
    return TReducedStart::kTooLarge;
  }
  int needWidth = 0;
  int needHeight = 0;
  const int w = static_cast<int>(info.image_width);
  const int h = static_cast<int>(info.image_height);
  CPreviewReducer::FitSize(w, h, maxSide, needWidth, needHeight);
  unsigned denominator = 8;
  while (denominator > 1 && ((w + denominator - 1) / denominator < static_cast<unsigned>(needWidth) ||
                             (h + denominator - 1) / denominator < static_cast<unsigned>(needHeight))) {
    denominator /= 2;
  }
  info.scale_num = 1;
  info.scale_denom = denominator;
  info.out_color_space = JCS_EXT_BGRX;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  return info.output_components == 4 ? TReducedStart::kStarted : TReducedStart::kFailed;
}

bool ReadReducedRows(jpeg_decompress_struct& info, TErrorManager& errors, std::uint8_t* row, CRowSink32& sink) {
  if (setjmp(errors.jump)) return false;
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows = row;
    if (jpeg_read_scanlines(&info, &rows, 1) != 1) return false;
    sink.PutRow(y, reinterpret_cast<const std::uint32_t*>(row));
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

TJpegResult DecodeJpegReduced(CByteSource& in, int maxSide, long workingMemory, CRowSink32& sink, int& width,
                              int& height) {
  width = height = 0;
  if (in.Size() == 0 || maxSide < 1) return TJpegResult::kFailed;
  CByteStream stream(in, 0);
  TStreamInput input;
  std::memset(&input, 0, sizeof input);
  input.stream = &stream;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  TErrorManager errors;
  InstallErrors(errors);
  info.err = &errors.pub;
  TJpegResult result = TJpegResult::kFailed;
  const TReducedStart start = StartReducedDecode(info, errors, input, maxSide, workingMemory);
  if (start != TReducedStart::kFailed) {
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
  }
  if (start == TReducedStart::kTooLarge) {
    result = TJpegResult::kOutOfMemory;
  } else if (start == TReducedStart::kStarted) {
    const int outWidth = static_cast<int>(info.output_width);
    const TBlock<std::uint32_t> row = AllocateArray<std::uint32_t>(static_cast<std::size_t>(outWidth), false);
    if (!row || !sink.Begin(outWidth, static_cast<int>(info.output_height))) {
      result = TJpegResult::kOutOfMemory;
    } else if (ReadReducedRows(info, errors, reinterpret_cast<std::uint8_t*>(row.get()), sink)) {
      result = TJpegResult::kOk;
    }
  }
  jpeg_destroy_decompress(&info);
  return result;
}

TJpegResult EncodeJpeg(const CImage32& image, int quality, std::uint8_t** out, std::size_t* outSize) {
  *out = nullptr;
  *outSize = 0;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
      image.Pixels().empty()) {
    return TJpegResult::kFailed;
  }
  TGrowingDestination destination;
  std::memset(&destination, 0, sizeof destination);
  destination.capacity = 64 * 1024;
  destination.data = static_cast<std::uint8_t*>(std::malloc(destination.capacity));
  if (!destination.data) return TJpegResult::kOutOfMemory;
  destination.pub.init_destination = InitDestination;
  destination.pub.empty_output_buffer = GrowDestination;
  destination.pub.term_destination = TermDestination;

  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof info);
  TErrorManager errors;
  InstallErrors(errors);
  info.err = &errors.pub;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(destination.data);
    return destination.outOfMemory ? TJpegResult::kOutOfMemory : TJpegResult::kFailed;
  }
  jpeg_create_compress(&info);
  info.dest = &destination.pub;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;  // alpha is passed over
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // The library only reads the rows it is given.
    const std::uint32_t* pixels = image.GetPtr(0, static_cast<int>(info.next_scanline));
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(pixels));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  *out = destination.data;
  *outSize = destination.used;
  return TJpegResult::kOk;
}

}  // namespace tesk::imageio
