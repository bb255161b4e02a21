// The 3D object property dialog: its controls, the colour swatch and picker
// with their live pick, the name that OK needs and the position OK reads.
#include "editor3d/TFormObject3DProperty.h"

#include "app/DialogLayout.h"
#include "app/EditDialogs.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "scene3d/CObject3D.h"
#include "scene3d/Scene3DPages.h"

#include <QWidget>

#include <array>
#include <string>

namespace tesk {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kChecker = 0xFFE0E0E0u;
constexpr std::uint32_t kFace = 0xFFF0F0F0u;  // beside the hue strip, which is a pixel narrower than its box
constexpr int kCheckerPeriod = 6;             // squares of 4 pixels, white at the top left

void Draw(const CImageView& view, const TPaintBox& box) {
  view.DrawToWindowAt(platform_qt::ToWindowHandle(box.Client()), 0, 0);
}

}  // namespace

TFormObject3DProperty::TFormObject3DProperty() {
  MakeDialog(*this, "オブジェクトのプロパティ", 245, 242);
  PlaceControls({{&LabelName, 12, 12, 48, 13, "名前"},
                 {&EditName, 64, 8, 153, 21},
                 {&LabelPos, 12, 44, 50, 13, "位置/XYZ"},
                 {&EditBoxX, 64, 40, 49, 21, "100"},
                 {&EditBoxY, 116, 40, 49, 21, "100"},
                 {&EditBoxZ, 168, 40, 49, 21, "100"},
                 {&LabelCmBox, 220, 44, 20, 13, "cm"},
                 {&LabelColor, 12, 76, 48, 13, "カラー"},
                 {&PaintBox, 12, 96, 32, 32},
                 {&LabelR, 14, 136, 48, 13, "R : 255"},
                 {&LabelG, 14, 152, 48, 13, "G : 255"},
                 {&LabelB, 14, 168, 48, 13, "B : 255"},
                 {&PaintBoxGrad, 64, 76, 128, 128},
                 {&PaintBoxHue, 196, 76, 21, 128}});
  MakeButtons(BitBtnOk, BitBtnCancel, 28, 211);
  BitBtnOk.SetBounds(28, 211, 93, 25);
  BitBtnCancel.SetBounds(123, 211, 93, 25);
  BitBtnOk.ModalResult = mrNone;  // OK reads the position first
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  // Not a tab stop: the dialog puts the focus there itself.
  EditName.Widget()->setFocusPolicy(Qt::ClickFocus);
  EditName.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditNameKeyUp(); };

  // The picker lies in its paint boxes; the handlers take dialog coordinates.
  for (TPaintBox* box : {&PaintBoxGrad, &PaintBoxHue}) {
    box->OnMouseDown = [this, box](TMouseButton, TShiftState, int x, int y) {
      FormMouseDown(x + box->GetLeft(), y + box->GetTop());
    };
    box->OnMouseMove = [this, box](TShiftState, int x, int y) {
      FormMouseMove(x + box->GetLeft(), y + box->GetTop());
    };
    box->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
    box->OnPaint = [this] { PaintColor(); };
  }
  PaintBox.OnPaint = [this] { PaintColor(); };
  OnShow = [this] { FormActivate(); };
  Palette.Create(128, 20, NRECT(PaintBoxGrad.GetLeft(), PaintBoxGrad.GetTop(), 128, 128),
                 NRECT(PaintBoxHue.GetLeft(), PaintBoxHue.GetTop(), 20, 128));
}

void TFormObject3DProperty::LoadFromObject(CObject3D& object) {
  object_ = &object;
  EditName.SetText(object.name);
  const bool editable = object.kind != kObject3DCamera;
  LabelColor.SetEnabled(editable);
  Color = object.color;
  Palette.SetColor(Color & 0x00FFFFFFu);
  const std::array<double, 3> position{object.px, object.py, object.pz};
  std::size_t i = 0;
  for (TEdit* edit : {&EditBoxX, &EditBoxY, &EditBoxZ}) {
    edit->SetText(PositionText3D(position[i++]));
    edit->SetEnabled(editable && !object.IsStage());
  }
  EditNameKeyUp();
  PaintColor();
}

void TFormObject3DProperty::PaintColor() {
  const bool editable = ColorEditable();
  if (editable) {
    swatch_.Fill(Color | 0xFF000000u);
    CImage32::DrawRect(swatch_, 0, 0, swatch_.GetWidth(), swatch_.GetHeight(), {kRed, 255});
    CImage32::DrawRect(swatch_, 1, 1, swatch_.GetWidth() - 2, swatch_.GetHeight() - 2, {kRed, 255});
  } else {
    swatch_.FillCheckerOffset(kWhite, kChecker, kCheckerPeriod, 0, 0);
  }
  Draw(swatch_, PaintBox);
  const auto channel = [this, editable](TLabel& label, const char* name, int shift) {
    label.SetCaption(std::string(name) + " : " + (editable ? std::to_string((Color >> shift) & 0xFF) : "---"));
    label.SetEnabled(editable);
  };
  channel(LabelR, "R", 16);
  channel(LabelG, "G", 8);
  channel(LabelB, "B", 0);
  if (editable) {
    gradView_.BltCopy(0, 0, Palette.squareView);
    hueView_.Fill(kFace);
    hueView_.BltCopy(0, 0, Palette.stripView);
  } else {
    gradView_.FillCheckerOffset(kWhite, kChecker, kCheckerPeriod, 0, 0);
    hueView_.FillCheckerOffset(kWhite, kChecker, kCheckerPeriod, 0, 0);
  }
  Draw(gradView_, PaintBoxGrad);
  Draw(hueView_, PaintBoxHue);
}

void TFormObject3DProperty::ApplyColor() {
  if (!ColorEditable()) return;
  Color = Palette.GetColor();
  if (object_ != nullptr) object_->color = Color | 0xFF000000u;
  PaintColor();
}

void TFormObject3DProperty::FormActivate() { FocusAll(EditName); }

// Only a press on the square or the strip picks: the picker's colour is
// the nearest place it found for the object's, which a press beside them
// would write back as a slightly other colour.
void TFormObject3DProperty::FormMouseDown(int x, int y) {
  if (ColorEditable()) Palette.MouseDown(x, y);
  if (Palette.IsDragging()) ApplyColor();
  PaintColor();
}

void TFormObject3DProperty::FormMouseMove(int x, int y) {
  if (ColorEditable()) Palette.MouseMove(x, y);
  if (Palette.IsDragging()) ApplyColor();
  PaintColor();
}

void TFormObject3DProperty::FormMouseUp() {
  const bool picked = Palette.IsDragging();
  Palette.MouseUp();
  if (!picked) return;
  ApplyColor();
  if (OnRedrawScene) OnRedrawScene();
}

void TFormObject3DProperty::EditNameKeyUp() { BitBtnOk.SetEnabled(!EditName.GetText().empty()); }

void TFormObject3DProperty::BitBtnOkClick() {
  if (object_ == nullptr) return;
  std::string bad;
  if (!ReadPosition3D(*object_, {EditBoxX.GetText(), EditBoxY.GetText(), EditBoxZ.GetText()}, Position, bad)) {
    Warn(*this, NotANumberText(bad));
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
