// The print-options dialog and the print command.
#include "app/TFormPrintOut.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"
#include "view/CMangaView.h"

namespace tesk {
namespace {

// Shows how the document will lie on the printer's paper and then prints it. Prepare asks the
// printer for its geometry, renders one small picture of the document and keeps the sizes;
// DrawPreview composes the view from these alone, so a repaint or a new placement does not render
// the document again. PrintCommand runs the whole sequence, and the job uses the geometry that
// Prepare stored. Prepare must therefore succeed before the dialog is run.
constexpr std::uint32_t kCheckLight = 0xFFFFFFFFu;
constexpr std::uint32_t kCheckDark = 0xFFE8E8E8u;

void Place(TLabel& label, const char* caption, int left, int top) {
  // A null caption marks a label whose text Prepare fills in from the printer.
  label.SetBounds(left, top, 180, 13);
  if (caption != nullptr) label.SetCaption(Sjis(caption));
}

// A one-pixel outline in the colour at half opacity.
void Outline(CImage32& image, int x, int y, int w, int h, std::uint32_t color) {
  if (w <= 0 || h <= 0) return;
  image.FillRectBlend(x, y, w, 1, color, 128);
  if (h > 1) image.FillRectBlend(x, y + h - 1, w, 1, color, 128);
  // The sides leave out the corner rows, since blending a pixel twice at half opacity would make
  // it stronger than the rest. A 5 x 4 outline blends 5 + 5 + 2 + 2 = 14 pixels, each once.
  if (h > 2) {
    image.FillRectBlend(x, y + 1, 1, h - 2, color, 128);
    if (w > 1) image.FillRectBlend(x + w - 1, y + 1, 1, h - 2, color, 128);
  }
}

}  // namespace

TFormPrintOut::TFormPrintOut() {
  MakeDialog(*this, "印刷オプション", 427, 279);
  PaintBox.SetBounds(0, 0, 200, 256);
  Place(LabelName, "プリンタ名", 216, 8);
  Place(LabelPrinterName, nullptr, 232, 24);
  Place(LabelSize, "用紙サイズ", 216, 44);
  Place(LabelPaperWidth, "幅", 232, 60);
  Place(LabelPaperX, nullptr, 264, 60);
  Place(LabelPaperHeight, "高さ", 232, 76);
  Place(LabelPaperY, nullptr, 264, 76);
  Place(LabelReso, "用紙解像度", 216, 96);
  Place(LabelDpi, nullptr, 232, 112);
  Place(LabelMargin, "マージン", 216, 132);
  Place(LabelMarginWidth, "幅", 232, 148);
  Place(LabelMarginX, nullptr, 264, 148);
  Place(LabelMarginHeight, "高さ", 232, 164);
  Place(LabelMarginY, nullptr, 264, 164);
  Place(LabelNum, "印刷部数", 216, 188);
  EditNum.SetBounds(280, 184, 49, 21);
  EditNum.SetText("1");
  UpDownNum.SetBounds(329, 184, 16, 21);
  UpDownNum.SetAssociate(&EditNum);
  UpDownNum.SetMin(1);
  UpDownNum.SetMax(1000);
  UpDownNum.SetPosition(1);
  Place(LabelPos, "印刷位置", 216, 214);
  ComboBoxPos.SetBounds(280, 210, 137, 21);
  ComboBoxPos.SetStyle(TComboBoxStyle::csDropDownList);
  // The order of the items matters: Placement compares the row index with kPrintCentred and takes
  // anything else as top left.
  for (const char* item : {"左上", "中央"}) ComboBoxPos.Items().Add(Sjis(item));
  ComboBoxPos.SetItemIndex(kPrintTopLeft);
  ComboBoxPos.OnChange = [this] { DrawPreview(); };
  MakeButtons(BitBtnOk, BitBtnCancel, 248, 238);
  StatusBar.SetSimplePanel(true);
  PaintBox.OnPaint = [this] { DrawPreview(); };
  OnShow = [this] { FormActivate(); };
}

void TFormPrintOut::FormActivate() { BitBtnOk.SetFocus(); }

bool TFormPrintOut::Prepare(platform::CPrinterDevice& printer, CMangaEngine& engine, platform::TWindowHandle owner) {
  TPrinterGeometry geometry;
  TPrintPreview preview;
  if (!ReadPrinterGeometry(printer, geometry)) {
    MessageDialog(owner, Sjis("プリンタが取得できませんでした"), platform::msgbox::kIconWarning,
                  platform::msgbox::kButtonsOk);
    return false;
  }
  if (!PlacePrintPreview(geometry, Preview.GetWidth(), Preview.GetHeight(), engine.GetWidth(), engine.GetHeight(),
                         engine.GetDpi(), Placement(), preview)) {
    return false;
  }
  // Members change only after both checks have passed, so a failed call leaves the earlier
  // geometry and pictures as they were.
  Geometry = geometry;
  docWidth_ = engine.GetWidth();
  docHeight_ = engine.GetHeight();
  docDpi_ = engine.GetDpi();
  PreviewScaleX = preview.scaleX;
  PreviewScaleY = preview.scaleY;
  PaperImage.Resize(preview.paperWidth, preview.paperHeight);
  {
    const CWaitCursor wait;
    // The thumbnail is rendered only if it has at least one pixel each way and its buffer could be
    // made. The block ends the wait cursor before the labels are filled.
    if (preview.docWidth > 0 && preview.docHeight > 0 && DocumentImage.Resize(preview.docWidth, preview.docHeight)) {
      RenderDocumentThumbnail(&engine, &DocumentImage);
    }
  }
  platform::TPrinterCaps caps;
  printer.GetCaps(caps);
  LabelPrinterName.SetCaption(platform::Utf8ToSjis(caps.name));
  LabelPaperX.SetCaption(LengthLabel(geometry.PaperWidthCm, geometry.PaperWidth));
  LabelPaperY.SetCaption(LengthLabel(geometry.PaperHeightCm, geometry.PaperHeight));
  LabelMarginX.SetCaption(LengthLabel(geometry.OffsetXCm, geometry.OffsetX));
  LabelMarginY.SetCaption(LengthLabel(geometry.OffsetYCm, geometry.OffsetY));
  LabelDpi.SetCaption(DpiLabel(geometry.DpiX));
  return true;
}

void TFormPrintOut::DrawPreview() {
  Preview.FillChecker(kCheckLight, kCheckDark, 8);
  // The paper is whitened on each draw, or the document would remain visible at its former
  // position after a change of placement.
  PaperImage.Fill(0xFFFFFFFFu);
  TPrintPreview preview;
  // The resolution is 0 until Prepare has succeeded, and then only blank paper is drawn. The
  // position is worked out anew here because the placement may have changed since.
  if (docDpi_ > 0 && PlacePrintPreview(Geometry, Preview.GetWidth(), Preview.GetHeight(), docWidth_, docHeight_,
                                       docDpi_, Placement(), preview)) {
    PaperImage.BltCopy(preview.docX, preview.docY, DocumentImage);
    Outline(PaperImage, preview.docX, preview.docY, DocumentImage.GetWidth(), DocumentImage.GetHeight(),
            0xFF0000FFu);
  }
  // Centres the paper in the view: 180 wide in 200 gives 100 - 90 = 10 on the left.
  const int px = Preview.GetWidth() / 2 - PaperImage.GetWidth() / 2;
  const int py = Preview.GetHeight() / 2 - PaperImage.GetHeight() / 2;
  Preview.BltCopy(px, py, PaperImage);
  // Drawn after the paper is copied, which would otherwise cover it.
  Outline(Preview, px, py, PaperImage.GetWidth(), PaperImage.GetHeight(), 0xFF000000u);
  if (PaintBox.Widget() != nullptr) Preview.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Widget()), 0, 0);
}

bool PrintCommand(TFormPrintOut& dialog, platform::CPrinterDevice& printer, CMangaEngine& engine,
                  platform::TWindowHandle owner, const std::function<bool(TFormPrintOut&)>& runDialog) {
  if (!dialog.Prepare(printer, engine, owner)) return false;
  // The copies go back to 1 for each command, even if the same dialog object is used again.
  dialog.UpDownNum.SetPosition(1);
  dialog.UpDownNum.SetEnabled(true);
  dialog.EditNum.SetEnabled(true);
  const bool ok = runDialog ? runDialog(dialog) : dialog.ShowModal() == mrOk;
  if (!ok) return false;
  // The copies are set only after OK, so cancelling leaves the printer's setting alone.
  printer.SetCopies(dialog.UpDownNum.GetPosition());
  // The scope lasts until the return value has been worked out, and so covers the whole print job.
  const CProgressScope progress;
  return PrintDocument(printer, engine, dialog.Geometry, dialog.Placement(), GetProgressCallback());
}

}  // namespace tesk
