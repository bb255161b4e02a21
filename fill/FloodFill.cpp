// The scanline fill shared by the four references. A reference answers in
// 64-pixel words of fillable bits (word k covers x = 64 k .. 64 k + 63), so
// runs and the run ends of the rows above and below are found a word at a
// time. Seeds go into the list in the order the pixel-by-pixel scan would
// add them, so the seed count (and with it the progress calls) is the same.
// Each row is asked for as its own run and as the neighbour of the runs above
// and below, so the words are kept per 128 x 128 block once worked out,
// beside a bit per pixel that this fill has set (most seeds land on pixels
// already set, and those bits stay in the cache where the mask would not;
// a block whose mask tile was clear at the start needs no mask read at all).
// A region's time goes mostly to waiting for reference rows met for the
// first time, so a run asks the cache for the rows two away from it before
// its seeds get there.
#include "fill/FloodFill.h"

#include "engine/CMangaEngine.h"
#include "fill/kernels/RegionKernels.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace tesk {

namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

// Bits i .. 63 set.
constexpr std::uint64_t BitsFrom(int i) { return i >= 64 ? 0 : kAll << i; }
// Bits 0 .. i set.
constexpr std::uint64_t BitsUpTo(int i) { return i >= 63 ? kAll : (std::uint64_t{1} << (i + 1)) - 1; }

// The distance limit of a sum of four byte differences: ColorDifference32 < t
// is s = 0 for t = 1, s < 3 t for 2 .. 255, and always from 256.
int SumLimit32(int tolerance) {
  if (tolerance <= 1) return 1;
  if (tolerance >= 256) return 1021;
  return 3 * tolerance;
}

int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// Asks the cache for the lines holding the n bytes from p (n > 0).
void PrefetchBytes(const void* p, std::size_t n) {
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{63};
  const auto last = reinterpret_cast<std::uintptr_t>(p) + n - 1;
  for (std::uintptr_t a = first; a <= last; a += 64) __builtin_prefetch(reinterpret_cast<const void*>(a));
}

int SumDiff32(std::uint32_t a, std::uint32_t b) {
  int s = 0;
  for (int shift = 0; shift < 32; shift += 8) s += AbsDiff(static_cast<int>(a >> shift & 0xFFu), static_cast<int>(b >> shift & 0xFFu));
  return s;
}

// Pixels past the width of a word at the right edge read as `pad`.
std::uint64_t PadWord(std::uint64_t bits, int x0, int width, bool pad) {
  if (x0 + 64 <= width) return bits;
  const std::uint64_t outside = BitsFrom(width - x0);
  return pad ? bits | outside : bits & ~outside;
}

class CTiled32Source {
public:
  CTiled32Source(const CImageTile32& ref, int tolerance, const TRegionKernels& k)
      : ref_(ref), limit_(SumLimit32(tolerance)), kernels_(k) {}
  int Width() const { return ref_.GetWidth(); }
  int Height() const { return ref_.GetHeight(); }
  bool Start(int x, int y) {
    c0_ = ref_.GetPixel(x, y);
    zeroFillable_ = SumDiff32(0, c0_) < limit_;
    return true;
  }
  std::uint64_t Word(int y, int k, int width) const {
    const int x0 = k * 64;
    const CImage32* tile = ref_.GetTile(x0 >> 7, y >> 7);
    if (tile == nullptr || x0 >= width) return zeroFillable_ ? kAll : 0;
    const std::uint32_t* p = tile->GetPtr(x0 & 127, y & 127);
    return PadWord(kernels_.fillable32(p, 64, c0_, limit_), x0, width, zeroFillable_);
  }
  void Prefetch(int y, int k) const {
    if (const CImage32* tile = ref_.GetTile(k >> 1, y >> 7)) PrefetchBytes(tile->GetPtr(k * 64 & 127, y & 127), 256);
  }

  void Forget() {}

private:
  const CImageTile32& ref_;
  int limit_;
  const TRegionKernels& kernels_;
  std::uint32_t c0_ = 0;
  bool zeroFillable_ = false;
};

class CTiled8Source {
public:
  CTiled8Source(const CImageTile8& ref, int tolerance, const TRegionKernels& k)
      : ref_(ref), limit_(std::min(tolerance, 256)), kernels_(k) {}
  int Width() const { return ref_.GetWidth(); }
  int Height() const { return ref_.GetHeight(); }
  bool Start(int x, int y) {
    c0_ = ref_.GetPixel(x, y);
    zeroFillable_ = c0_ < limit_;
    return true;
  }
  std::uint64_t Word(int y, int k, int width) const {
    const int x0 = k * 64;
    const CImage8* tile = ref_.GetTile(x0 >> 7, y >> 7);
    if (tile == nullptr || x0 >= width) return zeroFillable_ ? kAll : 0;
    const std::uint8_t* p = tile->GetPtr(x0 & 127, y & 127);
    return PadWord(kernels_.fillable8(p, 64, c0_, limit_), x0, width, zeroFillable_);
  }
  void Prefetch(int y, int k) const {
    if (const CImage8* tile = ref_.GetTile(k >> 1, y >> 7)) PrefetchBytes(tile->GetPtr(k * 64 & 127, y & 127), 64);
  }

  void Forget() {}

private:
  const CImageTile8& ref_;
  int limit_;
  const TRegionKernels& kernels_;
  std::uint8_t c0_ = 0;
  bool zeroFillable_ = false;
};

class CTiled1Source {
public:
  CTiled1Source(const CImageTile1& ref, int tolerance) : ref_(ref), any_(tolerance > 255) {}
  int Width() const { return ref_.GetWidth(); }
  int Height() const { return ref_.GetHeight(); }
  bool Start(int x, int y) {
    c0_ = ref_.GetPixel(x, y);
    zeroFillable_ = any_ || !c0_;
    return true;
  }
  std::uint64_t Word(int y, int k, int width) const {
    const int x0 = k * 64;
    const CImage1* tile = ref_.GetTile(x0 >> 7, y >> 7);
    if (tile == nullptr || x0 >= width) return zeroFillable_ ? kAll : 0;
    if (any_) return kAll;
    std::uint64_t bits = 0;
    std::memcpy(&bits, tile->GetPtr(x0 & 127, y & 127), sizeof bits);  // pixel x0 + i is bit i
    return PadWord(c0_ ? bits : ~bits, x0, width, zeroFillable_);
  }
  void Prefetch(int, int) const {}

  void Forget() {}

private:
  const CImageTile1& ref_;
  bool any_;
  bool c0_ = false;
  bool zeroFillable_ = false;
};

// Past the right edge the composite reads as fillable, so that a run
// reaching the edge adds no seed there: that row's end is an end seed.
class CCompositeSource {
public:
  CCompositeSource(CMangaEngine& engine, bool withSelection, int tolerance, const TRegionKernels& k)
      : engine_(engine), withSelection_(withSelection), limit_(SumLimit32(tolerance)), kernels_(k) {}
  int Width() const { return engine_.GetWidth(); }
  int Height() const { return engine_.GetHeight(); }
  bool Start(int x, int y) {
    const std::uint32_t* row = engine_.GetCompositeRowCached(y, withSelection_);
    if (row == nullptr) return false;
    c0_ = row[x];
    return true;
  }
  std::uint64_t Word(int y, int k, int width) {
    const int x0 = k * 64;
    if (x0 >= width) return kAll;
    const std::uint32_t* row = Row(y);
    if (row == nullptr) return 0;
    const int count = std::min(64, width - x0);
    return PadWord(kernels_.fillable32(row + x0, count, c0_, limit_), x0, width, true);
  }
  // Only a row the engine holds already: a hint must not compose one.
  void Prefetch(int y, int k) {
    const auto i = static_cast<std::size_t>(y);
    if (i >= rows_.size()) return;
    if (rowEpoch_[i] != epoch_ || rows_[i] == nullptr) {
      const std::uint32_t* row = engine_.HeldCompositeRow(y, withSelection_);
      if (row == nullptr) return;
      rows_[i] = row;
      rowEpoch_[i] = epoch_;
    }
    PrefetchBytes(rows_[i] + k * 64, static_cast<std::size_t>(std::min(64, Width() - k * 64)) * 4);
  }
  // The engine may have dropped its rows (a progress call runs the message loop).
  void Forget() { ++epoch_; }

private:
  // The row pointers are asked of the engine once per epoch.
  const std::uint32_t* Row(int y) {
    const auto i = static_cast<std::size_t>(y);
    if (rows_.empty()) {
      rows_.assign(static_cast<std::size_t>(std::max(Height(), 0)), nullptr);
      rowEpoch_.assign(rows_.size(), 0);
    }
    if (i >= rows_.size()) return nullptr;
    if (rowEpoch_[i] != epoch_ || rows_[i] == nullptr) {
      rows_[i] = engine_.GetCompositeRowCached(y, withSelection_);
      rowEpoch_[i] = epoch_;
    }
    return rows_[i];
  }

  CMangaEngine& engine_;
  bool withSelection_;
  int limit_;
  const TRegionKernels& kernels_;
  std::uint32_t c0_ = 0;
  std::vector<const std::uint32_t*> rows_;
  std::vector<std::uint32_t> rowEpoch_;
  std::uint32_t epoch_ = 1;
};

template <class TSource>
class CScanlineFill {
public:
  // keepWords false: the reference changes as the mask is filled (they are
  // one image), so its words are read afresh each time.
  CScanlineFill(TSource& source, CImageTile8& mask, std::uint8_t value, const NRECT* limit, bool keepWords)
      : source_(source), mask_(mask), value_(value), keepWords_(keepWords) {
    width_ = std::min(source.Width(), mask.GetWidth());
    height_ = std::min(source.Height(), mask.GetHeight());
    lo_ = 0;
    hi_ = width_;
    rowLo_ = 0;
    rowHi_ = height_;
    if (limit != nullptr) {
      lo_ = std::max<std::int64_t>(0, limit->x);
      hi_ = std::min<std::int64_t>(width_, std::int64_t{limit->x} + limit->width);
      rowLo_ = std::max<std::int64_t>(0, limit->y);
      rowHi_ = std::min<std::int64_t>(height_, std::int64_t{limit->y} + limit->height);
    }
  }

  bool Run(int x, int y, int tolerance, ProgressCallback progress) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || value_ == 0) return false;
    if (!source_.Start(x, y)) return false;
    if (tolerance < 1) return true;
    blocksAcross_ = (width_ + kBlock - 1) / kBlock;
    blocks_.resize(static_cast<std::size_t>(blocksAcross_) * ((height_ + kBlock - 1) / kBlock));
    maskAcross_ = blocksAcross_;
    maskTiles_.assign(blocks_.size(), nullptr);
    maskTileEpoch_.assign(blocks_.size(), 0);
    seeds_.push_back(IPOINT{x, y});
    std::size_t head = 0;
    std::uint64_t processed = 0;
    int phase = 0;
    for (;;) {
      const IPOINT seed = seeds_[head];
      if (!Process(seed.x, seed.y)) return false;
      ++head;
      ++processed;
      if (head == seeds_.size()) return true;
      if (progress != nullptr && processed % 256 == 0) {
        phase = (phase + 1) % 100;
        ProgressInfo info;
        info.kind = 2;
        info.step = phase;
        if (!progress(info)) return false;
        // The callback runs the message loop: tile and row pointers are asked for again.
        ++maskEpoch_;
        source_.Forget();
      }
      // Seeds behind the head are done: dropping them keeps the list short
      // without changing the order of the rest.
      if (head >= 65536 && head * 2 >= seeds_.size()) {
        seeds_.erase(seeds_.begin(), seeds_.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
      }
    }
  }

private:
  static constexpr int kBlock = 128;
  // The words of a block's rows (two a row) as far as worked out, and the
  // pixels this fill has set.
  struct TBlock {
    std::uint64_t words[kBlock * 2];
    std::uint64_t known[kBlock * 2 / 64];
    std::uint64_t set[kBlock * 2];
    // The block's mask tile was absent or all 0 when the block was made,
    // and the mask holds only this fill's pixels while it runs (the
    // reference is not the mask).
    bool maskClear;
  };

  std::size_t BlockIndex(int x, int y) const {
    return static_cast<std::size_t>(static_cast<unsigned>(y) / kBlock) * static_cast<unsigned>(blocksAcross_) +
           static_cast<unsigned>(x) / kBlock;
  }
  TBlock* FindBlock(int x, int y) const { return blocks_[BlockIndex(x, y)].get(); }

  // The mask's tile pointers, asked for once per epoch (create: made when absent).
  CImage8* MaskTile(int tx, int ty, bool create) {
    const std::size_t i = static_cast<std::size_t>(ty) * maskAcross_ + tx;
    if (maskTileEpoch_[i] != maskEpoch_ || (create && maskTiles_[i] == nullptr)) {
      maskTiles_[i] = create ? mask_.GetOrCreateTile(tx, ty) : mask_.GetTile(tx, ty);
      maskTileEpoch_[i] = maskEpoch_;
    }
    return maskTiles_[i];
  }

  TBlock& BlockAt(int x, int y) {
    std::unique_ptr<TBlock>& b = blocks_[BlockIndex(x, y)];
    if (!b) {
      // The words are read only once known: only the bits are cleared.
      b = std::make_unique_for_overwrite<TBlock>();
      std::memset(b->known, 0, sizeof b->known);
      std::memset(b->set, 0, sizeof b->set);
      const CImage8* tile = keepWords_ ? MaskTile(x / kBlock, y / kBlock, false) : nullptr;
      b->maskClear = keepWords_ && (tile == nullptr || tile->IsClear());
    }
    return *b;
  }

  // Word k of row y, worked out once (the work out of line, so that the
  // look-up inlines). Coordinates are never negative here.
  [[gnu::always_inline]] std::uint64_t Word(int y, int k) {
    // Words past the edge are constants, not worth keeping.
    if (!keepWords_ || k * 64 >= width_) return source_.Word(y, k, width_);
    TBlock* b = FindBlock(k * 64, y);
    const unsigned i = (static_cast<unsigned>(y) % kBlock) * 2 + (static_cast<unsigned>(k) & 1u);
    if (b == nullptr || (b->known[i >> 6] >> (i & 63) & 1u) == 0) return WorkOut(y, k);
    return b->words[i];
  }

  [[gnu::noinline]] std::uint64_t WorkOut(int y, int k) {
    TBlock& b = BlockAt(k * 64, y);
    const unsigned i = (static_cast<unsigned>(y) % kBlock) * 2 + (static_cast<unsigned>(k) & 1u);
    b.words[i] = source_.Word(y, k, width_);
    b.known[i >> 6] |= std::uint64_t{1} << (i & 63);
    return b.words[i];
  }

  void PrefetchWords(int y, int xl, int xr) {
    if (y < 0 || y >= height_) return;
    for (int k = xl >> 6; k <= xr >> 6; ++k) {
      const TBlock* b = FindBlock(k * 64, y);
      const unsigned i = (static_cast<unsigned>(y) % kBlock) * 2 + (static_cast<unsigned>(k) & 1u);
      if (b == nullptr || (b->known[i >> 6] >> (i & 63) & 1u) == 0) source_.Prefetch(y, k);
    }
  }

  bool IsSet(int x, int y) {
    const TBlock& b = BlockAt(x, y);
    if (b.set[(y % kBlock) * 2 + (x >> 6 & 1)] >> (x & 63) & 1u) return true;
    // A tile clear at the start holds only what this fill set.
    if (b.maskClear) return false;
    const CImage8* tile = MaskTile(x >> 7, y >> 7, false);
    return tile != nullptr && *tile->GetPtr(x & 127, y & 127) != 0;
  }

  void MarkSet(int y, int xl, int xr) {
    for (int k = xl >> 6; k <= xr >> 6; ++k) {
      std::uint64_t bits = kAll;
      if (k == xl >> 6) bits &= BitsFrom(xl & 63);
      if (k == xr >> 6) bits &= BitsUpTo(xr & 63);
      BlockAt(k * 64, y).set[(y % kBlock) * 2 + (k & 1)] |= bits;
    }
  }

  bool Process(int sx, int sy) {
    if (IsSet(sx, sy)) return true;
    if (sy < rowLo_ || sy >= rowHi_ || sx < lo_ || sx >= hi_) return true;
    const int xl = ScanLeft(sy, sx);
    const int xr = ScanRight(sy, sx);
    if (xl > sx || xr < sx) return true;
    // Blocks first: a block notes whether its mask tile was clear before this fill writes it.
    MarkSet(sy, xl, xr);
    if (!FillMask(sy, xl, xr)) return false;
    if (keepWords_) {
      // The runs this one seeds will ask for the rows beyond their own: the
      // words not worked out yet are loaded while the queue gets there.
      PrefetchWords(sy - 2, xl, xr);
      PrefetchWords(sy + 2, xl, xr);
    }

    const bool hasUp = sy - 1 >= 0;
    const bool hasDown = sy + 1 < height_;
    if (hasUp) RowEnds(sy - 1, xl, xr, upWords_, upEnds_);
    else upEnds_.clear();
    if (hasDown) RowEnds(sy + 1, xl, xr, downWords_, downEnds_);
    else downEnds_.clear();

    // Leftward from sx, row above before row below at each pixel.
    {
      auto u = std::upper_bound(upEnds_.begin(), upEnds_.end(), sx);
      auto d = std::upper_bound(downEnds_.begin(), downEnds_.end(), sx);
      while (u != upEnds_.begin() || d != downEnds_.begin()) {
        const int pu = u != upEnds_.begin() ? *(u - 1) : -1;
        const int pd = d != downEnds_.begin() ? *(d - 1) : -1;
        if (pu >= pd) {
          seeds_.push_back(IPOINT{pu, sy - 1});
          --u;
        } else {
          seeds_.push_back(IPOINT{pd, sy + 1});
          --d;
        }
      }
    }
    // Then rightward from sx again.
    {
      auto u = std::lower_bound(upEnds_.begin(), upEnds_.end(), sx);
      auto d = std::lower_bound(downEnds_.begin(), downEnds_.end(), sx);
      while (u != upEnds_.end() || d != downEnds_.end()) {
        const int pu = u != upEnds_.end() ? *u : INT32_MAX;
        const int pd = d != downEnds_.end() ? *d : INT32_MAX;
        if (pu <= pd) {
          seeds_.push_back(IPOINT{pu, sy - 1});
          ++u;
        } else {
          seeds_.push_back(IPOINT{pd, sy + 1});
          ++d;
        }
      }
    }
    // The ends of the run, for the neighbour runs that reach past them.
    if (hasUp) PushEnds(upWords_, sy - 1, xl, xr);
    if (hasDown) PushEnds(downWords_, sy + 1, xl, xr);
    return true;
  }

  int ScanLeft(int y, int sx) {
    int k = sx >> 6;
    std::uint64_t stop = ~Word(y, k) & BitsUpTo(sx & 63);
    while (stop == 0) {
      if (std::int64_t{k} * 64 <= lo_) return static_cast<int>(lo_);
      --k;
      stop = ~Word(y, k);
    }
    const int x = k * 64 + 63 - std::countl_zero(stop) + 1;
    return static_cast<int>(std::max<std::int64_t>(x, lo_));
  }

  int ScanRight(int y, int sx) {
    int k = sx >> 6;
    std::uint64_t stop = ~Word(y, k) & BitsFrom(sx & 63);
    while (stop == 0) {
      ++k;
      if (std::int64_t{k} * 64 >= hi_) return static_cast<int>(hi_ - 1);
      stop = ~Word(y, k);
    }
    const int x = k * 64 + std::countr_zero(stop) - 1;
    return static_cast<int>(std::min<std::int64_t>(x, hi_ - 1));
  }

  bool FillMask(int y, int xl, int xr) {
    for (int x = xl; x <= xr;) {
      const int end = std::min(xr, (x | 127));
      CImage8* tile = MaskTile(x >> 7, y >> 7, true);
      if (tile == nullptr) return false;
      std::memset(tile->GetPtr(x & 127, y & 127), value_, static_cast<std::size_t>(end - x + 1));
      x = end + 1;
    }
    return true;
  }

  // The fillable words of row r over xl .. xr + 1, and the pixels px of
  // xl .. xr that end a fillable run there (px fillable, px + 1 not).
  void RowEnds(int r, int xl, int xr, std::vector<std::uint64_t>& words, std::vector<int>& ends) {
    const int k0 = xl >> 6;
    const int k1 = (xr + 1) >> 6;
    if (words.size() < static_cast<std::size_t>(k1 - k0 + 1)) words.resize(static_cast<std::size_t>(k1 - k0 + 1));
    for (int k = k0; k <= k1; ++k) words[static_cast<std::size_t>(k - k0)] = Word(r, k);
    ends.clear();
    for (int k = k0; k <= xr >> 6; ++k) {
      const std::uint64_t f = words[static_cast<std::size_t>(k - k0)];
      const std::uint64_t next = k + 1 <= k1 ? words[static_cast<std::size_t>(k + 1 - k0)] : 0;
      std::uint64_t t = f & ~(f >> 1 | next << 63);
      if (k == k0) t &= BitsFrom(xl & 63);
      if (k == xr >> 6) t &= BitsUpTo(xr & 63);
      while (t != 0) {
        ends.push_back(k * 64 + std::countr_zero(t));
        t &= t - 1;
      }
    }
  }

  void PushEnds(const std::vector<std::uint64_t>& words, int r, int xl, int xr) {
    const int k0 = xl >> 6;
    auto bit = [&](int x) { return (words[static_cast<std::size_t>((x >> 6) - k0)] >> (x & 63) & 1u) != 0; };
    if (bit(xl)) seeds_.push_back(IPOINT{xl, r});
    if (bit(xr)) seeds_.push_back(IPOINT{xr, r});
  }

  TSource& source_;
  CImageTile8& mask_;
  std::uint8_t value_;
  bool keepWords_;
  int width_ = 0;
  int height_ = 0;
  std::int64_t lo_ = 0, hi_ = 0, rowLo_ = 0, rowHi_ = 0;
  std::vector<IPOINT> seeds_;
  int blocksAcross_ = 0;
  std::vector<std::unique_ptr<TBlock>> blocks_;
  // Mask tiles share the blocks' grid (both 128 pixels a side).
  int maskAcross_ = 0;
  std::vector<CImage8*> maskTiles_;
  std::vector<std::uint32_t> maskTileEpoch_;
  std::uint32_t maskEpoch_ = 1;
  std::vector<std::uint64_t> upWords_, downWords_;
  std::vector<int> upEnds_, downEnds_;
};

template <class TSource>
bool RunFill(TSource& source, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance, const NRECT* limit,
             ProgressCallback progress, bool keepWords = true) {
  CScanlineFill<TSource> fill(source, mask, value, limit, keepWords);
  return fill.Run(x, y, tolerance, progress);
}

}  // namespace

bool FloodFill32(const CImageTile32& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                 const NRECT* limit, ProgressCallback progress) {
  CTiled32Source source(reference, tolerance, ActiveRegionKernels());
  return RunFill(source, mask, x, y, value, tolerance, limit, progress);
}

bool FloodFill8(const CImageTile8& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                const NRECT* limit, ProgressCallback progress) {
  CTiled8Source source(reference, tolerance, ActiveRegionKernels());
  return RunFill(source, mask, x, y, value, tolerance, limit, progress, &reference != &mask);
}

bool FloodFill1(const CImageTile1& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                const NRECT* limit, ProgressCallback progress) {
  CTiled1Source source(reference, tolerance);
  return RunFill(source, mask, x, y, value, tolerance, limit, progress);
}

bool FloodFillComposite(CMangaEngine& engine, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                        bool withSelection, const NRECT* limit, ProgressCallback progress) {
  CCompositeSource source(engine, withSelection, tolerance, ActiveRegionKernels());
  return RunFill(source, mask, x, y, value, tolerance, limit, progress);
}

}  // namespace tesk
