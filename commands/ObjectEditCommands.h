// The object window's commands on the current vector layer's objects:
// delete, duplicate, scale by typed percentages, select all and invert,
// the rectangle test of a frame outline, and the refresh that redraws a
// changed layer's objects. Each edit records one undo step before it
// changes anything; a refused command records nothing. Each answers the
// main window's refresh flags (0 when it did nothing).
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "image/NRECT.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tesk {

class CMangaEvent;
class CMangaLayer;
class CMangaViewBase;

// What the commands answer: object-fill and object window layouts (delete);
// with the navigator layout and the layer list (scale).
inline constexpr std::uint32_t kObjectDeleteFlags = 0x8080;
inline constexpr std::uint32_t kObjectScaleFlags = 0x80A1;
// What RefreshObjectLayer answers: canvas, navigator layout, layer list,
// object window layout.
inline constexpr std::uint32_t kObjectLayerRefreshFlags = 0x1A1;
// Typed scale percentages are accepted in (0, kMaxScalePercent].
inline constexpr double kMaxScalePercent = 10000.0;

// Four outline points whose sides are exactly horizontal and vertical, in
// either winding from any corner: their top-left corner and non-negative
// size. False, outputs untouched, otherwise.
bool GetOutlineRect(std::span<const CVector2<double>> points, double& x, double& y, double& width, double& height);

// The layer's objects drawn again into its raster cache; only the canvas
// area whose cached pixels changed is marked for redrawing (nothing when
// none did), the view re-renders the layer, and the document counts as
// changed. Returns kObjectLayerRefreshFlags.
std::uint32_t RefreshObjectLayer(CMangaViewBase& view, CMangaLayer& layer);
// The canvas rectangle covering the pixels that differ between two caches of
// one size drawn at the scale cache / canvas, widened by one cache pixel;
// empty when none differ, the whole canvas when the sizes differ.
NRECT ChangedCanvasArea(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after, int cacheWidth,
                        int cacheHeight, int canvasWidth, int canvasHeight);

// One selected object: its own record "Vector (Delete)"; several: one
// whole-layer record "Vector (Deletes)". Nothing on a locked layer, another
// kind of layer or without a selected object.
std::uint32_t DeleteSelectedVectors(CMangaEvent& event);
// A copy of the current object right after it, current and the only one
// selected, recorded as "Vector (Copy)". Nothing on a locked or full layer.
std::uint32_t DuplicateCurrentVector(CMangaEvent& event);

// A typed scale percentage: a decimal number in (0, kMaxScalePercent],
// spaces around it allowed. False for anything else.
bool ParseScalePercent(const std::string& text, double& percent);
// The message for a refused percentage (engine text).
std::string ScaleInputMessage(const std::string& text);
// The selected objects scaled by the percentages as one whole-layer record
// "Transform Vector"; with fixed, each keeps its top-left corner. A text
// that ParseScalePercent refuses changes nothing and records nothing: it is
// put in refused (left empty otherwise) and the answer is 0.
std::uint32_t ScaleSelectedVectors(CMangaEvent& event, const std::string& textX, const std::string& textY,
                                   bool fixed, std::optional<std::string>& refused);

// The Select menu: every object selected, or every flag inverted; no undo
// step. Nothing on other layers.
std::uint32_t SelectAllVectors(CMangaEvent& event);
std::uint32_t InvertVectorSelection(CMangaEvent& event);
// The Select menu's items apply: a vector layer whose selected count differs
// from its object count.
bool CanChangeVectorSelection(const CMangaEvent& event);

}  // namespace tesk
