// The panel division dialog: layout, the gaps from the settings, the OK
// rule, the preview, and the document window's division through it.
#include "panels/TFormKomaDiv.h"

#include "app/DialogLayout.h"
#include "app/DocumentSeams.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/PanelDivision.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/EngineSeams.h"
#include "image/ImageTypes.h"
#include "platform_qt/WindowHandle.h"

#include <algorithm>
#include <memory>

namespace tesk {
namespace {

// Asks for the rows, columns and gaps of a panel division, draws a small picture of the grid and,
// on OK, divides the frame under the document's pop-up point. The counts are taken from the
// up-down positions, but the gaps from the edit texts, so a gap beyond the arrows' range is kept.
// InstallPanelDivisionDialog ties the dialog to the main form through a holder that the window
// factory fills.
constexpr TPaintColor kInk{0xFF000000, 255};

}  // namespace

// The texts "5" and "x" give 5 and 0, while "x" and "5" give 0 and 0, since the second is not read
// after the first fails.
void ReadDivisionGaps(const std::string& textX, const std::string& textY, int& gapX, int& gapY) {
  gapX = gapY = 0;
  std::int32_t value = 0;
  if (!TryStrToInt(textX, value)) return;
  gapX = value;
  if (TryStrToInt(textY, value)) gapY = value;
}

TFormKomaDiv::TFormKomaDiv(const TViewSettings& settings)
    : PreviewImage(kPreviewWidth, kPreviewHeight), settings_(settings) {
  MakeDialog(*this, "コマ分割", 265, 235);
  PlaceControls({
      {&GroupBoxDiv, 8, 6, 150, 84, "分割数"},
      {&LabelRow, 12, 26, 30, 13, "横"},
      {&EditRow, 46, 22, 50, 21},
      {&UpDownRow, 96, 22, 16, 21},
      {&LabelColumn, 12, 54, 30, 13, "縦"},
      {&EditColumn, 46, 50, 50, 21},
      {&UpDownColumn, 96, 50, 16, 21},
      {&GroupBoxMargin, 8, 98, 249, 92, "マージン"},
      {&LabelLeftRight, 12, 26, 30, 13, "左右"},
      {&EditFrameMarginX, 46, 22, 50, 21},
      {&UpDownFrameMarginX, 96, 22, 16, 21},
      {&LabelUpDown, 12, 54, 30, 13, "上下"},
      {&EditFrameMarginY, 46, 50, 50, 21},
      {&UpDownFrameMarginY, 96, 50, 16, 21},
      {&LabelUnit, 124, 26, 30, 13, "単位"},
      {&ComboBoxFrameMarginUnit, 158, 22, 80, 21},
      {&ButtonInit, 158, 50, 80, 25, "初期化"},
      {&PaintBox, 167, 13, kPreviewWidth, kPreviewHeight},
  });
  // Serves only as a place: PaintPreview draws on the form's client area at this control's left
  // and top.
  PaintBox.Hide();
  AttachUpDown(UpDownRow, EditRow, 1, 100, 2);
  AttachUpDown(UpDownColumn, EditColumn, 1, 100, 1);
  AttachUpDown(UpDownFrameMarginX, EditFrameMarginX, 0, 100, 3);
  AttachUpDown(UpDownFrameMarginY, EditFrameMarginY, 0, 100, 3);
  EditFrameMarginX.SetImeEnabled(false);
  EditFrameMarginY.SetImeEnabled(false);
  ComboBoxFrameMarginUnit.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* unit : {"mm", "pixel"}) ComboBoxFrameMarginUnit.Items().Add(unit);
  ComboBoxFrameMarginUnit.SetItemIndex(0);
  MakeButtons(BitBtnOk, BitBtnCancel, 44, 202);

  ButtonInit.OnClick = [this] { ButtonInitClick(); };
  // Typing and the arrows both end in CountChanged, so the picture and the OK button follow either
  // way.
  EditRow.OnKeyUp = [this](std::uint16_t&, TShiftState) { CountChanged(); };
  EditColumn.OnKeyUp = [this](std::uint16_t&, TShiftState) { CountChanged(); };
  UpDownRow.OnClick = [this](TUDBtnType) { CountChanged(); };
  UpDownColumn.OnClick = [this](TUDBtnType) { CountChanged(); };
  OnShow = [this] { FormActivate(); };
  // The backing image keeps what was drawn; a paint event draws only the first time.
  OnPaint = [this] {
    if (!drawn_) PaintPreview();
  };
}

void TFormKomaDiv::FormActivate() {
  if (FirstActivation) {
    ResetMargins();
    FirstActivation = false;
  }
  FocusAll(EditRow);
  UpdateOkButton();
  // PaintPreview returns without drawing when a count is 0; with the flag cleared first, the next
  // paint event tries again.
  drawn_ = false;
  PaintPreview();
}

void TFormKomaDiv::ResetMargins() {
  // Positions go first and texts after them, so whatever the arrows write into the edits is
  // replaced by the settings' own values.
  UpDownFrameMarginX.SetPosition(settings_.frameMarginX);
  UpDownFrameMarginY.SetPosition(settings_.frameMarginY);
  // A stored gap beyond the arrows' range is shown as it is.
  EditFrameMarginX.SetText(IntToString(settings_.frameMarginX));
  EditFrameMarginY.SetText(IntToString(settings_.frameMarginY));
  // Only units 0 and 1 have an item: a stored 5 selects pixel, a negative value mm.
  ComboBoxFrameMarginUnit.SetItemIndex(std::clamp(settings_.frameMarginUnit, 0, 1));
}

void TFormKomaDiv::UpdateOkButton() {
  // The product is taken in 64 bits so that it cannot overflow. One row by one column gives 1 and
  // turns OK off.
  BitBtnOk.SetEnabled(static_cast<long long>(UpDownRow.GetPosition()) * UpDownColumn.GetPosition() > 1);
}

void TFormKomaDiv::CountChanged() {
  PaintPreview();
  UpdateOkButton();
}

void TFormKomaDiv::PaintPreview() {
  const int rows = UpDownRow.GetPosition();
  const int columns = UpDownColumn.GetPosition();
  // Without a grid to show, the earlier picture stays.
  if (rows == 0 || columns == 0) return;
  const double w = PreviewImage.GetWidth(), h = PreviewImage.GetHeight();
  PreviewImage.Fill(0xFFFFFFFF);
  CImage32::DrawRect(PreviewImage, 0, 0, PreviewImage.GetWidth(), PreviewImage.GetHeight(), kInk);
  // Each line is worked out from its own index, so rounding does not add up: three columns in a
  // width of 75 split at 25 and 50.
  for (int i = 1; i < columns; ++i) CImage32::DrawLine(PreviewImage, i * w / columns, 0, i * w / columns, h, kInk);
  for (int i = 1; i < rows; ++i) CImage32::DrawLine(PreviewImage, 0, i * h / rows, w, i * h / rows, kInk);
  PreviewImage.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), PaintBox.GetLeft(), PaintBox.GetTop());
  drawn_ = true;
}

TPanelDivision TFormKomaDiv::Division() const {
  TPanelDivision d;
  ReadDivisionGaps(EditFrameMarginX.GetText(), EditFrameMarginY.GetText(), d.gapX, d.gapY);
  d.unit = ComboBoxFrameMarginUnit.GetItemIndex();
  d.rows = UpDownRow.GetPosition();
  d.columns = UpDownColumn.GetPosition();
  return d;
}

void DividePanelWithDialog(TFormKomaDiv& dialog, TMDIChild& document) {
  if (ShowModalFrom(dialog, document) != mrOk) return;
  const CWaitCursor wait;
  const TPanelDivision d = dialog.Division();
  DivideFrameGrid(document.Event, document.CanvasHandle(), TruncateToInt32(document.Event.moveSnapPos.x),
                  TruncateToInt32(document.Event.moveSnapPos.y), d.rows, d.columns, d.gapX, d.gapY, d.unit);
}

// The factory, the seam and the caller share the holder, so the dialog lives until the last of
// them lets go.
std::shared_ptr<std::unique_ptr<TFormKomaDiv>> InstallPanelDivisionDialog(TMainForm& mainForm) {
  auto holder = std::make_shared<std::unique_ptr<TFormKomaDiv>>();
  // The dialog keeps a reference to mainForm.MangaSystem.view, so the main form must outlive it.
  mainForm.Windows().RegisterWindow("TFormKomaDiv", [&mainForm, holder] {
    *holder = std::make_unique<TFormKomaDiv>(mainForm.MangaSystem.view);
  });
  mainForm.DocumentSeams.divideFrameDialog = [holder](TMDIChild& document) {
    // A request that comes before the factory has run is ignored.
    if (*holder) DividePanelWithDialog(**holder, document);
  };
  return holder;
}

}  // namespace tesk
