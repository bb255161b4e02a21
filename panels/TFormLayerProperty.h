// TFormLayerProperty: the modal dialog "レイヤー属性" for one layer: name
// (typed or from the fourteen name presets), opacity, blend mode, layer
// colour, halftone screen, anti-aliasing override and draft flag, with a
// thumbnail of the layer in which a drag scrolls the canvas. Opacity, mode,
// anti-aliasing, draft and colour reach the document's current layer while
// it is open; the caller keeps SavedProp and applies the name and the screen
// after OK. Made once, reused. User-interface thread only.
#pragma once

#include "app/CColorPalette.h"
#include "engine/EngineTypes.h"
#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPopupMenu.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tesk {

class CMangaLayer;
class TMainForm;
class TMDIChild;

// The canvas outline inside a thumbnail of thumbW x thumbH showing a layer
// of layerW x layerH at (ofsx, ofsy); none for a layer of the document's
// size at (0, 0) or a layer without pixels.
std::optional<NRECT> LayerCanvasFrame(int thumbW, int thumbH, int layerW, int layerH, int ofsx, int ofsy, int docW,
                                      int docH);
// "[ 49 % ]" for a grey colour, empty for one that is not grey.
std::string LayerDensityText(std::uint32_t color);
// Empty at (0, 0), else "ofsx:-120 ofsy:35".
std::string LayerOffsetText(int ofsx, int ofsy);
// The canvas point under a pointer at (px, py) of the preview: the thumbnail
// at (thumbX, thumbY), thumbW wide, shows a layer layerW wide at (ofsx, ofsy).
// None for an empty thumbnail.
std::optional<std::array<double, 2>> PreviewToCanvas(int px, int py, int thumbX, int thumbY, int thumbW, int layerW,
                                                     int ofsx, int ofsy);
// The layer drawn small into the whole of thumbnail (sized by the caller):
// a colour layer as it is, a 1-bit or 8-bit one as its ink in black on
// opaque white. False when no thumbnail could be drawn.
bool DrawLayerThumbnail(const CMangaLayer& layer, CImage32& thumbnail);

class TFormLayerProperty : public TForm {
public:
  static constexpr int kPreviewWidth = 185;
  static constexpr int kPreviewHeight = 216;

  explicit TFormLayerProperty(TMainForm& mainForm);
  ~TFormLayerProperty() override;

  // Fills the dialog from a layer of the active document, whose current
  // layer the dialog then edits live until ReleaseDocument (a modal dialog
  // leaves no document window active meanwhile).
  void LoadLayer(const CMangaLayer& layer);
  void ReleaseDocument() { document_ = nullptr; }
  // Opacity, blend mode, anti-aliasing mode and draft flag into prop.
  void ApplyToLayer(TMangaLayerProp& prop) const;
  void Redraw();
  // The dialog's live edits reach the current layer.
  void ApplyToCurrentLayer();
  void ApplyPaletteColor();

  void FormActivate();
  void ComboBoxModeSelect();
  void ComboBoxAASelect();
  void CheckBoxHalftoneClick();
  // Refuses, with a message, a ruling that is no usable number for a screen.
  void BitBtnOkClick();
  void PaintBoxClick();
  void PaintBoxPreviewMouseDown(TMouseButton button, int x, int y);
  void PaintBoxPreviewMouseMove(int x, int y);
  void SpeedButtonClick();
  void LayerItemClick(int index);
  // The slider and the picker; x, y in the dialog's client.
  void FormMouseDown(int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();

  bool HasColor() const { return PaintBoxGrad.GetEnabled(); }
  const CImage32& Thumbnail() const { return thumbnail_; }
  int ThumbnailX() const { return thumbX_; }
  int ThumbnailY() const { return thumbY_; }

  TLabel LabelName{this};
  TEdit EditName{this};
  TButton SpeedButton{this};
  TLabel LabelAlphaCaption{this};
  TPaintBox PaintBoxAlpha{this};
  TLabel LabelAlpha{this};
  TLabel LabelMode{this};
  TComboBox ComboBoxMode{this};
  TLabel LabelColor{this};
  TPaintBox PaintBox{this};
  TPaintBox PaintBoxGrad{this};
  TPaintBox PaintBoxHue{this};
  TLabel LabelR{this}, LabelG{this}, LabelB{this}, LabelDensity{this};
  TLabel LabelPreview{this};
  TPaintBox PaintBoxPreview{this};
  TLabel LabelHalftone{this};
  TCheckBox CheckBoxHalftone{this};
  TLabel LabelLine{this};
  TComboBox ComboBoxHalftoneLine{this};
  TLabel LabelAA{this};
  TComboBox ComboBoxAA{this};
  TCheckBox CheckBoxDraft{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};
  TPopupMenu PopupMenu;
  std::array<TMenuItem, 14> LayerItems;  // LayerItem0 ...

  CColorPalette Palette;
  CMultiTrackBar AlphaBar;
  // Saved by the caller before the dialog shows; put back on Cancel.
  TMangaLayerProp SavedProp;

private:
  void FormCreate();
  CMangaLayer* CurrentLayer() const;
  // The document window laid out again after a live edit.
  void RelayoutDocument();

  TMainForm& mainForm_;
  TMDIChild* document_ = nullptr;
  CImageView swatch_{32, 32};
  CImageView preview_{kPreviewWidth, kPreviewHeight};
  CImageView gradView_{128, 128};
  CImageView hueView_{21, 128};
  CImage32 thumbnail_;
  int thumbW_ = 0;  // 0: nothing to show
  int thumbH_ = 0;
  int thumbX_ = 0;
  int thumbY_ = 0;
  // The loaded layer's size and offset, which the preview drag maps through.
  int layerWidth_ = 0;
  int layerHeight_ = 0;
  int layerOfsX_ = 0;
  int layerOfsY_ = 0;
  std::string alphaText_;
};

}  // namespace tesk
