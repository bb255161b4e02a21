// Planning a pattern paste: the level, the texture and the placement.
#include "library/PatternPaste.h"

#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "commands/TextureFillCommand.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImageTile.h"
#include "input/CMangaEvent.h"
#include "library/CCurrentPattern.h"
#include "library/PatternFile.h"
#include "core/MessageBox.h"
#include "platform/TextConvert.h"
#include "view/CMangaView.h"
#include "view/LevelBlit.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace tesk {
namespace {

// Turns the dialog's values and the current pattern into a texture fill, along two paths. A real
// paste asks PlanPatternPaste for one texture and a fill record and hands them to
// FillLayerTexture. A preview builds its own record and fills the view's preview images at the
// level the view shows. Both paths fetch colour and 8-bit textures through LevelOf and draw
// nothing when it gives null. The other functions decide whether a paste is possible, measure its
// area and word the texts around it.
template <class TMipmap, class TTile>
TTile* LevelOf(TMipmap& mipmap, TTile& tile, int level) {
  // Level 0 is the tiled copy itself, so the mipmap is asked from level 1 on. An image of size
  // zero counts as missing, which leaves callers with one null test.
  TTile* texture = level == 0 ? &tile : mipmap.GetLevel(level);
  return texture != nullptr && texture->GetWidth() > 0 && texture->GetHeight() > 0 ? texture : nullptr;
}

// The paste's own level rule: the level k with 0.5^(k+1) <= scale < 0.5^k
// (level 0 from 0.5 up), so the renderer shrinks a level by at most half and
// an exact half is sampled from the larger level. The canvas's rule gives
// the smaller level there; the paste keeps the finer texels.
int SelectPasteLevel(double scale, double& factor, double& residual) {
  // The negated comparison also catches NaN. On -1 neither factor nor residual is written, and
  // PlanPatternPaste gives up.
  if (!(scale > 0.0) || !std::isfinite(scale)) return -1;
  int level = 0;
  factor = 1.0;
  // Scale 0.3 is below 0.5, so factor becomes 0.5 at level 1; 0.3 is not below 0.25, so the loop
  // ends with residual 0.6. At the last level the loop stops whatever the scale, and the residual
  // may then fall below a half.
  while (level < CMangaMipmapLoop32::kLevels && scale < factor * 0.5) {
    factor *= 0.5;
    ++level;
  }
  residual = scale / factor;
  return level;
}

}  // namespace

bool PlanPatternPaste(CCurrentPattern& pattern, const TPatternPasteSettings& settings, TPatternPastePlan& plan) {
  // Cleared first, so that a refused plan carries no texture or value from an earlier call.
  plan = TPatternPastePlan{};
  TTextureFillParam& param = plan.param;
  param.opacity = settings.density;
  param.hueShift = settings.hue;
  param.keepAlpha = settings.protectAlpha;
  // Degrees to radians: 90 gives a quarter turn, pi / 2.
  param.angle = settings.angle * (1.0 / 360.0) * 2.0 * std::numbers::pi;
  // Truncation goes toward zero: 7.9 becomes 7 and -7.9 becomes -7.
  param.offsetX = static_cast<std::int32_t>(std::trunc(settings.offsetX));
  param.offsetY = static_cast<std::int32_t>(std::trunc(settings.offsetY));
  param.zoom = settings.scale;
  // Handled before the level choice, so the level stays 0 and the zoom and offsets stay in
  // full-size pixels.
  if (pattern.PatternKind == kPatternKind1) {
    // Hard-edged and 1-bit at every scale.
    plan.texture1 = pattern.PatternTile1.GetWidth() > 0 ? &pattern.PatternTile1 : nullptr;
    return plan.texture1 != nullptr;
  }
  double factor = 1.0;
  double residual = 1.0;
  const int level = SelectPasteLevel(settings.scale, factor, residual);
  if (level < 0) return false;
  plan.level = level;
  // The reduced texture already carries factor, so the zoom holds the rest. At scale 0.3 the zoom
  // is 0.6 on level 1, and an offset of 7 becomes 3.5, then 3.
  param.zoom = settings.scale / factor;
  param.offsetX = static_cast<std::int32_t>(std::trunc(param.offsetX * factor));
  param.offsetY = static_cast<std::int32_t>(std::trunc(param.offsetY * factor));
  // Unfiltered copying needs scale 1 and no rotation. Scale 0.5 does not qualify: it stays on
  // level 0 with residual 0.5.
  param.filtered = residual != 1.0 || param.angle != 0.0;
  if (pattern.PatternKind == kPatternKind8) {
    plan.texture8 = LevelOf(pattern.PatternMipmap8, pattern.PatternTile8, level);
    return plan.texture8 != nullptr;
  }
  plan.texture32 = LevelOf(pattern.PatternMipmap32, pattern.PatternTile32, level);
  return plan.texture32 != nullptr;
}

// A null engine or a missing current layer gives false, so a window without a document may ask.
bool CanPastePattern(const CMangaEngine* engine) {
  const CMangaLayer* layer = engine != nullptr ? engine->GetCurrentLayer() : nullptr;
  return layer != nullptr && layer->IsRaster() && layer->prop.visible && !layer->prop.locked;
}

bool PastePatternOnLayer(CMangaEvent& event, platform::TWindowHandle window, CCurrentPattern& pattern,
                         const TPatternPasteSettings& settings, ProgressCallback progress) {
  TEditTarget target;
  // The target is filled by the first call and read by the second, so their order matters.
  if (!TakeCurrentLayer(event, target) || !CanPastePattern(target.engine)) return false;
  TPatternPasteSettings withLayer = settings;
  // The layer's own flag replaces whatever the caller put into the settings.
  withLayer.protectAlpha = target.layer->prop.protectAlpha;
  TPatternPastePlan plan;
  if (!PlanPatternPaste(pattern, withLayer, plan)) return false;
  // Set after planning, because PlanPatternPaste resets the whole record.
  plan.param.progress = progress;
  return FillLayerTexture(event, window, plan.texture32, plan.texture8, plan.texture1, plan.param);
}

void PreviewPatternPaste(CMangaView& view, CCurrentPattern& pattern, const TPatternPasteSettings& settings,
                         bool withSelection, bool fast) {
  CMangaEngine* engine = view.GetEngine();
  const CMangaLayer* layer = engine != nullptr ? engine->GetCurrentLayer() : nullptr;
  if (layer == nullptr) return;
  // Runs before the level and raster tests below, so a layer that takes no pattern still gets its
  // preview started or refreshed.
  view.BeginFilterPreview();  // a fresh copy: the pattern is never drawn twice
  const TLevelChoice level = ChooseLevel(view.GetInfo().zoom);
  if (level.level < 0 || !layer->IsRaster()) return;
  const double f = level.levelScale;
  const NRECT rect = view.GetPreviewRect();
  // The selection's mask at the preview's level, as the view recorded it.
  CMangaSelect* selection = engine->GetSelection();
  // A null mask leaves the fill unrestricted, which also covers a selection without tiles.
  CImageTile8* mask = nullptr;
  if (withSelection && selection != nullptr && selection->mask.HasAnyTile()) {
    mask = level.level == 0 ? &selection->mask : selection->mipmap.GetLevel(level.level);
  }
  TTextureFillParam param;
  param.opacity = settings.density;
  param.hueShift = settings.hue;
  // The offsets stay in full-size pixels and offsetScale brings them to the level, whereas
  // PlanPatternPaste multiplies them itself.
  param.offsetScale = f;
  param.offsetX = static_cast<std::int32_t>(std::trunc(settings.offsetX));
  param.offsetY = static_cast<std::int32_t>(std::trunc(settings.offsetY));
  view.GetPreviewLayerOffset(param.maskOffsetX, param.maskOffsetY);
  param.zoom = settings.scale;
  param.angle = settings.angle * (1.0 / 360.0) * 2.0 * std::numbers::pi;
  param.filtered = !fast;
  param.keepAlpha = layer->prop.protectAlpha;
  const TCommandSeams& services = CommandSeams();
  CDither* dither = services.dither ? services.dither(*engine) : nullptr;
  // The preview image the view draws this layer from at this level.
  CImageTile32* to32 = layer->kind == kLayerKind32 ? &view.previewImage32 : nullptr;
  // A 1-bit layer is previewed in 1 bit at level 0 and as 8-bit coverage on the reduced levels, so
  // the target depends on kind and level together.
  CImageTile8* to8 = layer->kind == kLayerKind8 || (layer->kind == kLayerKind1 && level.level > 0)
                         ? &view.previewImage8
                         : nullptr;
  CImageTile1* to1 = layer->kind == kLayerKind1 && level.level == 0 ? &view.previewImage1 : nullptr;
  const int n = level.level;
  if (pattern.PatternKind == kPatternKind32) {
    CImageTile32* texture = LevelOf(pattern.PatternMipmap32, pattern.PatternTile32, n);
    if (texture == nullptr) return;
    const bool slow = IsSlowTextureFill(*texture, param);
    // Declared outside the test so that the wait cursor lasts until the fill is done.
    std::optional<CWaitCursor> wait;
    if (slow) wait.emplace();
    // The size is the full tile's times f, not the reduced image's own: a tile 129 wide at f 0.5
    // measures 64.5, which no image width can express.
    FillTexture32(to32, to8, to1, rect, mask, texture, static_cast<float>(pattern.PatternTile32.GetWidth() * f),
                  static_cast<float>(pattern.PatternTile32.GetHeight() * f), param, dither);
  } else if (pattern.PatternKind == kPatternKind8) {
    CImageTile8* texture = LevelOf(pattern.PatternMipmap8, pattern.PatternTile8, n);
    if (texture == nullptr) return;
    FillTexture8(to32, to8, to1, rect, mask, texture, static_cast<float>(pattern.PatternTile8.GetWidth() * f),
                 static_cast<float>(pattern.PatternTile8.GetHeight() * f), param, dither);
  } else {
    const float w = static_cast<float>(pattern.PatternTile1.GetWidth() * f);
    const float h = static_cast<float>(pattern.PatternTile1.GetHeight() * f);
    if (n > 0) {
      // The reduced levels of a 1-bit pattern are 8-bit coverage.
      CImageTile8* texture = pattern.PatternMipmap1.GetLevel(n);
      if (texture == nullptr || texture->GetWidth() <= 0) return;
      // No 1-bit target is lost here, since to1 is set at level 0 alone.
      FillTexture8(to32, to8, nullptr, rect, mask, texture, w, h, param, dither);
    } else if (pattern.PatternTile1.GetWidth() > 0) {
      FillTexture1(to32, to8, to1, rect, mask, &pattern.PatternTile1, w, h, param, dither);
    }
  }
}

// On false, width and height keep the caller's values.
bool PatternPasteArea(const CMangaEngine& engine, int& width, int& height) {
  const CMangaLayer* layer = engine.GetCurrentLayer();
  if (layer == nullptr) return false;
  width = layer->GetWidth();
  height = layer->GetHeight();
  const CMangaSelect* selection = engine.GetSelection();
  if (selection != nullptr && selection->mask.HasAnyTile()) {
    const NRECT bounds = selection->mask.GetContentBounds();
    width = bounds.width;
    height = bounds.height;
  }
  return true;
}

std::string WidePasteQuestion(int width, int height) {
  return platform::Utf8ToSjis("広範囲に貼り付けますが、よろしいですか？") + "\n\n" + std::to_string(width) + " * " +
         std::to_string(height) + " pixel";
}

// Measures the pattern itself, not its tiled copy: a 20 x 20 pattern repeats 16 times each way and
// would otherwise read as 320 x 320.
std::string PatternSizeText(const CCurrentPattern& pattern) {
  int width = pattern.Pattern32.GetWidth();
  int height = pattern.Pattern32.GetHeight();
  const char* depth = " pixel (32bpp)";
  if (pattern.PatternKind == kPatternKind8) {
    width = pattern.Pattern8.GetWidth();
    height = pattern.Pattern8.GetHeight();
    depth = " pixel (8bpp)";
  } else if (pattern.PatternKind == kPatternKind1) {
    width = pattern.Pattern1.GetWidth();
    height = pattern.Pattern1.GetHeight();
    depth = " pixel (1bpp)";
  }
  return std::to_string(width) + " * " + std::to_string(height) + depth;
}

}  // namespace tesk
