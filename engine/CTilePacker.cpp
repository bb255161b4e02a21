// CTilePacker: writing and reading the tile stream of one tiled image; the
// three depths differ only in the tile's raw buffer and its uniform value.
#include "engine/CTilePacker.h"

#include "core/ByteAllocation.h"
#include "core/Compression.h"
#include "core/ParallelRun.h"
#include "engine/TileHelpers.h"
#include "image/NRECT.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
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

// Reads the stream as it was written; every read checks the end.
class CStreamReader {
public:
  explicit CStreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ == bytes_.size(); }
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

// Large stream blocks of released runs, kept for the runs of later packs:
// glibc maps blocks this large on their own and unmaps them when freed, so a
// fresh one costs a page fault per 4 KiB written, while a kept one was
// touched already. An undo record's stream is released when the history is
// trimmed or redo is cut, and the next record takes it. At most 256 MiB are
// kept, the oldest blocks dropped first. Any thread.
class CReleasedBlocks {
public:
  // Never destroyed: a packer may be released by another static's destructor.
  static CReleasedBlocks& Get() {
    static CReleasedBlocks& blocks = *new CReleasedBlocks;
    return blocks;
  }
  // The kept block of most room above floor and within 2 x wanted (a
  // smaller one is grown in place, a much larger one left for a larger
  // stream); null when none.
  TByteBlock Take(std::size_t floor, std::size_t wanted, std::size_t& room) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->room > floor && it->room / 2 <= wanted && (best == blocks_.end() || it->room > best->room)) best = it;
    }
    room = 0;
    if (best == blocks_.end()) return nullptr;
    TByteBlock block = std::move(best->block);
    room = best->room;
    bytes_ -= room;
    blocks_.erase(best);
    return block;
  }
  // Keeps a large block, freeing the oldest ones beyond the limits; a small
  // one goes back to malloc, which reuses its pages itself.
  void Give(TByteBlock block, std::size_t room) {
    if (block == nullptr || room < kMinKept || room > kMaxBytes) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    while (!blocks_.empty() && (blocks_.size() == kMaxBlocks || bytes_ + room > kMaxBytes)) {
      bytes_ -= blocks_.front().room;
      blocks_.erase(blocks_.begin());
    }
    blocks_.push_back({std::move(block), room});  // within the capacity reserved
    bytes_ += room;
  }

private:
  static constexpr std::size_t kMinKept = std::size_t{1} << 20;
  static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;
  static constexpr std::size_t kMaxBlocks = 8;
  struct TKept {
    TByteBlock block;
    std::size_t room = 0;
  };
  CReleasedBlocks() { blocks_.reserve(kMaxBlocks); }
  std::mutex mutex_;
  std::vector<TKept> blocks_;  // oldest first
  std::size_t bytes_ = 0;
};

// A run of the stream's bytes, written in place: each entry is reserved at
// its largest and the compressor writes straight behind its header. The room
// grows by doubling and is never cleared (every byte up to the end is
// written), and it is kept from one Pack to the next; an empty run takes a
// released block of about the room it asks for.
class CPackedRun {
public:
  // What one stream may hold; an entry may take the room past it before the
  // check after it.
  static constexpr std::size_t kMaxBytes = 0x7FFFFFFF;

  CPackedRun() = default;
  CPackedRun(CPackedRun&& other) noexcept
      : block_(std::move(other.block_)), room_(std::exchange(other.room_, 0)), size_(std::exchange(other.size_, 0)) {}
  CPackedRun& operator=(CPackedRun&&) = delete;
  ~CPackedRun() { Release(); }

  // Room for n more bytes behind the data; false when memory is short.
  bool Reserve(std::size_t n) {
    if (n <= room_ - size_) return true;
    std::size_t room = std::max({size_ + n, 2 * room_, kMinRoom});
    TByteBlock kept;
    std::size_t keptRoom = 0;
    if (size_ == 0) kept = CReleasedBlocks::Get().Take(room_, n, keptRoom);
    if (kept != nullptr) {
      // Still asked of the allocator, which grows it in place if it must.
      room = std::max(size_ + n, keptRoom);
      void* grown = ResizeBlock(kept.get(), room);
      if (grown == nullptr) {
        CReleasedBlocks::Get().Give(std::move(kept), keptRoom);
        return false;
      }
      static_cast<void>(kept.release());
      CReleasedBlocks::Get().Give(std::move(block_), room_);
      block_.reset(static_cast<std::uint8_t*>(grown));
      room_ = room;
      return true;
    }
    void* grown = ResizeBlock(block_.get(), room);
    if (grown == nullptr) return false;
    static_cast<void>(block_.release());
    block_.reset(static_cast<std::uint8_t*>(grown));
    room_ = room;
    return true;
  }
  // Writing behind the data, within what Reserve made room for.
  std::uint8_t* End() { return block_.get() + size_; }
  void PutU32(std::uint32_t value) {
    std::uint8_t* p = End();
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
    size_ += 4;
  }
  // n bytes already written at End(), then zeros to the next multiple of 4.
  void Commit(std::size_t n) {
    std::memset(End() + n, 0, Padded4(n) - n);
    size_ += Padded4(n);
  }
  void Append(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) std::memcpy(End(), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // Forgets the data; the room stays for the next stream.
  void Rewind() { size_ = 0; }
  void Release() {
    CReleasedBlocks::Get().Give(std::move(block_), room_);
    block_.reset();
    room_ = 0;
    size_ = 0;
  }
  // Gives back the room above bytes (the tail pages of a large block).
  void Trim(std::size_t bytes) {
    if (bytes >= room_ || bytes < size_) return;
    if (bytes == 0) return Release();
    if (void* kept = std::realloc(block_.get(), bytes)) {
      static_cast<void>(block_.release());
      block_.reset(static_cast<std::uint8_t*>(kept));
      room_ = bytes;
    }
  }
  std::size_t GetSize() const { return size_; }
  std::span<const std::uint8_t> GetBytes() const { return {block_.get(), size_}; }

private:
  static constexpr std::size_t kMinRoom = 4096;
  TByteBlock block_;
  std::size_t room_ = 0;
  std::size_t size_ = 0;
};

// The packer's stream: one run, or after packing on several threads one run
// per thread, whose bytes in order are the stream; entries never straddle two.
// Joined into the first run when the bytes are wanted in one span.
class CPackedStream {
public:
  CPackedRun& Head() { return runs_[0]; }
  // Runs 1 .. n - 1 for the other threads, empty; rooms of earlier packs stay.
  std::span<CPackedRun> Tails(std::size_t n) {
    if (runs_.size() < n) runs_.resize(n);
    return std::span<CPackedRun>(runs_).subspan(1, n - 1);
  }
  std::size_t GetSize() const {
    std::size_t n = 0;
    for (const auto& run : runs_) n += run.GetSize();
    return n;
  }
  void Rewind() {
    for (auto& run : runs_) run.Rewind();
  }
  void Release() {
    runs_.resize(1);
    runs_[0].Release();
  }
  // Gives back what the runs do not hold, and the runs a pack left empty:
  // one run keeps the room the budget counts, several keep their bytes.
  void Trim(std::size_t budget) {
    while (runs_.size() > 1 && runs_.back().GetSize() == 0) runs_.pop_back();
    if (runs_.size() == 1) return runs_[0].Trim(budget);
    for (auto& run : runs_) run.Trim(run.GetSize());
  }
  void GetRuns(std::vector<std::span<const std::uint8_t>>& runs) const {
    runs.clear();
    for (const auto& run : runs_) runs.push_back(run.GetBytes());
  }
  // The runs as one; false when memory is short (the runs stay as they are).
  bool Join(std::size_t budget) {
    if (runs_.size() == 1) return true;
    const std::size_t tails = GetSize() - runs_[0].GetSize();
    if (!runs_[0].Reserve(tails)) return false;
    for (std::size_t k = 1; k < runs_.size(); ++k) runs_[0].Append(runs_[k].GetBytes());
    runs_.resize(1);
    runs_[0].Trim(budget);
    return true;
  }
  std::span<const std::uint8_t> GetBytes() const { return runs_[0].GetBytes(); }

private:
  std::vector<CPackedRun> runs_ = std::vector<CPackedRun>(1);
};

namespace {

// The room a stream of n bytes is counted with: what a bit stream growing by
// 1,024-byte steps would have taken to hold them, written at once.
std::uint64_t BudgetBytes(std::size_t n) {
  const std::uint64_t steps = n < static_cast<std::size_t>(kPackerGrowth) ? 1 : n / kPackerGrowth + 1;
  return std::min<std::uint64_t>(steps * kPackerGrowth, CPackedRun::kMaxBytes);
}

// The tiles of the rectangle, row-major from (tx0, ty0), nx across.
struct TTileRange {
  std::int64_t tx0 = 0;
  std::int64_t ty0 = 0;
  std::int64_t nx = 0;
};

// The room a compressor may take for one tile, and the largest entry.
std::size_t CompressBound(int packMode, std::size_t raw) {
  return packMode == kPackZlib ? ZlibCompressBound(raw) : packMode == kPackLz4 ? Lz4CompressBound(raw) : raw;
}
std::size_t EntryMax(int packMode, std::size_t raw) {
  return 16 + Padded4(std::max(CompressBound(packMode, raw), raw));
}

// What the entry of one tile of the range holds, found before any is written.
struct TEntryKind {
  std::uint32_t marker = kMarkerAbsent;  // absent, uniform, or 0: to compress
  std::size_t valueBytes = 0;
  std::array<std::uint8_t, 4> value{};
};

template <class TTile>
auto TileAt(const TTile& source, const TTileRange& range, std::int64_t i) {
  return source.GetTile(static_cast<int>(range.tx0 + i % range.nx), static_cast<int>(range.ty0 + i / range.nx));
}

// Writes the entries of tiles first .. last - 1 of the range; false when
// memory is short or the stream would pass its limit.
template <class TTile>
bool WriteEntries(CPackedRun& out, const TTile& source, const TTileRange& range,
                  std::span<const TEntryKind> kinds, std::int64_t first, std::int64_t last, int packMode) {
  constexpr std::size_t kRaw = static_cast<std::size_t>(TTile::kSegmentBytes) * kEdge;
  const std::size_t bound = CompressBound(packMode, kRaw);
  const std::size_t entryMax = EntryMax(packMode, kRaw);
  for (std::int64_t i = first; i < last; ++i) {
    if (!out.Reserve(entryMax)) return false;
    out.PutU32(static_cast<std::uint32_t>(range.tx0 + i % range.nx));
    out.PutU32(static_cast<std::uint32_t>(range.ty0 + i / range.nx));
    const TEntryKind& kind = kinds[static_cast<std::size_t>(i)];
    if (kind.marker == kMarkerAbsent) {
      out.PutU32(kMarkerAbsent);
      continue;
    }
    if (kind.marker == kMarkerUniform) {
      out.PutU32(kMarkerUniform);
      std::memcpy(out.End(), kind.value.data(), kind.valueBytes);
      out.Commit(kind.valueBytes);
      continue;
    }
    // Compressed behind the marker and size words, read from the tile in place.
    const std::span<const std::uint8_t> raw = RawBytes(*TileAt(source, range, i));
    const std::span<std::uint8_t> room(out.End() + 8, bound);
    std::size_t produced = 0;
    bool compressed = false;
    if (packMode == kPackZlib) compressed = ZlibCompress(raw, room, produced);
    if (packMode == kPackLz4) compressed = Lz4Compress(raw, room, produced);
    // A tile that does not compress (or an unknown mode) goes raw: a size
    // of 0 would bring back a blank tile.
    if (!compressed) {
      produced = raw.size();
      std::memcpy(room.data(), raw.data(), produced);
    }
    out.PutU32(compressed ? static_cast<std::uint32_t>(packMode) : 0u);
    out.PutU32(static_cast<std::uint32_t>(produced));
    out.Commit(produced);
    if (out.GetSize() > CPackedRun::kMaxBytes) return false;
  }
  return out.GetSize() <= CPackedRun::kMaxBytes;
}

// Cores this process may run on, at most 4: the tiles are compressed on that
// many threads at once.
int PackThreads() { return std::min(ParallelSlots(), 4); }

// The room a run of entries takes at most, tiles of them to compress: 16
// bytes an entry but for those, and one entry's largest room more, since each
// entry is reserved at its largest. No more than a stream may hold: a run
// that passes it fails the pack anyway.
std::size_t RunRoom(std::size_t entries, std::size_t tiles, std::size_t entryMax) {
  return std::min(16 * entries + tiles * (entryMax - 16), CPackedRun::kMaxBytes) + entryMax;
}

// Writes the tile count and the entries of the range, tiles 0 .. count - 1,
// into the empty stream. With tiles to compress for more than one thread
// (4 MiB of tile bytes each, so a thread is worth its start) the range is cut
// into runs of about as many of them, each written into a run of the stream
// on a thread of its own, the first run on this one: in order the runs hold
// the bytes one thread writes. Every run gets its whole room first, at once,
// so that an empty one can take a released block and the threads never
// allocate.
template <class TTile>
bool WriteAllEntries(CPackedStream& stream, const TTile& source, const TTileRange& range, std::int64_t count,
                     int packMode) {
  constexpr std::size_t kRaw = static_cast<std::size_t>(TTile::kSegmentBytes) * kEdge;
  constexpr std::int64_t kTilesPerThread = (std::int64_t{4} << 20) / std::int64_t{kRaw};
  std::vector<TEntryKind> kinds(static_cast<std::size_t>(count));
  std::vector<std::int64_t> compress;  // indices of the tiles to compress
  for (std::int64_t i = 0; i < count; ++i) {
    const auto* tile = TileAt(source, range, i);
    if (tile == nullptr) continue;
    TEntryKind& kind = kinds[static_cast<std::size_t>(i)];
    kind.marker = UniformValue(*tile, kind.value, kind.valueBytes) ? kMarkerUniform : 0;
    if (kind.marker == 0) compress.push_back(i);
  }
  const auto n = static_cast<std::int64_t>(compress.size());
  const bool compressing = packMode == kPackZlib || packMode == kPackLz4;
  const int threads = compressing ? static_cast<int>(std::min<std::int64_t>(PackThreads(), n / kTilesPerThread)) : 1;
  const std::size_t entryMax = EntryMax(packMode, kRaw);
  if (threads < 2) {
    CPackedRun& out = stream.Head();
    if (!out.Reserve(4 + RunRoom(static_cast<std::size_t>(count), compress.size(), entryMax))) return false;
    out.PutU32(static_cast<std::uint32_t>(count));
    return WriteEntries(out, source, range, kinds, 0, count, packMode);
  }

  // Run k covers tiles cut[k] .. cut[k + 1] - 1, with the tiles to compress
  // n k / threads .. n (k + 1) / threads - 1.
  const auto firstCompressed = [&](int k) { return static_cast<std::size_t>(n * k / threads); };
  std::vector<std::int64_t> cut(static_cast<std::size_t>(threads) + 1, count);
  cut[0] = 0;
  for (int k = 1; k < threads; ++k) cut[static_cast<std::size_t>(k)] = compress[firstCompressed(k)];
  const std::span<CPackedRun> parts = stream.Tails(static_cast<std::size_t>(threads));  // may move the head
  CPackedRun& out = stream.Head();
  for (int k = 0; k < threads; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const auto entries = static_cast<std::size_t>(cut[at + 1] - cut[at]);
    const std::size_t room = RunRoom(entries, firstCompressed(k + 1) - firstCompressed(k), entryMax);
    if (!(k == 0 ? out.Reserve(4 + room) : parts[at - 1].Reserve(room))) return false;
  }
  out.PutU32(static_cast<std::uint32_t>(count));
  std::vector<char> done(static_cast<std::size_t>(threads), 0);
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  for (int k = 1; k < threads; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const auto run = [&, at] {
      done[at] = WriteEntries(parts[at - 1], source, range, kinds, cut[at], cut[at + 1], packMode);
    };
    try {
      workers.emplace_back(run);
    } catch (const std::system_error&) {
      run();  // no thread to be had: this run on this one
    }
  }
  done[0] = WriteEntries(out, source, range, kinds, 0, cut[1], packMode);
  for (auto& worker : workers) worker.join();
  return std::count(done.begin(), done.end(), 0) == 0 && stream.GetSize() <= CPackedRun::kMaxBytes;
}

}  // namespace

template <class TTile>
CTilePacker<TTile>::CTilePacker(int packMode) : packMode_(packMode), stream_(std::make_unique<CPackedStream>()) {}

template <class TTile>
CTilePacker<TTile>::~CTilePacker() = default;

template <class TTile>
std::uint64_t CTilePacker<TTile>::GetSize() const {
  return packed_ ? BudgetBytes(stream_->GetSize()) : 0;
}

// Runs written on several threads are joined here, once: only a caller that
// wants the bytes in one span pays for the copy.
template <class TTile>
std::span<const std::uint8_t> CTilePacker<TTile>::GetBytes() const {
  if (!packed_ || !stream_->Join(static_cast<std::size_t>(GetSize()))) return {};
  return stream_->GetBytes();
}

template <class TTile>
void CTilePacker<TTile>::Pack(const TTile& source, int x, int y, int w, int h) {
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
  const TTileRange range{tx0, ty0, nx};

  packed_ = false;
  stream_->Rewind();
  bool ok = false;
  try {
    ok = WriteAllEntries(*stream_, source, range, nx * ny, packMode_);
  } catch (const std::bad_alloc&) {  // the lists of tiles and threads
    ok = false;
  }
  if (!ok) {
    stream_->Release();
    return;
  }
  stream_->Trim(static_cast<std::size_t>(BudgetBytes(stream_->GetSize())));
  packed_ = true;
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
  std::vector<std::span<const std::uint8_t>> runs;
  stream_->GetRuns(runs);
  std::size_t at = 0;
  CStreamReader in(runs[0]);
  std::uint32_t count = 0;
  if (!in.ReadU32(count)) return false;
  std::vector<std::uint8_t> buffer;
  for (std::uint32_t i = 0; i < count; ++i) {
    while (in.AtEnd() && at + 1 < runs.size()) in = CStreamReader(runs[++at]);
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
