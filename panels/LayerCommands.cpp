// The layer window's commands: adding, duplicating, deleting, combining,
// converting and rasterising layers, the attribute commands of the menus and
// the attribute bar, and the custom layer presets. Each acts on the active
// document, records one undo step before it changes the document (an insert
// right after it) and marks the document changed.
#include "panels/LayerCommands.h"

#include "app/NamingDialogs.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "commands/LayerMaskCommands.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "engine/RefreshFlags.h"
#include "panels/LayerWindowRules.h"
#include "panels/TFormLayer.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>

namespace tesk {
namespace {

// Carries out the layer window's commands on the active document's engine. InstallCommands ties
// menu items, buttons and controls to the handlers, which fetch the document, ask any question,
// record an undo step, change the layer and then refresh the windows. Questions come before the
// recording, so a cancelled command leaves no step behind. Existing layers are recorded while
// their old state is still there; added layers are recorded once they exist, because the step
// needs their index. Long conversions sit in an inner block, so the wait cursor and progress
// display end before the windows are refreshed.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The layer's name, then the question: OK goes on.
bool Confirm(TFormLayer& window, const CMangaLayer& layer, const char* question) {
  // The layer name is used as stored; only the question is converted from UTF-8.
  return MessageDialog(platform_qt::ToWindowHandle(window.Client()), layer.prop.name + Sjis(question),
                       platform::msgbox::kIconInformation, platform::msgbox::kButtonsOkCancel) == platform::msgbox::kAnswerOk;
}

bool AskYesNo(TFormLayer& window, const std::string& text) {
  return MessageDialog(platform_qt::ToWindowHandle(window.Client()), text, platform::msgbox::kIconInformation,
                       platform::msgbox::kButtonsYesNo) == platform::msgbox::kAnswerYes;
}

}  // namespace

TMDIChild* TFormLayer::CommandDocument() const {
  // A handler that starts from a non-null result may use the current layer without testing it
  // again.
  TMDIChild* child = Document();
  return child != nullptr && child->Engine->GetCurrentLayer() != nullptr ? child : nullptr;
}

// --- Adding, duplicating, deleting ---

void TFormLayer::AddLayerOfKind(int kind) {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  int index = 0;
  static constexpr const char* kLabels[] = {"Layer Add (1bpp)", "Layer Add (8bpp)", "Layer Add (32bpp)",
                                            "Layer Add (Vector)"};
  // kind must be one of the four layer kinds, since it also picks the undo label below.
  CMangaLayer* layer = kind == kLayerKind1   ? engine.AddLayer1(index)
                       : kind == kLayerKind8 ? engine.AddLayer8(index)
                       : kind == kLayerKind32 ? engine.AddLayer32(index)
                                              : engine.AddLayerVector(index);
  // Leaving here keeps a failed add out of the undo history.
  if (layer == nullptr) return;
  // Relies on the new layer being the current one after the add.
  const int c = engine.GetCurrentLayerIndex();
  child->Undo.PushLayerAdd(c, kLabels[kind]);
  if (kind == kLayerKindVector) {
    child->View.Invalidate(0, 0, -1);
  } else {
    engine.SetActiveLayer(c);
  }
  FormResize();
  UpdateLayerControls();
  // Every add marks the document changed, the 1-bit one too.
  engine.SetModified();
  child->RedrawCanvas();
  mainForm_.RefreshAllWindows(kRefreshNaviLayout | kRefreshObjectLayout);
}

void TFormLayer::AddLayer32() { AddLayerOfKind(kLayerKind32); }
void TFormLayer::AddLayer8() { AddLayerOfKind(kLayerKind8); }
void TFormLayer::AddLayer1() { AddLayerOfKind(kLayerKind1); }
void TFormLayer::AddLayerVector() { AddLayerOfKind(kLayerKindVector); }

void TFormLayer::LayerCopyItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  const CWaitCursor wait;
  CMangaEngine& engine = *child->Engine;
  int index = 0;
  // As with an add, a copy that fails ends the command before anything is recorded.
  if (engine.DuplicateLayer(index) == nullptr) return;
  const int c = engine.GetCurrentLayerIndex();
  child->Undo.PushLayerAdd(c, "Layer (Copy)");
  engine.SetActiveLayer(c);
  engine.SetModified();
  FormResize();
  UpdateLayerControls();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshObjectLayout | kRefreshNaviLayout);
}

void TFormLayer::DeleteCurrentLayer(bool confirm) {
  TMDIChild* child = CommandDocument();
  // The last layer can't be deleted: a document keeps at least one.
  if (child == nullptr || child->Engine->GetLayerCount() <= 1) return;
  CMangaEngine& engine = *child->Engine;
  const int c = engine.GetCurrentLayerIndex();
  // This refers to the layer about to be removed, so it must not be used after DeleteLayer.
  const CMangaLayer& layer = *engine.GetCurrentLayer();
  if (confirm && MessageDialog(platform_qt::ToWindowHandle(Client()), GetUiMessage(235) + "\n\n" + layer.prop.name,
                               platform::msgbox::kIconInformation, platform::msgbox::kButtonsOkCancel) != platform::msgbox::kAnswerOk) {
    return;
  }
  const CWaitCursor wait;
  // Has to come before the deletion, because the step is made from the layer itself.
  child->Undo.PushLayerDelete(layer, c, "Layer (Delete)");
  engine.DeleteLayer(c);
  // The layer below goes on, as it does when the step is redone.
  engine.SetActiveLayer(c - 1);
  engine.SetModified();
  child->FormResize();
  FormResize();
  mainForm_.RefreshAllWindows(kRefreshNaviLayout | kRefreshObjectLayout);
  UpdateLayerControls();
}

// --- Combine, convert, rasterise ---

void TFormLayer::EditCombineItemClick() {
  TMDIChild* child = CommandDocument();
  // This test also covers the access to layer c - 1 below.
  if (child == nullptr || !child->Engine->CanCombineDown()) return;
  const CWaitCursor wait;
  CMangaEngine& engine = *child->Engine;
  const int c = engine.GetCurrentLayerIndex();
  const CMangaLayer& upper = *engine.GetLayer(c);
  const CMangaLayer& lower = *engine.GetLayer(c - 1);
  // The question appears only when a coloured combine is possible. Answering no picks the plain
  // combine; it does not cancel the command.
  const bool colored = engine.CanCombineDownColored() && AskYesNo(*this, GetUiMessage(16));
  // Both layers are handed over before the combine, together with the choice made, so the step can
  // tell the two ways apart.
  child->Undo.PushLayerCombine(upper, c, lower, c - 1, colored, "Layer (Combine)");
  if (colored) {
    engine.CombineDownColored(c);
  } else {
    engine.CombineDown(c);
  }
  engine.SetModified();
  child->FormResize();
  mainForm_.RefreshAllWindows(kRefreshLayerLayout | kRefreshObjectLayout | kRefreshNaviLayout);
}

void TFormLayer::ConvertLayer(int kind, bool applyColor) {
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  {
    const CWaitCursor wait;
    // The cursor and the progress display both end at the closing brace, before the controls and
    // windows are updated.
    const CProgressScope progress;
    static constexpr const char* kLabels[] = {"Layer (to 1bpp)", "Layer (to 8bpp)", "Layer (to 32bpp)"};
    // The whole layer is recorded, not just its properties, because the conversion changes its
    // pixels. kind must be one of the three pixel kinds, as there is no label for a vector layer.
    child->Undo.PushLayer(*engine.GetCurrentLayer(), engine.GetCurrentLayerIndex(), kLabels[kind]);
    if (kind == kLayerKind1) {
      engine.ConvertTo1Bit(GetProgressCallback());
    } else if (kind == kLayerKind8) {
      // applyColor matters only in this branch, so the other two conversions are called with
      // false.
      engine.ConvertTo8Bit(applyColor, GetProgressCallback());
    } else {
      engine.ConvertTo32Bit(GetProgressCallback());
    }
    engine.SetModified();
  }
  UpdateLayerControls();
  mainForm_.ResizeDocumentWindows();
}

void TFormLayer::ConvertTo1bpp() { ConvertLayer(kLayerKind1, false); }
void TFormLayer::ConvertTo8bpp(bool applyColor) { ConvertLayer(kLayerKind8, applyColor); }
void TFormLayer::ConvertTo32bpp() { ConvertLayer(kLayerKind32, false); }

void TFormLayer::Convert1bppItemClick() {
  TMDIChild* child = CommandDocument();
  // The order of the two tests matters: the layer is reached only when there is a document.
  // Cancelling returns before ConvertTo1bpp records its undo step.
  if (child == nullptr || !Confirm(*this, *child->Engine->GetCurrentLayer(), "\n\nを 1bppレイヤーに変換しますか？")) {
    return;
  }
  ConvertTo1bpp();
}

void TFormLayer::Convert8bppItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  const CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  if (!Confirm(*this, layer, "\n\nを 8bppレイヤーに変換しますか？")) return;
  // Only a 1-bit layer whose colour is not opaque black leads to the second question; for any
  // other layer applyColor stays false.
  bool applyColor = layer.kind == kLayerKind1 && layer.prop.color != 0xFF000000u;
  // No here still converts the layer, only without applying the colour.
  if (applyColor) applyColor = AskYesNo(*this, Sjis("レイヤーカラーを透明度に適用しますか？"));
  ConvertTo8bpp(applyColor);
}

void TFormLayer::Convert32bppItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || !Confirm(*this, *child->Engine->GetCurrentLayer(), "\n\nを 32bppレイヤーに変換しますか？")) {
    return;
  }
  ConvertTo32bpp();
}

void TFormLayer::LayerRasterItemClick() {
  TMDIChild* child = CommandDocument();
  // Only a vector layer can be rasterised; for other kinds the command does nothing.
  if (child == nullptr || child->Engine->GetCurrentLayer()->kind != kLayerKindVector) return;
  CMangaEngine& engine = *child->Engine;
  // The drawing goes into a temporary image before the new layer is added. Afterwards the current
  // layer would be the new one rather than the vector layer, and a failed drawing would leave an
  // empty layer behind.
  CImageTile32 image;
  {
    const CWaitCursor wait;
    if (!image.Resize(engine.GetWidth(), engine.GetHeight()) ||
        !engine.GetCurrentLayer()->RasterizeToImage32(image, nullptr)) {
      return;
    }
  }
  int index = 0;
  CMangaLayer* added = engine.AddLayer32(index);
  if (added == nullptr) return;
  child->Undo.PushLayerAdd(engine.GetCurrentLayerIndex(), "Layer (Rasterize)");
  // The vector layer is left as it was; its picture goes into the added layer.
  added->pixels32.Copy(image);
  UpdateLayerWhole(engine, *added);
  engine.SetModified();
  FormResize();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshObjectLayout | kRefreshNaviLayout);
}

// --- Attributes of the Layer and Edit menus ---

void TFormLayer::LayerClippingItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetCurrentLayer();
  // The step takes the properties as they are now, so it has to come before the toggle.
  child->Undo.PushLayerProp(engine.GetCurrentLayerIndex(), layer.prop, "Clipping");
  layer.prop.clipping = !layer.prop.clipping;
  engine.SetModified();
  engine.InvalidateAll();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshNaviLayout);
  RepaintList();
}

// InstallCommands passes 0 for the mask item and 1 for the inverse one. Choosing the type already
// in force turns the mask off again through ApplyMaskRule.
void TFormLayer::MaskItemClick(int type) {
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetCurrentLayer();
  child->Undo.PushLayerProp(engine.GetCurrentLayerIndex(), layer.prop, "Mask");
  ApplyMaskRule(layer.prop, type);
  engine.SetModified();
  engine.InvalidateAll();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshNaviLayout);
  RepaintList();
}

// index need not be the current layer: the popup menu passes the row under the pointer. That is
// why this starts from Document() and looks the layer up itself, and an index without a layer ends
// the command before a step is recorded.
void TFormLayer::ForeToLayerColor(int index) {
  TMDIChild* child = Document();
  if (child == nullptr || mainForm_.MangaControl == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer* layer = engine.GetLayer(index);
  if (layer == nullptr) return;
  child->Undo.PushLayerProp(index, layer->prop, "LayerColor");
  layer->prop.color = mainForm_.MangaControl->GetForeColor();
  engine.modified = true;
  // The mark is set on this layer directly, as it may not be the current one.
  layer->MarkChanged();
  engine.InvalidateAll();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshNaviLayout | kRefreshLayerList);
}

// The reverse of ForeToLayerColor. Only the foreground colour changes, not the document, so there
// is no undo step and no modified mark.
void TFormLayer::LayerColorToFore(int index) {
  TMDIChild* child = Document();
  if (child == nullptr || mainForm_.MangaControl == nullptr) return;
  const CMangaLayer* layer = child->Engine->GetLayer(index);
  if (layer == nullptr) return;
  mainForm_.MangaControl->SetForeColor(layer->prop.color);
  mainForm_.RefreshAllWindows(kRefreshForeColor);
}

int TFormLayer::LayerUnderPointer() const {
  TMDIChild* child = Document();
  return child != nullptr ? LayerView->RowAt(&child->View) : -1;
}

// --- Conversions of one kind ---

void TFormLayer::FixHalftone() {
  // Asks nothing and leaves the document windows alone; the menu handler ConvertHalftoneItemClick
  // adds the question before this call and the resize after it.
  TMDIChild* child = CommandDocument();
  if (child == nullptr) return;
  CMangaEngine& engine = *child->Engine;
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    child->Undo.PushLayer(*engine.GetCurrentLayer(), engine.GetCurrentLayerIndex(), "Layer (fix)");
    engine.FixHalftone(GetProgressCallback());
    engine.SetModified();
  }
  UpdateLayerControls();
}

void TFormLayer::ConvertHalftoneItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || !Confirm(*this, *child->Engine->GetCurrentLayer(), "\n\nのハーフトーンを定着させますか？")) {
    return;
  }
  FixHalftone();
  mainForm_.ResizeDocumentWindows();
}

void TFormLayer::ConvertAlphaItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || !Confirm(*this, *child->Engine->GetCurrentLayer(), "\n\nの透過部分を不透明化しますか？")) {
    return;
  }
  CMangaEngine& engine = *child->Engine;
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    // The recorded step needs the pixels as they were, so it precedes MakeOpaque.
    child->Undo.PushLayer(*engine.GetCurrentLayer(), engine.GetCurrentLayerIndex(), "Layer (Opaque)");
    engine.MakeOpaque(GetProgressCallback());
    engine.SetModified();
  }
  mainForm_.ResizeDocumentWindows();
}

void TFormLayer::ConvertBrightItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr ||
      !Confirm(*this, *child->Engine->GetCurrentLayer(), "\n\nを前景色で主線に変換 (輝度->透明度化) しますか？")) {
    return;
  }
  CMangaEngine& engine = *child->Engine;
  // Without a control to supply the foreground colour, opaque black is used.
  const std::uint32_t fore = mainForm_.MangaControl != nullptr ? mainForm_.MangaControl->GetForeColor() : 0xFF000000u;
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    child->Undo.PushLayer(*engine.GetCurrentLayer(), engine.GetCurrentLayerIndex(), "Layer (Line)");
    engine.ConvertToLine(fore, GetProgressCallback());
    engine.SetModified();
  }
  mainForm_.ResizeDocumentWindows();
}

void TFormLayer::EditHomogenItemClick() {
  TMDIChild* child = CommandDocument();
  // Needs the dialog to exist and an 8-bit current layer; otherwise nothing is shown.
  if (child == nullptr || mainForm_.FormHomo == nullptr || child->Engine->GetCurrentLayer()->kind != kLayerKind8) {
    return;
  }
  TFormHomo& dialog = *mainForm_.FormHomo;
  dialog.Prepare(mainForm_.MangaControl != nullptr ? mainForm_.MangaControl->GetForeColor() : 0xFF000000u);
  // Any answer other than OK ends here, before the layer is touched.
  if (dialog.ShowModal() != mrOk) return;
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    LayerHomogenize(child->Event, child->CanvasHandle(), static_cast<std::uint8_t>(dialog.GetValue()),
                    GetProgressCallback());
  }
  mainForm_.ResizeDocumentWindows();
}

// --- The attribute bar ---

void TFormLayer::ComboBoxModeChange() {
  TMDIChild* child = CommandDocument();
  const int mode = ComboBoxMode.GetItemIndex();
  // Modes run from 0 to 3. A negative index, as when nothing is selected, is ignored rather than
  // stored as a byte.
  if (child == nullptr || mode < 0 || mode > 3) return;
  const CWaitCursor wait;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer& layer = *engine.GetCurrentLayer();
  child->Undo.PushLayerProp(engine.GetCurrentLayerIndex(), layer.prop, "Layer Property (Mode)");
  layer.prop.mode = static_cast<std::uint8_t>(mode);
  engine.SetModified();
  engine.InvalidateAll();
  mainForm_.RefreshAllWindows(kRefreshNaviLayout);
  child->RedrawCanvas();
  RepaintList();
}

void TFormLayer::PaintBoxAlphaMouseDown(int x, int y) {
  if (CommandDocument() == nullptr) return;
  OpacityBar.MouseDown(x, y);
  // Runs the move handler at once, so a plain click without any movement already updates the bar
  // and the label.
  PaintBoxAlphaMouseMove(x, y);
}

void TFormLayer::PaintBoxAlphaMouseMove(int x, int y) {
  OpacityBar.MouseMove(x, y);
  // A move outside a drag changes nothing on screen. During a drag only the bar and the percentage
  // follow the pointer; the layer takes its opacity on release, so a whole drag makes one undo
  // step.
  if (!OpacityBar.Dragging) return;
  PaintOpacityBar();
  LabelAlphaValue.SetCaption(LayerOpacityText(static_cast<int>(OpacityBar.GetValue(0))));
}

void TFormLayer::PaintBoxAlphaMouseUp() {
  TMDIChild* child = CommandDocument();
  if (OpacityBar.Dragging && child != nullptr) {
    const CWaitCursor wait;
    CMangaEngine& engine = *child->Engine;
    CMangaLayer& layer = *engine.GetCurrentLayer();
    // Read before MouseUp below ends the drag.
    const int alpha = static_cast<int>(OpacityBar.GetValue(0));
    // Recorded also when the thumb comes back to where it started.
    child->Undo.PushLayerProp(engine.GetCurrentLayerIndex(), layer.prop, "Layer Property (Opacity)");
    // Clamped before the cast, since a byte would wrap and turn 256 into 0.
    layer.prop.alpha = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    engine.SetModified();
    engine.InvalidateAll();
    child->RedrawCanvas();
    RepaintList();
    mainForm_.RefreshAllWindows(kRefreshNaviLayout);
  }
  // Outside the condition, so the drag ends even when the document has gone in the meantime.
  OpacityBar.MouseUp();
  PaintOpacityBar();
}

// Protect and lock are stored with the document but not in its history:
// the document differs from its file all the same.
void TFormLayer::CheckBoxProtectClick() {
  TMDIChild* child = CommandDocument();
  // While updatingControls_ is set, a change of the check box is not taken for a click by the
  // user.
  if (child == nullptr || updatingControls_) return;
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  // An unchanged value returns early, so the document is not marked for nothing.
  if (layer.prop.protectAlpha == CheckBoxProtect.GetChecked()) return;
  layer.prop.protectAlpha = CheckBoxProtect.GetChecked();
  child->MarkUnrecordedChange();
}

void TFormLayer::CheckBoxLockClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || updatingControls_) return;
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  if (layer.prop.locked == CheckBoxLock.GetChecked()) return;
  layer.prop.locked = CheckBoxLock.GetChecked();
  child->MarkUnrecordedChange();
  // Unlike protect, the lock also has the list repainted and the other controls updated.
  RepaintList();
  UpdateLayerControls();
}

// --- Custom layer presets ---

void TFormLayer::SaveLayerAsPreset() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || mainForm_.FormCustomLayer == nullptr) return;
  const CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  TFormCustomLayer& dialog = *mainForm_.FormCustomLayer;
  dialog.EditName.SetText(layer.prop.name);
  dialog.ComboBox.Items().Clear();
  // An empty name marks a free slot. The first free one is preselected: with slots 0 and 1 named
  // and 2 empty, the dialog opens on 2. When all are taken it opens on slot 0.
  int firstFree = -1;
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string& name = Presets[static_cast<std::size_t>(i)].name;
    dialog.ComboBox.Items().Add(name.empty() ? "Undefined" + std::to_string(i) : name);
    if (name.empty() && firstFree == -1) firstFree = i;
  }
  dialog.ComboBox.SetItemIndex(firstFree == -1 ? 0 : firstFree);
  dialog.StatusBar.SetSimpleText(CustomLayerStatusText(layer.kind, layer.prop.alpha, layer.prop.mode));
  if (dialog.ShowModal() != mrOk) return;
  const int slot = dialog.ComboBox.GetItemIndex();
  // The list may have no selection, so the index is checked before it is used on Presets.
  if (slot < 0 || slot >= kPresetCount) return;
  CCustomLayer& p = Presets[static_cast<std::size_t>(slot)];
  // The slot is reset first because the halftone fields are filled only for an 8-bit layer;
  // otherwise those of the preset stored here before would remain.
  p = CCustomLayer{};
  // If the name is left empty, the slot still counts as free and its popup item stays disabled.
  p.name = dialog.EditName.GetText();
  // A kind outside 0 to 3 is stored as 0, and so is a mode above 3 on the next line.
  p.type = layer.kind >= 0 && layer.kind <= 3 ? static_cast<std::uint8_t>(layer.kind) : 0;
  p.mode = layer.prop.mode <= 3 ? layer.prop.mode : 0;
  p.alpha = layer.prop.alpha;
  p.draft = layer.prop.draft;
  p.color = layer.prop.color;
  if (layer.kind == kLayerKind8) {
    p.halftone = layer.prop.halftoneType != 0;
    p.lines = layer.prop.halftoneLine;
  }
}

void TFormLayer::AddLayerFromPreset(int slot) {
  TMDIChild* child = Document();
  if (slot < 0 || slot >= kPresetCount || child == nullptr) return;
  const CCustomLayer& p = Presets[static_cast<std::size_t>(slot)];
  CMangaEngine& engine = *child->Engine;
  int index = 0;
  // The type may be any byte read from the settings. A value above 3 adds no layer, and only the
  // window's own layout and controls are refreshed.
  CMangaLayer* layer = p.type == 0   ? engine.AddLayer1(index)
                       : p.type == 1 ? engine.AddLayer8(index)
                       : p.type == 2 ? engine.AddLayer32(index)
                       : p.type == 3 ? engine.AddLayerVector(index)
                                     : nullptr;
  if (layer != nullptr) {
    // One add step stands for the whole command; the attributes set below get no steps of their
    // own.
    child->Undo.PushLayerAdd(engine.GetCurrentLayerIndex(), "Layer Add");
    // Mode 0 or an unknown mode leaves the new layer with the mode it was created with.
    if (p.mode >= 1 && p.mode <= 3) layer->prop.mode = p.mode;
    layer->SetName(p.name);
    layer->prop.alpha = p.alpha;
    layer->prop.draft = p.draft;
    // The colour is carried over to 1-bit and 8-bit layers only.
    if (layer->kind == kLayerKind1 || layer->kind == kLayerKind8) layer->prop.color = p.color;
    if (layer->kind == kLayerKind8 && p.halftone) {
      // A preset keeps only whether a halftone was on, not its type, so the layer is given type 1
      // with the saved ruling.
      layer->SetHalftone(1, p.lines, true);
      layer->UpdateHalftone();
    }
    engine.SetModified();
    engine.InvalidateAll();
    child->RedrawCanvas();
    mainForm_.RefreshAllWindows(kRefreshNaviLayout | kRefreshObjectLayout);
  }
  FormResize();
  UpdateLayerControls();
}

void TFormLayer::SpeedButtonAddCustomClick() {
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string& name = Presets[static_cast<std::size_t>(i)].name;
    TMenuItem& item = CustomItems[static_cast<std::size_t>(i)];
    // Captions and enabled states are rebuilt on each opening, so a preset saved a moment ago
    // shows up at once. Slots without a name can't be chosen.
    item.SetCaption(PresetItemCaption(i, name));
    item.SetEnabled(!name.empty());
  }
  const QPoint at = QCursor::pos();
  PopupMenuCustom.Popup(at.x(), at.y());
}

// --- Binding ---

void TFormLayer::InstallCommands() {
  // The closures hold this window's pointer, so the items must not fire after the window is gone.
  SetCommand(LayerAdd32Item, [this] { AddLayer32(); });
  SetCommand(LayerAdd8Item, [this] { AddLayer8(); });
  SetCommand(LayerAdd1Item, [this] { AddLayer1(); });
  SetCommand(LayerAddVectorItem, [this] { AddLayerVector(); });
  SetCommand(LayerCopyItem, [this] { LayerCopyItemClick(); });
  SetCommand(LayerRasterItem, [this] { LayerRasterItemClick(); });
  SetCommand(LayerClippingItem, [this] { LayerClippingItemClick(); });
  SetCommand(LayerMaskItem, [this] { MaskItemClick(0); });
  SetCommand(LayerMaskInverseItem, [this] { MaskItemClick(1); });
  SetCommand(LayerPropertyItem, [this] {
    if (TMDIChild* child = CommandDocument()) EditLayerProperty(child->Engine->GetCurrentLayerIndex());
  });
  // The menu item deletes without asking, while the remove button below passes true and asks
  // first.
  SetCommand(LayerDeleteItem, [this] { DeleteCurrentLayer(false); });
  SetCommand(LayerAddCustomCurrentItem, [this] { SaveLayerAsPreset(); });
  for (int i = 0; i < kPresetCount; ++i) {
    // The slot number is captured by value, so each item keeps its own. Both menus lead to the
    // same presets.
    SetCommand(LayerAddCustomItems[static_cast<std::size_t>(i)], [this, i] { AddLayerFromPreset(i); });
    SetCommand(CustomItems[static_cast<std::size_t>(i)], [this, i] { AddLayerFromPreset(i); });
  }
  SetCommand(EditCombineItem, [this] { EditCombineItemClick(); });
  SetCommand(EditHomogenItem, [this] { EditHomogenItemClick(); });
  SetCommand(EditExtendItem, [this] { EditExtendShrinkClick(true); });
  SetCommand(EditShrinkItem, [this] { EditExtendShrinkClick(false); });
  SetCommand(EditZoomItem, [this] { EditZoomItemClick(); });
  // The Edit menu items use the current layer; the two popup items below use the row under the
  // pointer at the moment the command runs.
  SetCommand(EditFore2LayerItem, [this] {
    if (TMDIChild* child = CommandDocument()) ForeToLayerColor(child->Engine->GetCurrentLayerIndex());
  });
  SetCommand(EditLayer2ForeItem, [this] {
    if (TMDIChild* child = CommandDocument()) LayerColorToFore(child->Engine->GetCurrentLayerIndex());
  });
  SetCommand(PopupFore2Layer, [this] {
    if (mainForm_.ActiveView() != nullptr) ForeToLayerColor(LayerUnderPointer());
  });
  SetCommand(PopupLayer2Fore, [this] {
    if (mainForm_.ActiveView() != nullptr) LayerColorToFore(LayerUnderPointer());
  });
  SetCommand(Convert1bppItem, [this] { Convert1bppItemClick(); });
  SetCommand(Convert8bppItem, [this] { Convert8bppItemClick(); });
  SetCommand(Convert32bppItem, [this] { Convert32bppItemClick(); });
  SetCommand(ConvertHalftoneItem, [this] { ConvertHalftoneItemClick(); });
  SetCommand(ConvertAlphaItem, [this] { ConvertAlphaItemClick(); });
  SetCommand(ConvertBrightItem, [this] { ConvertBrightItemClick(); });

  ComboBoxMode.OnChange = [this] {
    // The guard sits here because ComboBoxModeChange does not test the flag itself, as the two
    // check box handlers do.
    if (!updatingControls_) ComboBoxModeChange();
  };
  CheckBoxProtect.OnClick = [this] { CheckBoxProtectClick(); };
  CheckBoxLock.OnClick = [this] { CheckBoxLockClick(); };
  PaintBoxAlpha.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { PaintBoxAlphaMouseDown(x, y); };
  PaintBoxAlpha.OnMouseMove = [this](TShiftState, int x, int y) { PaintBoxAlphaMouseMove(x, y); };
  // Release takes no position: the value comes from the bar as the last move left it.
  PaintBoxAlpha.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { PaintBoxAlphaMouseUp(); };

  SetCommand(SpeedButtonAdd1, [this] { AddLayer1(); });
  SetCommand(SpeedButtonAdd8, [this] { AddLayer8(); });
  SetCommand(SpeedButtonAdd32, [this] { AddLayer32(); });
  SetCommand(SpeedButtonAddVector, [this] { AddLayerVector(); });
  SetCommand(SpeedButtonAddCustom, [this] { SpeedButtonAddCustomClick(); });
  SetCommand(SpeedButtonRemove, [this] { DeleteCurrentLayer(true); });
  // Filled only when empty, so a handler set earlier stays in place.
  if (!Seams.editLayerProperty) Seams.editLayerProperty = [this](int layer) { EditLayerProperty(layer); };
}

}  // namespace tesk
