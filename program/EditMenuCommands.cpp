// The document-wide Edit items and the File menu's rasterising: each shows
// its dialog on the active document and runs its command on OK.
#include "program/EditMenuCommands.h"

#include "app/DialogLayout.h"
#include "app/EditDialogs.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/ClipboardImages.h"
#include "commands/DocumentCommands.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"

namespace tesk {
namespace {

constexpr std::uint8_t kMsgResizeCaption = 24;
constexpr std::uint8_t kMsgResampleCaption = 25;

// The document window a command may run on: still the active one after a
// modal dialog (it may have been closed meanwhile), with no pending
// transform holding lifted pixels, and no operation running.
bool StillActive(TMainForm& form, const TMDIChild& child) {
  // The address is compared first and && stops at a mismatch, so the fields of a window closed
  // during the dialog are not read.
  return form.ActiveChild() == &child && child.Engine && !child.View.transformActive && !form.IsBusy();
}

// Answers the flags of ResampleDocument, or 0 when the dialog is missing or cancelled or the
// document no longer qualifies.
std::uint32_t ResampleWithDialog(TMainForm& form, TMDIChild& child) {
  if (!form.FormResample || !StillActive(form, child)) return 0;
  // Taken before the dialog opens, this reference is used afterwards only once StillActive has
  // passed again.
  CMangaEngine& doc = *child.Engine;
  TFormResample& dialog = *form.FormResample;
  dialog.Prepare(&doc, doc.GetWidth(), doc.GetHeight(), 0, GetUiMessage(kMsgResampleCaption), true);
  dialog.BeforeShow();
  if (ShowModalFrom(dialog, form) != mrOk || !StillActive(form, child)) return 0;
  TResampleRequest request;
  request.width = dialog.SizeEdit.WidthPixels;
  request.height = dialog.SizeEdit.HeightPixels;
  request.dpiText = dialog.EditDpi.GetText();
  request.fontMissing = form.HasMissingFonts(doc);
  // The flags are kept until the dither update below has run, since that must see the new
  // resolution. It runs even when they are 0.
  const std::uint32_t flags = ResampleDocument(child.Event, child.CanvasHandle(), request, GetProgressCallback());
  // The shared ditherer follows the resolution.
  if (form.MainSeams.updateDitherSetup) form.MainSeams.updateDitherSetup(child);
  return flags;
}

std::uint32_t ResizeWithDialog(TMainForm& form, TMDIChild& child) {
  if (!form.FormResize2 || !StillActive(form, child)) return 0;
  TFormResize2& dialog = *form.FormResize2;
  dialog.Prepare(child.Engine.get(), GetUiMessage(kMsgResizeCaption));
  if (ShowModalFrom(dialog, form) != mrOk || !StillActive(form, child)) return 0;
  return ResizeCanvas(child.Event, child.CanvasHandle(), dialog.SizeEdit.WidthPixels, dialog.SizeEdit.HeightPixels,
                      dialog.Anchor, GetProgressCallback());
}

std::uint32_t CombineWithDialog(TMainForm& form, TMDIChild& child) {
  if (!StillActive(form, child)) return 0;
  TRasterizeOptions options;
  // The order matters: || tests StillActive only after the dialog has closed with OK, so it judges
  // the state the command will meet.
  if (!AskRasterizeOptions(form, *child.Engine, options) || !StillActive(form, child)) return 0;
  return CombineLayers(child.Event, options, GetProgressCallback());
}

// The active document flattened and handed to the sink.
void RasterOut(TMainForm& form, const TRasterSink& sink) {
  // The window is fetched once, before the dialog. If another document is active afterwards, the
  // second StillActive fails and nothing is rasterised, rather than the wrong document.
  TMDIChild* child = form.ActiveChild();
  if (child == nullptr || !StillActive(form, *child)) return;
  TRasterizeOptions options;
  if (!AskRasterizeOptions(form, *child->Engine, options) || !StillActive(form, *child)) return;
  RasterOutDocument(*child->Engine, options, sink, GetProgressCallback());
}

}  // namespace

// Writes options only after OK; on false they keep the caller's values.
bool AskRasterizeOptions(TMainForm& form, const CMangaEngine& document, TRasterizeOptions& options) {
  if (!form.FormRasterizeOption) return false;
  TFormRasterizeOption& dialog = *form.FormRasterizeOption;
  // The index still standing in the combo box is an input here, so it has to be read before the
  // box is set below.
  const TRasterizeDialogState state = PrepareRasterizeDialog(document, dialog.ComboBoxBpp.GetItemIndex());
  dialog.ComboBoxBpp.SetEnabled(true);
  // A negative index would leave no depth selected, so -1 becomes 0, while 1 stays 1.
  dialog.ComboBoxBpp.SetItemIndex(state.depthIndex < 0 ? 0 : state.depthIndex);
  dialog.CheckBoxHalftone.SetEnabled(state.halftoneEnabled);
  dialog.CheckBoxColor.SetEnabled(state.colorEnabled);
  if (ShowModalFrom(dialog, form) != mrOk) return false;
  // Narrows the choice to 0 or 1: index 1 gives 1, and everything else, including -1 for no
  // selection, gives 0.
  options.depthIndex = dialog.ComboBoxBpp.GetItemIndex() == 1 ? 1 : 0;
  options.forceColor = dialog.CheckBoxColor.GetChecked();
  options.ignoreHalftone = dialog.CheckBoxHalftone.GetChecked();
  return true;
}

void InstallEditMenuCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    TMainWindowSeams& s = form.MainSeams;
    // These handlers capture form by reference and sit in its own MainSeams, so form must outlive
    // every call to them.
    s.resampleDocument = [&form](TMDIChild& child) { return ResampleWithDialog(form, child); };
    s.resizeCanvas = [&form](TMDIChild& child) { return ResizeWithDialog(form, child); };
    s.combineLayers = [&form](TMDIChild& child) { return CombineWithDialog(form, child); };
    s.rasterizeToNewDocument = [&form] {
      RasterOut(form, [&form](const CImageTile32* image32, const CImageTile8* image8, int dpi) {
        // A null result means no document was made: the sink reports false and leaves the windows'
        // sizes alone.
        if (form.NewDocumentFromTiles(image32, image8, nullptr, dpi) == nullptr) return false;
        form.ResizeDocumentWindows();
        return true;
      });
    };
    s.rasterizeToClipboard = [&form] {
      RasterOut(form, [](const CImageTile32* image32, const CImageTile8* image8, int) {
        // The 32-bit image is preferred; when it is null, image8 is dereferenced unchecked, so the
        // caller must supply one of the two. The resolution is not used.
        return image32 != nullptr ? CopyImageToClipboard(*image32) : CopyImageToClipboard(*image8);
      });
    };
  });
}

}  // namespace tesk
