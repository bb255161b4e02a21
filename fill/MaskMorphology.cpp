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
#include <vector>

namespace tesk {

namespace {

constexpr int kEdge = 128;

template <class TTiled>
int CountTiles(const TTiled& image, int tx, int ty, int level) {
  int count = 0;
  for (int j = -level; j <= level; ++j) {
    for (int i = -level; i <= level; ++i) {
      if (image.GetTile(tx + i, ty + j) != nullptr) ++count;
    }
  }
  return count;
}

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

bool Filter(CImageTile8& mask, int n, bool grow, ProgressCallback progress) {
  if (n <= 0 || !mask.HasAnyTile()) return true;
  // Past the larger side a window covers the whole image either way.
  n = std::min(n, std::max(mask.GetWidth(), mask.GetHeight()));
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

}  // namespace

bool GrowMask8(CImageTile8& mask, int n, ProgressCallback progress) { return Filter(mask, n, true, progress); }
bool ShrinkMask8(CImageTile8& mask, int n, ProgressCallback progress) { return Filter(mask, n, false, progress); }

int CountTilesAround(const CImageTile32& image, int tx, int ty, int level) { return CountTiles(image, tx, ty, level); }
int CountTilesAround(const CImageTile8& image, int tx, int ty, int level) { return CountTiles(image, tx, ty, level); }
int CountTilesAround(const CImageTile1& image, int tx, int ty, int level) { return CountTiles(image, tx, ty, level); }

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
