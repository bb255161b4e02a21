// Records shared across the document engine: layer kinds and blend modes, the
// layer properties, the marching-ants segment, the object render options, what
// a 3D scene records of its drawing, and the bounds that values arriving from
// files and settings are checked against.
#pragma once

#include "core/CVector2.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

// Layer kinds (a signed byte): which tiled image holds the pixels.
inline constexpr std::int8_t kLayerKind1 = 0;       // 1 bit per pixel
inline constexpr std::int8_t kLayerKind8 = 1;       // 8 bits per pixel, ink density
inline constexpr std::int8_t kLayerKind32 = 2;      // 32-bit ARGB
inline constexpr std::int8_t kLayerKindVector = 3;  // vector objects

// Layer blend modes (TMangaLayerProp::mode).
inline constexpr std::uint8_t kLayerModeNormal = 0;
inline constexpr std::uint8_t kLayerModeMultiply = 1;
inline constexpr std::uint8_t kLayerModeAdd = 2;
inline constexpr std::uint8_t kLayerModeInverse = 3;

// Capacities of the data model, enforced where items are added.
// Modes of CMangaEngine::RotateDocument.
inline constexpr int kRotateRight = 0;       // quarter turn clockwise
inline constexpr int kRotateLeft = 1;        // quarter turn counter-clockwise
inline constexpr int kRotateMirror = 2;      // left to right
inline constexpr int kRotateUpsideDown = 3;  // top to bottom
inline constexpr int kRotateHalf = 4;

inline constexpr int kMaxLayers = 256;
inline constexpr int kMaxSelections = 16;
inline constexpr int kMaxOverlays = 8;
inline constexpr int kMaxLayerObjects = 1024;

// A layer's user-visible properties, copied whole into undo records. The
// native document stores each field under the attribute named beside it.
struct TMangaLayerProp {
  std::uint8_t mode = kLayerModeNormal;  // "mode": "normal", "mul", "add", "inverse"
  bool visible = true;                   // "visible"
  std::uint8_t alpha = 255;              // "alpha": layer opacity
  std::uint32_t color = 0xFF000000;      // "color": ink colour of 1-bit and 8-bit layers
  bool draft = false;                    // "draft": left out of compositing by default
  bool locked = false;                   // "locked": no edit may change the layer
  bool clipping = false;                 // "clipping": clipped to what lies beneath
  bool masking = false;                  // "masking": a mask on what lies beneath
  int maskingType = 0;                   // "maskingType": 1 inverse erase, else erase
  bool protectAlpha = false;             // "protectAlpha": edits keep transparency
  int ofsx = 0;                          // "ofsx": canvas x of the layer image origin
  int ofsy = 0;                          // "ofsy": canvas y of the layer image origin
  double moveDX = 0.0;                   // pending offset of an interactive move; not stored
  double moveDY = 0.0;
  std::uint8_t halftoneType = 0;         // "halftoneType": 0 "none", 1 "circle"
  int halftoneLine = 60;                 // "halftoneLine": screen ruling, lines per inch
  std::uint8_t aa = 0;                   // "aa": 0 "each", 1 "on", 2 "off" (vector layers)
  std::string name;                      // "name" (Shift_JIS)
};

// One unit edge of the selection outline: vertical 0 is the top edge of pixel
// (x, y), from (x, y) to (x + 1, y); vertical 1 its left edge, down to (x, y + 1).
struct TAntsData {
  int x = 0;
  int y = 0;
  std::uint8_t vertical = 0;
};

// How a vector object is drawn into an image: a point (x, y) lands at
// ((x + offsetX) x scaleX + originX, (y + offsetY) x scaleY + originY).
struct TMangaRenderInfo {
  double originX = 0.0;  // added after scaling: the target position of canvas (0, 0)
  double originY = 0.0;
  double scaleX = 1.0;   // target pixels per canvas pixel
  double scaleY = 1.0;
  std::uint8_t aaMode = 0;          // 0 each object's own, 1 always, 2 never
  std::uint8_t collectHandles = 0;  // the view wants the objects' handle paths
  double offsetX = 0.0;  // added before scaling: the move tool's offset, canvas pixels
  double offsetY = 0.0;
  std::uint8_t compositing = 0;  // 1 when the compositor draws; 0 lets 3D scenes record their placement
  std::uint8_t editFrame = 0;    // the object is the current one while a point of it is dragged
  int frameGapX = 0;             // panel-frame margins in target pixels while a point is dragged
  int frameGapY = 0;
  int editIndex = -1;            // the dragged point
};

// What a 3D-scene object records when it is drawn with the scene flag 0, for
// the view to turn its projected lines into canvas coordinates (picking and
// snapping use them). The drawing leaves the end points and vertices in
// scene-image pixels; the view's cache rebuild converts them.
struct TSceneEdge {
  CVector2<double> start;
  CVector2<double> end;
};

struct TSceneProjection {
  NRECT placedRect;            // where the scene image was put into the target
  CVector2<double> anchor;     // canvas position: the object's position plus the move offset
  CVector2<double> clipShift;  // how far the image was cut at the target's left and top edges
  std::vector<TSceneEdge> edges;
  // The guides of the 3D perspective snap: the scene's vanishing points, and
  // the screen directions (radians, y down) of edges that stay parallel. The
  // view scales both axes alike, so the directions need no converting.
  std::vector<CVector2<double>> vertices;
  std::vector<double> directions;
};

// What a composite draws: the background every strip starts from, colour
// replacement for monochrome output, and which layers take part.
struct TCompositeOption {
  std::uint32_t background = 0xFFFFFFFF;  // ARGB
  bool forceMono = false;     // layer colours become black or white by luminance
  bool grayHalftone = false;  // halftone layers draw their grey values, not their dots
  bool forceBlack = false;    // layer colours become opaque black (after forceMono)
  bool includeDraft = false;  // draft layers take part
};

// Values that arrive from documents, projects, the clipboard and settings are
// checked with these before they reach the engine; the readers refuse a
// document whose values fail. A canvas side stops at kMaxCanvasSide; a
// layer's grid may reach past the canvas up to the side of a tiled image
// (moved or freely turned content), and documents holding such layers must
// read back. A screen finer than kMaxHalftoneLine gives the smallest cell
// anyway, and the cap keeps a crafted resolution from building huge cells.
inline constexpr int kDefaultDpi = 600;
inline constexpr int kMaxDpi = 10000;
inline constexpr int kMaxCanvasSide = 32760;
// Setting a screen raises a coarser ruling to the coarsest one.
inline constexpr int kMinHalftoneLine = 5;
inline constexpr int kMaxHalftoneLine = 1000;
static_assert(kMaxTiledSide >= 46334 + kMaxCanvasSide, "a turned full canvas moved by a canvas side must fit a grid");

constexpr bool IsValidDpi(int dpi) { return dpi >= 1 && dpi <= kMaxDpi; }
// Rulings below 5 are accepted: setting the screen raises them to 5.
constexpr bool IsValidHalftoneLine(int lines) { return lines >= 0 && lines <= kMaxHalftoneLine; }
constexpr bool IsValidLayerSize(int width, int height) {
  return width >= 1 && width <= kMaxTiledSide && height >= 1 && height <= kMaxTiledSide;
}
// An offset places a layer grid of at most kMaxTiledSide pixels so that it
// may reach from beyond one canvas edge to beyond the other.
constexpr bool IsValidLayerOffset(int ofsx, int ofsy) {
  return ofsx >= -kMaxTiledSide && ofsx <= kMaxTiledSide && ofsy >= -kMaxTiledSide && ofsy <= kMaxTiledSide;
}

}  // namespace tesk
