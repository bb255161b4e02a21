// CTilePacker: writing and reading the tile stream of one tiled image; the
// three depths differ only in the tile's raw buffer and its uniform value.
#include "engine/CTilePacker.h"

#include "core/Compression.h"
#include "engine/TileHelpers.h"
#include "image/NRECT.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kMarkerAbsent = 128;
constexpr std::uint32_t kMarkerUniform = 255;
constexpr int kEdge = 128;
constexpr std::int32_t kPackerGrowth = 1024;

// The tile's pixel buffer as bytes: 128 rows of 16, 128 or 512 bytes.
std::span<const std::uint8_t> RawBytes(const CImage32& tile) {
  const auto pixels = tile.Pixels();
  return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}
std::span<std::uint8_t> RawBytes(CImage32& tile) {
  const auto pixels = tile.Pixels();
  return {reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}
std::span<const std::uint8_t> RawBytes(const CImage8& tile) { return tile.Pixels(); }
std::span<std::uint8_t> RawBytes(CImage8& tile) { return tile.Pixels(); }
std::span<const std::uint8_t> RawBytes(const CImage1& tile) { return tile.Bits(); }
std::span<std::uint8_t> RawBytes(CImage1& tile) { return tile.Bits(); }

// The uniform value as the stream holds it: 1 byte (1-bit: the bit) or the
// pixel word's 4 little-endian bytes.
bool UniformValue(const CImage32& tile, std::array<std::uint8_t, 4>& value, std::size_t& n) {
  std::uint32_t v = 0;
  if (!tile.IsUniform(v)) return false;
  value = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
           static_cast<std::uint8_t>(v >> 24)};
  n = 4;
  return true;
}
bool UniformValue(const CImage8& tile, std::array<std::uint8_t, 4>& value, std::size_t& n) {
  std::uint8_t v = 0;
  if (!tile.IsUniform(v)) return false;
  value[0] = v;
  n = 1;
  return true;
}
bool UniformValue(const CImage1& tile, std::array<std::uint8_t, 4>& value, std::size_t& n) {
  bool bit = false;
  if (!tile.IsUniform(bit)) return false;
  value[0] = bit ? 1 : 0;
  n = 1;
  return true;
}

void FillUniform(CImage32& tile, std::span<const std::uint8_t> value) {
  tile.Fill(static_cast<std::uint32_t>(value[0]) | static_cast<std::uint32_t>(value[1]) << 8 |
            static_cast<std::uint32_t>(value[2]) << 16 | static_cast<std::uint32_t>(value[3]) << 24);
}
void FillUniform(CImage8& tile, std::span<const std::uint8_t> value) { tile.Fill(value[0]); }
void FillUniform(CImage1& tile, std::span<const std::uint8_t> value) { tile.Fill(value[0] != 0); }

constexpr std::size_t UniformBytes(bool is32) { return is32 ? 4 : 1; }
constexpr std::size_t Padded4(std::size_t n) { return (n + 3) / 4 * 4; }

// Collects the stream while packing. Its buffer grows geometrically and
// without zero-filling: the bit stream grows by fixed steps, copying and
// clearing each time, which over a whole layer is quadratic.
class CStreamWriter {
public:
  bool WriteU32(std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                            static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 24)};
    return WriteBytes(bytes);
  }
  bool WriteBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxBytes - bytes_.size()) return false;
    try {
      bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Zero bytes up to the next multiple of 4.
  bool Align4() {
    static constexpr std::array<std::uint8_t, 3> kZeros{};
    return WriteBytes(std::span<const std::uint8_t>(kZeros).first((4 - bytes_.size() % 4) % 4));
  }
  // Address room only: pages not written are never touched.
  void Reserve(std::uint64_t n) {
    try {
      bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxBytes)));
    } catch (const std::bad_alloc&) {
    }
  }
  std::span<const std::uint8_t> GetBytes() const { return bytes_; }

private:
  static constexpr std::size_t kMaxBytes = 0x7FFFFFFF;  // what the packer's bit stream can hold
  std::vector<std::uint8_t> bytes_;
};

// Reads the stream as it was written; every read checks the end.
class CStreamReader {
public:
  explicit CStreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ReadU32(std::uint32_t& value) {
    if (bytes_.size() - pos_ < 4) return false;
    value = static_cast<std::uint32_t>(bytes_[pos_]) | static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
            static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  // n bytes, then the padding to a multiple of 4 (which may end the stream).
  bool ReadPadded(std::size_t n, std::span<const std::uint8_t>& run) {
    if (bytes_.size() - pos_ < n) return false;
    run = bytes_.subspan(pos_, n);
    pos_ = std::min(bytes_.size(), Padded4(pos_ + n));
    return true;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Floor and ceiling division by the tile edge, in 64 bits.
std::int64_t TileFloor(std::int64_t v) { return v >= 0 ? v / kEdge : -((-v + kEdge - 1) / kEdge); }
std::int64_t TileCeil(std::int64_t v) { return -TileFloor(-v); }

}  // namespace

template <class TTile>
CTilePacker<TTile>::CTilePacker(int packMode)
    : packMode_(packMode), stream_(std::make_unique<CBitStream>(kPackerGrowth)) {}

template <class TTile>
CTilePacker<TTile>::~CTilePacker() = default;

template <class TTile>
std::uint64_t CTilePacker<TTile>::GetSize() const {
  return static_cast<std::uint64_t>(stream_->GetCapacity());
}

template <class TTile>
std::span<const std::uint8_t> CTilePacker<TTile>::GetBytes() const {
  if (stream_->GetBuffer() == nullptr) return {};
  return {stream_->GetBuffer(), static_cast<std::size_t>(stream_->GetSize())};
}

template <class TTile>
void CTilePacker<TTile>::Pack(const TTile& source, int x, int y, int w, int h) {
  constexpr std::size_t kRaw = static_cast<std::size_t>(TTile::kSegmentBytes) * kEdge;
  CStreamWriter scratch;

  // Whole tiles, cut to the grid: positions outside it are absent and their
  // entries would change nothing on unpacking, so a huge rectangle stays bounded.
  std::int64_t tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
  if (w > 0 && h > 0) {
    tx0 = std::max<std::int64_t>(TileFloor(x), 0);
    ty0 = std::max<std::int64_t>(TileFloor(y), 0);
    tx1 = std::min<std::int64_t>(TileCeil(static_cast<std::int64_t>(x) + w), source.GetTilesAcross());
    ty1 = std::min<std::int64_t>(TileCeil(static_cast<std::int64_t>(y) + h), source.GetTilesDown());
  }
  const std::int64_t nx = std::max<std::int64_t>(tx1 - tx0, 0);
  const std::int64_t ny = std::max<std::int64_t>(ty1 - ty0, 0);
  // The worst case of the tiles present, so the buffer is never copied.
  std::uint64_t present = 0;
  for (std::int64_t ty = ty0; ty < ty0 + ny; ++ty) {
    for (std::int64_t tx = tx0; tx < tx0 + nx; ++tx) {
      if (source.GetTile(static_cast<int>(tx), static_cast<int>(ty)) != nullptr) ++present;
    }
  }
  const std::size_t bound = packMode_ == kPackZlib  ? ZlibCompressBound(kRaw)
                            : packMode_ == kPackLz4 ? Lz4CompressBound(kRaw)
                                                    : kRaw;
  scratch.Reserve(4 + 12 * static_cast<std::uint64_t>(nx * ny) + present * (4 + Padded4(std::max(bound, kRaw))));

  bool ok = scratch.WriteU32(static_cast<std::uint32_t>(nx * ny));

  std::vector<std::uint8_t> packed;
  if (nx * ny > 0 && packMode_ != kPackRaw) packed.resize(2 * kRaw);
  for (std::int64_t ty = ty0; ok && ty < ty0 + ny; ++ty) {
    for (std::int64_t tx = tx0; ok && tx < tx0 + nx; ++tx) {
      ok = scratch.WriteU32(static_cast<std::uint32_t>(tx)) && scratch.WriteU32(static_cast<std::uint32_t>(ty));
      const auto* tile = source.GetTile(static_cast<int>(tx), static_cast<int>(ty));
      if (!ok) break;
      if (tile == nullptr) {
        ok = scratch.WriteU32(kMarkerAbsent);
        continue;
      }
      std::array<std::uint8_t, 4> value{};
      std::size_t valueBytes = 0;
      if (UniformValue(*tile, value, valueBytes)) {
        ok = scratch.WriteU32(kMarkerUniform) &&
             scratch.WriteBytes(std::span<const std::uint8_t>(value).first(valueBytes)) && scratch.Align4();
        continue;
      }
      const std::span<const std::uint8_t> raw = RawBytes(*tile);
      std::size_t produced = 0;
      bool compressed = false;
      if (packMode_ == kPackZlib) compressed = ZlibCompress(raw, packed, produced);
      if (packMode_ == kPackLz4) compressed = Lz4Compress(raw, packed, produced);
      // A tile that does not compress (or an unknown mode) goes raw: a size
      // of 0 would bring back a blank tile.
      const std::uint32_t marker = compressed ? static_cast<std::uint32_t>(packMode_) : 0u;
      const std::span<const std::uint8_t> data =
          compressed ? std::span<const std::uint8_t>(packed.data(), produced) : raw;
      ok = scratch.WriteU32(marker) && scratch.WriteU32(static_cast<std::uint32_t>(data.size())) &&
           scratch.WriteBytes(data) && scratch.Align4();
    }
  }

  stream_->Clear();
  if (ok) ok = stream_->WriteBytes(scratch.GetBytes());
  if (!ok) stream_->Clear();
  packed_ = ok;
}

template <class TTile>
void CTilePacker<TTile>::PackAllocated(const TTile& source) {
  const NRECT squares = TileSquares(source);
  Pack(source, squares.x, squares.y, squares.width, squares.height);
}

template <class TTile>
bool CTilePacker<TTile>::Unpack(TTile& target) const {
  constexpr std::size_t kRaw = static_cast<std::size_t>(TTile::kSegmentBytes) * kEdge;
  constexpr std::size_t kRoom = 2 * kRaw;  // what Pack let a compressed tile take
  if (!packed_) return true;
  CStreamReader in(GetBytes());
  std::uint32_t count = 0;
  if (!in.ReadU32(count)) return false;
  std::vector<std::uint8_t> buffer;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t tx = 0, ty = 0, marker = 0;
    if (!in.ReadU32(tx) || !in.ReadU32(ty) || !in.ReadU32(marker)) return false;
    const bool inside = tx < static_cast<std::uint32_t>(target.GetTilesAcross()) &&
                        ty < static_cast<std::uint32_t>(target.GetTilesDown());
    if (marker == kMarkerAbsent) {
      if (inside) target.FreeTile(static_cast<int>(tx), static_cast<int>(ty));
      continue;
    }
    if (!inside) return false;
    std::span<const std::uint8_t> run;
    if (marker == kMarkerUniform) {
      if (!in.ReadPadded(UniformBytes(TTile::kIs32), run)) return false;
      auto* tile = target.GetOrCreateTile(static_cast<int>(tx), static_cast<int>(ty));
      if (tile == nullptr) return false;
      FillUniform(*tile, run);
      continue;
    }
    if (marker > static_cast<std::uint32_t>(kPackLz4)) return false;
    std::uint32_t size = 0;
    if (!in.ReadU32(size)) return false;
    if (size == 0 || size > (marker == 0 ? kRaw : kRoom)) return false;
    if (!in.ReadPadded(size, run)) return false;
    // Decoded aside first, so a bad entry leaves the target's tile as it was.
    if (marker != 0) {
      buffer.resize(kRaw);
      std::size_t produced = 0;
      const bool decoded =
          marker == kPackZlib ? ZlibDecompress(run, buffer, produced) : Lz4Decompress(run, buffer, produced);
      if (!decoded || produced != kRaw) return false;
      run = buffer;
    } else if (size != kRaw) {
      return false;
    }
    auto* tile = target.GetOrCreateTile(static_cast<int>(tx), static_cast<int>(ty));
    if (tile == nullptr) return false;
    const std::span<std::uint8_t> pixels = RawBytes(*tile);
    if (pixels.size() != kRaw) return false;
    std::memcpy(pixels.data(), run.data(), kRaw);
  }
  return true;
}

template class CTilePacker<CImageTile1>;
template class CTilePacker<CImageTile8>;
template class CTilePacker<CImageTile32>;

}  // namespace tesk
