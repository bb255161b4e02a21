// CHalftoneData: a circular-dot halftone screen on a 45-degree lattice, the
// screentone that an 8-bit layer with halftone settings shows and prints as
// 1-bit dots. Built for a ruling in lines per inch at a resolution in dots
// per inch; answers per canvas pixel and ink amount whether it is a dot.
//
// Cells are square; the cells form a checkerboard. Below half ink dots grow
// from the centres of the even cells (column + row even), at half ink those
// are solid, above it the odd cells fill from their corners. Levels between
// two dot sizes give some cells the larger dot, chosen per cell through the
// 8 x 8 Bayer matrix. Owned by value by each 8-bit layer and by CDither.
// Window-message thread only.
#pragma once

#include "image/CImage1.h"
#include "image/ImageTypes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tesk {

class CHalftoneData {
public:
  // A document's ruling is kept within these before the cells are built;
  // rulings beyond the maximum would all give the smallest cell anyway.
  static constexpr double kMinLines = 5.0;
  static constexpr double kMaxLines = 1000.0;
  static constexpr double kDefaultLines = 60.0;  // for a ruling that is not a number
  // Cells above this side are not built: a disc of the largest candidate
  // must stay within DrawDisc's radius limit (0.78 x side <= 500), and memory
  // and build time stay bounded whatever a document holds.
  static constexpr int kMaxCellSize = 512;

  CHalftoneData();  // the Bayer matrix, no cells, cell size 1 x 1
  ~CHalftoneData();
  CHalftoneData(const CHalftoneData&) = delete;
  CHalftoneData& operator=(const CHalftoneData&) = delete;

  // Rebuilds the screen for `lines` per inch at `dpi`; every type gives the
  // circular-dot screen (callers pass 1). The ruling is first brought into
  // kMinLines .. kMaxLines (not a number gives kDefaultLines) and the cell
  // side, RoundHalfAway(dpi / lines / sqrt 2), into 2 .. kMaxCellSize. When
  // memory is short the screen is left without cells (IsDot then answers
  // only for ink 0 and 255).
  void Setup(int type, double lines, int dpi);
  // Whether canvas pixel (x, y), x and y >= 0, is a dot at ink v: ink 0 (or
  // less) never is, 255 (or more) always is. Without cells only 255 is.
  bool IsDot(int x, int y, int v) const;
  // Deletes every cell image and both arrays (a layer whose halftone type
  // became 0 drops its screen so).
  void Free();

  // The cell side that Setup uses for these arguments, after the bounds above.
  static int CellSizeFor(double lines, int dpi);
  // The ruling that Setup uses for `lines`.
  static double ClampLines(double lines);

  int GetCellWidth() const { return cellWidth_; }
  int GetCellHeight() const { return cellHeight_; }
  bool HasCells() const { return cells_ != nullptr; }
  // Cell bitmap of ink level 0 .. 255; null without cells or outside the range.
  const CImage1* GetCell(int level) const;
  const std::array<std::int32_t, 64>& GetBayer() const { return bayer_; }
  std::int32_t GetRunStart(int level) const { return runStart_[Level(level)]; }
  std::int32_t GetRunNext(int level) const { return runNext_[Level(level)]; }
  std::int32_t GetBlendStep(int level) const { return blendStep_[Level(level)]; }

  // The disc rasteriser of the large cells: the pixels of `image` that a disc
  // of radius r about (cx, cy) covers become p.color (non-zero sets the bit).
  // Pixels on the edge are sampled on p.sampling's lattice (a grid below 1
  // counts as 1 and above 256 as 256, steps below 1 as 1) and count as
  // covered from a share of 128/255. False, drawing nothing, when r is not in
  // (0, 500], the centre is not finite or the disc's box misses the image.
  static bool DrawDisc(CImage1& image, double cx, double cy, double r, const TBltParam8& p);

private:
  using TCellArray = std::unique_ptr<CImage1[]>;

  static int Level(int level) { return level < 0 ? 0 : level > 255 ? 255 : level; }
  bool Allocate();
  bool BuildCells(int size);
  bool BuildCellsFromDiscs(int size);
  bool BuildCellsFromGrowth(int size);
  // Dot images 0 .. n - 1 of a growing dot: image k holds k dots, each new one
  // the clear pixel nearest to the cell centre (farthest for the corner
  // patterns), the first in scan order winning ties.
  static bool GrowDotNearestFirst(int size, CImage1* images, int n);
  static bool GrowDotFarthestFirst(int size, CImage1* images, int n);
  void ComputeLevelTables();

  std::array<std::int32_t, 64> bayer_{};
  std::array<std::int32_t, 256> runStart_{};
  std::array<std::int32_t, 256> runNext_{};
  std::array<std::int32_t, 256> blendStep_{};
  TCellArray builtCells_;  // 256 images as the builder produced them
  TCellArray cells_;       // the final cell of every ink level
  std::int32_t cellWidth_ = 1;
  std::int32_t cellHeight_ = 1;
};

}  // namespace tesk
