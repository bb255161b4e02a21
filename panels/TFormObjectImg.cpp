// The image object dialog: the value rules, layout, load and store, the
// picture, the slider and preview drawn in the form, and the live application.
#include "panels/TFormObjectImg.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "image/CImage8.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "vector/CMangaVector.h"
#include "vector/ObjectXmlPortions.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

constexpr std::uint32_t kCheckerWhite = 0xFFFFFFFF;
constexpr std::uint32_t kCheckerGrey = 0xFFE0E0E0;
// Upper end of the zoom arrows; 10000 percent is stored as a factor of 100.
constexpr std::int32_t kMaxZoomPercent = 10000;
constexpr std::int32_t kMaxRepeatCount = 1024;

}  // namespace

// Truncation means 100% appears only at the full 255: a value of 254 is 99.6 percent and reads
// "99%", and 128 reads "50%".
std::string OpacityPercentText(double value) {
  return IntToString(TruncateToInt32(value / 255.0 * 100.0)) + "%";
}

// The halves are truncated separately, which can differ by a pixel from halving the difference. In
// a 150-wide preview a 75-wide picture gets x = 75 - 37 = 38, not 37.
void CenteredPicturePosition(int previewW, int previewH, int picW, int picH, int& x, int& y) {
  x = previewW / 2 - picW / 2;
  y = previewH / 2 - picH / 2;
}

// Both ends of the range are accepted, so "1" and "9600" pass while "0" and "9601" fail. The
// result goes through a local variable, which is how dpi stays untouched on failure.
bool ParseImageObjectDpi(const std::string& text, std::int32_t& dpi) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value) || value < kMinImageObjectDpi || value > kMaxImageObjectDpi) return false;
  dpi = value;
  return true;
}

// Only the Japanese literal is converted. The typed text is joined as it stands, so it must
// already be in the engine's encoding.
std::string ImageObjectDpiMessage(const std::string& text) {
  return "'" + text + platform::Utf8ToSjis("' は正しい解像度ではありません (") + IntToString(kMinImageObjectDpi) + " - " +
         IntToString(kMaxImageObjectDpi) + " dpi)";
}

bool StoreImageObjectValues(const TImageObjectValues& values, TMangaVectorProp& prop) {
  // The resolution first: a refused one leaves every field as it was.
  std::int32_t dpi = 0;
  if (!ParseImageObjectDpi(values.dpiText, dpi)) return false;
  // The clamp comes before the narrowing cast, because a value such as 256 would otherwise wrap to
  // 0 and turn an opaque object transparent.
  prop.alpha = static_cast<std::uint8_t>(std::clamp(TruncateToInt32(values.alpha), 0, 255));
  // The comparison also protects precision. A zoomx of 0.333 is shown as 33, and storing an
  // untouched 33 would turn it into 0.33. Changing 33 to 50 writes 0.5 to both axes.
  if (values.zoomPercent != values.loadedZoomPercent) {
    prop.zoomx = values.zoomPercent * 0.01;
    prop.zoomy = prop.zoomx;
  }
  // The repeat counts are not checked here. Their limits, 1 to kMaxRepeatCount, are given to the
  // arrows in the constructor, so another caller has to keep to them itself.
  prop.repeatx = values.repeatX;
  prop.repeaty = values.repeatY;
  prop.dpi = dpi;
  return true;
}

// Builds the controls once; LoadObject and LoadPicture fill them for each object. Until LoadObject
// has run, object_ is null and a mouse release stores nothing.
TFormObjectImg::TFormObjectImg(std::function<void(CMangaVector&)> liveApplied)
    : PreviewImage(kPreviewWidth, kPreviewHeight), liveApplied_(std::move(liveApplied)) {
  MakeDialog(*this, "画像オブジェクトのプロパティ", 415, 207);
  PlaceControls({
      {&PaintBoxPreview, 4, 4, kPreviewWidth, kPreviewHeight},
      {&LabelName, 164, 12, 56, 13, "名前"},
      {&EditName, 224, 8, 185, 21},
      {&LabelAlphaTitle, 164, 40, 56, 13, "不透明度"},
      {&PaintBoxAlpha, 224, 36, 145, 21},
      {&LabelAlpha, 372, 40, 40, 13, "100%"},
      {&LabelDpi, 164, 70, 56, 13, "解像度"},
      {&ComboBoxDpi, 224, 66, 80, 21},
      {&LabelDpiUnit, 308, 70, 24, 13, "dpi"},
      {&LabelZoom, 164, 98, 56, 13, "拡大率"},
      {&EditZoom, 224, 94, 64, 21},
      {&UpDownZoom, 288, 94, 16, 21},
      {&LabelZoomUnit, 308, 98, 16, 13, "%"},
      {&LabelRepeat, 164, 126, 56, 13, "繰り返し"},
      {&LabelRepeatX, 224, 126, 10, 13, "X"},
      {&EditRepeatX, 236, 122, 48, 21},
      {&UpDownRepeatX, 284, 122, 16, 21},
      {&LabelRepeatY, 308, 126, 10, 13, "Y"},
      {&EditRepeatY, 320, 122, 48, 21},
      {&UpDownRepeatY, 368, 122, 16, 21},
  });
  // Placeholders only: the slider and the preview are drawn in the form, which takes their mouse.
  PaintBoxAlpha.Hide();
  PaintBoxPreview.Hide();
  // This style lets the user type a resolution besides picking one, which is why the text goes
  // through ParseImageObjectDpi wherever it is used.
  ComboBoxDpi.SetStyle(TComboBoxStyle::csDropDown);
  for (const char* dpi : {"75", "150", "300", "600"}) ComboBoxDpi.Items().Add(dpi);
  ComboBoxDpi.SetText("150");
  AttachUpDown(UpDownZoom, EditZoom, 1, kMaxZoomPercent, 100);
  UpDownZoom.SetIncrement(10);
  AttachUpDown(UpDownRepeatX, EditRepeatX, 1, kMaxRepeatCount, 1);
  AttachUpDown(UpDownRepeatY, EditRepeatY, 1, kMaxRepeatCount, 1);
  for (TEdit* edit : {&EditZoom, &EditRepeatX, &EditRepeatY}) edit->SetImeEnabled(false);
  MakeButtons(BitBtnOk, BitBtnCancel, 236, 156);
  // With mrNone the button does not close the dialog by itself. BitBtnOkClick sets the result once
  // the resolution has been accepted.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  StatusBar.SetSimplePanel(true);

  // The slider takes its place from the hidden paint box, so this must follow PlaceControls.
  // Moving the box in the table above moves the slider too.
  AlphaBar.SetBounds(PaintBoxAlpha.GetLeft(), PaintBoxAlpha.GetTop(), PaintBoxAlpha.GetWidth(),
                     PaintBoxAlpha.GetHeight());
  AlphaBar.SetRange(0, 255.0);
  AlphaBar.AddThumb(0);

  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { FormMouseDown(x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int x, int y) { FormMouseUp(x, y); };
  OnShow = [this] { FormActivate(); };
  // The backing image keeps what was drawn; a paint event draws only the first time.
  OnPaint = [this] {
    if (!drawn_) PaintPreview();
  };
}

// Keeps a pointer to the object, and later mouse releases write through it. Only the controls are
// filled here; the picture needs its own call to LoadPicture.
void TFormObjectImg::LoadObject(CMangaVector& object) {
  object_ = &object;
  const TMangaVectorProp& p = object.prop;
  EditName.SetText(p.name);
  AlphaBar.SetValue(0, p.alpha);
  ComboBoxDpi.SetText(IntToString(p.dpi));
  // zoomy is not shown; the store leaves it alone unless the zoom changes.
  UpDownZoom.SetPosition(TruncateToInt32(RoundHalfAway(p.zoomx * 100.0)));
  // Read back from the control instead of reusing the computed number. If the control limits the
  // value, both sides of the later comparison hold the limited one and an untouched zoom still
  // counts as unchanged.
  loadedZoom_ = UpDownZoom.GetPosition();
  UpDownRepeatX.SetPosition(p.repeatx);
  UpDownRepeatY.SetPosition(p.repeaty);
  // Lets a refused resolution be reported again for the newly loaded object, even if the text is
  // the same as before.
  warned_ = false;
}

// Takes a snapshot of the controls without checking it. The name is not part of it, so StoreObject
// leaves prop.name as it is.
TImageObjectValues TFormObjectImg::Values() const {
  TImageObjectValues v;
  v.alpha = AlphaBar.GetValue(0);
  v.dpiText = ComboBoxDpi.GetText();
  v.zoomPercent = UpDownZoom.GetPosition();
  v.loadedZoomPercent = loadedZoom_;
  v.repeatX = UpDownRepeatX.GetPosition();
  v.repeatY = UpDownRepeatY.GetPosition();
  return v;
}

bool TFormObjectImg::StoreObject(TMangaVectorProp& prop) const { return StoreImageObjectValues(Values(), prop); }

// RenderThumbnail is given a 32-bit and an 8-bit target of the fitted size, and bpp decides which
// of them is used. For the 8-bit one, Picture is first filled white and the object's colour is
// then painted through it.
void TFormObjectImg::LoadPicture(CMangaVector& object) {
  int width = 1, height = 1;
  ObjectImageSize(object, width, height);
  NRECT fit;
  FitAspectRect(kPreviewWidth, kPreviewHeight, width, height, fit);
  // A very long and thin image may fit to a side of 0 pixels. The lower limit of 1 keeps the
  // images below from being created empty.
  const int w = std::max(1, fit.width), h = std::max(1, fit.height);
  CImage32 thumb32(w, h);
  CImage8 thumb8(w, h);
  object.RenderThumbnail(thumb32, thumb8);
  Picture.Resize(w, h);
  if (object.bpp == 32) {
    Picture.BltCopy(0, 0, thumb32);
  } else {
    Picture.Fill(0xFFFFFFFF);
    TBltInfo32 info;
    info.op = kBltOpPaint;
    info.paintColor = object.prop.color;
    CImage32::BltImage8To32(info, Picture, 0, 0, thumb8);
  }
  // The status shows the size of the image itself, not of the reduced picture. A depth other than
  // 1, 8 or 32 leaves just the size.
  std::string status = IntToString(width) + " * " + IntToString(height);
  switch (object.bpp) {
    case 1: status += " (1bpp)"; break;
    case 8: status += " (8bpp)"; break;
    case 32: status += " (32bpp)"; break;
    default: break;
  }
  StatusBar.SetSimpleText(status);
}

// Draws from the back to the front: checkerboard, picture, then the frame over the picture's edge.
// The checkerboard is refilled each time, since blending onto the previous result would build up
// layer by layer.
void TFormObjectImg::PaintPreview() {
  const platform::TWindowHandle window = platform_qt::ToWindowHandle(Client());
  AlphaBar.PaintTo(window);
  PreviewImage.FillCheckerOffset(kCheckerWhite, kCheckerGrey, 8, 0, 0);
  CenteredPicturePosition(PreviewImage.GetWidth(), PreviewImage.GetHeight(), Picture.GetWidth(), Picture.GetHeight(),
                          PictureX, PictureY);
  TBltInfo32 blend;
  blend.op = kBltOpPaint;
  PreviewImage.BltImage(blend, PictureX, PictureY, Picture);
  CImage32::DrawRect(PreviewImage, PictureX, PictureY, Picture.GetWidth(), Picture.GetHeight(),
                     TPaintColor{0xFF000000, 128});
  PreviewImage.DrawToWindowAt(window, PaintBoxPreview.GetLeft(), PaintBoxPreview.GetTop());
  const std::string label = OpacityPercentText(AlphaBar.GetValue(0));
  // The caption is set only when the text differs, so small slider moves leave it alone: 128 and
  // 129 both read "50%".
  if (LabelAlpha.GetCaption() != label) LabelAlpha.SetCaption(label);
  drawn_ = true;
}

void TFormObjectImg::FormMouseDown(int x, int y) {
  AlphaBar.MouseDown(x, y);
  PaintPreview();
}

void TFormObjectImg::FormMouseMove(int x, int y) {
  AlphaBar.MouseMove(x, y);
  PaintPreview();
}

// Stores into the edited object directly. When the resolution is refused StoreObject has written
// nothing, so the redraw callback is skipped and the user is told instead.
void TFormObjectImg::FormMouseUp(int, int) {
  AlphaBar.MouseUp();
  PaintPreview();
  if (object_ == nullptr) return;
  if (!StoreObject(object_->prop)) {
    WarnDpi();
    return;
  }
  if (liveApplied_) liveApplied_(*object_);
}

// Only the last refused text is remembered. Typing "0", then "9999", then "0" again warns three
// times, while repeated releases on the same text warn once. The separate flag makes the first
// refusal after a load count as new.
void TFormObjectImg::WarnDpi() {
  const std::string text = ComboBoxDpi.GetText();
  if (warned_ && text == warnedDpi_) return;
  warned_ = true;
  warnedDpi_ = text;
  Warn(*this, ImageObjectDpiMessage(text));
}

// Drops the mark left by an earlier showing, so the preview is drawn again for the object now
// loaded.
void TFormObjectImg::FormActivate() {
  drawn_ = false;
  PaintPreview();
}

// Checks the resolution and closes, but stores nothing; the caller does that through StoreObject.
// Unlike WarnDpi it gives the message on every press, since a silent refusal would look like a
// dead button.
void TFormObjectImg::BitBtnOkClick() {
  std::int32_t dpi = 0;
  if (!ParseImageObjectDpi(ComboBoxDpi.GetText(), dpi)) {
    Warn(*this, ImageObjectDpiMessage(ComboBoxDpi.GetText()));
    ComboBoxDpi.SetFocus();
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
