// The polygon add dialog: the centre rule, layout, the values and the preview.
#include "panels/TFormObjectAddPolygon.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "geometry/CShape.h"
#include "geometry/PolygonFill.h"
#include "panels/ShapeExtent.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Collects a diameter, a roundness and a corner count, and previews the outline. PaintPreview
// draws into an image held by the form and copies it to the paint box; it reads the slider, the
// corner count and the colour and anti-aliasing from Prepare, but not the diameter. Prepare stores
// its values without painting, so it belongs before showing, when OnShow paints with them. OK
// tests the diameter through GetPolygonParams, the same method that hands out the values.
constexpr std::uint32_t kCheckerWhite = 0xFFFFFFFF;
constexpr std::uint32_t kCheckerGrey = 0xFFE8E8E8;

}  // namespace

void PolygonAddCenter(double cx, double cy, int canvasWidth, int canvasHeight, int& x, int& y) {
  // Truncation comes first, then the limits: on a canvas 800 wide, 812.9 becomes 812 and then 800,
  // and -0.7 becomes 0. The inner max keeps the upper limit from falling below 0, since std::clamp
  // is undefined when its limits are reversed.
  x = std::clamp(TruncateToInt32(cx), 0, std::max(0, canvasWidth));
  y = std::clamp(TruncateToInt32(cy), 0, std::max(0, canvasHeight));
}

TFormObjectAddPolygon::TFormObjectAddPolygon() : PreviewImage(kPreviewSide, kPreviewSide) {
  MakeDialog(*this, "多角形", 348, 177);
  PageControl.SetBounds(0, 0, 348, 137);
  TabSheetGear.SetCaption(platform::Utf8ToSjis("歯車"));
  PlaceControls({
      {&PaintBox, 4, 4, kPreviewSide, kPreviewSide},
      {&LabelR, 116, 12, 40, 13, "直径"},
      {&EditR, 160, 8, 80, 21},
      {&ComboBox, 246, 8, 80, 21},
      {&LabelRound, 116, 42, 40, 13, "丸み"},
      {&TrackBar, 156, 36, 140, 28},
      {&LabelPer, 300, 42, 36, 13, "50%"},
      {&LabelNum, 116, 76, 40, 13, "角数"},
      {&EditNum, 160, 72, 48, 21},
      {&UpDown, 208, 72, 16, 21},
  });
  ComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* unit : {"pixel", "cm", "inch"}) ComboBox.Items().Add(unit);
  EditR.SetImeEnabled(false);
  // Starting at 1 keeps the ratio at 0.01 or more, so the inner points do not fall onto the
  // centre.
  TrackBar.SetRange(1, 100);
  TrackBar.SetFrequency(10);
  TrackBar.SetPosition(50);
  AttachUpDown(UpDown, EditNum, 3, 200, 5);
  EditNum.SetImeEnabled(false);
  MakeButtons(BitBtn1, BitBtn2, 164, 146);
  // The button must not close the dialog by itself; BitBtn1Click decides after testing the
  // diameter.
  BitBtn1.ModalResult = mrNone;
  BitBtn1.OnClick = [this] { BitBtn1Click(); };

  // There is only one length here, so the height half has no controls and its 0.0 below is a
  // filler.
  DiameterEdit.Bind(&EditR, &ComboBox, nullptr, nullptr);
  DiameterEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 100.0, 0.0, Dpi);

  TrackBar.OnChange = [this] { TrackBarChange(); };
  EditR.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditRKeyUp(); };
  ComboBox.OnChange = [this] { ComboBoxSelect(); };
  EditNum.OnKeyUp = [this](std::uint16_t&, TShiftState) { PaintPreview(); };
  UpDown.OnClick = [this](TUDBtnType) { PaintPreview(); };
  // The paint box keeps what was drawn into it; each showing draws it afresh.
  OnShow = [this] { PaintPreview(); };
  PaintPreview();
}

void TFormObjectAddPolygon::Prepare(int dpi, std::uint32_t color, bool antialias) {
  Dpi = dpi;
  DiameterEdit.Reformat(dpi);
  // Nothing is repainted here; a change made while the dialog is visible shows only at the next
  // PaintPreview.
  PreviewColor = color;
  PreviewAntialias = antialias;
}

bool TFormObjectAddPolygon::GetPolygonParams(double& radius, double& ratio, int& corners) const {
  const double diameter = DiameterEdit.WidthPixels;
  // On false the three outputs are left unwritten, so the caller must not use them.
  if (!IsShapeExtent(diameter)) return false;
  // With the starting values, diameter 100 and slider 50, the radius is 50 and the ratio 0.5.
  radius = diameter * 0.5;
  ratio = TrackBar.GetPosition() * 0.01;
  // The count is the up-down's position, not the text of EditNum parsed here.
  corners = UpDown.GetPosition();
  return true;
}

void TFormObjectAddPolygon::PaintPreview() {
  // Filling the whole image erases the previous outline; if no polygon can be made, the bare
  // checker is shown.
  PreviewImage.FillCheckerOffset(kCheckerWhite, kCheckerGrey, 8, 0, 0);
  // The preview's own size, whatever the diameter.
  const double ratio = TrackBar.GetPosition() * 0.01;
  CShape outline;
  // Centre 50 and radius 45 leave a margin of 5 pixels inside the 100 pixel square.
  if (outline.MakeRegularPolygon(kPreviewSide / 2, kPreviewSide / 2, kPreviewRadius, ratio, UpDown.GetPosition())) {
    TShapeFillInfo info;
    info.antialias = PreviewAntialias;
    info.subScanlines = PreviewAntialias;
    FillPolygon32(PreviewImage, outline, PreviewColor, 255, info);
  }
  PreviewImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
}

void TFormObjectAddPolygon::TrackBarChange() {
  PaintPreview();
  LabelPer.SetCaption(IntToString(TrackBar.GetPosition()) + "%");
}

void TFormObjectAddPolygon::EditRKeyUp() {
  if (DiameterEdit.ReadWidth(Dpi)) PaintPreview();
}

void TFormObjectAddPolygon::BitBtn1Click() {
  double radius = 0.0, ratio = 0.0;
  int corners = 0;
  // The three results are dropped; only the verdict on the diameter matters here.
  if (!GetPolygonParams(radius, ratio, corners)) {
    Warn(*this, ShapeExtentMessage());
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
