// Records of the input controller: the object tool's hover and drag state
// over the current vector object, the free-transform frame's hit test, and
// the temporary modes that held keys choose.
#pragma once

#include "core/CVector2.h"

#include <cstdint>
#include <vector>

namespace tesk {

// What the object tool found under the pointer and which drag it runs.
struct CAnchorInfo {
  std::int32_t hoverKind = 0;  // 0 a vertex or box anchor, 1 an end point of a gradient fill
  std::int32_t layerIndex = 0;
  std::int32_t objectIndex = 0;
  std::int32_t vertexIndex = 0;
  std::int32_t gradientEnd = 0;  // 0 start, 1 end of the gradient fill, for hoverKind 1
  std::vector<CVector2<double>> startPoints;  // the object's points when a reshape begins
  std::uint8_t vertexHit = 0;
  std::uint8_t segmentHit = 0;
  std::uint8_t bodyHit = 0;
  std::uint8_t vertexDrag = 0;
  std::uint8_t reshapeDrag = 0;
  std::uint8_t bodyDrag = 0;
  std::uint8_t widthDrag = 0;
  std::uint8_t objectChanged = 0;
  std::int32_t segmentIndex = -1;  // vertex after which an inserted vertex goes; -1 none
  CVector2<double> segmentPoint{0.0, 0.0};  // canvas point on the hit segment
  double boxRect[4] = {0.0, 0.0, 0.0, 0.0};  // left, top, right, bottom of a box object
  std::int32_t grabbedVertex[2] = {0, 0};

  // Hits, drags and the changed mark cleared; no segment.
  void Reset() {
    vertexHit = segmentHit = bodyHit = 0;
    vertexDrag = reshapeDrag = bodyDrag = widthDrag = 0;
    objectChanged = 0;
    segmentIndex = -1;
    segmentPoint = {0.0, 0.0};
  }
  bool IsDragging() const { return vertexDrag || reshapeDrag || bodyDrag || widthDrag; }
};

// The free-transform frame under a window point.
struct TTransformHit {
  static constexpr std::int32_t kModeNone = -1;
  static constexpr std::int32_t kModeScale = 0;   // on a handle
  static constexpr std::int32_t kModeMove = 1;    // inside the frame
  static constexpr std::int32_t kModeRotate = 2;  // outside it

  // -1 none; 0 .. 7 the handles, 1 and 5 the top and bottom edge, 3 and 7 the left and right.
  std::int32_t handleIndex = -1;
  std::int32_t point[2] = {0, 0};  // the window point tested
  std::uint8_t onHandle = 0;
  std::uint8_t inside = 0;
  std::uint8_t outside = 0;
  std::int32_t mode = kModeNone;

  void Reset() {
    handleIndex = -1;
    onHandle = inside = outside = 0;
  }
  bool IsHit() const { return onHandle || inside || outside; }
};

// Temporary modes chosen by held keys (CMangaEvent::keyMode).
inline constexpr std::uint8_t kKeyModeNone = 0;
inline constexpr std::uint8_t kKeyModeHandScroll = 1;   // Space
inline constexpr std::uint8_t kKeyModeHandRotate = 2;   // no-conversion, Space with Shift or with Alt
inline constexpr std::uint8_t kKeyModeBrushSize = 3;    // Ctrl with Alt
inline constexpr std::uint8_t kKeyModeZoomIn = 6;       // Space with Ctrl
inline constexpr std::uint8_t kKeyModeZoomOut = 7;      // Space with Ctrl and Alt
inline constexpr std::uint8_t kKeyModeEyedropper = 8;   // Alt
inline constexpr std::uint8_t kKeyModeStampSource = 9;  // Alt with the stamp
inline constexpr std::uint8_t kKeyModeStraightLine = 10;  // Shift alone after a stroke, pointer over the canvas
inline constexpr std::uint8_t kKeyModeLayerPick = 11;     // A

}  // namespace tesk
