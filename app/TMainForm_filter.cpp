// The Filter menu: its item states by the current layer when it opens, and
// the grey conversion and the cloud and sand fills the main window runs
// itself. The other filters come
// with their dialogs; until an item has its command it stays off.
#include "app/FilterFrame.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/GridAndNoiseCommands.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "image/ColorAdjust.h"

namespace tesk {

// Builds the Filter menu, keeps its items in step with the current layer and runs the commands
// that need no dialog. The Filter item's OnClick calls FilterItemClick, which turns an item on
// only if the layer can be edited, its kind is accepted and the item has a handler. FilterMono
// hands a pixel kernel to ApplyLayerFilter, while FilterDrawNoise calls FilterDrawCommand
// directly. Both look up the active document again and give up while an operation runs or a
// transform is pending.
void TMainForm::BuildFilterMenu() {
  AddMenuItems(FilterItem, {{&FilterColorItem, "色調補正(&C)"},
                            {&FilterBlurItem, "ぼかし(&B)"},
                            {&FilterPixelItem, "ピクセル処理(&P)"},
                            {&FilterDrawItem, "描画(&D)"}});
  AddMenuItems(FilterColorItem, {{&FilterColorLevelItem, "レベル補正(&L)..."},
                                 {&FilterColorTonecurveItem, "トーンカーブ(&V)..."},
                                 {&FilterColorChannelItem, "チャンネル(&C)..."},
                                 {&FilterColorHSVItem, "色相(&H)..."},
                                 {&FilterColorBalanceItem, "カラーバランス(&B)..."},
                                 {&FilterColorLine1, "-"},
                                 {&FilterColorMonoYItem, "モノクロ化 / 輝度(&M)"},
                                 {&FilterColorMonoRGBItem, "モノクロ化 / RGB平均(&N)"},
                                 {&FilterColorLine2, "-"},
                                 {&FilterColorPosterItem, "ポスタリゼーション(&P)..."}});
  AddMenuItems(FilterBlurItem, {{&FilterBlurGaussItem, "ガウス(&G)..."},
                                {&FilterBlurMotionItem, "移動(&M)..."},
                                {&FilterBlurRadialItem, "放射状(&R)..."}});
  AddMenuItems(FilterPixelItem, {{&FilterPixelMosaicItem, "モザイク(&M)..."}, {&FilterPixelNoiseItem, "ノイズ(&N)..."}});
  AddMenuItems(FilterDrawItem, {{&FilterDrawConcentItem, "集中線(&L)..."},
                                {&FilterDrawRyusenItem, "流線(&R)..."},
                                {&FilterDrawUniItem, "ウニフラッシュ(&U)..."},
                                {&FilterDrawLine1, "-"},
                                {&FilterDrawCloudItem, "雲模様(&C)"},
                                {&FilterDrawSandItem, "砂模様(&S)"}});
  FilterColorLevelItem.SetShortCut(ShortCut('L', ssCtrl));
  FilterColorHSVItem.SetShortCut(ShortCut('U', ssCtrl));
  FilterItem.OnClick = [this] { FilterItemClick(); };
  FilterColorMonoYItem.OnClick = [this] {
    FilterMono(0);
    ForgetHeldKeys();
  };
  FilterColorMonoRGBItem.OnClick = [this] {
    FilterMono(1);
    ForgetHeldKeys();
  };
  FilterDrawCloudItem.OnClick = [this] { FilterDrawNoise(kNoiseCloud); };
  FilterDrawSandItem.OnClick = [this] { FilterDrawNoise(kNoiseSand); };
  FilterItemClick();  // all off until a document is open
}

void TMainForm::FilterItemClick() {
  // Which kinds each item takes: 1-bit, 8-bit, 32-bit.
  struct TRow {
    TMenuItem* item;
    // These stand for kLayerKind1, kLayerKind8 and kLayerKind32. A layer of another kind, such as
    // a vector layer, matches none of them and turns every row off.
    bool one, eight, full;
  };
  // On an 8-bit layer the middle flag counts: posterization may be on, hue may not. An item
  // missing from this table would never have its state set here.
  const TRow rows[] = {{&FilterColorLevelItem, false, true, true},     {&FilterColorTonecurveItem, false, true, true},
                       {&FilterColorChannelItem, false, false, true},  {&FilterColorHSVItem, false, false, true},
                       {&FilterColorBalanceItem, false, false, true},  {&FilterColorMonoYItem, false, false, true},
                       {&FilterColorMonoRGBItem, false, false, true},  {&FilterColorPosterItem, false, true, true},
                       {&FilterBlurGaussItem, false, true, true},      {&FilterBlurMotionItem, false, true, true},
                       {&FilterBlurRadialItem, false, true, true},     {&FilterPixelMosaicItem, false, true, true},
                       {&FilterPixelNoiseItem, true, true, true},      {&FilterDrawConcentItem, true, true, true},
                       {&FilterDrawRyusenItem, true, true, true},      {&FilterDrawUniItem, true, true, true},
                       {&FilterDrawCloudItem, false, true, true},      {&FilterDrawSandItem, false, true, true}};
  const TMDIChild* child = ActiveChild();
  // Null when there is no document, no engine or no current layer, so the next line needs just one
  // test for all three.
  const CMangaLayer* layer = child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr;
  // The layer test must come first: a non-null layer proves child is non-null, which the later
  // operands dereference.
  const bool open = layer != nullptr && !IsBusy() && !child->View.transformActive && !layer->prop.locked;
  for (const TRow& row : rows) {
    bool kind = false;
    if (open) {
      kind = layer->kind == kLayerKind1 ? row.one : layer->kind == kLayerKind8 ? row.eight
                                                  : layer->kind == kLayerKind32 ? row.full : false;
    }
    // The handler is checked as well as the kind. The level item accepts 8-bit layers, yet stays
    // off there until something assigns its OnClick.
    row.item->SetEnabled(kind && row.item->OnClick != nullptr);
  }
}

// Mode 0 weighs the channels as luminance; any other value takes their average.
void TMainForm::FilterMono(int mode) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || child->View.transformActive) return;
  TFilterKernels kernels;
  // Only the 32-bit kernel is filled in, matching the menu rows that offer both grey conversions
  // on 32-bit layers alone.
  kernels.run32 = mode == 0 ? FilterMonoLuminance32 : FilterMonoAverage32;
  ApplyLayerFilter(*this, mode == 0 ? "Filter (Mono/Y)" : "Filter (Mono/RGB)", kernels);
  child->FormResize();
}

// Takes kNoiseCloud or kNoiseSand. Unlike FilterMono, it forgets the held keys itself, so its menu
// handlers do not.
void TMainForm::FilterDrawNoise(int kind) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || child->View.transformActive) return;
  const std::uint32_t refresh = FilterDrawCommand(child->Event, child->CanvasHandle(), kind, GetProgressCallback());
  ForgetHeldKeys();
  // The returned flags are only compared with zero. Whatever bits are set, the same two refreshes
  // are requested: layer list and navigator layout.
  if (refresh != 0) RefreshAllWindows(kRefreshLayerList | kRefreshNaviLayout);
  // Redrawn even when the command returned 0, so the canvas is repainted after every run that got
  // past the checks above.
  child->RedrawCanvas();
}

}  // namespace tesk
