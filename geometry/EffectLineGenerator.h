// The comic effect lines' shared record: the targets and values a draw
// writes, the line parameters the dialogs set, the guard on the line count,
// the clip test and the per-line step that fills one line's outline (or, in
// line mode, draws its centre line) into every target that is set. The
// concentration, uni-flash and speed-line generators extend it.
// A generator is a value on its caller's stack for one draw and owns
// nothing; the shared random source makes it user-interface thread only.
#pragma once

#include "core/CVector2.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CShape;

// More lines than this are refused: no page needs them, and a far centre or
// a tiny width would otherwise keep the user-interface thread for minutes.
inline constexpr double kMaxEffectLines = 1000000.0;

struct EffectLineGenerator {
  NRECT clip;             // document pixels; all zero: no culling
  bool lineMode = false;  // one-pixel centre lines in place of filled outlines
  CImageTile32* target32 = nullptr;  // not owned; each set target is drawn into
  CImageTile8* target8 = nullptr;
  CImageTile1* target1 = nullptr;
  std::uint32_t colour = 0;  // ARGB into target32
  std::uint8_t ink = 0;      // into target8
  std::uint8_t bit = 0;      // 0 or 1 into target1
  // The selection's mask (not owned): its content bounds replace the area.
  const CImageTile8* mask = nullptr;
  std::int32_t offsetX = 0;  // the target layer's offset in the document
  std::int32_t offsetY = 0;
  ProgressCallback progress = nullptr;  // (line, lines) by ReportProgressCount
  bool antiAlias = true;                // across and along the rows
  double length = 0.5;         // fraction of the radius (0 .. 1)
  double width = 10.0;         // half-width at the wide end, document pixels
  double density = 0.5;        // lines per width unit
  double lengthJitter = 0.1;   // random shortening, fraction of the length
  double spacingJitter = 0.2;  // random displacement, fraction of the spacing
  double widthJitter = 0.0;    // a line grows up to 1 + 3 x this wider
  std::int32_t waveCount = 0;  // waves of length around the circle; 0: none
  double waveAmplitude = 0.1;  // fraction of the radius
  double wavePhase = 0.0;      // fraction of a full turn

  // The target of a depth and the value drawn into it.
  void SetTarget(CImageTile32& target, std::uint32_t value) {
    target32 = &target;
    colour = value;
  }
  void SetTarget(CImageTile8& target, std::uint8_t value) {
    target8 = &target;
    ink = value;
  }
  void SetTarget(CImageTile1& target, std::uint8_t value) {
    target1 = &target;
    bit = value;
  }

protected:
  static CVector2<double> Scaled(const CVector2<double>& p, double s) { return {p.x * s, p.y * s}; }
  // The lines across span: span / width x density; 0 (draw nothing) when the
  // width or density is not above 0 or the count is not finite or above
  // kMaxEffectLines.
  double LineCount(double span) const;
  // The area replaced by the mask's content bounds when a mask is set.
  void TakeMaskBounds(NRECT& area) const;
  // The clip moved by the layer offset (nothing to move when it is unset).
  void OffsetClip();
  // Whether a line with these (unscaled) ends is skipped: both beyond the
  // same side of the clip widened by margin; never with no clip.
  bool Culled(const CVector2<double>& p1, const CVector2<double>& p2, int margin) const;
  // The per-line step: the outline (or the centre line p1 -> p2 in line
  // mode) into each set target, 32, 8 then 1 bit, then line i of count
  // reported.
  void DrawOne(const CShape& outline, const CVector2<double>& p1, const CVector2<double>& p2, int i,
               double count) const;
};

// The one-pixel lines of line mode: anti-aliased at 32 and 8 bits (the ends
// cut to whole pixels after clipping), plain at 1 bit; clipped to the
// target, false when the segment misses it. Far ends are safe: the walks
// keep their fixed point in 64 bits.
bool DrawLineTile32(CImageTile32& target, double x1, double y1, double x2, double y2, std::uint32_t colour,
                    std::uint8_t opacity);
bool DrawLineTile8(CImageTile8& target, double x1, double y1, double x2, double y2, std::uint8_t ink,
                   std::uint8_t opacity);
bool DrawLineTile1(CImageTile1& target, double x1, double y1, double x2, double y2, std::uint8_t bit,
                   std::uint8_t opacity);

}  // namespace tesk
