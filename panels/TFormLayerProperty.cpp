// The layer property dialog: its controls, the live edits of the current
// layer, the thumbnail with the canvas outline and the drag that scrolls the
// canvas, the colour picker and the name presets.
#include "panels/TFormLayerProperty.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "panels/LayerCommands.h"
#include "panels/RulingBox.h"
#include "image/CImage8.h"
#include "platform/ColorRef.h"
#include "platform/TextConvert.h"
#include "platform_qt/PickColor.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Edits one layer's properties while its document shows the result. LoadLayer remembers the active
// document, fills the controls and builds the thumbnail; Redraw then paints the boxes from that
// state and from the document's current layer. Mouse events of the slider and the two colour boxes
// reach shared handlers in dialog coordinates. A picked colour enters the layer during the drag,
// while opacity, mode, anti-aliasing and draft flag enter it on release or when a combo box
// changes, followed by a relayout of the document. The name and the halftone choice stay in the
// controls.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kChecker = 0xFFE0E0E0u;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Squares of 6 pixels: (0,0) is white, (6,0) gives 1 + 0 and is grey, (6,6) gives 1 + 1 and is
// white again.
void Checker(CImage32& image) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, ((x / 6 + y / 6) & 1) != 0 ? kChecker : kWhite);
  }
}

// The border lies inside the rectangle: x 0 with w 10 paints columns 0 and 9. An empty size draws
// nothing, so callers may shrink a small frame by 2 for an inner line without testing it.
void Outline(CImage32& image, int x, int y, int w, int h, std::uint32_t color) {
  if (w <= 0 || h <= 0) return;
  for (int i = x; i < x + w; ++i) {
    image.SetPixel(i, y, color);
    image.SetPixel(i, y + h - 1, color);
  }
  for (int j = y; j < y + h; ++j) {
    image.SetPixel(x, j, color);
    image.SetPixel(x + w - 1, j, color);
  }
}

// Straight alpha over an opaque background.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    // Adding 127 before the division rounds to nearest: 255 at alpha 128 over 0 gives 32767 / 255
    // = 128. Alpha 0 returns the background exactly and alpha 255 the source.
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

// The canvas as seen from the layer's thumbnail, hence the negated offset. A 200x100 layer at
// 50,20 on a 400x300 canvas, shown at 100x50, has scale 0.5 and gives x -25, y -10, width 200,
// height 150. No frame is returned when the layer covers the canvas exactly or a size is not
// positive, which also keeps the divisions from meeting zero.
std::optional<NRECT> LayerCanvasFrame(int thumbW, int thumbH, int layerW, int layerH, int ofsx, int ofsy, int docW,
                                      int docH) {
  if (ofsx == 0 && ofsy == 0 && layerW == docW && layerH == docH) return std::nullopt;
  if (layerW <= 0 || layerH <= 0 || thumbW <= 0 || thumbH <= 0) return std::nullopt;
  const double sx = static_cast<double>(thumbW) / layerW;
  const double sy = static_cast<double>(thumbH) / layerH;
  return NRECT(static_cast<int>(-sx * ofsx), static_cast<int>(-sy * ofsy), static_cast<int>(docW * sx),
               static_cast<int>(docH * sy));
}

// Only greys have a density; a colour gives an empty text. Black is 100 %, white 0 %, and
// fractions are cut: grey 128 gives 127 * 100 / 255 = 49.
std::string LayerDensityText(std::uint32_t color) {
  const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  if (r != g || g != b) return {};
  return "[ " + std::to_string((255 - (r + g + b) / 3) * 100 / 255) + " % ]";
}

std::string LayerOffsetText(int ofsx, int ofsy) {
  if (ofsx == 0 && ofsy == 0) return {};
  return "ofsx:" + std::to_string(ofsx) + " ofsy:" + std::to_string(ofsy);
}

// Through the layer's own width and offset: the thumbnail shows the layer,
// not the canvas.
std::optional<std::array<double, 2>> PreviewToCanvas(int px, int py, int thumbX, int thumbY, int thumbW, int layerW,
                                                     int ofsx, int ofsy) {
  if (thumbW <= 0 || layerW <= 0) return std::nullopt;
  // One factor serves both axes, so the thumbnail must keep the layer's proportions. With a
  // 600-wide layer shown 200 wide, k is 3, and a point 50 pixels into the thumbnail with ofsx 40
  // lands on canvas x 190. Points beside the thumbnail are not clamped and give positions outside
  // the layer.
  const double k = static_cast<double>(layerW) / thumbW;
  return std::array<double, 2>{std::trunc((px - thumbX) * k) + ofsx, std::trunc((py - thumbY) * k) + ofsy};
}

// The layer draws into two scratch images and its kind decides which one is read. The thumbnail
// must already have its final size; false means an empty size or a scratch image that did not get
// its width, and the thumbnail is then untouched.
bool DrawLayerThumbnail(const CMangaLayer& layer, CImage32& thumbnail) {
  const int w = thumbnail.GetWidth(), h = thumbnail.GetHeight();
  CImage32 image32(w, h);
  CImage8 image8(w, h);
  if (w <= 0 || h <= 0 || image32.GetWidth() != w || image8.GetWidth() != w) return false;
  layer.DrawThumbnail(image32, image8);
  const bool ink = layer.kind == kLayerKind1 || layer.kind == kLayerKind8;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (ink) {
        // Ink values are inverted, so 255 becomes black and 0 white. The result is opaque, and the
        // checkerboard does not show through these layers as it can through the others.
        const std::uint32_t v = 255u - image8.GetPixel(x, y);
        thumbnail.SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
      } else {
        thumbnail.SetPixel(x, y, image32.GetPixel(x, y));
      }
    }
  }
  return true;
}

TFormLayerProperty::TFormLayerProperty(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption(Sjis("レイヤー属性"));
  SetClientSize(463, 342);
  // With the customised hints only the title is asked for, so the dialog has no close button and
  // is left through OK or Cancel.
  Widget()->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
  CenterOnScreen(*this);
  PlaceControls({
      {&LabelName, 8, 12, 40, 13, "名前"},
      {&EditName, 56, 8, 170, 21},
      {&SpeedButton, 230, 8, 24, 21, ">>"},
      {&LabelAlphaCaption, 8, 42, 48, 13, "不透明度"},
      {&PaintBoxAlpha, 56, 40, 150, 17},
      {&LabelAlpha, 212, 42, 40, 13, "100%"},
      {&LabelMode, 8, 70, 40, 13, "演算"},
      {&ComboBoxMode, 56, 66, 100, 21},
      {&LabelColor, 8, 100, 40, 13, "カラー"},
      {&PaintBox, 56, 98, 32, 32},
      {&PaintBoxGrad, 96, 98, 128, 128},
      {&PaintBoxHue, 228, 98, 21, 128},
      {&LabelR, 8, 140, 60, 13, "R : 255"},
      {&LabelG, 8, 156, 60, 13, "G : 255"},
      {&LabelB, 8, 172, 60, 13, "B : 255"},
      {&LabelDensity, 8, 192, 80, 13, "[ 100 % ]"},
      {&LabelPreview, 268, 8, 80, 13, "レイヤー画像"},
      {&PaintBoxPreview, 268, 24, kPreviewWidth, kPreviewHeight},
      {&LabelHalftone, 8, 236, 96, 13, "ハーフトーン処理"},
      {&CheckBoxHalftone, 108, 234, 72, 17, "適用する"},
      {&LabelLine, 184, 236, 16, 13, "線"},
      {&ComboBoxHalftoneLine, 202, 232, 56, 21},
      {&LabelAA, 8, 262, 120, 13, "アンチエイリアシング"},
      {&ComboBoxAA, 132, 258, 100, 21},
      {&CheckBoxDraft, 8, 284, 250, 17, "参照・ラスタライズしない (下絵扱い)"},
      {&BitBtnOk, 288, 280, 81, 25, "OK"},
      {&BitBtnCancel, 374, 280, 81, 25, "キャンセル"},
  });
  ComboBoxMode.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* mode : {"通常", "乗算", "加算", "反転"}) ComboBoxMode.Items().Add(Sjis(mode));
  MakeRulingBox(ComboBoxHalftoneLine, "59");
  ComboBoxAA.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* aa : {"個別設定", "強制オン", "強制オフ"}) ComboBoxAA.Items().Add(Sjis(aa));
  PaintBox.Widget()->setCursor(Qt::PointingHandCursor);
  PaintBoxPreview.Widget()->setCursor(Qt::PointingHandCursor);
  BitBtnOk.ModalResult = mrNone;  // OK checks the ruling first
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  BitBtnOk.SetDefault(true);
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  StatusBar.SetSimplePanel(true);
  // The items get their captions when the menu is opened; here each is only tied to its index,
  // captured by value because the loop variable is gone by the time of the click.
  for (std::size_t i = 0; i < LayerItems.size(); ++i) {
    PopupMenu.Items().Add(&LayerItems[i]);
    LayerItems[i].OnClick = [this, i] { LayerItemClick(static_cast<int>(i)); };
  }

  OnShow = [this] { FormActivate(); };
  ComboBoxMode.OnChange = [this] { ComboBoxModeSelect(); };
  ComboBoxAA.OnChange = [this] { ComboBoxAASelect(); };
  CheckBoxHalftone.OnClick = [this] { CheckBoxHalftoneClick(); };
  PaintBox.OnClick = [this] { PaintBoxClick(); };
  SpeedButton.OnClick = [this] { SpeedButtonClick(); };
  PaintBoxPreview.OnMouseDown = [this](TMouseButton b, TShiftState, int x, int y) {
    PaintBoxPreviewMouseDown(b, x, y);
  };
  PaintBoxPreview.OnMouseMove = [this](TShiftState, int x, int y) { PaintBoxPreviewMouseMove(x, y); };
  // The slider and the picker live in their paint boxes; the form's
  // handlers take dialog coordinates.
  for (TPaintBox* box : {&PaintBoxAlpha, &PaintBoxGrad, &PaintBoxHue}) {
    box->OnMouseDown = [this, box](TMouseButton, TShiftState, int x, int y) {
      // With the gradient box at 96,98, a press at 10,20 inside it arrives as 106,118.
      FormMouseDown(x + box->GetLeft(), y + box->GetTop());
    };
    box->OnMouseMove = [this, box](TShiftState, int x, int y) {
      FormMouseMove(x + box->GetLeft(), y + box->GetTop());
    };
    box->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
    box->OnPaint = [this] { Redraw(); };
  }
  PaintBox.OnPaint = [this] { Redraw(); };
  PaintBoxPreview.OnPaint = [this] { Redraw(); };
  // Comes last because it reads the positions and sizes that PlaceControls gave the paint boxes.
  FormCreate();
}

TFormLayerProperty::~TFormLayerProperty() = default;

void TFormLayerProperty::FormCreate() {
  ComboBoxMode.SetItemIndex(0);
  ComboBoxAA.SetItemIndex(0);
  // The slider lies in its paint box's coordinates.
  AlphaBar.SetBounds(0, 0, PaintBoxAlpha.GetWidth(), PaintBoxAlpha.GetHeight());
  AlphaBar.SetRange(0.0, 255.0);
  AlphaBar.AddThumb(0.0);
  // The palette's areas are in dialog coordinates, unlike the slider's, so the form handlers pass
  // it x and y unchanged.
  Palette.Create(128, 20, NRECT(PaintBoxGrad.GetLeft(), PaintBoxGrad.GetTop(), 128, 128),
                 NRECT(PaintBoxHue.GetLeft(), PaintBoxHue.GetTop(), 20, 128));
  Redraw();
}

// Looks in the document remembered by LoadLayer, not in whichever is active now. Null without a
// document, an engine or a current layer; callers test for it.
CMangaLayer* TFormLayerProperty::CurrentLayer() const {
  return document_ != nullptr && document_->Engine ? document_->Engine->GetCurrentLayer() : nullptr;
}

// Call it after the layer's properties have been written, so the document is brought up to date
// with the new values.
void TFormLayerProperty::RelayoutDocument() {
  if (document_ != nullptr && document_->Engine) {
    document_->Engine->InvalidateAll();
    document_->FormResize();
  }
}

// Without an active document nothing changes. The layer passed in should be that document's
// current one: the controls are filled from the argument, but Redraw and the edits go through
// CurrentLayer.
void TFormLayerProperty::LoadLayer(const CMangaLayer& layer) {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  document_ = child;
  const CWaitCursor wait;
  EditName.SetText(layer.prop.name);
  AlphaBar.SetValue(0, layer.prop.alpha);
  const bool colored = layer.kind == kLayerKind1 || layer.kind == kLayerKind8;
  PaintBoxGrad.SetEnabled(colored);
  const bool vector = layer.kind == kLayerKindVector;
  ComboBoxAA.SetEnabled(vector);
  LabelAA.SetEnabled(vector);
  ComboBoxAA.SetItemIndex(layer.prop.aa == 1 || layer.prop.aa == 2 ? layer.prop.aa : 0);
  // A stored mode outside 0 to 3 is shown as the first entry, and the next ApplyToLayer then
  // writes 0. The anti-aliasing value above is treated the same way with 0 to 2.
  ComboBoxMode.SetItemIndex(layer.prop.mode >= 1 && layer.prop.mode <= 3 ? layer.prop.mode : 0);
  CheckBoxDraft.SetChecked(layer.prop.draft);
  const bool grey = layer.kind == kLayerKind8;
  LabelHalftone.SetEnabled(grey);
  CheckBoxHalftone.SetEnabled(grey);
  ComboBoxHalftoneLine.SetEnabled(grey);
  if (grey) {
    CheckBoxHalftone.SetChecked(layer.prop.halftoneType != 0);
    ComboBoxHalftoneLine.SetText(std::to_string(layer.prop.halftoneLine));
    // Narrows the enabling above: the ruling can be edited only while the screen is switched on,
    // and OK uses this enabled state to decide whether to check it.
    ComboBoxHalftoneLine.SetEnabled(CheckBoxHalftone.GetChecked());
  } else {
    CheckBoxHalftone.SetChecked(false);
  }

  layerWidth_ = layer.GetWidth();
  layerHeight_ = layer.GetHeight();
  layerOfsX_ = layer.prop.ofsx;
  layerOfsY_ = layer.prop.ofsy;
  NRECT fit;
  FitAspectRect(kPreviewWidth, kPreviewHeight, layerWidth_, layerHeight_, fit);
  thumbW_ = fit.width;
  thumbH_ = fit.height;
  if (thumbW_ > 0 && thumbH_ > 0 && thumbnail_.Resize(thumbW_, thumbH_) && DrawLayerThumbnail(layer, thumbnail_)) {
    // The frame is drawn into the thumbnail once, so Redraw need not work it out again.
    if (const auto frame = LayerCanvasFrame(thumbW_, thumbH_, layerWidth_, layerHeight_, layerOfsX_, layerOfsY_,
                                            child->Engine->GetWidth(), child->Engine->GetHeight())) {
      Outline(thumbnail_, frame->x, frame->y, frame->width, frame->height, kRed);
      Outline(thumbnail_, frame->x + 1, frame->y + 1, frame->width - 2, frame->height - 2, kWhite);
    }
  } else {
    // Zero sizes mark a missing thumbnail: Redraw then shows the bare checkerboard, and a drag in
    // the preview finds no canvas point and does nothing.
    thumbW_ = thumbH_ = 0;
  }
  if (colored) Palette.SetColor(layer.prop.color & 0x00FFFFFFu);
  StatusBar.SetSimpleText(LayerOffsetText(layerOfsX_, layerOfsY_));
  Redraw();
}

// Leaves name, colour and halftone alone. A combo box without a selection has index -1 and keeps
// the stored value; the opacity loses its fraction, so 127.9 is stored as 127.
void TFormLayerProperty::ApplyToLayer(TMangaLayerProp& prop) const {
  prop.alpha = static_cast<std::uint8_t>(std::clamp(static_cast<int>(AlphaBar.GetValue(0)), 0, 255));
  const int mode = ComboBoxMode.GetItemIndex();
  if (mode >= 0 && mode <= 3) prop.mode = static_cast<std::uint8_t>(mode);
  const int aa = ComboBoxAA.GetItemIndex();
  if (aa >= 0 && aa <= 2) prop.aa = static_cast<std::uint8_t>(aa);
  prop.draft = CheckBoxDraft.GetChecked();
}

void TFormLayerProperty::ApplyToCurrentLayer() {
  if (CMangaLayer* layer = CurrentLayer()) ApplyToLayer(layer->prop);
}

// Does nothing for a layer without colour. The alpha byte is set to opaque here, since LoadLayer
// hands the palette the colour with that byte masked off.
void TFormLayerProperty::ApplyPaletteColor() {
  CMangaLayer* layer = CurrentLayer();
  if (layer != nullptr && HasColor()) layer->prop.color = Palette.GetColor() | 0xFF000000u;
}

// Paints from the layer's stored colour but from the slider's live opacity, so a new colour has to
// be applied before this call while the opacity may still be pending. Without a layer it leaves
// the boxes as they are.
void TFormLayerProperty::Redraw() {
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr) return;
  AlphaBar.PaintTo(platform_qt::ToWindowHandle(PaintBoxAlpha.Client()));

  if (HasColor()) {
    swatch_.Fill(layer->prop.color | 0xFF000000u);
    Outline(swatch_, 0, 0, swatch_.GetWidth(), swatch_.GetHeight(), kRed);
    Outline(swatch_, 1, 1, swatch_.GetWidth() - 2, swatch_.GetHeight() - 2, kRed);
  } else {
    Checker(swatch_);
  }
  swatch_.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);

  Checker(preview_);
  // Centres the thumbnail. The position is kept because PaintBoxPreviewMouseMove needs it to turn
  // a pointer position into a canvas point.
  thumbX_ = kPreviewWidth / 2 - thumbW_ / 2;
  thumbY_ = kPreviewHeight / 2 - thumbH_ / 2;
  for (int y = 0; y < thumbH_; ++y) {
    for (int x = 0; x < thumbW_; ++x) {
      preview_.SetPixel(thumbX_ + x, thumbY_ + y,
                        Over(thumbnail_.GetPixel(x, y), preview_.GetPixel(thumbX_ + x, thumbY_ + y)));
    }
  }
  Outline(preview_, thumbX_, thumbY_, thumbW_, thumbH_, 0xFF000000u);
  preview_.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxPreview.Client()), 0, 0);

  if (HasColor()) {
    const std::uint32_t c = layer->prop.color;
    LabelR.SetCaption("R : " + std::to_string((c >> 16) & 0xFF));
    LabelG.SetCaption("G : " + std::to_string((c >> 8) & 0xFF));
    LabelB.SetCaption("B : " + std::to_string(c & 0xFF));
    LabelDensity.SetCaption(LayerDensityText(c));
    // The palette refreshes its views first; the copies below take their pixels from them.
    Palette.Redraw(false);
    gradView_.BltCopy(0, 0, Palette.squareView);
    // The strip is 20 wide and its box 21, so the fill gives a defined colour where the copy does
    // not reach.
    hueView_.Fill(0xFFF0F0F0u);
    hueView_.BltCopy(0, 0, Palette.stripView);
  } else {
    LabelR.SetCaption("R : ---");
    LabelG.SetCaption("G : ---");
    LabelB.SetCaption("B : ---");
    LabelDensity.SetCaption("");
    Checker(gradView_);
    Checker(hueView_);
  }
  for (TLabel* label : {&LabelR, &LabelG, &LabelB, &LabelDensity}) label->SetEnabled(HasColor());
  gradView_.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxGrad.Client()), 0, 0);
  hueView_.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxHue.Client()), 0, 0);

  const std::string text = LayerOpacityText(static_cast<int>(AlphaBar.GetValue(0)));
  // Redraw runs on paints and pointer moves, so the caption is set only when its text has changed.
  if (text != alphaText_) {
    alphaText_ = text;
    LabelAlpha.SetCaption(text);
  }
}

void TFormLayerProperty::FormMouseDown(int x, int y) {
  // Turns dialog coordinates back into the slider's own: a press at 30,5 in its box came in as
  // 86,45 and is 30,5 again here.
  AlphaBar.MouseDown(x - PaintBoxAlpha.GetLeft(), y - PaintBoxAlpha.GetTop());
  if (HasColor()) Palette.MouseDown(x, y);
  ApplyPaletteColor();
  Redraw();
}

void TFormLayerProperty::FormMouseMove(int x, int y) {
  AlphaBar.MouseMove(x - PaintBoxAlpha.GetLeft(), y - PaintBoxAlpha.GetTop());
  if (HasColor()) Palette.MouseMove(x, y);
  // Plain hovering must not write to the layer, so the colour is applied only during a palette
  // drag.
  if (Palette.IsDragging()) ApplyPaletteColor();
  Redraw();
}

// The end of a drag is where the opacity reaches the layer. The relayout of the document also
// waits until here, so it happens once per drag and not at each move.
void TFormLayerProperty::FormMouseUp() {
  AlphaBar.MouseUp();
  Palette.MouseUp();
  ApplyPaletteColor();
  Redraw();
  ApplyToCurrentLayer();
  RelayoutDocument();
}

void TFormLayerProperty::ComboBoxModeSelect() {
  const CWaitCursor wait;
  ApplyToCurrentLayer();
  RelayoutDocument();
}

void TFormLayerProperty::ComboBoxAASelect() {
  const CWaitCursor wait;
  ApplyToCurrentLayer();
  RelayoutDocument();
}

// Changes only the control; the layer keeps its halftone setting.
void TFormLayerProperty::CheckBoxHalftoneClick() { ComboBoxHalftoneLine.SetEnabled(CheckBoxHalftone.GetChecked()); }

void TFormLayerProperty::BitBtnOkClick() {
  // The ruling box is on only for a grey layer given a screen.
  if (ComboBoxHalftoneLine.GetEnabled() && RefuseRuling(*this, ComboBoxHalftoneLine)) return;
  SetModalResult(mrOk);
}

void TFormLayerProperty::PaintBoxClick() {
  CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr || !HasColor()) return;
  // Starts from the layer's colour, so writing it back below changes no colour if the picker
  // leaves the variable as it was.
  TColorRef color = ArgbToColorRef(layer->prop.color);
  PickColor(platform_qt::ToWindowHandle(Client()), kCcRgbInit | kCcFullOpen | kCcAnyColor, color);
  layer->prop.color = ColorRefToArgb(color);
  // Keeps the palette in step with the pick; otherwise the next mouse release would write the
  // palette's old colour over it.
  Palette.SetColor(layer->prop.color & 0x00FFFFFFu);
  Redraw();
  RelayoutDocument();
}

// A press counts as a first move, so a click alone already scrolls the canvas.
void TFormLayerProperty::PaintBoxPreviewMouseDown(TMouseButton button, int x, int y) {
  if (button == TMouseButton::mbLeft) PaintBoxPreviewMouseMove(x, y);
}

void TFormLayerProperty::PaintBoxPreviewMouseMove(int x, int y) {
  TMDIChild* child = document_;
  // Moves also arrive while hovering; only those with the left button held scroll.
  if (child == nullptr || !child->Engine || (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) return;
  const auto point = PreviewToCanvas(x, y, thumbX_, thumbY_, thumbW_, layerWidth_, layerOfsX_, layerOfsY_);
  if (!point) return;
  child->View.ScrollToAndDraw(child->CanvasHandle(), (*point)[0], (*point)[1]);
  // Follows the scroll, so the refreshed windows find the new position.
  mainForm_.RefreshAllWindows(kRefreshNavi);
}

void TFormLayerProperty::SpeedButtonClick() {
  {
    // The inner block ends the wait cursor before the menu opens. Captions are read afresh at each
    // opening, and LayerNames must hold at least as many names as there are items.
    const CWaitCursor wait;
    for (std::size_t i = 0; i < LayerItems.size(); ++i) LayerItems[i].SetCaption(mainForm_.LayerNames[i]);
  }
  const QPoint at = QCursor::pos();
  PopupMenu.Popup(at.x(), at.y());
}

// Puts the preset into the edit box only; the layer's name is not touched. An index outside the
// list is ignored.
void TFormLayerProperty::LayerItemClick(int index) {
  if (index >= 0 && index < static_cast<int>(mainForm_.LayerNames.size())) {
    EditName.SetText(mainForm_.LayerNames[static_cast<std::size_t>(index)]);
  }
}

// Runs at each showing; with the name selected, typing replaces it at once.
void TFormLayerProperty::FormActivate() {
  EditName.SetFocus();
  EditName.SelectAll();
}

}  // namespace tesk
