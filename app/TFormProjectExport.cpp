// The page-number style dialog.
#include "app/TFormProjectExport.h"

#include "app/DialogLayout.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "platform/CFontList.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "project/CMangaViewProject.h"
#include "vector/CTextBalloon.h"
#include "vector/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// Edits the page-number style of a project, with the page following each change. Control events
// call ApplyToProject, which has ReadStyle write straight into the project's style and then
// refreshes the current page. EditNombreStyle wraps this: it keeps a copy of the style, fills the
// controls, runs the dialog, and either saves the project or puts the copy back. The preview is
// separate, drawn from the font and edge controls and not from the project.
constexpr int kHiddenPosition = 3;  // "隠しノンブル": no adjustment applies
constexpr int kMostEdgePixels = 64;
constexpr int kPreviewDpi = 600;
constexpr std::uint32_t kPreviewGrey = 0xFF808080u;

void RunOnKeyUp(TControl& control, std::function<void()> run) {
  control.OnKeyUp = [run = std::move(run)](std::uint16_t&, TShiftState) { run(); };
}

}  // namespace

TFormProjectExport::TFormProjectExport(const CFontList& fonts) : fonts_(fonts) {
  MakeDialog(*this, "ノンブル設定 (プロジェクト)", 305, 302);
  PlaceControls({
      {&GroupBox, 8, 4, 289, 182, "ノンブル設定"},
      {&LabelAlign, 12, 22, 76, 13, "配置"},
      {&ComboBoxAlign, 96, 18, 180, 21},
      {&LabelFont, 12, 50, 76, 13, "フォント"},
      {&ComboBoxFont, 96, 46, 180, 21},
      {&LabelPt, 12, 78, 80, 13, "フォントサイズ"},
      {&ComboBoxPt, 96, 74, 64, 21},
      {&LabelPts, 166, 78, 30, 13, "pts"},
      {&CheckBoxEdge, 12, 104, 76, 17, "白ふち"},
      {&LabelEdge, 96, 106, 44, 13, "ふち幅"},
      {&ComboBoxEdge, 144, 102, 50, 21},
      {&LabelPixel, 200, 106, 30, 13, "px"},
      {&EditInsideMm, 12, 130, 56, 21},
      {&LabelInside, 96, 134, 180, 13, "mm 内側に調整して配置"},
      {&EditUpperMm, 12, 154, 56, 21},
      {&LabelUpper, 96, 158, 180, 13, "mm 上側に調整して配置"},
      {&PaintBox, 8, 191, 281, 69},
  });
  MakeButtons(BitBtnOk, BitBtnCancel, 64, 268);
  ComboBoxAlign.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"中央", "外側", "内側", "隠しノンブル"}) ComboBoxAlign.Items().Add(platform::Utf8ToSjis(item));
  ComboBoxFont.SetStyle(TComboBoxStyle::csDropDownList);
  // The entries are only suggestions: ReadStyle parses whatever text the box holds, and the key-up
  // handler applies typed values.
  for (const char* item : {"8", "10", "12", "14", "18", "22"}) ComboBoxPt.Items().Add(item);
  ComboBoxPt.SetText("10");
  for (const char* item : {"1", "2", "3", "4", "5", "6", "7", "8"}) ComboBoxEdge.Items().Add(item);
  ComboBoxEdge.SetText("3");
  AttachUpDown(UpDownInside, EditInsideMm, -1000, 1000, 0);
  AttachUpDown(UpDownUpper, EditUpperMm, -1000, 1000, 0);
  ComboBoxAlign.SetItemIndex(0);
  // The buffer takes its size from the paint box, so this must follow PlaceControls.
  Preview.Resize(PaintBox.GetWidth(), PaintBox.GetHeight());

  OnShow = [this] { FormActivate(); };
  PaintBox.OnPaint = [this] { DrawPreview(); };
  ComboBoxFont.OnClick = [this] {
    // ReadStyle writes the font only once this is set. Until then the project keeps its font name,
    // even one that is not in the font list.
    fontPicked = true;
    DrawPreview();
    ApplyToProject();
  };
  ComboBoxAlign.OnClick = [this] {
    UpdateEnabled();
    ApplyToProject();
  };
  // No redraw here: the preview uses a fixed character size, so a new size shows only on the page.
  ComboBoxPt.OnClick = [this] { ApplyToProject(); };
  RunOnKeyUp(ComboBoxPt, [this] { ApplyToProject(); });
  const auto edgeChanged = [this] {
    DrawPreview();
    ApplyToProject();
  };
  ComboBoxEdge.OnClick = edgeChanged;
  RunOnKeyUp(ComboBoxEdge, edgeChanged);
  CheckBoxEdge.OnClick = [this] {
    DrawPreview();
    UpdateEnabled();
  };
  // The tick reaches the project when the button or key is let go.
  CheckBoxEdge.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { ApplyToProject(); };
  RunOnKeyUp(CheckBoxEdge, [this] { ApplyToProject(); });
  RunOnKeyUp(EditInsideMm, [this] { ApplyToProject(); });
  RunOnKeyUp(EditUpperMm, [this] { ApplyToProject(); });
  UpDownInside.OnClick = [this](TUDBtnType) { ApplyToProject(); };
  UpDownUpper.OnClick = [this](TUDBtnType) { ApplyToProject(); };
  UpdateEnabled();
}

void TFormProjectExport::FormActivate() { FillFontList(); }

void TFormProjectExport::FillFontList() {
  // The names are added just once, by LoadFromProject or by the first showing, whichever comes
  // first. A second pass would list every font twice.
  if (!fillFonts_) return;
  for (int i = 0; i < fonts_.GetCount(); ++i) ComboBoxFont.Items().Add(fonts_.GetName(i));
  if (ComboBoxFont.Items().Count() > fontIndex_) ComboBoxFont.SetItemIndex(fontIndex_);
  fillFonts_ = false;
  DrawPreview();
}

void TFormProjectExport::DrawPreview() {
  CTextBalloon balloon;
  // With no font chosen the index is -1, and the first font of the list is drawn instead.
  const std::string face = fonts_.GetName(std::max(ComboBoxFont.GetItemIndex(), 0));
  balloon.SetFont(face.c_str(), fonts_.GetCharSet(face));
  balloon.unit = kTextUnitPoint;
  balloon.charSize = 6.0;  // 50 pixels at 600 dpi
  balloon.AddLine("0123456789");
  std::int32_t edge = 0;
  // While the edge box holds no whole number, the preview is drawn without an edge.
  if (CheckBoxEdge.GetChecked() && TryStrToInt(ComboBoxEdge.GetText(), edge)) {
    // The same limits as in ReadStyle, so the preview shows the width that would be stored: 100
    // becomes 64.
    balloon.edgePixel = std::clamp(edge, 0, kMostEdgePixels);
    balloon.edgeColor = 0xFFFFFFFFu;
  }
  CImage32 text;
  RenderTextBalloon32(balloon, text, kPreviewDpi, true);
  // The grey ground lets the white edge be seen; filling it each time also removes the previous
  // digits.
  Preview.Fill(kPreviewGrey);
  TBltInfo32 over;
  over.op = kBltOpSourceOver;
  Preview.BltImage(over, 0, 0, text);
  if (PaintBox.Widget() != nullptr) Preview.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Widget()), 0, 0);
}

void TFormProjectExport::UpdateEnabled() {
  const bool edge = CheckBoxEdge.GetChecked();
  for (TControl* control : {static_cast<TControl*>(&LabelEdge), static_cast<TControl*>(&ComboBoxEdge),
                            static_cast<TControl*>(&LabelPixel)}) {
    control->SetEnabled(edge);
  }
  const bool adjust = ComboBoxAlign.GetItemIndex() != kHiddenPosition;
  for (TControl* control : {static_cast<TControl*>(&EditInsideMm), static_cast<TControl*>(&EditUpperMm),
                            static_cast<TControl*>(&UpDownInside), static_cast<TControl*>(&UpDownUpper),
                            static_cast<TControl*>(&LabelInside), static_cast<TControl*>(&LabelUpper)}) {
    control->SetEnabled(adjust);
  }
}

namespace {

// The dialog's controls into the style. The edge width is a whole number
// while the user edits; the confirmed dialog truncates a decimal one.
void ReadStyle(const TFormProjectExport& d, CMangaNombreInfo& style, bool truncateEdge) {
  // The fields are written in order and the function may leave early. An unreadable size thus
  // keeps the stored size and edge width, while the position, the font and the edge tick have
  // already been taken over.
  style.nombreAdjustX = d.UpDownInside.GetPosition();
  style.nombreAdjustY = d.UpDownUpper.GetPosition();
  // No choice gives an index of -1, which is stored as 0, the centre.
  style.nombrePos = std::clamp(d.ComboBoxAlign.GetItemIndex(), 0, kHiddenPosition);
  if (d.fontPicked) style.nombreFont = d.ComboBoxFont.GetText();
  style.nombreEdgeEnabled = d.CheckBoxEdge.GetChecked();
  double size = 0.0;
  if (!TryStrToDouble(d.ComboBoxPt.GetText(), size) || !std::isfinite(size)) return;
  style.nombreSize = size;
  double edge = 0.0;
  std::int32_t whole = 0;
  // With "2.7" in the box the live edit fails to read a whole number and leaves the stored width,
  // while the confirmed dialog reads 2.7 and stores 2.
  if (truncateEdge ? !TryStrToDouble(d.ComboBoxEdge.GetText(), edge) || !std::isfinite(edge)
                   : !TryStrToInt(d.ComboBoxEdge.GetText(), whole)) {
    return;
  }
  if (!truncateEdge) edge = whole;
  // Clamping happens before the cast, so a huge number cannot overflow the integer: -5 is stored
  // as 0 and 90 as 64.
  style.nombreEdgePixel = static_cast<std::int32_t>(std::clamp(std::trunc(edge), 0.0, double{kMostEdgePixels}));
}

}  // namespace

void TFormProjectExport::ApplyToProject() {
  // Events can arrive before EditNombreStyle has set a project; there is nothing to write to then.
  if (project_ == nullptr) return;
  ReadStyle(*this, project_->nombreInfo, false);
  if (RefreshCurrentPage) RefreshCurrentPage();
}

void TFormProjectExport::LoadFromProject() {
  if (project_ == nullptr) return;
  const CMangaNombreInfo& style = project_->nombreInfo;
  int index = -1;
  if (fonts_.FindIndex(style.nombreFont, index)) {
    // The list must be filled before the row is chosen, as this can run before the form's first
    // showing. A font that is not found leaves the box's choice as it is.
    FillFontList();
    ComboBoxFont.SetItemIndex(index);
  }
  // From here on, only a font picked by the user is written back.
  fontPicked = false;
  ComboBoxAlign.SetItemIndex(style.nombrePos);
  // Two decimals at most, so that 10.5 pt survives an OK given for another field.
  ComboBoxPt.SetText(FormatDecimal(style.nombreSize, 2));
  CheckBoxEdge.SetChecked(style.nombreEdgeEnabled);
  ComboBoxEdge.SetText(std::to_string(style.nombreEdgePixel));
  UpDownInside.SetPosition(style.nombreAdjustX);
  UpDownUpper.SetPosition(style.nombreAdjustY);
  UpdateEnabled();
}

bool EditNombreStyle(TFormProjectExport& dialog, TForm& owner, CMangaViewProject& project) {
  // The copy has to be taken before the dialog runs, since each edit changes the project itself.
  const CMangaNombreInfo before = project.nombreInfo;
  // Filling the controls edits nothing: only the user's changes apply.
  dialog.SetProject(&project);
  // Needs the project set on the line above; without one it returns at once and the controls keep
  // their old values.
  dialog.LoadFromProject();
  if (ShowModalFrom(dialog, owner) == mrOk) {
    // Reads the controls once more, because a decimal edge width is accepted only on this
    // confirmed pass.
    ReadStyle(dialog, project.nombreInfo, true);
    return project.SaveXml();
  }
  // Cancelling undoes the live edits by restoring the whole style, and the refresh then redraws
  // the page with it. The answer is still true: false means only that saving failed.
  project.nombreInfo = before;
  if (dialog.RefreshCurrentPage) dialog.RefreshCurrentPage();
  return true;
}

}  // namespace tesk
