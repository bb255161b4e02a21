// The View menu: zoom, orientation and rendering priority of the documents,
// and the display switches of the settings.
#include "app/TMainForm.h"

#include "app/EngineText.h"
#include "app/TMDIChild.h"
#include "core/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaViewBCB.h"

#include <utility>
#include <vector>

namespace tesk {

// Builds the View menu and carries out its commands. BuildViewMenu ties the items to handlers, and
// ViewItemClick, the handler of ViewItem itself, recomputes check marks and enabled states from
// MangaSystem and the active document, so no command has to update the menu. Zoom and orientation
// commands act on the active document and do nothing when there is none. The priority and display
// switches change flags in MangaSystem, which the documents share, and therefore go through the
// open document windows.
void TMainForm::BuildViewMenu() {
  // The key texts after the tabs of four items come from the shortcut table
  // once the settings are read.
  AddMenuItems(ViewItem, {{&ViewZoomInItem, "ズームイン(&I)"},
                   {&ViewZoomOutItem, "ズームアウト(&O)"},
                   {&ViewFitWindowItem, "ウィンドウに合わせる(&W)"},
                   {&ViewZoomItem, "表示倍率設定(&Z)"},
                   {&ViewZoomFitItem, "オープン時に表示倍率調整(&F)"},
                   {&ViewLine1, "-"},
                   {&ViewMirrorItem, "左右反転(&M)"},
                   {&ViewRotEndItem, "回転の解除(&E)"},
                   {&ViewAllEndItem, "回転・反転の解除(&N)"},
                   {&ViewLine2, "-"},
                   {&ViewOldItem, "優先 : ベクター表示(&V)"},
                   {&ViewNewItem, "優先 : ビットマップ表示(&B)"},
                   {&ViewLine3, "-"},
                   {&ViewRulerItem, "ルーラー表示(&R)"},
                   {&ViewGridItem, "グリッド表示(&G)"},
                   {&ViewPixelGridItem, "拡大時のピクセル単位グリッドの表示"},
                   {&ViewGridSetItem, "グリッド設定(&S)..."},
                   {&ViewLine4, "-"},
                   {&ViewAAItem, "回転表示時のアンチエイリアシング(&A)"},
                   {&ViewBrushsizeItem, "ブラシサイズの表示(&W)"},
                   {&ViewCheckerItem, "透明部分をチェッカー表示(&T)"},
                   {&ViewEmphasisItem, "アクティブレイヤーの強調(&L)"},
                   {&ViewLayerPreviewItem, "レイヤープレビュー(&P)"}});
  AddMenuItems(ViewZoomItem, {{&ViewZoom100Item, "100%"},
                       {&ViewZoomLine1, "-"},
                       {&ViewZoom12Item, "12.5%"},
                       {&ViewZoom25Item, "25%"},
                       {&ViewZoom33Item, "33%"},
                       {&ViewZoom50Item, "50%"},
                       {&ViewZoom66Item, "66%"},
                       {&ViewZoom100bItem, "100%"},
                       {&ViewZoom150Item, "150%"},
                       {&ViewZoom200Item, "200%"},
                       {&ViewZoom300Item, "300%"}});
  ViewItem.OnClick = [this] { ViewItemClick(); };
  // Wraps an action so that ForgetHeldKeys runs after it, even when the action found no document
  // to work on. The action is moved into the handler, which owns it from then on.
  const auto command = [this](TMenuItem& item, std::function<void()> run, bool forget = true) {
    item.OnClick = [this, run = std::move(run), forget] {
      run();
      if (forget) ForgetHeldKeys();
    };
  };
  command(ViewZoomInItem, [this] {
    if (TMDIChild* child = ActiveChild()) child->ZoomIn(true);
  });
  command(ViewZoomOutItem, [this] {
    if (TMDIChild* child = ActiveChild()) child->ZoomOut(true);
  });
  ViewFitWindowItem.SetShortCut(ShortCut('0', ssCtrl));
  // The one command passed through the wrapper with forget switched off: held keys stay as they
  // are after fitting to the window.
  command(
      ViewFitWindowItem,
      [this] {
        if (TMDIChild* child = ActiveChild()) child->FitToWindow();
      },
      false);
  ViewZoom100Item.SetShortCut(ShortCut('0', ssCtrl | ssAlt));
  // Factors are scale values, not percentages: 33% and 66% stand for exactly 1/3 and 2/3, so 300
  // units become 100 and 200 rather than 99 and 198. 100% is listed twice because the first item,
  // which has the shortcut, and the one in the ascending list are separate menu items.
  const std::pair<TMenuItem*, double> zooms[] = {
      {&ViewZoom100Item, 1.0},      {&ViewZoom12Item, 0.125}, {&ViewZoom25Item, 0.25},
      {&ViewZoom33Item, 1.0 / 3.0}, {&ViewZoom50Item, 0.5},   {&ViewZoom66Item, 2.0 / 3.0},
      {&ViewZoom100bItem, 1.0},     {&ViewZoom150Item, 1.5},  {&ViewZoom200Item, 2.0},
      {&ViewZoom300Item, 3.0}};
  for (const auto& [item, factor] : zooms) {
    // The factor is copied into the handler. The zooms array is local and gone by the time an item
    // is clicked, so a reference to it must not be kept.
    item->OnClick = [this, factor = factor] { SetActiveZoom(factor); };
  }
  // The argument selects the operation in ChangeViewOrientation: 0 flips horizontally, 1 sets the
  // angle to 0, and any other value calls ResetRotation.
  command(ViewMirrorItem, [this] { ChangeViewOrientation(0); });
  command(ViewRotEndItem, [this] { ChangeViewOrientation(1); });
  command(ViewAllEndItem, [this] { ChangeViewOrientation(2); });
  ViewOldItem.SetHint(Sjis("ベクターレイヤーが綺麗に表示されます"));
  ViewOldItem.SetShortCut(ShortCut(platform::vk::kF3, 0));
  // Both priority items write the same flag, newView: false for vector, true for bitmap. That
  // keeps them exclusive without a radio group.
  ViewOldItem.OnClick = [this] { SetViewPriority(false); };
  ViewNewItem.SetHint(Sjis("ビットマップレイヤーが綺麗に表示されます"));
  ViewNewItem.SetShortCut(ShortCut(platform::vk::kF4, 0));
  ViewNewItem.OnClick = [this] { SetViewPriority(true); };
  ViewGridItem.SetShortCut(ShortCut('G', ssCtrl));
  ViewPixelGridItem.SetShortCut(ShortCut('G', ssCtrl | ssAlt));
  // The handlers keep the addresses of these flags, so MangaSystem must stay in place for as long
  // as the menu can be used. A new switch also needs its SetChecked line in ViewItemClick, or its
  // check mark will not follow the flag.
  const std::pair<TMenuItem*, bool*> switches[] = {
      {&ViewZoomFitItem, &MangaSystem.fitZoom},         {&ViewRulerItem, &MangaSystem.view.rulerShow},
      {&ViewGridItem, &MangaSystem.grid.show},          {&ViewPixelGridItem, &MangaSystem.grid.zoomGrid},
      {&ViewAAItem, &MangaSystem.view.rotAA},           {&ViewBrushsizeItem, &MangaSystem.brushsizeShow},
      {&ViewCheckerItem, &MangaSystem.view.checkerBG},  {&ViewEmphasisItem, &MangaSystem.view.activeEmphasis},
      {&ViewLayerPreviewItem, &MangaSystem.layerPreview}};
  for (const auto& [item, setting] : switches) {
    command(*item, [this, setting = setting] { ToggleViewSetting(*setting); });
  }
}

// Reads everything afresh, so changes made outside the menu show up as well. Nothing is remembered
// between two calls.
void TMainForm::ViewItemClick() {
  const bool document = ActiveChild() != nullptr;
  // The zoom factors need no entry of their own, since their parent ViewZoomItem is disabled here.
  // The two reset items depend on the view's state and are set further down.
  for (TMenuItem* item : {&ViewZoomInItem, &ViewZoomOutItem, &ViewFitWindowItem, &ViewZoomItem, &ViewMirrorItem}) {
    item->SetEnabled(document);
  }
  ViewZoomFitItem.SetChecked(MangaSystem.fitZoom);
  ViewRulerItem.SetChecked(MangaSystem.view.rulerShow);
  ViewGridItem.SetChecked(MangaSystem.grid.show);
  ViewPixelGridItem.SetChecked(MangaSystem.grid.zoomGrid);
  ViewBrushsizeItem.SetChecked(MangaSystem.brushsizeShow);
  ViewEmphasisItem.SetChecked(MangaSystem.view.activeEmphasis);
  ViewCheckerItem.SetChecked(MangaSystem.view.checkerBG);
  ViewLayerPreviewItem.SetChecked(MangaSystem.layerPreview);
  ViewOldItem.SetChecked(!MangaSystem.view.newView);
  ViewNewItem.SetChecked(MangaSystem.view.newView);
  // Filtering rotated views is a step of the vector-priority renderer only.
  ViewAAItem.SetEnabled(!MangaSystem.view.newView);
  ViewAAItem.SetChecked(MangaSystem.view.rotAA);
  // The view is null without a document; the null tests below then leave the mirror item unchecked
  // and both reset items disabled.
  const CMangaViewBCB* view = ActiveView();
  ViewMirrorItem.SetChecked(view != nullptr && view->GetInfo().IsMirrored());
  // The angle is compared with exactly 0.0, so even a tiny rotation keeps the item enabled.
  // Operation 1 passes a literal 0.0 to get back there.
  ViewRotEndItem.SetEnabled(view != nullptr && view->GetInfo().angle != 0.0);
  ViewAllEndItem.SetEnabled(view != nullptr && view->GetInfo().IsRotatedOrFlipped());
  ForgetHeldKeys();
}

// Returns before ForgetHeldKeys when no document is active, unlike the commands made with the
// wrapper.
void TMainForm::SetActiveZoom(double factor) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr) return;
  child->ZoomTo(factor);
  ForgetHeldKeys();
}

// The view is changed first, then the navigator and the status are refreshed, so that both read
// the new orientation.
void TMainForm::ChangeViewOrientation(int operation) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr) return;
  {
    // The inner block ends the life of the wait cursor before ForgetHeldKeys is called.
    const CWaitCursor wait;
    const platform::TWindowHandle canvas = child->CanvasHandle();
    if (operation == 0) {
      child->View.FlipHorizontal(canvas);
    } else if (operation == 1) {
      child->View.SetRotation(canvas, 0.0, true, true);
    } else {
      child->View.ResetRotation(canvas);
    }
    // The hook is optional and is tested because it may not have been set.
    if (MainSeams.naviRepaint) MainSeams.naviRepaint();
    child->UpdateStatus();
  }
  ForgetHeldKeys();
}

// Switches the renderer while keeping the same canvas point in the middle of each document window.
// It works in two passes: the centres are collected while the old flag is still in force, and
// scrolled back to once the new one is set.
void TMainForm::SetViewPriority(bool bitmapPriority) {
  // Choosing the priority already in use costs no scrolling and no resizing.
  if (MangaSystem.view.newView == bitmapPriority) return;
  std::vector<std::pair<TMDIChild*, std::pair<double, double>>> centres;
  for (int i = 0; i < GetMDIChildCount(); ++i) {
    auto* child = dynamic_cast<TMDIChild*>(GetMDIChild(i));
    // MDI children of another type have no canvas view and are left out.
    if (child == nullptr) continue;
    double cx = 0.0;
    double cy = 0.0;
    child->View.WindowCenterToCanvas(&cx, &cy);
    centres.push_back({child, {cx, cy}});
  }
  MangaSystem.view.newView = bitmapPriority;
  // The saved pointers are used without a further check, so no document window may be closed
  // between the two passes.
  for (const auto& [child, centre] : centres) {
    child->View.ScrollToCanvasPoint(centre.first, centre.second);
    child->FormResize();
  }
}

// Takes the flag by reference, so one method serves all the switches. Each document window is laid
// out again, not just the active one, because the settings apply to all of them.
void TMainForm::ToggleViewSetting(bool& setting) {
  setting = !setting;
  for (int i = 0; i < GetMDIChildCount(); ++i) {
    if (auto* child = dynamic_cast<TMDIChild*>(GetMDIChild(i))) child->FormResize();
  }
}

}  // namespace tesk
