// Video frame conversion.
#include "platform/VideoFrames.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace tesk::platform {
namespace {

// Limits a channel to 0 to 255; the studio-range formula overshoots both ends.
constexpr std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Each channel is clamped before it is shifted, so an overshoot cannot spill into the neighbouring
// channel or the alpha byte.
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | (std::uint32_t{Clamp(r)} << 16) | (std::uint32_t{Clamp(g)} << 8) | Clamp(b);
}

// BT.601 studio range in integers, 8 fraction bits.
constexpr std::uint32_t YuvToRgb(int y, int u, int v) {
  // Black is y 16 and white y 235; u and v are centred on 128. White: 298 * 219 = 65262, plus 128,
  // shifted by 8, gives 255.
  const int c = 298 * (y - 16);
  const int d = u - 128;
  const int e = v - 128;
  // The 128 is half of 256, so the shift rounds to the nearest value. Negative sums stay negative
  // through the shift and clamp to 0.
  return Rgb((c + 409 * e + 128) >> 8, (c - 100 * d - 208 * e + 128) >> 8, (c + 516 * d + 128) >> 8);
}

bool SizeOk(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxVideoSide && height <= kMaxVideoSide;
}

// The bytes rows of `packed` bytes each take at a stride (0: packed).
bool RowsFit(int height, std::int64_t packed, int stride, std::size_t size, std::int64_t& step) {
  // The last row needs only its packed bytes, without padding: 2 rows of 8 bytes at stride 12 need
  // 12 + 8 = 20. The 64-bit step keeps the product from overflowing.
  step = stride == 0 ? packed : stride;
  if (step < packed) return false;
  return (height - 1) * step + packed <= static_cast<std::int64_t>(size);
}

// manager must stay the first member: libjpeg holds a pointer to it, and JpegFail casts that
// pointer back to the whole struct.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return; the jump lands at the setjmp in RunJpeg.
void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// Drops warnings and traces, so a picture that libjpeg merely warns about still decodes.
void JpegQuiet(j_common_ptr, int) {}

// Everything libjpeg touches lives in the caller's frame, so that the
// longjmp out of a damaged picture leaves no local of this one changed.
struct TJpegJob {
  jpeg_decompress_struct info{};
  TJpegError error{};
  TVideoPicture out;
  std::vector<std::uint8_t> row;
};

bool RunJpeg(std::span<const std::uint8_t> frame, TJpegJob* job) {
  // jpeg_std_error fills in every handler, so the two replacements must follow it.
  job->info.err = jpeg_std_error(&job->error.manager);
  job->error.manager.error_exit = &JpegFail;
  job->error.manager.emit_message = &JpegQuiet;
  // Must precede the first libjpeg call that can fail, or JpegFail would jump to an unset buffer.
  if (setjmp(job->error.jump) != 0) return false;
  jpeg_create_decompress(&job->info);
  jpeg_mem_src(&job->info, frame.data(), static_cast<unsigned long>(frame.size()));
  if (jpeg_read_header(&job->info, TRUE) != JPEG_HEADER_OK) return false;
  // The header's size is checked before anything is made for it.
  if (job->info.image_width < 1 || job->info.image_height < 1 || job->info.image_width > kMaxVideoSide ||
      job->info.image_height > kMaxVideoSide) {
    return false;
  }
  // Belongs between reading the header, which sets the default, and starting the decompression,
  // which fixes it.
  job->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&job->info);
  // The row buffer and the loop below count on three bytes per pixel.
  if (job->info.output_components != 3) return false;
  job->out.width = static_cast<int>(job->info.output_width);
  job->out.height = static_cast<int>(job->info.output_height);
  job->out.pixels.resize(static_cast<std::size_t>(job->out.width) * job->out.height);
  job->row.resize(static_cast<std::size_t>(job->out.width) * 3);
  while (job->info.output_scanline < job->info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline; that also moves
    // the loop on.
    const std::size_t y = job->info.output_scanline;
    JSAMPROW rows[1] = {job->row.data()};
    if (jpeg_read_scanlines(&job->info, rows, 1) != 1) return false;
    std::uint32_t* dst = job->out.pixels.data() + y * static_cast<std::size_t>(job->out.width);
    const std::uint8_t* src = job->row.data();
    for (int x = 0; x < job->out.width; ++x, src += 3) dst[x] = Rgb(src[0], src[1], src[2]);
  }
  jpeg_finish_decompress(&job->info);
  return true;
}

bool DecodeJpeg(std::span<const std::uint8_t> frame, TVideoPicture& picture) {
  if (frame.size() < 4 || frame.size() > 0x7FFFFFFF) return false;
  TJpegJob job;
  const bool ok = RunJpeg(frame, &job);
  // Runs after success and failure alike, since a jump out of libjpeg also ends as a false from
  // RunJpeg.
  jpeg_destroy_decompress(&job.info);
  if (!ok) return false;
  picture = std::move(job.out);
  return true;
}

}  // namespace

bool ConvertVideoFrame(TVideoFormat format, int width, int height, int stride, std::span<const std::uint8_t> frame,
                       TVideoPicture& picture) {
  // MJPEG leaves before the size check: width, height and stride play no part in it.
  if (format == TVideoFormat::kMjpeg) return DecodeJpeg(frame, picture);
  if (!SizeOk(width, height) || stride < 0) return false;
  std::int64_t step = 0;
  if (format == TVideoFormat::kYuyv) {
    // Two pixels in four bytes: Y0 U Y1 V; an odd width ends on a pair.
    const std::int64_t packed = (std::int64_t{width} + 1) / 2 * 4;
    // A width of 5 takes (5 + 1) / 2 * 4 = 12 bytes packed.
    if (!RowsFit(height, packed, stride, frame.size(), step)) return false;
    TVideoPicture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* src = frame.data() + y * step;
      std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; x += 2, src += 4) {
        dst[x] = YuvToRgb(src[0], src[1], src[3]);
        // Both pixels share U and V. With an odd width the last pair's Y1 is skipped, as it would
        // land past the row.
        if (x + 1 < width) dst[x + 1] = YuvToRgb(src[2], src[1], src[3]);
      }
    }
    picture = std::move(out);
    return true;
  }
  if (format == TVideoFormat::kRgb24) {
    const std::int64_t packed = std::int64_t{width} * 3;
    if (!RowsFit(height, packed, stride, frame.size(), step)) return false;
    TVideoPicture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* src = frame.data() + y * step;
      std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x, src += 3) dst[x] = Rgb(src[0], src[1], src[2]);
    }
    picture = std::move(out);
    return true;
  }
  return false;
}

}  // namespace tesk::platform
