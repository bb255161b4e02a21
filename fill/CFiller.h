// CFiller: the fill list of a vector object: up to 32 gradation and texture
// entries laid in order over a base colour. SetTransform prepares the list
// for one target image; the polygon filler then asks it for the colour of
// every painted pixel (GetColor), and ramps are painted into whole images
// row by row (FillRow, FillImage, FillRect). Evaluation never changes the
// list. Window-message thread only.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "fill/CFillerInfo.h"
#include "geometry/TShapeFillInfo.h"
#include "image/class_array.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tesk {

class CImage32;

inline constexpr int kMaxFillEntries = 32;

class CFiller : public CFillColorSource, public CFillerBase {
public:
  CFiller();  // no entries, base colour opaque white
  ~CFiller() override;
  CFiller(const CFiller&) = delete;
  CFiller& operator=(const CFiller&) = delete;

  // A new entry (kind none, enabled) at the end, made current; null, index
  // not written, when the list is full or memory is short.
  CFillerInfo* NewEntry(int& index);
  // A gradation entry; then every entry is set up for the identity mapping,
  // so that the list can be evaluated in document pixels at once.
  CFillerInfo* AddGradation(double x0, double y0, std::uint32_t c0, double x1, double y1, std::uint32_t c1,
                            std::uint8_t type, std::uint8_t wrap, std::uint8_t fill);
  // A texture entry with a copy of image (its levels built), then the same
  // identity set-up; null, nothing added, when the list is full or memory
  // is short.
  CFillerInfo* AddTexture(const CImage32& image, std::uint8_t opacity);

  // The base colour and a copy of every entry of source; origin and scale
  // are set-up values and stay as they were. False when memory was short
  // (the entries copied so far stay).
  bool Assign(const CFiller& source);
  bool Copy(const CFiller& source) { return Assign(source); }

  // Stores the mapping target = origin + scale x document and sets every
  // entry up for it.
  void SetTransform(int originX, int originY, double scale);
  // Moves the end points of every entry (texture entries carry them unused).
  void Offset(double dx, double dy);

  // The fill's ARGB colour at target pixel (x, y).
  std::uint32_t GetColor(int x, int y) override;
  std::uint32_t GetColor(int x, int y) const;
  // GetColor over a run of a row, evaluated span-wise with the same values.
  void GetColors(int x, int y, std::span<std::uint32_t> out) override;
  // Pixels x0 .. x0 + n - 1 of the row whose pixel 0 row points at. Two-colour
  // gradations are mixed with BlendPixelNormal here (keeping c0's alpha).
  // False, nothing written, for a null row or a span that does not start at
  // or after pixel 0.
  bool FillRow(std::uint32_t* row, int y, int x0, int n) const;
  void FillImage(CImage32& image) const;
  // The rectangle clipped to the image; false, nothing written, when nothing
  // is left.
  bool FillRect(CImage32& image, int x, int y, int w, int h) const;

  // The undo history's view of the list. Copies keep every entry and the
  // base colour, not the set-up mapping.
  std::unique_ptr<CFillerBase> Clone() const override;
  bool AssignFrom(const CFillerBase& src) override;
  bool MoveEntry(int to, int from) override;
  void SetCurrentEntry(int index) override;
  bool GetCurrentGradation(TFillerGradationEnds& ends) const override;
  int GetEntryCount() const override { return entries.GetCount(); }
  bool GetGradationAt(int index, TFillerGradationEnds& ends) const override;
  bool SetCurrentGradationEnd(int end, CVector2<double> point) override;

  class_array<CFillerInfo, kMaxFillEntries> entries;
  std::uint32_t baseColor = 0xFFFFFFFF;
  std::int32_t originX = 0;  // of the last set-up
  std::int32_t originY = 0;
  double scale = 1.0;

private:
  // The colours of the two-colour entry at each ramp value t (c0 with c1
  // over it at opacity t, as GetColor mixes them), made on first use by
  // GetColors and remade when the entry's colours differ; null when memory
  // is short (GetColors then mixes each pixel).
  struct TRampColours {
    std::uint32_t c0 = 0;
    std::uint32_t c1 = 0;
    std::array<std::uint32_t, 256> colours{};
  };
  const std::array<std::uint32_t, 256>* RampColours(std::uint32_t c0, std::uint32_t c1);
  std::unique_ptr<TRampColours> rampColours_;
};

}  // namespace tesk
