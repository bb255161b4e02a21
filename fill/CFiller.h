// CFiller: the fill list of a vector object: up to 32 fill entries over a base
// colour, with an origin and a scale. The polygon filler asks it for the
// colour of every painted pixel; until the fills are built that is the base
// colour.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "geometry/TShapeFillInfo.h"
#include "image/class_array.h"

#include <cstdint>
#include <memory>

namespace tesk {

// One fill entry; its fields come with the region and pattern fills.
struct CFillerInfo {};

inline constexpr int kMaxFillEntries = 32;

class CFiller : public CFillColorSource, public CFillerBase {
public:
  CFiller();  // no entries, base colour opaque white
  ~CFiller() override;
  CFiller(const CFiller&) = delete;
  CFiller& operator=(const CFiller&) = delete;

  // Copies the base colour, origin, scale and every entry of src. False when
  // memory for an entry was short (the entries copied so far stay).
  bool Assign(const CFiller& src);
  std::uint32_t GetColor(int x, int y) override;

  // The undo history's view of the list.
  std::unique_ptr<CFillerBase> Clone() const override;
  bool AssignFrom(const CFillerBase& src) override;
  bool MoveEntry(int to, int from) override;
  void SetCurrentEntry(int index) override;

  class_array<CFillerInfo, kMaxFillEntries> entries;
  std::uint32_t baseColor = 0xFFFFFFFF;
  int originX = 0;
  int originY = 0;
  double scale = 1.0;
};

}  // namespace tesk
