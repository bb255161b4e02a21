// CSnapData: one stored guide (a snap) of the document's snap list: a named
// copy of the guide geometry of one brush-snap mode, saved with the
// document, and its exchange with the live snap state (CMangaAlign).
#pragma once

#include "core/CVector2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CMangaAlign;

class CSnapData {
public:
  // Stored kinds (the brush-snap modes they come from in brackets).
  static constexpr std::int32_t kParallel = 0;    // (1)
  static constexpr std::int32_t kRadial = 1;      // (4) lines through a centre or a vanishing point
  static constexpr std::int32_t kConcentric = 2;  // (5)
  static constexpr std::int32_t kCurve = 3;       // (6)

  CSnapData() = default;

  // The guide of the snap state's current brush-snap mode into this record;
  // modes that cannot be stored leave it as it is.
  void StoreFrom(const CMangaAlign& snap);
  // This snap as the live guide: its mode, its geometry; guide setting ends.
  void ApplyTo(CMangaAlign& snap) const;

  std::string name;  // Shift_JIS
  std::int32_t type = kParallel;
  double angle = 0.0;                      // parallel direction, radians
  std::vector<CVector2<double>> points;    // curve control points
  std::uint8_t ellipse = 0;                // the curve is an ellipse
  std::int32_t centerX = 0;                // centre of radial and concentric guides
  std::int32_t centerY = 0;
  std::int32_t radialKind = 0;             // 0 from the centre, 1 vanishing point
  std::array<CVector2<double>, 4> vanishPoints{};  // lines 0-1 and 2-3 meet at the vanishing point
  std::int32_t vanishPointCount = 0;       // not kept in the document file
};

}  // namespace tesk
