// The object window's property command: the dialog that fits the current
// layer's object by its kind (or a raster layer's information row), with
// the copies that let Cancel restore the object and OK record the state from
// before the dialog as one undo step.
#include "panels/TFormObject.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/ObjectEditCommands.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/RefreshFlags.h"
#include "panels/TFormDither.h"
#include "panels/TFormObjectComic.h"
#include "panels/TFormObjectImg.h"
#include "panels/TFormObjectProperty.h"
#include "panels/TFormObjectText.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"
#include "vector/CMangaVector.h"

namespace tesk {
namespace {

// Checks document, layer and lock, then hands the current object to the editor for its kind, or a
// raster layer to its own commands. The editors share a pattern: load a kept dialog, save a copy,
// run it, and on Cancel put the copy back. On OK the undo step must be recorded from the earlier
// state before the new values are stored, because an open dialog may already have changed the
// object. CommitObjectEdit closes an accepted object edit by marking the document modified and
// redrawing the layer. The dither setup and the 3D scene depart from this pattern.
constexpr std::uint8_t kMsgFontMissing = 91;
constexpr std::uint8_t kMsgLayerLocked = 139;
constexpr std::uint8_t kMsgEditText = 203;
constexpr std::uint8_t kMsgEditTexts = 205;

}  // namespace

// Made on first use and kept. The callback is given only once, so it captures just this and
// ignores its argument: the edited object differs from run to run.
TFormObjectProperty& TFormObject::FormObjectProperty() {
  if (!dialogs_.property) {
    dialogs_.property = std::make_unique<TFormObjectProperty>([this](CMangaVector&) { RefreshEditedObject(); });
  }
  return *dialogs_.property;
}

TFormDither& TFormObject::FormDither() {
  if (!dialogs_.dither) dialogs_.dither = std::make_unique<TFormDither>();
  return *dialogs_.dither;
}

// Owned by the main window, as the add dialogs are: above every tool window,
// and the keyboard back with the main window afterwards.
TModalResult TFormObject::RunPropertyDialog(TForm& dialog) {
  return runPropertyDialog ? runPropertyDialog(dialog) : ShowModalFrom(dialog, mainForm_);
}

void TFormObject::ObjectPropertyItemClick() {
  TMDIChild* child = Document();
  const CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  // An index of -1 is still passed on, since DispatchVectorProperty deals with raster layers
  // before it looks at the index.
  const int index = layer != nullptr && layer->GetObjectCount() > 0 ? layer->objects.objects.GetCurrentIndex() : -1;
  DispatchVectorProperty(index);
}

void TFormObject::DispatchVectorProperty(int index) {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  CMangaLayer* layer = child->Engine->GetCurrentLayer();
  if (layer == nullptr) return;
  const auto warnLocked = [this] {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgLayerLocked), platform::msgbox::kIconWarning,
                  platform::msgbox::kButtonsOk);
  };
  // The raster branch has to come before the index test, as such a layer may arrive with -1. The
  // lock is tested in both branches, for vector layers after the index, so a locked vector layer
  // with no current object gives no message.
  if (layer->kind != kLayerKindVector) {
    if (layer->prop.locked) {
      warnLocked();
      return;
    }
    DispatchRasterLayer(*child, *layer);
    return;
  }
  if (index == -1) return;
  if (layer->prop.locked) {
    warnLocked();
    return;
  }
  auto* object = dynamic_cast<CMangaVector*>(layer->GetObjectAt(index));
  if (object == nullptr) return;
  // Only the text editor acts on several objects; the other kinds edit just the object at index,
  // whatever else is selected. With several selected the view stays where it is.
  const bool several = layer->objects.CountSelected() >= 2;
  if (!several) BringObjectIntoView(*child, *object);
  switch (object->GetKind()) {
    case kVectorKindText: EditTextObject(*child, *layer, *object, index, several); break;
    case kVectorKindImage: EditImageObject(*child, *layer, *object, index); break;
    case kVectorKindComicTemplate: EditComicTemplate(*child, *layer, *object, index); break;
    case kVectorKindScene3D: EditScene3D(*child, *layer, *object, index); break;
    default: EditShapeObject(*child, *layer, *object, index); break;
  }
  // Reached after Cancel too, since the editors return here either way.
  mainForm_.RefreshAllWindows(kRefreshLayerList);
}

// --- Raster layers: the information rows ---

void TFormObject::DispatchRasterLayer(TMDIChild& child, const CMangaLayer& layer) {
  if (layer.kind == kLayerKind1) {
    EditDither(child);
    return;
  }
  // The command depends on the information row under the pointer. On an 8-bit layer row 0 opens
  // the levels and row 1 the halftone; on the remaining raster kind rows 0 and 1 both open the
  // levels, with the row number passed on. Other rows do nothing.
  const int row = ListPanel->GetHoveredBox(layer.kind == kLayerKind8 ? 8 : 32);
  if (layer.kind == kLayerKind8 && row == 1) {
    if (Seams.editLayerHalftone) {
      const CWaitCursor wait;
      Seams.editLayerHalftone(child.Engine->GetCurrentLayerIndex());
    }
    return;
  }
  const bool levels = layer.kind == kLayerKind8 ? row == 0 : row == 0 || row == 1;
  if (levels && Seams.executeFilterLevel) Seams.executeFilterLevel(row);
}

void TFormObject::EditDither(TMDIChild& child) {
  // A reference to the main window's one setup, not a value of the layer, so an accepted change
  // reaches beyond this document. No undo step is recorded here.
  CDither& dither = mainForm_.MangaSystem.dither;
  TFormDither& dialog = FormDither();
  dialog.LoadSetup(dither);
  if (RunPropertyDialog(dialog) != mrOk) return;
  // The dialog takes OK only with a ruling the screen accepts.
  if (const std::optional<int> lines = dialog.Ruling()) dither.SetScreen(*lines, child.Engine->GetDpi());
  UpdateDitherSetup(dialog, dither, child.Engine->GetDpi(), true);
  RepaintList();
}

// --- Vector layers ---

void TFormObject::BringObjectIntoView(TMDIChild& child, const CMangaVector& object) {
  const NRECT frame = object.GetBoundingFrame();
  const double cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
  double wx = 0.0, wy = 0.0;
  child.View.CanvasToWindow(cx, cy, &wx, &wy);
  // Only the centre is tested, so an object whose edges lie outside the view is not scrolled. The
  // upper bounds are exclusive: in a view 800 wide, wx 799 counts as visible and 800 does not.
  if (wx >= 0 && wx < child.View.GetClientWidth() && wy >= 0 && wy < child.View.GetClientHeight()) return;
  const CWaitCursor wait;
  child.View.ScrollToCanvasPoint(cx, cy);
  mainForm_.RefreshAllWindows(kRefreshDocumentLayout);
}

void TFormObject::CommitObjectEdit(TMDIChild& child, CMangaLayer& layer) {
  child.Engine->SetModified();
  mainForm_.RefreshAllWindows(RefreshObjectLayer(child.View, layer));
}

// One object can be previewed live and is recorded as a single object. With several, the controls
// start from the current one, its text is kept out of the dialog, and the style goes to every
// selected text object of the layer.
void TFormObject::EditTextObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index,
                                 bool several) {
  const std::string font = object.GetTextFontName();
  int found = -1;
  if (!mainForm_.FontList.FindIndex(font, found)) {
    const std::uint8_t answer =
        MessageDialog(platform_qt::ToWindowHandle(child.Widget()), GetUiMessage(kMsgFontMissing) + "\n\n" + font,
                      platform::msgbox::kIconWarning, platform::msgbox::kButtonsOkCancel);
    // Asked before the dialog is loaded, so declining leaves object and dialog as they were.
    if (answer != platform::msgbox::kAnswerOk) return;
  }
  TFormObjectText& dialog = FormObjectText();
  {
    const CWaitCursor wait;
    dialog.FillFonts();
    dialog.LoadObject(object);
    // The whole object, its rendered image, depth and place with it.
    dialog.SavedObject.Assign(object, child.Engine.get());
    dialog.CheckBoxPreview.SetEnabled(!several);
    dialog.SpeedButton.SetEnabled(dialog.HasRecentFonts());
    if (several) {
      dialog.Memo.Hide();
      dialog.Memo.Lines().Clear();
    } else {
      // The dialog is reused, so the Hide from an earlier run with several objects has to be
      // undone.
      dialog.Memo.Show();
    }
    dialog.SetCaption(GetUiMessage(several ? kMsgEditTexts : kMsgEditText));
  }
  if (RunPropertyDialog(dialog) != mrOk) {
    // With several objects the preview box is disabled and nothing was changed yet, so there is
    // nothing to put back.
    if (!several) {
      object.Assign(dialog.SavedObject, child.Engine.get());
      RefreshEditedObject();
    }
    return;
  }
  const CWaitCursor wait;
  const int layerIndex = child.Engine->GetCurrentLayerIndex();
  if (several) {
    // The whole layer is recorded once, ahead of the loop, so a single undo takes back the change
    // in all the objects.
    child.Undo.PushLayer(layer, layerIndex, "Vector Property");
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      auto* text = dynamic_cast<CMangaVector*>(layer.GetObjectAt(i));
      if (text == nullptr || !layer.IsObjectSelected(i) || text->GetKind() != kVectorKindText) continue;
      // False keeps each object's own lines and name; only the style is shared. Each is then
      // rendered again with it.
      dialog.StoreObject(*text, false);
      text->RenderText();
    }
  } else {
    // Takes the previewed changes out before the record is made; otherwise undo would return to
    // the last preview instead of the state from before the dialog.
    object.Assign(dialog.SavedObject, child.Engine.get());
    child.Undo.PushVectorObject(object, layerIndex, index, "Vector Property");
    dialog.StoreObject(object, true);
    object.RenderText();
  }
  CommitObjectEdit(child, layer);
  AddRecentFont(dialog.ComboBoxFont.GetText());
}

void TFormObject::EditImageObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index) {
  TFormObjectImg& dialog = FormObjectImg();
  dialog.LoadObject(object);
  // Only prop is copied, where the text editor copies the whole object, so Cancel restores nothing
  // outside prop.
  dialog.SavedProp = object.prop;
  dialog.LoadPicture(object);
  if (RunPropertyDialog(dialog) != mrOk) {
    object.prop = dialog.SavedProp;
    RefreshEditedObject();
    return;
  }
  // The live changes out first, so that the record holds the state from before.
  object.prop = dialog.SavedProp;
  child.Undo.PushVectorObject(object, child.Engine->GetCurrentLayerIndex(), index, "Vector Property");
  object.SetName(dialog.EditName.GetText());
  dialog.StoreObject(object.prop);
  CommitObjectEdit(child, layer);
}

void TFormObject::EditComicTemplate(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index) {
  TFormObjectComic& dialog = FormObjectComic();
  dialog.LoadObject(object);
  dialog.SavedProp = object.prop;
  dialog.EditName.SetText(object.prop.name);
  if (RunPropertyDialog(dialog) != mrOk) {
    object.prop = dialog.SavedProp;
    RefreshEditedObject();
    return;
  }
  // PushVectorObject gets the object itself, so prop must be back in its saved state by then; the
  // name and the dialog's values follow after the record.
  object.prop = dialog.SavedProp;
  child.Undo.PushVectorObject(object, child.Engine->GetCurrentLayerIndex(), index, "Comic Template");
  object.SetName(dialog.EditName.GetText());
  dialog.StoreObject(object.prop);
  object.ResizeThumbnail();
  object.UpdateThumbnail();
  CommitObjectEdit(child, layer);
}

void TFormObject::EditScene3D(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index) {
  if (!Seams.editScene3D) return;
  const int layerIndex = child.Engine->GetCurrentLayerIndex();
  // The scene editor decides when the undo step is recorded, and has to call back before it
  // changes the object. The callback refers to locals, so it is valid only during this call. No
  // copy is kept here: after a false result the object is merely redrawn.
  const bool ok = Seams.editScene3D(
      object, [&] { child.Undo.PushVectorObject(object, layerIndex, index, "Vector(3D)"); });
  if (!ok) {
    RefreshEditedObject();
    return;
  }
  object.ResizeThumbnail();
  object.UpdateThumbnail();
  layer.UpdateThumbnail();
  CommitObjectEdit(child, layer);
}

void TFormObject::EditShapeObject(TMDIChild& child, CMangaLayer& layer, CMangaVector& object, int index) {
  TFormObjectProperty& dialog = FormObjectProperty();
  dialog.LoadObject(object);
  dialog.SavedProp = object.prop;
  if (RunPropertyDialog(dialog) != mrOk) {
    object.prop = dialog.SavedProp;
    RefreshEditedObject();
    return;
  }
  // The saved properties are recorded directly, so live changes need not be taken out of the
  // object first, as the image and comic editors must do.
  child.Undo.PushVectorProp(dialog.SavedProp, child.Engine->GetCurrentLayerIndex(), index, "Vector Property");
  object.SetName(dialog.EditName.GetText());
  dialog.StoreObject(object.prop);
  object.UpdateThumbnail();
  CommitObjectEdit(child, layer);
  mainForm_.RefreshAllWindows(kRefreshObjectList | kRefreshDocumentLayout | kRefreshNaviLayout);
}

}  // namespace tesk
