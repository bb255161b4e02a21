// The add dialog for box shapes: the placement rule, layout and the unit pairs.
#include "panels/TFormObjectAdd.h"

#include "app/DialogLayout.h"
#include "panels/ShapeExtent.h"
#include "platform/TextConvert.h"

#include <cmath>
#include <initializer_list>

namespace tesk {
namespace {

// Turns a position and a size, each typed in pixel, cm or inch, into one integer rectangle. Two
// unit editors hold the values in pixels as doubles, and the key and unit handlers keep them
// current. OK and GetRect both send these values through ObjectAddRect, so one range test serves
// both. OK tests them without a placement, so GetRect can still return false when centring on the
// view moves the corner out of range. Prepare comes before showing, so that the texts fit the
// document's resolution.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Within the range, the truncation fits an int.
int Truncated(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

bool ObjectAddRect(int positionMode, double x, double y, double w, double h, const TObjectAddPlace& place,
                   NRECT& rect) {
  // All four are tested before the first cast, since converting a double that does not fit an int
  // is undefined. x and y are tested in the centred modes too.
  for (double v : {x, y, w, h}) {
    if (!IsShapeExtent(v)) return false;
  }
  const int iw = Truncated(w), ih = Truncated(h);
  int ix = Truncated(x), iy = Truncated(y);
  switch (positionMode) {
    case kAddAtViewCenter: {
      // The size is halved as an int, then the corner is truncated: centre 200.7 and width 101
      // give 200.7 - 50 = 150.7, so 150.
      const double cx = place.viewCenterX - iw / 2;
      const double cy = place.viewCenterY - ih / 2;
      // The corner is a new value that the loop above has not tested, so it needs its own test
      // before its cast.
      if (!IsShapeExtent(cx) || !IsShapeExtent(cy)) return false;
      ix = Truncated(cx);
      iy = Truncated(cy);
      break;
    }
    case kAddAtCanvasCenter:
      // A shape larger than the canvas gets a negative corner: canvas 100 and width 300 give 50 -
      // 150 = -100.
      ix = place.canvasWidth / 2 - iw / 2;
      iy = place.canvasHeight / 2 - ih / 2;
      break;
    // The typed mode and an unknown mode, such as -1 for no selection, keep the typed corner.
    default: break;
  }
  rect = NRECT(ix, iy, iw, ih);
  return true;
}

TFormObjectAdd::TFormObjectAdd() {
  MakeDialog(*this, "オブジェクトの追加", 228, 254);
  PageControl.SetBounds(0, 0, 228, 217);
  struct TRow {
    TLabel* label;
    const char* caption;
    TEdit* edit;
    TComboBox* units;
    int top;
  } rows[] = {{&LabelX, "X", &EditX, &ComboBoxX, 26},
              {&LabelY, "Y", &EditY, &ComboBoxY, 52},
              {&LabelW, "幅", &EditW, &ComboBoxW, 130},
              {&LabelH, "高さ", &EditH, &ComboBoxH, 156}};
  for (const TRow& row : rows) {
    row.label->SetBounds(16, row.top + 4, 36, 13);
    row.label->SetCaption(Sjis(row.caption));
    row.edit->SetBounds(56, row.top, 72, 21);
    row.edit->SetImeEnabled(false);
    row.units->SetBounds(134, row.top, 80, 21);
    row.units->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* unit : {"pixel", "cm", "inch"}) row.units->Items().Add(unit);
  }
  LabelPosition.SetBounds(8, 8, 100, 13);
  LabelPosition.SetCaption(Sjis("位置"));
  ComboBoxPos.SetBounds(56, 80, 158, 21);
  ComboBoxPos.SetStyle(TComboBoxStyle::csDropDownList);
  // The order must follow TObjectAddPosition, because the item index is passed to ObjectAddRect as
  // the mode.
  for (const char* item : {"位置指定", "表示中心", "キャンバス中心"}) ComboBoxPos.Items().Add(Sjis(item));
  LabelSize.SetBounds(8, 112, 100, 13);
  LabelSize.SetCaption(Sjis("サイズ"));
  MakeButtons(BitBtn1, BitBtn2, 28, 223);
  // With mrNone the button does not close the dialog by itself; BitBtn1Click does so once the
  // values pass.
  BitBtn1.ModalResult = mrNone;
  BitBtn1.OnClick = [this] { BitBtn1Click(); };

  // The width half of this pair holds x and the height half y, hence WidthPixels as x in GetRect.
  PositionEdit.Bind(&EditX, &ComboBoxX, &EditY, &ComboBoxY);
  SizeEdit.Bind(&EditW, &ComboBoxW, &EditH, &ComboBoxH);
  PositionEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 0.0, 0.0, Dpi);
  SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 100.0, 100.0, Dpi);
  ComboBoxPos.SetItemIndex(kAddAtViewCenter);
  // Must follow the selection above, which it reads; the dialog starts with the position controls
  // disabled.
  UpdatePositionControls();

  EditX.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditXKeyUp(); };
  EditY.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditYKeyUp(); };
  EditW.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditWKeyUp(); };
  EditH.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditHKeyUp(); };
  ComboBoxX.OnChange = [this] { ComboBoxXSelect(); };
  ComboBoxY.OnChange = [this] { ComboBoxYSelect(); };
  ComboBoxW.OnChange = [this] { ComboBoxWSelect(); };
  ComboBoxH.OnChange = [this] { ComboBoxHSelect(); };
  ComboBoxPos.OnChange = [this] { ComboBoxPosSelect(); };
  OnShow = [this] { FormActivate(); };
}

void TFormObjectAdd::Prepare(const std::string& pageCaption, int dpi) {
  TabSheet.SetCaption(pageCaption);
  SetResolution(dpi);
}

void TFormObjectAdd::SetResolution(int dpi) {
  // Pixels are what stays fixed: 600 pixels are 2.54 cm at 600 dpi and 5.08 cm at 300.
  PositionEdit.Reformat(dpi);
  SizeEdit.Reformat(dpi);
  Dpi = dpi;
}

void TFormObjectAdd::UpdatePositionControls() {
  const bool typed = ComboBoxPos.GetItemIndex() == kAddAtTypedPosition;
  for (TControl* control : std::initializer_list<TControl*>{&EditX, &EditY, &ComboBoxX, &ComboBoxY}) {
    control->SetEnabled(typed);
  }
}

bool TFormObjectAdd::GetRect(const TObjectAddPlace& place, NRECT& rect) const {
  return ObjectAddRect(ComboBoxPos.GetItemIndex(), PositionEdit.WidthPixels, PositionEdit.HeightPixels,
                       SizeEdit.WidthPixels, SizeEdit.HeightPixels, place, rect);
}

void TFormObjectAdd::FormActivate() {
  // In the centred modes EditX is disabled, so the focus is left where it is.
  if (EditX.GetEnabled()) FocusAll(EditX);
}

void TFormObjectAdd::BitBtn1Click() {
  // The placement is not known here; the values themselves must be in range.
  NRECT rect;
  // The typed mode uses nothing from the place, so an empty one will do; the rectangle is thrown
  // away.
  if (!ObjectAddRect(kAddAtTypedPosition, PositionEdit.WidthPixels, PositionEdit.HeightPixels, SizeEdit.WidthPixels,
                     SizeEdit.HeightPixels, TObjectAddPlace{}, rect)) {
    Warn(*this, ShapeExtentMessage());
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
