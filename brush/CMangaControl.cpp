// The drawing state: construction, colours, option conversions and the stamp source.
#include "brush/CMangaControl.h"

#include "core/MathUtil.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineTypes.h"
#include "engine/TMangaToolState.h"

#include <utility>

namespace tesk {
namespace {

constexpr double kStampBrushSize = 30.0;
constexpr std::uint8_t kStampSubTool = 2;  // of the painting group
constexpr int kStampModePattern = 1;

}  // namespace

// The body runs after every member is built, so the stroke receives a finished brushSlot even
// though that member is declared after currentBrush_.
CMangaControl::CMangaControl() : currentBrush_(&brushSlot) {
  stroke.SetBrushInfo(currentBrush_);
  eraserBrush.minR = 0.0;
  stampBrush.size = kStampBrushSize;
  // Paired with the removal in the destructor; in between, LayerRemoving can drop stamp pointers
  // into a layer that is going away.
  CMangaEngine::AddLayerRemovalListener(this);
}

CMangaControl::~CMangaControl() { CMangaEngine::RemoveLayerRemovalListener(this); }

void CMangaControl::SwapColors() { std::swap(foreColor_, backColor); }

void CMangaControl::ResetColors() {
  foreColor_ = 0xFF000000u;
  backColor = 0xFFFFFFFFu;
}

std::uint8_t CMangaControl::GetForeGray() const { return GetInkValue(foreColor_); }

std::uint8_t CMangaControl::GetBackGray() const { return GetInkValue(backColor); }

void CMangaControl::SetFillAlphaPercent(int percent) {
  // 50 percent gives 127.5, which rounds to 128.
  const double alpha = RoundHalfAway(static_cast<double>(percent) * 255.0 * 0.01);
  // Clamped while still a double, because a huge percent could exceed the int range in the cast.
  fillAlpha = alpha < 0.0 ? 0 : alpha > 255.0 ? 255 : static_cast<int>(alpha);
}

void CMangaControl::ApplyBrushOptions(bool erasePressureSize, bool erasePressureTrans, bool eraseFade) {
  eraserBrush.pressWidth = erasePressureSize;
  eraserBrush.pressTrans = erasePressureTrans;
  eraserBrush.softEdge = eraseFade;
  // Types 1 and 2 both give a soft edge.
  stampBrush.softEdge = stampType != 0;
}

bool CMangaControl::UpdateStampSource(const TMangaToolState& tool, CMangaLayer* activeLayer) {
  if (tool.group != 0 || tool.sub0 != kStampSubTool || stampMode != kStampModePattern) return false;
  // Cleared before the layer is looked at, so moving from a 32-bit to an 8-bit layer leaves one
  // source set, and a null or vector layer leaves none.
  ClearStampSource();
  if (activeLayer == nullptr) return true;
  switch (activeLayer->kind) {
    case kLayerKind32: stampSource32_ = &activeLayer->pixels32; break;
    case kLayerKind8: stampSource8_ = &activeLayer->pixels8; break;
    case kLayerKind1: stampSource1_ = &activeLayer->pixels1; break;
    default: return true;  // a vector layer has no image to stamp from
  }
  stampLayer_ = activeLayer;
  return true;
}

void CMangaControl::ClearStampSource() {
  stampSource32_ = nullptr;
  stampSource8_ = nullptr;
  stampSource1_ = nullptr;
  stampLayer_ = nullptr;
}

void CMangaControl::LayerRemoving(const CMangaLayer& layer) {
  // Matched by address; with no source held stampLayer_ is null and nothing matches.
  if (&layer == stampLayer_) ClearStampSource();
}

}  // namespace tesk
