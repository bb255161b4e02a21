// Writers of small picture files for the codec tests and the fuzz seeds.
#include "tests/imageio/ImageFixtures.h"

#include <sys/wait.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace tesk::testing {

// Replaces the content as a whole: trunc drops what a longer earlier file held, and binary keeps
// line-end bytes unchanged on platforms that would translate them. An empty vector leaves an empty
// file.
void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened comes back as an empty vector, so callers check the size before the
// bytes. The streambuf iterator takes raw bytes, where istream_iterator would skip those that look
// like white space.
TBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, and 0 when the two bytes are not both inside the vector. A check that expects 0
// therefore cannot tell a zero field from a short file. Bytes 0x22, 0x01 give 0x0122.
std::uint32_t Get16(const TBytes& bytes, std::size_t at) {
  return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

// The shift binds tighter than the bar, so the second half lands in the upper 16 bits: bytes 0x36,
// 0, 1, 0 give 0x00010036. All four bytes are checked first; otherwise a cut field would return
// its lower half.
std::uint32_t Get32(const TBytes& bytes, std::size_t at) {
  return at + 4 <= bytes.size() ? Get16(bytes, at) | Get16(bytes, at + 2) << 16 : 0;
}

// popen runs the line in a shell, whose built-in "command -v" exits with 0 if it finds the name.
// If no shell can be started, the status is -1, which also counts as missing.
bool HasTool(const std::string& name) {
  int status = 0;
  RunTool("command -v " + name, status);
  return status == 0;
}

// Runs the line in a shell and returns stdout and stderr as one text. The name and arguments are
// not quoted here, so that is up to the caller. The redirection is added at the end and so applies
// to the last command of a line with several.
std::string RunTool(const std::string& commandLine, int& exitStatus) {
  std::string output;
  // Set first so that a failed popen, which returns early, does not look like an exit with 0.
  exitStatus = -1;
  std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // Reached after the pipe has been read to its end; closing earlier could cut off a tool that
  // still writes. A tool ended by a signal has no exit code and is reported as -1.
  const int status = pclose(pipe);
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// Builds the file in stored order: file header, info header, masks, palette, pixels. The pixels
// are copied as given and not compared with the width, height or depth, so a layout can describe a
// file whose header and data disagree.
TBytes MakeBmp(const TBmpLayout& layout) {
  // The 12-byte header has 16-bit sizes, no compression or colour fields, and palette entries of 3
  // bytes where the longer headers have 4.
  const bool core = layout.headerSize == 12;
  const std::size_t entryBytes = core ? 3 : 4;
  // Only a 40-byte header has its masks behind it, where they move the pixels. Longer headers hold
  // them inside, already counted in headerSize.
  const std::size_t maskBytes = layout.headerSize == 40 ? layout.masks.size() * 4 : 0;
  // With a 40-byte header, no masks and 256 colours this is 14 + 40 + 0 + 1024 = 1078; with a
  // 12-byte header and 2 colours it is 14 + 12 + 6 = 32.
  const std::size_t offset = 14 + layout.headerSize + maskBytes + layout.palette.size() * entryBytes;
  TBytes out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(offset + layout.pixels.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, layout.headerSize);
  if (core) {
    Put16(out, static_cast<std::uint32_t>(layout.width));
    Put16(out, static_cast<std::uint32_t>(layout.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bits));
  } else {
    Put32(out, static_cast<std::uint32_t>(layout.width));
    // The cast keeps the bit pattern of a negative height, which marks rows stored from the top
    // down in BMP: -2 becomes 0xFFFFFFFE.
    Put32(out, static_cast<std::uint32_t>(layout.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bits));
    Put32(out, layout.compression);
    Put32(out, static_cast<std::uint32_t>(layout.pixels.size()));
    // 2835 pixels a metre are 72 dpi, since 72 / 0.0254 is 2834.6.
    Put32(out, 2835);
    Put32(out, 2835);
    // Written as the layout says, not counted from the palette, so the two may differ.
    Put32(out, layout.colorsUsed);
    Put32(out, 0);
    if (layout.headerSize > 40) {
      for (std::size_t i = 0; i < 4; ++i) Put32(out, i < layout.masks.size() ? layout.masks[i] : 0);
      // At this point the output is 54 + 16 = 70 bytes long. A 108-byte header is filled up with
      // zeros to 122, while a 52-byte header is cut to 66, which drops the fourth mask. Either way
      // the palette starts where offset expects it.
      out.resize(14 + layout.headerSize, 0);
    } else {
      for (std::uint32_t m : layout.masks) Put32(out, m);
    }
  }
  for (std::uint32_t c : layout.palette) {
    // Colours are given as 0xRRGGBB and stored as blue, green, red, then a zero byte except after
    // the 12-byte header.
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    if (!core) out.push_back(0);
  }
  out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
  return out;
}

// An 18-byte header, then the id, the colour map and the pixels, all copied as given. The id
// length is a single byte, so an id must not be longer than 255 bytes.
TBytes MakeTga(const TTgaLayout& layout) {
  TBytes out;
  out.push_back(static_cast<std::uint8_t>(layout.id.size()));
  // Either number marks a map as present, so a layout with mapBits 24 and mapLength 0 describes a
  // map without entries.
  out.push_back(layout.mapLength > 0 || layout.mapBits > 0 ? 1 : 0);
  out.push_back(static_cast<std::uint8_t>(layout.type));
  Put16(out, static_cast<std::uint32_t>(layout.mapFirst));
  Put16(out, static_cast<std::uint32_t>(layout.mapLength));
  out.push_back(static_cast<std::uint8_t>(layout.mapBits));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(layout.width));
  Put16(out, static_cast<std::uint32_t>(layout.height));
  out.push_back(static_cast<std::uint8_t>(layout.depth));
  out.push_back(layout.descriptor);
  out.insert(out.end(), layout.id.begin(), layout.id.end());
  out.insert(out.end(), layout.map.begin(), layout.map.end());
  out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
  return out;
}

// Holds just the 2 bytes of the value; MakeTiff fills the field up to 4.
TTiffEntry TiffShort(std::uint16_t tag, std::uint16_t value) {
  TTiffEntry e{tag, 3, 1, {}, false};
  Put16(e.data, value);
  return e;
}
TTiffEntry TiffLong(std::uint16_t tag, std::uint32_t value) {
  TTiffEntry e{tag, 4, 1, {}, false};
  Put32(e.data, value);
  return e;
}
// Its 8 bytes do not fit an entry, so MakeTiff stores them behind the directory and writes their
// offset.
TTiffEntry TiffRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
  TTiffEntry e{tag, 5, 1, {}, false};
  Put32(e.data, numerator);
  Put32(e.data, denominator);
  return e;
}

// Puts the directory right after the 8-byte header, then the long values, then the pixels. Entries
// are written in the order given, without sorting, and their counts are not checked against their
// data.
TBytes MakeTiff(const std::vector<TTiffEntry>& entries, const TBytes& pixels) {
  TBytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const std::size_t directoryEnd = 8 + 2 + 12 * entries.size() + 4;
  std::size_t extraAt = directoryEnd;
  // The long values are added up before anything is written, because the entry with the pixel
  // offset comes in the middle of the directory and needs the final position. Eight entries end at
  // 8 + 2 + 96 + 4 = 110; with one 6-byte value the pixels start at 116.
  for (const TTiffEntry& e : entries) extraAt += e.data.size() > 4 ? e.data.size() : 0;
  const std::size_t pixelAt = extraAt;
  TBytes extra;
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  for (const TTiffEntry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count);
    // The flag wins over the entry's own data, whose value is a placeholder.
    if (e.pixelOffset) {
      Put32(out, static_cast<std::uint32_t>(pixelAt));
    } else if (e.data.size() > 4) {
      // extra still has the length before this value, which is the value's distance from the end
      // of the directory. The insert has to come after it.
      Put32(out, static_cast<std::uint32_t>(directoryEnd + extra.size()));
      extra.insert(extra.end(), e.data.begin(), e.data.end());
    } else {
      // Short values stand at the start of the field with zeros behind them, as a little-endian
      // file needs.
      TBytes field = e.data;
      field.resize(4, 0);
      out.insert(out.end(), field.begin(), field.end());
    }
  }
  Put32(out, 0);
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Returns the entries in ascending tag order up to 278, so that a caller can append higher tags
// and keep the order. A depth of 24 means three samples of 8 bits; other depths are a single
// sample.
std::vector<TTiffEntry> BaselineTiffEntries(int width, int height, int depth, int photometric) {
  std::vector<TTiffEntry> entries = {TiffLong(256, static_cast<std::uint32_t>(width)),
                                     TiffLong(257, static_cast<std::uint32_t>(height))};
  if (depth == 24) {
    TTiffEntry bits{258, 3, 3, {}, false};
    for (int i = 0; i < 3; ++i) Put16(bits.data, 8);
    entries.push_back(bits);
  } else {
    entries.push_back(TiffShort(258, static_cast<std::uint16_t>(depth)));
  }
  entries.push_back(TiffShort(259, 1));
  entries.push_back(TiffShort(262, static_cast<std::uint16_t>(photometric)));
  TTiffEntry strip = TiffLong(273, 0);
  // Makes MakeTiff replace the 0 by the real position of the pixels.
  strip.pixelOffset = true;
  entries.push_back(strip);
  entries.push_back(TiffShort(277, depth == 24 ? 3 : 1));
  // As many rows a strip as the image has, which matches the single strip offset above.
  entries.push_back(TiffLong(278, static_cast<std::uint32_t>(height)));
  return entries;
}

namespace {

// The io pointer is the vector handed to png_set_write_fn, which must stay alive until the last
// write.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<TBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Has to exist even though it does nothing: given a null flush function, a libpng with stdio
// support falls back to its default, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

}  // namespace

TBytes MakePng(const TPngLayout& layout) {
  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so an invalid layout ends here: the
  // structs are released and the result is empty.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), layout.bitDepth,
               layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : layout.palette) {
    palette.push_back(
        png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  // The palette and the transparency must be set before png_write_info, which writes their chunks
  // ahead of the pixels.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!layout.trns.empty()) {
    png_set_tRNS(png, info, layout.trns.data(), static_cast<int>(layout.trns.size()), nullptr);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const TBytes& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // Reads one pointer for each row of the stated height, so layout.rows needs at least that many
  // entries, each long enough for the width and depth. Interlaced passes are handled inside this
  // call.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Takes rows of 8-bit samples from a callback, so a large image need not be held in memory. With
// interlacing there are 7 passes and row is called again for the same y in each, so it must give
// the same pixels every time. An error gives an empty result.
TBytes MakePngFromRows(int width, int height, int colorType, bool interlaced,
                       const std::function<const std::uint8_t*(int y)>& row) {
  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Each pass asks for every row; libpng takes the pixels of the pass.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) png_write_row(png, row(y));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Builds the signature and the IHDR chunk by hand, 33 bytes in all. As libpng takes no part, the
// sizes can be ones that its writer would refuse.
TBytes MakePngHeaderOnly(std::uint32_t width, std::uint32_t height, bool interlaced) {
  TBytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  TBytes chunk = {'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // 8 bits a sample, colour type 2 for RGB, then compression and filter method 0 and the interlace
  // flag, which completes the 13 bytes announced above.
  chunk.insert(chunk.end(), {8, 2, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  // The checksum covers the chunk type and its data but not the length, which is why these are
  // gathered in a vector of their own.
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  out.insert(out.end(), chunk.begin(), chunk.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
  return out;
}

namespace {

// The length field counts the data alone, so an empty IEND has length 0 and takes 12 bytes:
// length, type and checksum.
void AppendChunk(TBytes& out, const char* type, const TBytes& data) {
  Put32Big(out, static_cast<std::uint32_t>(data.size()));
  TBytes chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  out.insert(out.end(), chunk.begin(), chunk.end());
  Put32Big(out, crc);
}

}  // namespace

// Highest byte first, as PNG stores numbers: 13 becomes 0, 0, 0, 13.
void Put32Big(TBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Makes a file whose chunks and checksums are valid but whose pixel stream has no end. With rows
// below height, a decoder gets the rows that are there and then runs out of data.
TBytes MakePngCut(std::uint32_t width, std::uint32_t height, int rows, bool interlaced) {
  TBytes out = MakePngHeaderOnly(width, height, interlaced);
  // Filter byte 0 and black RGB samples, row after row; the stream is only flushed.
  TBytes raw(static_cast<std::size_t>(rows) * (std::size_t{width} * 3 + 1), 0);
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  // deflateBound covers an ordinary finish; the 64 bytes more leave room for the flush marker, as
  // the single deflate call below has to fit everything.
  TBytes packed(deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  // A sync flush pushes out all input so far without writing the end of the stream, so the rows
  // supplied can be decoded in full.
  deflate(&z, Z_SYNC_FLUSH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  AppendChunk(out, "IDAT", packed);
  AppendChunk(out, "IEND", {});
  return out;
}

namespace {

// One libjpeg writer for the colour and grey fixtures; sample fills one row
// of components values per pixel.
TBytes WriteJpeg(int width, int height, int components, int quality, bool progressive,
                 const std::function<void(int y, std::uint8_t* row)>& sample) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // Must be in place before jpeg_create_compress, which may already report errors through it. The
  // standard handler ends the process on a fatal error, so there is no failure path here.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one itself and enlarges it as needed; it belongs to this
  // function, which frees it after copying.
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space to choose its settings, so that must be set before. It also resets the
  // quality and the scan order, so those calls have to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  TBytes row(static_cast<std::size_t>(components) * static_cast<std::uint16_t>(width));
  while (info.next_scanline < info.image_height) {
    // next_scanline is advanced by jpeg_write_scanlines, so it serves as both the loop counter and
    // the y for the callback.
    sample(static_cast<int>(info.next_scanline), row.data());
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress has written out the rest.
  TBytes out(bytes, bytes + size);
  std::free(bytes);
  return out;
}

}  // namespace

// Takes colours as 0xRRGGBB and splits them into red, green and blue bytes. JPEG is lossy even at
// quality 95, so decoded pixels can differ a little from what the callback gave.
TBytes MakeJpeg(int width, int height, bool progressive, const std::function<std::uint32_t(int, int)>& pixel) {
  return WriteJpeg(width, height, 3, 95, progressive, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixel(x, y);
      row[3 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(c >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<std::uint8_t>(c);
    }
  });
}

TBytes MakeGreyJpeg(int width, int height) {
  return WriteJpeg(width, height, 1, 100, false, [&](int y, std::uint8_t* row) {
    // The cast wraps every 16 columns: x = 16, y = 0 gives 256, stored as 0.
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(16 * x + y);
  });
}

// Overwrites the size in the frame header and leaves the compressed data alone, so the header can
// state other dimensions than were encoded. Returns false, with nothing changed, if no such header
// is found.
bool SetJpegSize(TBytes& jpeg, std::uint16_t width, std::uint16_t height) {
  // Starts behind the 2-byte start marker. The condition keeps at + 8, the last byte touched
  // below, inside the vector.
  for (std::size_t at = 2; at + 9 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) return false;
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      // Marker, length and sample precision take the first 5 bytes of the segment; then come the
      // height and the width, in that order and with the high byte first.
      jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[at + 6] = static_cast<std::uint8_t>(height);
      jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[at + 8] = static_cast<std::uint8_t>(width);
      return true;
    }
    // The length counts its own 2 bytes but not the marker, hence the 2 added. A 16-byte segment
    // at 2 leads to the next marker at 20.
    at += 2 + length;
  }
  return false;
}

}  // namespace tesk::testing
