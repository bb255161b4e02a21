// The tests' PSD reader.
#include "tests/imageio/PsdFixtures.h"

namespace tesk::testing {
namespace {

// A cursor over the file that records the first problem met.
class CCursor {
public:
  CCursor(const TBytes& bytes, std::string& error) : bytes_(bytes), error_(error) {}
  std::size_t at = 0;
  std::uint32_t Big(int n) {
    if (!Need(static_cast<std::size_t>(n), "a field")) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at++];
    return v;
  }
  std::span<const std::uint8_t> Take(std::size_t n, const char* what) {
    if (!Need(n, what)) return {};
    const std::span<const std::uint8_t> s(bytes_.data() + at, n);
    at += n;
    return s;
  }
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at);
  }
  bool Ok() const { return error_.empty(); }

private:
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
    const auto packed = in.Take(table[first + r], "a packed row");
    TBytes row;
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

std::vector<std::uint32_t> ReadTable(CCursor& in, std::uint32_t compression, std::size_t count) {
  std::vector<std::uint32_t> table;
  if (compression == 1) {
    for (std::size_t i = 0; i < count && in.Ok(); ++i) table.push_back(in.Big(2));
  } else if (compression != 0) {
    in.Fail("compression " + std::to_string(compression));
  }
  return table;
}

void ReadLayers(CCursor& in, TPsdFile& psd) {
  const std::size_t sectionStart = in.at;
  psd.sectionLength = in.Big(4);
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
    const std::size_t extraStart = in.at;
    layer.maskLength = in.Big(4);
    in.Take(layer.maskLength, "the mask data");
    layer.blendingLength = in.Big(4);
    in.Take(layer.blendingLength, "the blending ranges");
    const std::size_t nameStart = in.at;
    const std::uint32_t n = in.Big(1);
    const auto name = in.Take(n, "the layer name");
    layer.name.assign(name.begin(), name.end());
    while ((in.at - nameStart) % 4 != 0 && in.Ok()) in.Take(1, "the name's padding");
    layer.nameField = in.at - nameStart;
    if (in.at - extraStart != layer.extraLength) in.Fail("an extra data length that does not match");
    psd.layers.push_back(std::move(layer));
  }
  for (TPsdLayer& layer : psd.layers) {
    const auto w = static_cast<std::size_t>(layer.right - layer.left);
    const auto h = static_cast<std::size_t>(layer.bottom - layer.top);
    for (TPsdChannel& channel : layer.channels) {
      const std::size_t start = in.at;
      channel.compression = in.Big(2);
      const std::vector<std::uint32_t> table = ReadTable(in, channel.compression, h);
      ReadRows(in, channel.compression, table, 0, h, w, channel.samples, &channel.packedRows);
      if (in.Ok() && in.at - start != channel.length) in.Fail("a channel length that does not match");
    }
  }
  if ((in.at % 2) != 0) {
    psd.padded = true;
    if (in.Big(1) != 0) in.Fail("a pad byte that is not 0");
  }
  if (in.Ok() && in.at - infoStart != psd.infoLength) in.Fail("a layer info length that does not match");
  psd.globalMaskLength = in.Big(4);
  if (in.Ok() && in.at - sectionStart - 4 != psd.sectionLength) in.Fail("a section length that does not match");
}

}  // namespace

std::uint32_t GetBig16(const TBytes& bytes, std::size_t at) {
  return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
}

std::uint32_t GetBig32(const TBytes& bytes, std::size_t at) {
  return at + 4 <= bytes.size() ? GetBig16(bytes, at) << 16 | GetBig16(bytes, at + 2) : 0;
}

bool UnpackBits(std::span<const std::uint8_t> packed, TBytes& out) {
  std::size_t i = 0;
  while (i < packed.size()) {
    const std::uint8_t h = packed[i++];
    if (h < 128) {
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

std::vector<std::uint8_t> PacketHeaders(std::span<const std::uint8_t> packed) {
  std::vector<std::uint8_t> headers;
  for (std::size_t i = 0; i < packed.size();) {
    const std::uint8_t h = packed[i];
    headers.push_back(h);
    i += h < 128 ? h + 2u : h > 128 ? 2u : 1u;
  }
  return headers;
}

TPsdFile ParsePsd(const TBytes& file) {
  TPsdFile psd;
  CCursor in(file, psd.error);
  const auto signature = in.Take(4, "the signature");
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
  const std::size_t rowBytes = psd.depth == 1 ? (psd.width + 7) / 8 : psd.width;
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
