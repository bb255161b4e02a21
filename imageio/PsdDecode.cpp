// The PSD walk, the channel row readers and the small readers on top of
// them: probes, merged picture, pattern images, thumbnail.
#include "imageio/PsdDecode.h"

#include "image/BitRow.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "core/FileUtil.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tesk {
namespace {

using imageio::CByteSource;

// Signature 4, version 2, reserved 6, channels 2, height 4, width 4, depth 2 and mode 2 bytes make
// 26.
constexpr int kHeaderBytes = 26;
constexpr int kMaxChannels = 56;
// The smallest layer record: rectangle, channel count, blend signature and
// key, opacity, clipping, flags, filler, extra-data length.
constexpr std::uint64_t kMinRecordBytes = 16 + 2 + 4 + 4 + 4 + 4;
// A 2-byte id and a 4-byte data length.
constexpr std::uint64_t kChannelInfoBytes = 6;
// A thumbnail is a small picture; a larger block is not read.
constexpr std::uint64_t kMaxThumbnailBytes = std::uint64_t{16} << 20;
constexpr int kResolutionResource = 1005;
constexpr int kTargetLayerResource = 1024;
constexpr int kThumbnailResource = 1036;
// The fields that come before the picture bytes in the thumbnail resource; ReadPsdThumbnail takes
// format, width, height, row stride and compressed size from them.
constexpr int kThumbnailHeaderBytes = 28;

// Big-endian fields read one after another within [at, end); a read that
// would pass end (or the file) fails and so does every later one.
class CCursor {
public:
  CCursor(CByteSource& source, std::uint64_t at, std::uint64_t end)
      : source_(source), at_(at), end_(std::min(end, source.Size())) {}

  bool Bytes(std::uint8_t* out, std::size_t n) {
    // ok_ stays false once a read has failed, and the position moves only on success. Callers can
    // therefore read a group of fields and test Ok() once at the end.
    ok_ = ok_ && Fits(n) && source_.Read(at_, out, n);
    if (ok_) at_ += n;
    return ok_;
  }
  // n may be 1 to 4, the size of b. The bytes 01 2C give 300. A failed read gives 0, which looks
  // like a real value, so Ok() has to be asked before the result is trusted.
  std::uint32_t Big(int n) {
    std::uint8_t b[4] = {};
    if (!Bytes(b, static_cast<std::size_t>(n))) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[i];
    return v;
  }
  std::uint32_t U8() { return Big(1); }
  std::uint32_t U16() { return Big(2); }
  std::uint32_t U32() { return Big(4); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  bool Skip(std::uint64_t n) {
    ok_ = ok_ && Fits(n);
    if (ok_) at_ += n;
    return ok_;
  }
  // n more bytes lie within the cursor's end.
  bool Fits(std::uint64_t n) const { return at_ <= end_ && n <= end_ - at_; }
  // A section of n bytes from here: its end, when it lies within this one.
  bool Section(std::uint64_t n, std::uint64_t& sectionEnd) {
    // Does not move the cursor. In calls such as Section(U32(), end) the length is read first, as
    // the argument, so the section starts right after its length field. The end is written even on
    // failure, so it counts only when the result is true.
    ok_ = ok_ && Fits(n);
    sectionEnd = at_ + n;
    return ok_;
  }
  // Moves forwards only; a position behind the cursor is an error, which catches sections whose
  // contents ran past their stated end.
  bool SkipTo(std::uint64_t position) {
    ok_ = ok_ && position >= at_ && position <= end_;
    if (ok_) at_ = position;
    return ok_;
  }
  bool Ok() const { return ok_; }
  CByteSource& Source() const { return source_; }
  std::uint64_t At() const { return at_; }
  std::uint64_t End() const { return end_; }

private:
  CByteSource& source_;
  std::uint64_t at_;
  std::uint64_t end_;
  bool ok_ = true;
};

// The header fields the readers use; false for another signature or a file
// shorter than the header.
bool ReadHeaderFields(CCursor& in, TPsdHeader& header, int& version) {
  // The fields are read without a test after each one, because a short file makes the cursor fail
  // for good and the last line sees it.
  std::uint8_t signature[4] = {};
  in.Bytes(signature, 4);
  version = static_cast<int>(in.U16());
  in.Skip(6);
  header.channels = static_cast<int>(in.U16());
  header.height = in.I32();
  header.width = in.I32();
  header.depth = static_cast<int>(in.U16());
  header.mode = static_cast<int>(in.U16());
  // Only a single-channel file can be class 8 or class 1. Greyscale with an alpha channel counts
  // as class 32, so code that cares about grey must look at the mode as well.
  header.depthClass = header.channels != 1                  ? kPsdClass32
                      : header.mode == kPsdModeGrayscale ? kPsdClass8
                      : header.mode == kPsdModeBitmap    ? kPsdClass1
                                                         : kPsdClass32;
  return in.Ok() && std::memcmp(signature, "8BPS", 4) == 0;
}

// What the pixel readers can take: version 1 (the large-document variant has
// 8-byte lengths), 8-bit samples or 1-bit Bitmap, sides the canvas allows.
bool IsReadableHeader(const TPsdHeader& h, int version) {
  // Bitmap needs exactly 1 bit and each other mode exactly 8, so 16-bit files are refused.
  const int depth = h.mode == kPsdModeBitmap ? 1 : 8;
  return version == 1 && h.depth == depth && h.channels >= 1 && h.channels <= kMaxChannels &&
         imageio::IsImageSizeAccepted(h.width, h.height);
}

// Resource 1005's two 16.16 fixed resolutions: the integer part of their
// mean, added in 64 bits, at most 65535; 0 (none) below 1 dpi, as some
// writers store the value unscaled.
int ResolutionOf(std::span<const std::uint8_t> data) {
  const auto fixed = [&](std::size_t at) {
    return std::int64_t{static_cast<std::int32_t>(std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                                                  std::uint32_t{data[at + 2]} << 8 | data[at + 3])};
  };
  // The division comes before the shift. Two values of 300 dpi are 0x012C0000 each; their mean is
  // the same number, and dropping the 16 fraction bits gives 300. The second resolution lies at
  // offset 8, so data must hold at least 12 bytes.
  const std::int64_t mean = (fixed(0) + fixed(8)) / 2 >> 16;
  return mean < 1 ? 0 : static_cast<int>(std::min<std::int64_t>(mean, 65535));
}

// The image resources: handle(id, offset, size) for each block, whose data
// lies within the section. The walk stops at a block without "8BIM" (the
// next section is read from there); a block that overruns the section makes
// the file damaged.
template <class THandle>
bool WalkResources(CCursor& in, THandle handle) {
  std::uint64_t end = 0;
  if (!in.Section(in.U32(), end)) return false;
  while (in.At() < end) {
    std::uint8_t signature[4] = {};
    // Fewer than four bytes cannot hold another signature, so they are passed over as filler.
    if (end - in.At() < 4) return in.SkipTo(end);
    in.Bytes(signature, 4);
    if (std::memcmp(signature, "8BIM", 4) != 0) return true;
    const int id = static_cast<int>(in.U16());
    // The block's name: a length byte and that many characters, none of which are needed.
    in.Skip(in.U8());
    // The name field is padded to an even position. With its length byte at an even position, an
    // empty name takes one pad byte and a name of three characters takes none.
    if (in.At() % 2 != 0) in.Skip(1);
    const std::uint32_t size = in.U32();
    const std::uint64_t data = in.At();
    // data is compared with end first, so the subtraction cannot wrap round.
    if (!in.Ok() || data > end || size > end - data) return false;
    if (!handle(id, data, size)) return false;
    // Data of odd size is followed by a pad byte, so 5 bytes take up 6. The handler reads through
    // the source and leaves the cursor alone, which is why the walk can go on from the block's
    // start.
    in.SkipTo(std::min(data + size + size % 2, end));  // a last block may lack its pad byte
  }
  return in.Ok();
}

// The colour-mode data: the palette of an Indexed file (at most 768 bytes of
// the section, the rest of a longer one passed over), nothing of others.
bool ReadColourModeData(CCursor& in, const TPsdHeader& header, std::array<std::uint8_t, 768>& palette) {
  std::uint64_t end = 0;
  if (!in.Section(in.U32(), end)) return false;
  if (header.mode == kPsdModeIndexed) {
    // Never more than the palette array holds, however long the section claims to be.
    in.Bytes(palette.data(), static_cast<std::size_t>(std::min<std::uint64_t>(end - in.At(), palette.size())));
  }
  return in.SkipTo(end);
}

// One layer record, its channels placed from `channelData` on; false when a
// field is out of its bounds.
bool ReadLayerRecord(CCursor& in, const TPsdHeader& header, TPsdLayerRecord& layer, std::uint64_t& channelData,
                     std::uint64_t infoEnd) {
  layer.top = in.I32();
  layer.left = in.I32();
  layer.bottom = in.I32();
  layer.right = in.I32();
  const std::int64_t reach = imageio::kMaxImageSide;
  // An inverted rectangle is refused but an empty one passes. The limits let a layer hang over the
  // canvas by up to the largest image side, and the 64-bit sums cannot overflow whatever the file
  // holds.
  if (layer.right < layer.left || layer.bottom < layer.top || layer.left < -reach || layer.top < -reach ||
      layer.right > header.width + reach || layer.bottom > header.height + reach ||
      std::int64_t{layer.right} - layer.left > reach || std::int64_t{layer.bottom} - layer.top > reach) {
    return false;
  }
  const int count = static_cast<int>(in.U16());
  // Makes sure that the whole channel table is there before the loop starts to collect entries.
  if (count > kMaxChannels || !in.Fits(count * kChannelInfoBytes)) return false;
  for (int c = 0; c < count; ++c) {
    TPsdChannel channel;
    channel.id = static_cast<int>(in.U16());
    channel.length = in.U32();
    // Counted from 0 for now; ReadLayerSection adds the real start once the last record has been
    // read.
    channel.offset = channelData;
    // Comparing the length with infoEnd first keeps the subtraction from wrapping, and the running
    // total can then never pass infoEnd.
    if (channel.length > infoEnd || channelData > infoEnd - channel.length) return false;
    channelData += channel.length;
    layer.channels.push_back(channel);
  }
  std::uint8_t signature[4] = {};
  in.Bytes(signature, 4);
  if (!in.Ok() || std::memcmp(signature, "8BIM", 4) != 0) return false;
  in.Skip(4);  // the blend key: every layer is read as normal
  layer.opacity = static_cast<std::uint8_t>(in.U8());
  layer.clipping = in.U8() == 1;
  layer.flags = static_cast<std::uint8_t>(in.U8());
  in.Skip(1);
  std::uint64_t extraEnd = 0;
  if (!in.Section(in.U32(), extraEnd)) return false;
  // No extra data means no mask, no ranges and no name, which is still a complete record.
  if (extraEnd == in.At()) return true;
  std::uint64_t part = 0;
  if (!in.Section(in.U32(), part) || !in.SkipTo(part)) return false;  // layer mask data
  if (!in.Section(in.U32(), part) || !in.SkipTo(part)) return false;  // blending ranges
  if (in.At() < extraEnd) {
    const std::uint32_t n = in.U8();
    std::string name(n, '\0');
    if (n > 0 && (in.At() + n > extraEnd || !in.Bytes(reinterpret_cast<std::uint8_t*>(name.data()), n))) return false;
    // The name ends at its first zero byte, even when the stored length is greater.
    layer.name = name.substr(0, name.find('\0'));
  }
  // The sections above are checked against the cursor's end, not against extraEnd, so an overrun
  // of the extra data is found here.
  return in.At() <= extraEnd && in.SkipTo(extraEnd);  // additional information: not used
}

// The layer and mask section: records and where their channels lie.
bool ReadLayerSection(CCursor& in, const TPsdHeader& header, std::vector<TPsdLayerRecord>& layers,
                      std::uint64_t& sectionEnd) {
  if (!in.Section(in.U32(), sectionEnd)) return false;
  // An empty section is normal for a file without layers. sectionEnd is already set, and the
  // caller needs it to find the merged image.
  if (sectionEnd == in.At()) return true;
  std::uint64_t infoEnd = 0;
  if (!in.Section(in.U32(), infoEnd) || infoEnd > sectionEnd) return false;
  if (infoEnd == in.At()) return true;
  // A cursor of its own, so that no record can read beyond the layer information. The outer cursor
  // stays where it is, and the caller goes on from sectionEnd.
  CCursor info(in.Source(), in.At(), infoEnd);
  const int count = std::abs(static_cast<std::int16_t>(info.U16()));  // negative: the first alpha is the merged one's
  // Tested before the vector is made: a record takes at least 34 bytes, so a count of 10 needs 340
  // bytes to be there. A false count in a short file thus cannot ask for thousands of records.
  if (!info.Ok() || static_cast<std::uint64_t>(count) * kMinRecordBytes > infoEnd - info.At()) return false;
  std::vector<TPsdLayerRecord> records(static_cast<std::size_t>(count));
  // The channel data follows the records; its start is known after them, so
  // offsets are first counted from 0 and then moved.
  std::uint64_t channelBytes = 0;
  for (TPsdLayerRecord& record : records) {
    if (!ReadLayerRecord(info, header, record, channelBytes, infoEnd)) return false;
  }
  const std::uint64_t channelsAt = info.At();
  if (channelBytes > infoEnd - channelsAt) return false;
  for (TPsdLayerRecord& record : records) {
    // If the data starts at 1000 and the first two channels have 40 and 60 bytes, their offsets 0
    // and 40 become 1000 and 1040.
    for (TPsdChannel& channel : record.channels) channel.offset += channelsAt;
  }
  // Handed over only when the whole section was read, so a failure leaves the caller's list
  // unchanged.
  layers = std::move(records);
  return true;
}

// Checks the signature and the length but not whether the pixels can be read, so the probes also
// answer for files that Structure refuses.
bool OpenCursorHeader(CByteSource& source, TPsdHeader& header, int& version) {
  CCursor in(source, 0, kHeaderBytes);
  return ReadHeaderFields(in, header, version);
}

// Where each channel of the packed merged image starts: after the table of
// every row's byte count, each channel's rows follow the one before.
bool ChannelStarts(CByteSource& source, std::uint64_t tableAt, int channels, int height,
                   std::vector<std::uint64_t>& starts) {
  // With the table at 100, two channels of two rows and row counts 5, 7, 4 and 4, the table takes
  // 8 bytes, so the channels start at 108 and 120.
  const std::uint64_t rows = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(height);
  // The complete table must be in the file before space is set aside and its counts are added up.
  if (!source.Has(tableAt, rows * 2)) return false;
  imageio::CByteStream table(source, tableAt);
  std::uint64_t at = tableAt + rows * 2;
  starts.assign(static_cast<std::size_t>(channels), 0);
  for (int c = 0; c < channels; ++c) {
    starts[static_cast<std::size_t>(c)] = at;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* count = table.Take(2);
      if (!count) return false;
      at += std::uint32_t{count[0]} << 8 | count[1];
    }
  }
  return true;
}

}  // namespace

// --- Channel rows ---

CPsdChannelReader::CPsdChannelReader(imageio::CByteSource& source, std::uint64_t at, std::uint64_t limit,
                                     bool packBits)
    : stream_(std::make_unique<imageio::CByteStream>(source, at)),
      left_(std::min(limit, at <= source.Size() ? source.Size() - at : 0)),
      packBits_(packBits) {}

// Defined here, where CByteStream is a complete type, as the unique_ptr needs one to delete its
// object.
CPsdChannelReader::~CPsdChannelReader() = default;
CPsdChannelReader::CPsdChannelReader(CPsdChannelReader&&) noexcept = default;

// Fills out completely or returns false, possibly with part of it written. The state of a packet
// is kept in the members, so a run that crosses the end of one row continues in the next call.
bool CPsdChannelReader::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (packBits_ && pending_ == 0) {
      const std::uint8_t* header = left_ >= 1 ? stream_->Take(1) : nullptr;
      if (!header) return false;
      --left_;
      const auto h = static_cast<std::int8_t>(*header);
      // This header byte stands for nothing and has no data; without the test it would count as a
      // run of 129.
      if (h == -128) continue;
      literal_ = h >= 0;
      // A header of 2 announces 3 literal bytes; 0xFE, which is -2 as a signed byte, announces 3
      // copies of the byte after it. Literal packets hold 1 to 128 bytes and runs 2 to 128.
      pending_ = literal_ ? h + 1 : 1 - h;
      if (!literal_) {
        const std::uint8_t* value = left_ >= 1 ? stream_->Take(1) : nullptr;
        if (!value) return false;
        --left_;
        value_ = *value;
      }
    }
    // Takes no more than the packet still has or the output still needs. Unpacked data has no
    // packets and goes in pieces of at most one stream block.
    const std::size_t k = packBits_ ? std::min<std::size_t>(static_cast<std::size_t>(pending_), out.size() - done)
                                    : std::min<std::size_t>(imageio::CByteStream::kBlockBytes, out.size() - done);
    if (!packBits_ || literal_) {
      // left_ counts down the bytes this channel may still use, so a read stops at the channel's
      // limit even where the file goes on.
      const std::uint8_t* bytes = left_ >= k ? stream_->Take(k) : nullptr;
      if (!bytes) return false;
      left_ -= k;
      std::memcpy(out.data() + done, bytes, k);
    } else {
      std::memset(out.data() + done, value_, k);
    }
    if (packBits_) pending_ -= static_cast<int>(k);
    done += k;
  }
  return true;
}

bool DecodePackBits(std::span<const std::uint8_t> packed, std::span<std::uint8_t> plane) {
  imageio::CMemorySource source(packed);
  CPsdChannelReader reader(source, 0, packed.size(), true);
  return reader.Read(plane) && reader.AtPacketEnd();
}

// --- The file ---

CPsdFile::CPsdFile() = default;
// The source is borrowed and must outlive this object.
CPsdFile::CPsdFile(imageio::CByteSource& source) : source_(&source) {}

CPsdFile::~CPsdFile() {
  // The stream reads through file_, so it goes before the file is closed.
  owned_.reset();
  if (file_) std::fclose(file_);
}

bool CPsdFile::Open(const std::string& path) {
  // One object opens one file, as a second Open would lose the first handle. Folders are turned
  // away because fopen can succeed on a directory on some systems.
  if (file_ || IsFolderExists(path)) return false;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  owned_ = std::make_unique<imageio::CStreamSource>(file_);
  source_ = owned_.get();
  return true;
}

// Needs a source, either from the constructor or from a successful Open.
bool CPsdFile::ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t n) { return source_->Read(at, out, n); }

// Reads the sections in file order, since each one is found only by passing the one before. Modes
// numbered above kPsdModeRgb are refused along with unreadable headers. out may be partly filled
// when the result is false.
bool CPsdFile::Structure(TPsdStructure& out) {
  CCursor in(*source_, 0, source_->Size());
  int version = 0;
  if (!ReadHeaderFields(in, out.header, version) || !IsReadableHeader(out.header, version) ||
      out.header.mode > kPsdModeRgb || !ReadColourModeData(in, out.header, out.palette)) {
    return false;
  }
  const bool resources = WalkResources(in, [&](int id, std::uint64_t at, std::uint32_t size) {
    std::uint8_t data[16] = {};
    if (id == kResolutionResource && size >= 16) {
      // A failed read here ends the walk and refuses the file, unlike a resource that is absent or
      // too short, which is simply passed over.
      if (!source_->Read(at, data, 16)) return false;
      out.resolution = ResolutionOf(data);
    } else if (id == kTargetLayerResource && size == 2) {
      if (!source_->Read(at, data, 2)) return false;
      out.targetLayer = data[0] << 8 | data[1];
    }
    return true;
  });
  std::uint64_t sectionEnd = 0;
  if (!resources || !ReadLayerSection(in, out.header, out.layers, sectionEnd)) return false;
  out.imageDataAt = sectionEnd;
  return true;
}

// kRefused means that no row was delivered. kPartial means that the data ended early and the rows
// already passed to the callback stand. kComplete means that all rows came.
CPsdFile::TRows CPsdFile::MergedRows(const TPsdStructure& structure, int channels, const TRowsCallback& rows) {
  const TPsdHeader& h = structure.header;
  CCursor in(*source_, structure.imageDataAt, source_->Size());
  const std::uint32_t compression = in.U16();
  // 0 is plain rows and 1 is PackBits; other methods are not read.
  if (!in.Ok() || compression > 1) return TRows::kRefused;
  // Callers may ask for more channels than the file has, so the callback must go by the number of
  // rows it is given.
  channels = std::clamp(channels, 1, h.channels);
  const auto rowBytes = static_cast<std::size_t>(h.RowBytes());
  std::vector<std::uint64_t> starts;
  if (compression == 1) {
    // Takes the file's channel count, not the number asked for: the table covers all the channels,
    // and a smaller count would place the data inside the table.
    if (!ChannelStarts(*source_, in.At(), h.channels, h.height, starts)) return TRows::kRefused;
  } else {
    // Plain channels follow each other as whole planes. At 100 by 50 pixels and 8 bits, channel 2
    // starts 10000 bytes after the first.
    for (int c = 0; c < h.channels; ++c) starts.push_back(in.At() + std::uint64_t{rowBytes} * h.height * c);
  }
  std::vector<CPsdChannelReader> readers;
  // One buffer serves all rows and is never resized, so the pointers into it stay valid. The
  // callback has to use or copy a row before it returns, as the next one overwrites it.
  std::vector<std::uint8_t> buffer(rowBytes * static_cast<std::size_t>(channels));
  std::vector<const std::uint8_t*> pointers;
  for (int c = 0; c < channels; ++c) {
    // Each channel lies in its own part of the file, but a row needs all of them together, so each
    // has a reader with its own position. The limit is left open, and the reader itself cuts it to
    // the end of the source.
    readers.emplace_back(*source_, starts[static_cast<std::size_t>(c)], std::numeric_limits<std::uint64_t>::max(),
                         compression == 1);
    pointers.push_back(buffer.data() + rowBytes * static_cast<std::size_t>(c));
  }
  for (int y = 0; y < h.height; ++y) {
    for (int c = 0; c < channels; ++c) {
      // A row is passed on only when all its channels were read, so the callback never sees a
      // half-filled one.
      if (!readers[static_cast<std::size_t>(c)].Read({buffer.data() + rowBytes * c, rowBytes})) return TRows::kPartial;
    }
    rows(y, pointers);
  }
  return TRows::kComplete;
}

// --- Probes ---

bool ProbePsdFile(const std::string& path, int& depthClass) {
  CPsdFile file;
  TPsdHeader header;
  int version = 0;
  if (!file.Open(path) || !OpenCursorHeader(file.Source(), header, version)) return false;
  depthClass = header.depthClass;
  return true;
}

bool IsPsdGrayscale(const std::string& path) {
  CPsdFile file;
  TPsdHeader header;
  int version = 0;
  return file.Open(path) && OpenCursorHeader(file.Source(), header, version) && header.mode == kPsdModeGrayscale;
}

// --- Merged picture ---

namespace {

std::uint32_t Palette(const std::array<std::uint8_t, 768>& p, std::uint8_t i) {
  // The palette holds 256 reds, then 256 greens, then 256 blues: index 5 uses entries 5, 261 and
  // 517.
  return 0xFF000000u | std::uint32_t{p[i]} << 16 | std::uint32_t{p[256 + i]} << 8 | p[512 + i];
}

}  // namespace

void PsdMergedRowToPixels(const TPsdStructure& s, std::span<const std::uint8_t* const> rows, std::uint32_t* out) {
  const TPsdHeader& h = s.header;
  for (int x = 0; x < h.width; ++x) {
    // White remains for any combination that no branch below handles.
    std::uint32_t p = 0xFFFFFFFFu;
    if (h.depthClass == kPsdClass1) {
      // The leftmost pixel is the highest bit and a set bit is black. Pixel 10 is bit 5 of byte 1.
      if ((rows[0][x >> 3] >> (7 - (x & 7)) & 1) != 0) p = 0xFF000000u;
    } else if (h.depthClass == kPsdClass8 || h.mode == kPsdModeGrayscale) {
      p = 0xFF000000u | rows[0][x] * 0x010101u;
      // The second channel replaces the opaque alpha. This happens for greyscale files with more
      // than one channel, which are class 32, so the mode test above is needed too.
      if (rows.size() > 1) p = (p & 0x00FFFFFFu) | std::uint32_t{rows[1][x]} << 24;
    } else if (h.mode == kPsdModeIndexed) {
      p = Palette(s.palette, rows[0][x]);
    } else if (h.mode == kPsdModeRgb) {
      p = 0xFF000000u | std::uint32_t{rows[0][x]} << 16;
      // A file with fewer than three channels leaves the missing colours at 0; only a fourth
      // channel changes the alpha.
      if (rows.size() > 1) p |= std::uint32_t{rows[1][x]} << 8;
      if (rows.size() > 2) p |= rows[2][x];
      if (rows.size() > 3) p = (p & 0x00FFFFFFu) | std::uint32_t{rows[3][x]} << 24;
    }
    out[x] = p;
  }
}

// The most channels that PsdMergedRowToPixels can use for this mode; MergedRows lowers it to what
// the file has.
int PsdMergedChannels(const TPsdHeader& h) {
  if (h.mode == kPsdModeRgb) return 4;
  if (h.mode == kPsdModeGrayscale) return 2;
  return 1;
}

namespace {

// The picture itself, opaque white where no row comes.
class CWhiteImageSink final : public imageio::CRowSink32 {
public:
  explicit CWhiteImageSink(CImage32& image) : image_(image) {}
  bool Begin(int width, int height) override {
    if (!image_.Resize(width, height)) return false;
    // Filled before any row comes, so the rows that a cut file lacks show as white.
    image_.Fill(0xFFFFFFFFu);
    return true;
  }
  void PutRow(int y, const std::uint32_t* row) override { std::copy_n(row, image_.GetWidth(), image_.GetPtr(0, y)); }
  void PutSolidRows(int, int, std::uint32_t) override {}

private:
  CImage32& image_;
};

}  // namespace

bool DecodePsdMergedRows(imageio::CByteSource& source, imageio::CRowSink32& sink, std::int64_t maxPixels, int& width,
                         int& height) {
  CPsdFile file(source);
  TPsdStructure s;
  TPsdHeader header;
  int version = 0;
  // The header is read once by itself so that width and height reach the caller even when
  // Structure then refuses the file.
  if (!OpenCursorHeader(source, header, version)) return false;
  width = header.width;
  height = header.height;
  if (!file.Structure(s)) return false;
  const TPsdHeader& h = s.header;
  // The limit is tested before Begin, which is where a sink may allocate the picture.
  if (std::int64_t{h.width} * h.height > maxPixels || !sink.Begin(h.width, h.height)) return false;
  if (h.mode == kPsdModeBitmap && h.channels > 1) return true;  // Bitmap with extra channels is left white
  std::vector<std::uint32_t> row(static_cast<std::size_t>(h.width));
  // A partial read counts as success: the rows that came stay in the sink.
  return file.MergedRows(s, PsdMergedChannels(h), [&](int y, std::span<const std::uint8_t* const> rows) {
    PsdMergedRowToPixels(s, rows, row.data());
    sink.PutRow(y, row.data());
  }) != CPsdFile::TRows::kRefused;
}

bool ReadPsdMerged(const std::string& path, CImage32& image, std::int64_t maxPixels) {
  CPsdFile file;
  // Only holds a reference; the image is not resized until the header and the limit have passed.
  CWhiteImageSink sink(image);
  int width = 0;
  int height = 0;
  return file.Open(path) && DecodePsdMergedRows(file.Source(), sink, maxPixels, width, height);
}

bool ReadPsdMerged(const std::string& path, CImage32& image) {
  return ReadPsdMerged(path, image, std::numeric_limits<std::int64_t>::max());
}

bool ReadPsdMergedBytes(std::span<const std::uint8_t> bytes, CImage32& image, std::int64_t maxPixels) {
  imageio::CMemorySource source(bytes);
  CWhiteImageSink sink(image);
  int width = 0;
  int height = 0;
  return DecodePsdMergedRows(source, sink, maxPixels, width, height);
}

bool ReadPsdSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  imageio::CMemorySource source(bytes);
  TPsdHeader header;
  int version = 0;
  // Looks at the header alone, so true does not promise a picture: Structure also refuses some
  // modes and damaged sections.
  if (!OpenCursorHeader(source, header, version) || !IsReadableHeader(header, version)) return false;
  width = header.width;
  height = header.height;
  return true;
}

// --- Pattern images ---

bool ReadPsdAsPattern(const std::string& path, CImage8* grey, CImage1* mono) {
  CPsdFile file;
  TPsdStructure s;
  if (!file.Open(path) || !file.Structure(s)) return false;
  const TPsdHeader& h = s.header;
  // Read aside, so that a refused file leaves the caller's image as it was.
  CImage1 bits;
  CImage8 ink;
  // The file's class decides which target is needed. A missing target, a failed allocation or a
  // class 32 file ends the read here.
  if (h.depthClass == kPsdClass1 ? !mono || !bits.Resize(h.width, h.height)
      : h.depthClass == kPsdClass8 ? !grey || !ink.Resize(h.width, h.height)
                                   : true) {
    return false;
  }
  const CPsdFile::TRows read = file.MergedRows(s, 1, [&](int y, std::span<const std::uint8_t* const> rows) {
    if (h.depthClass == kPsdClass1) {
      for (int x = 0; x < h.width; x += 8) {
        std::uint8_t b = rows[0][x >> 3];
        // The file has the leftmost pixel in the highest bit, so the byte is turned round before
        // it is stored: 0x80 becomes 0x01.
        ReverseBits(&b);
        bits.SetByte(x, y, b);
      }
    } else {
      std::uint8_t* out = ink.GetPtr(0, y);
      // The file stores brightness and the pattern stores ink, so white 255 becomes 0.
      for (int x = 0; x < h.width; ++x) out[x] = static_cast<std::uint8_t>(255 - rows[0][x]);
    }
  });
  if (read == CPsdFile::TRows::kRefused) return false;
  return h.depthClass == kPsdClass1 ? mono->Copy(bits) : grey->Copy(ink);
}

// --- Thumbnail ---

bool ReadPsdThumbnail(const std::string& path, CImage32& image, int& width, int& height,
                      const JpegDecodeCallback& decode) {
  CPsdFile file;
  TPsdHeader header;
  int version = 0;
  if (!file.Open(path) || !OpenCursorHeader(file.Source(), header, version)) return false;
  // Set before the thumbnail is looked for, so the caller learns the picture's size even when the
  // result is false.
  width = header.width;
  height = header.height;
  CByteSource& source = file.Source();
  // The header was read through a cursor of its own, so this one starts just behind it. The
  // palette is read only to get past that section.
  CCursor in(source, kHeaderBytes, source.Size());
  std::array<std::uint8_t, 768> palette{};
  if (!ReadColourModeData(in, header, palette)) return false;
  bool result = false;
  // The walk's own result is ignored: damage further on does not take back a thumbnail already
  // read.
  WalkResources(in, [&](int id, std::uint64_t at, std::uint32_t size) {
    // True means carry on, so other resources and blocks of an unlikely size are passed over
    // without ending the walk.
    if (id != kThumbnailResource || size < kThumbnailHeaderBytes || size > kMaxThumbnailBytes) return true;
    std::vector<std::uint8_t> data(size);
    if (!source.Read(at, data.data(), size)) return false;
    const auto field = [&](int o) {
      return std::uint32_t{data[o]} << 24 | std::uint32_t{data[o + 1]} << 16 | std::uint32_t{data[o + 2]} << 8 |
             data[o + 3];
    };
    const std::uint32_t format = field(0);
    const std::uint64_t w = field(4);
    const std::uint64_t th = field(8);
    const std::uint64_t stride = field(12);
    const std::uint64_t jpeg = field(20);
    // Cannot wrap, as blocks shorter than the header were passed over above.
    const std::uint64_t body = size - kThumbnailHeaderBytes;
    // The last row needs only its pixels, not the full stride: 10 by 4 pixels with a stride of 32
    // need 3 * 32 + 30 = 126 bytes. The size is checked first, so the products stay small enough
    // for 64 bits.
    if (format == 0 && imageio::IsImageSizeAccepted(w, th) && stride >= 3 * w &&
        (th - 1) * stride + 3 * w <= body && image.Resize(static_cast<int>(w), static_cast<int>(th))) {
      for (std::uint64_t y = 0; y < th; ++y) {
        const std::uint8_t* row = data.data() + kThumbnailHeaderBytes + y * stride;
        std::uint32_t* out = image.GetPtr(0, static_cast<int>(y));
        for (std::uint64_t x = 0; x < w; ++x, row += 3) {
          out[x] = 0xFF000000u | std::uint32_t{row[0]} << 16 | std::uint32_t{row[1]} << 8 | row[2];
        }
      }
      result = true;
    } else if (format == 1 && decode && jpeg <= body) {
      // The cast to int loses nothing, because jpeg is at most body and the block is limited to 16
      // MiB.
      result = decode(image, data.data() + kThumbnailHeaderBytes, static_cast<int>(jpeg));
    }
    return true;
  });
  return result;
}

}  // namespace tesk
