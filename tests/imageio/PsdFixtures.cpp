// The tests' PSD reader.
#include "tests/imageio/PsdFixtures.h"

namespace tesk::testing {
namespace {

// A cursor over the file that records the first problem met.
class CCursor {
public:
  // Both references must outlive the cursor. In ParsePsd the string is the error field of the
  // result itself, so a problem met at any depth lands there without being passed back.
  CCursor(const TBytes& bytes, std::string& error) : bytes_(bytes), error_(error) {}
  // Callers save this offset before a block and subtract it afterwards, to compare the bytes
  // really read with a stored length.
  std::size_t at = 0;
  // Reads n bytes, highest first; n may be at most 4, the width of v. The bytes 01 2C give 1 << 8
  // | 0x2C = 300. After a failure the result is 0 and the cursor stays where it was.
  std::uint32_t Big(int n) {
    if (!Need(static_cast<std::size_t>(n), "a field")) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at++];
    return v;
  }
  // The span looks into the file's own bytes, without a copy. It is empty after a failure but also
  // for n = 0, so only Ok() tells the two apart.
  std::span<const std::uint8_t> Take(std::size_t n, const char* what) {
    if (!Need(n, what)) return {};
    const std::span<const std::uint8_t> s(bytes_.data() + at, n);
    at += n;
    return s;
  }
  // Only the first message is kept, since later ones may merely follow from it. A read that did
  // not fit leaves the cursor unmoved, so the offset named is the start of that field.
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at);
  }
  bool Ok() const { return error_.empty(); }

private:
  // Once an error is set every read fails, whatever bytes are left. This lets the parsing code
  // read many fields in a row and ask Ok() only where a loop or a comparison depends on it.
  bool Need(std::size_t n, const char* what) {
    if (error_.empty() && at + n <= bytes_.size()) return true;
    Fail(std::string("the file ends inside ") + what);
    return false;
  }
  const TBytes& bytes_;
  std::string& error_;
};

// height rows of rowBytes each after a compression field: PackBits rows
// come with their counts in table (already read) from index first on.
bool ReadRows(CCursor& in, std::uint32_t compression, const std::vector<std::uint32_t>& table, std::size_t first,
              std::size_t height, std::size_t rowBytes, TBytes& samples, std::vector<TBytes>* packedRows) {
  for (std::size_t r = 0; r < height && in.Ok(); ++r) {
    if (compression == 0) {
      const auto row = in.Take(rowBytes, "a raw row");
      samples.insert(samples.end(), row.begin(), row.end());
      continue;
    }
    // The index stays within the table: ReadTable comes back with fewer rows than asked for only
    // after setting an error, and then this loop is not entered.
    const auto packed = in.Take(table[first + r], "a packed row");
    TBytes row;
    // Both tests are needed: a packet may be cut short, or whole packets may give too few or too
    // many bytes. After a failed Take the row is empty and the first message stands.
    if (!UnpackBits(packed, row) || row.size() != rowBytes) {
      in.Fail("a packed row of " + std::to_string(row.size()) + " bytes where " + std::to_string(rowBytes) +
              " belong");
      return false;
    }
    if (packedRows != nullptr) packedRows->emplace_back(packed.begin(), packed.end());
    samples.insert(samples.end(), row.begin(), row.end());
  }
  return in.Ok();
}

// One 16-bit byte count for each row. The counts stand together before the first packed row, so
// the whole table must be read before ReadRows. Raw data has no table, and a compression other
// than 0 and 1 is an error.
std::vector<std::uint32_t> ReadTable(CCursor& in, std::uint32_t compression, std::size_t count) {
  std::vector<std::uint32_t> table;
  if (compression == 1) {
    for (std::size_t i = 0; i < count && in.Ok(); ++i) table.push_back(in.Big(2));
  } else if (compression != 0) {
    in.Fail("compression " + std::to_string(compression));
  }
  return table;
}

// Goes over the layers twice, because the file holds all layer records first and then all channel
// data in the same order. The second pass takes each channel's size from the rectangle read in the
// first.
void ReadLayers(CCursor& in, TPsdFile& psd) {
  const std::size_t sectionStart = in.at;
  psd.sectionLength = in.Big(4);
  // An empty section is just this length field: neither the layer info nor the global mask field
  // follows, and the next field is the merged image's compression.
  if (psd.sectionLength == 0) return;
  psd.infoLength = in.Big(4);
  const std::size_t infoStart = in.at;
  const auto count = static_cast<std::int16_t>(in.Big(2));
  for (int i = 0; i < count && in.Ok(); ++i) {
    TPsdLayer layer;
    layer.top = static_cast<std::int32_t>(in.Big(4));
    layer.left = static_cast<std::int32_t>(in.Big(4));
    layer.bottom = static_cast<std::int32_t>(in.Big(4));
    layer.right = static_cast<std::int32_t>(in.Big(4));
    const std::uint32_t channels = in.Big(2);
    // The channel count comes from the file, so Ok() ends the loop at the first field that does
    // not fit instead of adding empty channels up to that count.
    for (std::uint32_t c = 0; c < channels && in.Ok(); ++c) {
      TPsdChannel channel;
      channel.id = in.Big(2);
      channel.length = in.Big(4);
      layer.channels.push_back(channel);
    }
    const auto blend = in.Take(8, "the blend mode");
    layer.blend.assign(blend.begin(), blend.end());
    layer.opacity = static_cast<int>(in.Big(1));
    layer.clipping = static_cast<int>(in.Big(1));
    layer.flags = static_cast<int>(in.Big(1));
    layer.filler = static_cast<int>(in.Big(1));
    layer.extraLength = in.Big(4);
    // Taken after the length field, as the extra length does not count its own four bytes.
    const std::size_t extraStart = in.at;
    layer.maskLength = in.Big(4);
    in.Take(layer.maskLength, "the mask data");
    layer.blendingLength = in.Big(4);
    in.Take(layer.blendingLength, "the blending ranges");
    // The name field is padded to a multiple of 4 with its length byte counted: a name of 5 bytes
    // takes 1 + 5 + 2 = 8. The padding loop must also ask Ok(), because a failed Take does not
    // move the cursor and the loop would never end.
    const std::size_t nameStart = in.at;
    const std::uint32_t n = in.Big(1);
    const auto name = in.Take(n, "the layer name");
    layer.name.assign(name.begin(), name.end());
    while ((in.at - nameStart) % 4 != 0 && in.Ok()) in.Take(1, "the name's padding");
    layer.nameField = in.at - nameStart;
    // Mask data, blending ranges and name have to fill the extra data exactly; further blocks
    // behind the name are reported as an error too.
    if (in.at - extraStart != layer.extraLength) in.Fail("an extra data length that does not match");
    psd.layers.push_back(std::move(layer));
  }
  for (TPsdLayer& layer : psd.layers) {
    const auto w = static_cast<std::size_t>(layer.right - layer.left);
    const auto h = static_cast<std::size_t>(layer.bottom - layer.top);
    for (TPsdChannel& channel : layer.channels) {
      // Taken before the compression field, which the channel's length counts: a raw channel of 4
      // x 2 samples has length 2 + 8 = 10.
      const std::size_t start = in.at;
      channel.compression = in.Big(2);
      const std::vector<std::uint32_t> table = ReadTable(in, channel.compression, h);
      // Each channel has a table of its own, hence first = 0. The result can be dropped because
      // the cursor keeps the error.
      ReadRows(in, channel.compression, table, 0, h, w, channel.samples, &channel.packedRows);
      if (in.Ok() && in.at - start != channel.length) in.Fail("a channel length that does not match");
    }
  }
  // Evenness is judged by the offset in the file. The pad byte is read before the comparison
  // below, so the info length has to include it.
  if ((in.at % 2) != 0) {
    psd.padded = true;
    if (in.Big(1) != 0) in.Fail("a pad byte that is not 0");
  }
  if (in.Ok() && in.at - infoStart != psd.infoLength) in.Fail("a layer info length that does not match");
  psd.globalMaskLength = in.Big(4);
  // The 4 taken off is the section's own length field, which sectionStart lies in front of.
  if (in.Ok() && in.at - sectionStart - 4 != psd.sectionLength) in.Fail("a section length that does not match");
}

}  // namespace

std::uint32_t GetBig16(const TBytes& bytes, std::size_t at) {
  return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
}

std::uint32_t GetBig32(const TBytes& bytes, std::size_t at) {
  return at + 4 <= bytes.size() ? GetBig16(bytes, at) << 16 | GetBig16(bytes, at + 2) : 0;
}

// Appends to out without clearing it, and leaves the packets already unpacked there when it
// returns false. The bytes 02 AA BB CC FE 07 give AA BB CC, then 257 - 254 = 3 times 07.
bool UnpackBits(std::span<const std::uint8_t> packed, TBytes& out) {
  std::size_t i = 0;
  while (i < packed.size()) {
    const std::uint8_t h = packed[i++];
    if (h < 128) {
      // i already stands behind the header, so h + 1 literal bytes must still fit from here.
      if (i + h + 1 > packed.size()) return false;
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                 packed.begin() + static_cast<std::ptrdiff_t>(i + h + 1));
      i += h + 1u;
    } else if (h > 128) {
      if (i >= packed.size()) return false;
      out.insert(out.end(), 257u - h, packed[i++]);
    }
  }
  return true;
}

// Steps from header to header without unpacking: a literal packet takes 1 + (h + 1) bytes, a run 2
// and a skipped 128 just 1. The header of a packet cut short is still listed, as the step past the
// end simply ends the loop.
std::vector<std::uint8_t> PacketHeaders(std::span<const std::uint8_t> packed) {
  std::vector<std::uint8_t> headers;
  for (std::size_t i = 0; i < packed.size();) {
    const std::uint8_t h = packed[i];
    headers.push_back(h);
    i += h < 128 ? h + 2u : h > 128 ? 2u : 1u;
  }
  return headers;
}

// Reads the sections strictly in file order through one cursor, since each section's start is
// known only from the lengths before it. It returns what it has read even after an error, so
// callers look at error first.
TPsdFile ParsePsd(const TBytes& file) {
  TPsdFile psd;
  CCursor in(file, psd.error);
  const auto signature = in.Take(4, "the signature");
  // A file shorter than four bytes has already failed in Take, and its message is the one that
  // stays.
  if (!in.Ok() || std::string(signature.begin(), signature.end()) != "8BPS") in.Fail("no signature");
  if (in.Big(2) != 1) in.Fail("a version other than 1");
  in.Take(6, "the reserved bytes");
  psd.channels = in.Big(2);
  psd.height = in.Big(4);
  psd.width = in.Big(4);
  psd.depth = in.Big(2);
  psd.mode = in.Big(2);
  if (in.Big(4) != 0) in.Fail("colour mode data");
  const std::uint32_t resources = in.Big(4);
  const auto blocks = in.Take(resources, "the resources");
  psd.resources.assign(blocks.begin(), blocks.end());
  ReadLayers(in, psd);
  psd.compression = in.Big(2);
  // At depth 1 eight pixels share a byte and the last byte may be partly used: a width of 10 gives
  // 17 / 8 = 2 bytes. Other depths are read as one byte for each sample.
  const std::size_t rowBytes = psd.depth == 1 ? (psd.width + 7) / 8 : psd.width;
  // Unlike the layers' channels, the merged channels share one table in front of all rows. With a
  // height of 5, the counts of channel 2 begin at index 10.
  const std::vector<std::uint32_t> table = ReadTable(in, psd.compression, std::size_t{psd.channels} * psd.height);
  for (std::uint32_t c = 0; c < psd.channels && in.Ok(); ++c) {
    TBytes samples;
    ReadRows(in, psd.compression, table, std::size_t{c} * psd.height, psd.height, rowBytes, samples,
             &psd.mergedPacked);
    psd.merged.push_back(std::move(samples));
  }
  if (in.Ok() && in.at != file.size()) in.Fail("bytes after the image data");
  return psd;
}

}  // namespace tesk::testing

namespace tesk::testing {
namespace {

// Bits above the n bytes are dropped, so a negative id such as -1 goes out as FF FF when n is 2.
void PutBig(TBytes& out, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 32-bit length field, listed.
void PutLength(TBytes& out, std::uint32_t v, std::vector<std::size_t>* fields) {
  // Noted before the field is written, so the offset is that of its first byte.
  if (fields) fields->push_back(out.size());
  PutBig(out, v, 4);
}

// Overwrites a field that is already there; at + 4 must not pass the end of out.
void SetBig32(TBytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The planes' rows packed: every row's byte count into counts, the packed
// rows one after another into rows, plane after plane.
void PackPlanes(const std::vector<const TBytes*>& planes, int rowBytes, int height, TBytes& counts, TBytes& rows) {
  // Each plane must hold at least height * rowBytes bytes, because subspan does not check its
  // range.
  for (const TBytes* plane : planes) {
    for (int y = 0; y < height; ++y) {
      const TBytes packed = PackRow(std::span(*plane).subspan(static_cast<std::size_t>(y * rowBytes),
                                                              static_cast<std::size_t>(rowBytes)));
      PutBig(counts, static_cast<std::uint32_t>(packed.size()), 2);
      rows.insert(rows.end(), packed.begin(), packed.end());
    }
  }
}

// A channel's data: the compression field, then raw rows or the row counts
// and the packed rows.
TBytes ChannelData(const TBytes& plane, int rowBytes, int height, bool packBits) {
  TBytes out;
  PutBig(out, packBits ? 1 : 0, 2);
  if (!packBits) {
    out.insert(out.end(), plane.begin(), plane.end());
    return out;
  }
  TBytes rows;
  // The counts go straight behind the compression field, while the rows wait in a second buffer:
  // the size of the last row must be written before the first row's bytes.
  PackPlanes({&plane}, rowBytes, height, out, rows);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

}  // namespace

TBytes PackRow(std::span<const std::uint8_t> row) {
  TBytes out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    // A pair stays in a literal, as a run packet would save nothing there. A run of 5 gets the
    // header 252, and the longest, 128, gets 129, so the skipped header 128 is never written.
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // The literal grows until three equal bytes begin. Since the run at i is shorter than 3, n
    // becomes at least 1 and n - 1 cannot wrap. The row 1 1 2 5 5 5 becomes 02 01 01 02, then FE
    // 05.
    std::size_t n = 0;
    while (i + n < row.size() && n < 128 &&
           !(i + n + 2 < row.size() && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2])) {
      ++n;
    }
    out.push_back(static_cast<std::uint8_t>(n - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i), row.begin() + static_cast<std::ptrdiff_t>(i + n));
    i += n;
  }
  return out;
}

TBytes ResourceBlock(int id, const TBytes& data) {
  TBytes out{'8', 'B', 'I', 'M'};
  PutBig(out, static_cast<std::uint32_t>(id), 2);
  PutBig(out, 0, 2);
  PutBig(out, static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  // The pad byte is not counted in the size field: 3 data bytes are stored with size 3 in a block
  // of 12 + 3 + 1 = 16 bytes.
  if (data.size() % 2 != 0) out.push_back(0);
  return out;
}

TBytes ThumbnailBlock(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t widthBytes,
                      std::uint32_t jpegSize, const TBytes& body) {
  TBytes data;
  // jpegSize goes out as given and is not compared with the body, so a test can state a size that
  // does not match.
  for (const std::uint32_t v : {format, width, height, widthBytes, widthBytes * height, jpegSize}) PutBig(data, v, 4);
  PutBig(data, 24, 2);
  PutBig(data, 1, 2);
  data.insert(data.end(), body.begin(), body.end());
  return ResourceBlock(1036, data);
}

TBytes ResolutionBlock(std::uint32_t horizontal, std::uint32_t vertical) {
  TBytes data;
  // Written unscaled, so the caller passes the 16.16 value itself: 72 is 72 << 16 = 0x00480000.
  PutBig(data, horizontal, 4);
  PutBig(data, 1, 2);
  PutBig(data, 2, 2);
  PutBig(data, vertical, 4);
  PutBig(data, 1, 2);
  PutBig(data, 2, 2);
  return ResourceBlock(1005, data);
}

// Writes the numbers of the build as they are, without checking that they agree, so that a test
// can describe a faulty file. The offsets are added to fields, which is not cleared first.
TBytes BuildPsd(const TPsdBuild& b, std::vector<std::size_t>* fields) {
  TBytes out{'8', 'B', 'P', 'S'};
  PutBig(out, static_cast<std::uint32_t>(b.version), 2);
  out.insert(out.end(), 6, 0);
  PutBig(out, static_cast<std::uint32_t>(b.channels), 2);
  PutBig(out, static_cast<std::uint32_t>(b.height), 4);
  PutBig(out, static_cast<std::uint32_t>(b.width), 4);
  PutBig(out, static_cast<std::uint32_t>(b.depth), 2);
  PutBig(out, static_cast<std::uint32_t>(b.mode), 2);
  PutLength(out, static_cast<std::uint32_t>(b.colourData.size()), fields);
  out.insert(out.end(), b.colourData.begin(), b.colourData.end());
  PutLength(out, static_cast<std::uint32_t>(b.resources.size()), fields);
  out.insert(out.end(), b.resources.begin(), b.resources.end());

  // The layer and mask section; its two lengths are filled in at the end.
  const std::size_t sectionAt = out.size();
  // A placeholder, listed like the other lengths; its value is known only once the whole section
  // has been written.
  PutLength(out, 0, fields);
  if (!b.layers.empty()) {
    const std::size_t infoAt = out.size();
    PutLength(out, 0, fields);
    // The product is unsigned and wraps for a sign of -1, but the narrowing brings the negative
    // number back: two layers give -2, stored as FF FE.
    PutBig(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(b.layers.size() * b.layerCountSign)), 2);
    // The channel data is built along with the records, which need its length, but held back until
    // the last record is out.
    std::vector<TBytes> data;
    for (const TPsdBuildLayer& l : b.layers) {
      for (const std::int32_t v : {l.top, l.left, l.bottom, l.right}) PutBig(out, static_cast<std::uint32_t>(v), 4);
      PutBig(out, static_cast<std::uint32_t>(l.channels.size()), 2);
      for (const TPsdBuildChannel& c : l.channels) {
        // A positive width makes the channel use its own height as well; otherwise both come from
        // the layer's rectangle.
        const int w = c.width > 0 ? c.width : l.right - l.left;
        const int h = c.width > 0 ? c.height : l.bottom - l.top;
        data.push_back(ChannelData(c.plane, w, h, l.packBits && !l.zip));
        // Index 1 is the low byte of the big-endian compression field, which ChannelData has set
        // to 0 for raw rows.
        if (l.zip) data.back()[1] = 2;
        PutBig(out, static_cast<std::uint32_t>(c.id), 2);
        PutLength(out, static_cast<std::uint32_t>(data.back().size()), fields);
      }
      out.insert(out.end(), l.blend.begin(), l.blend.end());
      out.push_back(static_cast<std::uint8_t>(l.opacity));
      out.push_back(static_cast<std::uint8_t>(l.clipping));
      out.push_back(static_cast<std::uint8_t>(l.flags));
      out.push_back(0);
      TBytes extra;
      const bool mask = l.mask != std::array<std::int32_t, 4>{};
      std::vector<std::size_t> extraFields;
      // The 20 bytes are the rectangle's four 32-bit values and the 2 + 2 bytes after them.
      // Offsets in extraFields count from the start of extra, not of the file.
      PutLength(extra, mask ? 20 : 0, &extraFields);
      if (mask) {
        for (const std::int32_t v : l.mask) PutBig(extra, static_cast<std::uint32_t>(v), 4);
        PutBig(extra, 0, 2);
        extra.insert(extra.end(), 2, 0);
      }
      PutLength(extra, 0, &extraFields);
      // The length has one byte, so a name may have at most 255.
      extra.push_back(static_cast<std::uint8_t>(l.name.size()));
      extra.insert(extra.end(), l.name.begin(), l.name.end());
      // The outer % 4 turns a pad of 4 into none: a name of 3 bytes fills its field with the
      // length byte, one of 5 gets two zeros.
      extra.insert(extra.end(), (4 - (l.name.size() + 1) % 4) % 4, 0);
      PutLength(out, static_cast<std::uint32_t>(extra.size()), fields);
      // Must run before extra is appended, while out.size() is still the offset at which extra
      // will begin.
      if (fields) {
        for (const std::size_t f : extraFields) fields->push_back(out.size() + f);
      }
      out.insert(out.end(), extra.begin(), extra.end());
    }
    for (const TBytes& d : data) out.insert(out.end(), d.begin(), d.end());
    SetBig32(out, infoAt, static_cast<std::uint32_t>(out.size() - infoAt - 4));
    PutLength(out, 0, fields);  // the global mask
  }
  // Comes after the global mask field, which this length counts and the info length does not.
  // Without layers it writes 0 again, the empty section that ReadLayers leaves early.
  SetBig32(out, sectionAt, static_cast<std::uint32_t>(out.size() - sectionAt - 4));

  // The merged image: one table of row counts before all packed rows.
  PutBig(out, static_cast<std::uint32_t>(b.compression), 2);
  const int rowBytes = b.depth == 1 ? (b.width + 7) / 8 : b.width;
  // With any value but 1 the planes follow as given, so a test can state an unknown compression.
  if (b.compression != 1) {
    for (const TBytes& p : b.planes) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  std::vector<const TBytes*> planes;
  for (const TBytes& p : b.planes) planes.push_back(&p);
  TBytes rows;
  PackPlanes(planes, rowBytes, b.height, out, rows);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// cutStep must not be 0, or the first loop would never end. A file of 100 bytes with step 30 is
// cut to 0, 30, 60 and 90 bytes; the whole file is never among the cuts.
std::vector<TBytes> HostileCopies(const TPsdBuild& build, std::size_t cutStep) {
  std::vector<std::size_t> lengths;
  const TBytes whole = BuildPsd(build, &lengths);
  std::vector<TBytes> copies;
  for (std::size_t cut = 0; cut < whole.size(); cut += cutStep) {
    copies.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  // Each copy starts from the whole file again, so just one length is wrong in it.
  for (const std::size_t at : lengths) {
    copies.push_back(whole);
    for (int i = 0; i < 4; ++i) copies.back()[at + static_cast<std::size_t>(i)] = 0xFF;
  }
  return copies;
}

}  // namespace tesk::testing
