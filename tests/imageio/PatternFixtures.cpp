// The screentone and pattern file writers of the tests.
#include "tests/imageio/PatternFixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tesk::testing {

// compressBound gives the largest size the stream can need. compress takes that as the room
// available and puts the real length in its place, and the last resize drops the rest.
TBytes Deflate(const TBytes& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  TBytes out(size);
  compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

namespace {

// Copies exactly four characters without the terminator, so shorter tags must be filled with
// spaces, as "TQ2 " is.
void PutTag(TBytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

TBytes MakeTq2(const std::string& name, const std::vector<TToneChunk>& chunks, std::uint32_t patternClass) {
  TBytes out;
  PutTag(out, "TQ2 ");
  out.resize(12, 0);
  PutTag(out, "0100");
  TBytes field(320, 0);
  // At most 319 bytes are copied, so the 320-byte field keeps a closing zero however long the name
  // is.
  std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 319));
  out.insert(out.end(), field.begin(), field.end());
  Put32(out, patternClass);
  // The fields so far end at 340, and zeros fill the header up to 352, where the first chunk
  // begins.
  out.resize(352, 0);
  for (const TToneChunk& c : chunks) {
    const TBytes data = c.kind == 0 && !c.raw ? Deflate(c.data) : c.data;
    PutTag(out, c.tag);
    Put32(out, 60);
    // The chunk header's size: eleven four-byte fields, tag included, and 16 zero bytes.
    Put32(out, c.chunkLength ? c.chunkLength : static_cast<std::uint32_t>(60 + data.size()));
    Put32(out, c.dpi);
    Put32(out, c.width);
    Put32(out, c.height);
    Put32(out, c.kind);
    Put32(out, c.format);
    Put32(out, c.compression);
    Put32(out, c.storedLength ? c.storedLength : static_cast<std::uint32_t>(data.size()));
    // Taken from c.data, the bytes before packing, whereas the stored length above counts what is
    // written.
    Put32(out, c.inflatedLength ? c.inflatedLength : static_cast<std::uint32_t>(c.data.size()));
    out.resize(out.size() + 16, 0);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

TBytes MakeTn1(const std::vector<TTn1Image>& images, const char* tag) {
  TBytes out;
  PutTag(out, tag);
  out.resize(24, 0);
  for (const TTn1Image& image : images) {
    const std::size_t rowBytes = image.rows.empty() ? 0 : image.rows.front().size();
    const std::uint32_t stride = image.stride ? image.stride : static_cast<std::uint32_t>(rowBytes);
    const std::uint32_t perStrip = image.rowsPerStrip ? image.rowsPerStrip : 1;
    // Rounded up, so 6 rows at 2 a strip give 3 strips and 140 at 16 give 9.
    const auto written = static_cast<std::uint32_t>((image.rows.size() + perStrip - 1) / perStrip);
    const std::size_t start = out.size();
    PutTag(out, "TQ3D");
    Put32(out, 56);
    Put32(out, 0);  // chunk length, set below
    Put32(out, image.number);
    Put32(out, image.width);
    Put32(out, image.height);
    Put32(out, 0);
    Put32(out, stride);
    Put32(out, image.rowsPerStrip);
    Put32(out, image.stripCount ? image.stripCount : written);
    out.resize(out.size() + 16, 0);
    for (std::uint32_t s = 0; s < written; ++s) {
      TBytes plain;
      for (std::uint32_t r = 0; r < perStrip; ++r) {
        const std::size_t row = static_cast<std::size_t>(s) * perStrip + r;
        // Rows missing from the last strip are written as zeros, so each strip unpacks to perStrip
        // * stride bytes.
        TBytes bytes = row < image.rows.size() ? image.rows[row] : TBytes(rowBytes, 0);
        // Pads a row with zeros or cuts it: a 2-byte row at stride 6 gains 4 bytes, an 8-byte row
        // at stride 4 loses 4.
        bytes.resize(stride, 0);
        plain.insert(plain.end(), bytes.begin(), bytes.end());
      }
      const TBytes packed = Deflate(plain);
      // The length leaves out the zeros added after the stream to reach a multiple of four.
      Put32(out, static_cast<std::uint32_t>(packed.size()));
      out.insert(out.end(), packed.begin(), packed.end());
      while (out.size() % 4 != 0) out.push_back(0);
    }
    // The packed sizes are known only now, so the length goes back into the chunk's third field, 8
    // bytes from its start.
    Set32(out, start + 8, image.chunkLength ? image.chunkLength : static_cast<std::uint32_t>(out.size() - start));
  }
  return out;
}

}  // namespace tesk::testing
