/*
 * Runs an effect-line generator either into the layer's preview image or, on OK, through a
 * coverage mask into the layer itself. Begin takes one seed, and both paths reseed from it just
 * before drawing, so the lines don't jump between previews and OK starts from the same random
 * sequence. Both hand the generator the selection as its mask. The free functions serve the
 * dialogs with a hash standing for a set of control values, row placement, the starting centre and
 * the width text.
 */
#include "filters/EffectLineSteps.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "commands/EditCommandSteps.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EditSteps.h"
#include "geometry/EffectLineGenerator.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TTrackBar.h"
#include "view/LevelBlit.h"

#include <bit>
#include <cstdio>
#include <functional>
#include <optional>

namespace tesk {
namespace {

// An absent selection and one without tiles are treated alike: both give null, meaning no mask.
const CImageTile8* SelectionMask(const CMangaEngine& engine) {
  const CMangaSelect* selection = engine.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

}  // namespace

CEffectLineRun::CEffectLineRun() : clock(GetTickMs) {}

void CEffectLineRun::Begin() {
  seed_ = GetTickMs();
  deferred_.Forget();
}

void CEffectLineRun::Preview(TMainForm& mainForm, EffectLineGenerator& g, const TEffectLineDraw& draw, bool quick) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  CMangaEngine& engine = *child->Engine;
  const CMangaLayer* layer = engine.GetCurrentLayer();
  if (layer == nullptr) return;
  std::optional<CWaitCursor> wait;
  if (!quick) wait.emplace();
  g.mask = SelectionMask(engine);
  g.offsetX = layer->prop.ofsx;
  g.offsetY = layer->prop.ofsy;
  g.clip = child->View.GetVisibleCanvasRect();
  g.lineMode = quick && LineMode();
  // The lines are drawn at the scale of the level chosen for the view's zoom, not at page scale as
  // in Apply.
  const double scale = ChooseLevel(child->View.GetInfo().zoom).levelScale;
  const CMangaControl* control = child->Event.control;
  const std::uint32_t colour = control != nullptr ? control->GetForeColor() : 0xFF000000u;
  const std::uint8_t grey = control != nullptr ? control->GetForeGray() : 255;
  const std::uint8_t bit = control != nullptr ? control->GetForeBit() : 1;
  const int width = engine.GetWidth(), height = engine.GetHeight();
  // Each depth's preview image is drawn the same way; the frame picks the
  // one the view shows the layer from.
  const auto run = [&](auto value) {
    // value is copied because run has returned by the time the kernel is called; the other
    // captures refer to Preview's own variables, so the kernels must be finished before it
    // returns.
    return [&, value](const TFilterArea&, auto& image) {
      g.SetTarget(image, value);
      SeedRandom(seed_);
      NRECT area(0, 0, width, height);
      const std::uint32_t start = clock();
      draw(area, scale);
      if (!quick) lastFullMs_ = clock() - start;
    };
  };
  TFilterKernels kernels;
  kernels.run32 = run(colour);
  kernels.run8 = run(grey);
  kernels.run1 = run(bit);
  RefreshFilterPreview(mainForm, kernels);
}

bool CEffectLineRun::Apply(TMainForm& mainForm, EffectLineGenerator& g, const TEffectLineDraw& draw,
                           const std::string& label, int halftoneLines) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr || !child->Engine) return false;
  TEditTarget target;
  // BeginLayerCommand has to come first, since it fills target; vector layers are turned away
  // before anything is drawn.
  if (!BeginLayerCommand(child->Event, target) || target.layer->kind == kLayerKindVector) return false;
  const CEngineBusyGuard busy;
  const CProgressScope progress;
  CMangaEngine& engine = *target.engine;
  g.mask = SelectionMask(engine);
  g.offsetX = 0;
  g.offsetY = 0;
  g.progress = GetProgressCallback();
  g.clip = g.mask != nullptr ? g.mask->GetContentBounds() : NRECT();
  g.lineMode = false;
  // The lines are first gathered as coverage and coloured in one go, so crossing lines don't lay a
  // translucent colour twice.
  CImageTile8 coverage;
  if (!MakeShapeMask(engine, coverage)) return false;
  g.SetTarget(coverage, std::uint8_t{255});
  NRECT area(0, 0, engine.GetWidth(), engine.GetHeight());
  SeedRandom(seed_);
  draw(area, 1.0);
  const CMangaControl* control = child->Event.control;
  const std::uint32_t colour = control != nullptr ? control->GetForeColor() : 0xFF000000u;
  // The halftone path needs both a line count above zero and this layer kind. It refreshes the
  // changed area itself, and an empty result needs no refresh.
  if (halftoneLines > 0 && target.layer->kind == kLayerKind1) {
    const NRECT changed = ApplyImageToLayer1Halftone(colour, coverage, halftoneLines, engine.GetDpi(), engine,
                                                     *target.undo, label);
    if (!changed.IsEmpty()) {
      UpdateAfterLayerEdit(engine, *target.layer, changed.x, changed.y, changed.width, changed.height);
    }
  } else {
    ApplyShapeMask(target, coverage, colour, label);
  }
  engine.SetModified();
  return true;
}

// Order matters, as each byte is mixed into the running hash. The result is a whole number below
// 2^53, so it compares equal to itself and can be fed back in as one of the values, as nested keys
// do.
double EffectLineKey(std::initializer_list<double> values) {
  // FNV-1a over the values' bits, held to the 53 bits a double keeps exactly.
  std::uint64_t h = 1469598103934665603ull;
  for (double v : values) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (i * 8)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  return static_cast<double>(h & ((std::uint64_t{1} << 53) - 1));
}

void PlaceEffectLineBar(TLabel& caption, const char* text, TTrackBar& bar, int min, int max, TLabel& value, int x,
                        int y) {
  PlaceControls({{&caption, x, y + 6, 72, 13, text}, {&bar, x + 76, y, 200, 25}, {&value, x + 280, y + 6, 120, 13}});
  bar.SetRange(min, max);
  bar.SetFrequency(10);
}

// Halves are whole numbers: a page 1001 wide gives 500, and selection bounds from x 100 with width
// 51 give 125.
void InitialEffectLineCentre(const CMangaEngine& engine, double& cx, double& cy) {
  cx = engine.GetWidth() / 2;
  cy = engine.GetHeight() / 2;
  if (const CImageTile8* mask = SelectionMask(engine)) {
    const NRECT b = mask->GetContentBounds();
    cx = b.x + b.width / 2;
    cy = b.y + b.height / 2;
  }
}

// The wave dialogs call this on every timer tick, so controls already in the right state are left
// alone.
void EnableWaveControls(bool waves, std::initializer_list<TControl*> controls) {
  for (TControl* c : controls) {
    if (c->GetEnabled() != waves) c->SetEnabled(waves);
  }
}

std::string EffectLineWidthText(int position, int dpi) {
  // The bar counts quarter pixels and the text shows twice that: 33 gives 16.50 px, or 0.70 mm at
  // 600 dpi.
  const double pixels = position * 0.25 * 2.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f px / %.2f mm", pixels, PixelToCm(pixels, dpi) * 10.0);
  return text;
}

}  // namespace tesk
