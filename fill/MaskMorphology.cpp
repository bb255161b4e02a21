// Square max and min filters of tiled masks as two one-dimensional passes.
// Both passes run down the columns of 128-pixel tile strips and write their
// output turned about the diagonal, so the second pass runs down the rows of
// the mask. Each column is a running max or min after van Herk and
// Gil-Werman: blocks of 2n + 1 rows, a forward and a backward running value
// per block, and one combination per output row, so every pixel costs the
// same for any n. The result is built beside the mask and only replaces it
// once both passes are through, so a stop leaves the mask untouched.
#include "fill/MaskMorphology.h"

#include "core/MessageBox.h"
#include "fill/kernels/RegionKernels.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tesk {

namespace {

constexpr int kEdge = 128;

bool RowIsZero(const std::uint8_t* row) {
  std::uint64_t any = 0;
  for (int i = 0; i < kEdge; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, row + i, sizeof w);
    any |= w;
  }
  return any == 0;
}

class CColumnFilter {
public:
  CColumnFilter(int n, bool grow) : n_(n), block_(2 * n + 1), grow_(grow), k_(ActiveRegionKernels()) {}

  // dst (sized as src turned, empty) gets the filter of src down every
  // column, turned about the diagonal.
  // Reports base + 50 x i / strips after strip i.
  bool Run(const CImageTile8& src, CImageTile8& dst, double base, ProgressCallback progress) {
    width_ = src.GetWidth();
    height_ = src.GetHeight();
    const int strips = src.GetTilesAcross();
    const int tilesDown = src.GetTilesDown();
    full_.assign(static_cast<std::size_t>(tilesDown), 0);
    for (int tx = 0; tx < strips; ++tx) {
      // Tiles wholly inside the image and all 255 let whole output tiles be
      // written without running the filter.
      const bool stripInside = (tx + 1) * kEdge <= width_;
      std::vector<int> present;
      for (int ty = 0; ty < tilesDown; ++ty) {
        const CImage8* tile = src.GetTile(tx, ty);
        full_[static_cast<std::size_t>(ty)] =
            tile != nullptr && stripInside && (ty + 1) * kEdge <= height_ && tile->IsAll(255);
        if (tile != nullptr) present.push_back(ty);
      }
      std::size_t i = 0;
      while (i < present.size()) {
        std::size_t j = i;
        // Growth: runs whose outputs would overlap are done as one.
        while (j + 1 < present.size() &&
               (grow_ ? (present[j + 1] * kEdge) - (present[j] * kEdge + kEdge) < 2 * n_
                      : present[j + 1] == present[j] + 1)) {
          ++j;
        }
        const int a = present[i] * kEdge;
        const int b = std::min(present[j] * kEdge + kEdge, height_) - 1;
        if (!Segment(src, dst, tx, a, b)) return false;
        i = j + 1;
      }
      if (!ReportProgressPercent(progress, base + 100.0 * tx / strips * 0.5)) return false;
    }
    return true;
  }

private:
  const std::uint8_t* SourceRow(const CImageTile8& src, int tx, int y) const {
    const CImage8* tile = src.GetTile(tx, y / kEdge);
    return tile != nullptr ? tile->GetPtr(0, y % kEdge) : zero_;
  }
  void Op(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b) const {
    (grow_ ? k_.maxRow : k_.minRow)(d, a, b, kEdge);
  }
  int BlockOf(int y, int a) const { return (y - a) / block_; }

  // Whole output tile ty from the full-tile rule; false when it must be computed.
  bool WholeTile(int ty) const {
    if (grow_) return full_[static_cast<std::size_t>(ty)] != 0;
    const int reach = MaskTileReach(n_);
    if (ty - reach < 0 || ty + reach >= static_cast<int>(full_.size())) return false;
    for (int t = ty - reach; t <= ty + reach; ++t) {
      if (!full_[static_cast<std::size_t>(t)]) return false;
    }
    return true;
  }

  // Rows a .. b of strip tx hold every non-zero source row near them; the
  // rows just outside read 0.
  bool Segment(const CImageTile8& src, CImageTile8& dst, int tx, int a, int b) {
    const std::size_t rows = static_cast<std::size_t>(b - a + 1);
    g_.resize(rows * kEdge);
    h_.resize(rows * kEdge);
    auto G = [&](int y) { return g_.data() + static_cast<std::size_t>(y - a) * kEdge; };
    auto H = [&](int y) { return h_.data() + static_cast<std::size_t>(y - a) * kEdge; };
    for (int y = a; y <= b; ++y) {
      const std::uint8_t* x = SourceRow(src, tx, y);
      if ((y - a) % block_ == 0) std::memcpy(G(y), x, kEdge);
      else Op(G(y), G(y - 1), x);
    }
    for (int y = b; y >= a; --y) {
      const std::uint8_t* x = SourceRow(src, tx, y);
      if (y == b || (y - a + 1) % block_ == 0) std::memcpy(H(y), x, kEdge);
      else Op(H(y), H(y + 1), x);
    }
    const int first = grow_ ? std::max(0, a - n_) : a;
    const int last = grow_ ? std::min(height_ - 1, b + n_) : b;
    const int keep = std::min(kEdge, width_ - tx * kEdge);  // columns inside the image
    for (int y = first; y <= last;) {
      const int ty = y / kEdge;
      const int tileEnd = std::min(last, ty * kEdge + kEdge - 1);
      // The tile's rows gather in buf and go out turned, as tile (ty, tx).
      std::memset(buf_.data(), 0, buf_.size());
      bool any = false;
      if (WholeTile(ty)) {
        std::memset(buf_.data() + (y % kEdge) * kEdge, 255, static_cast<std::size_t>(tileEnd - y + 1) * kEdge);
        any = true;
        y = tileEnd + 1;
      }
      for (; y <= tileEnd; ++y) {
        std::uint8_t* out = buf_.data() + (y % kEdge) * kEdge;
        const int lo = y - n_;
        const int hi = y + n_;
        if (grow_) {
          const int ca = std::max(lo, a);
          const int cb = std::min(hi, b);
          if (lo < a) std::memcpy(out, G(cb), kEdge);
          else if (BlockOf(ca, a) == BlockOf(cb, a)) std::memcpy(out, H(ca), kEdge);
          else Op(out, H(ca), G(cb));
        } else {
          if (lo < a || hi > b) continue;  // the window holds a row of 0
          if (BlockOf(lo, a) == BlockOf(hi, a)) std::memcpy(out, H(lo), kEdge);
          else Op(out, H(lo), G(hi));
        }
        if (keep < kEdge) std::memset(out + keep, 0, static_cast<std::size_t>(kEdge - keep));
        any = any || !RowIsZero(out);
      }
      if (!any) continue;
      CImage8* tile = dst.GetTile(ty, tx);
      if (tile == nullptr) {
        tile = dst.GetOrCreateTile(ty, tx);
        if (tile == nullptr) return false;
        k_.transposeTile(buf_.data(), tile->GetPtr(0, 0));
      } else {
        // Another run of this strip wrote other rows of the tile: the rest is 0.
        k_.transposeTile(buf_.data(), turned_.data());
        k_.maxRow(tile->GetPtr(0, 0), tile->GetPtr(0, 0), turned_.data(), kEdge * kEdge);
      }
    }
    return true;
  }

  int n_;
  int block_;
  bool grow_;
  const TRegionKernels& k_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> full_;
  std::vector<std::uint8_t> g_, h_;
  std::vector<std::uint8_t> buf_ = std::vector<std::uint8_t>(kEdge * kEdge);
  std::vector<std::uint8_t> turned_ = std::vector<std::uint8_t>(kEdge * kEdge);
  static constexpr std::uint8_t zero_[kEdge] = {};
};

// Windows up to a tile long go band by band: for each row of tiles the
// column pass fills a band of 128 rows across the image (kept turned, so the
// row pass runs down its columns too), then the row pass writes that row of
// output tiles. The work buffers are a band and a few tiles, reused for
// every band, and a tile whose neighbourhood is empty or all 255 is decided
// without running the filter. A window of three keeps the band as it is and
// takes the row pass from loads one byte to either side, so neither pass
// turns a tile: at that size the two turns would cost more than the filter.
class CBandFilter {
public:
  CBandFilter(int n, bool grow) : n_(n), block_(2 * n + 1), grow_(grow), k_(ActiveRegionKernels()) {
    std::memset(ones_, 255, sizeof ones_);
  }

  // dst has src's size; its tiles are reused or freed as the result needs.
  // Reports the percentages of two passes of T tile rows each: 2 T reports,
  // 100 k / T x 0.5 for k < T and 50 above that for the rest, two per band.
  bool Run(const CImageTile8& src, CImageTile8& dst, ProgressCallback progress) {
    width_ = src.GetWidth();
    height_ = src.GetHeight();
    across_ = src.GetTilesAcross();
    down_ = src.GetTilesDown();
    full_.assign(static_cast<std::size_t>(across_) * down_, 0);
    for (int ty = 0; ty < down_; ++ty) {
      for (int tx = 0; tx < across_; ++tx) {
        const CImage8* tile = src.GetTile(tx, ty);
        full_[Index(tx, ty)] = tile != nullptr && (tx + 1) * kEdge <= width_ && (ty + 1) * kEdge <= height_ &&
                               tile->IsAll(255);
      }
    }
    state_.assign(static_cast<std::size_t>(across_), kEmpty);
    // kPad bytes before and after the band: the shifted loads of the
    // window of three reach one byte past its first and last tile.
    band_.assign(static_cast<std::size_t>(across_) * kEdge * kEdge + 2 * kPad, 0);
    const std::size_t span = static_cast<std::size_t>(kEdge + 2 * n_) * kEdge;
    g_.resize(span);
    h_.resize(span);
    for (int ty = 0; ty < down_; ++ty) {
      for (int tx = 0; tx < across_; ++tx) state_[static_cast<std::size_t>(tx)] = Columns(src, tx, ty);
      if (!Report(progress, 2 * ty)) return false;
      for (int tx = 0; tx < across_; ++tx) {
        if (!Rows(dst, tx, ty)) return false;
      }
      if (!Report(progress, 2 * ty + 1)) return false;
    }
    return true;
  }

private:
  static constexpr std::uint8_t kEmpty = 0, kFull = 1, kMixed = 2;
  static constexpr std::size_t kPad = 16;
  static constexpr int kTileBytes = kEdge * kEdge;

  std::uint8_t* BandTile(int tx) { return band_.data() + kPad + static_cast<std::size_t>(tx) * kTileBytes; }

  bool Report(ProgressCallback progress, int k) const {
    return ReportProgressPercent(progress, k < down_ ? 100.0 * k / down_ * 0.5 : 100.0 * (k - down_) / down_ * 0.5 + 50);
  }
  std::size_t Index(int tx, int ty) const { return static_cast<std::size_t>(ty) * across_ + tx; }
  bool Full(int tx, int ty) const {
    return tx >= 0 && ty >= 0 && tx < across_ && ty < down_ && full_[Index(tx, ty)] != 0;
  }
  bool Present(const CImageTile8& src, int tx, int ty) const {
    return ty >= 0 && ty < down_ && src.GetTile(tx, ty) != nullptr;
  }
  std::uint8_t StateAt(int tx) const { return tx >= 0 && tx < across_ ? state_[static_cast<std::size_t>(tx)] : kEmpty; }
  void Op(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b) const {
    (grow_ ? k_.maxRow : k_.minRow)(d, a, b, kEdge);
  }
  std::uint8_t Op3(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   int count) const {
    return (grow_ ? k_.max3Row : k_.min3Row)(d, a, b, c, count);
  }

  // The running max or min over the rows row(a) .. row(a + rows - 1 + 2n)
  // into out: line j gets the window of 2n + 1 rows from row(a + j).
  template <class TRow>
  void Window(TRow row, int lines, std::uint8_t* out) {
    if (n_ == 1) {  // two operations a line beat the three of the blocks
      for (int j = 0; j < lines; ++j) {
        std::uint8_t* o = out + static_cast<std::size_t>(j) * kEdge;
        Op(o, row(j), row(j + 1));
        Op(o, o, row(j + 2));
      }
      return;
    }
    const int count = lines + 2 * n_;
    auto G = [&](int i) { return g_.data() + static_cast<std::size_t>(i) * kEdge; };
    auto H = [&](int i) { return h_.data() + static_cast<std::size_t>(i) * kEdge; };
    for (int i = 0; i < count; ++i) {
      if (i % block_ == 0) std::memcpy(G(i), row(i), kEdge);
      else Op(G(i), G(i - 1), row(i));
    }
    for (int i = count - 1; i >= 0; --i) {
      if (i == count - 1 || (i + 1) % block_ == 0) std::memcpy(H(i), row(i), kEdge);
      else Op(H(i), H(i + 1), row(i));
    }
    for (int j = 0; j < lines; ++j) {
      std::uint8_t* o = out + static_cast<std::size_t>(j) * kEdge;
      if (j % block_ == 0) std::memcpy(o, H(j), kEdge);
      else Op(o, H(j), G(j + 2 * n_));
    }
  }

  // The column pass of strip tx for the rows of tile row ty, into the band
  // (turned) when it is neither all 0 nor all 255.
  std::uint8_t Columns(const CImageTile8& src, int tx, int ty) {
    if (grow_) {
      if (!Present(src, tx, ty - 1) && !Present(src, tx, ty) && !Present(src, tx, ty + 1)) return kEmpty;
      if (Full(tx, ty)) return kFull;
    } else {
      if (!Present(src, tx, ty)) return kEmpty;
      if (Full(tx, ty - 1) && Full(tx, ty) && Full(tx, ty + 1)) return kFull;
    }
    const int y0 = ty * kEdge;
    const int lines = std::min(kEdge, height_ - y0);
    auto row = [&](int i) -> const std::uint8_t* {
      const int y = y0 - n_ + i;
      if (y < 0 || y >= height_) return zero_;
      const CImage8* tile = src.GetTile(tx, y / kEdge);
      return tile != nullptr ? tile->GetPtr(0, y % kEdge) : zero_;
    };
    if (n_ == 1) {
      std::uint8_t* out = BandTile(tx);
      const CImage8* mid = src.GetTile(tx, ty);
      if (mid != nullptr && lines == kEdge) {
        // Lines 1 .. 126 take their three rows from this tile alone.
        const std::uint8_t* t = mid->GetPtr(0, 0);
        Op3(out, row(0), t, t + kEdge, kEdge);
        Op3(out + kEdge, t, t + kEdge, t + 2 * kEdge, (kEdge - 2) * kEdge);
        Op3(out + (kEdge - 1) * kEdge, t + (kEdge - 2) * kEdge, t + (kEdge - 1) * kEdge, row(kEdge + 1), kEdge);
      } else {
        Window(row, lines, out);
      }
      if (lines < kEdge) std::memset(out + lines * kEdge, 0, static_cast<std::size_t>(kEdge - lines) * kEdge);
      // Columns past the image's right edge read 0 in the row pass.
      const int keep = std::min(kEdge, width_ - tx * kEdge);
      if (keep < kEdge) {
        for (int y = 0; y < kEdge; ++y) std::memset(out + y * kEdge + keep, 0, static_cast<std::size_t>(kEdge - keep));
      }
      return kMixed;
    }
    Window(row, lines, tile_);
    if (lines < kEdge) std::memset(tile_ + lines * kEdge, 0, static_cast<std::size_t>(kEdge - lines) * kEdge);
    k_.transposeTile(tile_, BandTile(tx));
    return kMixed;
  }

  // The row pass of the window of three over the band as it is: the whole
  // tile through loads one byte to the left and right (the first and last
  // byte of each row then read the next row's), after which columns 0 and
  // 127 are redone with the bytes of the tiles beside. Into out; true when
  // any byte is not 0.
  bool RowsOfThree(int tx, std::uint8_t* out) {
    const std::uint8_t mid = state_[static_cast<std::size_t>(tx)];
    const std::uint8_t* m = mid == kMixed ? BandTile(tx) : mid == kFull ? onesTile_.data() + kPad : zeroTile_.data() + kPad;
    // Any byte set, but the first and last of each row are still to be redone.
    bool any = Op3(out, m - 1, m, m + 1, kTileBytes) != 0;
    std::uint8_t edges = 0;
    auto edge = [&](int x, int y) -> std::uint8_t {
      if (x < 0 || x >= width_) return 0;
      const std::uint8_t s = state_[static_cast<std::size_t>(x / kEdge)];
      if (s != kMixed) return s == kFull ? 255 : 0;
      return BandTile(x / kEdge)[y * kEdge + x % kEdge];
    };
    const int x0 = tx * kEdge;
    const int lines = std::min(kEdge, width_ - x0);
    for (int y = 0; y < kEdge; ++y) {
      const std::uint8_t* r = m + y * kEdge;
      std::uint8_t* o = out + y * kEdge;
      const std::uint8_t left = edge(x0 - 1, y), right = edge(x0 + kEdge, y);
      o[0] = grow_ ? std::max({left, r[0], r[1]}) : std::min({left, r[0], r[1]});
      o[kEdge - 1] = grow_ ? std::max({r[kEdge - 2], r[kEdge - 1], right}) : std::min({r[kEdge - 2], r[kEdge - 1], right});
      if (lines < kEdge) std::memset(o + lines, 0, static_cast<std::size_t>(kEdge - lines));
      edges |= o[0] | o[kEdge - 1];
    }
    // Nothing set in the rest: the edges decide. Otherwise what was set may
    // have been an edge byte since redone or cut off, so look again, up to
    // the first set byte.
    if (!any) return edges != 0;
    for (int i = 0; i < kTileBytes; i += 64) {
      std::uint64_t w = 0;
      for (int j = 0; j < 64; j += 8) {
        std::uint64_t v;
        std::memcpy(&v, out + i + j, sizeof v);
        w |= v;
      }
      if (w != 0) return true;
    }
    return false;
  }

  // The row pass for output tile (tx, ty).
  bool Rows(CImageTile8& dst, int tx, int ty) {
    const std::uint8_t left = StateAt(tx - 1), mid = StateAt(tx), right = StateAt(tx + 1);
    bool empty = false, full = false;
    if (grow_) {
      empty = left == kEmpty && mid == kEmpty && right == kEmpty;
      full = mid == kFull;
    } else {
      empty = mid == kEmpty;
      full = left == kFull && mid == kFull && right == kFull;
    }
    if (empty) {
      dst.FreeTile(tx, ty);
      return true;
    }
    if (full) {
      CImage8* tile = dst.GetOrCreateTile(tx, ty);
      if (tile == nullptr) return false;
      std::memset(tile->GetPtr(0, 0), 255, kEdge * kEdge);
      return true;
    }
    if (n_ == 1) {
      // Straight into a tile the target already has; a new one only when
      // something is set.
      CImage8* tile = dst.GetTile(tx, ty);
      if (tile != nullptr) {
        if (!RowsOfThree(tx, tile->GetPtr(0, 0))) dst.FreeTile(tx, ty);
        return true;
      }
      if (!RowsOfThree(tx, tile_)) return true;
      tile = dst.GetOrCreateTile(tx, ty);
      if (tile == nullptr) return false;
      std::memcpy(tile->GetPtr(0, 0), tile_, kTileBytes);
      return true;
    }
    const int x0 = tx * kEdge;
    auto column = [&](int i) -> const std::uint8_t* {
      const int x = x0 - n_ + i;
      if (x < 0 || x >= width_) return zero_;
      const std::uint8_t s = state_[static_cast<std::size_t>(x / kEdge)];
      if (s == kEmpty) return zero_;
      if (s == kFull) return ones_;
      return band_.data() + kPad + static_cast<std::size_t>(x) * kEdge;
    };
    const int lines = std::min(kEdge, width_ - x0);
    Window(column, lines, tile_);
    if (lines < kEdge) std::memset(tile_ + lines * kEdge, 0, static_cast<std::size_t>(kEdge - lines) * kEdge);
    std::uint64_t any = 0;
    for (int i = 0; i < kEdge * kEdge; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, tile_ + i, sizeof w);
      any |= w;
    }
    if (any == 0) {
      dst.FreeTile(tx, ty);
      return true;
    }
    CImage8* tile = dst.GetOrCreateTile(tx, ty);
    if (tile == nullptr) return false;
    k_.transposeTile(tile_, tile->GetPtr(0, 0));
    return true;
  }

  int n_;
  int block_;
  bool grow_;
  const TRegionKernels& k_;
  int width_ = 0, height_ = 0, across_ = 0, down_ = 0;
  std::vector<std::uint8_t> full_, state_;
  std::vector<std::uint8_t> band_, g_, h_;
  // A tile of 0 and one of 255 with the band's padding, for the window of three.
  std::vector<std::uint8_t> zeroTile_ = std::vector<std::uint8_t>(kTileBytes + 2 * kPad, 0);
  std::vector<std::uint8_t> onesTile_ = std::vector<std::uint8_t>(kTileBytes + 2 * kPad, 255);
  alignas(16) std::uint8_t tile_[kEdge * kEdge];
  alignas(16) std::uint8_t ones_[kEdge];
  static constexpr std::uint8_t zero_[kEdge] = {};
};

// Longest window the band filter takes: its tile neighbourhood is one tile.
constexpr int kBandReach = kEdge;

bool FilterInto(const CImageTile8& src, CImageTile8& dst, int n, bool grow, ProgressCallback progress) {
  if ((dst.GetWidth() != src.GetWidth() || dst.GetHeight() != src.GetHeight()) &&
      !dst.Resize(src.GetWidth(), src.GetHeight())) {
    return false;
  }
  return std::make_unique<CBandFilter>(n, grow)->Run(src, dst, progress);
}

bool Filter(CImageTile8& mask, int n, bool grow, ProgressCallback progress) {
  if (n <= 0 || !mask.HasAnyTile()) return true;
  // Past the larger side a window covers the whole image either way.
  n = std::min(n, std::max(mask.GetWidth(), mask.GetHeight()));
  if (n <= kBandReach) {
    CImageTile8 result;
    if (!FilterInto(mask, result, n, grow, progress)) return false;
    mask.Swap(result);
    return true;
  }
  // Down the columns into a turned image, then down its columns (the rows of
  // the mask) turned back.
  CImageTile8 across;
  if (!across.Resize(mask.GetHeight(), mask.GetWidth())) return false;
  if (!CColumnFilter(n, grow).Run(mask, across, 0.0, progress)) return false;
  CImageTile8 result;
  if (!result.Resize(mask.GetWidth(), mask.GetHeight())) return false;
  if (!CColumnFilter(n, grow).Run(across, result, 50.0, progress)) return false;
  mask.Swap(result);
  return true;
}

bool FilterOver(const CImageTile8& source, CImageTile8& target, int n, bool grow, ProgressCallback progress) {
  n = std::min(n, std::max(source.GetWidth(), source.GetHeight()));
  if (n > 0 && n <= kBandReach && source.HasAnyTile()) return FilterInto(source, target, n, grow, progress);
  if (!target.Assign(source)) return false;
  return Filter(target, n, grow, progress);
}

}  // namespace

bool GrowMask8(CImageTile8& mask, int n, ProgressCallback progress) { return Filter(mask, n, true, progress); }
bool ShrinkMask8(CImageTile8& mask, int n, ProgressCallback progress) { return Filter(mask, n, false, progress); }
bool GrowMask8(const CImageTile8& source, CImageTile8& target, int n, ProgressCallback progress) {
  return FilterOver(source, target, n, true, progress);
}
bool ShrinkMask8(const CImageTile8& source, CImageTile8& target, int n, ProgressCallback progress) {
  return FilterOver(source, target, n, false, progress);
}

bool AllTilesAroundEqual(const CImageTile8& image, int tx, int ty, int level, std::uint8_t value) {
  for (int j = -level; j <= level; ++j) {
    for (int i = -level; i <= level; ++i) {
      const CImage8* tile = image.GetTile(tx + i, ty + j);
      if (tile == nullptr || !tile->IsAll(value)) return false;
    }
  }
  return true;
}

int MaskTileReach(int n) {
  const int level = n < 128 ? 1 : n < 256 ? 2 : 3;
  // Past 384 pixels the window reaches further than three tiles.
  return std::max(level, (n + kEdge - 1) / kEdge);
}

}  // namespace tesk
